// A player that plays a whole level from a fresh save by the one fixed strategy of the content's
// acceptance: build the affordable tower that covers the most route from a free place, upgrade when the
// money allows, tap the first wave icon and let the later countdowns run. It acts only through what a
// touch reaches: taps on the map, the build and tower menus' items and the wave icons. The frames run the
// engine's scheduler without drawing.
#pragma once

#include <string>
#include <vector>

#include "battle/board/BoardTypes.h"
#include "cocos2d.h"

NS_CC_BEGIN
class GameLayer;
NS_CC_END

namespace playertest {

enum class Strategy { Build, Idle };

struct PlayReport {
    int level = 0;
    int mode = 0;
    Strategy strategy = Strategy::Build;
    unsigned seed = 0;
    bool finished = false;
    bool won = false;
    int lives = 0;
    int stars = 0;
    int wavesReached = 0;  // waves started
    int waves = 0;         // waves of the level
    int towersBuilt = 0;
    std::string towers;  // the towers built, in order, by their first letters
    int upgrades = 0;
    float seconds = 0;      // battle time played
    float deafSeconds = 0;  // battle time after the first wave was called in which the map took no tap

    // One line of the report table.
    std::string line() const;
    static std::string header();
};

// A new player's program in the current program folder: the staged game data alone on the search path,
// a fresh save with the campaign's progress at the level's flag (which unlocks its towers) and nothing
// else, no gear or items, English, and the sheets the title has loaded.
void prepareNewPlayer(const std::string& resources, int level);

class ScriptedPlayer {
public:
    // Plays the level in the running director until its result or `limit` battle seconds. The level's
    // resources, sheets and tables must be loaded; the save is the caller's.
    PlayReport play(int level, int mode, Strategy strategy, unsigned seed, float limit = 1800);

private:
    void act(cocos2d::GameLayer* layer, PlayReport& report, Strategy strategy);
    bool closeWindow();
    bool tapWaveIcon(cocos2d::GameLayer* layer);
    bool build(cocos2d::GameLayer* layer, PlayReport& report);
    bool upgrade(cocos2d::GameLayer* layer, PlayReport& report);
    void tapMap(cocos2d::GameLayer* layer, const cocos2d::Vec2& mapPoint);
    void frames(int count);

    float _frame = 1.0f / 30;
    bool _firstWaveTapped = false;
};

// The length of the main lanes of the routes whose layer is listed (all for an empty list or one
// listing "any") within a tower's reach, the map's perspective counting vertical distances one
// and a half times; measured in 8-point steps.
float coveredRouteLength(const std::vector<cocos2d::Route>& routes, const cocos2d::Vec2& at, float radius,
                         const std::vector<int>& layers = {});

}  // namespace playertest
