/*
 * Loads maps into the board and checks what becomes of their text: start gold, lives, the creeps'
 * health factor, routes, tower places, waves and excluded towers. Broken input is covered too: a
 * missing root, points and numbers out of range, units that have no description or cannot live.
 * Such input has to leave a line in the log and a board that can still be played, so most of these
 * tests check both the state and the log. The wave generator and the score counter are shared
 * between loads, which is why cases that load in a loop reset the generator themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "../support/BoardFixture.h"
#include "../support/GameTypes.h"
#include "app/data/ScoreCounter.h"
#include "battle/board/GameBoard.h"
#include "battle/units/Unit.h"
#include "framework/loader/EventBase.h"
#include "framework/loader/xmlLoader.h"
#include "battle/waves/WaveGenerator.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

class LevelLoading : public BoardTest {};

}  // namespace

TEST_F(LevelLoading, ParametersComeFromTheModeElementOrTheRoot) {
    struct Case {
        const char* what;
        const char* map;
        int mode;
        int gold, lives;
        float healthFactor;
    };
    // The gold expected is startscore times 1.2 as a whole number: 101 gives 121, 50 gives 60 and
    // 7 gives 8. Lives are 10 plus healths. The health factor is rate, or 1 without one, times
    // 0.8, so a rate of 2 gives 1.6. An element for the mode wins over the root, and hard mode
    // without a hard element falls back to the root, not to the normal element.
    const std::vector<Case> cases = {
        {"normal element", R"(<map startscore="7"><normal startscore="101" healths="5"/></map>)", 0, 121, 15,
         0.8f},
        {"the root without a normal element", R"(<map startscore="101" healths="5"/>)", 0, 121, 15, 0.8f},
        {"hard element in hard mode",
         R"(<map startscore="1"><normal startscore="101" healths="5"/><hard startscore="50" healths="2" rate="2"/></map>)",
         1, 60, 12, 1.6f},
        {"the root in hard mode without a hard element",
         R"(<map startscore="7" healths="3" rate="0.5"><normal startscore="101"/></map>)", 1, 8, 13, 0.4f},
        {"no root: empty board", "", 0, 0, 10, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same map index is rewritten for each case, so the load has to read the file again.
        writeResource("ini/maps/map20.xml", c.map);
        // Money left from an earlier battle: loading must replace it, not add to it. Even the map
        // without a root has to end with 0.
        ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, 333);
        board().loadLevel(20, c.mode);
        EXPECT_EQ(gold(), c.gold);
        EXPECT_EQ(lives(), c.lives);
        EXPECT_FLOAT_EQ(generator()->getHealthFactor(), c.healthFactor);
        // The generator outlives the load, so its waves and health factor are dropped before the
        // next case.
        generator()->reset();
    }
}

TEST_F(LevelLoading, AMapWithoutRootLogsEachMissingPartAndLeavesTheBoardEmpty) {
    load(3);
    // Each missing part is logged on its own, as loading goes on after the file fails to parse.
    // The texts must match the log letter for letter, spelling included.
    for (const char* line : {"cannot parce file [ini/maps/map3.xml]", "routesXml Node not found",
                             "placesXml Node not found", "wavesXml Node not found"})
        EXPECT_TRUE(logged(line)) << line;
    EXPECT_TRUE(board().getRoutes().empty());
    EXPECT_TRUE(board().getUnits().empty());
    EXPECT_EQ(layer->count("addTowerPlace"), 0);
    EXPECT_EQ(generator()->getWavesCount(), 0);
    EXPECT_EQ(gold(), 0);
    // With no map to read, the board still has its 10 basic lives.
    EXPECT_EQ(lives(), 10);
}

TEST_F(LevelLoading, TheFixtureLevelGivesRoutesPlacesWavesAndExclusions) {
    load(0);
    // map0_d.xml wins over map0.xml (which would give 1198 gold).
    EXPECT_EQ(gold(), 121);

    // Indices 2, 5 and 7 in that order; the later route 5 is dropped.
    EXPECT_TRUE(logged("duplicate routes by index. index[5]"));
    // A route's place in this vector is not its index in the map: places 0, 1 and 2 hold the
    // routes with indices 2, 5 and 7.
    const std::vector<Route>& routes = board().getRoutes();
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0].bodyType, UNIT_LAYER_EARTH);
    EXPECT_EQ(routes[1].bodyType, UNIT_LAYER_SKY);
    EXPECT_EQ(routes[2].bodyType, UNIT_LAYER_EARTH);
    ASSERT_EQ(routes[0].main.size(), 3u);
    EXPECT_EQ(routes[0].left.size(), 2u);
    EXPECT_EQ(routes[0].right.size(), 2u);
    const RoutePoint& halfway = routes[0].main[1];
    EXPECT_EQ(halfway.position, Vec2(500, 300));
    EXPECT_EQ(halfway.trigger, 1);
    EXPECT_EQ(halfway.message, "halfway");
    EXPECT_FLOAT_EQ(halfway.radius, 8);
    EXPECT_FALSE(halfway.dynamic);
    // Only a dynamic point follows something, so a fixed one has nothing to point at.
    EXPECT_EQ(halfway.followedPosition, nullptr);
    EXPECT_TRUE(routes[2].main[1].dynamic);
    EXPECT_EQ(routes[1].main.front().position, Vec2(0, 600));

    std::vector<std::string> places;
    for (const auto& call : layer->callsOf("addTowerPlace"))
        places.push_back(call.args);
    // Comparing the whole list checks the order and the number of the places as well as each
    // place, and the inactive one must be handed over too.
    EXPECT_EQ(places, (std::vector<std::string>{"300,360 active", "600,360 active", "300,220 active",
                                                "600,220 inactive"}));
    std::vector<std::string> excluded;
    for (const auto& call : layer->callsOf("excludeTower"))
        excluded.push_back(call.args);
    EXPECT_EQ(excluded, (std::vector<std::string>{"catapult", "ballista"}));

    // The "dev" wave takes no place.
    EXPECT_EQ(generator()->getWavesCount(), 3);
    EXPECT_EQ(layer->count("loadLevel"), 1);
    EXPECT_TRUE(layer->inputAllowed);
    EXPECT_TRUE(generator()->isRunning());
}

TEST_F(LevelLoading, HardModeReadsItsWavesAndUnitsHardOnlyWithoutUnits) {
    load(0, 1);
    EXPECT_EQ(generator()->getWavesCount(), 1);
    EXPECT_EQ(gold(), 60);
    // A unit without a description logs the path of its file, so the silence here shows that the
    // hard units were not read: this map has ordinary units, and those take precedence.
    EXPECT_FALSE(logged("[ini/units/ghost_hard.xml]"));
    layer.reset();
    layer = battletest::RecordingGameLayer::make();
    load(2, 1);
    // This level has no ordinary units, so the hard ones are read, and the same log line now
    // proves it.
    EXPECT_TRUE(logged("[ini/units/hardonly.xml]"));
    EXPECT_EQ(gold(), 12);
    EXPECT_EQ(lives(), 10);
}

TEST_F(LevelLoading, ClearEmptiesTheBoardAndResetsTheGeneratorButNotItsRunningFlag) {
    load(0);
    // Lowered before clear(), which must not raise it again; only startGame() below does.
    generator()->setRunning(false);
    board().clear();
    EXPECT_EQ(board().getLevelIndex(), -1);
    EXPECT_TRUE(board().getRoutes().empty());
    EXPECT_TRUE(board().getUnits().empty());
    EXPECT_EQ(generator()->getWavesCount(), 0);
    // A cleared generator goes back to the neutral factor 1, not to the 0.8 that a load with the
    // default rate gives.
    EXPECT_FLOAT_EQ(generator()->getHealthFactor(), 1.0f);
    EXPECT_FALSE(generator()->isRunning());
    board().startGame();
    EXPECT_TRUE(generator()->isRunning());
}

TEST_F(LevelLoading, AMapPointOutOfAFloatsRangeIsLeftOutAndTheMurkWalkTheRest) {
    // 1e60 reads as infinity: a Murk heading for it would stand at no number, and its drawing order with it.
    writeResource("ini/maps/map9.xml", R"(<map><normal startscore="10" healths="5"/>
      <routes><route name="0" type="earth"><main><p x="0" y="300"/><p x="1e60" y="300"/><p x="1024" y="300"/>
      </main></route></routes>
      <towerplaces><place x="300" y="-1e60" active="yes"/><place x="300" y="360" active="yes"/></towerplaces>
      <waves><wave name="runner" count="1" healthrate="1" routeindex="0"/></waves></map>)");
    load(9);
    EXPECT_TRUE(logged("x [1e60] y [300]"));
    EXPECT_TRUE(logged("x [300] y [-1e60]"));
    ASSERT_EQ(board().getRoutes().size(), 1u);
    // The middle one of the three points is dropped, so the last moves up to place 1 and the road
    // runs straight from 0 to 1024.
    ASSERT_EQ(board().getRoutes()[0].main.size(), 2u);
    EXPECT_EQ(board().getRoutes()[0].main[1].position, Vec2(1024, 300));
    EXPECT_EQ(layer->count("addTowerPlace"), 1);
    IntrusivePtr<Unit> runner = ::create<Unit>("runner.xml");
    ASSERT_TRUE(runner);
    board().addUnit(runner);
    // The route is handed over directly, so the walk does not depend on any wave.
    runner->getMover().setRoute(board().getRoutes()[0].main);
    // Thirty steps of a thirtieth make one second of walking, enough for a bad target to spoil the
    // position.
    for (int frame = 0; frame < 30; ++frame)
        board().update(1.0f / 30);
    // Infinity and NaN both fail here, so it does not matter which of them a bad point would lead
    // to.
    EXPECT_TRUE(std::isfinite(runner->getPosition().x) && std::isfinite(runner->getPosition().y));
}

TEST_F(LevelLoading, AUnitWithoutItsDescriptionIsLeftOutWhereverItComesFrom) {
    battletest::registerBattleEvents();
    writeResource("ini/maps/map9.xml", R"(<map><normal startscore="10" healths="5"/>
      <routes><route name="0" type="earth"><main><p x="0" y="300"/><p x="1024" y="300"/></main></route></routes>
      <towerplaces/><units><unit name="phantom" x="400" y="300"/></units>
      <waves><wave name="runner" count="1" healthrate="1" routeindex="0"/></waves></map>)");
    load(9);
    EXPECT_TRUE(logged("[ini/units/phantom.xml]"));
    IntrusivePtr<Unit> runner = ::create<Unit>("runner.xml");
    ASSERT_TRUE(runner);
    // The runner is the unit that the event below is executed on, so it has to stand on the board
    // before the sources are tried.
    runner->setPosition({200, 300});
    board().addUnit(runner);
    // Three ways for a unit to reach the board. The first does nothing, as the map has already
    // been loaded with the phantom in its units; the other two try to bring it in during the
    // battle.
    const struct {
        const char* what;
        std::function<void()> bring;
    } sources[] = {
        {"placed on the map", [] {}},
        {"released by a wave", [&] { board().spawnWaveUnit("phantom", ROUTE_LANE_MAIN, 0, 5, 1); }},
        {"created by an event",
         [&] {
             pugi::xml_document document;
             document.load_string(R"(<createunit units="phantom" radius="10"/>)");
             IntrusivePtr<EventBase> event = xmlLoader::load_event(document.document_element());
             ASSERT_TRUE(event);
             event->execute(runner.get());
         }},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.what);
        // Counted anew for each source, so only what this one brings can make a difference.
        const int created = layer->count("onUnitCreated");
        source.bring();
        // Nothing of the phantom's reaches the board: no unit of type 0 that towers would shoot.
        for (const IntrusivePtr<Unit>& unit : board().getUnits())
            EXPECT_NE(unit->getUnitType(), 0) << unit->getName();
        EXPECT_EQ(layer->count("onUnitCreated"), created);
    }
    // The runner alone is left: neither the map nor the other two sources added anything.
    EXPECT_EQ(board().getUnits().size(), 1u);
}

TEST_F(LevelLoading, ALevelsValueOutsideWhatABattleHoldsIsCutOrFallsBackToOne) {
    // A rate that is not a positive number counts as 1, hence the factor 0.8 in each row. Whole
    // counts are cut to their bounds instead: healths to -10..990, which with the 10 basic lives
    // keeps lives within 0..1000, so -50 ends at 0. A startscore near INT_MAX is cut to 1000000,
    // which times 1.2 gives 1200000, and a negative one becomes 0.
    const struct {
        const char* what;
        const char* params;
        int gold, lives;
        float healthFactor;
        const char* line;
    } cases[] = {
        {"rate 0 (creeps that die unhit and pay)", R"(startscore="10" healths="5" rate="0")", 12, 15, 0.8f,
         "ini/maps/map20 normal rate: rate [0]"},
        {"rate below 0", R"(startscore="10" healths="5" rate="-2")", 12, 15, 0.8f, "rate [-2]"},
        {"rate NaN (creeps no hit kills)", R"(startscore="10" healths="5" rate="nan")", 12, 15, 0.8f,
         "rate [nan]"},
        {"rate of the wrong type", R"(startscore="10" healths="5" rate="fast")", 12, 15, 0.8f, "rate [fast]"},
        {"healths near INT_MAX", R"(startscore="10" healths="2147483647")", 12, 1000, 0.8f,
         "ini/maps/map20 normal healths: whole count [2147483647] outside -10..990"},
        {"healths past any integer", R"(startscore="10" healths="99999999999999999999999")", 12, 1000, 0.8f,
         "healths: whole count ["},
        {"healths below no life", R"(startscore="10" healths="-50")", 12, 0, 0.8f, "count [-50]"},
        {"startscore near INT_MAX", R"(startscore="2147483647" healths="5")", 1200000, 15, 0.8f,
         "ini/maps/map20 normal startscore: whole count [2147483647] outside 0.."},
        {"startscore below 0", R"(startscore="-40" healths="5")", 0, 15, 0.8f, "count [-40]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a line logged by an earlier case could satisfy the check of a later one,
        // as some of the expected texts are only short fragments.
        logLines.clear();
        writeResource("ini/maps/map20.xml", std::string("<map><normal ") + c.params + "/></map>");
        board().loadLevel(20, 0);
        EXPECT_EQ(gold(), c.gold);
        EXPECT_EQ(lives(), c.lives);
        EXPECT_FLOAT_EQ(generator()->getHealthFactor(), c.healthFactor);
        EXPECT_TRUE(logged(c.line));
        generator()->reset();
    }
}

TEST_F(LevelLoading, AMurkThatCannotLiveIsNotSpawned) {
    load(0);
    const struct {
        const char* what;
        const char* health;  // the description's, or null for the runner
        // Multiplies the health in the description. A float ends near 3.4e38, so 3e38 times even a
        // modest health is infinite: each factor is valid and only the product is not.
        float rate;
        const char* line;
    } cases[] = {
        {"health 0", "0", 1, "ini/units/doomed.xml unit health: positive number [0]"},
        {"health below 0", "-5", 1, "[-5]"},
        {"health NaN", "nan", 1, "[nan]"},
        {"health past a float", "1e39", 1, "[1e39]"},
        {"health of the wrong type", "strong", 1, "health: positive number [strong]"},
        {"a sane health times a rate past a float", nullptr, 3e38f,
         "ini/units/runner.xml times its wave's rate creep health: positive number [inf]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        std::string name = "runner";
        // A row with a health writes a description of its own under another name, which leaves the
        // runner's file as it is for the last row and for the check after the loop.
        if (c.health) {
            name = "doomed";
            writeResource("ini/units/doomed.xml",
                          std::string(R"(<unit name="doomed" unittype="creep" unitlayer="earth" health=")") +
                              c.health + R"(" velocity="60" lifecost="2"/>)");
        }
        // Both counts are taken before the spawn, since the board may already hold units and a
        // refused creep must change neither the list nor the number of creations reported to the
        // layer.
        const size_t units = board().getUnits().size();
        const int created = layer->count("onUnitCreated");
        board().spawnWaveUnit(name, ROUTE_LANE_MAIN, 2, 5, c.rate);
        EXPECT_EQ(board().getUnits().size(), units);
        EXPECT_EQ(layer->count("onUnitCreated"), created);
        EXPECT_TRUE(logged(c.line));
    }
    // The same spawn of a Murk that can live.
    const size_t units = board().getUnits().size();
    // Shows that the lane, the route and the other arguments are good, so the refusals above come
    // from the health alone.
    board().spawnWaveUnit("runner", ROUTE_LANE_MAIN, 2, 5, 1);
    EXPECT_EQ(board().getUnits().size(), units + 1);
}
