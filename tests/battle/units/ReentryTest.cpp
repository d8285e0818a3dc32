// Chains that re-enter themselves within one step: a creep whose move summons its own kind (the new one
// moves at once and summons again) and a wait whose move leads back into the wait. Each once recursed until
// the stack overflowed; each must stop with one log line naming the unit and the event, and the battle go on.
// The chain runs in a child process, where an overflow ends only the child.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/BoardFixture.h"
#include "../support/GameTypes.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "battle/waves/WaveInfo.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

class UnitReentryDeathTest : public BoardTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        BoardTest::SetUp();
        battletest::registerBattleEvents();
    }

    size_t unitsNamed(const std::string& name) const {
        size_t count = 0;
        for (const IntrusivePtr<Unit>& unit : layer->getBoard().getUnits())
            if (unit->getName() == name) ++count;
        return count;
    }

    // The unit spawned on a straight road, then a second of frames; true when the chain stopped with its
    // log line, at most `most` units of the kind stand, and the battle went on: a unit beside them walks.
    bool spawnAndPlay(const std::string& name, const std::string& line, size_t most) {
        std::vector<RoutePoint> road(2);
        road[0].position = Vec2(100, 300);
        road[1].position = Vec2(900, 300);
        // Lanterns to lose, and a wave begun: the board plays from there.
        ScoreCounter::getInstance()->add(ScoreCounter::kLives, 20 - lives());
        board().startGame();
        WaveInfo wave;
        wave.waveNumber = 0;
        board().onWaveStarted(wave);
        board().spawnUnitOnRoute(name, road, road[0].position, 1, 1);
        board().spawnUnitOnRoute("runner", road, road[0].position, 1, 1);
        for (int frame = 0; frame < 60; ++frame)
            board().update(kFrame);
        bool walked = false;
        for (const IntrusivePtr<Unit>& unit : board().getUnits())
            if (unit->getName() == "runner") walked = unit->getPositionX() > 140;
        const size_t made = unitsNamed(name);
        // The child's verdict, for the parent's message.
        std::fprintf(stderr, "logged %d, %zu of [%s], the runner walked %d\n", logged(line), made,
                     name.c_str(), walked);
        return logged(line) && made >= 1 && made <= most && walked;
    }
};

}  // namespace

TEST_F(UnitReentryDeathTest, ACreepWhoseMoveSummonsItsOwnKindStopsAfterAFewAndTheBattleGoesOn) {
    EXPECT_EXIT(std::exit(spawnAndPlay("budding", "unit [budding] event [createunit]", 10) ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(UnitReentryDeathTest, AWaitWhoseMoveLeadsBackIntoItStopsAndTheBattleGoesOn) {
    EXPECT_EXIT(std::exit(spawnAndPlay("pacer", "[pacer] [move]", 1) ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}
