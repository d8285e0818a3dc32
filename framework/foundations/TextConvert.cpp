/*
 * Cuts texts into pieces and converts them to and from numbers, booleans and clock times. The
 * split functions share one template, so lists and vectors receive identical pieces. Text that
 * cannot be read becomes 0 or false without any message. strToFloat may draw random numbers, so
 * reading one text twice can give two results.
 */
#include "framework/foundations/TextConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

NS_CC_BEGIN

namespace {

template <typename Container>
void splitInto(Container& out, const std::string& text, char separator) {
    size_t start = 0;
    // The strict comparison drops an empty last piece: for "a," start becomes 2, the size of the
    // text, and the loop ends after "a".
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

void split(std::list<std::string>& out, const std::string& text, char separator) {
    splitInto(out, text, separator);
}

void splitToVector(std::vector<std::string>& out, const std::string& text, char separator) {
    splitInto(out, text, separator);
}

std::vector<std::string> splitToVector(const std::string& text, char separator) {
    std::vector<std::string> out;
    splitInto(out, text, separator);
    return out;
}

std::string boolToStr(bool value) {
    return value ? "yes" : "no";
}

bool strToBool(const std::string& text) {
    return text == "yes" || text == "Yes" || text == "true" || text == "True";
}

int strToInt(const std::string& text) {
    return std::atoi(text.c_str());
}

float strToFloat(const std::string& text) {
    // "a..b..c" is a..(b..c): the innermost range draws first. Iterative, so bad data with many ".."
    // cannot exhaust the stack.
    std::vector<float> bounds;
    size_t start = 0;
    while (true) {
        size_t range = text.find("..", start);
        std::string piece =
            text.substr(start, range == std::string::npos ? std::string::npos : range - start);
        // An empty side counts as 0, so "..5" draws between 0 and 5.
        bounds.push_back(piece.empty() ? 0.0f : static_cast<float>(std::atof(piece.c_str())));
        if (range == std::string::npos) break;
        start = range + 2;
    }
    float value = bounds.back();
    // Testing before the decrement keeps the unsigned index from wrapping below 0. A single bound
    // skips the loop, so a plain number uses up no random draw.
    for (size_t i = bounds.size() - 1; i-- > 0;) {
        float r = static_cast<float>(crtRand());
        value = bounds[i] + r / static_cast<float>(CRT_RAND_MAX) * (value - bounds[i]);
    }
    return value;
}

int clampToInt(float value) {
    // Tested first because clamping would let NaN through, and converting NaN to int is undefined.
    if (std::isnan(value)) return 0;
    // The largest floats below 2^31 in size: every value between them converts exactly.
    return static_cast<int>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

std::string timeToStr(float seconds) {
    // Out-of-range and NaN inputs are clamped rather than converted with undefined results.
    int s = clampToInt(seconds);
    // For 3725 seconds h is 1, m is 125 / 60 = 2 and c is 5, written "1:2:5".
    int h = s / 3600;
    int m = (s % 3600) / 60;
    int c = s % 60;
    std::string text;
    if (h > 0) text += toStr(h) + ":";
    // Zero minutes are still written after an hour, or 3605 seconds would read "1:5", the same as
    // 65.
    if (h > 0 || m > 0) text += toStr(m) + ":";
    return text + toStr(c);
}

NS_CC_END
