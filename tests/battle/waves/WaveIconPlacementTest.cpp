// Wave icons keep clear of the battle's HUD: the placement on a HUD laid out as the game's, from every
// point round the screen's edge, and every shipped level's own icons, ring and arrow as they draw over a
// swing of the arrow, at the level's start and with the map dragged to each corner. The shipped levels play
// only in the "wave_icons" test's own process (KAV_WAVE_ICONS), where the game's tables are the first its
// process reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../player/FreshPlayerTest.h"
#include "../support/BattleTouches.h"
#include "../support/StagedLevels.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/waves/WaveIcon.h"
#include "battle/waves/WaveIconPlacement.h"
#include "framework/resources/ImageManager.h"

using namespace cocos2d;
namespace placement = cocos2d::waveIconPlacement;

namespace {

const Size kScreen(1366, 768);

// The shipped HUD on the 1366 x 768 design: the counters' plank in the top left, the guide, speed, shop
// and pause buttons in the top right, the bonus items' box with two items in the bottom left.
std::vector<Rect> shippedLikeHud() {
    return {Rect(14, 690, 400, 64),  Rect(1040, 682, 72, 72), Rect(1120, 682, 72, 72),
            Rect(1200, 682, 72, 72), Rect(1280, 682, 72, 72), Rect(24, 24, 72, 72),
            Rect(124, 24, 72, 72),   Rect(220, 24, 72, 72)};
}

bool meets(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// Level 3's earth road starts above its tall map: its icon stands where the road comes into view, not
// by the windmill below its start.
TEST(WaveIconPlacement, AnIconStandsWhereItsRoadComesOntoTheScreen) {
    struct Case {
        const char* what;
        std::vector<Vec2> road;
        Vec2 entrance;
        bool onScreen = true;
    };
    const std::vector<Case> cases = {
        {"a road that starts on the screen", {Vec2(300, 400), Vec2(900, 400)}, Vec2(300, 400)},
        {"a road that starts just off the left edge", {Vec2(-30, 400), Vec2(270, 700)}, Vec2(0, 430)},
        {"a road that comes down a tall map and turns in above the screen",
         {Vec2(200, 1100), Vec2(200, 900), Vec2(600, 840), Vec2(760, 640)},
         Vec2(657.6f, 768)},
        // Level 17's road up from below the map, whose crossing rounds to a hair under the bottom edge.
        {"a road that comes up from below", {Vec2(1166, -30), Vec2(1179, 7.7f)}, Vec2(1176.34f, 0)},
        {"a road wholly off the screen", {Vec2(-100, 900), Vec2(-50, 1000)}, Vec2(-100, 900), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 at = placement::roadEntrance(c.road, kScreen);
        EXPECT_NEAR(at.x, c.entrance.x, 0.01f);
        EXPECT_NEAR(at.y, c.entrance.y, 0.01f);
        EXPECT_EQ(at.x >= 0 && at.x <= kScreen.width && at.y >= 0 && at.y <= kScreen.height, c.onScreen);
    }
}

TEST(WaveIconPlacement, AnIconIsPinnedInsideTheMarginsAndMovedOffTheHudTheShortestWay) {
    struct Case {
        const char* what;
        Vec2 entrance;
        std::vector<Rect> hud;
        Vec2 expected;
    };
    const std::vector<Rect> plank = {Rect(14, 690, 400, 64)};
    const Case cases[] = {
        {"in the open: where the entrance is", Vec2(600, 400), plank, Vec2(600, 400)},
        {"off the left edge: pinned at the margin", Vec2(-300, 400), plank, Vec2(150, 400)},
        {"off the top under the plank: just below it", Vec2(200, 900), plank, Vec2(200, 623)},
        {"beside the plank's end: sideways is shorter", Vec2(440, 700), plank, Vec2(481, 668)},
        {"under the shop button: below the row", Vec2(1215, 900), shippedLikeHud(), Vec2(1215, 615)},
        {"a box over every way out: left where it is",
         Vec2(600, 400),
         {Rect(0, 0, 1366, 768)},
         Vec2(600, 400)},
        {"no HUD at all", Vec2(2000, -50), {}, Vec2(1216, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 at = placement::place(c.entrance, kScreen, c.hud);
        EXPECT_NEAR(at.x, c.expected.x, 0.01f);
        EXPECT_NEAR(at.y, c.expected.y, 0.01f);
    }
}

TEST(WaveIconPlacement, FromEveryPointRoundTheScreenTheIconMeetsNoHudBox) {
    // Entrances off every edge and in every corner, as a route may enter and the map may pan.
    const std::vector<Rect> hud = shippedLikeHud();
    std::vector<Vec2> entrances;
    for (float x = -200; x <= kScreen.width + 200; x += 10) {
        entrances.emplace_back(x, -100);
        entrances.emplace_back(x, kScreen.height + 100);
        entrances.emplace_back(x, kScreen.height - 60);
        entrances.emplace_back(x, 60);
    }
    for (float y = -200; y <= kScreen.height + 200; y += 10) {
        entrances.emplace_back(-100, y);
        entrances.emplace_back(kScreen.width + 100, y);
    }
    for (const Vec2& entrance : entrances) {
        const Vec2 at = placement::place(entrance, kScreen, hud);
        const Rect icon = placement::iconBox(at);
        EXPECT_TRUE(at.x >= placement::kEdgeMarginX && at.x <= kScreen.width - placement::kEdgeMarginX &&
                    at.y >= placement::kEdgeMarginY && at.y <= kScreen.height - placement::kEdgeMarginY)
            << entrance.x << "," << entrance.y;
        for (const Rect& box : hud)
            EXPECT_FALSE(meets(icon, box))
                << "entrance " << entrance.x << "," << entrance.y << " icon at " << at.x << "," << at.y
                << " meets " << box.origin.x << "," << box.origin.y;
    }
}

class ShippedWaveIcons : public playertest::FreshPlayerTest {
protected:
    static void frames(int count) {
        for (int i = 0; i < count; ++i)
            Director::getInstance()->getScheduler()->update(1.0f / 30);
    }

    // A node's box on the screen, as it draws.
    static Rect screenBox(Node* node) {
        const Size size = node->getContentSize();
        Vec2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
        for (const Vec2& corner : {Vec2::ZERO, Vec2(size.width, 0), Vec2(0, size.height), Vec2(size)}) {
            const Vec2 at = node->convertToWorldSpace(corner);
            low = Vec2(std::min(low.x, at.x), std::min(low.y, at.y));
            high = Vec2(std::max(high.x, at.x), std::max(high.y, at.y));
        }
        return Rect(low, Size(high - low));
    }

    // Every visible icon's ring and arrow, as they draw, against every HUD box; the number of icons seen.
    static int checkIcons(GameLayer* game, const std::string& when) {
        const std::vector<Rect> hud = placement::battleHud();
        EXPECT_GE(hud.size(), 5u) << when << ": the plank and the top row";
        int seen = 0;
        for (const IntrusivePtr<WaveIcon>& icon : game->getWaveIcons()) {
            if (!icon->isVisible() || !icon->getParent()) continue;
            ++seen;
            const Vec2 at = icon->getParent()->convertToWorldSpace(icon->getPosition());
            Node* arrows = icon->getArrowHolder();
            EXPECT_TRUE(arrows && !arrows->getChildren().empty()) << when;
            if (!arrows || arrows->getChildren().empty()) continue;
            const std::pair<const char*, Rect> parts[] = {{"ring", screenBox(icon->getRing())},
                                                          {"arrow", screenBox(arrows->getChildren().at(0))}};
            for (const auto& [part, box] : parts)
                for (const Rect& other : hud)
                    EXPECT_FALSE(meets(box, other))
                        << when << ": the " << part << " of the icon at " << at.x << "," << at.y
                        << " meets the HUD box at " << other.origin.x << "," << other.origin.y << " "
                        << other.size.width << "x" << other.size.height;
        }
        return seen;
    }

    // The icons over one swing of their arrows, in steps of a tenth of a second.
    static void checkIconsOverASwing(GameLayer* game, const std::string& when) {
        for (int step = 0; step < 10; ++step) {
            checkIcons(game, when + ", " + std::to_string(step) + " tenths on");
            frames(3);
        }
    }
};

TEST_F(ShippedWaveIcons, EveryLevelsIconsStandClearOfTheHudWhereverTheMapIs) {
    if (!std::getenv("KAV_WAVE_ICONS")) GTEST_SKIP() << "played by the wave_icons test alone";
    const std::vector<int> levels = battletest::stagedLevels(KAV_RESOURCES_DIR);
    if (levels.empty()) GTEST_SKIP() << "no level files staged in " << KAV_RESOURCES_DIR;
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(enterFreshPlayer("wave-icons", level));
        IntrusivePtr<GameScene> scene = ::create<GameScene>(level, 0);
        ASSERT_TRUE(scene);
        director->runWithScene(scene.get());
        director->drawScene(0);
        GameLayer* game = scene->getGameLayer();
        ASSERT_TRUE(game);
        // The first wave's icons wait for a tap from the moment they are announced.
        auto shown = [game] {
            return std::any_of(game->getWaveIcons().begin(), game->getWaveIcons().end(),
                               [](const IntrusivePtr<WaveIcon>& icon) { return icon->isVisible(); });
        };
        for (int i = 0; i < 600 && !shown(); ++i)
            frames(1);
        ASSERT_TRUE(shown());
        frames(1);
        EXPECT_GT(checkIcons(game, "at the start"), 0);
        checkIconsOverASwing(game, "at the start");
        for (const Vec2& corner :
             {Vec2(4000, 4000), Vec2(-4000, 4000), Vec2(-4000, -4000), Vec2(4000, -4000)}) {
            battletest::dragMap(game, corner, 3);
            frames(2);
            checkIconsOverASwing(game, "dragged by " + std::to_string(static_cast<int>(corner.x)) + "," +
                                           std::to_string(static_cast<int>(corner.y)));
        }
        director->purgeDirector();
        scene.reset();
        ImageManager::getInstance()->reset();
    }
}

}  // namespace
