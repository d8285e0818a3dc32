/*
 * Turns a wave's XML node into queues of units and hands them to the board one at a time. load
 * accepts three forms, tried in this order: a template file, a uniform group with a count, or
 * units listed under the node. Each form sends its units through one append step, which fills the
 * six queues together and keeps the cap. releaseNext takes the front entry off all six and spawns
 * it, so an index means the same unit in each queue, and code that changes one queue must change
 * the others.
 */
#include "battle/waves/WaveInfo.h"

#include <algorithm>

#include "battle/board/GameBoard.h"
#include "battle/screen/GameLayer.h"
#include "battle/waves/WaveGenerator.h"
#include "app/data/LevelSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"

NS_CC_BEGIN

namespace {

// Every rate is read through the level's or the template's schema, which gives 0 for one out of bound: 0
// is the files' "not given", and a unit with it would be spawned dead and pay its reward at once.
float checkedHealthRate(float rate, const std::string& name) {
    if (rate != 0) return rate;
    log("wave unit without healthrate [%s], using 1.0", name.c_str());
    return 1.0f;
}

// The level file being read: its waves' values through its schema.
SchemaReader levelReader() {
    // With no game layer running the index is -1, so a wave can still be loaded outside a battle.
    return SchemaReader(
        kav::data::kLevelSchema,
        "ini/maps/map" +
            std::to_string(GameLayer::current ? GameLayer::current->getBoard().getLevelIndex() : -1));
}

}  // namespace

// Adds to the queues without clearing them, so loading twice puts the second wave's units behind
// the first's. The wave number and the timers are not touched here.
void WaveInfo::load(const pugi::xml_node& wave) {
    const SchemaReader reader = levelReader();
    const std::string name = wave.attribute("name").as_string();
    const float healthRate = reader.number(wave, "wave", "healthrate");
    const auto score = static_cast<unsigned>(reader.whole(wave, "wave", "score"));
    const float delay = reader.number(wave, "wave", "delay");
    const int lane = strToRouteSubType(wave.attribute("routesubtype").as_string("-1"));
    const int routeIndex = reader.whole(wave, "wave", "routeindex");
    const int count = reader.whole(wave, "wave", "count");
    const std::string templatePath = wave.attribute("template").as_string();
    routeType = strToUnitLayer(wave.attribute("routetype").as_string());

    // Set once a unit past the cap was asked for: the loops below stop there.
    bool full = false;
    auto append = [this, &full](const std::string& unitName, float unitDelay, unsigned unitScore,
                                int unitLane, int unitRoute, float unitRate) {
        // The flag goes up on the first unit beyond the cap, not on the last one that fits: a wave
        // of exactly kMaxUnits is complete and logs nothing.
        if (names.size() >= kMaxUnits) {
            full = true;
            return;
        }
        names.push_back(unitName);
        delays.push_back(unitDelay);
        scores.push_back(unitScore);
        routeSubTypes.push_back(unitLane);
        routeIndexes.push_back(unitRoute);
        healthRates.push_back(checkedHealthRate(unitRate, unitName));
    };

    if (!templatePath.empty()) {
        XmlDocumentPtr document = loadXmlDocument(templatePath);
        // A template that cannot be loaded gives an empty node, which has no children; the first
        // pass then finds no unit and ends the loop.
        const pugi::xml_node units = document ? document->document_element() : pugi::xml_node();
        const SchemaReader part(kav::data::kWaveTemplateSchema, templatePath);
        part.reportUnknown(units);
        // A template without units adds nothing however often it is repeated.
        bool any = true;
        // A count of 0 or less still plays the template once. Three units with a count of 2 give
        // six entries.
        for (int repetition = 0; repetition < std::max(count, 1) && any && !full; ++repetition) {
            bool first = true;
            any = false;
            for (pugi::xml_node unit = units.first_child(); unit && !full; unit = unit.next_sibling()) {
                if (unit.type() != pugi::node_element) continue;
                const float ownRate = part.number(unit, "unit", "healthrate");
                const auto ownScore = static_cast<unsigned>(part.whole(unit, "unit", "score"));
                float unitDelay = part.number(unit, "unit", "delay");
                // The wave's delay is the pause between repetitions. Unit delays 0, 1, 1 with a
                // wave delay of 5 and a count of 2 give 0, 1, 1, 5, 1, 1.
                if (first && repetition > 0) unitDelay += delay;
                first = false;
                any = true;
                // In a template the wave's name, score and health rate win over the unit's own, so
                // one template can serve different creeps. The lane comes from the unit and the
                // route index from the wave.
                append(name.empty() ? unit.attribute("name").as_string() : name, unitDelay,
                       score != 0 ? score : ownScore,
                       strToRouteSubType(unit.attribute("routesubtype").as_string()), routeIndex,
                       healthRate != 0 ? healthRate : ownRate);
            }
        }
    } else if (count != 0) {
        // The first unit comes without a wait: a count of 3 with a delay of 2 gives 0, 2, 2. A
        // negative count ends up here too and adds nothing.
        for (int i = 0; i < count && !full; ++i)
            append(name, i == 0 ? 0 : delay, score, lane, routeIndex, healthRate);
    } else {
        for (pugi::xml_node unit = wave.first_child(); unit && !full; unit = unit.next_sibling()) {
            if (unit.type() != pugi::node_element) continue;
            const std::string unitName = unit.attribute("name").as_string();
            const float unitRate = reader.number(unit, "wave/unit", "healthrate");
            const auto unitScore = static_cast<unsigned>(reader.whole(unit, "wave/unit", "score"));
            const float unitDelay = reader.number(unit, "wave/unit", "delay");
            const int unitLane = strToRouteSubType(unit.attribute("routesubtype").as_string("-1"));
            const int unitRoute = reader.whole(unit, "wave/unit", "routeindex");
            // Here the unit's own values win and the wave's fill the gaps, the reverse of a
            // template. As 0 reads as not given, a unit with delay 0 in a wave with delay 3 waits
            // 3, the first unit included.
            append(unitName.empty() ? name : unitName, unitDelay != 0 ? unitDelay : delay,
                   unitScore != 0 ? unitScore : score, unitLane != ROUTE_LANE_RANDOM ? unitLane : lane,
                   unitRoute != 0 ? unitRoute : routeIndex, unitRate != 0 ? unitRate : healthRate);
        }
    }
    if (full)
        log("wave [%s] asks for more than %zu units (count [%d]): the rest are dropped", name.c_str(),
            kMaxUnits, count);
}

void WaveInfo::releaseNext() {
    if (names.empty()) return;
    const std::string name = names.front();
    const int lane = routeSubTypes.front();
    const int routeIndex = routeIndexes.front();
    const unsigned score = scores.front();
    const float rate = healthRates.front();
    // Popped first: the spawn may run events that reach this wave again.
    names.pop_front();
    // All six are popped together; leaving one out would give every later unit its predecessor's
    // value from that queue.
    delays.pop_front();
    scores.pop_front();
    routeSubTypes.pop_front();
    routeIndexes.pop_front();
    healthRates.pop_front();
    // Without a layer the unit is used up and not spawned. The health factor is read at release
    // rather than at load, so a change between the two still counts: a rate of 1.5 with a factor
    // of 2 spawns at 3.
    if (GameLayer* layer = GameLayer::current)
        layer->getBoard().spawnWaveUnit(name, lane, routeIndex, static_cast<int>(score),
                                        rate * WaveGenerator::getInstance()->getHealthFactor());
}

NS_CC_END
