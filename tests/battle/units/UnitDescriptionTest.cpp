// A unit built from its description: the unit's own properties and child tags, the tower and creep tables,
// the gear modifiers, a tower that replaces another, and descriptions that are wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "../support/UnitStage.h"
#include "app/gear/GearItem.h"
#include "app/gear/TowerEquipment.h"
#include "battle/bullets/Bullet.h"
#include "battle/units/IndicatorNode.h"
#include "battle/units/Unit.h"
#include "app/data/UnitSchema.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "framework/foundations/Macroses.h"
#include "framework/loader/xmlLoader.h"

using namespace cocos2d;
using battletest::UnitStage;

namespace {

// Builds units from descriptions and compares what they hold with what was written. There are two
// ways in: unitWith() loads an XML string over the blank unit, which shows how single attributes
// and child tags are read, while create() loads a file by name and adds what belongs to it, such
// as the tower and creep tables, the gear and the tower being replaced. Wrong values are checked
// by their result on the unit and by the line they leave in the log. The macros, the search paths
// and the equipment are shared by the whole process, so a test that changes them has to mind what
// comes after.
class UnitDescription : public UnitStage {
protected:
    // The blank unit with the element's attributes and children loaded over it.
    IntrusivePtr<Unit> unitWith(const std::string& xml) {
        IntrusivePtr<Unit> unit = create<Unit>("blank.xml");
        EXPECT_TRUE(unit);
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str()));
        // A failed EXPECT does not leave the function, so the pointer is tested again before it is
        // used.
        if (unit) unit->load(document.document_element());
        return unit;
    }
};

}  // namespace

TEST_F(UnitDescription, UnitLayerWordsAndTheEmptyValue) {
    // An empty value means any layer, as the word does. A word that is not known falls back to the
    // earth, and case matters: "Sky" is not "sky".
    const struct {
        const char* value;
        int layer;
    } cases[] = {{"earth", 0}, {"sky", 1}, {"sea", 2}, {"any", 3}, {"", 3}, {"lava", 0}, {"Sky", 0}};
    for (const auto& c : cases) {
        IntrusivePtr<Unit> unit = unitWith(std::string("<unit unitlayer=\"") + c.value + "\"/>");
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->getUnitLayer(), c.layer) << "unitlayer=\"" << c.value << "\"";
    }
    // Without the attribute the unit walks the earth.
    EXPECT_EQ(unitWith("<unit/>")->getUnitLayer(), UNIT_LAYER_EARTH);
}

TEST_F(UnitDescription, UnitTypesAndTheirSides) {
    // A type is a bit of its own plus a bit for its side: a creep is 512 + 2, while a tower is 256
    // + 4 and a hero 256 + 16, so those two share a side. The base has no side bit, and a word
    // that is unknown or empty gives 0.
    const struct {
        const char* value;
        int type;
    } cases[] = {{"creep", 514}, {"tower", 260}, {"desant", 264}, {"bullet", 288},
                 {"hero", 272},  {"base", 1},    {"dragon", 0},   {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(unitWith(std::string("<unit unittype=\"") + c.value + "\"/>")->getUnitType(), c.type)
            << c.value;
}

TEST_F(UnitDescription, PropertiesReachTheirFields) {
    // The macro has to be there before the load, which replaces ##sound_walk## as it reads the
    // attribute.
    xmlLoader::set_macro("sound_walk", "audio/walk");
    IntrusivePtr<Unit> unit = unitWith(
        "<unit radius='80' health='35' velocity='25' effect_on_shoot='type:laser' level='2' maxlevel='4'"
        " damagebysector='yes' sectorangle='60' maxtargets='3' sound_onmove='##sound_walk##' lifecost='4'"
        " allowtargets='sky,sea' bullet='ini/units/bullets/bolt.xml' additionalZorder='7'"
        " pairunitname='twin' name2='renamed' fsm.state_move.alwaysmove='yes'/>");
    // Macros are global. The unit already holds the finished text, so the name can go before the
    // checks and not reach other tests.
    xmlLoader::erase_macro("sound_walk");
    ASSERT_TRUE(unit);
    EXPECT_FLOAT_EQ(unit->getRadius(), 80);
    // One attribute fills three values: the current health, the default it can be rebuilt from and
    // the maximum.
    EXPECT_FLOAT_EQ(unit->getHealth(), 35);
    EXPECT_FLOAT_EQ(unit->getDefaultHealth(), 35);
    EXPECT_FLOAT_EQ(unit->getMaxHealth(), 35);
    EXPECT_FLOAT_EQ(unit->getMover().getVelocity(), 25);
    // The velocity is also kept as the base, to which a slowed unit returns.
    EXPECT_FLOAT_EQ(unit->getMover().getBaseVelocity(), 25);
    EXPECT_EQ(unit->getEffectOnShoot(), "type:laser");
    EXPECT_EQ(unit->getLevel(), 2);
    EXPECT_EQ(unit->getMaxLevel(), 4);
    EXPECT_TRUE(unit->getDamageBySector());
    EXPECT_FLOAT_EQ(unit->getSectorAngle(), 60);
    EXPECT_EQ(unit->getMaxTargets(), 3);
    EXPECT_EQ(unit->getSoundOnMove(), "audio/walk");
    EXPECT_EQ(unit->getLifeCost(), 4);
    // The list keeps the order in which the words were written.
    EXPECT_EQ(unit->getAllowTargets(), (std::vector<int>{UNIT_LAYER_SKY, UNIT_LAYER_SEA}));
    EXPECT_EQ(unit->getBullet(), "ini/units/bullets/bolt.xml");
    EXPECT_EQ(unit->getAdditionalZOrder(), 7);
    EXPECT_EQ(unit->getPairUnitName(), "twin");
    // "name2" is the attribute that sets the node's name.
    EXPECT_EQ(unit->getName(), "renamed");
    EXPECT_TRUE(unit->getAlwaysMove());

    // A second list appends; none at all leaves the list empty, which allows every layer.
    unit->setProperty("allowtargets", "earth");
    EXPECT_EQ(unit->getAllowTargets(), (std::vector<int>{UNIT_LAYER_SKY, UNIT_LAYER_SEA, UNIT_LAYER_EARTH}));
    EXPECT_TRUE(unitWith("<unit/>")->getAllowTargets().empty());
}

TEST_F(UnitDescription, BulletParamsAreKeptPerFacing) {
    // Entries are split by "|", and each is the facing, the rotation and the offset as XxY.
    IntrusivePtr<Unit> unit = unitWith("<unit bullet_params='45,10,12x-4|135,-10.7,-12x-4|45,20,1x1'/>");
    ASSERT_TRUE(unit);
    const std::map<float, Unit::BulletParams>& params = unit->getBulletParams();
    ASSERT_EQ(params.size(), 2u);
    // The later entry for 45 replaces the first; rotations are whole numbers.
    EXPECT_FLOAT_EQ(params.at(45).rotation, 20);
    EXPECT_EQ(params.at(45).offset, Vec2(1, 1));
    // -10.7 is cut towards zero and becomes -10, not -11.
    EXPECT_FLOAT_EQ(params.at(135).rotation, -10);
    EXPECT_EQ(params.at(135).offset, Vec2(-12, -4));
}

// An angle or rotation that is no whole number of degrees in its bound leaves its entry out, told, rather
// than reading as 0 (a shot from the wrong side) or as the int it wraps to.
TEST_F(UnitDescription, ABulletParamsEntryOutOfBoundIsToldAndLeftOut) {
    struct Case {
        const char* entry;
        // Whether the entry ends up in the map; one that does not must be named in the log.
        bool kept;
    };
    // The facing runs from 0 to 360, while a rotation may be negative: -45 is kept as a rotation,
    // -90 is refused as a facing. 4294967386 is 2^32 + 90, which would pass for 90 once wrapped
    // into 32 bits.
    const Case cases[] = {
        {"90,-45,1x1", true}, {"360,360,1x1", true}, {"abc,0,1x1", false},
        {"0,x,1x1", false},   {"-90,0,1x1", false},  {"400,0,1x1", false},
        {"0,720,1x1", false}, {"nan,0,1x1", false},  {"4294967386,0,1x1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Emptied for each case, so a line left by an earlier entry cannot answer for this one.
        log.lines.clear();
        // The good entry stands after the tested one, to show that reading goes on past a refused
        // entry.
        IntrusivePtr<Unit> unit = unitWith(std::string("<unit bullet_params='") + c.entry + "|180,5,2x2'/>");
        ASSERT_TRUE(unit);
        const std::map<float, Unit::BulletParams>& params = unit->getBulletParams();
        EXPECT_EQ(params.size(), c.kept ? 2u : 1u);
        EXPECT_FLOAT_EQ(params.at(180).rotation, 5) << "the good entry stays";
        // The check works both ways: a kept entry must not be complained about either.
        EXPECT_EQ(log.contains(std::string("[") + c.entry + "]"), !c.kept);
    }
}

TEST_F(UnitDescription, ExtraPropertiesPlaceTheShotEffects) {
    // A copy and not a reference: the unit is a temporary and may be gone at the end of this
    // statement.
    const Unit::EffectPlaces defaults = unitWith("<unit/>")->getEffectPlaces();
    EXPECT_FLOAT_EQ(defaults.electroScale, 1);
    EXPECT_FLOAT_EQ(defaults.fireScale, 1);
    EXPECT_FLOAT_EQ(defaults.freezingScale, 0.5f);

    IntrusivePtr<Unit> unit = unitWith(
        "<unit><extraproperties electro_pos='0x30' electro_size='big' fire_pos='2x3' fire_scale='1.5'"
        " freezing_scale='0.8'/></unit>");
    const Unit::EffectPlaces& places = unit->getEffectPlaces();
    // "0x30" is a pair, x = 0 and y = 30, not a hexadecimal number.
    EXPECT_EQ(places.electroPosition, Vec2(0, 30));
    EXPECT_EQ(places.electroSize, "big");
    EXPECT_EQ(places.firePosition, Vec2(2, 3));
    // The description gives no position for freezing, so it stays at zero while its scale is read.
    EXPECT_EQ(places.freezingPosition, Vec2::ZERO);
    EXPECT_FLOAT_EQ(places.fireScale, 1.5f);
    EXPECT_FLOAT_EQ(places.freezingScale, 0.8f);
}

TEST_F(UnitDescription, PushEventPropertyAndCallbackRaiseTheEventOnce) {
    IntrusivePtr<Unit> unit = unitWith("<unit/>");
    ASSERT_TRUE(unit);
    // The listener is there before any event is pushed, so the counts below cover the whole test.
    listen(unit, {"on_move", "on_stop"});

    // Nothing leads from sleep by "stop": nothing happens.
    unit->setProperty("fsm.push_event", "stop");
    unit->setProperty("fsm.push_event", "nosuchevent");
    EXPECT_EQ(unit->getCurrentState()->id, MachineUnit::STATE_SLEEP);

    unit->setProperty("fsm.push_event", "move");
    // The property acts at once: the state has changed by the time setProperty() returns, with no
    // frame in between.
    EXPECT_EQ(unit->getCurrentState()->id, MachineUnit::STATE_MOVE);
    EXPECT_EQ(ran("on_move"), 1);

    // Asking for a callback raises nothing. The event is pushed when the callback is called, and
    // that works without a sender.
    const ccMenuCallback stop = unit->getCallback("push_event:stop");
    const ccMenuCallback unknown = unit->getCallback("push_event:fly");
    ASSERT_TRUE(stop);
    // A callback is made even for an event the machine does not know; calling it then changes
    // nothing.
    ASSERT_TRUE(unknown);
    unknown(nullptr);
    EXPECT_EQ(unit->getCurrentState()->id, MachineUnit::STATE_MOVE);
    stop(nullptr);
    EXPECT_EQ(unit->getCurrentState()->id, MachineUnit::STATE_STOP);
    EXPECT_EQ(ran("on_stop"), 1);
    // The base descriptions still answer.
    EXPECT_TRUE(unit->getCallback("runevent:on_move"));
}

TEST_F(UnitDescription, TowerTableRowIsTheLevelLessOne) {
    // Level 1 reads the first value of each list in the table, level 2 the second. Each level has
    // its own description file, and the table's value wins where there is one.
    const struct {
        int level;
        float delay, radius, damage, fireRate;
        int volume;
    } cases[] = {
        {1, 0.4f, 100, 10, 0, 2},
        {2, 0.3f, 120, 20, 0, 3},
        // The section has no delay for level 3: the description's stays.
        {3, 0.9f, 140, 30, 6, 4},
    };
    for (const auto& c : cases) {
        // The second argument is the tower being replaced; null means it is built on an empty
        // place.
        IntrusivePtr<Unit> tower = create<Unit>("gunner" + std::to_string(c.level) + ".xml", nullptr);
        ASSERT_TRUE(tower) << c.level;
        EXPECT_EQ(tower->getLevel(), c.level);
        EXPECT_FLOAT_EQ(tower->getShotDelay(), c.delay) << "level " << c.level;
        EXPECT_FLOAT_EQ(tower->getRadius(), c.radius) << "level " << c.level;
        EXPECT_FLOAT_EQ(tower->getEffects().damage, c.damage) << "level " << c.level;
        EXPECT_FLOAT_EQ(tower->getEffects().fireRate, c.fireRate) << "level " << c.level;
        EXPECT_EQ(tower->getChargeVolume(), c.volume) << "level " << c.level;
        // A new tower starts with a full charge, so its shots left equal the volume the table gave
        // it.
        EXPECT_EQ(tower->getShotsLeft(), c.volume) << "level " << c.level;
        // Keys the table lacks keep the description.
        EXPECT_FLOAT_EQ(tower->getChargingDuration(), 1.5f);
        EXPECT_FLOAT_EQ(tower->getRadiusRate(), 1.0f);
    }
}

TEST_F(UnitDescription, UpgradedTowerTakesOverTimerAndKills) {
    IntrusivePtr<Unit> first = create<Unit>("gunner1.xml", nullptr);
    ASSERT_TRUE(first);
    // 52 is past the first kill level at 50 and far from the next at 150, so one more kill passes
    // none.
    for (int i = 0; i < 52; ++i)
        first->addFrag();
    first->setTimer(0.25f);

    IntrusivePtr<Unit> second = create<Unit>("gunner2.xml", first.get());
    ASSERT_TRUE(second);
    listen(second, {"fraglevel_1"});
    EXPECT_EQ(second->getKills(), 52);
    // The timer moves over as it stands, so an upgrade does not start the wait again.
    EXPECT_FLOAT_EQ(second->getTimer(), 0.25f);
    // The replayed kills ran the kill level before anyone listened; the next ones pass no level.
    second->addFrag();
    EXPECT_EQ(ran("fraglevel_1"), 0);
    // The count goes on from the kills taken over, not from 0.
    EXPECT_EQ(second->getKills(), 53);
}

TEST_F(UnitDescription, CreepTableGivesHealthArmourSpeedAndLifeCost) {
    IntrusivePtr<Unit> grub = create<Unit>("grub.xml");
    ASSERT_TRUE(grub);
    EXPECT_EQ(grub->getUnitType(), UNIT_TYPE_CREEP);
    EXPECT_FLOAT_EQ(grub->getHealth(), 50);
    EXPECT_FLOAT_EQ(grub->getDefaultHealth(), 50);
    EXPECT_FLOAT_EQ(grub->getMaxHealth(), 50);
    EXPECT_FLOAT_EQ(grub->getEffects().armor, 25);
    EXPECT_FLOAT_EQ(grub->getEffects().electroResist, 2);
    EXPECT_FLOAT_EQ(grub->getMover().getBaseVelocity(), 40);
    // The table's speed goes into both the base and the current velocity; a base left behind would
    // show after the first slow.
    EXPECT_FLOAT_EQ(grub->getMover().getVelocity(), 40);
    // The description gave 2 lives: the table's 3 replace it.
    EXPECT_EQ(grub->getLifeCost(), 3);

    IntrusivePtr<Unit> free = create<Unit>("grub_free.xml");
    ASSERT_TRUE(free);
    EXPECT_EQ(free->getLifeCost(), 0);
    // This one costs no life when it gets through, yet has the same 50 health as the grub.
    EXPECT_FLOAT_EQ(free->getHealth(), 50);
    EXPECT_EQ(free->getUnitLayer(), UNIT_LAYER_ANY);
}

TEST_F(UnitDescription, NodeParametersOfARouteUnit) {
    IntrusivePtr<Unit> grub = create<Unit>("grub.xml");
    ASSERT_TRUE(grub);
    // These are kept as the text that was written: "7" and "0x20" are not turned into numbers
    // here.
    EXPECT_EQ(grub->getParamCollection().get("routeunit"), "yes");
    EXPECT_EQ(grub->getParamCollection().get("levelhealth"), "7");
    EXPECT_EQ(grub->getParamCollection().get("head"), "0x20");
}

TEST_F(UnitDescription, NeutralGearBasesChangeNothing) {
    // The same description read without the tables and gear, straight into a plain unit.
    pugi::xml_document document;
    // pugixml opens the file itself and knows nothing of the search paths, so it needs the full
    // path.
    ASSERT_TRUE(document.load_file((battletest::fixturesDir() + "ini/units/towers/gunner3.xml").c_str()));
    IntrusivePtr<Unit> plain = create<Unit>("blank.xml");
    ASSERT_TRUE(plain);
    // load() reads only the description; the tables and the gear come in through create().
    plain->load(document.document_element());

    IntrusivePtr<Unit> tower = create<Unit>("gunner3.xml", nullptr);
    ASSERT_TRUE(tower);
    const UnitEffects& a = tower->getEffects();
    // Only the table's row differs from the description; the gear added nothing on top.
    EXPECT_FLOAT_EQ(a.damage, 30);
    EXPECT_FLOAT_EQ(a.crit, plain->getEffects().crit);
    EXPECT_FLOAT_EQ(a.critvalue, plain->getEffects().critvalue);
    // Level 3 is used because its row has no delay. Both towers then keep the description's, and a
    // difference could come only from the gear.
    EXPECT_FLOAT_EQ(tower->getShotDelay(), plain->getShotDelay());
    EXPECT_FLOAT_EQ(tower->getChargingDuration(), plain->getChargingDuration());

    IntrusivePtr<Unit> grub = create<Unit>("grub.xml");
    ASSERT_TRUE(grub);
    EXPECT_FLOAT_EQ(grub->getEffects().damage, 3);
    EXPECT_FLOAT_EQ(grub->getEffects().crit, 0);
    // 1 is the neutral value: a critical hit would multiply the damage by it and change nothing.
    EXPECT_FLOAT_EQ(grub->getEffects().critvalue, 1);
    // The radius modifier multiplies, so a creep without a radius stays at 0.
    EXPECT_FLOAT_EQ(grub->getRadius(), 0);
}

TEST_F(UnitDescription, AnUnloadableDescriptionMakesNoUnit) {
    // A misspelt name would otherwise walk in as a phantom of type 0 that towers shoot and that pays.
    const struct {
        const char* what;
        // Held as a function so that the unit is made inside the loop, under the trace of its own
        // case.
        std::function<IntrusivePtr<Unit>()> make;
        const char* file;
    } cases[] = {
        {"a unit", [] { return create<Unit>("ini/units/", "nothing_here.xml", nullptr); },
         "[ini/units/nothing_here.xml]"},
        {"a creep", [] { return IntrusivePtr<Unit>(create<UnitWithFadeEffects>("nothing_either.xml")); },
         "[ini/units/nothing_either.xml]"},
        {"a tower", [] { return create<Unit>("nothing1.xml", nullptr); }, "[ini/units/towers/nothing1.xml]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.make());
        // The line gives the whole path, which shows that towers are looked for in a folder of
        // their own.
        EXPECT_TRUE(log.contains(std::string("cannot load unit description ") + c.file));
    }
}

TEST_F(UnitDescription, EveryRootAttributeTheSchemaDeclaresIsRead) {
    // What the schema allows on a unit's root must reach a loader, or a misspelling would pass it.
    auto sample = [](std::string_view name) -> std::string {
        // The samples have to be values their readers accept; otherwise a refused value would look
        // like an attribute nobody reads.
        if (name == "unittype") return "creep";
        if (name == "unitlayer" || name == "allowtargets") return "earth";
        if (name == "bullet_params") return "0,0,0,0";
        if (name == "pos" || name == "scale" || name == "size" || name == "center") return "1x1";
        if (name == "color") return "FFFFFF";
        return "1";
    };
    // Takes only the rules on the root element that name an attribute. Those for child tags are
    // left out, as are those that speak of the element alone.
    auto rootNames = [](const kav::data::DataSchema& schema) {
        std::vector<std::string_view> names;
        for (const kav::data::ValueRule& rule : schema.rules())
            if (rule.element == "unit" && !rule.attribute.empty()) names.push_back(rule.attribute);
        return names;
    };
    const std::vector<std::string_view> unitNames = rootNames(kav::data::kUnitSchema);
    // These are left out of the loop below because set_property() does not cover them; they are
    // tried at the end through load() on a unit with fade effects.
    const std::set<std::string_view> tints = {"color_fire", "color_ice", "color_electro"};
    IntrusivePtr<Unit> unit = create<Unit>("blank.xml");
    ASSERT_TRUE(unit);
    for (std::string_view name : unitNames) {
        // The loader takes the template before any property; a creep's tints are read as it loads.
        if (name == "template" || tints.count(name)) continue;
        // The answer is true only if some loader took the name, which is all that is checked here;
        // the value is not.
        EXPECT_TRUE(xmlLoader::set_property(unit.get(), std::string(name), sample(name))) << name;
    }
    // A bullet is built with a shooter and a target, and both are held here until the test ends.
    IntrusivePtr<Unit> target = create<Unit>("blank.xml");
    IntrusivePtr<Bullet> bullet =
        create<Bullet>("units/bullet.xml", unit.get(), target.get(), Vec2::ZERO, 0.0f);
    ASSERT_TRUE(bullet);
    for (std::string_view name : rootNames(kav::data::kBulletSchema)) {
        // Names a bullet shares with a unit were tried above, so only its own are left.
        if (std::find(unitNames.begin(), unitNames.end(), name) == unitNames.end()) {
            EXPECT_TRUE(bullet->setProperty(std::string(name), name == "trajectory" ? "line" : "1")) << name;
        }
    }

    IntrusivePtr<UnitWithFadeEffects> creep = create<UnitWithFadeEffects>("blank.xml");
    ASSERT_TRUE(creep);
    pugi::xml_document document;
    // All three tints go into one root element, because they are read together in a single load.
    std::string root = "<unit";
    for (std::string_view name : tints)
        root += " " + std::string(name) + R"(="010203")";
    ASSERT_TRUE(document.load_string((root + "/>").c_str()));
    creep->load(document.document_element());
    // The text is three pairs of hexadecimal digits: 01, 02 and 03 become 1, 2 and 3.
    for (const Color3B& tint : {creep->getFireColor(), creep->getIceColor(), creep->getElectroColor()})
        EXPECT_EQ(tint, Color3B(1, 2, 3));
}

TEST_F(UnitDescription, ValuesOutOfTheirBoundAreRefusedOrCutAndUnknownNamesTold) {
    struct Case {
        const char* what;
        const char* root;     // attributes of the unit's root
        const char* effects;  // attributes of its positive effects
        // False where the value costs the whole unit: a velocity that is not positive makes
        // create() return null.
        bool made;
        // Empty where there is no unit to look at, or no value to compare.
        std::function<void(const Unit&)> check;
        // A part of the line expected in the log; null when the case expects none.
        const char* told;
    };
    // A bad value ends in one of three ways. A velocity of 0, below 0 or NaN refuses the unit. A
    // value past its bound is cut to it, or the default stays: crit 2 becomes 1, a life cost of -3
    // becomes 0, a fireResist of 0 leaves 1. An unknown name is passed over and the rest of the
    // unit is read.
    const std::vector<Case> cases = {
        {"a velocity in bound", "velocity='28'", "", true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getMover().getVelocity(), 28); }, nullptr},
        {"a velocity of NaN never arrives", "velocity='nan'", "", false, nullptr,
         "unit velocity: positive number [nan]"},
        {"a negative velocity leaves for ever", "velocity='-28'", "", false, nullptr, "[-28]"},
        {"a velocity of 0 never arrives", "velocity='0'", "", false, nullptr,
         "unit velocity: positive number [0]"},
        {"a negative life cost would give lives", "lifecost='-3'", "", true,
         [](const Unit& u) { EXPECT_EQ(u.getLifeCost(), 0); }, "unit lifecost: whole count [-3]"},
        {"a misspelt effect", "", "armour='25'", true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getEffects().armor, 0); },
         "no reader takes the attribute [armour] at effects/positive"},
        {"a misspelt root attribute", "healht='25'", "", true, nullptr, "takes the property [healht]"},
        {"a resist of 0 divides by nothing", "", "fireResist='0'", true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getEffects().fireResist, 1); },
         "positive fireResist: rate [0]"},
        {"a chance above certainty", "", "crit='2'", true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getEffects().crit, 1); }, "positive crit: fraction [2]"},
        {"a damage of NaN", "", "damage='nan'", true,
         [](const Unit& u) { EXPECT_FLOAT_EQ(u.getEffects().damage, 0); }, "positive damage: number [nan]"},
    };
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "unit_bounds";
    std::filesystem::create_directories(folder / "ini/units");
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    // Put in front of the old paths rather than in their place, so the other files a unit needs
    // are still found.
    paths.insert(paths.begin(), folder.string() + "/");
    files->setSearchPaths(paths);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file of its own for each case: each unknown name is told once per file.
        const std::string name = "bounds" + std::to_string(index++) + ".xml";
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete before create() reads it.
        std::ofstream(folder / "ini/units" / name)
            << "<unit unittype='creep' health='10' " << c.root << "><effects><positive " << c.effects
            << "/></effects></unit>";
        // Cached lookups are dropped so that the file just written is looked for afresh.
        files->purgeCachedEntries();
        log.lines.clear();
        IntrusivePtr<Unit> unit = create<Unit>(name);
        EXPECT_EQ(unit != nullptr, c.made);
        if (unit && c.check) c.check(*unit);
        if (c.told) {
            EXPECT_TRUE(log.contains(c.told)) << c.told;
        }
    }
    std::filesystem::remove_all(folder);
}

TEST_F(UnitDescription, GearAppliesToEveryUnitByNodeName) {
    TowerEquipment* equipment = TowerEquipment::getInstance();
    auto attach = [equipment](const std::string& unit, const std::string& kind, unsigned level) {
        // The id counts up from 900 with the gear the unit already has, so the pieces on one unit
        // have different ids.
        GearItemPtr gear = make<GearItem>(900 + static_cast<int>(equipment->attached[unit].size()));
        gear->name = kind;
        gear->level = level;
        gear->towerName = unit;
        // Called once the name is set, so that the kind follows the name just given.
        gear->updateKind();
        equipment->attached[unit].push_back(gear);
    };
    // A creep carries gear as well as a tower does: the lookup is by node name, whatever the type.
    for (const char* unit : {"grub", "gunner"}) {
        // Both units get the same five pieces at the same levels, so a modifier read for one holds
        // for the other.
        attach(unit, "power", 2);
        attach(unit, "radius", 1);
        attach(unit, "rate", 2);
        attach(unit, "crit", 1);
        attach(unit, "critvalue", 2);
    }
    // The factors are read while the gear is attached and are used as the expected values after it
    // has been taken off.
    const float power = equipment->getPowerModifier("grub");
    const float radius = equipment->getRadiusModifier("gunner");
    const float rate = equipment->getRateModifier("gunner");
    const float crit = equipment->getCritModifier("grub");
    const float critValue = equipment->getCritValueModifier("grub");
    // With a factor of 1 the comparisons below would hold even if the gear were ignored, so the
    // test stops here instead.
    ASSERT_GT(power, 1.0f) << "the gear tables give no bonus";
    ASSERT_GT(rate, 1.0f);
    ASSERT_GT(crit, 0.0f);

    IntrusivePtr<Unit> grub = create<Unit>("grub.xml");
    IntrusivePtr<Unit> tower = create<Unit>("gunner1.xml", nullptr);
    // The equipment is a singleton. The gear goes as soon as both units are built, before the next
    // ASSERT could leave the test; the units keep what they took from it.
    equipment->attached.erase("grub");
    equipment->attached.erase("gunner");
    ASSERT_TRUE(grub);
    ASSERT_TRUE(tower);
    EXPECT_FLOAT_EQ(grub->getEffects().damage, 3 * power);
    // The factor read for the grub is used for the tower too, on the 10 damage of its table row:
    // gear comes on top of the table.
    EXPECT_FLOAT_EQ(tower->getEffects().damage, 10 * power);
    EXPECT_FLOAT_EQ(tower->getRadius(), 100 * radius);
    // The rate divides: a higher one shortens both the delay between shots and the time to charge.
    EXPECT_FLOAT_EQ(tower->getShotDelay(), 0.4f / rate);
    EXPECT_FLOAT_EQ(tower->getChargingDuration(), 1.5f / rate);
    // The grub's own chance is 0 and its own critical value 1, so the gear's figures come through
    // as they are.
    EXPECT_FLOAT_EQ(grub->getEffects().crit, crit);
    EXPECT_FLOAT_EQ(grub->getEffects().critvalue, critValue);
}
