#include "framework/foundations/ValueBounds.h"

#include <cfloat>
#include <cmath>

#include "framework/documents/DataSchema.h"

NS_CC_BEGIN

using kav::data::CheckedValue;
using kav::data::ValueKind;
using kav::data::ValueRule;

namespace {

std::string shown(double value) {
    char text[64];
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e18)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The value held to the kind's rule; out of it, the log line and what the rule gives (empty: refused).
std::optional<double> held(const ValueRule& rule, double value, const std::string& what) {
    const CheckedValue checked = kav::data::checkNumberOf(rule, value);
    if (!checked.problem.empty())
        log("%s: %s [%s] %s", what.c_str(), std::string(kav::data::kindName(rule.kind)).c_str(),
            shown(value).c_str(), checked.problem.c_str());
    return checked.value;
}

}  // namespace

int boundedCount(long long value, int low, int high, const std::string& what) {
    const ValueRule rule{"", "", ValueKind::Whole, double(low), double(high), double(low)};
    return static_cast<int>(*held(rule, static_cast<double>(value), what));
}

std::optional<int> countToGive(long long value, int most, const std::string& what) {
    if (value >= 1) return boundedCount(value, 1, most, what);
    log("%s: count [%lld] gives nothing", what.c_str(), value);
    return std::nullopt;
}

std::optional<float> positiveFinite(float value, const std::string& what) {
    const ValueRule rule{"", "", ValueKind::Positive, 0, FLT_MAX, kav::data::kRefuse};
    const std::optional<double> checked = held(rule, value, what);
    if (!checked) return std::nullopt;
    return static_cast<float>(*checked);
}

float rateOrOne(float value, const std::string& what) {
    const ValueRule rule{"", "", ValueKind::Rate, 0, FLT_MAX, 1};
    return static_cast<float>(*held(rule, value, what));
}

int starCount(long long value, const std::string& what) {
    const ValueRule rule{"", "", ValueKind::Stars, 0, 3, 0};
    return static_cast<int>(*held(rule, static_cast<double>(value), what));
}

int battleModeOrNormal(long long value, const std::string& what) {
    const ValueRule rule{"", "", ValueKind::Mode, 0, 1, 0};
    return static_cast<int>(*held(rule, static_cast<double>(value), what));
}

int boundedWhole(double value, int low, int high, const std::string& what) {
    const ValueRule rule{"", "", ValueKind::Whole, double(low), double(high), double(low)};
    return static_cast<int>(*held(rule, value, what));
}

NS_CC_END
