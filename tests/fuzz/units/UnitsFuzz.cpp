// Fuzzes a unit description: the bytes become "ini/units/fuzz.xml" beside a small creep table, and are
// built as a Unit, a wave creep and a tower that replaces another, on a recording game layer, with the
// battle events registered as the game registers them. Each unit then targets, shoots, takes hits, burns,
// walks a short route, dies and is cleared, over a few frames. Nothing in a description may crash, hang or
// leak, and every unit made holds the bounds its schema reads it through: a health that can be taken, a
// velocity that arrives, angles within a turn.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "battle/support/GameTypes.h"
#include "battle/support/RecordingGameLayer.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "cocos2d.h"
#include "framework/documents/DataBase.h"
#include "framework/support/DesignScreen.h"
#include "framework/support/GeneratedArt.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

using namespace cocos2d;

namespace {

struct Program {
    kavtest::ProgramFolder folder{"units-fuzz", {.enter = true, .savesInside = true, .inMemory = true}};

    Program() {
        if (!folder.ok()) std::abort();
        kavtest::silenceLog();
        folder.writeFile("Resources/ini/database.xml",
                         "<database><creeps><fuzz>0</fuzz><health>30</health><armor>10</armor>"
                         "<velocity>20</velocity><lifecost>2</lifecost></creeps>"
                         "<fuzz><fightdelay>0.2</fightdelay><charge_volume>2</charge_volume>"
                         "<radius>90</radius><damage>4</damage></fuzz></database>");
        folder.writeFile("Resources/ini/units/target.xml",
                         "<unit name='target' unittype='creep' health='50'/>");
        kavtest::writeSolidPng(folder.path("Resources/images/square.png"), 1, 1, 255);
        FileUtils::getInstance()->purgeCachedEntries();
        DataBase::getInstance()->onCreate();
        // The game's battle events, so a description's "createunit" summons as it does in a battle.
        battletest::registerBattleEvents();
        kavtest::showDesignView(Director::getInstance(), 1024, 768);
    }
};

bool inBound(Unit* unit) {
    const float health = unit->getHealth();
    const float velocity = unit->getMover().getVelocity();
    if (!std::isfinite(health) || health <= 0 || !std::isfinite(velocity) || velocity < 0) return false;
    for (int angle : unit->getMover().getAllowAngles())
        if (angle < -360 || angle > 360) return false;
    return true;
}

void exercise(Unit* unit, Unit* other) {
    RoutePoint a, b;
    a.position = Vec2(10, 10);
    b.position = Vec2(60, 30);
    b.message = "event:on_waypoint";
    unit->getMover().setRoute({a, b});
    unit->setTargets({IntrusivePtr<Unit>(other)});
    for (int frame = 0; frame < 12; ++frame) {
        unit->update(0.1f);
        if (frame == 2) unit->pushEventMove();
        if (frame == 4) unit->shoot(frame);
        if (frame == 5) other->damage(1, unit);
        if (frame == 6) unit->damage(1.5f, other);
        if (frame == 7) unit->setHealthRate(2);
        if (frame == 8) unit->pushEventStop();
    }
    unit->placeAt(Vec2(40, 700));
    unit->removeTarget(other);
    unit->pushEvent(MachineUnit::EVENT_DIE);
    unit->update(0.1f);
    unit->setHealth(-1);
    unit->clear();
    unit->setHealth(5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Program program;
    program.folder.writeFile("Resources/ini/units/fuzz.xml",
                             std::string_view(reinterpret_cast<const char*>(data), size));
    FileUtils::getInstance()->purgeCachedEntries();
    {
        IntrusivePtr<battletest::RecordingGameLayer> layer = battletest::RecordingGameLayer::make();
        IntrusivePtr<Unit> target = create<Unit>("target.xml");
        if (!target) std::abort();
        IntrusivePtr<Unit> unit = create<Unit>("fuzz.xml");
        IntrusivePtr<UnitWithFadeEffects> creep = create<UnitWithFadeEffects>("fuzz.xml");
        IntrusivePtr<Unit> tower = create<Unit>("ini/units", "fuzz.xml", unit.get());
        for (Unit* each : std::vector<Unit*>{unit.get(), creep.get(), tower.get()}) {
            if (!each) continue;
            if (!inBound(each)) __builtin_trap();
            exercise(each, target);
        }
        target->clear();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
