// The satchel's items as the veteran weighs them: the road kind each lands on, what it strikes and how
// hard, by the database rows and unit files.
#pragma once

#include <string>
#include <vector>

namespace playertest {

struct BonusItem {
    std::string name;
    int layer = 0;             // the road kind it lands on
    std::vector<int> targets;  // the layers it strikes (empty for all)
    float strength = 0;        // hits times damage plus burning, at the level the save holds
};

// The strongest first, at the level the save holds; read once per process.
const std::vector<BonusItem>& bonusItems();

}  // namespace playertest
