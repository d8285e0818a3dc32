/*
 * Checks numbers the caller already holds against rules built on the spot. A function fills a
 * ValueRule with a kind, a range and a fallback, hands it to checkNumberOf, logs a problem under
 * the caller's name for the value, and converts the result back to the caller's type. countToGive
 * refuses small counts itself and leaves the rest to boundedCount.
 */
#include "framework/foundations/ValueBounds.h"

#include <cfloat>

#include "framework/documents/DataSchema.h"

NS_CC_BEGIN

using kav::data::CheckedValue;
using kav::data::ValueKind;
using kav::data::ValueRule;

int boundedCount(long long value, int low, int high, const std::string& what) {
    const ValueRule rule{"", "", ValueKind::Whole, double(low), double(high), double(low)};
    // Beyond 2^53 the conversion to double may round, but such a value is far outside the int
    // bounds and is still cut at the same end.
    const CheckedValue checked = kav::data::checkNumberOf(rule, static_cast<double>(value));
    if (!checked.problem.empty())
        log("%s: count [%lld] outside %d..%d, cut to the bound", what.c_str(), value, low, high);
    return static_cast<int>(*checked.value);
}

std::optional<int> countToGive(long long value, int most, const std::string& what) {
    // Tested before the cut, since boundedCount would raise 0 to 1 and give something after all.
    // With most at 10, 25 gives 10 and 0 gives an empty answer.
    if (value >= 1) return boundedCount(value, 1, most, what);
    log("%s: count [%lld] gives nothing", what.c_str(), value);
    return std::nullopt;
}

std::optional<float> positiveFinite(float value, const std::string& what) {
    // kRefuse stands where the other rules name a fallback number, so a failed check leaves no
    // value; that is why the value itself is tested before it is dereferenced.
    const ValueRule rule{"", "", ValueKind::Positive, 0, FLT_MAX, kav::data::kRefuse};
    const CheckedValue checked = kav::data::checkNumberOf(rule, value);
    if (checked.value) return static_cast<float>(*checked.value);
    log("%s: [%g] is not a positive finite number", what.c_str(), static_cast<double>(value));
    return std::nullopt;
}

float rateOrOne(float value, const std::string& what) {
    const ValueRule rule{"", "", ValueKind::Rate, 0, FLT_MAX, 1};
    const CheckedValue checked = kav::data::checkNumberOf(rule, value);
    if (!checked.problem.empty())
        log("%s: rate [%g] is not a positive finite number, 1 is used", what.c_str(),
            static_cast<double>(value));
    return static_cast<float>(*checked.value);
}

int starCount(long long value, const std::string& what) {
    const ValueRule rule{"", "", ValueKind::Stars, 0, 3, 0};
    const CheckedValue checked = kav::data::checkNumberOf(rule, static_cast<double>(value));
    if (!checked.problem.empty()) log("%s: stars [%lld] outside 0..3", what.c_str(), value);
    return static_cast<int>(*checked.value);
}

int battleModeOrNormal(long long value, const std::string& what) {
    const ValueRule rule{"", "", ValueKind::Mode, 0, 1, 0};
    const CheckedValue checked = kav::data::checkNumberOf(rule, static_cast<double>(value));
    if (!checked.problem.empty())
        log("%s: mode [%lld] is neither normal (0) nor hard (1), normal is used", what.c_str(), value);
    return static_cast<int>(*checked.value);
}

int boundedWhole(double value, int low, int high, const std::string& what) {
    // The last field repeats low because NaN lies on neither side of the range and has no nearer
    // bound to be cut to.
    const ValueRule rule{"", "", ValueKind::Whole, double(low), double(high), double(low)};
    const CheckedValue checked = kav::data::checkNumberOf(rule, value);
    if (!checked.problem.empty())
        log("%s: [%g] outside %d..%d, cut to the bound", what.c_str(), value, low, high);
    return static_cast<int>(*checked.value);
}

NS_CC_END
