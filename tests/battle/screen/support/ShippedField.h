// The shared part of the field check over every shipped level (the ShippedField tests): the fixture that
// starts a level past its hints and drags its map to the views a player looks at, the boxes of what the
// battle draws and of what the player must see, and the verdict over a table of levels not yet clear.
#pragma once

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../../player/FreshPlayerTest.h"
#include "../../support/BattleTouches.h"
#include "../../support/StagedLevels.h"
#include "app/data/UserData.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveIcon.h"
#include "battle/waves/WaveIconPlacement.h"
#include "battle/waves/WaveInfo.h"
#include "levelmaker/PlaceReach.h"

namespace shippedfield {

using namespace cocos2d;
namespace level = kav::level;

inline const Size kScreen(1366, 768);

// A fault and the level, as the game numbers it, that has it (0 for the bonus level).
struct Fault {
    int level;
    std::string text;
    bool operator<(const Fault& other) const {
        return std::tie(level, text) < std::tie(other.level, other.text);
    }
    bool operator==(const Fault& other) const { return level == other.level && text == other.text; }
};

inline std::string levelName(int index) {
    return index == 100 ? "the bonus level" : "level " + std::to_string(index + 1);
}

// Fails on every fault of a level not on the table, and on a level on the table that has none.
inline void judge(std::vector<Fault> faults, const std::vector<int>& levels, const std::string& kind,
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

inline level::Box toBox(const Rect& r) {
    return {r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY()};
}

inline bool onScreen(const level::Box& b) {
    return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= kScreen.width && b.y1 <= kScreen.height;
}

// A node's box on the screen, as it draws.
inline level::Box screenBox(Node* node) {
    const Size size = node->getContentSize();
    Vec2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const Vec2& corner : {Vec2::ZERO, Vec2(size.width, 0), Vec2(0, size.height), Vec2(size)}) {
        const Vec2 at = node->convertToWorldSpace(corner);
        low = Vec2(std::min(low.x, at.x), std::min(low.y, at.y));
        high = Vec2(std::max(high.x, at.x), std::max(high.y, at.y));
    }
    return {low.x, low.y, high.x, high.y};
}

inline bool shown(Node* node) {
    for (Node* up = node; up; up = up->getParent())
        if (!up->isVisible()) return false;
    return true;
}

// The hearth's picture on the screen: what the Murk walk to must stay in view.
inline std::vector<level::Box> hearths(GameLayer* game) {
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

inline std::string where(const level::Box& b) {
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

    // A wave icon for every road, each placed alone as the battle places the one it shows when a wave
    // comes by that road: any road may bring a wave, and only one icon shows at a time.
    static std::vector<Cover> everyRoadsHorn(GameLayer* game) {
        std::vector<Cover> out;
        int index = 0;
        for (const Route& route : game->getBoard().getRoutes()) {
            const int road = index++;
            if (route.main.empty()) continue;
            IntrusivePtr<WaveIcon> icon =
                ::create<WaveIcon>(route.main.front().position, WaveIcon::Callback(), 0.0f, 0.0f);
            if (!icon) continue;
            game->getInterface()->addChild(icon.get(), 99);
            icon->setElapsed(1);
            icon->update(0);
            out.push_back({"the wave icon of road " + std::to_string(road), screenBox(icon->getRing())});
            icon->removeFromParent();
        }
        return out;
    }

    // Every road's wave icon shown by the battle itself, as waves by all the roads at once would show them,
    // before anything opens over the field: the tower menus see them as they see the HUD. Taken off with
    // hideHorns.
    static std::vector<IntrusivePtr<WaveIcon>> showEveryRoadsHorn(GameLayer* game) {
        std::vector<IntrusivePtr<WaveIcon>> shownNow;
        const size_t before = game->getWaveIcons().size();
        for (const Route& route : game->getBoard().getRoutes()) {
            if (route.main.empty()) continue;
            // A wave number no tutorial waits for.
            WaveInfo wave;
            wave.waveNumber = 999;
            game->addWaveIcon(route.main.front().position, wave, 0.0f);
        }
        for (size_t i = before; i < game->getWaveIcons().size(); ++i) {
            const IntrusivePtr<WaveIcon>& icon = game->getWaveIcons()[i];
            icon->setElapsed(1);
            icon->update(0);
            shownNow.push_back(icon);
        }
        return shownNow;
    }

    static void hideHorns(const std::vector<IntrusivePtr<WaveIcon>>& icons) {
        for (const IntrusivePtr<WaveIcon>& icon : icons)
            icon->removeFromParent();
    }

    // The tower menu's buttons as they show, each under its own name.
    static std::vector<Cover> menuButtons(MenuTower* menu, const std::string& place) {
        std::vector<Cover> out;
        for (const char* name : {"upgrade", "upgrade_un", "sell", "confirm", "confirm_un", "lock"})
            if (Node* item = menu->getItem(name); item && shown(item))
                out.push_back(
                    {"the " + std::string(name) + " button of the tower at " + place, screenBox(item)});
        return out;
    }

    // Where a road's walkers pass under a cover as the map now stands: along each of the road's lanes, the
    // stretches where a walker standing on the lane has half its body or more under the cover on the
    // screen, the longest of each cover that is over `tolerance` long, told with the point where it
    // begins. A common creature's body is 48 x 36, its picture's middle 24 above its feet.
    static constexpr float kBodyRise = 24;
    static std::vector<std::string> roadsUnder(GameLayer* game, const std::vector<Cover>& covers,
                                               float tolerance) {
        std::vector<std::string> out;
        Node* map = game->getScroller();
        int index = 0;
        for (const Route& route : game->getBoard().getRoutes()) {
            const int road = index++;
            for (const Cover& cover : covers) {
                const level::Box near{cover.box.x0, cover.box.y0 - kBodyRise, cover.box.x1,
                                      cover.box.y1 - kBodyRise};
                float longest = 0;
                Vec2 from;
                for (const std::vector<RoutePoint>* lane : {&route.main, &route.left, &route.right}) {
                    float run = 0;
                    Vec2 runFrom;
                    for (size_t i = 1; i < lane->size(); ++i) {
                        const Vec2 a = map->convertToWorldSpace((*lane)[i - 1].position),
                                   b = map->convertToWorldSpace((*lane)[i].position);
                        const int steps = std::max(1, static_cast<int>(a.distance(b) / 2));
                        const float step = a.distance(b) / static_cast<float>(steps);
                        for (int k = 1; k <= steps; ++k) {
                            const Vec2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
                            const bool under = p.x >= 0 && p.x <= kScreen.width && p.y >= 0 &&
                                               p.y <= kScreen.height && p.x >= near.x0 && p.x <= near.x1 &&
                                               p.y >= near.y0 && p.y <= near.y1;
                            if (!under) {
                                run = 0;
                                continue;
                            }
                            if (run == 0) runFrom = p;
                            run += step;
                            if (run > longest) {
                                longest = run;
                                from = runFrom;
                            }
                        }
                    }
                }
                if (longest > tolerance)
                    out.push_back("road " + std::to_string(road) + " runs " +
                                  std::to_string(static_cast<int>(longest)) + " px under " + cover.what +
                                  " " + where(cover.box) + " from " +
                                  std::to_string(static_cast<int>(from.x)) + "x" +
                                  std::to_string(static_cast<int>(from.y)));
            }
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
inline std::vector<std::string> creaturesWithPages(int index) {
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

struct BuildPlace {
    std::string name;  // the board's coordinates, as the level source writes them
    Vec2 mapPoint;
    IntrusivePtr<Unit> tower;
};

}  // namespace shippedfield
