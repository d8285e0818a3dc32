// The engine's log and message box.
#pragma once

#include <functional>
#include <string>

#include "base/ccMacros.h"

#ifdef MessageBox
#undef MessageBox
#endif

NS_CC_BEGIN

// printf-style; one line per call (a newline is added). Messages up to 16 KB.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests capture the log: every line goes to the sink as well as stderr. An empty sink restores the default.
void setLogSink(std::function<void(const std::string&)> sink);

// A modal box; a log line when there is no display.
void MessageBox(const char* msg, const char* title);

NS_CC_END

#define CCLOG(format, ...) cocos2d::log(format, ##__VA_ARGS__)
