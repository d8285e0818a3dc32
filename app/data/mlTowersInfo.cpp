/*
 * Builds the tower catalogue from "ini/towers.xml" and one unit file per tower level, then answers
 * price, name and description queries from memory. Loading takes two passes: readLevels collects
 * raw damage, radius and speed while raising the shared maxima, and only when all towers are read
 * does load turn the raw values into ratings against them. The unlocking step needs the filled
 * catalogue and writes tower levels to the UserData store without saving it. A second load should
 * follow clear, because the laboratory list is appended to and the maxima only grow.
 */
#include "app/data/mlTowersInfo.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <pugixml.hpp>

#include "app/data/TowersSchema.h"
#include "app/data/UserData.h"
#include "app/data/UnitSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/foundations/TextConvert.h"
#include "framework/resources/Language.h"

NS_CC_BEGIN

namespace {

std::string valueOf(const pugi::xml_node& tower, const char* child) {
    // A missing element or attribute gives an empty string, since pugixml's null handles can be
    // chained.
    return tower.child(child).attribute("value").value();
}

// The schema's bound keeps each value inside an int.
std::vector<int> wholes(const std::vector<double>& values) {
    // The cast drops the fraction, so 12.9 becomes 12.
    std::vector<int> out;
    for (double value : values)
        out.push_back(static_cast<int>(value));
    return out;
}

// value / max x 9 + 1, so the largest value rates 10 and 0 rates 1. A kind no tower has any of (max 0)
// rates 1 everywhere: the menus expect 1 to 10.
void scale(std::vector<float>& ratings, float max) {
    // With max 40, a raw 20 becomes 20 / 40 x 9 + 1 = 5.5. The raw values are overwritten, so a
    // list may pass through here only once.
    for (float& value : ratings)
        value = max > 0 ? value / max * 9.0f + 1.0f : 1.0f;
}

}  // namespace

void mlTowersInfo::onCreate() {
    // The unlocking walks the loaded towers, so the load has to come first.
    load();
    unlockTowers();
}

void mlTowersInfo::clear() {
    _towers.clear();
    _laboratoryUpgrade.clear();
    // The maxima go back to 0 because load only ever raises them: an old, larger maximum would
    // press down the ratings of the next load.
    _maxDamage = _maxRadius = _maxSpeed = 0;
}

void mlTowersInfo::load() {
    const SchemaReader reader(kav::data::kTowersSchema, "ini/towers.xml");
    XmlDocumentPtr document = loadXmlDocument("ini/towers.xml");
    pugi::xml_node root = document->first_child();
    reader.reportUnknown(root);
    _digcost = reader.whole(root, "towers", "digcost");
    for (double rate : reader.list(root.child("laboratory_upgrade"), "laboratory_upgrade", "value"))
        _laboratoryUpgrade.push_back(static_cast<float>(rate));

    // Every sibling advances the order, even one that is skipped or left out, so the numbers may
    // have gaps but still follow the file.
    int order = 0;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling(), ++order) {
        if (node.type() != pugi::node_element) continue;
        TowerInfo info;
        const std::string name = node.attribute("name").value();
        // A value the reader does not deliver counts as 0: a sell factor of 0 makes the tower sell
        // for nothing, and a minlevel of 0 is reached with no level passed.
        info.sell = static_cast<float>(reader.child(node, "sell").value_or(0));
        info.minlevel = static_cast<int>(reader.child(node, "minlevel").value_or(0));
        info.availabledForBuild = reader.child(node, "availabledForBuild").value_or(0) != 0;
        info.cost = wholes(reader.list(node.child("cost"), "cost", "value"));
        info.costlab = wholes(reader.list(node.child("costlab"), "costlab", "value"));
        // A level whose cost was refused would be built for nothing: the tower is left out.
        if (info.cost.size() != splitToVector(valueOf(node, "cost"), ',').size()) {
            // The list holds accepted values only, so a shorter list than the text has pieces
            // means one was dropped. Keeping it would also shift the later prices down a level.
            log("mlTowersInfo: tower [%s] left out: a cost of [%s] is refused", name.c_str(),
                valueOf(node, "cost").c_str());
            continue;
        }
        info.desc = valueOf(node, "desc");
        info.order = order;
        pugi::xml_node lab = node.child("laboratories_params");
        info.labDamage = reader.number(lab, "laboratories_params", "dmg");
        info.labRange = reader.number(lab, "laboratories_params", "rng");
        info.labSpeed = reader.number(lab, "laboratories_params", "spd");
        // Fills the three rating lists with raw values for now; the loop after this one scales
        // them.
        readLevels(name, info);
        // When a name occurs twice the later entry replaces the earlier one.
        _towers[name] = std::move(info);
    }

    // The scales are shared by all towers, so this waits until the last one has been read.
    for (auto& [name, info] : _towers) {
        scale(info.damageRating, _maxDamage);
        scale(info.rangeRating, _maxRadius);
        scale(info.speedRating, _maxSpeed);
    }
}

// Walks the files name1.xml, name2.xml and so on, adding one entry to each rating list per file,
// so index k belongs to level k + 1 and the three lists stay equally long.
void mlTowersInfo::readLevels(const std::string& name, TowerInfo& info) {
    int maxlevel = 1;
    for (int level = 1;; ++level) {
        const std::string path = "ini/units/towers/" + name + toStr(level) + ".xml";
        if (!isFileExist(path)) break;
        XmlDocumentPtr document = loadXmlDocument(path);
        pugi::xml_node root = document->first_child();
        // Only the first level's file decides how many levels are read.
        if (level == 1) maxlevel = SchemaReader(kav::data::kUnitSchema, path).whole(root, "unit", "maxlevel");

        const SchemaReader unit(kav::data::kUnitSchema, path);
        pugi::xml_node positive = root.child("effects").child("positive");
        pugi::xml_node params = root.child("machine_unit").child("params");
        const float delay = unit.number(params.child("state_readyfire"), "state_readyfire", "delay");
        const float charge = unit.number(params.child("state_readyfire"), "state_readyfire", "charge_volume");
        const float duration = unit.number(params.child("state_charging"), "state_charging", "duration");
        const float radius = unit.number(root, "unit", "radius");
        auto effect = [&unit, &positive](const char* key) { return unit.number(positive, "positive", key); };

        // A full cycle fires the whole charge and then reloads: delay 0.5, charge 4 and duration 2
        // give 0.5 x 4 + 2 = 4, hence a speed of 0.25 cycles.
        const float interval = delay * charge + duration;
        float speed = 0;
        if (interval != 0)
            speed = 1.0f / interval;
        else
            log("mlTowersInfo: tower file [%s] has no firing interval: speed 0", path.c_str());
        // Damage of one shot, with each lasting effect as rate times time, multiplied by the shots
        // in a cycle and the cycles per time unit. In the example above, a plain damage of 10
        // gives 10 x 4 x 0.25 = 10.
        const float damage =
            (effect("damage") + effect("fireRate") * effect("fireTime") +
             effect("iceRate") * effect("iceTime") + effect("electroRate") * effect("electroTime")) *
            charge * speed;

        info.damageRating.push_back(damage);
        info.rangeRating.push_back(radius);
        info.speedRating.push_back(speed);
        _maxDamage = std::max(_maxDamage, damage);
        _maxRadius = std::max(_maxRadius, radius);
        _maxSpeed = std::max(_maxSpeed, speed);

        // With maxlevel 3 the loop ends after level 3, even if a file for level 4 exists.
        if (maxlevel < level + 1) break;
    }
}

void mlTowersInfo::unlockTowers() {
    UserData* store = UserData::getInstance();
    const int passed = store->get<int>("level_passed", 0);
    for (const auto& [name, info] : _towers) {
        // The nameless entry the "laboratory_upgrade" element makes is no tower.
        if (name.empty() || info.minlevel > passed) continue;
        const std::string key = "tower_upgrade_level" + name;
        // Raises a locked tower from 0 to 1 and leaves a higher level alone: a stored 3 stays 3,
        // so repeated calls lose no upgrades.
        store->set<int>(key, std::max(1, store->get<int>(key, 0)));
    }
}

void mlTowersInfo::getTowerNames(std::vector<std::string>& names) const {
    std::vector<const std::pair<const std::string, TowerInfo>*> ordered;
    for (const auto& entry : _towers)
        if (!entry.first.empty()) ordered.push_back(&entry);
    // The map is sorted by name, so the file's order has to be restored from the order numbers.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto* a, const auto* b) { return a->second.order < b->second.order; });
    for (const auto* entry : ordered)
        names.push_back(entry->first);
}

std::vector<std::string> mlTowersInfo::getTowerNames() const {
    std::vector<std::string> names;
    getTowerNames(names);
    return names;
}

void mlTowersInfo::getTowerNames(std::list<std::string>& names) const {
    std::vector<std::string> ordered;
    getTowerNames(ordered);
    names.insert(names.end(), ordered.begin(), ordered.end());
}

const mlTowersInfo::TowerInfo* mlTowersInfo::getTower(const std::string& name) const {
    auto found = _towers.find(name);
    // The pointer leads into the map and must not be kept across clear.
    return found == _towers.end() ? nullptr : &found->second;
}

unsigned int mlTowersInfo::getSellPrice(const std::string& name, int level) const {
    const TowerInfo* info = getTower(name);
    if (!info || level <= 0) return 0;
    // A level beyond the cost list counts the listed costs only. Costs 25 and 50 with a factor of
    // 0.5 give 12 at level 1 (12.5 truncated) and 37 at level 2.
    const size_t count = std::min(static_cast<size_t>(level), info->cost.size());
    float spent = 0;
    for (size_t i = 0; i < count; ++i)
        spent += static_cast<float>(info->cost[i]);
    const float price = spent * info->sell;
    // Negative costs or factors in the file give nothing back rather than an undefined conversion.
    if (!(price > 0)) return 0;
    // 4294967296 is 2 to the 32nd, the first value too large for a 32-bit unsigned int.
    if (price >= 4294967296.0f) return UINT_MAX;
    return static_cast<unsigned int>(price);
}

std::string mlTowersInfo::getDescription(const std::string& name) const {
    const TowerInfo* info = getTower(name);
    if (!info) return std::string();
    return Language::getInstance()->string(info->desc, 10);
}

int mlTowersInfo::getBuildCost(const std::string& name) const {
    const TowerInfo* info = getTower(name);
    return info && !info->cost.empty() ? info->cost[0] : kUnaffordableCost;
}

NS_CC_END
