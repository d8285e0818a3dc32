/*
 * Loads the gear tables of "ini/gearparams.xml" and answers from them: values per level, base
 * values, the price of an inventory expansion, and a random gear to drop. onCreate expands each
 * table into one scaled number per level and notes the largest drop weight, which getRandomGear
 * then uses as the range of its draws. Levels run from 1 to the file's maxlevel; a lookup outside
 * them logs and yields 0.
 */
#include "app/gear/GearsBase.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/gear/InventoryGear.h"
#include "app/gear/GearSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"

NS_CC_BEGIN

namespace {

constexpr const char* kParamsFile = "ini/gearparams.xml";

// Where each table is in the file: the element's parent ("" for the root) and its name.
struct TableSource {
    GearsBase::Parameter parameter;
    const char* group;
    const char* element;
};

// onCreate fills tables from these rows only: a parameter without a row would read as 0 at every
// level and be logged as "?".
constexpr TableSource kTables[] = {
    {GearsBase::TimeUpgrade, "", "timeupgrade"},
    {GearsBase::TimeExtract, "", "timeextract"},
    {GearsBase::TimeAttach, "", "timeattach"},
    {GearsBase::CostUpgrade, "", "costupgrade"},
    {GearsBase::CostCell, "", "costcell"},
    {GearsBase::PowerDamage, "powers", "damage"},
    {GearsBase::PowerRadius, "powers", "radius"},
    {GearsBase::PowerRate, "powers", "rate"},
    {GearsBase::PowerCrit, "powers", "crit"},
    {GearsBase::PowerCritValue, "powers", "critvalue"},
    {GearsBase::ProbabilityDamage, "probabilities", "damage"},
    {GearsBase::ProbabilityRadius, "probabilities", "radius"},
    {GearsBase::ProbabilityRate, "probabilities", "rate"},
    {GearsBase::ProbabilityCrit, "probabilities", "crit"},
    {GearsBase::ProbabilityCritValue, "probabilities", "critvalue"},
};

// The kinds in the order the drop walks them, with their base element and drop table.
constexpr std::pair<GearsBase::Kind, const char*> kKinds[] = {
    {GearsBase::Damage, "damage"}, {GearsBase::Radius, "radius"},       {GearsBase::Rate, "rate"},
    {GearsBase::Crit, "crit"},     {GearsBase::CritValue, "critvalue"},
};

// Must keep the order of kKinds, because the drop pairs the two lists by index; a swapped entry
// would give one kind another's weight.
constexpr GearsBase::Parameter kProbabilities[] = {
    GearsBase::ProbabilityDamage, GearsBase::ProbabilityRadius,    GearsBase::ProbabilityRate,
    GearsBase::ProbabilityCrit,   GearsBase::ProbabilityCritValue,
};

// The crit value is a term added to the critical chance, the others are factors: a base the file lacks
// changes nothing, where 1 for the crit would make every hit critical.
float neutralBase(GearsBase::Kind kind) {
    return kind == GearsBase::Crit ? 0.0f : 1.0f;
}

std::string parameterName(GearsBase::Parameter parameter) {
    for (const TableSource& source : kTables) {
        if (source.parameter != parameter) continue;
        // A grouped table is named by its path, such as "powers/damage", since "damage" alone also
        // occurs under "probabilities".
        return *source.group ? std::string(source.group) + "/" + source.element : source.element;
    }
    return "?";
}

}  // namespace

// These are the names gearKindNumber knows: damage is "power" there, and "damage" would get the
// kind number 0.
const char* GearsBase::gearNameOf(Kind kind) {
    switch (kind) {
        case Damage:
            return "power";
        case Radius:
            return "radius";
        case Rate:
            return "rate";
        case Crit:
            return "crit";
        case CritValue:
            return "critvalue";
    }
    return "";
}

void GearsBase::onCreate() {
    XmlDocumentPtr doc = loadXmlDocument(kParamsFile);
    pugi::xml_node root = doc->first_child();
    const SchemaReader reader(kav::data::kGearSchema, kParamsFile);
    reader.reportUnknown(root);
    // Read before the tables, whose loops run up to it.
    _maxLevel = static_cast<unsigned int>(reader.whole(root, "gearparams", "maxlevel"));
    for (const TableSource& source : kTables) {
        pugi::xml_node parent = *source.group ? root.child(source.group) : root;
        pugi::xml_node element = parent.child(source.element);
        const std::string tag = *source.group ? std::string(source.group) + "/*" : source.element;
        // The table's scale is one of its levels' kind too.
        const float scale = element.attribute("value") ? reader.number(element, tag, "value") : 1.0f;
        std::map<int, float>& table = _tables[source.parameter];
        for (unsigned int level = 1; level <= _maxLevel; ++level) {
            std::string attribute = "v" + std::to_string(level);
            // With "value" 2 and "v3" 5, level 3 holds 10. Each level gets an entry, even where
            // the file has no attribute for it.
            table[static_cast<int>(level)] = reader.number(element, tag, attribute) * scale;
        }
    }
    pugi::xml_node base = root.child("base");
    for (const auto& [kind, element] : kKinds)
        _base[kind] = reader.number(base.child(element), std::string("base/") + element, "v");
    _inventoryExpand = reader.whole(root, "gearparams", "inventoryexpand");
    _baseCapacity = kBaseCapacity;
    // The maximum spans all five kinds and all levels, so that their weights are measured on one
    // scale.
    _maxProbability = 0;
    for (Parameter parameter : kProbabilities) {
        for (const auto& [level, weight] : _tables[parameter])
            _maxProbability = std::max(_maxProbability, weight);
    }
}

// The tables are emptied first because onCreate only writes levels up to the new maxlevel; after a
// lower one, the old higher levels would still be found.
void GearsBase::reload() {
    _tables.clear();
    _base.clear();
    _maxLevel = 0;
    _inventoryExpand = 0;
    _maxProbability = 0;
    onCreate();
}

float GearsBase::get(Parameter parameter, int level) const {
    auto table = _tables.find(parameter);
    if (table != _tables.end()) {
        // Looks up with find, so that asking for a missing level does not add it.
        auto entry = table->second.find(level);
        if (entry != table->second.end()) return entry->second;
    }
    log("GearsBase: no value of [%s] at level [%d]", parameterName(parameter).c_str(), level);
    return 0;
}

float GearsBase::getBase(Kind kind) const {
    auto found = _base.find(kind);
    // onCreate stores a base for each kind, so the neutral value serves calls made before it has
    // run.
    return found == _base.end() ? neutralBase(kind) : found->second;
}

unsigned int GearsBase::getExpandCost() const {
    return getExpandCost(InventoryGear::getInstance()->capacity);
}

unsigned int GearsBase::getExpandCost(int capacity) const {
    // Expects a capacity of at least _baseCapacity, as the difference is held unsigned.
    auto extra = static_cast<unsigned int>(capacity - _baseCapacity);
    float root = std::sqrt(static_cast<float>(extra));
    float step = static_cast<float>(_inventoryExpand + 300);
    // The price grows with the square root of the slots already added. With _inventoryExpand at
    // 200 the step is 500: 0 or 1 extra slots cost 500, 4 cost 1000 and 9 cost 1500.
    float price = root > 1.0f ? step * root : step;
    return static_cast<unsigned int>(price);
}

// Draws in two stages: each kind at each level first passes or fails on its own weight, then one
// of those that passed is picked with equal chance. A weight is therefore the chance to become a
// candidate, not a share of the drops.
void GearsBase::getRandomGear(std::string& name, unsigned int& level) const {
    // Each weight is compared with rand() modulo the largest one, truncated: below 1 nothing can be drawn.
    int bound = static_cast<int>(_maxProbability);
    std::vector<std::pair<Kind, unsigned int>> candidates;
    if (bound >= 1) {
        for (unsigned int i = 1; i <= _maxLevel; ++i) {
            // The 5 is the length of both kKinds and kProbabilities and has to change with them.
            for (int k = 0; k < 5; ++k) {
                int r = crtRand() % bound;
                // With a bound of 10, a weight of 3 passes for the remainders 0, 1 and 2. A weight
                // of 0 does not pass, while the largest weight passes every time, so a bound of at
                // least 1 leaves at least one candidate.
                if (get(kProbabilities[k], static_cast<int>(i)) > static_cast<float>(r))
                    candidates.emplace_back(kKinds[k].first, i);
            }
        }
    }
    if (candidates.empty()) {
        log("GearsBase: no gear can be drawn, no drop weight of at least 1 in [%s]", kParamsFile);
        // An empty name with level 0 tells the caller that nothing was drawn.
        name.clear();
        level = 0;
        return;
    }
    const auto& [kind, drawnLevel] = candidates[static_cast<size_t>(crtRand()) % candidates.size()];
    name = gearNameOf(kind);
    level = drawnLevel;
}

NS_CC_END
