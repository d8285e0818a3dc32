/*
 * Checks how a Mover walks a route, picks one of its allowed facing angles and reports through its
 * callbacks. A route is taken with setRoute, which copies it with a small random shift and places
 * the mover on the first point; update then advances it, drops waypoints it reaches and tells when
 * the route ends. Every change of position also runs the position callback and may turn the
 * facing. Some waypoints follow a unit on the board of the current game layer, so those tests
 * control how long that layer lives.
 */
#include "battle/units/Mover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/RecordingGameLayer.h"
#include "../support/UnitFixtures.h"
#include "battle/units/Unit.h"
#include "framework/support/LogLines.h"

using namespace cocos2d;

namespace {

// The screen direction of a clockwise angle in degrees (y grows upward: 90 is down).
Vec2 directionOf(double degrees) {
    // The sine is negated because clockwise angles turn against the upward y axis: 90 gives (0,
    // -1), and 315 gives about (0.71, 0.71), up and to the right.
    const double radians = degrees * M_PI / 180.0;
    return Vec2(static_cast<float>(std::cos(radians)), static_cast<float>(-std::sin(radians)));
}

RoutePoint pointAt(float x, float y) {
    RoutePoint point;
    point.position = Vec2(x, y);
    return point;
}

// A route whose jitter is undone: the mover stands exactly on the first point, the rest lie within 2.
void walkFrom(Mover& mover, const std::vector<RoutePoint>& route) {
    mover.setRoute(route);
    // Must come after setRoute, which itself moves the mover to the shifted first point.
    mover.setPosition(route.front().position);
}

}  // namespace

TEST(Mover, FacingIsTheFirstAllowedAngleWhoseWindowHoldsTheDirection) {
    struct Case {
        const char* what;
        std::vector<int> allowed;
        unsigned threshold;
        Vec2 direction;
        int expected;  // 123: unchanged
    };
    const std::vector<int> four = {0, 90, 180, 270};
    // A window holds directions less than the threshold away from its angle. Vec2(1, -1) is 45
    // degrees clockwise, so 46 takes it into the window of 0 while 45 leaves it between 0 and 90.
    // With a threshold of 30 the window of 0 begins at 330, so 340 is in and 320 is out. The
    // window of 350 ends at 360 and does not go on to 5.
    const std::vector<Case> cases = {
        {"inside a window", four, 46, directionOf(100), 90},
        {"threshold 46 holds the edge at 45", four, 46, Vec2(1, -1), 0},
        {"threshold 45 leaves 45 in no window", four, 45, Vec2(1, -1), 123},
        {"315 lies in both windows; the earlier wins", four, 46, directionOf(315), 0},
        {"the same windows listed the other way", {270, 0, 90, 180}, 46, directionOf(315), 270},
        {"the window of 0 wraps below 0", {0}, 30, directionOf(340), 0},
        {"outside the wrapped window", {0}, 30, directionOf(320), 123},
        {"a window does not wrap above 360", {350}, 30, directionOf(5), 123},
        {"up", four, 45, Vec2(0, 1), 270},
        {"no allowed angles", {}, 45, directionOf(90), 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mover mover;
        mover.setAllowAngles(c.allowed);
        mover.setThreshold(c.threshold);
        // A value in none of the allowed lists, so an unchanged angle can be told from a chosen
        // one.
        mover.setAngle(123);
        mover.updateFacing(c.direction);
        EXPECT_EQ(mover.getAngle(), c.expected);
    }
}

TEST(Mover, VerticalWalkingIsHalfSpeed) {
    struct Case {
        const char* what;
        Vec2 towards;
        float expectedDistance;  // after one second at 60 points per second
    };
    // Speed falls from full to half as the direction turns from sideways to vertical: the factor
    // is (1 + |x|) / 2 for a direction of length 1. On the diagonal x is 0.707, so 60 becomes
    // about 51.2.
    const std::vector<Case> cases = {
        {"sideways", Vec2(1000, 0), 60},
        {"down", Vec2(0, -1000), 30},
        {"up", Vec2(0, 1000), 30},
        {"diagonally", Vec2(1000, 1000), 60 * (1 + std::sqrt(0.5f)) / 2},
    };
    // A fixed seed lets std::rand repeat its numbers from run to run. With the goal 1000 away, a
    // shift of 2 barely turns the direction, which the tolerance of 0.2 allows for.
    std::srand(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mover mover;
        mover.setVelocity(60);
        walkFrom(mover, {pointAt(0, 0), pointAt(c.towards.x, c.towards.y)});
        // The first waypoint lies under the mover and is passed within this update without costing
        // any of its distance.
        mover.update(1.0f);
        EXPECT_NEAR(mover.getPosition().length(), c.expectedDistance, 0.2f);
    }
}

TEST(Mover, AWaypointFiresItsMessageExactlyTriggerTimes) {
    for (int trigger : {0, 1, 2, 3}) {
        SCOPED_TRACE("trigger " + std::to_string(trigger));
        Mover mover;
        std::vector<std::string> messages;
        mover.setOnWaypoint([&messages](const std::string& message) { messages.push_back(message); });
        RoutePoint waypoint = pointAt(0, 0);
        waypoint.trigger = trigger;
        waypoint.radius = 50;
        waypoint.message = "event:roar";
        walkFrom(mover, {waypoint, pointAt(1000, 0)});
        // Standing still, it lingers within the radius of the waypoint ahead.
        mover.setVelocity(0);
        // Six frames are more than the largest trigger, so one message too many would show. A
        // trigger of 0 sends none.
        for (int frame = 0; frame < 6; ++frame)
            mover.update(1.0f);
        EXPECT_EQ(messages, std::vector<std::string>(trigger, "event:roar"));
    }
}

TEST(Mover, SetRouteJittersEachPointByAtMostTwo) {
    std::vector<RoutePoint> route;
    // Two hundred points make it practically certain that some shift exceeds 1, which the check on
    // the largest one needs.
    for (int i = 0; i < 200; ++i)
        route.push_back(pointAt(10.0f * i, 500.0f - i));
    std::srand(2024);
    Mover mover;
    mover.setRoute(route);
    const std::vector<RoutePoint>& taken = mover.getRoute();
    ASSERT_EQ(taken.size(), route.size());
    float largest = 0;
    for (size_t i = 0; i < route.size(); ++i) {
        const Vec2 shift = taken[i].position - route[i].position;
        EXPECT_LE(std::fabs(shift.x), 2.0f);
        EXPECT_LE(std::fabs(shift.y), 2.0f);
        largest = std::max({largest, std::fabs(shift.x), std::fabs(shift.y)});
    }
    EXPECT_GT(largest, 1.0f);  // the points are actually spread
    // The mover stands on the shifted first point, not on the one that was passed in.
    EXPECT_EQ(mover.getPosition(), taken.front().position);
}

TEST(Mover, RouteEndIsToldOnceForAnEmptyRouteOrTheLastWaypoint) {
    int ends = 0;
    Mover mover;
    mover.setOnRouteEnd([&ends] { ++ends; });
    // An empty route is reported from within setRoute; no update is needed.
    mover.setRoute({});
    EXPECT_EQ(ends, 1);

    ends = 0;
    mover.setVelocity(10);
    mover.setRoute({pointAt(50, 50)});
    EXPECT_NEAR(mover.getPosition().x, 50, 2.0f);
    // The mover already stands on its only waypoint, so this step reaches it, empties the route
    // and tells the end. The next update finds the route empty and stays silent.
    mover.update(0.5f);
    EXPECT_TRUE(mover.getRoute().empty());
    EXPECT_EQ(ends, 1);
    mover.update(0.5f);
    EXPECT_EQ(ends, 1);
}

TEST(Mover, NoSpeedOrNoTimeReachesNoWaypoint) {
    struct Case {
        float velocity;
        float dt;
    };
    // The mover stands exactly on its first waypoint, so a plain comparison of step and distance,
    // 0 against 0, would count it as reached. A step of no length must leave route and position as
    // they are.
    for (const Case& c : std::vector<Case>{{0, 0.1f}, {50, 0}, {0, 0}}) {
        SCOPED_TRACE(std::to_string(c.velocity) + " for " + std::to_string(c.dt));
        int ends = 0;
        Mover mover;
        mover.setOnRouteEnd([&ends] { ++ends; });
        mover.setVelocity(c.velocity);
        walkFrom(mover, {pointAt(0, 0), pointAt(100, 0)});
        const Vec2 start = mover.getPosition();
        for (int i = 0; i < 3; ++i)
            mover.update(c.dt);
        EXPECT_EQ(mover.getRoute().size(), 2u);
        EXPECT_EQ(mover.getPosition(), start);
        EXPECT_EQ(ends, 0);
    }
}

TEST(Mover, PositionChangesAreToldAndTurnTheFacing) {
    Mover mover;
    mover.setAllowAngles({0, 180});
    mover.setThreshold(90);
    std::vector<Vec2> told;
    mover.setOnPositionChanged([&told](const Vec2& position) { told.push_back(position); });
    mover.setPosition(Vec2(-10, 0));
    EXPECT_EQ(mover.getAngle(), 180);
    // A move of no length has no direction to turn to, yet the callback still hears it, hence the
    // doubled entry at the end.
    mover.setPosition(Vec2(-10, 0));  // no move: the facing stays
    EXPECT_EQ(mover.getAngle(), 180);
    // The step is (15, 1), about 356 degrees clockwise, which the window of 0 holds because it
    // wraps below 0.
    mover.setPosition(Vec2(5, 1));
    EXPECT_EQ(mover.getAngle(), 0);
    EXPECT_EQ(told, (std::vector<Vec2>{Vec2(-10, 0), Vec2(-10, 0), Vec2(5, 1)}));
}

TEST(Mover, DynamicWaypointsFollowTheBoardsRouteUnitWhileALayerExists) {
    std::vector<RoutePoint> route = {pointAt(0, 0), pointAt(500, 0)};
    route[1].dynamic = true;
    IntrusivePtr<Unit> cart = make<Unit>();
    // This parameter makes the board take the cart as its route unit when it is added.
    cart->getParamCollection()["routeunit"] = "yes";
    cart->setPosition(0, 300);

    Mover mover;
    mover.setVelocity(10);
    {
        IntrusivePtr<battletest::RecordingGameLayer> layer = battletest::RecordingGameLayer::make();
        layer->getBoard().addUnit(cart);
        ASSERT_EQ(layer->getBoard().getRouteUnit(), cart.get());
        walkFrom(mover, route);
        mover.update(1.0f);
        // Toward the cart, up the screen at half speed, not toward the waypoint's own point.
        EXPECT_NEAR(mover.getPosition().y, 5, 0.05f);
        EXPECT_NEAR(mover.getPosition().x, 0, 0.05f);
        ASSERT_EQ(mover.getRoute().size(), 1u);
        // The waypoint holds the address of the board's position, not a copy, so later moves of
        // the cart are seen without another search.
        EXPECT_EQ(mover.getRoute().front().followedPosition, &layer->getBoard().getRouteUnitPosition());

        // The cart now stands at the mover's height, so the next step is sideways at the full
        // speed of 10.
        cart->setPosition(1000, 5);
        mover.update(1.0f);
        EXPECT_NEAR(mover.getPosition().x, 10, 0.05f);
    }
    ASSERT_EQ(GameLayer::current, nullptr);
    // Without a layer the waypoint stands at its own point.
    walkFrom(mover, route);
    mover.update(1.0f);
    const Vec2 step = mover.getPosition() - route[0].position;
    EXPECT_NEAR(step.x, 10, 0.05f);
    EXPECT_NEAR(step.y, 0, 0.05f);
}

TEST(Mover, DynamicWaypointsStayFixedOnABoardWithoutARouteUnit) {
    // The waypoint's own point lies straight down while the cart will stand to the right, so the
    // direction of a step shows which of the two is followed.
    std::vector<RoutePoint> route = {pointAt(0, 0), pointAt(0, -500)};
    route[1].dynamic = true;
    Mover mover;
    mover.setVelocity(10);
    {
        // The waypoint follows the cart of a first battle, which then ends.
        IntrusivePtr<battletest::RecordingGameLayer> first = battletest::RecordingGameLayer::make();
        IntrusivePtr<Unit> cart = make<Unit>();
        cart->getParamCollection()["routeunit"] = "yes";
        cart->setPosition(300, 0);
        first->getBoard().addUnit(cart);
        walkFrom(mover, route);
        mover.update(1.0f);
        ASSERT_EQ(mover.getRoute().size(), 1u);
        // The pointer leads into the first board, which goes away with its layer at the end of
        // this block.
        ASSERT_NE(mover.getRoute().front().followedPosition, nullptr);
    }
    // The next board has no route unit: the waypoint stands at its own point and forgets the old one.
    IntrusivePtr<battletest::RecordingGameLayer> layer = battletest::RecordingGameLayer::make();
    const Vec2 start = mover.getPosition();
    // The waypoint must be settled anew against the current board before its position is read,
    // since the old address no longer leads to a living board.
    mover.update(1.0f);
    ASSERT_EQ(mover.getRoute().size(), 1u);
    EXPECT_NEAR(mover.getPosition().y - start.y, -5, 0.5f);
    // With the mark cleared, the waypoint is an ordinary fixed point from here on.
    EXPECT_FALSE(mover.getRoute().front().dynamic);
    EXPECT_EQ(mover.getRoute().front().followedPosition, nullptr);
}

TEST(Mover, LoadsAllowedAnglesAndThreshold) {
    pugi::xml_document document;
    ASSERT_NO_FATAL_FAILURE(battletest::loadUnitFixture(document, "tower.xml"));
    Mover mover;
    const pugi::xml_node element = document.document_element().child("mover");
    mover.load(element);
    EXPECT_EQ(mover.getAllowAngles(), (std::vector<int>{0, 90, 180, 270}));
    EXPECT_EQ(mover.getThreshold(), 45u);
    mover.load(element);  // a second element appends
    // Four angles from each load; nothing is cleared or checked for repeats.
    EXPECT_EQ(mover.getAllowAngles().size(), 8u);

    // Without "allowangles" the facing never changes; a negative threshold reads 0.
    ASSERT_NO_FATAL_FAILURE(battletest::loadUnitFixture(document, "bad.xml"));
    Mover bare;
    bare.setAngle(77);
    bare.load(document.document_element().child("mover"));
    EXPECT_TRUE(bare.getAllowAngles().empty());
    EXPECT_EQ(bare.getThreshold(), 0u);
    bare.updateFacing(Vec2(0, -1));
    EXPECT_EQ(bare.getAngle(), 77);
}

TEST(Mover, AnAngleThatIsNoWholeDegreeIsLeftOutAndTold) {
    // Items are judged one by one, so a bad one costs only itself. A fraction is cut, 45.7 to 45,
    // and still logged; words, empty items and numbers too large are dropped. 720 is refused while
    // -45 is kept as written.
    const struct {
        const char* text;
        std::vector<int> angles;
        const char* told;  // part of the log line, or null for none
    } cases[] = {
        {"0, 90,180", {0, 90, 180}, nullptr},
        {"45.7,135", {45, 135}, "item [45.7] not whole, 45 is used"},
        // Read as 0 before: a facing the file never asked for.
        {"north,180", {180}, "[north]"},
        {"90,,270", {90, 270}, "item [] empty"},
        {"99999999999,90", {90}, "[99999999999]"},
        {"720,-45", {-45}, "[720]"},
        {"nan,inf", {}, "[nan]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        pugi::xml_document document;
        pugi::xml_node params = document.append_child("mover").append_child("params");
        params.append_child("allowangles").append_attribute("value") = c.text;
        // Set up before the load, which is when the complaints are logged.
        kavtest::LogCapture log;
        Mover mover;
        mover.load(document.child("mover"));
        EXPECT_EQ(mover.getAllowAngles(), c.angles);
        // The line must name both the item and the setting, so that a reader of the log can find
        // it. Where nothing is wrong, the setting must not be mentioned at all.
        if (c.told)
            EXPECT_TRUE(log.contains(c.told) && log.contains("allowangles value"))
                << testing::PrintToString(log.lines);
        else
            EXPECT_FALSE(log.contains("allowangles")) << testing::PrintToString(log.lines);
    }
}
