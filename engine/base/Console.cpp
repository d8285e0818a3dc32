#include "base/Console.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

NS_CC_BEGIN

namespace {
std::mutex g_logMutex;
std::function<void(const std::string&)> g_logSink;
}  // namespace

void log(const char* format, ...) {
    char buffer[16 * 1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fprintf(stderr, "%s\n", buffer);
    if (g_logSink) g_logSink(buffer);
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logSink = std::move(sink);
}

void MessageBox(const char* msg, const char* title) {
    const char* driver = SDL_GetCurrentVideoDriver();
    bool headless = !driver || std::string(driver) == "offscreen" || std::string(driver) == "dummy";
    if (headless || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, msg, nullptr) != 0)
        log("MessageBox [%s]: %s", title ? title : "", msg ? msg : "");
}

NS_CC_END
