// Nothing the battle draws over the field covers what the player must tap or watch. Every shipped level
// plays in both modes with the battle's own layouts: the HUD with the bonus items' bar open, the wave icons
// where their roads enter, and at every place the build bar opened, a tower built, and the tower's card
// and menu opened. A pad, a tower or the spot where a road comes onto the screen under any of them is a
// fault; so is a tower that never stands wholly inside the window, a pad or a tower under the hearth's
// picture, a road that walks its creatures under the HUD, a wave icon on a tower menu's button, and wave
// icons, new-creature icons and the HUD over each other. The levels play only in a process of their own
// (KAV_SHIPPED_FIELD=1 battle_tests --gtest_filter=ShippedField.*), where the game's tables are the first
// its process reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/ShippedField.h"
#include "app/data/ScoreCounter.h"
#include "battle/items/BoxMenu.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/screen/UnitInfo.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveIcon.h"
#include "framework/resources/ImageManager.h"

using namespace cocos2d;
namespace level = kav::level;

namespace {

using namespace shippedfield;

// The levels, as the game numbers them, whose fields are known not to be clear yet: their faults are
// told, not failed, and a level here that has come clear fails until it is taken off. One table for each
// kind of fault: the first for what the field check held before it walked whole roads and opened the
// towers' menus, which no level has now.
const std::set<int> kNotYetClear = {};
// Roads that walk their creatures under the HUD.
const std::set<int> kRoadsNotYetClear = {9, 11, 12, 14, 17, 23, 26, 29};
// Wave icons on a tower menu's buttons.
const std::set<int> kHornsOnMenusNotYetClear = {};
// New-creature icons on a tower menu's buttons or on each other, with every creature of the level met and
// every place built: their column at the right edge stands where the menus of the towers there open.
const std::set<int> kNewCreatureIconsNotYetClear = {};

// How far a road may walk its creatures under the HUD: a walker may brush a button's corner, but one hidden
// for longer than half its own width hides the button as well.
constexpr float kRoadUnderHud = 24;

TEST_F(ShippedField, NothingTheBattleDrawsCoversAPadATowerOrARoadsEntry) {
    if (!std::getenv("KAV_SHIPPED_FIELD"))
        GTEST_SKIP() << "played in a process of its own, with KAV_SHIPPED_FIELD";
    const std::vector<int> levels = battletest::stagedLevels(KAV_RESOURCES_DIR);
    if (levels.empty()) GTEST_SKIP() << "no level files staged in " << KAV_RESOURCES_DIR;
    std::vector<Fault> faults, roadFaults, menuFaults, iconFaults, hornIconFaults;
    for (int index : levels)
        for (int mode : {0, 1}) {
            const std::string name = levelName(index) + (mode ? " hard" : " normal");
            SCOPED_TRACE(name);
            auto faultIn = [&](std::vector<Fault>& into) {
                return [&into, &name, index](const std::string& text) {
                    into.push_back({index == 100 ? 0 : index + 1, name + ": " + text});
                };
            };
            const auto fault = faultIn(faults), roadFault = faultIn(roadFaults),
                       menuFault = faultIn(menuFaults), iconFault = faultIn(iconFaults),
                       hornIconFault = faultIn(hornIconFaults);
            IntrusivePtr<GameScene> scene = startPastTheHints("field", index, mode);
            ASSERT_TRUE(scene);
            GameLayer* game = scene->getGameLayer();
            // The views a player looks at: where the level starts, and the map dragged to its ends.
            const std::vector<Vec2> views = {Vec2::ZERO, Vec2(0, 4000), Vec2(0, -4000), Vec2(4000, 0),
                                             Vec2(-4000, 0)};
            const Vec2 start = game->getScroller()->getPosition();

            // The roads' whole courses on the screen, under the HUD as the level starts (the bonus items'
            // bar shut, as it stays until the player opens it), in every view.
            for (const Vec2& view : views) {
                look(game, view == Vec2::ZERO ? start - game->getScroller()->getPosition() : view);
                for (const std::string& run : roadsUnder(game, hud(), kRoadUnderHud))
                    roadFault(run);
            }
            look(game, start - game->getScroller()->getPosition());

            for (const IntrusivePtr<BoxMenu>& box : game->getBoxMenus()) {
                box->open();
                box->process();
            }
            frame();
            ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, 1000000);

            std::vector<BuildPlace> places;
            for (const IntrusivePtr<TowerPlace>& p : game->getTowerPlaces())
                if (p->isVisible() && p->isActive()) {
                    const Vec2 at = p->getPosition();
                    places.push_back({std::to_string(static_cast<int>(at.x)) + "x" +
                                          std::to_string(static_cast<int>(at.y)),
                                      at, nullptr});
                }
            auto padBox = [game](const BuildPlace& p) {
                const Vec2 at = game->getScroller()->convertToWorldSpace(p.mapPoint);
                return level::padBox({at.x, at.y});
            };
            auto towerBox = [game](const BuildPlace& p) {
                const Vec2 at = game->getScroller()->convertToWorldSpace(p.mapPoint);
                return level::towerBox({at.x, at.y});
            };

            // No pad stands under the hearth's picture.
            for (const level::Box& hearth : hearths(game))
                for (const BuildPlace& p : places)
                    if (level::overlap(padBox(p), hearth))
                        fault("the pad at " + p.name + " is under the hearth's picture " + where(hearth));

            // A view where the place's tower stands wholly in the window, else one where its pad does.
            auto see = [&](const BuildPlace& place) {
                for (bool wholeTower : {true, false})
                    for (const Vec2& view : views) {
                        if (view == Vec2::ZERO) {
                            look(game, start - game->getScroller()->getPosition());
                        } else {
                            look(game, view);
                        }
                        if (onScreen(wholeTower ? towerBox(place) : padBox(place))) return true;
                    }
                return false;
            };
            // A tap on the tower opens its menu and card; null when they do not come.
            auto openMenu = [&](const BuildPlace& place) -> MenuTower* {
                battletest::tapMap(game, place.mapPoint);
                MenuTower* menu = game->getUpgradeMenu();
                Node* card = menu->getChildByName("desc");
                if (!waitFor([menu, card] {
                        return menu->getUnit() && card && shown(card) &&
                               card->getNumberOfRunningActions() == 0;
                    }))
                    return nullptr;
                return menu;
            };

            // At each place, in a view where it stands wholly inside the window: the build bar opened, the
            // first tower built, its card opened.
            for (BuildPlace& place : places) {
                SCOPED_TRACE("the place at " + place.name);
                if (!see(place)) {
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

                // The tower's card, opened by a tap on the tower while every road's wave icon shows: the menu
                // meets them where they stood before it opened.
                const std::vector<IntrusivePtr<WaveIcon>> shownHorns = showEveryRoadsHorn(game);
                const std::vector<Cover> hornsBefore = horns(game);
                MenuTower* menu = openMenu(place);
                if (!menu) {
                    hideHorns(shownHorns);
                    fault("tapping the tower at " + place.name + " opened no card");
                    continue;
                }
                Node* card = menu->getChildByName("desc");
                const std::vector<Cover> cardCovers = {{"the tower's card", screenBox(card)}};
                // Beside its tower the card may hide a neighbour where every side would; never its own
                // tower, nor where a road comes in.
                std::vector<Target> watched = entrances(game);
                watched.push_back({"its own tower", towerBox(place)});
                watched.push_back({"its own pad", padBox(place)});
                for (const Target& t : watched)
                    if (std::string c = coveredBy(t, cardCovers); !c.empty())
                        fault("the card of the tower at " + place.name + " covers " + t.what);

                // Its buttons, and the sale's confirmation where a tap on "sell" puts it, against the wave
                // icons where they stood as it opened and where they stand now, and the icon any road may
                // bring up while it is open.
                std::vector<Cover> buttons = menuButtons(menu, place.name);
                if (mlMenuItem* sell = menu->getSellItem(); sell && shown(sell)) {
                    menu->onSell(sell);
                    frame();
                    for (const Cover& b : menuButtons(menu, place.name))
                        if (b.what.rfind("the confirm", 0) == 0) buttons.push_back(b);
                }
                std::vector<Cover> hornsHere = hornsBefore;
                for (const std::vector<Cover>& more : {horns(game), everyRoadsHorn(game)})
                    hornsHere.insert(hornsHere.end(), more.begin(), more.end());
                for (const Cover& b : buttons)
                    for (const Cover& h : hornsHere)
                        if (level::overlap(b.box, h.box))
                            menuFault(h.what + " " + where(h.box) + " stands on " + b.what + " " +
                                      where(b.box));
                menu->hide();
                hideHorns(shownHorns);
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
                for (const BuildPlace& p : places) {
                    watched.push_back({"the pad at " + p.name, padBox(p)});
                    if (p.tower) watched.push_back({"the tower at " + p.name, towerBox(p)});
                }
                std::vector<Cover> icons = horns(game);
                for (const Cover& h : everyRoadsHorn(game))
                    icons.push_back(h);
                const std::vector<Cover> fixed = hud();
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

            // Met for the first time where the level starts, each of its creatures with a page lines up
            // its new-creature icon in the column at the right edge, clear of the towers, the hearth and
            // where a road comes in.
            look(game, start - game->getScroller()->getPosition());
            for (const std::string& creature : creaturesWithPages(index))
                if (IntrusivePtr<Unit> unit =
                        ::create<Unit>(std::string("ini/units/"), creature + ".xml", nullptr))
                    game->onUnitCreated(unit);
            std::vector<Node*> newIcons;
            for (Node* child : game->getInterface()->getChildren())
                if (dynamic_cast<UnitInfo*>(child)) newIcons.push_back(child);
            waitFor([&newIcons] {
                return std::all_of(newIcons.begin(), newIcons.end(),
                                   [](Node* icon) { return icon->getNumberOfRunningActions() == 0; });
            });
            std::vector<Cover> iconCovers;
            for (Node* icon : newIcons)
                if (Node* button = icon->getChildByName("icon"))
                    iconCovers.push_back({"the new-creature icon", screenBox(button)});
            std::vector<Target> watched = entrances(game);
            for (const BuildPlace& p : places)
                if (p.tower) watched.push_back({"the tower at " + p.name, towerBox(p)});
            for (const level::Box& hearth : hearths(game))
                watched.push_back({"the hearth's picture", hearth});
            for (const Target& t : watched)
                if (std::string c = coveredBy(t, iconCovers); !c.empty()) fault(c + " covers " + t.what);

            // The wave icons, the new-creature icons, the HUD and the tower menus' buttons keep off each
            // other: any road's icon may show beside the new-creature icons already met.
            std::vector<Cover> roadHorns = horns(game);
            for (const Cover& h : everyRoadsHorn(game))
                roadHorns.push_back(h);
            const std::vector<Cover> fixed = hud();
            auto apart = [](const std::vector<Cover>& these, const std::vector<Cover>& those,
                            const std::function<void(const std::string&)>& told) {
                for (const Cover& a : these)
                    for (const Cover& b : those)
                        if (&a != &b && level::overlap(a.box, b.box))
                            told(a.what + " " + where(a.box) + " and " + b.what + " " + where(b.box) +
                                 " overlap");
            };
            apart(roadHorns, iconCovers, hornIconFault);
            apart(iconCovers, fixed, iconFault);
            for (size_t i = 0; i < iconCovers.size(); ++i)
                apart({iconCovers[i]}, {iconCovers.begin() + static_cast<long>(i) + 1, iconCovers.end()},
                      iconFault);
            // Each tower's menu opened with the new-creature icons on show keeps its buttons off them.
            for (const BuildPlace& place : places) {
                if (!place.tower || !see(place)) continue;
                SCOPED_TRACE("the menu of the tower at " + place.name + " by the new-creature icons");
                MenuTower* menu = openMenu(place);
                if (!menu) continue;
                apart(menuButtons(menu, place.name), iconCovers, iconFault);
                menu->hide();
                frame();
            }
            // The wave icons keep off the HUD as they are placed: any that meets it is the field's fault.
            for (const Cover& h : roadHorns)
                if (std::string c = coveredBy({h.what, h.box}, fixed); !c.empty())
                    fault(h.what + " " + where(h.box) + " meets " + c);

            director->purgeDirector();
            scene.reset();
            ImageManager::getInstance()->reset();
        }
    judge(faults, levels, "things covered", kNotYetClear);
    judge(roadFaults, levels, "stretches of road under the HUD", kRoadsNotYetClear);
    judge(menuFaults, levels, "wave icons on a tower menu's buttons", kHornsOnMenusNotYetClear);
    judge(iconFaults, levels, "new-creature icons over other things", kNewCreatureIconsNotYetClear);
    judge(hornIconFaults, levels, "wave icons over new-creature icons", {});
}

}  // namespace
