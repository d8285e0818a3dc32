// The quests' rules: the tree names quest files that exist, its "after" names are quests of the tree and
// never wait on each other in a circle, every task and award is of a kind the game builds, an equipment
// task's gears carry their level after ':' (held to the quest schema's row), award amounts are whole numbers,
// the quest's icon and window exist, and the frame the quest window shows for gold is in a sheet.
#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "app/awards/QuestSchema.h"
#include "contentcheck/ContentChecker.h"

namespace kav::check {

namespace {

const char* const kTree = "ini/quests/tree.xml";
const std::set<std::string> kTaskTypes = {"equipment", "towerupgrade", "lumberjack", "gear",
                                          "complitelevels"};
const std::set<std::string> kAwardTypes = {"award", "awardgear"};
// The window shows gold as this frame, whatever the quest file names.
const char* const kCrystalSheet = "images";
const char* const kCrystalFrame = "icon_crystal.png";

// Empty pieces are dropped, so an empty text gives an empty list and "a,,b" gives two names.
// Blanks are kept: "a, b" yields " b", which matches no name written without the blank.
std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ','))
        if (!piece.empty()) out.push_back(piece);
    return out;
}

// Digits only: a sign, a point, a blank or an empty text fails.
bool wholeNumber(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The first loop checks each quest's own file and fills the "after" table. The checks between
// quests wait until that loop has ended, because an entry may name a quest that stands further
// down the tree. Without a loaded tree there is nothing to hold the quests to and the result is
// empty.
std::vector<Finding> ContentChecker::checkQuestData() const {
    std::vector<Finding> out;
    const Document* tree = find(kTree);
    if (!tree) return out;

    std::map<std::string, std::vector<std::string>> after;
    // Keeps the tree's sequence, which the map sorts away, so that the search for circles starts
    // from the quests in file order.
    std::vector<std::string> order;
    for (pugi::xml_node entry : tree->xml->document_element().children()) {
        if (entry.type() != pugi::node_element) continue;
        const std::string name = entry.attribute("name").value();
        if (!after.count(name)) order.push_back(name);
        // Stored before the file is looked up, so a quest whose file is missing still counts as a
        // quest of the tree and is not reported a second time by those that come after it.
        after[name] = commaList(entry.attribute("after").value());
        const std::string path = "ini/quests/" + name + ".xml";
        const Document* quest = find(path);
        if (!quest) {
            out.push_back({kTree, "names the quest [" + name + "], whose file " + path + " does not exist"});
            continue;
        }
        pugi::xml_node root = quest->xml->document_element();
        for (const char* file : {"iconpath", "descpath"}) {
            const std::string named = root.attribute(file).value();
            if (!find(named)) out.push_back({path, std::string(file) + " [" + named + "] does not exist"});
        }
        for (pugi::xml_node task : root.children("task")) {
            const std::string type = task.attribute("type").value();
            if (!kTaskTypes.count(type))
                out.push_back({path, "a task of the type [" + type + "], which the game does not build"});
            if (type == "equipment")
                for (const std::string& item : commaList(task.attribute("gears").value())) {
                    const size_t colon = item.find(':');
                    if (colon == std::string::npos) {
                        out.push_back(
                            {path, "the gear [" + item + "] has no ':' and level, so it never counts"});
                        continue;
                    }
                    // The quest schema must hold a row under exactly these names, as the result is
                    // dereferenced at once. Renaming the row there means changing this line too.
                    static const data::ValueRule& level = *data::kQuestSchema.find("", "task gears", "level");
                    // Everything behind the first ':' is the level, so "a:2:3" is checked as
                    // "2:3".
                    const std::string problem = data::checkValue(level, item.substr(colon + 1)).problem;
                    if (!problem.empty())
                        out.push_back({path, "the gear [" + item + "]: " + problem + ", so it never counts"});
                }
        }
        for (pugi::xml_node award : root.children("award")) {
            const std::string type = award.attribute("type").value();
            if (!kAwardTypes.count(type))
                out.push_back({path, "an award of the type [" + type + "], which the game does not build"});
            // Only amounts that are present are held to the rule; an absent one is no finding.
            for (const char* amount : {"crystal", "gold", "silver", "level", "count"})
                if (pugi::xml_attribute value = award.attribute(amount); value && !wholeNumber(value.value()))
                    out.push_back(
                        {path, std::string(amount) + " [" + value.value() + "] is not a whole number"});
        }
    }

    for (const auto& [name, before] : after)
        for (const std::string& other : before)
            if (!after.count(other))
                out.push_back(
                    {kTree, "[" + name + "] comes after [" + other + "], which is no quest of the tree"});

    // Depth-first: a quest met again on its own path waits on itself.
    std::map<std::string, int> state;
    std::vector<std::string> path;
    // If a comes after b and b after a, visiting a marks it 1 and goes on to b, which meets a
    // still at 1 and reports "a,b". A quest that names itself is a circle of one.
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        state[name] = 1;
        path.push_back(name);
        for (const std::string& other : after[name]) {
            // An unknown name is already reported above. Visiting it would add it to the table
            // through after[name] and make it look like a quest.
            if (!after.count(other)) continue;
            if (state[other] == 1) {
                std::string cycle;
                // Starts where the repeated quest stands on the path, which leaves out the quests
                // that merely lead into the circle.
                for (auto it = std::find(path.begin(), path.end(), other); it != path.end(); ++it)
                    cycle += (cycle.empty() ? "" : ",") + *it;
                out.push_back({kTree, "quests wait on each other and never start [" + cycle + "]"});
            } else if (state[other] == 0) {
                visit(other);
            }
        }
        path.pop_back();
        // Finished quests are not walked again when another chain reaches them.
        state[name] = 2;
    };
    // Each unvisited quest is a starting point, since the tree may fall into groups that no
    // "after" connects.
    for (const std::string& name : order)
        if (state[name] == 0) visit(name);

    const auto sheets = loadedSheets();
    auto sheet = sheets.find(kCrystalSheet);
    bool found = false;
    // A sheet that is not loaded and a sheet without the frame give the same finding.
    if (sheet == sheets.end() || !sheetFrames(sheet->second, found).count(kCrystalFrame))
        out.push_back({kTree, std::string("the quest window's gold frame [") + kCrystalSheet +
                                  "::" + kCrystalFrame + "] is in no sheet the title loads"});
    return out;
}

}  // namespace kav::check
