#include "framework/foundations/ValueBounds.h"

#include <cmath>

NS_CC_BEGIN

int boundedCount(long long value, int low, int high, const std::string& what) {
    if (value >= low && value <= high) return static_cast<int>(value);
    log("%s: count [%lld] outside %d..%d, cut to the bound", what.c_str(), value, low, high);
    return value < low ? low : high;
}

std::optional<int> countToGive(long long value, int most, const std::string& what) {
    if (value >= 1) return boundedCount(value, 1, most, what);
    log("%s: count [%lld] gives nothing", what.c_str(), value);
    return std::nullopt;
}

std::optional<float> positiveFinite(float value, const std::string& what) {
    if (std::isfinite(value) && value > 0.f) return value;
    log("%s: [%g] is not a positive finite number", what.c_str(), static_cast<double>(value));
    return std::nullopt;
}

float rateOrOne(float value, const std::string& what) {
    if (std::isfinite(value) && value > 0.f) return value;
    log("%s: rate [%g] is not a positive finite number, 1 is used", what.c_str(), static_cast<double>(value));
    return 1.f;
}

int starCount(long long value, const std::string& what) {
    if (value >= 0 && value <= 3) return static_cast<int>(value);
    log("%s: stars [%lld] outside 0..3", what.c_str(), value);
    return value < 0 ? 0 : 3;
}

int battleModeOrNormal(long long value, const std::string& what) {
    if (value == 0 || value == 1) return static_cast<int>(value);
    log("%s: mode [%lld] is neither normal (0) nor hard (1), normal is used", what.c_str(), value);
    return 0;
}

int boundedWhole(double value, int low, int high, const std::string& what) {
    if (value >= low && value < high + 1.0) return static_cast<int>(std::trunc(value));
    log("%s: [%g] outside %d..%d, cut to the bound", what.c_str(), value, low, high);
    return value > high ? high : low;
}

NS_CC_END
