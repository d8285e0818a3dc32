// A player that plays a whole level from a fresh save by the one fixed strategy of the content's
// acceptance: spend the money on the affordable build or upgrade that adds the most damage along the
// route (length a tower reaches and can shoot, fresh route counting more than route other towers shoot
// already and a road whose Murk took lanterns more, times its damage per second as far as the Murk met
// on that road do not resist it, per copper), saving instead for a move worth clearly more, tap the first
// wave icon and let the later countdowns run. Places under the buttons are tapped beside them, and the map is
// dragged to bring a place into view. It acts only through what a touch reaches: taps on the map, the build
// and tower menus' items and the wave icons. The frames run the engine's scheduler without drawing; the
// player's clock is the battle's, in ticks of two battle steps, and a frame that would run past a tick's
// end is cut short, so it plays the same at any speed and frame length.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Coverage.h"
#include "NewPlayer.h"
#include "PlayReport.h"
#include "TowerStats.h"
#include "battle/board/BoardTypes.h"
#include "framework/foundations/IntrusivePtr.h"
#include "cocos2d.h"

NS_CC_BEGIN
class GameLayer;
class TowerPlace;
class Unit;
class GameScene;
NS_CC_END

namespace playertest {

class ScriptedPlayer {
public:
    // Plays the level in the running director until its result or `limit` battle seconds. The level's
    // resources, sheets and tables must be loaded; the save is the caller's.
    PlayReport play(int level, int mode, Strategy strategy, unsigned seed, float limit = 1800);
    // Plays the battle scene already running (entered through the game's own loading scene) the same way,
    // until its result or `limit` seconds; the director and the seed are the caller's.
    PlayReport playRunning(cocos2d::GameScene* scene, int level, int mode, Strategy strategy, float limit);

    // The player's clock: every wait and look is a whole number of ticks of battle time.
    static constexpr float kTick = 1.0f / 30;

    // Set, each frame runs through it instead of the scheduler alone: a session that draws as the game does.
    std::function<void(float)> frameStep;
    // The length of one frame in seconds (1/30 unless set), and double speed as the HUD's button sets it.
    void setFrameLength(float seconds) { _frame = seconds; }
    void setFastSpeed(bool fast) { _fast = fast; }
    // Called after every frame of a play with the frames played so far, from 1 (a trace of the battle).
    void setFrameObserver(std::function<void(int frame)> observer) { _frameObserver = std::move(observer); }

private:
    void act(cocos2d::GameLayer* layer, PlayReport& report, Strategy strategy);
    bool closeWindow();
    bool tapWaveIcon(cocos2d::GameLayer* layer);
    // The novice taps a wave's horn once it shows; true when it tapped one.
    bool callWave(cocos2d::GameLayer* layer);
    void readNewUnitIcons(cocos2d::GameLayer* layer);
    // One thing to spend the money on: a tower on a free place or a tower's next level.
    struct Choice {
        const cocos2d::TowerPlace* place = nullptr;
        cocos2d::Unit* unit = nullptr;
        std::string tower;
        int cost = 0;
        float worth = 0;  // damage per second added along the route, per copper
    };
    Choice choose(cocos2d::GameLayer* layer) const;
    // A first-time player's move: a tower on the free place nearest a bend of a road it knows (every
    // road, and a river, flight path or fog bank once its Murk took a few lanterns) whose reach rings
    // such a road, the build bar's towers that shoot at a road it knows taken in turn, as soon as the
    // money covers it; once three stand, the oldest tower whose upgrade the money covers (its card
    // lights the button) before another build.
    Choice chooseNovice(cocos2d::GameLayer* layer) const;
    // Whether the novice knows route r carries Murk: a road always, another lane once it learnt it.
    bool knowsRoute(const std::vector<cocos2d::Route>& routes, size_t r) const;
    // On a map with a waterway the veteran saves for a better move only while its defence holds: not
    // before the first waves are in, nor while the Murk took a lantern since the last wave began.
    bool defenceThin() const;
    // The one rule for the satchel, the veteran's and the novice's (the novice's on the roads it knows
    // alone); true when an item was dropped.
    bool useItem(cocos2d::GameLayer* layer, PlayReport& report);
    // Notes the routes the Murk come by, from the thieves' shrines, the wave icons and the Murk on the map.
    void watchRoutes(cocos2d::GameLayer* layer);
    // The share of a tower's damage per second the Murk met so far on a road of the layer leave: its hits
    // less their armour, its burning, freezing and shocks over their resistances, nothing of a Murk it
    // cannot aim at; 1 on a road no Murk has been seen on yet.
    float shareLeft(const std::string& tower, int level, int roadLayer) const;
    // Each route's share of the worth: 1 for a route the Murk come by, less for one not seen yet (a
    // flight path, a fog bank or a waterway less so), more for every lantern its Murk took.
    std::vector<float> routeWeights(const std::vector<cocos2d::Route>& routes) const;
    // Each route's weight again on its last stretch: more for a waterway where the veteran plays for it.
    std::vector<float> endWeights(const std::vector<cocos2d::Route>& routes) const;
    bool build(cocos2d::GameLayer* layer, const Choice& choice, PlayReport& report);
    bool upgrade(cocos2d::GameLayer* layer, const Choice& choice, PlayReport& report);
    // Prints a move where KAV_PLAYER_TRACE is set.
    void trace(const std::string& what, const cocos2d::Vec2& at, float worth) const;
    void tapMap(cocos2d::GameLayer* layer, const cocos2d::Vec2& mapPoint);
    // Brings a map point into view and finds where to tap for it: on it or beside it, where `selects`
    // holds and no button lies over the map; false when there is no such spot.
    bool reach(cocos2d::GameLayer* layer, const cocos2d::Vec2& target,
               const std::function<bool(const cocos2d::Vec2&)>& selects, cocos2d::Vec2& tap);
    // Runs frames until `ticks` ticks of battle time have passed: while the battle steps in fixed steps,
    // two of them a tick, the tick's last frame no longer than its steps left; otherwise the frames'
    // scaled length.
    void wait(int ticks);

    float _frame = 1.0f / 30;
    bool _fast = false;
    bool _firstWaveTapped = false;
    float _clock = 0;  // battle seconds played
    // Places and towers no tap reaches, and how often a tap on one opened no menu.
    std::set<const cocos2d::Node*> _unreachable;
    std::map<const cocos2d::Node*, int> _misses;
    std::vector<bool> _walked;  // by route
    // The Murk seen on the map by kind: what they resist, as their page and their hits show a player.
    struct MetMurk {
        int layer = 0;
        float armor = 0, fireResist = 1, iceResist = 1, electroResist = 1;
        float health = 0;  // the most a Murk of the kind has had
        int most = 0;      // the most of the kind seen at once
    };
    std::map<std::string, MetMurk> _met;
    std::vector<float> _leaks;             // lanterns taken, by route
    int _lives = -1;                       // at the last look
    bool _waterwayVeteran = false;         // the veteran on a map with a waterway
    Strategy _strategy = Strategy::Build;  // of the play under way
    std::vector<int> _livesAtWave;         // the lanterns as each wave began, by wave index
    std::function<void(int)> _frameObserver;
    float _itemsTriedAt = -100;  // battle clock of the last drop tried
    int _framesPlayed = 0;
};

}  // namespace playertest
