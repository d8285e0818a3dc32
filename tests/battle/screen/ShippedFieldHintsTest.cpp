// Every hint a shipped level shows stands clear of the pads and towers it does not point at: each battle
// hint, shown by hand alone over the level as it starts. Played with the other field checks in a process
// of their own (KAV_SHIPPED_FIELD=1 battle_tests --gtest_filter=ShippedField.*).
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/ShippedField.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/tutorials/HintPlacement.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/resources/ImageManager.h"

using namespace cocos2d;
namespace level = kav::level;

namespace {

using namespace shippedfield;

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

}  // namespace
