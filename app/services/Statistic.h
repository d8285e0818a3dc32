// The statistics events that the game sends where they happen: the inventory's first visits, tower
// builds, level starts and ends, purchases, quests. Each builder makes its event and sends it at once;
// those with a once-guard send it once per player, the guard kept in the user data (so it lasts once the
// user data is saved).
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/ParamCollection.h"

NS_CC_BEGIN
class GearItem;
NS_CC_END

namespace inapp {
struct PurchaseResult;
}

namespace statistic {

// The first call for a name answers false and marks the name sent (unsaved); later calls answer true.
bool alreadySent(const std::string& name);

// "level_passed".
int playerLevel();
// Over the levels 0 to "level_passed" inclusive, both modes.
int totalStars();
int totalReplays();
// Adds "player_level", "total_stars" and "total_level_replays".
void addPlayerParams(cocos2d::ParamCollection& params);

// Hands an event, which carries its own "event", to the analytics service.
void send(const cocos2d::ParamCollection& params);

// An event of that name with the player parameters, for the builders here and elsewhere.
cocos2d::ParamCollection playerEvent(const std::string& name);
// The persistent currency (counter 1) as the events write it.
std::string scoresCrystals();

// The inventory's first visit, upgrade, sale and expansion.
void inventoryFirstVisit();
void inventoryFirstUpgrade(const cocos2d::GearItem& gear);
void inventoryFirstSell(const cocos2d::GearItem& gear);
void inventoryFirstExpand();

// The tower's node name and, after a build, its level; mode 0 is normal, any other hard.
void levelTowerBuild(const std::string& unitName, int level, int mode);
void levelTowerUpgrade(const std::string& unitName, int unitLevel, int level, int mode);
void levelTowerSell(const std::string& unitName, int unitLevel, int level, int mode);

void levelStartedOnce(int level);
// Sends levelStartedOnce first.
void levelStarted(int level, int mode);
void levelFinishedOnce(int stars, int level);
// Called twice at every level end, first with firstRun false, then true: every end sends
// "level_finished" or "level_failed", the player's very first one also "level_firstrun_finished" or
// "level_firstrun_failed". Raises the level's best stars in the results collection and stores it.
void levelFinished(int stars, int level, int mode, bool firstRun);

// Successful purchases only: also records "level_passed" as "first_inapp" (unsaved).
void storePurchase(const inapp::PurchaseResult& result);

void questComplete(const std::string& quest);
void questAward(const std::string& quest);
void historyChooseEnd(int answer);

}  // namespace statistic
