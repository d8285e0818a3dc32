// A unit that leaves the board earlier in the frame than its own turn: killed by an area hit or taken
// off the board, it is paid at most once and neither hit nor aimed at again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "../support/BoardFixture.h"
#include "../support/GameTypes.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

// A tower whose own turn in the frame runs a hook before its update.
class HookedTower : public Unit {
public:
    void update(float dt) override {
        if (onTurn) onTurn();
        Unit::update(dt);
    }
    std::function<void()> onTurn;
};

class RemovedInFrame : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        load(0);
        board().update(kFrame);
        board().update(kFrame);
        ASSERT_EQ(layer->count("onWaveStarted"), 1);
    }

    template <typename T>
    IntrusivePtr<T> place(const std::string& type, Vec2 position) {
        IntrusivePtr<T> unit = ::create<T>("targeting_none.xml");
        EXPECT_NE(unit, nullptr);
        if (!unit) return unit;
        unit->setProperty("unittype", type);
        unit->setProperty("unitlayer", "earth");
        unit->setRadius(200);
        unit->setProperty("maxtargets", type == "tower" ? "5" : "0");
        unit->setPosition(position);
        unit->setHealth(10);
        board().addUnit(unit);
        return unit;
    }

    int killsOf(const Unit* unit) const {
        int found = 0;
        for (const auto& call : layer->callsOf("onUnitKilled"))
            if (call.args == unit->getName()) ++found;
        return found;
    }

    bool onBoard(const IntrusivePtr<Unit>& unit) {
        const auto& units = board().getUnits();
        return std::find(units.begin(), units.end(), unit) != units.end();
    }

    static bool aimsAt(const Unit* tower, const IntrusivePtr<Unit>& target) {
        const auto& targets = tower->getTargets();
        return std::find(targets.begin(), targets.end(), target) != targets.end();
    }
};

}  // namespace

TEST_F(RemovedInFrame, AnAreaKillBeforeItsTurnIsPaidOnceAndHitNoMore) {
    IntrusivePtr<HookedTower> first = place<HookedTower>("tower", {500, 700});
    ASSERT_TRUE(first);
    first->getEffects().damage = 50;
    IntrusivePtr<Unit> victim = place<Unit>("creep", {520, 700});
    ASSERT_TRUE(victim);
    victim->setName("victim");
    victim->setReward(7);
    IntrusivePtr<HookedTower> second = place<HookedTower>("tower", {540, 700});
    ASSERT_TRUE(second);
    second->getEffects().damage = 50;
    board().update(kFrame);
    ASSERT_TRUE(aimsAt(first, victim));
    ASSERT_TRUE(aimsAt(second, victim));

    // The first tower kills it before its turn; the second, after it, hits the same spot.
    first->onTurn = [&] { board().areaDamage(first); };
    second->onTurn = [&] { board().areaDamage(second); };
    const int goldBefore = gold();
    const float scoreBefore = board().getScore();
    const int shotsBefore = layer->count("addShootsEffects");
    board().update(kFrame);
    first->onTurn = nullptr;
    second->onTurn = nullptr;

    EXPECT_EQ(killsOf(victim), 1);
    EXPECT_EQ(gold(), goldBefore + 7);
    EXPECT_EQ(first->getKills() + second->getKills(), 1);
    EXPECT_EQ(second->getKills(), 0);
    // Only the first hit scored and showed; the second passed the dead unit over.
    EXPECT_GT(board().getScore(), scoreBefore);
    const float scoreAfterKill = board().getScore();
    EXPECT_EQ(layer->count("addShootsEffects"), shotsBefore + 1);
    EXPECT_FALSE(onBoard(victim));
    EXPECT_FALSE(aimsAt(first, victim));
    EXPECT_FALSE(aimsAt(second, victim));

    // Later frames neither pay it again nor aim at it.
    for (int i = 0; i < 5; ++i)
        board().update(kFrame);
    EXPECT_EQ(killsOf(victim), 1);
    EXPECT_EQ(gold(), goldBefore + 7);
    EXPECT_FLOAT_EQ(board().getScore(), scoreAfterKill);
    EXPECT_FALSE(aimsAt(first, victim));
    EXPECT_FALSE(aimsAt(second, victim));
}

TEST_F(RemovedInFrame, AUnitTakenOffBeforeItsTurnIsPassedOver) {
    IntrusivePtr<HookedTower> tower = place<HookedTower>("tower", {500, 700});
    ASSERT_TRUE(tower);
    IntrusivePtr<Unit> victim = place<Unit>("creep", {520, 700});
    ASSERT_TRUE(victim);
    victim->setName("victim");
    victim->setReward(7);
    board().update(kFrame);
    ASSERT_TRUE(aimsAt(tower, victim));

    // Dead and off the board before its own turn: nothing is left to pay for it.
    tower->onTurn = [&] {
        victim->setHealth(0);
        board().removeUnit(victim);
    };
    const int goldBefore = gold();
    const int livesBefore = lives();
    const int killsBefore = progressOf("killer");
    board().update(kFrame);
    tower->onTurn = nullptr;
    board().update(kFrame);

    EXPECT_EQ(killsOf(victim), 0);
    EXPECT_EQ(gold(), goldBefore);
    EXPECT_EQ(lives(), livesBefore);
    EXPECT_EQ(progressOf("killer"), killsBefore);
    EXPECT_FALSE(onBoard(victim));
    EXPECT_FALSE(aimsAt(tower, victim));
}

TEST_F(RemovedInFrame, ATowerThatLosesACreepAtItsRouteEndMayCreateUnitsAsItTurnsAway) {
    battletest::registerBattleEvents();
    // Losing its target sends it to relaxation, whose event brings a crowd onto the board mid-walk.
    std::string crowd = "runner";
    for (int i = 0; i < 47; ++i)
        crowd += ",runner";
    writeResource("ini/units/watchtower.xml", R"(<unit name="watchtower" unittype="tower" unitlayer="earth"
        radius="300" maxtargets="1">
      <machine_unit start_state="sleep">
        <transitions><sleep seetarget="cocking"/><cocking notarget="relaxation"/></transitions>
        <params><state_cocking duration="100"/><state_relaxation duration="100"/></params>
      </machine_unit>
      <events><l name="on_relaxation"><createunit units=")" +
                                                  crowd + R"(" radius="5"/></l></events>
    </unit>)");
    IntrusivePtr<Unit> tower = ::create<Unit>("watchtower.xml");
    ASSERT_TRUE(tower);
    tower->setPosition({500, 400});
    board().addUnit(tower);
    RoutePoint from, to;
    from.position = {520, 400};
    to.position = {523, 400};
    board().spawnUnitOnRoute("runner", {from, to}, from.position, 0, 1);
    IntrusivePtr<Unit> walker = board().getUnits().back();
    board().update(kFrame);
    ASSERT_TRUE(aimsAt(tower, walker));

    const size_t before = board().getUnits().size();
    for (int i = 0; i < 30 && onBoard(walker); ++i)
        board().update(kFrame);
    EXPECT_FALSE(onBoard(walker));
    EXPECT_FALSE(aimsAt(tower, walker));
    EXPECT_EQ(tower->getCurrentState()->id, MachineUnit::STATE_RELAXATION);
    EXPECT_GE(board().getUnits().size(), before - 1 + 48);
}
