/*
 * Turns a tower's unit XML into damage-per-second figures and reads the gear multipliers apart
 * from them, so a caller can combine the two. The parsed figures live in a function-local map
 * keyed by file path, which towerStrength shares through towerStats. The gear functions ask
 * TowerEquipment again on each call, so they follow gear that changes while the process runs.
 */
#include "TowerStats.h"

#include <map>

#include "app/gear/TowerEquipment.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/TextConvert.h"
#include "framework/foundations/UnitTypes.h"

using namespace cocos2d;

namespace playertest {

const TowerStats& towerStats(const std::string& tower, int level) {
    static std::map<std::string, TowerStats> known;
    const std::string file = "ini/units/towers/" + tower + std::to_string(level) + ".xml";
    auto found = known.find(file);
    if (found != known.end()) return found->second;
    TowerStats stats;
    // A file that fails to load leaves the zeroed defaults, and these are cached too, so later
    // calls don't try it again.
    if (XmlDocumentPtr document = loadXmlDocument(file)) {
        const pugi::xml_node unit = document->document_element();
        stats.radius = unit.attribute("radius").as_float(0);
        for (const std::string& layer : splitToVector(unit.attribute("allowtargets").as_string(), ','))
            if (!layer.empty()) stats.layers.push_back(strToUnitLayer(layer));
        const pugi::xml_node params = unit.child("machine_unit").child("params");
        const pugi::xml_node volley = params.child("state_readyfire");
        const float shots = volley.attribute("charge_volume").as_float(1);
        // With 3 shots, a delay of 0.2 and a charge of 1.4, the cycle is 2 seconds.
        const float cycle = shots * volley.attribute("delay").as_float(0) +
                            params.child("state_charging").attribute("duration").as_float(1);
        const pugi::xml_node hit = unit.child("effects").child("positive");
        const float targets = unit.attribute("maxtargets").as_float(1) *
                              (unit.attribute("damagebysector").as_bool(false) ? kAreaHits : 1.0f);
        // Guards the division: without a positive cycle the damage stays 0, but radius and layers
        // are kept.
        if (cycle > 0) {
            auto perSecond = [&](float perVolley) { return perVolley * targets / cycle; };
            stats.direct = perSecond(shots * hit.attribute("damage").as_float(0));
            // Status damage counts once a volley, while direct damage is multiplied by the shots.
            stats.electro = perSecond(hit.attribute("electroRate").as_float(0) *
                                      hit.attribute("electroTime").as_float(0));
            stats.fire =
                perSecond(hit.attribute("fireRate").as_float(0) * hit.attribute("fireTime").as_float(0));
            stats.ice =
                perSecond(hit.attribute("iceRate").as_float(0) * hit.attribute("iceTime").as_float(0));
            stats.strength = stats.direct + stats.electro + stats.fire + stats.ice;
        }
    }
    // The reference stays valid as the cache grows, since std::map never moves its elements.
    return known[file] = stats;
}

float gearStrength(const std::string& tower) {
    const TowerEquipment* equipment = TowerEquipment::getInstance();
    return equipment->getPowerModifier(tower) * equipment->getRateModifier(tower);
}

float gearReach(const std::string& tower) {
    return TowerEquipment::getInstance()->getRadiusModifier(tower);
}

float towerStrength(const std::string& tower, int level) {
    return towerStats(tower, level).strength;
}

}  // namespace playertest
