// The battle's data rules: tower files, unit roots and templates, shooters, the balance tables, the
// chest, the level files and the level table. Each rule names the value that breaks it.
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "contentcheck/ContentChecker.h"

namespace kav::check {

namespace {

// Walks the loaded XML documents and gathers a Finding for each broken rule instead of stopping at
// the first, so one run lists the faults of many files. Documents are chosen by path, with these
// prefixes or a regex, and files that refer to each other are joined through find, which looks a
// document up by its path. The small helpers turn attribute text into flags, numbers and layer
// codes. The rules lean on pugixml's null nodes: a missing child or attribute reads as empty text
// or 0, so a rule tests for presence only where absence means something else.
const char* const kTowerDir = "ini/units/towers/";
const char* const kUnitDir = "ini/units/";
const char* const kTemplateDir = "ini/units/templates/";
const char* const kMapDir = "ini/maps/";

// rfind with position 0 can only match at the start, so it does not search the rest of the string.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Only the first character counts: "1", "true" and "Yes" are true, while "0", "no" and the empty
// text of an absent attribute are false.
bool isTrue(const std::string& text) {
    return !text.empty() && std::string("1tTyY").find(text[0]) != std::string::npos;
}

// Reads numbers parted by whitespace and stops at the first piece that is not one: "1 2 x 4" gives
// 1 and 2.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::istringstream in(text);
    double v;
    while (in >> v)
        out.push_back(v);
    return out;
}

// A stream drops trailing zeros, so a message shows 0.5 where std::to_string would give 0.500000.
std::string num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// A unit's layer word as the board reads it: anything unknown is earth.
int layerOf(const std::string& word) {
    if (word == "sky") return 1;
    if (word == "sea") return 2;
    if (word == "any") return 3;
    return 0;
}

}  // namespace

std::vector<Finding> ContentChecker::checkBattleData() const {
    std::vector<Finding> out;
    // Captures out by reference, so the rules below append to the list that is returned. Reporting
    // does not end a rule; a block that must not go on does so with its own continue or break.
    auto report = [&](const std::string& file, const std::string& message) {
        out.push_back({file, message});
    };

    // Unit roots and templates.
    for (const auto& doc : documents_) {
        // The tower and template folders lie under this prefix too. Templates branch off just
        // below, while tower files pass these unit rules first and the stricter tower rules
        // afterwards.
        if (!startsWith(doc.path, kUnitDir)) continue;
        pugi::xml_node root = doc.xml->document_element();
        if (startsWith(doc.path, kTemplateDir)) {
            for (const char* name : {"unitlayer", "unittype", "radius"})
                if (root.attribute(name))
                    report(doc.path,
                           std::string("a template sets [") + name + "]: it belongs on each unit's root");
            continue;
        }
        for (const char* name : {"unitlayer", "unittype", "radius"})
            if (!root.attribute(name)) report(doc.path, std::string("the unit's root lacks [") + name + "]");
        // A missing sectorangle reads as 0 and is therefore reported as well, with empty brackets
        // in the message.
        if (root.attribute("bullet") && isTrue(root.attribute("damagebysector").value()) &&
            root.attribute("sectorangle").as_double() != 360)
            report(doc.path, std::string("a shooter with a bullet that damages by sector has sectorangle [") +
                                 root.attribute("sectorangle").value() + "], not 360");
        // value() gives an empty string, not null, for an absent attribute, so *bullet is fine to
        // read and skips units without a bullet. The attribute must hold the document's path just
        // as find expects it.
        if (const char* bullet = root.attribute("bullet").value(); *bullet && !find(bullet))
            report(doc.path, std::string("names the bullet [") + bullet + "], which does not exist");
    }

    // Tower files: read without templates, so every literal field stands in them.
    const std::regex towerName(R"(ini/units/towers/([a-z_]+)([0-9]+)\.xml)");
    // The whole path must match. For "ini/units/towers/fire_bow3.xml" m[1] is "fire_bow" and m[2]
    // is "3"; the rules below hold the root's name and level against these two.
    for (const auto& doc : documents_) {
        std::smatch m;
        if (!std::regex_match(doc.path, m, towerName)) continue;
        pugi::xml_node root = doc.xml->document_element();
        if (root.attribute("template"))
            report(doc.path, "a tower file uses a template; tower files are read without");
        for (const char* name : {"name", "level", "maxlevel", "unittype", "unitlayer", "radius"})
            if (!root.attribute(name)) report(doc.path, std::string("the tower lacks [") + name + "]");
        if (root.attribute("level") && root.attribute("level").as_int() != std::atoi(m[2].str().c_str()))
            report(doc.path,
                   std::string("level [") + root.attribute("level").value() + "] differs from its name");
        // Unlike the level, the name is compared even when absent, so a tower without one gets
        // this finding besides the one for the lacking attribute.
        if (root.attribute("name").value() != m[1].str())
            report(doc.path,
                   std::string("name [") + root.attribute("name").value() + "] differs from its file");
        // Text that is not a number reads as 0 and is caught here too.
        if (root.attribute("maxlevel") && root.attribute("maxlevel").as_int() <= 0)
            report(doc.path,
                   std::string("maxlevel [") + root.attribute("maxlevel").value() + "] is not positive");
        pugi::xml_node params = root.child("machine_unit").child("params");
        pugi::xml_node positive = root.child("effects").child("positive");
        if (!params) report(doc.path, "the tower lacks machine_unit/params");
        if (!positive) report(doc.path, "the tower lacks effects/positive");
        // Missing nodes give 0 for each of the three values, so a tower without params is also
        // reported for its cycle. With delay 0.5, charge 4 and duration 1 the cycle is 3. The
        // negated comparison below also catches a NaN, which a plain <= 0 would let through.
        double delay = params.child("state_readyfire").attribute("delay").as_double();
        double charge = params.child("state_readyfire").attribute("charge_volume").as_int();
        double duration = params.child("state_charging").attribute("duration").as_double();
        if (!(delay * charge + duration > 0))
            report(doc.path, "its firing cycle delay x charge + duration is [" +
                                 num(delay * charge + duration) + "], not above 0");
    }

    // The balance tables hold the same values as the files they override.
    if (const Document* db = find("ini/database.xml")) {
        for (pugi::xml_node section : db->xml->document_element().children()) {
            const std::string tower = section.name();
            // What is left after these is taken for a tower, with the section's name as the stem
            // of its file names.
            if (tower == "creeps" || isItemSection(tower)) continue;
            // Pairs a column of the table with the place in a tower file that holds the same
            // value. To compare a further column, add a row to fields; columns not listed there
            // are not looked at.
            struct Field {
                const char* column;
                std::function<std::string(pugi::xml_node)> read;
            };
            const Field fields[] = {
                {"fightdelay",
                 [](pugi::xml_node r) {
                     return std::string(r.child("machine_unit")
                                            .child("params")
                                            .child("state_readyfire")
                                            .attribute("delay")
                                            .value());
                 }},
                {"damage",
                 [](pugi::xml_node r) {
                     return std::string(r.child("effects").child("positive").attribute("damage").value());
                 }},
                {"radius", [](pugi::xml_node r) { return std::string(r.attribute("radius").value()); }},
            };
            for (const auto& field : fields) {
                pugi::xml_node column = section.child(field.column);
                // A section need not hold each column; one that is absent overrides nothing and is
                // passed over.
                if (!column) continue;
                auto values = numbers(column.text().get());
                // The position in the column is the level, counted from 1: the second number of
                // section "fire" is held against "ini/units/towers/fire2.xml". The break on a
                // missing file leaves the column after one finding instead of repeating it for the
                // higher levels.
                for (size_t level = 1; level <= values.size(); ++level) {
                    const Document* file = find(kTowerDir + tower + std::to_string(level) + ".xml");
                    if (!file) {
                        report("ini/database.xml", "section [" + tower + "] has no tower file for level " +
                                                       std::to_string(level));
                        break;
                    }
                    double inFile = std::atof(field.read(file->xml->document_element()).c_str());
                    // A value the file lacks counts as 0. The tolerance keeps rounding differences
                    // from being reported.
                    if (std::fabs(inFile - values[level - 1]) > 1e-6)
                        report("ini/database.xml", "[" + tower + "] " + field.column + " of level " +
                                                       std::to_string(level) + " is [" +
                                                       num(values[level - 1]) + "], its file says [" +
                                                       num(inFile) + "]");
                }
            }
        }
    }

    // Chest awards: the award kinds the chest can build and nothing below 0 (the weights' sum is the
    // items' rule).
    if (const Document* chest = find("ini/chest.xml")) {
        for (pugi::xml_node award : chest->xml->document_element().child("awards").children()) {
            const std::string type = award.attribute("type").value();
            if (type != "award" && type != "awardgear")
                report("ini/chest.xml",
                       "award [" + std::string(award.name()) + "] has the type [" + type + "]");
            // An amount that is not written reads as 0 and passes; only a written negative is
            // reported.
            for (const char* amount : {"crystal", "gold", "silver", "level", "count", "probability"})
                if (award.attribute(amount).as_double() < 0)
                    report("ini/chest.xml",
                           "award [" + std::string(award.name()) + "] " + amount + " is below 0");
        }
    }

    // Level files.
    auto unitLayer = [&](const std::string& name, bool& found) {
        const Document* unit = find(kUnitDir + name + ".xml");
        // The layer is 0 both for an earth unit and for a missing one, so callers must look at
        // found before they trust the result.
        found = unit != nullptr;
        return unit ? layerOf(unit->xml->document_element().attribute("unitlayer").value()) : 0;
    };
    const std::regex mapName(R"(ini/maps/map([0-9]+)(_d)?\.xml)");
    for (const auto& doc : documents_) {
        std::smatch m;
        if (!std::regex_match(doc.path, m, mapName)) continue;
        // The name alone breaks the rule, so the content of such a file is not checked.
        if (m[2].matched) {
            report(doc.path, "a \"_d.xml\" level file would replace its level");
            continue;
        }
        pugi::xml_node root = doc.xml->document_element();
        std::vector<int> routeLayers;  // by position: the routes in ascending index order
        std::map<int, int> byIndex;
        // The map puts the routes in index order whatever their order in the file. Routes named 5,
        // 0 and 2 with the types sea, earth and sky give routeLayers 0, 1, 2, so position 2 is the
        // route named 5. Two routes with the same name share one entry, and the later one's layer
        // stays.
        for (pugi::xml_node route : root.child("routes").children())
            byIndex[route.attribute("name").as_int()] = layerOf(route.attribute("type").value());
        for (const auto& [index, layer] : byIndex)
            routeLayers.push_back(layer);
        for (pugi::xml_node place : root.child("towerplaces").children())
            if (!place.attribute("active"))
                report(doc.path, "a tower place at [" + std::string(place.attribute("x").value()) + "x" +
                                     place.attribute("y").value() + "] does not write \"active\"");
        // Sums the levelhealth values of the units the level places, for the star rule below.
        // Units without the value add 0.
        int extraLives = 0;
        for (pugi::xml_node unit : root.child("units").children()) {
            bool found = false;
            const std::string name = unit.attribute("name").value();
            unitLayer(name, found);
            if (!found) report(doc.path, "places the unit [" + name + "], which does not exist");
            // A unit the level sets walking (the glim cart) matters to the lanterns: the player meets it
            // through its page and its card in the field guide, as every Murk.
            if (found && unit.attribute("routeindex")) {
                if (!find("ini/unitinfo/" + name + ".xml"))
                    report(doc.path,
                           "sets the unit [" + name + "] walking, which has no page in ini/unitinfo");
                // Without the guide document the card rule is skipped rather than reported for
                // each unit.
                const Document* guide = find("ini/layers/wiki_units.xml");
                if (guide && !guide->xml->select_node(("//item[@name='" + name + "']").c_str()))
                    report(doc.path,
                           "sets the unit [" + name + "] walking, which has no card in the field guide");
            }
            if (const Document* u = find(kUnitDir + std::string(unit.attribute("name").value()) + ".xml"))
                extraLives += u->xml->document_element()
                                  .child("paramcollection")
                                  .child("levelhealth")
                                  .attribute("value")
                                  .as_int();
        }
        for (const char* mode : {"normal", "hard"}) {
            pugi::xml_node params = root.child(mode);
            if (!params) continue;
            int s1 = params.attribute("star1").as_int(), s2 = params.attribute("star2").as_int(),
                s3 = params.attribute("star3").as_int();
            // With healths 5 and extraLives 2 the lives are 17: stars 6 12 17 pass, since the
            // third may equal the lives, but 6 12 18 and 6 6 17 do not.
            int lives = params.attribute("healths").as_int() + 10 + extraLives;
            if (!(s1 < s2 && s2 < s3 && s3 <= lives))
                report(doc.path, std::string(mode) + " stars [" + std::to_string(s1) + " " +
                                     std::to_string(s2) + " " + std::to_string(s3) +
                                     "] are not rising up to the lives [" + std::to_string(lives) + "]");
        }
        for (const char* wavesName : {"waves", "waves_hard"}) {
            // Starts again at 0 for each list, so messages count waves from 0 and "waves wave 0"
            // is the first.
            int w = 0;
            for (pugi::xml_node wave : root.child(wavesName).children("wave")) {
                const std::string at = std::string(wavesName) + " wave " + std::to_string(w++);
                // The unit whose layer is held against the route at the end of the loop. It is the
                // wave's own name or, when that is empty, the first name found among the
                // template's or the wave's children.
                std::string first = wave.attribute("name").value();
                std::string tmpl = wave.attribute("template").value();
                if (!wave.attribute("healthrate") && tmpl.empty())
                    report(doc.path, at + " does not write \"healthrate\"");
                // A wave takes one of three forms: units from a template, units listed as its
                // children when count is absent or 0, or count copies of the one unit it names.
                // Each form looks for unit names in a different place.
                if (!tmpl.empty()) {
                    if (!wave.attribute("count")) report(doc.path, at + " uses a template without \"count\"");
                    const Document* t = find(tmpl);
                    if (!t) {
                        report(doc.path, at + " names the template [" + tmpl + "], which does not exist");
                    } else {
                        for (pugi::xml_node u : t->xml->document_element().children()) {
                            // These findings are filed under the template's path, because the text
                            // to correct stands there and not in the level file.
                            if (!u.attribute("healthrate"))
                                report(tmpl, std::string("unit [") + u.attribute("name").value() +
                                                 "] does not write \"healthrate\"");
                            if (first.empty()) first = u.attribute("name").value();
                            bool found = false;
                            unitLayer(u.attribute("name").value(), found);
                            if (!found)
                                report(tmpl, std::string("names the unit [") + u.attribute("name").value() +
                                                 "], which does not exist");
                        }
                    }
                } else if (!wave.attribute("count") || wave.attribute("count").as_int() == 0) {
                    for (pugi::xml_node u : wave.children()) {
                        std::string name = u.attribute("name").value();
                        // A child without a name stands for the wave's own unit.
                        if (name.empty()) name = wave.attribute("name").value();
                        if (first.empty()) first = name;
                        if (!u.attribute("healthrate") && !wave.attribute("healthrate"))
                            report(doc.path, at + " unit [" + name + "] does not write \"healthrate\"");
                        bool found = false;
                        unitLayer(name, found);
                        if (!found)
                            report(doc.path, at + " names the unit [" + name + "], which does not exist");
                    }
                } else {
                    bool found = false;
                    unitLayer(first, found);
                    if (!found)
                        report(doc.path, at + " names the unit [" + first + "], which does not exist");
                }
                // No name was found in any form, so there is no layer to compare.
                if (first.empty()) continue;
                bool found = false;
                int layer = unitLayer(first, found);
                int position = wave.attribute("routeindex").as_int();
                // The range test must come before routeLayers[position], which has no bounds
                // check. With routeLayers 0, 1 a sky unit passes at position 1, an earth unit
                // there is reported, and so is any unit at position 2. An absent routeindex means
                // position 0. Unknown units are left out, as they already have their own finding.
                if (found && (position < 0 || position >= static_cast<int>(routeLayers.size()) ||
                              routeLayers[position] != layer))
                    report(doc.path, at + ": its first unit [" + first + "] does not walk route position [" +
                                         std::to_string(position) + "] in its own layer");
            }
        }
    }

    // The level table: every row has its level file and its background.
    if (const Document* levels = find("ini/levels.xml")) {
        for (pugi::xml_node row : levels->xml->document_element().children()) {
            const int index = row.attribute("index").as_int();
            const std::string map = kMapDir + std::string("map") + std::to_string(index) + ".xml";
            if (!find(map))
                report("ini/levels.xml", "level [" + std::to_string(index) + "] has no level file " + map);
            // Backgrounds are numbered one above the level files: index 0 needs map0.xml and
            // map1.jpg. The picture is looked for only when a staged path is set.
            const std::string background = "images/maps/map" + std::to_string(index + 1) + ".jpg";
            if (!paths_.staged.empty() && locate(background).empty())
                report("ini/levels.xml",
                       "level [" + std::to_string(index) + "] has no background " + background);
            for (const char* award : {"star1", "star2", "star3", "starhard"})
                if (row.attribute(award).as_int() < 0)
                    report("ini/levels.xml",
                           "level [" + std::to_string(index) + "] pays below 0 for " + award);
        }
    }
    // The findings of checkUnitRoots go last, so the caller gets a single list.
    const std::vector<Finding> roots = checkUnitRoots();
    out.insert(out.end(), roots.begin(), roots.end());
    return out;
}

}  // namespace kav::check
