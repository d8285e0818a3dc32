// Dying units keep running (their death, their last events) and may come back: they run, and come back,
// in the order they died, never in the order of their addresses, which differ from run to run and build
// to build.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/BoardFixture.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

// A creep that notes its turns in the frame.
class NotedCreep : public Unit {
public:
    void update(float dt) override {
        if (turns) turns->push_back(getName());
        Unit::update(dt);
    }
    std::vector<std::string>* turns = nullptr;
};

class DyingOrder : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        load(0);
        board().update(kFrame);
        board().update(kFrame);
    }

    IntrusivePtr<NotedCreep> place(const std::string& name) {
        IntrusivePtr<NotedCreep> unit = ::create<NotedCreep>("targeting_none.xml");
        EXPECT_NE(unit, nullptr);
        if (!unit) return unit;
        unit->setName(name);
        unit->setProperty("unittype", "creep");
        unit->setProperty("unitlayer", "earth");
        unit->setPosition(Vec2(500, 700));
        unit->setHealth(10);
        unit->turns = &turns;
        board().addUnit(unit);
        return unit;
    }

    // The noted units' turns of one frame.
    std::vector<std::string> frame() {
        turns.clear();
        board().update(kFrame);
        return turns;
    }

    std::vector<std::string> notedOnBoard() const {
        std::vector<std::string> names;
        for (const IntrusivePtr<Unit>& unit : layer->getBoard().getUnits())
            if (dynamic_cast<NotedCreep*>(unit.get())) names.push_back(unit->getName());
        return names;
    }

    std::vector<std::string> turns;
};

}  // namespace

TEST_F(DyingOrder, DyingUnitsRunAndComeBackInTheOrderTheyDied) {
    // Four creeps; they die from the highest address down, against any order by address.
    std::vector<IntrusivePtr<NotedCreep>> creeps;
    for (const char* name : {"a", "b", "c", "d"})
        creeps.push_back(place(name));
    ASSERT_FALSE(HasFailure());
    std::vector<IntrusivePtr<NotedCreep>> byAddress = creeps;
    std::sort(byAddress.begin(), byAddress.end(),
              [](const auto& x, const auto& y) { return std::greater<const void*>()(x.get(), y.get()); });
    std::vector<std::string> deaths;
    for (const IntrusivePtr<NotedCreep>& creep : byAddress) {
        creep->setHealth(0);
        frame();
        deaths.push_back(creep->getName());
    }
    ASSERT_TRUE(notedOnBoard().empty());

    EXPECT_EQ(frame(), deaths);
    // Back to life together: they rejoin the units in the order they died, and run so from then on.
    for (const IntrusivePtr<NotedCreep>& creep : creeps)
        creep->setHealth(5);
    frame();
    EXPECT_EQ(notedOnBoard(), deaths);
    EXPECT_EQ(frame(), deaths);
}
