// What one play of the scripted player did, as a line of its report table, and the strategies it plays.
#pragma once

#include <string>

namespace playertest {

// Build: a new player's fixed rule. Idle: only the first wave icon. Veteran: the same builds, worth
// counted with the towers' gear, and the satchel's strongest ready item on the densest group of Murk
// about to reach the hearth.
// Build: the content's acceptance strategy; Idle builds nothing; Veteran plays hard mode with a veteran's
// holdings; Novice plays as a first-time player does (see ScriptedPlayer::chooseNovice).
enum class Strategy { Build, Idle, Veteran, Novice };

struct PlayReport {
    int level = 0;
    int mode = 0;
    Strategy strategy = Strategy::Build;
    bool fast = false;  // played at double speed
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
    int itemsUsed = 0;
    float seconds = 0;      // battle time played
    float deafSeconds = 0;  // battle time after the first wave was called in which the map took no tap

    // One line of the report table.
    std::string line() const;
    static std::string header();
};

}  // namespace playertest
