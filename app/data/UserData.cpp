/*
 * Keeps the player's counts and scores as keyed values, read under the save's key schema. The
 * setters here only change keys; save() stamps the version and flushes, or, while a SaveScope is
 * open, leaves one write to the end of the outermost scope.
 */
#include "app/data/UserData.h"

#include <algorithm>
#include <climits>

#include "app/data/SaveSchema.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

UserData::UserData() {
    setKeySchema(&kav::data::kSaveSchema);
}

void UserData::save() {
    if (_scopeDepth > 0) {
        _savePending = true;
        return;
    }
    set<unsigned int>("version", kSaveVersion);
    flush();
}

UserData::SaveScope::SaveScope() {
    ++UserData::getInstance()->_scopeDepth;
}

UserData::SaveScope::~SaveScope() {
    UserData* store = UserData::getInstance();
    if (--store->_scopeDepth > 0 || !store->_savePending) return;
    store->_savePending = false;
    // The depth is already 0 here, so this call flushes instead of being deferred again.
    store->save();
}

int UserData::getTowerUpgradeLevel(const std::string& tower) {
    return get<int>("tower_upgrade_level" + tower, 0);
}

int UserData::getBonusItemCount(const std::string& item) {
    return get<int>("bonusitem" + item, 0);
}

int UserData::addBonusItem(const std::string& item, int delta) {
    // Counts are small; the sum is taken in 64 bits so a huge delta cannot overflow into a wrong sign.
    long long count = static_cast<long long>(getBonusItemCount(item)) + delta;
    // With 2 held, a delta of -5 stores 0, not -3.
    int stored = count < 1 ? 0 : (count > INT_MAX ? INT_MAX : static_cast<int>(count));
    set<int>("bonusitem" + item, stored);
    return stored;
}

int UserData::setLevelScore(int level, int score) {
    const std::string key = "levelsscores" + toStr(level);
    int best = std::max(get<int>(key, 0), score);
    set<int>(key, best);
    int passed = get<int>("level_passed", 0);
    long long total = 0;
    // Level_passed itself is included; a score beyond it joins the total only in a later call,
    // once level_passed reaches it.
    for (int i = 0; i <= passed; ++i)
        total += get<int>("levelsscores" + toStr(i), 0);
    set<int>("totalscores", static_cast<int>(total));
    return best;
}

NS_CC_END
