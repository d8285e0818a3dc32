// An open tower's card and the build bar hide as little of a shipped level's roads as a card or a bar beside
// them can. Played with the other field checks in a process of their own (KAV_SHIPPED_FIELD=1 battle_tests
// --gtest_filter=ShippedField.*).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/ShippedField.h"
#include "app/data/ScoreCounter.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/menus/TowerCard.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveIconPlacement.h"
#include "framework/resources/ImageManager.h"

using namespace cocos2d;
namespace level = kav::level;

namespace {

using namespace shippedfield;

// An open tower's card hides as little of the roads as a card beside it can: the screen area of the roads
// (48 px wide about their middle lines) under the card, against the least under any card of its size within
// the card's reach of the tower, inside the screen below the HUD's row, clear of the tower, its menu's
// buttons and where the roads come in, and hiding no more of the other pads and towers. A card over clearly
// more of them is a fault; so is a build bar with its card over clearly more than the bar at either end of
// the screen with its card anywhere along it.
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
    int cards = 0, bars = 0, overRoad = 0;
    double areaUnder = 0, areaAtBest = 0;
    for (int index : levels) {
        const std::string name = index == 100 ? "the bonus level" : "level " + std::to_string(index + 1);
        SCOPED_TRACE(name);
        IntrusivePtr<GameScene> scene = startPastTheHints("card", index, 0);
        ASSERT_TRUE(scene);
        GameLayer* game = scene->getGameLayer();
        ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, 1000000);
        const std::vector<Vec2> views = {Vec2::ZERO, Vec2(0, 4000), Vec2(0, -4000), Vec2(4000, 0),
                                         Vec2(-4000, 0)};
        const Vec2 start = game->getScroller()->getPosition();
        std::vector<BuildPlace> places;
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
        // Where the description lays the build bar, before any place moved it.
        MenuCreateTower* bar = game->getBuildMenu();
        Node* content = bar->getChildByName("content");
        Node* barPicture = content ? content->getChildByName("bar") : nullptr;
        ASSERT_TRUE(barPicture);
        Node* barCard = bar->getChildByName("desc");
        ASSERT_TRUE(barCard);
        const Vec2 barHome = content->getParent()->convertToWorldSpace(content->getPosition()),
                   cardHome = barCard->getParent()->convertToWorldSpace(barCard->getPosition());
        // The other pads and towers about a place.
        auto neighboursOf = [&](const Vec2& mapPoint) {
            std::vector<level::Box> out;
            for (const IntrusivePtr<TowerPlace>& p : game->getTowerPlaces())
                if (p->isVisible() && p->getPosition().distance(mapPoint) > 1) {
                    const Vec2 s = onScreenAt(p->getPosition());
                    out.push_back(level::padBox({s.x, s.y}));
                }
            for (const IntrusivePtr<Unit>& unit : game->getBoard().getUnits())
                if (unit->getUnitType() == UNIT_TYPE_TOWER && unit->getPosition().distance(mapPoint) > 60) {
                    const Vec2 s = onScreenAt(unit->getPosition());
                    out.push_back(level::towerBox({s.x, s.y}));
                }
            return out;
        };
        auto countUnder = [](const std::vector<level::Box>& boxes, const level::Box& box) {
            return std::count_if(boxes.begin(), boxes.end(),
                                 [&](const level::Box& n) { return level::overlap(box, n); });
        };
        for (BuildPlace& place : places) {
            SCOPED_TRACE("the place at " + place.name);
            bool seen = false;
            for (const Vec2& view : views) {
                look(game, view == Vec2::ZERO ? start - game->getScroller()->getPosition() : view);
                const Vec2 at = onScreenAt(place.mapPoint);
                if ((seen = onScreen(level::towerBox({at.x, at.y})))) break;
            }
            if (!seen) continue;  // the other test tells of a tower never wholly in the window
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
            // The bar and its card, against the bar at either end of the screen (at the bottom as described,
            // or at the top under the HUD's row) with its card anywhere along the bar's side.
            if (Node* desc = bar->getChildByName("desc");
                desc && waitFor([desc] { return shown(desc) && desc->getNumberOfRunningActions() == 0; })) {
                ++bars;
                const level::Box barBox = screenBox(barPicture), cardBox = screenBox(desc);
                const std::vector<int> road = roadSums();
                const double under = roadIn(barBox, road) + roadIn(cardBox, road);
                const Vec2 at = onScreenAt(place.mapPoint);
                // The tallest tower as the battle weighs it, which the bar keeps in view.
                std::vector<level::Box> keep = {toBox(waveIconPlacement::towerBox(at))};
                for (const Target& t : entrances(game))
                    keep.push_back(t.box);
                const std::vector<level::Box> neighbours = neighboursOf(place.mapPoint);
                const auto hiddenNeighbours =
                    countUnder(neighbours, barBox) + countUnder(neighbours, cardBox);
                const double bw = barBox.x1 - barBox.x0, bh = barBox.y1 - barBox.y0,
                             cw = cardBox.x1 - cardBox.x0, ch = cardBox.y1 - cardBox.y0;
                double best = under;
                level::Box bestBar = barBox, bestCard = cardBox;
                // The card stands as far from the bar at the top as the description puts it at the bottom.
                const double topBar = kScreen.height - MenuTower::kHudBand - bh / 2;
                for (const auto& [barY, cardY] :
                     {std::pair{static_cast<double>(barHome.y), cardHome.y - ch / 2},
                      std::pair{topBar, topBar - (cardHome.y - barHome.y) - ch / 2}}) {
                    const level::Box b{barHome.x - bw / 2, barY - bh / 2, barHome.x + bw / 2, barY + bh / 2};
                    // The bar's card keeps the layout's margin of 8 from the screen's sides.
                    for (double x0 = 8; x0 + cw <= kScreen.width - 8; x0 += 8) {
                        const level::Box c{x0, cardY, x0 + cw, cardY + ch};
                        if (std::any_of(keep.begin(), keep.end(), [&](const level::Box& k) {
                                return level::overlap(b, k) || level::overlap(c, k);
                            }))
                            continue;
                        const double r = roadIn(b, road) + roadIn(c, road);
                        if (countUnder(neighbours, b) + countUnder(neighbours, c) <= hiddenNeighbours &&
                            r < best) {
                            best = r;
                            bestBar = b;
                            bestCard = c;
                        }
                    }
                }
                if (under > best * kShare + kAllowance)
                    faults.push_back(name + ": the build bar at " + place.name + " " + where(barBox) +
                                     " and its card " + where(cardBox) + " hide " +
                                     std::to_string(static_cast<int>(under)) + " px of road where " +
                                     std::to_string(static_cast<int>(best)) + " would do, the bar at " +
                                     where(bestBar) + " and its card at " + where(bestCard));
            }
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
            for (const Target& t : entrances(game))
                keep.push_back(t.box);
            // The other pads and towers: a card may hide road where every clearer one hides more of them.
            const std::vector<level::Box> neighbours = neighboursOf(place.mapPoint);
            auto neighboursUnder = [&](const level::Box& box) { return countUnder(neighbours, box); };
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
    RecordProperty("bars", bars);
    RecordProperty("cardsOverRoad", overRoad);
    RecordProperty("roadUnderCards", static_cast<int>(areaUnder));
    RecordProperty("roadUnderBestCards", static_cast<int>(areaAtBest));
    RecordProperty("faults", static_cast<int>(faults.size()));
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << cards << " cards and " << bars
                                << " build bars hide more road than they must (" << overRoad
                                << " over some road; " << static_cast<int>(areaUnder)
                                << " px of road under them, " << static_cast<int>(areaAtBest)
                                << " at the best places):" << all;
}

}  // namespace
