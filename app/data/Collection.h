// The best stars reached in each level, and the difficulty rate they give: a player who collected many
// stars meets stronger enemies in the normal mode of the next levels.
#pragma once

#include <map>

#include "cocos2d.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class Collection : public Singlton<Collection> {
public:
    // The user data key of the stored form: "level:stars" pairs in the text order of the levels.
    static constexpr const char* kKey = "Collection_levelsresults";

    void onCreate() override { load(); }

    // Replaces the results with the stored ones.
    void load();
    // Stores the results in the user data (not saved: the next save writes them).
    void save();

    // Best stars by level index. The rate's lookups add missing levels with 0, in memory only.
    std::map<int, int>& results() { return _results; }
    // Raises a level's entry to `stars` when that is higher (adding it when missing), then stores the
    // collection; what a level's end records.
    void raiseResult(int level, int stars);

    // The factor of the enemies' health in normal mode: 1.0 before any level is passed; else the passed
    // levels' stars over 2.5 per level, at least 0.8, and for the first level not passed yet lowered by
    // its smart replays, at least 0.7.
    float getRateMultiplier(int level);

private:
    friend class Singlton<Collection>;
    Collection() = default;
    ~Collection() = default;

    std::map<int, int> _results;
};

NS_CC_END
