/*
 * Writes log lines to stderr and an optional sink under one mutex, and shows message boxes that
 * turn into log lines when no display can present them.
 */
#include "base/Console.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

NS_CC_BEGIN

namespace {
// Never destroyed: static destructors of the program log after this file's statics would be gone.
std::mutex& logMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}
std::function<void(const std::string&)>& logSink() {
    static auto* sink = new std::function<void(const std::string&)>();
    return *sink;
}
}  // namespace

void log(const char* format, ...) {
    char buffer[16 * 1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to fit the buffer, terminator included.
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(logMutex());
    std::fprintf(stderr, "%s\n", buffer);
    // The sink runs with the mutex held, so it must not call log() or setLogSink() itself.
    if (logSink()) logSink()(buffer);
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    logSink() = std::move(sink);
}

void MessageBox(const char* msg, const char* title) {
    const char* driver = SDL_GetCurrentVideoDriver();
    // These two SDL drivers have no visible window, so a box could not be seen or closed.
    bool headless = !driver || std::string(driver) == "offscreen" || std::string(driver) == "dummy";
    if (headless || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, msg, nullptr) != 0)
        log("MessageBox [%s]: %s", title ? title : "", msg ? msg : "");
}

NS_CC_END
