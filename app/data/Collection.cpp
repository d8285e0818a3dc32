/*
 * Converts between a map of stars by level and the single text kept in the user data, and derives
 * the enemies' health factor from that map and the count of passed levels.
 */
#include "app/data/Collection.h"

#include <algorithm>

#include "app/data/UserData.h"
#include "framework/foundations/ParamCollection.h"
#include "framework/foundations/TextConvert.h"
#include "app/data/SaveSchema.h"
#include "framework/documents/SchemaReader.h"

NS_CC_BEGIN

void Collection::load() {
    _results.clear();
    ParamCollection pairs(UserData::getInstance()->get(kKey, ""));
    const SchemaReader reader(kav::data::kSaveSchema, "save");
    for (const auto& [level, stars] : pairs) {
        const std::optional<double> index = reader.keyed(std::string(kKey) + " level", level);
        // A refused level drops the whole pair, while refused stars keep the level with 0.
        if (!index) continue;
        _results[static_cast<int>(*index)] =
            static_cast<int>(reader.keyed(std::string(kKey) + " level " + level, stars).value_or(0));
    }
}

void Collection::save() {
    ParamCollection pairs;
    for (const auto& [level, stars] : _results)
        pairs[toStr(level)] = toStr(stars);
    UserData::getInstance()->set(kKey, pairs.toString());
}

void Collection::raiseResult(int level, int stars) {
    auto found = _results.find(level);
    if (found == _results.end())
        _results.emplace(level, stars);
    else
        found->second = std::max(found->second, stars);
    save();
}

float Collection::getRateMultiplier(int level) {
    UserData* store = UserData::getInstance();
    const int passed = store->get<int>("level_passed", 0);
    if (passed == 0) return 1.0f;

    long long sum = 0;  // hand-edited stars must not overflow the sum
    // Level indices start at 0, so the passed levels are 0 to passed - 1, and the index equal to
    // passed is the first one still open.
    for (int i = 0; i < passed; ++i)
        sum += _results[i];
    // Four passed levels with 9 stars give 9 / 10 = 0.9.
    float rate = static_cast<float>(sum) / (2.5f * static_cast<float>(passed));
    if (rate <= 0.8f) rate = 0.8f;
    if (level != passed) return rate;

    const int smartReplays = store->getLevelSmartReplay(level);
    // Up to one smart replay leaves 20 (no reduction), 5 give 16 / 20 = 0.8, and 11 or more stop
    // at one half.
    const long long t = std::clamp(21LL - smartReplays, 10LL, 20LL);
    float replayRate = static_cast<float>(t) / 20.0f * rate;
    if (replayRate <= 0.7f) replayRate = 0.7f;
    return replayRate;
}

NS_CC_END
