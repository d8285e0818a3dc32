// Catching the engine log lines, so a test can tell what was logged.
#pragma once

#include <string>
#include <vector>

namespace kavtest {

// Every log line is appended to `lines` (which must outlive the recording) until stopLog().
void recordLog(std::vector<std::string>& lines);
// Lines go nowhere: fuzz targets and benchmarks would write thousands of them.
void silenceLog();
// The log goes to its usual place again.
void stopLog();

// Whether any of `lines` holds `text`.
bool anyLineHas(const std::vector<std::string>& lines, const std::string& text);

// Records the log lines written while it lives.
class LogCapture {
public:
    LogCapture() { recordLog(lines); }
    ~LogCapture() { stopLog(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& text) const { return anyLineHas(lines, text); }

    std::vector<std::string> lines;
};

}  // namespace kavtest
