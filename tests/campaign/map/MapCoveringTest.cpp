// Nothing the world map draws covers what the player must see or tap: the shipped map, its flags won with
// every star and gem, the decor its painter stands on the valley (read from the art's description), and
// the fixed panels over it (the counters bar, its shop button, the quest scrolls' column, the promotion
// icons). A flag's picture keeps off every tree and stone and out of the water. At the map's scroll
// extremes (its four corners with the whole valley in view and at the usual scale) no flag the clear area
// shows stands under a panel. The views the game chooses, at any zoom the player may have left the map at
// (the view a flag opens with, and a stored view moved to show the latest flag), show the flags they are
// there for whole and clear of every panel. At any zoom every flag can be panned out from under the
// panels. At the corners at the usual and the largest scale, where the map opens for a new player and for
// the flags by its edges, no tree or stone stands half hidden under a panel, as the player cannot pan it
// out; and no panel covers another.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../support/CampaignPicturesTest.h"
#include "../support/CampaignSetUp.h"
#include "../support/MapStageTest.h"
#include "app/data/LevelParams.h"
#include "app/data/UserData.h"
#include "artkit/WorldMapPainter.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapScene.h"
#include "campaign/shop/ScoreLayer.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/widgets/mlMenuItem.h"

using namespace cocos2d;

namespace {

// Something drawn, in map space (y up) or on the screen.
struct Drawn {
    std::string what;
    Rect box;
};

// The part of both; zero size when they do not meet.
Rect common(const Rect& a, const Rect& b) {
    const float left = std::max(a.getMinX(), b.getMinX()), right = std::min(a.getMaxX(), b.getMaxX());
    const float bottom = std::max(a.getMinY(), b.getMinY()), top = std::min(a.getMaxY(), b.getMaxY());
    if (right <= left || top <= bottom) return Rect::ZERO;
    return Rect(left, bottom, right - left, top - bottom);
}

// Whether the box stands whole in the area, to a hundredth of a pixel.
bool within(const Rect& box, const Rect& area) {
    constexpr float kSlack = 0.01f;
    return box.getMinX() >= area.getMinX() - kSlack && box.getMaxX() <= area.getMaxX() + kSlack &&
           box.getMinY() >= area.getMinY() - kSlack && box.getMaxY() <= area.getMaxY() + kSlack;
}

std::string told(const Rect& box) {
    std::ostringstream out;
    out << box.origin.x << "," << box.origin.y << " " << box.size.width << "x" << box.size.height;
    return out.str();
}

// A node's box in the space of `into`; the world's when it is null.
Rect boxIn(Node* node, Node* into) {
    const Rect box = node->getBoundingBox();
    Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
    Vec2 high = node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size));
    if (into) {
        low = into->convertToNodeSpace(low);
        high = into->convertToNodeSpace(high);
    }
    return Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                std::abs(high.y - low.y));
}

// A scroller's view: the map's origin on the screen and its scale, and the flags it is there to show (all
// when none are named).
struct View {
    std::string what;
    Vec2 position;
    float scale;
    std::vector<size_t> shown;
    bool flags;  // whether the flags are held clear of the panels there
    bool decor;  // and the decor
};

Rect seenAt(const Rect& mapBox, const View& view) {
    return Rect(view.position + mapBox.origin * view.scale, mapBox.size * view.scale);
}

class MapCovering : public campaigntest::MapStageTest {
protected:
    MapCovering() : MapStageTest("mapcovering") {}
};

}  // namespace

TEST_F(MapCovering, NothingOnTheMapCoversAFlagItsStarsOrTheValleysDecor) {
    // Every flag at its largest: won with three stars and a hard one, which adds the gem above them.
    mlUserData& store = *UserData::getInstance();
    for (int level = 0; level < 31; ++level) {
        store.setLevelComplete(level);
        store.setLevelStars(level, 0, 3);
        store.setLevelStars(level, 1, 1);
    }
    store.setLevelComplete(MapLayer::kBonusBase);
    store.setLevelStars(MapLayer::kBonusBase, 0, 3);
    store.setLevelStars(MapLayer::kBonusBase, 1, 1);
    scene = ::create<MapScene>();
    ASSERT_TRUE(scene);
    stage->run(scene.get(), 1);
    auto* map = dynamic_cast<MapLayer*>(scene->getMainLayer().get());
    ASSERT_TRUE(map && map->getMap() && map->getFlagsMenu());
    Node* valley = map->getMap();
    const Size mapSize = valley->getContentSize();

    const kavart::WorldMapDescription art =
        kavart::readWorldMapDescription(std::string(KAV_TESTS_DIR) + "/../art/maps/worldmap.xml");
    ASSERT_EQ(Size(static_cast<float>(art.width), static_cast<float>(art.height)), mapSize);
    std::vector<Drawn> decor;
    for (const kavart::WorldMapDecor& item : kavart::worldMapDecor(art)) {
        if (item.kind != kavart::WorldMapDecor::Kind::tree && item.kind != kavart::WorldMapDecor::Kind::stone)
            continue;
        const kavart::PictureBox& b = item.box;
        decor.push_back({std::string(item.kind == kavart::WorldMapDecor::Kind::tree ? "tree" : "stone") +
                             " at " + std::to_string(static_cast<int>(item.foot.x)) + "x" +
                             std::to_string(static_cast<int>(mapSize.height - item.foot.y)),
                         Rect(static_cast<float>(b.x), static_cast<float>(mapSize.height - b.y - b.h),
                              static_cast<float>(b.w), static_cast<float>(b.h))});
    }
    ASSERT_FALSE(decor.empty());

    // The flags' pictures in map space: the cloth and every star shown above it.
    const std::vector<mlMenuItem*> items(map->getFlagsMenu()->getItems().begin(),
                                         map->getFlagsMenu()->getItems().end());
    ASSERT_EQ(items.size(), 32u);
    std::vector<Drawn> flags;
    for (size_t f = 0; f < items.size(); ++f) {
        const std::string name = f < 31 ? "flag " + std::to_string(f) : "the bonus flag";
        Rect picture;
        bool any = false;
        int stars = 0;
        for (Node* part : items[f]->getChildren()) {
            if (!part->isVisible()) continue;
            const Rect box = boxIn(part, valley);
            picture = any ? picture.unionWithRect(box) : box;
            any = true;
            stars += part->getName().starts_with("star") ? 1 : 0;
        }
        ASSERT_TRUE(any) << name;
        EXPECT_EQ(stars, 4) << name;
        flags.push_back({name, picture});
        const Vec2 foot = f < 31 ? map->getLocations()[f].position : map->getBonusLocations()[0].position;
        // The pole stands on dry ground, clear of the shore's light ring, and the picture's lower corners
        // off the water.
        struct Point {
            Vec2 at;
            double margin;
        };
        for (const Point& point : {Point{foot, 16}, Point{Vec2(picture.getMinX(), picture.getMinY()), 0},
                                   Point{Vec2(picture.getMaxX(), picture.getMinY()), 0}})
            EXPECT_FALSE(kavart::inWater(art, {point.at.x, mapSize.height - point.at.y}, point.margin))
                << name << " stands in the water at " << point.at.x << "x" << point.at.y;
        for (const Drawn& item : decor)
            EXPECT_TRUE(common(picture, item.box).size.width <= 0)
                << name << " (" << told(picture) << ") over the " << item.what;
    }

    // The fixed panels, on the screen.
    std::vector<Drawn> panels;
    ScoreLayer* counters = nullptr;
    for (const auto& group : scene->getGroups())
        for (const auto& layer : group)
            if (auto* found = dynamic_cast<ScoreLayer*>(layer.get())) counters = found;
    ASSERT_TRUE(counters);
    for (const char* path : {"panel", "menu/shop"}) {
        Node* node = getNodeByPath(counters, path);
        ASSERT_TRUE(node) << path;
        panels.push_back({std::string("the counters' ") + path, boxIn(node, nullptr)});
    }
    ScrollMenu* quests = map->getQuestsMenu();
    ASSERT_TRUE(quests);
    const Rect column(quests->convertToWorldSpace(quests->getScissorRect().origin),
                      quests->getScissorRect().size);
    panels.push_back({"the quest scrolls", column});
    if (auto* promo = getNodeByPath<ScrollMenu>(map, "promomenu"))
        for (mlMenuItem* icon : promo->getItems())
            if (icon->isVisible()) panels.push_back({"a promotion icon", boxIn(icon, nullptr)});
    for (size_t a = 0; a < panels.size(); ++a)
        for (size_t b = a + 1; b < panels.size(); ++b)
            EXPECT_TRUE(common(panels[a].box, panels[b].box).size.width <= 0)
                << panels[a].what << " over " << panels[b].what;

    // The views the player can reach that hold the map still: its corners with the whole valley in view
    // and at the usual scale (at the largest, decor only: a flag there is panned out from under a panel).
    const Rect clear = map->getClearArea();
    std::vector<View> views;
    for (float wanted : {0.0f, MapLayer::kDefaultScale, MapLayer::kMaximumScale}) {
        const float scale = map->viewScale(wanted);
        const Vec2 low = map->withinMap(Vec2(-1e6f, -1e6f), scale);
        for (float x : {low.x, 0.0f})
            for (float y : {low.y, 0.0f})
                views.push_back({"the corner " + std::to_string(static_cast<int>(x)) + "," +
                                     std::to_string(static_cast<int>(y)) + " at " + std::to_string(scale),
                                 Vec2(x, y),
                                 scale,
                                 {},
                                 wanted != MapLayer::kMaximumScale,
                                 wanted != 0.0f});
    }
    // The views the game chooses, at every zoom the player may leave the map at: a flag just opened shows
    // it and the one just won; a stored view that cuts the latest flag, wherever on the screen, moves to
    // show it.
    const float zooms[] = {0.0f, 1.0f, MapLayer::kDefaultScale, 1.65f, MapLayer::kMaximumScale};
    for (float wanted : zooms) {
        const float scale = map->viewScale(wanted);
        for (size_t f = 0; f < map->getLocations().size(); ++f) {
            views.push_back({"the view of flag " + std::to_string(f) + " at " + std::to_string(scale),
                             map->viewShowing(f, scale), scale,
                             f > 0 ? std::vector<size_t>{f - 1, f} : std::vector<size_t>{f}, true, false});
            const Rect& box = flags[f].box;
            const Vec2 middle(box.getMidX() * scale, box.getMidY() * scale);
            for (int across = 0; across <= 6; ++across)
                for (int up = 0; up <= 6; ++up) {
                    const Vec2 spot(clear.getMinX() + clear.size.width * static_cast<float>(across) / 6,
                                    clear.getMinY() + clear.size.height * static_cast<float>(up) / 6);
                    const Vec2 stored = map->withinMap(spot - middle, scale);
                    if (common(seenAt(box, {"", stored, scale, {}, true, false}), clear).size.width <= 0)
                        continue;
                    views.push_back({"the stored view " + told(Rect(stored, Size::ZERO)) + " kept for flag " +
                                         std::to_string(f) + " at " + std::to_string(scale),
                                     map->viewKeeping(box, stored, scale),
                                     scale,
                                     {f},
                                     true,
                                     false});
                }
        }
    }
    for (const View& view : views) {
        SCOPED_TRACE(view.what);
        for (size_t f = 0; view.flags && f < flags.size(); ++f) {
            const Drawn& flag = flags[f];
            const bool named = std::find(view.shown.begin(), view.shown.end(), f) != view.shown.end();
            if (!view.shown.empty() && !named) continue;
            // A flag the view is there to show stands whole on it.
            if (named) {
                EXPECT_TRUE(within(seenAt(flag.box, view), clear))
                    << flag.what << " (" << told(seenAt(flag.box, view)) << ") cut by the clear area's edge";
            }
            const Rect seen = common(seenAt(flag.box, view), clear);
            if (seen.size.width <= 0) continue;
            for (const Drawn& panel : panels)
                EXPECT_TRUE(common(seen, panel.box).size.width <= 0)
                    << flag.what << " (" << told(seen) << ") under " << panel.what;
        }
        if (!view.decor) continue;
        for (const Drawn& item : decor) {
            const Rect seen = common(seenAt(item.box, view), clear);
            if (seen.size.width <= 0) continue;
            for (const Drawn& panel : panels)
                EXPECT_TRUE(common(seen, panel.box).size.width <= 0)
                    << "the " << item.what << " (" << told(seen) << ") under " << panel.what;
        }
    }

    // The views a new player's first wins open with, at the usual scale, show no tree or stone half hidden
    // under the counters, which stand over every view.
    for (size_t f = 0; f < 5; ++f) {
        const float scale = map->viewScale(MapLayer::kDefaultScale);
        const View view{"", map->viewShowing(f, scale), scale, {}, false, true};
        for (const Drawn& item : decor) {
            const Rect seen = common(seenAt(item.box, view), clear);
            for (const Drawn& panel : panels) {
                if (!panel.what.starts_with("the counters")) continue;
                EXPECT_TRUE(seen.size.width <= 0 || common(seen, panel.box).size.width <= 0)
                    << "the " << item.what << " (" << told(seen) << ") under " << panel.what
                    << " in the view of flag " << f;
            }
        }
    }

    // Whatever the zoom, every flag can be panned out from under the panels: a sweep of the pans the map's
    // limits allow finds one that shows it whole and clear.
    constexpr float kStep = 8;
    for (float wanted : zooms) {
        const float scale = map->viewScale(wanted);
        const Vec2 low = map->withinMap(Vec2(-1e6f, -1e6f), scale);
        for (const Drawn& flag : flags) {
            bool found = false;
            for (float x = 0; !found && x >= low.x - kStep; x -= kStep)
                for (float y = 0; !found && y >= low.y - kStep; y -= kStep) {
                    const Rect seen = seenAt(
                        flag.box, {"", Vec2(std::max(x, low.x), std::max(y, low.y)), scale, {}, true, false});
                    found = within(seen, clear) &&
                            std::none_of(panels.begin(), panels.end(), [&](const Drawn& panel) {
                                return common(seen, panel.box).size.width > 0;
                            });
                }
            EXPECT_TRUE(found) << flag.what << " (" << told(flag.box) << ") under a panel in every pan at "
                               << scale;
        }
    }
}
