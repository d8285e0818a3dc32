/*
 * Checks the inventory events that go out once per player, together with the gear, slot and
 * currency values they carry. The fixture adds an inventory read from the test's own save to the
 * player services' setup, and the test fills it before sending each event twice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerServicesFixture.h"
#include "app/gear/GearItem.h"
#include "app/gear/InventoryGear.h"
#include "app/services/Statistic.h"

namespace {

using cocos2d::GearItem;
using cocos2d::InventoryGear;
using strings = std::vector<std::string>;

class StatisticInventoryTest : public kavtest::PlayerServicesTest {
protected:
    // The inventory is reloaded after the base has put the private save in place; before that it
    // would read other data.
    void SetUp() override {
        PlayerServicesTest::SetUp();
        inventory()->reload();
    }
    void TearDown() override {
        // The next test starts from an empty inventory.
        cocos2d::mlUserData::unload();
        // The user data must be empty before the reload, or the inventory would take this test's
        // gear back from it.
        cocos2d::UserData::getInstance()->clear();
        inventory()->reload();
        PlayerServicesTest::TearDown();
    }
    static InventoryGear* inventory() { return InventoryGear::getInstance(); }
};

TEST_F(StatisticInventoryTest, TheInventorysFirstUpgradeSellAndExpandGoOnceEach) {
    // This amount comes back as scores_crystals:40 in the sell and expand events; the upgrade
    // event does not carry it.
    counters()->add(cocos2d::ScoreCounter::kGold, 40);
    GearItem gear(5);
    gear.name = "power";
    gear.level = 2;
    inventory()->capacity = 10;
    inventory()->addGear("power", 1);
    inventory()->addGear("rate", 3);
    const int used = inventory()->getUsedSlots();
    // The four pieces take two slots, one for each name, so the expand event reports 10 - 2 = 8
    // free.
    ASSERT_EQ(used, 2);  // two stacks

    // The second round must add nothing, which is why three events are expected from six calls.
    for (int i = 0; i < 2; ++i) {
        statistic::inventoryFirstUpgrade(gear);
        statistic::inventoryFirstSell(gear);
        statistic::inventoryFirstExpand();
    }
    const std::string level = "player_level:0";
    const std::string totals = "total_level_replays:0,total_stars:0";
    EXPECT_EQ(sentTexts(),
              (strings{"event:inventory_first_upgrade,gear_level:2,gear_name:power," + level + "," + totals,
                       "event:inventory_first_sell,gear_level:2,gear_name:power," + level +
                           ",scores_crystals:40," + totals,
                       "event:inventory_first_expand,inventory_capacity:10,inventory_freespace:" +
                           std::to_string(10 - used) + "," + level + ",scores_crystals:40," + totals}));
}

}  // namespace
