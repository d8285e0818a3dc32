#include <gtest/gtest.h>

#include <string>

#include "QuestFixture.h"
#include "framework/foundations/Macroses.h"

using namespace cocos2d;

namespace questtest {
namespace {

using QuestAwardTest = QuestTest;

TEST_F(QuestAwardTest, AmountsPaidAndShown) {
    xmlLoader::set_macro("award_x", "7");
    struct Case {
        const char* xml;
        bool doubled;
        int crystals;
        int battleMoney;
        unsigned amount;
        bool crystalOrGold;
    };
    const Case cases[] = {
        {"<award type=\"award\" gold=\"5\"/>", true, 10, 0, 10, true},
        {"<award type=\"award\" gold=\"5\"/>", false, 5, 0, 5, true},
        {"<award type=\"award\" silver=\"15\"/>", true, 0, 30, 30, false},
        // Gold is paid inside the crystals, so the crystal amount is the one shown.
        {"<award type=\"award\" silver=\"3\" gold=\"2\" crystal=\"1\"/>", true, 6, 6, 6, true},
        {"<award type=\"award\" crystal=\"##award_x##\"/>", false, 7, 0, 7, true},
        {"<award type=\"award\" crystal=\"abc\" silver=\"-4\"/>", true, 0, 0, 0, false},
        {"<award type=\"award\"/>", true, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xml) + (c.doubled ? "" : " undoubled"));
        IntrusivePtr<QuestAward> award = create<QuestAward>();
        award->setDoubled(c.doubled);
        award->load(element(c.xml));
        const int crystals = gold(), money = counters()->get(ScoreCounter::kBattleMoney);
        EXPECT_EQ(award->getAmount(), c.amount);
        EXPECT_EQ(award->hasCrystalOrGold(), c.crystalOrGold);
        EXPECT_TRUE(award->give());
        EXPECT_EQ(gold() - crystals, c.crystals);
        EXPECT_EQ(counters()->get(ScoreCounter::kBattleMoney) - money, c.battleMoney);
    }
    xmlLoader::erase_macro("award_x");
    EXPECT_TRUE(logged("[abc]"));
    EXPECT_TRUE(logged("[-4]"));
    restart();
    EXPECT_EQ(gold(), 10 + 5 + 6 + 7) << "every payment was saved";
}

TEST_F(QuestAwardTest, GearAwardAddsOneGearWhateverItsCountAndWaitsForRoom) {
    IntrusivePtr<QuestAward> award = create<QuestAwardGear>();
    award->load(element("<award type=\"awardgear\" name=\"rate\" level=\"3\" count=\"2\" crystal=\"9\"/>"));
    auto* gear = dynamic_cast<QuestAwardGear*>(award.get());
    ASSERT_TRUE(gear);
    EXPECT_EQ(gear->getName(), "rate");
    EXPECT_EQ(gear->getLevel(), 3);
    EXPECT_EQ(award->getAmount(), 2u);
    EXPECT_FALSE(award->hasCrystalOrGold()) << "a gear award reads no currency";

    // Full, and no idle twin to stack on: nothing added.
    inventory()->addGear("power", 1);
    setFreeSlots(0);
    EXPECT_FALSE(award->give());
    EXPECT_EQ(inventory()->gears.size(), 1u);
    EXPECT_EQ(gold(), 0);

    // Still full, but the gear joins a stack of its twin: one gear, the count of 2 is only shown.
    inventory()->addGear("rate", 3);
    setFreeSlots(0);
    EXPECT_TRUE(award->give());
    EXPECT_EQ(inventory()->gears.size(), 3u);
    EXPECT_EQ(inventory()->getUsedSlots(), 2);

    // A free slot: added without a twin as well.
    IntrusivePtr<QuestAward> other = create<QuestAwardGear>();
    other->load(element("<award type=\"awardgear\" name=\"crit\" level=\"2\"/>"));
    setFreeSlots(1);
    EXPECT_TRUE(other->give());
    restartGear();
    EXPECT_EQ(inventory()->gears.size(), 4u) << "the gears were saved";
}

// A gear award's level outside the gear tables is refused: read unsigned, "-1" was a gear of level four
// billion; none is given, and the award counts as done.
TEST_F(QuestAwardTest, AGearAwardOfALevelNoTableHoldsGivesNoGear) {
    const std::pair<const char*, int> cases[] = {{"2", 2}, {"-1", 0}, {"0", 0}, {"4000", 0}, {"many", 0}};
    for (const auto& [level, read] : cases) {
        SCOPED_TRACE(level);
        inventory()->gears.clear();
        setFreeSlots(1);
        IntrusivePtr<QuestAwardGear> award = create<QuestAwardGear>();
        award->load(
            element(std::string("<award type=\"awardgear\" name=\"rate\" level=\"") + level + "\"/>"));
        EXPECT_EQ(award->getLevel(), read);
        EXPECT_TRUE(award->give());
        EXPECT_EQ(inventory()->gears.size(), read > 0 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace questtest
