// Nothing the battle draws over the field covers what the player must tap or watch. Every shipped level
// plays in both modes with the battle's own layouts: the HUD with the bonus items' bar open, the wave icons
// where their roads enter, and at every place the build bar opened, a tower built, and the tower's card
// opened. A pad, a tower or the spot where a road comes onto the screen under any of them is a fault; so
// is a tower that never stands wholly inside the window, and a pad or a tower under the hearth's picture.
// Every hint a level shows stands clear of the pads and towers it does not point at. The levels play only
// in a process of their own (KAV_SHIPPED_FIELD=1 battle_tests --gtest_filter=ShippedField.*), where the
// game's tables are the first its process reads.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <iostream>
#include <tuple>
#include <utility>
#include <vector>

#include "../player/FreshPlayerTest.h"
#include "../support/BattleTouches.h"
#include "../support/StagedLevels.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "battle/items/BoxMenu.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/menus/TowerCard.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/screen/UnitInfo.h"
#include "battle/tutorials/HintPlacement.h"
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

// The levels, as the game numbers them, whose fields are known not to be clear yet: their faults are
// told, not failed, and a level here that has come clear fails until it is taken off. The hints' check
// has none, and neither has this one now.
const std::set<int> kNotYetClear = {};

// A fault and the level, as the game numbers it, that has it (0 for the bonus level).
struct Fault {
    int level;
    std::string text;
    bool operator<(const Fault& other) const {
        return std::tie(level, text) < std::tie(other.level, other.text);
    }
    bool operator==(const Fault& other) const { return level == other.level && text == other.text; }
};

std::string levelName(int index) {
    return index == 100 ? "the bonus level" : "level " + std::to_string(index + 1);
}

// Fails on every fault of a level not on the table, and on a level on the table that has none.
void judge(std::vector<Fault> faults, const std::vector<int>& levels, const std::string& kind,
           const std::set<int>& notYetClear) {
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    std::string failing, known;
    int count = 0;
    std::set<int> faulty;
    for (const Fault& f : faults) {
        faulty.insert(f.level);
        if (notYetClear.count(f.level)) {
            known += "\n  " + f.text;
        } else {
            failing += "\n  " + f.text;
            ++count;
        }
    }
    for (int index : levels)
        if (const int number = index == 100 ? 0 : index + 1;
            notYetClear.count(number) && !faulty.count(number)) {
            failing += "\n  " + levelName(index) + " is clear now: take it off the table";
            ++count;
        }
    if (!known.empty()) std::cout << "Known, on levels not yet clear:" << known << std::endl;
    EXPECT_EQ(count, 0) << count << " " << kind << ":" << failing;
}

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

// The hearth's picture on the screen: what the Murk walk to must stay in view.
std::vector<level::Box> hearths(GameLayer* game) {
    std::vector<level::Box> out;
    std::function<Node*(Node*)> picture = [&picture](Node* node) -> Node* {
        for (Node* child : node->getChildren()) {
            if (child->getName() == "sprite") return child;
            if (Node* found = picture(child)) return found;
        }
        return nullptr;
    };
    for (Node* child : game->getObjects()->getChildren())
        if (auto* unit = dynamic_cast<Unit*>(child); unit && unit->getUnitType() == UNIT_TYPE_BASE)
            if (Node* drawn = picture(unit); drawn && shown(drawn)) out.push_back(screenBox(drawn));
    return out;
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

    // A level started for a fresh player past the hints (the first level's tutorial holds the map while it
    // points at the horn; the hints have a check of their own), once its first horn shows and it takes
    // input; null, with the reason told, when it does not come.
    IntrusivePtr<GameScene> startPastTheHints(const char* player, int index, int mode) {
        if (!enterFreshPlayer(player, index)) return nullptr;
        UserData::getInstance()->set<bool>("usetutorial", false);
        IntrusivePtr<GameScene> scene = ::create<GameScene>(index, mode);
        if (!scene) return nullptr;
        Director* director = Director::getInstance();
        director->runWithScene(scene.get());
        director->drawScene(0);
        GameLayer* game = scene->getGameLayer();
        if (!game) return nullptr;
        if (!waitFor([game] {
                return std::any_of(game->getWaveIcons().begin(), game->getWaveIcons().end(),
                                   [](const IntrusivePtr<WaveIcon>& icon) { return icon->isVisible(); });
            })) {
            ADD_FAILURE() << "no wave icon came";
            return nullptr;
        }
        if (!waitFor([game] { return game->isInputAllowed(); })) {
            ADD_FAILURE() << "the level took no input";
            return nullptr;
        }
        return scene;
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

// The creatures a level sends that have a page to open from their new-creature icon.
std::vector<std::string> creaturesWithPages(int index) {
    const std::filesystem::path resources(KAV_RESOURCES_DIR);
    pugi::xml_document doc;
    std::set<std::string> names;
    if (doc.load_file((resources / ("ini/maps/map" + std::to_string(index) + ".xml")).c_str()))
        for (const pugi::xpath_node& found : doc.select_nodes("//wave[@name] | //wave/unit[@name]")) {
            const std::string name = found.node().attribute("name").as_string();
            if (std::filesystem::exists(resources / ("ini/unitinfo/" + name + ".xml"))) names.insert(name);
        }
    return {names.begin(), names.end()};
}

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
    std::vector<Fault> faults;
    for (int index : levels)
        for (int mode : {0, 1}) {
            const std::string name = levelName(index) + (mode ? " hard" : " normal");
            SCOPED_TRACE(name);
            auto fault = [&](const std::string& text) {
                faults.push_back({index == 100 ? 0 : index + 1, name + ": " + text});
            };
            IntrusivePtr<GameScene> scene = startPastTheHints("field", index, mode);
            ASSERT_TRUE(scene);
            GameLayer* game = scene->getGameLayer();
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

            // No pad stands under the hearth's picture.
            for (const level::Box& hearth : hearths(game))
                for (const Place& p : places)
                    if (level::overlap(padBox(p), hearth))
                        fault("the pad at " + p.name + " is under the hearth's picture " + where(hearth));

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
            for (const Place& p : places)
                if (p.tower) watched.push_back({"the tower at " + p.name, towerBox(p)});
            for (const level::Box& hearth : hearths(game))
                watched.push_back({"the hearth's picture", hearth});
            for (const Target& t : watched)
                if (std::string c = coveredBy(t, iconCovers); !c.empty()) fault(c + " covers " + t.what);

            director->purgeDirector();
            scene.reset();
            ImageManager::getInstance()->reset();
        }
    judge(faults, levels, "things covered", kNotYetClear);
}

// A battle hint and the levels it shows on.
struct Hint {
    std::string name, file;
    std::set<int> levels;  // map indices; every level when `everywhere`
    bool everywhere = false;
};

// The battle's hints from the tutorials' file: one a level's start runs ("level0_enter", "level_start_N")
// shows on that level, and so does one that comes after it; one another battle event runs with no hint
// before it (the out-of-coppers hint) may show on any level. The screens' hints are not the field's.
std::vector<Hint> battleHints(const std::filesystem::path& resources) {
    pugi::xml_document doc;
    if (!doc.load_file((resources / "ini/tutorial/tutorials.xml").c_str())) return {};
    const pugi::xml_node root = doc.document_element();
    std::map<std::string, std::string> after, file;
    for (const pugi::xml_node& e : root.child("list").children()) {
        after[e.name()] = e.attribute("after").as_string();
        file[e.name()] = e.attribute("filename").as_string();
    }
    std::map<std::string, Hint> hints;
    for (const pugi::xml_node& e : root.child("events").child("run").children()) {
        const std::string event = e.name(), name = e.attribute("value").as_string();
        // A screen's hint, or the story's ending after the battle, is not the field's.
        if (event.rfind("level", 0) != 0 && event.rfind("boxmenu_", 0) != 0) continue;
        Hint& h = hints[name];
        h.name = name;
        h.file = file[name];
        if (event == "level0_enter") {
            h.levels.insert(0);
        } else if (event.rfind("level_start_", 0) == 0) {
            h.levels.insert(std::atoi(event.c_str() + 12));
        } else if ((event.rfind("level_", 0) == 0 || event.rfind("boxmenu_", 0) == 0) &&
                   after[name].empty()) {
            h.everywhere = true;
        }
    }
    // One that comes after another shows where that one does.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& [name, h] : hints)
            if (auto before = hints.find(after[name]); before != hints.end())
                for (int level : before->second.levels)
                    grew |= h.levels.insert(level).second;
    }
    std::vector<Hint> out;
    for (auto& [name, h] : hints)
        if (h.everywhere || !h.levels.empty()) out.push_back(h);
    return out;
}

TEST_F(ShippedField, EveryHintStandsClearOfThePadsAndTowersItDoesNotPointAt) {
    if (!std::getenv("KAV_SHIPPED_FIELD"))
        GTEST_SKIP() << "played in a process of its own, with KAV_SHIPPED_FIELD";
    const std::vector<int> levels = battletest::stagedLevels(KAV_RESOURCES_DIR);
    if (levels.empty()) GTEST_SKIP() << "no level files staged in " << KAV_RESOURCES_DIR;
    const std::vector<Hint> hints = battleHints(KAV_RESOURCES_DIR);
    ASSERT_FALSE(hints.empty()) << "no battle hints read";
    std::vector<Fault> faults;
    for (int index : levels) {
        std::vector<const Hint*> here;
        for (const Hint& h : hints)
            if (h.everywhere || h.levels.count(index)) here.push_back(&h);
        if (here.empty()) continue;
        SCOPED_TRACE(levelName(index));
        // Each hint is shown by hand, alone, over the level as it starts.
        IntrusivePtr<GameScene> scene = startPastTheHints("hints", index, 0);
        ASSERT_TRUE(scene);
        GameLayer* game = scene->getGameLayer();

        // Every pad, and the tallest tower that may stand on it, and every tower the level gives.
        struct Stand {
            Node* place;
            std::string what;
            level::Box box;
        };
        std::vector<Stand> stands;
        for (const IntrusivePtr<TowerPlace>& p : game->getTowerPlaces())
            if (p->isVisible() && p->isActive()) {
                const Vec2 at = game->getScroller()->convertToWorldSpace(p->getPosition());
                const std::string name = std::to_string(static_cast<int>(p->getPositionX())) + "x" +
                                         std::to_string(static_cast<int>(p->getPositionY()));
                stands.push_back({p.get(), "the pad at " + name, level::padBox({at.x, at.y})});
                stands.push_back({p.get(), "a tower at " + name, level::towerBox({at.x, at.y})});
            }
        for (const IntrusivePtr<Unit>& unit : game->getBoard().getUnits())
            if (unit->getUnitType() == UNIT_TYPE_TOWER && unit->getParent()) {
                const Vec2 at = unit->getParent()->convertToWorldSpace(unit->getPosition());
                stands.push_back({nullptr,
                                  "the tower at " + std::to_string(static_cast<int>(at.x)) + "x" +
                                      std::to_string(static_cast<int>(at.y)),
                                  level::towerBox({at.x, at.y})});
            }

        for (const Hint* hint : here) {
            SCOPED_TRACE(hint->name);
            // The place a hint stands on ("autopos") is what it points at.
            Node* pointsAt = nullptr;
            pugi::xml_document doc;
            if (doc.load_file((std::filesystem::path(KAV_RESOURCES_DIR) / hint->file).c_str()))
                if (const char* path = doc.document_element().attribute("autopos").as_string(); *path)
                    pointsAt = getNodeByPath(scene.get(), path);
            IntrusivePtr<Tutorial> shownHint = Tutorial::create(hint->file);
            ASSERT_TRUE(shownHint);
            frame();
            // A question with its own buttons (the story's choice) is a dialog over the battle, not a hint.
            const bool asks = std::any_of(shownHint->getChildren().begin(), shownHint->getChildren().end(),
                                          [](Node* part) { return dynamic_cast<Menu*>(part) != nullptr; });
            if (asks) {
                TutorialManager::getInstance()->close(shownHint.get());
                frame();
                continue;
            }
            for (Node* part : shownHint->getChildren()) {
                const Rect drawn = hintPlacement::drawnBox(part);
                if (drawn.size.width <= 0) continue;
                const level::Box box = toBox(drawn);
                for (const Stand& stand : stands)
                    if (stand.place != pointsAt && level::overlap(box, stand.box))
                        faults.push_back({index == 100 ? 0 : index + 1,
                                          levelName(index) + ": the hint " + hint->name + "'s " +
                                              part->getName() + " " + where(box) + " covers " + stand.what});
            }
            TutorialManager::getInstance()->close(shownHint.get());
            frame();
        }
        director->purgeDirector();
        scene.reset();
        ImageManager::getInstance()->reset();
    }
    // Every level's hints are clear already.
    judge(faults, levels, "hints over the field", {});
}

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
        for (Place& place : places) {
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
