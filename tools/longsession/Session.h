// A long scripted session of the real game, headless: the program starts as the game does (splash,
// title) on a new player's save in a temporary program folder, then round after round goes from the
// world map through the launch dialog and the loading scene into the battle, plays it with the scripted
// player, waits out the result screen and returns to the map, where it visits the currency shop, the gear
// shop, the inventory and the quests. Every input is a tap or the back key through the engine's input;
// frames are fixed steps of 1/30 s run back to back, so the play clock runs ahead of wall time.
// Every minute of play it reports the gauges, and after every round the gauges on the map.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Gauges.h"
#include "battle/player/ScriptedPlayer.h"
#include "cocos2d.h"

NS_CC_BEGIN
class AppDelegate;
class MapLayer;
class SmartScene;
NS_CC_END

namespace kavtest {
class ProgramFolder;
}

namespace longsession {

struct Options {
    double minutes = 30;  // of play
    // Every Nth frame is drawn (1 to 30); the others run the scheduler alone (the sanitizer build draws
    // slowly). A scene switch waits for the next drawn frame.
    int drawEvery = 1;
    unsigned seed = 1;
    // The battle's speed button is pressed in every battle, as players do.
    bool fast = true;
    std::string resources;  // the staged game data
    // Fails the session when the heap in use on the map (the resident set where the allocator does not
    // say) grew more than this (MB) from the second round's return to the last one's; negative: reported
    // only.
    double maxGrowthMb = -1;
};

class Session {
public:
    explicit Session(Options options);
    ~Session();

    // 0 when every step of the session did what it should and the game was torn down.
    int run();

private:
    // One frame of play: the clock, the minute's report.
    void frame();
    void settle(double seconds);
    // Frames until the condition holds; false, with the failure named, after `seconds` of play.
    bool until(const std::function<bool()>& condition, double seconds, const std::string& what);
    bool fail(const std::string& what);
    bool timeUp() const;
    double playSeconds() const;

    bool start();
    bool round();
    bool launch(int& level);
    bool battle(int level);
    void pressSpeedButton();
    bool result();
    bool visitWindow(const char* button, const char* what);
    bool visitInventory();
    bool visitQuest();
    bool leaveBattle();
    // Closes what stands over the main layer of the running scene (a tutorial, a daily award, a window).
    bool dismissWindows();
    void teardown();

    // Input, as a player gives it.
    static void tap(cocos2d::Node* node);
    static void tapAt(const cocos2d::Vec2& point);
    static void backKey();

    static cocos2d::SmartScene* runningScene();
    static cocos2d::MapLayer* mapLayer();
    static size_t windowsOpen();
    static cocos2d::Node* topLayer();

    void reportMinute();
    void reportRow(const std::string& row, const std::string& where);
    void reportRound(const playertest::PlayReport& played);

    Options _options;
    std::unique_ptr<kavtest::ProgramFolder> _folder;
    std::unique_ptr<cocos2d::AppDelegate> _app;
    playertest::ScriptedPlayer _player;
    long _frames = 0;
    long _limitFrames = 0;
    std::string _where = "start";
    std::string _failure;
    int _rounds = 0;
    int _won = 0;
    std::vector<Gauges> _onMap;  // after each round's return
    std::chrono::steady_clock::time_point _wallStart;
    std::map<std::string, int> _logLines;
    size_t _logCount = 0;
    bool _tracePeaks = false;
    double _lastPeakMb = 0;
};

}  // namespace longsession
