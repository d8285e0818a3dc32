// The per-level table that lives outside the battle: the currency each level awards for its stars in both
// modes, the stars each mode can give, the fuel costs, and copies of each level's wave counts, starting
// money, lives and excluded towers. It also grants a new player's one-time starting currency, and pays a
// level's award at the level's end.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class LevelParams : public Singlton<LevelParams> {
public:
    // Values by mode: [0] normal, [1] hard.
    using ByMode = std::array<int, 2>;

    struct LevelRecord {
        // Normal-mode awards for 1, 2 and 3 stars, before the factor of 3; always 3 long.
        std::vector<int> goldByStars = std::vector<int>(3, 0);
        int starhard = 0;   // hard-mode award, any number of stars above 0
        int starshard = 0;  // stars the hard mode can give
        std::string excludetext;
        ByMode fuelCost{0, 0};
        ByMode waves{0, 0};
        ByMode startscore{0, 0};
        ByMode healths{0, 0};
        std::string exclude;
    };

    // The user data key set once the starting currency was granted.
    static constexpr const char* kGrantKey = "award_was_obtained_for_real_default";

    // Reads the tables and grants the starting currency once per save.
    void onCreate() override;

    // Reads "ini/realgold.xml", "ini/levels.xml" and every listed level's map file into the table.
    void load();
    // Forgets the table; a later load starts from nothing.
    void clear();

    // Three times the table's award (single-precision product, truncated); 0 for 0 stars and for a
    // level not in the table. Normal mode counts at most 3 stars.
    unsigned int getGoldAward(int level, int stars, bool hard) const;
    int getMaxStars(int level, bool hard) const;
    int getFuelCost(int level, bool hard) const;

    // At every level's end, won or lost: pays the award of the running battle's mode and adds the level's
    // newly earned stars to the stars counter.
    void onLevelComplete(int level, int stars);

    // The record of a level, null when the table has none.
    const LevelRecord* getLevel(int level) const;
    const std::map<unsigned int, LevelRecord>& getLevels() const { return _levels; }
    int getStartGrant() const { return _startGrant; }

private:
    friend class Singlton<LevelParams>;
    LevelParams() = default;
    ~LevelParams() = default;

    void grantStartingCurrency();
    // Brings a stored count of passed levels outside 0 to the table's size into it.
    void checkLevelsPassed();

    std::map<unsigned int, LevelRecord> _levels;
    int _startGrant = 0;
};

NS_CC_END
