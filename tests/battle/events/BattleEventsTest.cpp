// Battle events: splitting a creep on its route, area hits with borrowed values, lives taken and given,
// killing a target, a unit that generates a wave while standing, and wild fire.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "../support/BoardFixture.h"
#include "../support/GameTypes.h"
#include "battle/events/BattleEvents.h"
#include "battle/units/Unit.h"
#include "framework/loader/xmlLoader.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class BattleEvents : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        battletest::registerBattleEvents();
    }

    // The event of one element, as a unit's event list holds it.
    static IntrusivePtr<EventBase> event(const std::string& xml) {
        pugi::xml_document document;
        document.load_string(xml.c_str());
        return xmlLoader::load_event(document.document_element());
    }

    IntrusivePtr<Unit> onBoard(const std::string& type, Vec2 position, float health = 100) {
        IntrusivePtr<Unit> unit = ::create<Unit>("runner.xml");
        EXPECT_TRUE(unit);
        unit->setName(type + std::to_string(board().getUnits().size()));
        unit->setProperty("unittype", type);
        unit->setProperty("health", std::to_string(health));
        unit->setPosition(position);
        board().addUnit(unit);
        return unit;
    }

    std::vector<IntrusivePtr<Unit>> unitsNamed(const std::string& name) {
        std::vector<IntrusivePtr<Unit>> found;
        for (const IntrusivePtr<Unit>& unit : board().getUnits())
            if (unit->getName() == name) found.push_back(unit);
        return found;
    }
};

}  // namespace

TEST_F(BattleEvents, CreateUnitSplitsACreepOnOppositeSidesOfItsRemainingRoute) {
    IntrusivePtr<Unit> creep = onBoard("creep", Vec2(400, 300));
    creep->setReward(7);
    std::vector<RoutePoint> route(2);
    route[0].position = Vec2(600, 300);
    route[1].position = Vec2(900, 300);
    creep->getMover().setRoute(route);
    IntrusivePtr<EventBase> split = event(R"(<createunit units="runner,runner" radius="30"/>)");
    ASSERT_TRUE(split);
    split->execute(creep.get());
    const std::vector<IntrusivePtr<Unit>> parts = unitsNamed("runner");
    ASSERT_EQ(parts.size(), 2u);
    const Vec2 a = parts[0]->getPosition() - creep->getPosition();
    const Vec2 b = parts[1]->getPosition() - creep->getPosition();
    EXPECT_NEAR(a.length(), 30, 1e-3);
    EXPECT_NEAR(b.length(), 30, 1e-3);
    EXPECT_NEAR((a + b).length(), 0, 1e-3);
    for (const IntrusivePtr<Unit>& part : parts) {
        EXPECT_EQ(part->getReward(), 7);
        ASSERT_EQ(part->getMover().getRoute().size(), 2u);
        EXPECT_NEAR(part->getMover().getRoute().back().position.x, 900, 4.01);  // jittered twice
    }
    // A name that cannot be built is passed over; the others still come.
    IntrusivePtr<EventBase> mixed = event(R"(<createunit units="nosuchunit,runner"/>)");
    mixed->execute(creep.get());
    EXPECT_EQ(unitsNamed("runner").size(), 3u);
    EXPECT_TRUE(logged("[nosuchunit]"));
    // A circle of NaN put the parts nowhere, where they never reached the end of their route.
    for (const char* radius : {"nan", "inf"}) {
        SCOPED_TRACE(radius);
        const size_t before = unitsNamed("runner").size();
        event(std::string(R"(<createunit units="runner" radius=")") + radius + R"("/>)")
            ->execute(creep.get());
        const std::vector<IntrusivePtr<Unit>> all = unitsNamed("runner");
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_LT(all.back()->getPosition().distance(creep->getPosition()), 2001);
        EXPECT_TRUE(logged(std::string("createunit radius: number [") + radius + "]"));
    }
}

TEST_F(BattleEvents, AreaDamageBorrowsRadiusAndSideForOneHit) {
    const struct {
        const char* what;
        const char* xml;
        bool hitsCreepAtPoint, hitsCreepNear, hitsTowerNear;
    } cases[] = {
        {"no attributes: radius 0, tower side", "<areadamage/>", true, false, false},
        {"radius 50 as a tower", R"(<areadamage radius="50"/>)", true, true, false},
        {"radius 50 as a creep", R"(<areadamage radius="50" asunittype="creep"/>)", false, false, true},
        // Out of bound: the kind's default, told. NaN hit nothing at all.
        {"a radius of NaN is 0", R"(<areadamage radius="nan"/>)", true, false, false},
        {"a radius below 0 is 0", R"(<areadamage radius="-50"/>)", true, false, false},
        {"a sector of NaN is all round", R"(<areadamage radius="50" sector="nan"/>)", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshStart();
        IntrusivePtr<Unit> blaster = onBoard("creep", Vec2(500, 400));
        blaster->getEffects().damage = 10;
        blaster->setRadius(5);
        blaster->setDamageBySector(true);
        IntrusivePtr<Unit> atPoint = onBoard("creep", Vec2(500, 400));
        IntrusivePtr<Unit> nearCreep = onBoard("creep", Vec2(530, 400));
        IntrusivePtr<Unit> nearTower = onBoard("tower", Vec2(470, 400));
        event(c.xml)->execute(blaster.get());
        EXPECT_EQ(atPoint->getHealth() < 100, c.hitsCreepAtPoint);
        EXPECT_EQ(nearCreep->getHealth() < 100, c.hitsCreepNear);
        EXPECT_EQ(nearTower->getHealth() < 100, c.hitsTowerNear);
        // Its own values come back.
        EXPECT_FLOAT_EQ(blaster->getRadius(), 5);
        EXPECT_EQ(blaster->getUnitType(), UNIT_TYPE_CREEP);
        EXPECT_TRUE(blaster->getDamageBySector());
    }
}

TEST_F(BattleEvents, PlayerDamageTakesALifeByDefaultAndANegativeOneGivesLives) {
    load(0);
    const int before = lives();
    event("<playerdamage/>")->execute(nullptr);
    EXPECT_EQ(lives(), before - 1);
    EXPECT_EQ(progressOf("skipper"), 1);
    event(R"(<playerdamage damage="-3"/>)")->execute(nullptr);
    EXPECT_EQ(lives(), before + 2);
    EXPECT_EQ(progressOf("skipper"), 1);
    // A gift of two billion lives made the level one that cannot be lost: cut, and told.
    event(R"(<playerdamage damage="-2000000000"/>)")->execute(nullptr);
    EXPECT_EQ(lives(), before + 102);
    EXPECT_TRUE(logged("playerdamage damage: whole count [-2000000000] outside -100..100"));
}

TEST_F(BattleEvents, KillTargetByNameOrTheFirstTarget) {
    IntrusivePtr<Unit> tower = onBoard("tower", Vec2(100, 100));
    IntrusivePtr<Unit> first = onBoard("creep", Vec2(120, 100));
    IntrusivePtr<Unit> named = onBoard("creep", Vec2(140, 100));
    tower->setTargets({first});
    event(R"(<killtarget target="nobody"/>)")->execute(tower.get());
    EXPECT_GT(first->getHealth(), 0);
    event(R"(<killtarget target=")" + named->getName() + R"("/>)")->execute(tower.get());
    EXPECT_LE(named->getHealth(), 0);
    EXPECT_GT(first->getHealth(), 0);
    event("<killtarget/>")->execute(tower.get());
    EXPECT_LE(first->getHealth(), 0);
    // Not a unit: nothing.
    event("<killtarget/>")->execute(nullptr);
}

TEST_F(BattleEvents, WaveGeneratorSpawnsWhileStandingWalksOnAfterTheLastAndEndsWithItsUnit) {
    load(0);
    // Only the generator's step runs on the scheduler here, not the board's own waves.
    layer->unscheduleUpdate();
    layer->onEnter();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
            scheduler->update(kFrame);
    };
    auto summoner = [&] {
        IntrusivePtr<Unit> unit = onBoard("creep", Vec2(200, 300));
        unit->pushEventMove();
        return unit;
    };
    const std::string generate =
        R"(<wavegenerator command="generate" value="stop"><wave name="runner" count="3" delay="0.5"
            healthrate="1" score="2" routeindex="2" routesubtype="main"/></wavegenerator>)";

    IntrusivePtr<Unit> unit = summoner();
    IntrusivePtr<EventBase> summon = event(generate);
    ASSERT_TRUE(summon);
    const size_t before = board().getUnits().size();
    summon->execute(unit.get());
    EXPECT_EQ(unit->getCurrentState()->id, MachineUnit::STATE_STOP);
    frames(1);
    EXPECT_EQ(board().getUnits().size(), before + 1);  // the first unit has no delay
    frames(20);
    EXPECT_EQ(unit->getCurrentState()->id, MachineUnit::STATE_STOP);
    frames(60);
    EXPECT_EQ(board().getUnits().size(), before + 3);
    EXPECT_EQ(unit->getCurrentState()->id, MachineUnit::STATE_MOVE);

    // The record is used up: a second "generate" neither spawns nor stops the unit.
    summon->execute(unit.get());
    EXPECT_EQ(unit->getCurrentState()->id, MachineUnit::STATE_MOVE);
    frames(60);
    EXPECT_EQ(board().getUnits().size(), before + 3);

    // A summoner killed mid-way: the generation ends.
    IntrusivePtr<Unit> doomed = summoner();
    IntrusivePtr<EventBase> second = event(generate);
    second->execute(doomed.get());
    frames(1);
    const size_t spawned = board().getUnits().size();
    doomed->setHealth(0);
    frames(120);
    EXPECT_EQ(board().getUnits().size(), spawned);

    // The step pauses with the battle's layer.
    IntrusivePtr<Unit> paused = summoner();
    IntrusivePtr<EventBase> third = event(generate);
    layer->onExit();
    third->execute(paused.get());
    const size_t waiting = board().getUnits().size();
    frames(120);
    EXPECT_EQ(board().getUnits().size(), waiting);
    layer->onEnter();
    frames(1);
    EXPECT_EQ(board().getUnits().size(), waiting + 1);
    layer->onExit();
}

TEST_F(BattleEvents, WaveGeneratorLetsItsUnitGoOnEveryPath) {
    load(0);
    layer->unscheduleUpdate();
    const std::string generate =
        R"(<wavegenerator command="generate" value="stop"><wave name="runner" count="3" delay="0.5"
            healthrate="1" score="2" routeindex="2" routesubtype="main"/></wavegenerator>)";
    // Not on the board: only the test and what the event or its schedule keep hold the unit.
    IntrusivePtr<Unit> unit = ::create<Unit>("runner.xml");
    ASSERT_TRUE(unit);
    const unsigned alone = unit->getReferenceCount();

    // A record with nothing to release returns at once.
    IntrusivePtr<EventBase> empty = event(R"(<wavegenerator command="generate"/>)");
    ASSERT_TRUE(empty);
    empty->execute(unit.get());
    EXPECT_EQ(unit->getReferenceCount(), alone);

    // The layer goes mid-generation: its schedule is dropped, and with it the last hold on the unit.
    IntrusivePtr<EventBase> summon = event(generate);
    ASSERT_TRUE(summon);
    layer->onEnter();
    summon->execute(unit.get());
    EXPECT_GT(unit->getReferenceCount(), alone);
    layer->onExit();
    layer.reset();
    EXPECT_EQ(unit->getReferenceCount(), alone);
}

TEST_F(BattleEvents, WildFireNeedsADiagonalDirection) {
    IntrusivePtr<Unit> unit = onBoard("tower", Vec2(300, 300));
    const size_t children = unit->getChildrenCount();
    event(R"(<createwildfire action="shoot" direction="90"/>)")->execute(unit.get());
    EXPECT_EQ(unit->getChildrenCount(), children);
    event(R"(<createwildfire action="burn"/>)")->execute(unit.get());
    EXPECT_EQ(unit->getChildrenCount(), children + 1);
}
