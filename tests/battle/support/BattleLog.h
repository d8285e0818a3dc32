// Catching the engine log while a test runs, so it can tell what was logged.
#pragma once

#include <string>
#include <vector>

namespace battletest {

// Records every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& text) const;
    // How many lines hold the text.
    int count(const std::string& text) const;

    std::vector<std::string> lines;
};

}  // namespace battletest
