/*
 * Routes the engine's log into a list of lines until the destructor installs an empty sink.
 */
#include "BattleLog.h"

#include "base/Console.h"

namespace battletest {

LogCapture::LogCapture() {
    cocos2d::setLogSink([this](const std::string& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() {
    cocos2d::setLogSink({});
}

bool LogCapture::contains(const std::string& text) const {
    return count(text) > 0;
}

// A line holding the text twice still counts once.
int LogCapture::count(const std::string& text) const {
    int found = 0;
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) ++found;
    return found;
}

}  // namespace battletest
