// What a player holds on reaching a level's hard mode after winning every level before it in normal mode
// with three stars, worked out from the game's own tables and rules:
//  - gear: the result screens' awards (the first two fixed, then one drawn per star by the gear tables,
//    the draws seeded once for the whole campaign), the inventory tutorial's two gears, the first day's
//    daily award and the gear of the Elder's quests;
//  - glimmers: the starting grant, three stars' pay of every level won, the inventory tutorial's gift
//    and the quests' pay, spent in the forge;
//  - the bonus items the item shop gives once (the satchel's first visit), used by no earlier win.
// A quest counts as done with the first win after it opens (its passed levels reached, the quest before
// it done): its task is one a three-star play does on the way. The forge joins the lowest pair of equal
// gears (the weaker kind first) while the glimmers pay for it; the gear bag then puts the strongest gear
// of each kind on the tower the level ranks first, the next on the second, and so on, one gear of a kind
// to a tower, towers ranked by their first level's damage per second per copper.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace playertest {

struct KitGear {
    std::string name;
    int level = 0;
    std::string tower;  // empty while in the bag
};

struct VeteranKit {
    int level = 0;
    int passed = 0;  // levels won before it
    std::vector<KitGear> gears;
    int glimmersEarned = 0;
    int glimmersSpent = 0;
    std::vector<std::string> questsDone;
    std::map<std::string, int> items;  // consumable bonus items by name; the Stormcall needs none

    // "bolter power4 rate3; mortar ...; bag ...; items 10 each" for the balance table.
    std::string summary() const;
};

// The kit for the level from the game's tables on the search path; the campaign's progress in the save
// must be the level's (prepareNewPlayer), since it unlocks the towers the gear goes on.
VeteranKit veteranKit(int level);

// Puts the kit's gear into a fresh player's inventory and on the towers, and its items into the satchel.
void equipVeteran(const VeteranKit& kit);

// The towers a level lets the player build in the mode, in the order the gear bag fills them.
std::vector<std::string> gearedTowerOrder(int level, int mode);

}  // namespace playertest
