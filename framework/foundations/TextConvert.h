// Splitting texts and reading and writing numbers, booleans and clock times as the data files write them.
#pragma once

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "cocos2d.h"

NS_CC_BEGIN

// Appends the pieces between separators. An empty text adds nothing and a separator at the very end adds
// no empty last piece; other empty pieces stay (",a" gives "" and "a").
void split(std::list<std::string>& out, const std::string& text, char separator);
void splitToVector(std::vector<std::string>& out, const std::string& text, char separator);
std::vector<std::string> splitToVector(const std::string& text, char separator);

// Through a string stream with its default formatting (six significant digits for floats).
template <typename T>
std::string toStr(const T& value) {
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// Through a string stream; 0 for an empty text or one that does not begin with a number.
template <typename T>
T strTo(const std::string& text) {
    T value{};
    std::istringstream stream(text);
    stream >> value;
    return value;
}

std::string boolToStr(bool value);
// True only for "yes", "Yes", "true" and "True".
bool strToBool(const std::string& text);
// atoi: leading blanks skipped, reading stops at the first non-digit; 0 when there is no number.
int strToInt(const std::string& text);
// A number (atof), or "a..b": a value drawn uniformly between a and b (both ends included, either order),
// anew on every call, from the 15-bit random source.
float strToFloat(const std::string& text);
// The whole part of a float that may be out of range: clamped to about ±2^31, NaN gives 0.
int clampToInt(float value);

// "59", "1:5" (65 s), "1:0:5" (3605 s): hours and minutes only when needed, no leading zeros.
std::string timeToStr(float seconds);

NS_CC_END
