// The data files held to the schemas the game reads them through: no name that no reader takes, no value
// out of its bound. And what a player relies on across files: every unit a wave sends has its unit file,
// its field-guide page and card, and its name in both languages.
#include <pugixml.hpp>

#include <algorithm>
#include <regex>
#include <sstream>
#include <set>
#include <string>

#include "app/awards/QuestSchema.h"
#include "app/data/PlayerTablesSchema.h"
#include "app/data/TowersSchema.h"
#include "app/gear/GearSchema.h"
#include "app/data/LevelSchema.h"
#include "battle/items/ChestSchema.h"
#include "campaign/shop/ShopSchema.h"
#include "framework/documents/DataBaseSchema.h"
#include "battle/screen/GameParamsSchema.h"
#include "app/data/UnitSchema.h"
#include "contentcheck/ContentChecker.h"

namespace kav::check {

namespace {

bool beginsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The schema a data file is read through; null for the files no schema covers yet.
const data::DataSchema* schemaOf(const std::string& path) {
    // Takes both forms of a level file, such as map12.xml and map12_d.xml; regex_match demands
    // that the whole path fit.
    static const std::regex level(R"(ini/maps/map[0-9]+(_d)?\.xml)");
    // Must stand before the plain "ini/units/" test, which these paths would also pass, and which
    // would hold bullets and templates to the unit schema.
    if (beginsWith(path, "ini/units/bullets/") || beginsWith(path, "ini/units/templates/"))
        return &data::kBulletSchema;
    // Takes every other path under ini/units/, so the result is never null for that folder.
    // checkUnitRoots relies on this and does not test the pointer.
    if (beginsWith(path, "ini/units/")) return &data::kUnitSchema;
    if (std::regex_match(path, level)) return &data::kLevelSchema;
    if (beginsWith(path, "ini/maps/templates/")) return &data::kWaveTemplateSchema;
    if (path == "ini/gameparams.xml") return &data::kGameParamsSchema;
    if (path == "ini/towers.xml") return &data::kTowersSchema;
    if (path == "ini/gearparams.xml") return &data::kGearSchema;
    if (path == "ini/chest.xml") return &data::kChestSchema;
    if (path == "ini/levels.xml") return &data::kLevelTableSchema;
    if (path == "ini/realgold.xml") return &data::kStartGrantSchema;
    if (path == "ini/achievements.xml") return &data::kAchievementsSchema;
    if (path == "ini/database.xml") return &data::kDataBaseSchema;
    if (path == "ini/quests/tree.xml") return &data::kQuestTreeSchema;
    // The part after "q_" may hold no slash, so files in deeper folders stay without a schema.
    static const std::regex quest(R"(ini/quests/q_[^/]+\.xml)");
    if (std::regex_match(path, quest)) return &data::kQuestSchema;
    if (path == "ini/shop/default_params.xml") return &data::kShopParamsSchema;
    return nullptr;
}

// The balance tables are keyed "section/key", each a list of values split by blanks (a comma is a decimal
// comma there), as the game reads them.
void checkBalanceTables(const std::string& path, const pugi::xml_node& root, std::vector<Finding>& out) {
    for (pugi::xml_node section : root.children()) {
        if (section.type() != pugi::node_element) continue;
        for (pugi::xml_node key : section.children()) {
            if (key.type() != pugi::node_element) continue;
            const std::string name = std::string(section.name()) + "/" + key.name();
            const data::ValueRule* rule = data::findKey(data::kDataBaseSchema, name);
            if (!rule) {
                out.push_back({path, "no reader takes the key [" + name + "]"});
                // Without a rule there is nothing to hold the values to, so only the key is
                // reported.
                continue;
            }
            std::string text = key.text().get();
            // "0,5 1" becomes "0.5 1" and is checked as the two values 0.5 and 1. A finding
            // therefore shows the piece with a point even where the file has a comma. A key
            // without text has no pieces and passes.
            std::replace(text.begin(), text.end(), ',', '.');
            std::istringstream pieces(text);
            for (std::string piece; pieces >> piece;) {
                const std::string problem = data::checkValue(*rule, piece).problem;
                if (!problem.empty())
                    out.push_back({path, name + ": " + std::string(data::kindName(rule->kind)) + " [" +
                                             piece + "] " + problem});
            }
        }
    }
}

}  // namespace

std::vector<Finding> ContentChecker::checkUnitRoots() const {
    std::vector<Finding> out;
    for (const auto& doc : documents_) {
        if (!beginsWith(doc.path, "ini/units/")) continue;
        const pugi::xml_node root = doc.xml->document_element();
        for (const data::SchemaFinding& finding : schemaOf(doc.path)->audit(root)) {
            // Recognised by the exact wording of the audit's message together with a path equal to
            // the root's name. If the audit's wording changes, these findings fall silently into
            // the general form below and lose the hint about paramcollection.
            if (finding.path == root.name() && finding.message == "no reader takes the attribute")
                out.push_back({doc.path, "the unit's root carries [" + finding.name +
                                             "], which no loader reads there (a node parameter belongs in "
                                             "paramcollection)"});
            else
                out.push_back({doc.path, finding.path + ": " + finding.message + " [" + finding.name + "]"});
        }
    }
    return out;
}

// Runs the general audit over every document that has a schema, with two special cases: the
// balance tables are checked by key instead of audited, and the game parameters get a further
// check of their entry names.
std::vector<Finding> ContentChecker::checkSchemas() const {
    std::vector<Finding> out;
    for (const auto& doc : documents_) {
        // The unit files are the battle data's rule (checkUnitRoots).
        if (beginsWith(doc.path, "ini/units/")) continue;
        const data::DataSchema* schema = schemaOf(doc.path);
        if (!schema) continue;
        const pugi::xml_node root = doc.xml->document_element();
        // Schemas are told apart by address, so schemaOf must return the shared object itself and
        // not a copy.
        if (schema == &data::kDataBaseSchema) {
            checkBalanceTables(doc.path, root, out);
            continue;
        }
        for (const data::SchemaFinding& finding : schema->audit(root))
            out.push_back({doc.path, finding.path + ": " + finding.message + " [" + finding.name + "]"});
        // The entry's name is an attribute value here, so it is compared with the list of names
        // that are read, in addition to the audit.
        if (schema == &data::kGameParamsSchema)
            for (pugi::xml_node entry : root.children("param")) {
                const std::string name = entry.attribute("name").value();
                bool known = false;
                for (std::string_view read : data::kGameParamNames)
                    known = known || read == name;
                if (!known) out.push_back({doc.path, "no reader takes the entry [" + name + "]"});
            }
    }
    return out;
}

// Works in three steps: collect the names the waves send, build the text table from the language
// files, then hold each name to its unit file, page, card and texts. The checks are independent,
// so one unit can give several findings.
std::vector<Finding> ContentChecker::checkWaveUnits() const {
    std::vector<Finding> out;
    // Every name a wave sends, with the first level file that sends it.
    std::map<std::string, std::string> sent;
    // Narrower than the pattern in schemaOf: files with the "_d" ending are not searched for
    // waves.
    static const std::regex level(R"(ini/maps/map[0-9]+\.xml)");
    for (const auto& doc : documents_) {
        if (!std::regex_match(doc.path, level)) continue;
        for (const char* waves : {"waves", "waves_hard"})
            for (pugi::xml_node wave : doc.xml->document_element().child(waves).children("wave")) {
                const std::string own = wave.attribute("name").value();
                // A wave may name a unit itself besides those of its children. emplace keeps the
                // first file seen for a name, so a unit sent by many levels is reported against
                // one of them only.
                if (!own.empty()) sent.emplace(own, doc.path);
                for (pugi::xml_node unit : wave.children()) {
                    const std::string name = unit.attribute("name").value();
                    if (!name.empty()) sent.emplace(name, doc.path);
                }
                // The attribute is used as a complete path. Units found through a template are put
                // down to the template file, where the name is written, and not to the level.
                if (const Document* part = find(wave.attribute("template").value()))
                    for (pugi::xml_node unit : part->xml->document_element().children()) {
                        const std::string name = unit.attribute("name").value();
                        if (!name.empty()) sent.emplace(name, part->path);
                    }
            }
    }
    // Each text id with its texts, one a language column; the "id" row names the columns.
    std::map<std::string, std::vector<std::string>> texts;
    for (const char* table : {"lang/languages.xml", "lang/languages_ext.xml"})
        if (const Document* doc = find(table))
            for (pugi::xml_node row : doc->xml->document_element().children()) {
                std::vector<std::string> cells;
                for (pugi::xml_node cell : row.children())
                    if (cell.type() == pugi::node_element) cells.push_back(cell.text().get());
                if (cells.empty()) continue;
                const std::string id = cells.front();
                cells.erase(cells.begin());
                // A row of the second table replaces the whole row of the same id and is not
                // merged with it, so a shorter row there can leave a language without its text.
                texts[id] = cells;
            }
    // With an "id" row of three cells, the id and two languages, this is 2, which is also the
    // value assumed when that row is absent. Asking count first keeps texts["id"] from adding an
    // empty row.
    const size_t columns = texts.count("id") ? texts["id"].size() : 2;
    const Document* guide = find("ini/layers/wiki_units.xml");
    for (const auto& [name, where] : sent) {
        const std::string says = "a wave sends [" + name + "], ";
        if (!find("ini/units/" + name + ".xml")) out.push_back({where, says + "which has no unit file"});
        if (!find("ini/unitinfo/" + name + ".xml"))
            out.push_back({where, says + "which has no page in ini/unitinfo"});
        // Finds the card at any depth of the guide. When the guide is not loaded this check is
        // left out, rather than failing for every unit.
        if (guide && !guide->xml->select_node(("//item[@name='" + name + "']").c_str()))
            out.push_back({where, says + "which has no card in the field guide"});
        const auto text = texts.find(name + "_name");
        // The row must reach every language column and hold no empty cell. With two columns, a row
        // with one text fails, and so does a row whose second text is empty.
        bool named = text != texts.end() && text->second.size() >= columns;
        if (named)
            for (const std::string& cell : text->second)
                named = named && !cell.empty();
        if (!named) out.push_back({where, says + "whose name [" + name + "_name] is not in every language"});
    }
    return out;
}

}  // namespace kav::check
