/*
 * Checks how waves are read from XML and how the generator plays them: announced by an icon,
 * started, released unit by unit and finished. To play waves, a test sets the board's routes,
 * loads a wave text, starts the game, steps the generator by fixed frames and reads the calls the
 * layer recorded under each name. The reading tests turn a text into a WaveInfo and compare its
 * parallel queues, which hold one entry per unit, and the logged lines. Cases in a loop share one
 * fixture, so state, calls or log lines left by the last case are cleared where the next depends
 * on them.
 */
#include "battle/waves/WaveGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "../support/BoardFixture.h"
#include "battle/board/GameBoard.h"
#include "battle/waves/WaveInfo.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

RoutePoint pointAt(float x, float y) {
    RoutePoint point;
    point.position = Vec2(x, y);
    return point;
}

// A route whose lanes start at x = 10 (main), 20 (left) and 30 (right), at the height y.
Route routeAt(int bodyType, float y) {
    // The x of a lane's start tells the lane and the y tells the route, so a recorded position
    // such as 10,400 names both: the main lane of the route built at height 400.
    Route route;
    route.bodyType = bodyType;
    route.main = {pointAt(10, y), pointAt(1000, y)};
    route.left = {pointAt(20, y), pointAt(1000, y)};
    route.right = {pointAt(30, y), pointAt(1000, y)};
    return route;
}

// Uses EXPECT because ASSERT returns without a value and can't stand in a function that returns
// one. The document dies on return, so the wave must own whatever it read from it.
WaveInfo waveOf(const std::string& text) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text.c_str()));
    WaveInfo wave;
    wave.load(document.document_element());
    return wave;
}

class Waves : public BoardTest {
protected:
    // The generator alone, with the waves of the text, started.
    void startWaves(const std::string& text) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.c_str()));
        generator()->load(document.document_element());
        // The waves are loaded before the game starts, and callers set the routes before either. A
        // failed ASSERT above leaves this helper alone; the calling test goes on.
        board().startGame();
    }
    // Frames of dt from the start; the seconds since the wave's start at which each unit was released.
    std::vector<float> releaseTimes(float dt, int frames) {
        std::vector<float> times;
        // Stays -1 until the layer has recorded a wave start. The count covers all recorded calls,
        // so a start left from an earlier case would be taken for this one unless the caller
        // clears them first.
        int started = -1;
        for (int frame = 0; frame < frames; ++frame) {
            // Taken before the update, so the loop below adds one time for each unit this frame
            // created, even if there are several.
            const int before = layer->count("onUnitCreated");
            generator()->update(dt);
            // Noted before the times are taken, so a unit released in the starting frame itself
            // would read 0.
            if (started < 0 && layer->count("onWaveStarted") > 0) started = frame;
            for (int i = before; i < layer->count("onUnitCreated"); ++i)
                times.push_back(static_cast<float>(frame - started) * dt);
        }
        return times;
    }
};

}  // namespace

// Times are compared exactly, which works because 0.25, 2.5 and their small multiples have exact
// float values.
TEST_F(Waves, AGroupReleasesOnItsDelaysAndCarriesTheOvershoot) {
    struct Case {
        const char* what;
        float dt;
        std::vector<float> expected;
    };
    // The queue's delays are 0, 2, 2. With 0.25 s frames the first unit leaves at 0.25 and that
    // 0.25 counts towards the next delay, so the second comes at 2.0; a timer set back to zero
    // would give 2.25. With 2.5 s frames the third is already due at 5.0, but one release per
    // update puts it at 7.5.
    const std::vector<Case> cases = {
        {"frames that meet the delays", 0.25f, {0.25f, 2.0f, 4.0f}},
        // 2.5 s steps: one unit per update at most, the overshoot kept for the next.
        {"frames longer than the gap", 2.5f, {2.5f, 5.0f, 7.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The calls must go as well as the generator's state, since releaseTimes finds the start
        // by counting them.
        generator()->reset();
        layer->calls.clear();
        board().setRoutes({routeAt(UNIT_LAYER_EARTH, 300)});
        startWaves(R"(<waves><wave name="runner" count="3" delay="2" healthrate="1"/></waves>)");
        EXPECT_EQ(releaseTimes(c.dt, 40), c.expected);
    }
}

// The wave marked dev is left out, so the three elements make two waves, and the indexes run on
// without a gap.
TEST_F(Waves, TheCycleAnnouncesStartsReleasesAndFinishes) {
    std::vector<std::pair<int, int>> told;
    // The observer writes into a local by reference, so it is removed under the same key, 1,
    // before the test ends.
    generator()->getObservers().add(1, [&told](int index, int count) { told.emplace_back(index, count); });
    board().setRoutes({routeAt(UNIT_LAYER_EARTH, 300)});
    startWaves(R"(<waves defaultdelayonewave="7">
        <wave name="runner" count="1" healthrate="1"/>
        <wave name="runner" count="1" dev="true"/>
        <wave name="runner" count="1" healthrate="1"/></waves>)");
    EXPECT_EQ(generator()->getWavesCount(), 2);
    // These frames add up to 1.2 s, far less than the second wave's 7 s delay, so both waves can
    // start here just because the stage's layer starts a wave as its icon arrives.
    for (int i = 0; i < 12; ++i)
        generator()->update(0.1f);
    generator()->getObservers().remove(1);

    const auto icons = layer->callsOf("addWaveIcon");
    ASSERT_EQ(icons.size(), 2u);
    // The first wave has no delay. The second gives none of its own and takes the 7 of
    // defaultdelayonewave. Both icons stand at the start of the main lane.
    EXPECT_EQ(icons[0].args, "10,300 wave 0 delay 0.000000");
    EXPECT_EQ(icons[1].args, "10,300 wave 1 delay 7.000000");
    // Observers hear of each wave by its index and once more at the end, when the index equals the
    // count.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(generator()->getWaveIndex(), 2);
    EXPECT_EQ(layer->count("rollChestKills"), 1);
    EXPECT_EQ(layer->count("onWaveStarted"), 2);
    EXPECT_EQ(layer->count("onUnitCreated"), 2);
}

TEST_F(Waves, ResetKeepsTheRunningFlagAndStartSetsIt) {
    // Both values are tried, since a reset that forced the flag one way would still pass with the
    // other.
    for (bool running : {false, true}) {
        generator()->setRunning(running);
        generator()->reset();
        EXPECT_EQ(generator()->isRunning(), running);
    }
    generator()->setRunning(false);
    generator()->start();
    EXPECT_TRUE(generator()->isRunning());
}

TEST_F(Waves, AWaveNeverStallsTheLevel) {
    struct Case {
        const char* what;
        std::vector<Route> routes;
        const char* wave;
        const char* icon;  // empty: no icon, the wave starts at once
    };
    // A route index counts if it names a route of the unit's layer. Otherwise the index is taken
    // modulo the routes of that layer: index 5 with the earth routes at 300 and 400 gives 5 % 2 =
    // 1, the one at 400. With no such route, or no units, there is no icon to wait for and the
    // wave starts by itself.
    const std::vector<Case> cases = {
        {"the exact route",
         {routeAt(UNIT_LAYER_EARTH, 300), routeAt(UNIT_LAYER_EARTH, 400)},
         R"(<wave name="runner" count="1" routeindex="1" healthrate="1"/>)",
         "10,400 wave 0 delay 0.000000"},
        {"a route of another layer at the index: the lane choice's route",
         {routeAt(UNIT_LAYER_SKY, 200), routeAt(UNIT_LAYER_EARTH, 300), routeAt(UNIT_LAYER_EARTH, 400)},
         R"(<wave name="runner" count="1" routeindex="0" healthrate="1"/>)",
         "10,300 wave 0 delay 0.000000"},
        {"an index beyond the routes: by index modulo the candidates",
         {routeAt(UNIT_LAYER_EARTH, 300), routeAt(UNIT_LAYER_SKY, 200), routeAt(UNIT_LAYER_EARTH, 400)},
         R"(<wave name="runner" count="1" routeindex="5" healthrate="1"/>)",
         "10,400 wave 0 delay 0.000000"},
        {"no route of the layer",
         {routeAt(UNIT_LAYER_SKY, 200)},
         R"(<wave name="runner" count="1" healthrate="1"/>)",
         ""},
        {"a wave without units",
         {routeAt(UNIT_LAYER_EARTH, 300)},
         R"(<wave template="ini/waves/none.xml"/>)",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        generator()->reset();
        layer->calls.clear();
        board().setRoutes(c.routes);
        // Switched off so that an icon holds its wave; otherwise a held wave and one that starts
        // at once would look the same after two updates.
        layer->startWavesOnIcon = false;
        startWaves(std::string("<waves>") + c.wave + "</waves>");
        generator()->update(0.1f);  // announce
        generator()->update(0.1f);  // start, unless an icon holds it
        const auto icons = layer->callsOf("addWaveIcon");
        // An icon stops the generator until the wave is started, so no start is recorded and the
        // running flag is down.
        if (*c.icon) {
            ASSERT_EQ(icons.size(), 1u);
            EXPECT_EQ(icons[0].args, c.icon);
            EXPECT_FALSE(generator()->isRunning());
            EXPECT_EQ(layer->count("onWaveStarted"), 0);
            EXPECT_EQ(layer->count("setNormalTouchMode"), 0);
        } else {
            EXPECT_TRUE(icons.empty());
            EXPECT_TRUE(generator()->isRunning());
            EXPECT_EQ(layer->count("onWaveStarted"), 1);
            EXPECT_EQ(layer->count("setNormalTouchMode"), 1);
        }
    }
}

TEST_F(Waves, TheRandomLaneIsTheDrawModuloThree) {
    board().setRoutes({routeAt(UNIT_LAYER_EARTH, 300)});
    for (unsigned seed : {1u, 7u, 42u, 1234u}) {
        srand(seed);
        const int r = rand();
        // Seeding again makes the lane choice draw the same number as r, provided it is the first
        // draw getRouteLane makes. Remainders 0, 1 and 2 are main, left and right, starting at x =
        // 10, 20 and 30.
        srand(seed);
        const std::vector<RoutePoint> lane = board().getRouteLane(UNIT_LAYER_EARTH, 0, ROUTE_LANE_RANDOM);
        ASSERT_FALSE(lane.empty());
        EXPECT_FLOAT_EQ(lane.front().position.x, 10.0f + 10.0f * static_cast<float>(r % 3)) << seed;
    }
    EXPECT_TRUE(board().getRouteLane(UNIT_LAYER_SKY, 0, ROUTE_LANE_MAIN).empty());
}

TEST_F(Waves, WaveInfoFillsItsQueuesInTheThreeForms) {
    struct Case {
        const char* what;
        const char* wave;
        std::vector<std::string> names;
        std::vector<float> delays;
        std::vector<unsigned> scores;
        std::vector<int> lanes, routes;
        std::vector<float> rates;
    };
    // Lanes read 0 for main, 1 for left, 2 for right and -1 when none is named. In a uniform wave
    // the first unit waits 0 and the rest the wave's delay, while a listed unit without a delay
    // takes the wave's even when first. A template's second round starts after 0.5 + 3 = 3.5. The
    // wave's healthrate of 2 replaces the template's 1 and 0.5 and does not multiply them, and a
    // fractional score is cut: 5.7 gives 5.
    const std::vector<Case> cases = {
        {"uniform",
         R"(<wave name="a" count="3" delay="2" score="5.7" routesubtype="left" routeindex="1" healthrate="2"/>)",
         {"a", "a", "a"},
         {0, 2, 2},
         {5, 5, 5},
         {1, 1, 1},
         {1, 1, 1},
         {2, 2, 2}},
        {"listed: zero values take the wave's",
         R"(<wave name="a" delay="1" score="3" routesubtype="main" routeindex="2" healthrate="1.5">
              <u/><u name="b" delay="4" score="9" routesubtype="right" routeindex="1" healthrate="0.5"/></wave>)",
         {"a", "b"},
         {1, 4},
         {3, 9},
         {0, 2},
         {2, 1},
         {1.5f, 0.5f}},
        {"a negative count lists the children",
         R"(<wave name="a" count="-4" healthrate="1"><u/></wave>)",
         {"a"},
         {0},
         {0},
         {-1},
         {0},
         {1}},
        {"template twice: later rounds add the wave's delay to the first unit",
         R"(<wave template="ini/waves/pair.xml" count="2" delay="3" routeindex="4" healthrate="2"/>)",
         {"runner", "flyer", "runner", "flyer"},
         {0.5f, 0.5f, 3.5f, 0.5f},
         {2, 3, 2, 3},
         {2, -1, 2, -1},
         {4, 4, 4, 4},
         {2, 2, 2, 2}},
        {"template with count 0 once, its own values",
         R"(<wave template="ini/waves/pair.xml" name="c" score="8"/>)",
         {"c", "c"},
         {0.5f, 0.5f},
         {8, 8},
         {2, -1},
         {0, 0},
         {1, 0.5f}},
        {"a template that does not load gives no units",
         R"(<wave template="ini/waves/none.xml" count="3"/>)",
         {},
         {},
         {},
         {},
         {},
         {}},
        {"no healthrate reads 1.0", R"(<wave name="a" count="1"/>)", {"a"}, {0}, {0}, {-1}, {0}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WaveInfo wave = waveOf(c.wave);
        EXPECT_EQ(std::vector<std::string>(wave.names.begin(), wave.names.end()), c.names);
        EXPECT_EQ(std::vector<float>(wave.delays.begin(), wave.delays.end()), c.delays);
        EXPECT_EQ(std::vector<unsigned>(wave.scores.begin(), wave.scores.end()), c.scores);
        EXPECT_EQ(std::vector<int>(wave.routeSubTypes.begin(), wave.routeSubTypes.end()), c.lanes);
        EXPECT_EQ(std::vector<int>(wave.routeIndexes.begin(), wave.routeIndexes.end()), c.routes);
        EXPECT_EQ(std::vector<float>(wave.healthRates.begin(), wave.healthRates.end()), c.rates);
    }
    // Looked for after the loop, as the log is not cleared between these cases.
    EXPECT_TRUE(logged("wave unit without healthrate [a], using 1.0"));
}

// A bad rate is refused as a whole, so 1e39, too big for a float, gives 1 and not the largest
// float. A score is pulled to the nearer end of 0..10000 instead, and NaN gives 0.
TEST_F(Waves, AHealthRateOrScoreThatNoCreepCanHaveIsCutOrFallsBackToOne) {
    const struct {
        const char* what;
        const char* wave;
        float rate;
        unsigned score;
        const char* line;
    } cases[] = {
        {"healthrate below 0", R"(<wave name="a" count="1" healthrate="-2" score="3"/>)", 1, 3,
         "wave healthrate: rate [-2]"},
        {"healthrate NaN", R"(<wave name="a" count="1" healthrate="nan" score="3"/>)", 1, 3, "rate [nan]"},
        {"healthrate past a float", R"(<wave name="a" count="1" healthrate="1e39" score="3"/>)", 1, 3,
         "rate [1e39]"},
        // refused, it is not given: the wave's own stands
        {"a listed unit's healthrate below 0", R"(<wave name="a" healthrate="2"><u healthrate="-1"/></wave>)",
         2, 0, "rate [-1]"},
        {"a template unit's NaN healthrate", R"(<wave template="ini/waves/odd.xml"/>)", 1, 0, "rate [nan]"},
        {"score past an int", R"(<wave name="a" count="1" healthrate="1" score="1e30"/>)", 1, 10000,
         "wave score: whole count [1e30] outside 0..10000"},
        {"score NaN", R"(<wave name="a" count="1" healthrate="1" score="nan"/>)", 1, 0,
         "score: whole count [nan]"},
        {"score below 0", R"(<wave name="a" count="1" healthrate="1" score="-5"/>)", 1, 0,
         "score: whole count [-5]"},
        {"a listed unit's score past an int",
         R"(<wave name="a" healthrate="1"><u score="3000000000"/></wave>)", 1, 10000, "[3000000000] outside"},
    };
    writeResource("ini/waves/odd.xml", R"(<template><unit name="b" healthrate="nan" delay="1"/></template>)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, or a line logged by an earlier one could satisfy the check below.
        logLines.clear();
        const WaveInfo wave = waveOf(c.wave);
        // Stops the test here if the queue is empty, because front() on an empty container is
        // undefined.
        ASSERT_EQ(wave.healthRates.size(), 1u);
        EXPECT_EQ(wave.healthRates.front(), c.rate);
        EXPECT_EQ(wave.scores.front(), c.score);
        EXPECT_TRUE(logged(c.line));
    }
}

// A NaN delay matters because every ordering comparison with NaN is false, so a timer waiting to
// reach it never would. NaN and negative delays become 0, and 1e9 s, over thirty years, is cut to
// 3600, one hour. The unit itself stays in the wave, and its neighbours keep their own delays.
TEST_F(Waves, ADelayThatWouldHoldTheRestOfTheWaveIsCutOrFallsBackToNone) {
    const struct {
        const char* what;
        const char* wave;
        std::vector<float> delays;
        const char* line;
    } cases[] = {
        {"a listed unit's NaN delay",
         R"(<wave name="a" healthrate="1"><u delay="nan"/><u delay="2"/></wave>)",
         {0, 2},
         "delay: number [nan]"},
        {"a uniform wave's NaN delay",
         R"(<wave name="a" count="2" healthrate="1" delay="nan"/>)",
         {0, 0},
         "delay: number [nan]"},
        {"a delay below nothing",
         R"(<wave name="a" healthrate="1"><u delay="-4"/></wave>)",
         {0},
         "delay: number [-4]"},
        {"a delay of years",
         R"(<wave name="a" healthrate="1"><u delay="1e9"/></wave>)",
         {3600},
         "delay: number [1e9]"},
        {"a template unit's NaN delay",
         R"(<wave template="ini/waves/late.xml"/>)",
         {0},
         "delay: number [nan]"},
    };
    // The root is named part here and template in the other files, yet its unit is read all the
    // same.
    writeResource("ini/waves/late.xml", R"(<part><unit name="b" healthrate="1" delay="nan"/></part>)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        const WaveInfo wave = waveOf(c.wave);
        EXPECT_EQ(std::vector<float>(wave.delays.begin(), wave.delays.end()), c.delays);
        EXPECT_TRUE(logged(c.line)) << c.line;
    }
}

// The bound holds for the units as well as for the count. The pair template has two units, so a
// count cut to 10000 would still ask for 20000, and the queues stop at 10000. A template without
// units gives 0 however often it is repeated.
TEST_F(Waves, AWaveHoldsAtMostTenThousandUnitsWhateverItsFileAsks) {
    writeResource("ini/waves/hollow.xml", "<template><!-- no unit --></template>");
    const struct {
        const char* what;
        const char* wave;
        size_t units;
        const char* line;  // logged, or null for none
    } cases[] = {
        {"exactly the bound", R"(<wave name="a" count="10000" healthrate="1"/>)", 10000, nullptr},
        {"a uniform group of billions", R"(<wave name="a" count="2000000000" healthrate="1"/>)", 10000,
         "wave count: whole count [2000000000] outside 0..10000"},
        {"a template repeated a billion times",
         R"(<wave name="b" template="ini/waves/pair.xml" count="1000000000" healthrate="1"/>)", 10000,
         "wave count: whole count [1000000000] outside 0..10000"},
        {"an empty template repeated as often",
         R"(<wave template="ini/waves/hollow.xml" count="2000000000"/>)", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        const WaveInfo wave = waveOf(c.wave);
        EXPECT_EQ(wave.names.size(), c.units);
        // The queues are read side by side, one entry per unit, so the bound has to cut them at
        // the same length.
        EXPECT_EQ(wave.healthRates.size(), c.units);
        if (c.line) {
            EXPECT_TRUE(logged(c.line));
        } else {
            EXPECT_FALSE(logged("asks for more than"));
        }
    }
}
