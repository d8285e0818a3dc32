/*
 * Builds the statistics events as parameter collections and passes them through send to
 * ServicePlugin. Most builders start from playerEvent, which adds the player's progress, and then
 * append their own fields. Once-only events first ask alreadySent, which keeps its marks in the
 * user data and sets the mark as it answers. Some builders also write game state: levelFinished
 * raises the stored result and storePurchase records the player's level.
 */
#include "app/services/Statistic.h"

#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/services/ServicePlugin.h"
#include "app/services/Store.h"
#include "framework/foundations/TextConvert.h"

USING_NS_CC;

namespace statistic {

namespace {

UserData* userData() {
    return UserData::getInstance();
}

std::string gameMode(int mode) {
    return mode == 0 ? "normal" : "hard";
}

// A null unitLevel leaves "unit_level" out of the event altogether, which is how builds differ
// from upgrades and sales.
void towerEvent(const char* name, const std::string& unitName, const int* unitLevel, int level, int mode) {
    ParamCollection params = playerEvent(name);
    params["unit_name"] = unitName;
    if (unitLevel) params["unit_level"] = toStr(*unitLevel);
    params["level_index"] = toStr(level);
    params["level_gamemode"] = gameMode(mode);
    send(params);
}

}  // namespace

// Asking also marks, so call it only when the event will be sent right after a false answer; a
// call made just to look would suppress the event for good.
bool alreadySent(const std::string& name) {
    // The prefix and the names are stored keys: changing their spelling loses the saved marks, and
    // players would send their once-only events again.
    const std::string key = "stat_already_sended" + name;
    const bool sent = userData()->get<bool>(key, false);
    if (!sent) userData()->set<bool>(key, true);
    return sent;
}

int playerLevel() {
    return userData()->get<int>("level_passed", 0);
}

int totalStars() {
    int total = 0;
    // The bound is inclusive: with "level_passed" at 2, levels 0, 1 and 2 are read in both modes,
    // six values in all.
    for (int level = 0, last = playerLevel(); level <= last; ++level)
        total += userData()->getLevelStars(level, 0) + userData()->getLevelStars(level, 1);
    return total;
}

int totalReplays() {
    int total = 0;
    for (int level = 0, last = playerLevel(); level <= last; ++level)
        total += userData()->getLevelReplay(level, 0) + userData()->getLevelReplay(level, 1);
    return total;
}

void addPlayerParams(ParamCollection& params) {
    params["player_level"] = toStr(playerLevel());
    params["total_stars"] = toStr(totalStars());
    params["total_level_replays"] = toStr(totalReplays());
}

void send(const ParamCollection& params) {
    ServicePlugin::getInstance()->sendAnalytics(params);
}

ParamCollection playerEvent(const std::string& name) {
    ParamCollection params;
    params["event"] = name;
    addPlayerParams(params);
    return params;
}

std::string scoresCrystals() {
    return toStr(ScoreCounter::getInstance()->get(ScoreCounter::kGold));
}

void levelTowerBuild(const std::string& unitName, int level, int mode) {
    towerEvent("level_tower_build", unitName, nullptr, level, mode);
}

void levelTowerUpgrade(const std::string& unitName, int unitLevel, int level, int mode) {
    towerEvent("level_tower_upgrade", unitName, &unitLevel, level, mode);
}

void levelTowerSell(const std::string& unitName, int unitLevel, int level, int mode) {
    towerEvent("level_tower_sell", unitName, &unitLevel, level, mode);
}

void levelStartedOnce(int level) {
    // The level is part of the guard key but not of the event name, so level 3 is guarded by
    // "level_started_once_for_level3" and each level gets its own single event.
    if (alreadySent("level_started_once_for_level" + toStr(level))) return;
    ParamCollection params = playerEvent("level_started_once_for_level");
    params["inapp"] = userData()->get("first_inapp");
    params["level_index"] = toStr(level);
    send(params);
}

void levelStarted(int level, int mode) {
    levelStartedOnce(level);
    ParamCollection params = playerEvent("level_started");
    params["level_replay"] = toStr(userData()->getLevelReplay(level, mode));
    params["level_index"] = toStr(level);
    params["level_gamemode"] = gameMode(mode);
    send(params);
}

void levelFinishedOnce(int stars, int level) {
    // The first end of the level uses up the mark whatever its stars, so a loss with 0 stars is
    // reported here and a later win is not.
    if (alreadySent("level_finished_once_for_level" + toStr(level))) return;
    ParamCollection params = playerEvent("level_finished_once_for_level");
    params["inapp"] = userData()->get("first_inapp");
    params["level_index"] = toStr(level);
    params["level_stars"] = toStr(stars);
    send(params);
}

void levelFinished(int stars, int level, int mode, bool firstRun) {
    levelFinishedOnce(stars, level);
    // The order of the operands matters: with firstRun false the guard is not touched. Asking it
    // first would set the mark during the ordinary call, and the first-run event that follows
    // would never be sent.
    if (firstRun && alreadySent("level_finished_first")) return;
    Collection::getInstance()->raiseResult(level, stars);
    // Starts from an empty collection rather than playerEvent, so this event carries no player
    // level or totals.
    ParamCollection params;
    if (firstRun)
        params["event"] = stars > 0 ? "level_firstrun_finished" : "level_firstrun_failed";
    else
        params["event"] = stars > 0 ? "level_finished" : "level_failed";
    params["level_stars"] = toStr(stars);
    params["level_replay"] = toStr(userData()->getLevelReplay(level, mode));
    params["level_index"] = toStr(level);
    send(params);
}

void storePurchase(const inapp::PurchaseResult& result) {
    if (result.result != 0) return;
    ParamCollection params = playerEvent("store_purchase");
    params["product"] = result.productId;
    params["scores_crystals"] = scoresCrystals();
    // The level starts and ends read this key back as their "inapp" field.
    userData()->set<int>("first_inapp", playerLevel());
    send(params);
}

void questComplete(const std::string& quest) {
    // The quest name is joined to the guard key, so each quest is reported once, independently of
    // the others and of its award event.
    if (alreadySent("quest_complite" + quest)) return;
    ParamCollection params = playerEvent("quest_complite");
    params["quest"] = quest;
    send(params);
}

void questAward(const std::string& quest) {
    if (alreadySent("quest_award" + quest)) return;
    ParamCollection params = playerEvent("quest_award");
    params["quest"] = quest;
    params["quest_complited_onlevel"] = userData()->get("questcompliteonlevel" + quest);
    send(params);
}

// Has no guard and no player parameters: each call sends an event.
void historyChooseEnd(int answer) {
    ParamCollection params;
    params["event"] = "hystory_choose_end";
    params["answer"] = toStr(answer);
    send(params);
}

}  // namespace statistic
