// The hero's walk along the routes to a tapped point, and its button: the health bar, the dimming in
// death and a button that is gone hearing nothing.
#include <gtest/gtest.h>

#include <vector>

#include "../support/BoardFixture.h"
#include "battle/screen/HeroIcon.h"
#include "battle/units/Hero.h"
#include "framework/support/GeneratedArt.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

// Only the main lane is filled; each point keeps the RoutePoint defaults apart from its position.
Route routeThrough(const std::vector<Vec2>& points) {
    Route route;
    for (const Vec2& position : points) {
        RoutePoint point;
        point.position = position;
        route.main.push_back(point);
    }
    return route;
}

// A road along y = 100, one up x = 200 from it, and a long way round by x = 400.
const Route kRoad = routeThrough({{0, 100}, {100, 100}, {200, 100}, {300, 100}, {400, 100}});
const Route kLane = routeThrough({{200, 100}, {200, 200}, {200, 300}, {200, 400}});
// Meets the road at (400, 100) and the lane at (200, 400), so it offers a second way between them.
// From the crossing at (200, 100) the lane reaches (200, 400) in 300, while the way round costs
// 200 + 300 + 200 = 700.
const Route kDetour = routeThrough({{400, 100}, {400, 200}, {400, 300}, {400, 400}, {300, 400}, {200, 400}});

class HeroWalk : public BoardTest {
protected:
    // The routes go on the board before any test calls moveTo, which looks for its walk among
    // them.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardTest::SetUp());
        board().setRoutes({kRoad, kLane, kDetour});
        hero = ::create<Hero>("runner.xml");
        ASSERT_TRUE(hero);
    }

    // The hero is released first, while the board of the base fixture still exists.
    void TearDown() override {
        hero.reset();
        BoardTest::TearDown();
    }

    // The walk the mover took, each point within its ±2 jitter of the expected one.
    void expectWalk(const std::vector<Vec2>& expected) {
        // The size is asserted first because the loop indexes the walk by the expected points. The
        // extra 0.01 in the tolerance leaves room for float rounding at a full jitter of 2.
        const std::vector<RoutePoint>& walk = hero->getMover().getRoute();
        ASSERT_EQ(walk.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(walk[i].position.x, expected[i].x, 2.01f) << "point " << i;
            EXPECT_NEAR(walk[i].position.y, expected[i].y, 2.01f) << "point " << i;
        }
    }

    IntrusivePtr<Hero> hero;
};

}  // namespace

TEST_F(HeroWalk, TheHeroIsOfItsOwnTypeWhateverItsFile) {
    EXPECT_EQ(hero->getUnitType(), UNIT_TYPE_HERO);
    hero->setMoveTarget(Vec2(5, 6));
    EXPECT_EQ(hero->getMoveTarget(), Vec2(5, 6));
}

TEST_F(HeroWalk, ATapNearItsRouteWalksThatRouteWithoutTurningBack) {
    hero->setPosition(10, 100);
    ASSERT_TRUE(hero->moveTo(Vec2(310, 120)));
    // (0, 100) lies behind the hero and is skipped; the chain stops short of (300, 100) and ends at the tap.
    expectWalk({{10, 100}, {100, 100}, {200, 100}, {310, 120}});
    // The target is the tap itself, compared exactly; only the points of the walk carry jitter.
    EXPECT_EQ(hero->getMoveTarget(), Vec2(310, 120));
    ASSERT_TRUE(hero->getCurrentState());
    EXPECT_EQ(hero->getCurrentState()->id, MachineUnit::STATE_MOVE);
}

TEST_F(HeroWalk, HeroAndTapNearOnePointWalkThroughIt) {
    hero->setPosition(190, 110);
    // Hero and tap each lie about 14 from (200, 100), on opposite sides, so the chain between them
    // is that single point.
    ASSERT_TRUE(hero->moveTo(Vec2(210, 90)));
    expectWalk({{190, 110}, {200, 100}, {210, 90}});
}

TEST_F(HeroWalk, AFarTapLeavesTheHeroAsItWas) {
    hero->setPosition(10, 100);
    // The nearest route points, such as (200, 300) and (400, 300), are 100 away, which is too far.
    // A refused tap must leave position, route and state untouched.
    EXPECT_FALSE(hero->moveTo(Vec2(300, 300)));
    EXPECT_EQ(hero->getPosition(), Vec2(10, 100));
    EXPECT_TRUE(hero->getMover().getRoute().empty());
    EXPECT_NE(hero->getCurrentState()->id, MachineUnit::STATE_MOVE);
}

TEST_F(HeroWalk, CrossingRoutesSwitchOnceAlongTheShortestWalk) {
    hero->setPosition(10, 100);
    // The crossing appears twice because road and lane each contribute their own (200, 100); the
    // doubled point adds no length. The lane's last point (200, 400) is left out, as the walk ends
    // at the tap beside it.
    ASSERT_TRUE(hero->moveTo(Vec2(210, 390)));
    // Up the lane from the crossing, not round by the detour.
    expectWalk({{10, 100}, {100, 100}, {200, 100}, {200, 100}, {200, 200}, {200, 300}, {210, 390}});
}

// The first point stays at the default origin: (0, 0) to (30, 40) is 50, down to (30, 0) is 40,
// together 90. An empty path has length 0.
TEST(HeroPath, TheLengthIsTheWalkedDistance) {
    std::vector<RoutePoint> path(3);
    path[1].position = Vec2(30, 40);
    path[2].position = Vec2(30, 0);
    EXPECT_FLOAT_EQ(pathLength(path), 90);
    EXPECT_FLOAT_EQ(pathLength({}), 0);
    std::vector<RoutePoint> walk;
    // The walk runs against the order of the route: it enters at (300, 100), nearest the start,
    // and stops short of (100, 100), nearest the end. The points are compared exactly, since the
    // jitter comes only when a mover takes the route.
    findRoutePath(kRoad, Vec2(310, 80), Vec2(90, 90), walk);
    ASSERT_EQ(walk.size(), 2u);
    EXPECT_EQ(walk[0].position, Vec2(300, 100));
    EXPECT_EQ(walk[1].position, Vec2(200, 100));
}

namespace {

class HeroButton : public BoardTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardTest::SetUp());
        for (const char* image :
             {"hero_1.png", "hero_0.png", "hero_progressbar1.png", "hero_progressbar2.png"})
            ASSERT_TRUE(kavtest::writeSolidPng(root / "Resources" / image, 84, 10, 180));
        // The images were written just now, so lookups cached earlier must be dropped before a
        // button searches for them.
        FileUtils::getInstance()->purgeCachedEntries();
        hero = ::create<Hero>("runner.xml");
        ASSERT_TRUE(hero);
    }

    void TearDown() override {
        hero.reset();
        BoardTest::TearDown();
    }

    IntrusivePtr<Hero> hero;
};

}  // namespace

TEST_F(HeroButton, TheBarFollowsHealthAndTheButtonDimsInDeath) {
    IntrusivePtr<HeroIcon> icon = ::create<HeroIcon>(std::string("hero"), ccMenuCallback());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getImageNormal(), "hero_1.png");
    EXPECT_EQ(icon->getImageDisabled(), "hero_0.png");
    icon->setHero(hero);
    // Notifying the listeners directly stands in for real damage: 30 of 120 is 25 percent.
    hero->getHealthListeners().notify(30, 120);
    ASSERT_TRUE(icon->getHealthBar());
    EXPECT_FLOAT_EQ(icon->getHealthBar()->getPercentage(), 25);
    EXPECT_TRUE(icon->isEnabled());
    EXPECT_EQ(icon->getNormalImage()->getOpacity(), 255);

    // The state is set before the notice, because the button is checked only after its listener
    // has run and must find the hero already in death.
    hero->setState(MachineUnit::STATE_DEATH);
    hero->getHealthListeners().notify(0, 120);
    EXPECT_FALSE(icon->isEnabled());
    EXPECT_EQ(icon->getNormalImage()->getOpacity(), 128);
    EXPECT_EQ(icon->getHealthBar()->getSprite()->getOpacity(), 128);

    // Dimming is not final: a notice with health left, once the hero is out of death, restores the
    // button and its full opacity.
    hero->setState(MachineUnit::STATE_SLEEP);
    hero->getHealthListeners().notify(60, 120);
    EXPECT_TRUE(icon->isEnabled());
    EXPECT_EQ(icon->getNormalImage()->getOpacity(), 255);
}

TEST_F(HeroButton, SelectionShowsTheMarkAndTellsTheHero) {
    IntrusivePtr<HeroIcon> icon = ::create<HeroIcon>(std::string("hero"), ccMenuCallback());
    ASSERT_TRUE(icon);
    IntrusivePtr<Sprite> mark(Sprite::create());
    icon->setSelectionMark(mark);
    // No hero is attached here, so selecting must also work on a button without one.
    icon->setSelected(true);
    EXPECT_TRUE(mark->isVisible());
    icon->setSelected(false);
    EXPECT_FALSE(mark->isVisible());
}

TEST_F(HeroButton, AButtonGoneHearsNoHealthChange) {
    IntrusivePtr<HeroIcon> icon = ::create<HeroIcon>(std::string("hero"), ccMenuCallback());
    ASSERT_TRUE(icon);
    icon->setHero(hero);
    EXPECT_EQ(hero->getHealthListeners().size(), 1u);
    // Dropping the last reference destroys the button, which has to take its listener off the
    // hero; the hero lives on and keeps notifying.
    icon.reset();
    EXPECT_EQ(hero->getHealthListeners().size(), 0u);
    hero->getHealthListeners().notify(10, 120);  // reaches nothing (the sanitizer would see a freed button)
}

TEST_F(HeroButton, NoBarImageNoButton) {
    // SetUp wrote all four images, so one is taken away and the lookup cache emptied again.
    // Creation then yields null rather than a button without its bar.
    folder().remove("Resources/hero_progressbar1.png");
    FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_FALSE(::create<HeroIcon>(std::string("hero"), ccMenuCallback()));
}
