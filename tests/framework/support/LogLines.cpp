/*
 * Points the engine's log sink at a list, at nothing or back to its default, and searches the
 * recorded lines.
 */
#include "LogLines.h"

#include "base/Console.h"

namespace kavtest {

void recordLog(std::vector<std::string>& lines) {
    cocos2d::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
}

void silenceLog() {
    cocos2d::setLogSink([](const std::string&) {});
}

void stopLog() {
    cocos2d::setLogSink({});
}

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    // Without lines even an empty text is not found.
    return false;
}

}  // namespace kavtest
