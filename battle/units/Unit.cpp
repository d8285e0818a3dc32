// A unit's creation and description: its properties and child tags, the tower and creep tables, the gear
// modifiers, and the plain accessors. What it does on the field is in UnitBehaviour.cpp.
#include "battle/units/Unit.h"

#include "app/gear/TowerEquipment.h"
#include "battle/units/IndicatorNode.h"
#include "battle/units/MoverSchema.h"
#include "app/data/UnitSchema.h"
#include "battle/units/UnitSkills.h"
#include "battle/units/UnitTablesSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/DataBase.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/AudioEngine.h"

// Builds a unit in layers: its description file is loaded first, the balance tables then overwrite
// what they list, and the gear scales the result. Attributes arrive through setProperty() and
// child elements through loadXmlEntity(), and numbers are checked against a schema on the way in.
// The order matters, because the tables are searched by the name, type and level that the
// description sets, and the gear must multiply the tables' numbers. A rejected number is replaced
// by zero, skipped, or makes init() fail, depending on the field.
NS_CC_BEGIN

namespace {

// The unit's description being loaded: its root, a template of it, or the level's element for it.
SchemaReader unitReader() {
    // Built afresh at each call, because the file name comes from the loader at that moment.
    return SchemaReader(kav::data::kUnitSchema, xmlLoader::loading_file());
}

// A value of the balance tables' `section` at `row`, held to the unit's row `attribute` (`key` when
// empty); empty when the table has none there or gives it out of its bound.
std::optional<double> tableValue(const std::string& section, std::string_view tag, const std::string& key,
                                 int row, std::string_view attribute = {}) {
    const DataBase* base = DataBase::getInstance();
    // Asked first, so that a cell the table lacks is told apart from one that holds 0.
    if (!base->hasValue(section, key, row)) return std::nullopt;
    // The second argument names the place of the value: section "creeps", key "health" and row 3
    // give "ini/database.xml creeps/health row 3".
    const SchemaReader reader(kav::data::kUnitTableRowsSchema,
                              "ini/database.xml " + section + "/" + key + " row " + std::to_string(row));
    // The key normally names the rule as well. A creep's row number is stored under the creep's
    // own name, which is no attribute, so that caller passes "row".
    return reader.value(tag, attribute.empty() ? std::string_view(key) : attribute,
                        base->getFloat(section, key, row), base->getText(section, key, row));
}

// A text shorter than the prefix simply compares unequal: compare() clamps the length to what is
// there and does not throw.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Members declared after the effect block do not exist yet when it receives this pointer, so its
// constructor must not read them.
Unit::Unit() : _effects(this) {}

Unit::~Unit() {
    // The move sound is a loop and would play on after the unit is gone if onStop() never ran. An
    // id of -1 means no loop is playing.
    if (_moveSoundId != -1) AudioEngine::getInstance()->stopEffect(_moveSoundId);
}

bool Unit::init(const std::string& file) {
    return init("ini/units", file, nullptr);
}

bool Unit::init(const std::string& file, Unit* previous) {
    return init("ini/units/towers", file, previous);
}

// The shorter overloads end here. A false return can leave the unit half built, with its
// description loaded but no gear applied, so it must not be put to use.
bool Unit::init(const std::string& directory, const std::string& file, Unit* previous) {
    // The machine has to be ready before the description is loaded, since properties such as
    // "fsm.push_event" look up events and process them at once.
    if (!Node::init() || !MachineUnit::init()) return false;

    // A missing bar is not fatal: setHealth() and clear() test the pointer. It starts hidden, and
    // setHealth() shows it once the health lies between zero and full.
    _healthIndicator = ::create<IndicatorNode>();
    if (_healthIndicator) {
        _healthIndicator->setVisible(false);
        addChild(_healthIndicator);
    } else {
        log("Unit: no health bar for [%s]", file.c_str());
    }

    // A slash is put in only where one is needed: "ini/units" and "a.xml" give "ini/units/a.xml",
    // an empty directory gives just "a.xml".
    const std::string path = directory + (directory.empty() || directory.back() == '/' ? "" : "/") + file;
    // Without its description a unit would be a phantom of type 0 that towers shoot and that pays.
    if (!NodeExt::load(directory, file)) {
        log("cannot load unit description [%s]", path.c_str());
        return false;
    }

    // Connected after the load, so nothing the mover reports while its element is read reaches the
    // unit. The lambdas hold a plain pointer to the unit, which is enough because the mover is its
    // member and dies with it.
    _mover.setOnPositionChanged([this](const Vec2& position) { placeAt(position); });
    _mover.setOnRouteEnd([this] { stop(); });
    _mover.setOnWaypoint([this](const std::string& message) { onWaypoint(message); });

    // The tables cannot lift a refusal: a creep whose description gives a bad health is turned
    // down even if its table row holds a good one.
    applyTables();
    // A unit that cannot live is not made: with a health of 0 or below it would die unhit and pay its
    // reward, with NaN no hit could kill it. One whose velocity its file gives out of bound neither.
    if (_refused) {
        log("unit [%s] refused: a value its description gives is out of bound", path.c_str());
        return false;
    }
    // The creeps' table may give another health.
    if (!SchemaReader(kav::data::kUnitValuesSchema, path)
             .value("creep", "health", kav::data::numberText(_defaultHealth)))
        return false;
    // Runs after the tables and only once, as it multiplies in place: a table damage of 10 with a
    // power modifier of 1.2 ends as 12, and a second run would make it 14.4.
    applyGear();

    if (previous) {
        setTimer(previous->getTimer());
        // Replayed one by one instead of copied, so that the new tower also runs the events of the
        // kill levels already reached: 160 kills run "fraglevel_1" and "fraglevel_2".
        for (int i = 0; i < previous->getKills(); ++i)
            addFrag();
    }
    return true;
}

// Description -----------------------------------------------------------------------------------------

bool Unit::setProperty(const std::string& name, const std::string& value) {
    // For the names handled here, true means that the name is known, not that the value was
    // accepted: a rejected radius becomes 0 and still returns true.
    const SchemaReader reader = unitReader();
    // A number of the unit's own, through its declared kind and bound.
    auto number = [&reader, &name, &value] { return reader.value("unit", name, value); };
    // A fraction is cut towards zero, so 2.9 becomes 2. A rejected value gives 0, not the member's
    // initial value.
    auto whole = [&number] { return static_cast<int>(number().value_or(0)); };
    if (name == "radius")
        setRadius(static_cast<float>(number().value_or(0)));
    else if (name == "health") {
        // Current, default and maximum health start out equal. The fields are written directly,
        // because setHealth() would notify listeners while the unit is still being loaded.
        const std::optional<double> health = number();
        if (!health) _refused = true;
        _health = _defaultHealth = _maxHealth = static_cast<float>(health.value_or(0));
    } else if (name == "velocity") {
        // A creep that never arrives, or leaves for ever, would keep its level from ending.
        const std::optional<double> velocity = number();
        if (!velocity) _refused = true;
        // Both speeds are needed: applyStatusSpeed() recomputes the current one from the base in
        // each frame, so a value set only here would be lost at the next update.
        _mover.setVelocity(static_cast<float>(velocity.value_or(0)));
        _mover.setBaseVelocity(static_cast<float>(velocity.value_or(0)));
    } else if (name == "unittype")
        _unitType = strToUnitType(value);
    else if (name == "effect_on_shoot")
        _effectOnShoot = value;
    else if (name == "level")
        _level = whole();
    else if (name == "maxlevel")
        _maxLevel = whole();
    else if (name == "damagebysector")
        _damageBySector = whole() != 0;
    else if (name == "sectorangle")
        _sectorAngle = static_cast<float>(number().value_or(0));
    else if (name == "maxtargets")
        _maxTargets = whole();
    else if (name == "unitlayer")
        _unitLayer = value.empty() ? UNIT_LAYER_ANY : strToUnitLayer(value);
    else if (name == "sound_onmove")
        _soundOnMove = xmlLoader::expand_macros(value);
    else if (name == "lifecost")
        _lifeCost = whole();
    else if (name == "allowtargets") {
        // Appended, so a second "allowtargets" adds its layers to those already listed, whereas
        // setAllowTargets() replaces them.
        for (const std::string& word : splitToVector(value, ','))
            _allowTargets.push_back(strToUnitLayer(word));
    } else if (name == "bullet")
        _bullet = value;
    else if (name == "bullet_params")
        loadBulletParams(value);
    else if (name == "additionalZorder")
        _additionalZOrder = whole();
    else if (name == "fsm.push_event")
        raiseEvent(value);
    else if (name == "fsm.state_move.alwaysmove")
        setAlwaysMove(whole() != 0);
    else if (name == "pairunitname")
        _pairUnitName = value;
    else if (name == "name2")
        setName(value);
    else
        return NodeExt::setProperty(name, value);
    return true;
}

// Entries are separated by "|" and their parts by commas: "45,30,10,-5|90,0,0,12" gives one entry
// for angle 45 with rotation 30 and offset (10, -5), and one for angle 90 with offset (0, 12). A
// bad entry is left out alone and the others stay.
void Unit::loadBulletParams(const std::string& value) {
    for (const std::string& entry : splitToVector(value, '|')) {
        const std::vector<std::string> parts = splitToVector(entry, ',');
        // Guards the access to parts[0] to parts[2]. Whether the offset really is a point is
        // decided further down.
        if (parts.size() < 3) {
            log("Unit: bullet_params entry needs an angle, a rotation and an offset [%s]", entry.c_str());
            continue;
        }
        const SchemaReader reader = unitReader();
        const std::optional<double> angle = reader.value("bullet_params", "angle", parts[0]);
        const std::optional<double> rotation = reader.value("bullet_params", "rotation", parts[1]);
        if (!angle || !rotation) {
            log("Unit: bullet_params entry left out [%s]", entry.c_str());
            continue;
        }
        BulletParams params;
        params.angle = static_cast<float>(*angle);
        params.rotation = static_cast<float>(*rotation);
        // The offset is a point, itself written with a comma ("x,y").
        std::string offset = parts[2];
        // Puts back the comma that the split took out: "10" and "-5" become "10,-5" again.
        for (size_t i = 3; i < parts.size(); ++i)
            offset += "," + parts[i];
        const auto place = reader.point("bullet_params", "offset", offset);
        if (!place) {
            log("Unit: bullet_params entry left out [%s]", entry.c_str());
            continue;
        }
        params.offset = Vec2(static_cast<float>(place->first), static_cast<float>(place->second));
        // shoot() finds an entry by exact equality with the mover's angle, so an angle the mover
        // never faces is never used. When an angle is given twice, the later entry wins.
        _bulletParams[params.angle] = params;
    }
}

// An unknown event name is ignored. The queue is processed at once, so the change of state happens
// here and does not wait for the next frame.
void Unit::raiseEvent(const std::string& name) {
    const FiniteState::Event* event = getEvent(name);
    if (!event || event->id < 0) return;
    queueEvent(event->id);
    process();
}

void Unit::load(const pugi::xml_node& element) {
    NodeExt::load(element);
    // The start state ran its entry before the parameters were there: run it again with them.
    if (FiniteState::State* state = getCurrentState()) setState(state->id);
}

bool Unit::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    // Only the elements the unit takes itself are checked against its schema here; any other tag
    // is passed on to NodeExt.
    if (tag == "machine_unit" || tag == "effects" || tag == "mover" || tag == "extraproperties" ||
        tag == "skills")
        unitReader().reportUnknown(element);
    if (tag == "machine_unit")
        MachineExt::load(element);
    else if (tag == "effects")
        _effects.load(element);
    else if (tag == "mover")
        _mover.load(element);
    else if (tag == "extraproperties")
        loadExtraProperties(element);
    else if (tag == "skills")
        loadSkills(element);
    else
        return NodeExt::loadXmlEntity(tag, element);
    return true;
}

void Unit::loadExtraProperties(const pugi::xml_node& element) {
    const SchemaReader reader = unitReader();
    auto point = [&element, &reader](const char* name) {
        // pugixml gives an empty string for an absent attribute, so the reader is never handed a
        // null pointer. A point it does not accept becomes (0, 0).
        const auto place = reader.point("extraproperties", name, element.attribute(name).value());
        return place ? Vec2(static_cast<float>(place->first), static_cast<float>(place->second)) : Vec2::ZERO;
    };
    auto number = [&element, &reader](const char* name, float) {
        return reader.number(element, "extraproperties", name);
    };
    _effectPlaces.electroPosition = point("electro_pos");
    _effectPlaces.firePosition = point("fire_pos");
    _effectPlaces.freezingPosition = point("freezing_pos");
    // Taken as plain text without a schema check, and empty when the attribute is absent.
    _effectPlaces.electroSize = element.attribute("electro_size").value();
    _effectPlaces.electroScale = number("electro_scale", 1.0f);
    _effectPlaces.fireScale = number("fire_scale", 1.0f);
    _effectPlaces.freezingScale = number("freezing_scale", 0.5f);
}

void Unit::loadSkills(const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children()) {
        // The children of an element also include comments and text, which are no skills.
        if (child.type() != pugi::node_element) continue;
        const std::string kind = child.name();
        // Stays null for an unknown kind as well as for a skill that could not be created. Both
        // are logged, and the unit goes on without that skill.
        IntrusivePtr<UnitSkill> skill;
        if (kind == "medic")
            skill = ::create<UnitSkillMedic>(child);
        else if (kind == "runeventsbytime")
            skill = ::create<UnitSkillRunTasksByTime>(child);
        if (skill)
            _skills.push_back(skill);
        else
            log("Unit: skill not made [%s]", kind.c_str());
    }
}

ccMenuCallback Unit::getCallback(const std::string& description) {
    static const std::string kPushEvent = "push_event:";
    if (!startsWith(description, kPushEvent)) return NodeExt::getCallback(description);
    // The name is resolved now and only the id is kept, so the callback holds no pointer into the
    // machine. An unknown name yields -1 and a callback that does nothing.
    const FiniteState::Event* event = getEvent(description.substr(kPushEvent.size()));
    const int id = event ? event->id : -1;
    // A menu item may outlive the unit. The watch is tested before anything else, since every
    // later step touches the unit.
    return [alive = _life.watch(), this, id](Ref*) {
        if (alive.expired() || id < 0) return;
        queueEvent(id);
        process();
    };
}

// Tables and gear -------------------------------------------------------------------------------------

void Unit::applyTables() {
    // The type comes from the description, so this must follow the load. Units that are neither
    // tower nor creep keep the described values.
    if (_unitType == UNIT_TYPE_TOWER)
        applyTowerTable();
    else if (_unitType == UNIT_TYPE_CREEP)
        applyCreepTable();
}

void Unit::applyTowerTable() {
    const std::string& section = getName();
    // Levels count from 1 and table rows from 0: a tower of level 3 reads row 2.
    const int row = _level - 1;
    // A cell that is missing or out of bound leaves the described value alone, whereas a valid 0
    // is a value like any other and overwrites it.
    auto read = [&](const char* key, auto&& apply) {
        if (const std::optional<double> value = tableValue(section, "tower", key, row)) apply(*value);
    };
    read("fightdelay", [this](double v) { setShotDelay(static_cast<float>(v)); });
    read("charge_volume", [this](double v) { setChargeVolume(static_cast<int>(v)); });
    read("charging", [this](double v) { setChargingDuration(static_cast<float>(v)); });
    read("radius", [this](double v) { _radius = static_cast<float>(v); });
    read("damage", [this](double v) { _effects.damage = static_cast<float>(v); });
    read("electroRate", [this](double v) { _effects.electroRate = static_cast<float>(v); });
    read("electroTime", [this](double v) { _effects.electroTime = static_cast<float>(v); });
    read("iceRate", [this](double v) { _effects.iceRate = static_cast<float>(v); });
    read("iceTime", [this](double v) { _effects.iceTime = static_cast<float>(v); });
    read("fireRate", [this](double v) { _effects.fireRate = static_cast<float>(v); });
    read("fireTime", [this](double v) { _effects.fireTime = static_cast<float>(v); });
    read("velocityRate", [this](double v) { _effects.velocityRate = static_cast<float>(v); });
    read("velocityTime", [this](double v) { _effects.velocityTime = static_cast<float>(v); });
}

void Unit::applyCreepTable() {
    static const std::string kCreeps = "creeps";
    // The table is read in two steps: row 0 under the creep's name holds the number of its own
    // row, and the keys below are read there. If that cell holds 4, the health comes from row 4 of
    // "health".
    const std::optional<double> row = tableValue(kCreeps, "creep", getName(), 0, "row");
    if (!row) return;
    // A key the table lacks at that row, or gives out of its bound, keeps the description's value: a
    // missing health must not kill.
    auto read = [&](const char* key, auto&& apply) {
        if (const std::optional<double> value = tableValue(kCreeps, "creep", key, static_cast<int>(*row)))
            apply(static_cast<float>(*value));
    };
    // All three are set together, so the creep starts at full health. init() checks the new health
    // afterwards.
    read("health", [this](float v) { _health = _defaultHealth = _maxHealth = v; });
    read("armor", [this](float v) { _effects.armor = v; });
    read("electroResist", [this](float v) { _effects.electroResist = v; });
    read("velocity", [this](float v) {
        _mover.setVelocity(v);
        _mover.setBaseVelocity(v);
    });
    // The table only adjusts a cost that the description has already made positive: a creep
    // described with 0 keeps 0.
    if (_lifeCost > 0) read("lifecost", [this](float v) { _lifeCost = static_cast<int>(v); });
}

void Unit::applyGear() {
    // By node name for every unit type: a name without gear gets the neutral bases of the gear tables.
    const TowerEquipment* equipment = TowerEquipment::getInstance();
    const std::string& name = getName();
    const float power = equipment->getPowerModifier(name);
    const float rate = equipment->getRateModifier(name);
    _effects.critvalue *= equipment->getCritValueModifier(name);
    // One power modifier scales the direct damage and the fire, ice and electro rates. Effect
    // times and the velocity effect are left as they are.
    _effects.damage *= power;
    _effects.fireRate *= power;
    _effects.iceRate *= power;
    _effects.electroRate *= power;
    // Scales the field directly, so getRadiusRate() does not report the gear's share.
    _radius *= equipment->getRadiusModifier(name);
    // A higher rate shortens the timing: a delay of 2 at rate 1.25 becomes 1.6. The test also
    // turns away zero, which would give an infinite delay, and NaN, which compares false.
    if (rate > 0) {
        setShotDelay(getShotDelay() / rate);
        setChargingDuration(getChargingDuration() / rate);
    } else {
        log("Unit: gear rate is no divisor, shot timing kept [%f]", rate);
    }
    // Added, whereas the critical value above is multiplied: 5 with a modifier of 10 becomes 15.
    _effects.crit += equipment->getCritModifier(name);
}

// Plain accessors -------------------------------------------------------------------------------------

const std::vector<IntrusivePtr<Unit>>& Unit::getTargets() const {
    // This is the live list. Copy it before running events or hits in a loop, as those may change
    // it.
    return _targets;
}
bool Unit::isStopped() const {
    return _stopped;
}
float Unit::getRadiusRate() const {
    return _radiusRate;
}
void Unit::setRadiusRate(float rate) {
    _radiusRate = rate;
    // Applied to the radius as it stands, so calls build on each other: 100 at rate 1.5 becomes
    // 150, and a further call with 2 makes it 300.
    _radius *= rate;
}
int Unit::getLastFacingAngle() const {
    // Also -1 after entering or leaving the move state, which makes the next placeAt() run its
    // rotation events again.
    return _lastFacingAngle;
}
int Unit::getReward() const {
    return _reward;
}
void Unit::setReward(int reward) {
    _reward = reward;
}
const std::string& Unit::getEffectOnShoot() const {
    return _effectOnShoot;
}
int Unit::getLevel() const {
    return _level;
}
void Unit::setLevel(int level) {
    // Does not read the tower table again; the level counts there only during init().
    _level = level;
}
int Unit::getMaxLevel() const {
    return _maxLevel;
}
void Unit::setMaxLevel(int level) {
    _maxLevel = level;
}
float Unit::getRadius() const {
    return _radius;
}
void Unit::setRadius(float radius) {
    _radius = radius;
}
float Unit::getMaxHealth() const {
    return _maxHealth;
}
void Unit::setMaxHealth(float health) {
    // Leaves the current health alone, and the bar shows the new maximum only at the next
    // setHealth().
    _maxHealth = health;
}
bool Unit::getDamageBySector() const {
    return _damageBySector;
}
void Unit::setDamageBySector(bool bySector) {
    _damageBySector = bySector;
}
float Unit::getSectorAngle() const {
    return _sectorAngle;
}
void Unit::setSectorAngle(float degrees) {
    _sectorAngle = degrees;
}
const std::vector<int>& Unit::getAllowTargets() const {
    return _allowTargets;
}
void Unit::setAllowTargets(const std::vector<int>& layers) {
    _allowTargets = layers;
}
int Unit::getUnitType() const {
    return _unitType;
}
void Unit::setUnitType(int type) {
    // Tables are chosen by type during init(), so a later change affects behaviour such as shoot()
    // but not the values already read.
    _unitType = type;
}
const std::string& Unit::getPairUnitName() const {
    return _pairUnitName;
}
void Unit::setPairUnitName(const std::string& name) {
    _pairUnitName = name;
}
float Unit::getDefaultHealth() const {
    return _defaultHealth;
}
int Unit::getUnitLayer() const {
    return _unitLayer;
}
int Unit::getMaxTargets() const {
    return _maxTargets;
}
const std::string& Unit::getSoundOnMove() const {
    return _soundOnMove;
}
int Unit::getLifeCost() const {
    return _lifeCost;
}
int Unit::getAdditionalZOrder() const {
    return _additionalZOrder;
}
IndicatorNode* Unit::getHealthIndicator() const {
    // A borrowed pointer: clear() releases the bar, so do not keep it across that call.
    return _healthIndicator.get();
}

NS_CC_END
