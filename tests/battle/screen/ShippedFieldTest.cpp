// Nothing the battle draws over the field covers what the player must tap or watch. Every shipped level
// plays in both modes with the battle's own layouts: the HUD with the bonus items' bar open, the wave icons
// where their roads enter, and at every place the build bar opened, a tower built, and the tower's card
// opened. A pad, a tower or the spot where a road comes onto the screen under any of them is a fault; so
// is a tower that never stands wholly inside the window. The levels play only in a process of their own
// (KAV_SHIPPED_FIELD=1 battle_tests --gtest_filter=ShippedField.*), where the game's tables are the first
// its process reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../player/FreshPlayerTest.h"
#include "../support/BattleTouches.h"
#include "../support/StagedLevels.h"
#include "app/data/ScoreCounter.h"
#include "battle/items/BoxMenu.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/menus/TowerCard.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveIcon.h"
#include "battle/waves/WaveIconPlacement.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/resources/ImageManager.h"
#include "levelmaker/PlaceReach.h"

using namespace cocos2d;
namespace level = kav::level;

namespace {

const Size kScreen(1366, 768);
constexpr int kFinale = 29;  // the last level, whose story asks the player a question as it starts

level::Box toBox(const Rect& r) {
    return {r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY()};
}

bool onScreen(const level::Box& b) {
    return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= kScreen.width && b.y1 <= kScreen.height;
}

// A node's box on the screen, as it draws.
level::Box screenBox(Node* node) {
    const Size size = node->getContentSize();
    Vec2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const Vec2& corner : {Vec2::ZERO, Vec2(size.width, 0), Vec2(0, size.height), Vec2(size)}) {
        const Vec2 at = node->convertToWorldSpace(corner);
        low = Vec2(std::min(low.x, at.x), std::min(low.y, at.y));
        high = Vec2(std::max(high.x, at.x), std::max(high.y, at.y));
    }
    return {low.x, low.y, high.x, high.y};
}

bool shown(Node* node) {
    for (Node* up = node; up; up = up->getParent())
        if (!up->isVisible()) return false;
    return true;
}

// What the player must see: a pad, the tower that stands on it, a road's entrance.
struct Target {
    std::string what;
    level::Box box;
};

// What the battle draws over the field.
struct Cover {
    std::string what;
    level::Box box;
};

std::string where(const level::Box& b) {
    std::ostringstream out;
    out << "[" << static_cast<int>(b.x0) << "," << static_cast<int>(b.y0) << " "
        << static_cast<int>(b.x1 - b.x0) << "x" << static_cast<int>(b.y1 - b.y0) << "]";
    return out.str();
}

class ShippedField : public playertest::FreshPlayerTest {
protected:
    static void frame() { Director::getInstance()->getScheduler()->update(1.0f / 30); }

    // Frames until `done`, at most `bound` seconds of them; whether it came.
    static bool waitFor(const std::function<bool()>& done, float bound = 20) {
        for (int i = 0; i < static_cast<int>(bound * 30) && !done(); ++i)
            frame();
        return done();
    }

    // Drags the map by `by` and waits for it to stand still.
    static void look(GameLayer* game, const Vec2& by) {
        if (by == Vec2::ZERO) return;  // a drag by nothing would be a tap in the middle
        battletest::dragMap(game, by, 3);
        Vec2 last = game->getScroller()->getPosition() + Vec2(1, 1);
        waitFor([&] {
            const Vec2 now = game->getScroller()->getPosition();
            const bool still = now == last;
            last = now;
            return still;
        });
    }

    // The HUD's boxes as they draw, the bonus items' bar open.
    static std::vector<Cover> hud() {
        std::vector<Cover> out;
        for (const Rect& r : waveIconPlacement::battleHud())
            out.push_back({"the HUD's box", toBox(r)});
        return out;
    }

    static std::vector<Cover> horns(GameLayer* game) {
        std::vector<Cover> out;
        for (const IntrusivePtr<WaveIcon>& icon : game->getWaveIcons())
            if (icon->isVisible() && icon->getParent()) {
                const level::Box b = screenBox(icon->getRing());
                out.push_back({"the wave icon", b});
            }
        return out;
    }

    // Each road's entrance: a walker's width about the point where it comes onto the screen.
    static std::vector<Target> entrances(GameLayer* game) {
        std::vector<Target> out;
        int index = 0;
        for (const Route& route : game->getBoard().getRoutes()) {
            std::vector<Vec2> road;
            for (const RoutePoint& p : route.main)
                road.push_back(game->getScroller()->convertToWorldSpace(p.position));
            const Vec2 at = waveIconPlacement::roadEntrance(road, kScreen);
            if (at.x >= 0 && at.x <= kScreen.width && at.y >= 0 && at.y <= kScreen.height) {
                level::Box b{at.x - 30, at.y - 30, at.x + 30, at.y + 30};
                b = {std::max(0.0, b.x0), std::max(0.0, b.y0), std::min<double>(kScreen.width, b.x1),
                     std::min<double>(kScreen.height, b.y1)};
                out.push_back({"the entrance of road " + std::to_string(index), b});
            }
            ++index;
        }
        return out;
    }

    // The first cover that meets the target, or empty.
    static std::string coveredBy(const Target& target, const std::vector<Cover>& covers) {
        for (const Cover& c : covers)
            if (level::overlap(target.box, c.box)) return c.what + " " + where(c.box);
        return {};
    }
};

struct Place {
    std::string name;  // the board's coordinates, as the level source writes them
    Vec2 mapPoint;
    IntrusivePtr<Unit> tower;
};

TEST_F(ShippedField, NothingTheBattleDrawsCoversAPadATowerOrARoadsEntry) {
    if (!std::getenv("KAV_SHIPPED_FIELD"))
        GTEST_SKIP() << "played in a process of its own, with KAV_SHIPPED_FIELD";
    const std::vector<int> levels = battletest::stagedLevels(KAV_RESOURCES_DIR);
    if (levels.empty()) GTEST_SKIP() << "no level files staged in " << KAV_RESOURCES_DIR;
    std::vector<std::string> faults;
    for (int index : levels)
        for (int mode : {0, 1}) {
            const std::string name =
                (index == 100 ? "the bonus level" : "level " + std::to_string(index + 1)) +
                (mode ? " hard" : " normal");
            SCOPED_TRACE(name);
            auto fault = [&](const std::string& text) { faults.push_back(name + ": " + text); };
            ASSERT_TRUE(enterFreshPlayer("field", index));
            IntrusivePtr<GameScene> scene = ::create<GameScene>(index, mode);
            ASSERT_TRUE(scene);
            director->runWithScene(scene.get());
            director->drawScene(0);
            GameLayer* game = scene->getGameLayer();
            ASSERT_TRUE(game);
            ASSERT_TRUE(waitFor([game] {
                return std::any_of(game->getWaveIcons().begin(), game->getWaveIcons().end(),
                                   [](const IntrusivePtr<WaveIcon>& icon) { return icon->isVisible(); });
            })) << "no wave icon came";
            ASSERT_TRUE(waitFor([game] { return game->isInputAllowed(); }));
            // The last level's story asks its question over the frozen battle once the level has started,
            // half a second on: answered as a player answers it.
            if (index == kFinale) {
                auto story = [&scene]() -> Tutorial* {
                    return scene->getGroups().size() > 1
                               ? dynamic_cast<Tutorial*>(scene->getGroups().back().back().get())
                               : nullptr;
                };
                ASSERT_TRUE(waitFor([&] { return story() != nullptr; })) << "the story asked nothing";
                auto* answer = dynamic_cast<MenuItem*>(getNodeByPath(story(), "menu/end1"));
                ASSERT_TRUE(answer);
                answer->activate();
                ASSERT_TRUE(waitFor([&] { return story() == nullptr; })) << "the story's question stayed";
            }
            for (const IntrusivePtr<BoxMenu>& box : game->getBoxMenus()) {
                box->open();
                box->process();
            }
            frame();
            ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, 1000000);

            // The views a player looks at: where the level starts, and the map dragged to its ends.
            const std::vector<Vec2> views = {Vec2::ZERO, Vec2(0, 4000), Vec2(0, -4000), Vec2(4000, 0),
                                             Vec2(-4000, 0)};
            const Vec2 start = game->getScroller()->getPosition();

            std::vector<Place> places;
            for (const IntrusivePtr<TowerPlace>& p : game->getTowerPlaces())
                if (p->isVisible() && p->isActive()) {
                    const Vec2 at = p->getPosition();
                    places.push_back({std::to_string(static_cast<int>(at.x)) + "x" +
                                          std::to_string(static_cast<int>(at.y)),
                                      at, nullptr});
                }
            auto padBox = [game](const Place& p) {
                const Vec2 at = game->getScroller()->convertToWorldSpace(p.mapPoint);
                return level::padBox({at.x, at.y});
            };
            auto towerBox = [game](const Place& p) {
                const Vec2 at = game->getScroller()->convertToWorldSpace(p.mapPoint);
                return level::towerBox({at.x, at.y});
            };

            // At each place, in a view where it stands wholly inside the window: the build bar opened, the
            // first tower built, its card opened.
            for (Place& place : places) {
                SCOPED_TRACE("the place at " + place.name);
                // A view where its tower stands wholly in the window, else one where its pad does.
                bool seen = false;
                for (bool wholeTower : {true, false}) {
                    for (const Vec2& view : views) {
                        if (view == Vec2::ZERO) {
                            look(game, start - game->getScroller()->getPosition());
                        } else {
                            look(game, view);
                        }
                        if (onScreen(wholeTower ? towerBox(place) : padBox(place))) {
                            seen = true;
                            break;
                        }
                    }
                    if (seen) break;
                }
                if (!seen) {
                    fault("the pad at " + place.name + " is never wholly in the window");
                    continue;
                }
                MenuCreateTower* bar = game->getBuildMenu();
                waitFor([bar] { return bar->getNumberOfRunningActions() == 0; });
                battletest::tapMap(game, place.mapPoint);
                if (!waitFor([bar] {
                        Node* content = bar->getChildByName("content");
                        return !bar->isHidden() && content && content->isVisible() &&
                               content->getScaleY() == 1 && content->getNumberOfRunningActions() == 0;
                    })) {
                    fault("tapping the pad at " + place.name + " opened no build bar");
                    continue;
                }
                // The card shows once a tower is picked.
                std::string tower;
                for (const char* kind : {"coil", "bolter", "mortar", "prism", "brazier", "rime"})
                    if (MenuItem* item = bar->getItem(kind);
                        item && item->isVisible() && bar->barredReason(kind).empty()) {
                        bar->onItemClicked(item, true);
                        tower = kind;
                        break;
                    }
                ASSERT_FALSE(tower.empty()) << "no tower to build";
                Node* desc = bar->getChildByName("desc");
                waitFor([desc] { return !desc || desc->getNumberOfRunningActions() == 0; });
                std::vector<Cover> barCovers;
                if (Node* content = bar->getChildByName("content"))
                    if (Node* picture = content->getChildByName("bar"))
                        barCovers.push_back({"the build bar", screenBox(picture)});
                if (desc && shown(desc)) barCovers.push_back({"the build bar's card", screenBox(desc)});
                const Target pad{"its pad", padBox(place)};
                if (std::string c = coveredBy(pad, barCovers); !c.empty())
                    fault(c + " covers the pad it builds on at " + place.name);

                // Built as a player builds: the check over the tower picked.
                bar->confirm(bar->getConfirmItem(), true);
                for (const IntrusivePtr<Unit>& unit : game->getBoard().getUnits())
                    if (unit->getUnitType() == UNIT_TYPE_TOWER &&
                        unit->getPosition().distance(place.mapPoint) < 60)
                        place.tower = unit;
                if (!place.tower) {
                    fault("no " + tower + " could be built at " + place.name);
                    continue;
                }
                ASSERT_TRUE(waitFor([bar] {
                    Node* content = bar->getChildByName("content");
                    return bar->isHidden() && content && !content->isVisible() &&
                           bar->getNumberOfRunningActions() == 0;
                })) << "the build bar stayed";
                const Target top{"its tower", towerBox(place)};
                if (std::string c = coveredBy(top, barCovers); !c.empty())
                    fault(c + " covers the tower it builds at " + place.name);
                if (!onScreen(top.box))
                    fault("the tower at " + place.name + " reaches out of the window " + where(top.box));

                // The tower's card, opened by a tap on the tower.
                battletest::tapMap(game, place.mapPoint);
                MenuTower* menu = game->getUpgradeMenu();
                Node* card = menu->getChildByName("desc");
                if (!waitFor([menu, card] {
                        return menu->getUnit() && card && shown(card) &&
                               card->getNumberOfRunningActions() == 0;
                    })) {
                    fault("tapping the tower at " + place.name + " opened no card");
                    continue;
                }
                const std::vector<Cover> cardCovers = {{"the tower's card", screenBox(card)}};
                // Beside its tower the card may hide a neighbour where every side would; never its own
                // tower, nor where a road comes in.
                std::vector<Target> watched = entrances(game);
                watched.push_back({"its own tower", towerBox(place)});
                watched.push_back({"its own pad", padBox(place)});
                for (const Target& t : watched)
                    if (std::string c = coveredBy(t, cardCovers); !c.empty())
                        fault("the card of the tower at " + place.name + " covers " + t.what);
                menu->hide();
                frame();
            }

            // In every view the wave icons cover no pad or tower, and the HUD covers none of them nor a
            // road's entrance in every view where it is in the window.
            struct Seen {
                std::string what;
                bool inView = false, clearOnce = false;
                std::string lastCover;
            };
            std::map<std::string, Seen> hudSeen;
            for (const Vec2& view : views) {
                look(game, view == Vec2::ZERO ? start - game->getScroller()->getPosition() : view);
                std::vector<Target> watched = entrances(game);
                for (const Place& p : places) {
                    watched.push_back({"the pad at " + p.name, padBox(p)});
                    if (p.tower) watched.push_back({"the tower at " + p.name, towerBox(p)});
                }
                const std::vector<Cover> icons = horns(game), fixed = hud();
                for (const Target& t : watched) {
                    if (t.what.rfind("the entrance", 0) != 0)
                        if (std::string c = coveredBy(t, icons); !c.empty()) fault(c + " covers " + t.what);
                    Seen& s = hudSeen[t.what];
                    s.what = t.what;
                    if (!onScreen(t.box) && t.what.rfind("the entrance", 0) != 0) continue;
                    s.inView = true;
                    const std::string c = coveredBy(t, fixed);
                    if (c.empty())
                        s.clearOnce = true;
                    else
                        s.lastCover = c;
                }
            }
            for (const auto& [what, s] : hudSeen)
                if (s.inView && !s.clearOnce) fault(s.lastCover + " covers " + what + " in every view");

            director->purgeDirector();
            scene.reset();
            ImageManager::getInstance()->reset();
        }
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " things covered:" << all;
}

// An open tower's card hides as little of the roads as a card beside it can: the screen area of the roads
// (48 px wide about their middle lines) under the card, against the least under any card of its size within
// the card's reach of the tower, inside the screen below the HUD's row, clear of the tower and its menu's
// buttons and hiding no more of the other pads and towers. A card over clearly more of them is a fault.
TEST_F(ShippedField, ATowersCardHidesNoMoreRoadThanACardBesideItMust) {
    if (!std::getenv("KAV_SHIPPED_FIELD"))
        GTEST_SKIP() << "played in a process of its own, with KAV_SHIPPED_FIELD";
    const std::vector<int> levels = battletest::stagedLevels(KAV_RESOURCES_DIR);
    if (levels.empty()) GTEST_SKIP() << "no level files staged in " << KAV_RESOURCES_DIR;
    // The road is told in 2 px squares of the screen; a card may hide a fifth more road than the best
    // one, and a square of road's width beside.
    constexpr int kGrain = 2, kWide = 1366 / kGrain, kHigh = 768 / kGrain;
    constexpr double kAllowance = 48 * 48, kShare = 1.2;
    std::vector<std::string> faults;
    int cards = 0, overRoad = 0;
    double areaUnder = 0, areaAtBest = 0;
    for (int index : levels) {
        const std::string name = index == 100 ? "the bonus level" : "level " + std::to_string(index + 1);
        SCOPED_TRACE(name);
        ASSERT_TRUE(enterFreshPlayer("card", index));
        IntrusivePtr<GameScene> scene = ::create<GameScene>(index, 0);
        ASSERT_TRUE(scene);
        director->runWithScene(scene.get());
        director->drawScene(0);
        GameLayer* game = scene->getGameLayer();
        ASSERT_TRUE(game);
        ASSERT_TRUE(waitFor([game] { return game->isInputAllowed(); }));
        ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, 1000000);
        const std::vector<Vec2> views = {Vec2::ZERO, Vec2(0, 4000), Vec2(0, -4000), Vec2(4000, 0),
                                         Vec2(-4000, 0)};
        const Vec2 start = game->getScroller()->getPosition();
        std::vector<Place> places;
        for (const IntrusivePtr<TowerPlace>& p : game->getTowerPlaces())
            if (p->isVisible() && p->isActive())
                places.push_back({std::to_string(static_cast<int>(p->getPosition().x)) + "x" +
                                      std::to_string(static_cast<int>(p->getPosition().y)),
                                  p->getPosition(), nullptr});
        auto onScreenAt = [game](const Vec2& mapPoint) {
            return game->getScroller()->convertToWorldSpace(mapPoint);
        };
        // The road's squares as the map now stands, summed from the screen's lower left corner, and the
        // area of them in a box.
        auto roadSums = [&] {
            std::vector<int> road(kWide * kHigh, 0);
            for (const Route& route : game->getBoard().getRoutes())
                for (size_t i = 1; i < route.main.size(); ++i) {
                    const Vec2 a = onScreenAt(route.main[i - 1].position),
                               b = onScreenAt(route.main[i].position);
                    const Vec2 across = (b - a).getNormalized().getPerp();
                    const int steps = std::max(1, static_cast<int>(a.distance(b)));
                    for (int k = 0; k <= steps; ++k)
                        for (int side = -24; side <= 24; ++side) {
                            const Vec2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)) +
                                           across * static_cast<float>(side);
                            const int x = static_cast<int>(std::floor(p.x / kGrain)),
                                      y = static_cast<int>(std::floor(p.y / kGrain));
                            if (x >= 0 && x < kWide && y >= 0 && y < kHigh) road[y * kWide + x] = 1;
                        }
                }
            std::vector<int> sums((kWide + 1) * (kHigh + 1), 0);
            for (int y = 0; y < kHigh; ++y)
                for (int x = 0; x < kWide; ++x)
                    sums[(y + 1) * (kWide + 1) + x + 1] =
                        road[y * kWide + x] + sums[y * (kWide + 1) + x + 1] +
                        sums[(y + 1) * (kWide + 1) + x] - sums[y * (kWide + 1) + x];
            return sums;
        };
        auto roadIn = [](const level::Box& box, const std::vector<int>& sums) {
            auto at = [](double v, int most) {
                return std::clamp(static_cast<int>(std::lround(v / kGrain)), 0, most);
            };
            const int x0 = at(box.x0, kWide), x1 = at(box.x1, kWide), y0 = at(box.y0, kHigh),
                      y1 = at(box.y1, kHigh);
            const auto s = [&](int x, int y) { return sums[y * (kWide + 1) + x]; };
            return static_cast<double>(s(x1, y1) - s(x0, y1) - s(x1, y0) + s(x0, y0)) * kGrain * kGrain;
        };
        for (Place& place : places) {
            SCOPED_TRACE("the place at " + place.name);
            bool seen = false;
            for (const Vec2& view : views) {
                look(game, view == Vec2::ZERO ? start - game->getScroller()->getPosition() : view);
                const Vec2 at = onScreenAt(place.mapPoint);
                if ((seen = onScreen(level::towerBox({at.x, at.y})))) break;
            }
            if (!seen) continue;  // the other test tells of a tower never wholly in the window
            MenuCreateTower* bar = game->getBuildMenu();
            waitFor([bar] { return bar->getNumberOfRunningActions() == 0; });
            battletest::tapMap(game, place.mapPoint);
            // A pad or tower that opens no menu is the other test's fault.
            if (!waitFor([bar] {
                    Node* content = bar->getChildByName("content");
                    return !bar->isHidden() && content && content->isVisible() && content->getScaleY() == 1 &&
                           content->getNumberOfRunningActions() == 0;
                }))
                continue;
            std::string tower;
            for (const char* kind : {"coil", "bolter", "mortar", "prism", "brazier", "rime"})
                if (MenuItem* item = bar->getItem(kind);
                    item && item->isVisible() && bar->barredReason(kind).empty()) {
                    bar->onItemClicked(item, true);
                    tower = kind;
                    break;
                }
            ASSERT_FALSE(tower.empty()) << "no tower to build";
            bar->confirm(bar->getConfirmItem(), true);
            ASSERT_TRUE(waitFor([bar] {
                Node* content = bar->getChildByName("content");
                return bar->isHidden() && content && !content->isVisible() &&
                       bar->getNumberOfRunningActions() == 0;
            })) << "the build bar stayed";
            battletest::tapMap(game, place.mapPoint);
            MenuTower* menu = game->getUpgradeMenu();
            Node* card = menu->getChildByName("desc");
            ASSERT_TRUE(card);
            if (!waitFor([menu, card] {
                    return menu->getUnit() && shown(card) && card->getNumberOfRunningActions() == 0;
                }))
                continue;
            ++cards;
            const level::Box chosen = screenBox(card);
            const std::vector<int> road = roadSums();
            const double under = roadIn(chosen, road);
            // The fewest under a card of its size within its reach, where it may stand.
            const Vec2 at = onScreenAt(place.mapPoint);
            const level::Box own = level::towerBox({at.x, at.y});
            std::vector<level::Box> keep = {own};
            for (const char* item : {"upgrade", "upgrade_un", "sell", "lock"})
                if (Node* node = menu->getItem(item)) keep.push_back(screenBox(node));
            // The other pads and towers: a card may hide road where every clearer one hides more of them.
            std::vector<level::Box> neighbours;
            for (const IntrusivePtr<TowerPlace>& p : game->getTowerPlaces())
                if (p->isVisible() && p->getPosition().distance(place.mapPoint) > 1) {
                    const Vec2 s = onScreenAt(p->getPosition());
                    neighbours.push_back(level::padBox({s.x, s.y}));
                }
            for (const IntrusivePtr<Unit>& unit : game->getBoard().getUnits())
                if (unit->getUnitType() == UNIT_TYPE_TOWER &&
                    unit->getPosition().distance(place.mapPoint) > 60) {
                    const Vec2 s = onScreenAt(unit->getPosition());
                    neighbours.push_back(level::towerBox({s.x, s.y}));
                }
            auto neighboursUnder = [&](const level::Box& box) {
                return std::count_if(neighbours.begin(), neighbours.end(),
                                     [&](const level::Box& n) { return level::overlap(box, n); });
            };
            const auto hiddenNeighbours = neighboursUnder(chosen);
            const double w = chosen.x1 - chosen.x0, h = chosen.y1 - chosen.y0, reach = TowerCard::kReach;
            double best = under;
            level::Box bestBox = chosen;
            for (double x0 = own.x0 - reach - w; x0 + w <= own.x1 + reach + w; x0 += 8)
                for (double y0 = own.y0 - reach - h; y0 + h <= own.y1 + reach + h; y0 += 8) {
                    const level::Box box{x0, y0, x0 + w, y0 + h};
                    if (box.x0 < 0 || box.y0 < 0 || box.x1 > kScreen.width ||
                        box.y1 > kScreen.height - MenuTower::kHudBand)
                        continue;
                    if (std::any_of(keep.begin(), keep.end(),
                                    [&](const level::Box& k) { return level::overlap(box, k); }))
                        continue;
                    if (neighboursUnder(box) <= hiddenNeighbours && roadIn(box, road) < best) {
                        best = roadIn(box, road);
                        bestBox = box;
                    }
                }
            if (under > 0) ++overRoad;
            areaUnder += under;
            areaAtBest += best;
            if (under > best * kShare + kAllowance)
                faults.push_back(name + ": the card of the tower at " + place.name + " " + where(chosen) +
                                 " hides " + std::to_string(static_cast<int>(under)) + " px of road where " +
                                 std::to_string(static_cast<int>(best)) + " would do " + where(bestBox));
            menu->hide();
            frame();
        }
        director->purgeDirector();
        scene.reset();
        ImageManager::getInstance()->reset();
    }
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    // The figures for the record (--gtest_output=xml), whether or not it fails.
    RecordProperty("cards", cards);
    RecordProperty("cardsOverRoad", overRoad);
    RecordProperty("roadUnderCards", static_cast<int>(areaUnder));
    RecordProperty("roadUnderBestCards", static_cast<int>(areaAtBest));
    RecordProperty("faults", static_cast<int>(faults.size()));
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << cards
                                << " cards hide more road than they must (" << overRoad << " over some road; "
                                << static_cast<int>(areaUnder) << " px of road under them, "
                                << static_cast<int>(areaAtBest) << " at the best places):" << all;
}

}  // namespace
