/*
 * Loads the game's XML data once, in the constructor, and then holds it against the given rules
 * and against the sheets, sounds and built files on disk. Each check here walks the loaded
 * documents_ by itself, changes no state and returns its findings as a list, so it can run alone;
 * checkAll joins the lists. Findings carry a document's path as found, while logicalPath folds its
 * language and platform variants together where a rule or a fixed data path is matched. documents_
 * prefers the source copy of a file, locate the built one.
 */
#include "contentcheck/ContentChecker.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <functional>

#include "contentcheck/FrameNames.h"

namespace fs = std::filesystem;

namespace kav::check {

namespace {

const char* const kTitleDescription = "ini/titlescene/layer_short.xml";
const char* const kTitleSheet = "images/title.plist";
const char* const kSounds = "ini/sounds.xml";
// The order matters: a row in a later table replaces the row with the same id from an earlier one.
const char* const kTextTables[] = {"lang/languages.xml", "lang/languages_ext.xml"};

// Returns paths relative to `root`, with '/' on every platform. `extension` includes the dot, as
// in ".xml". An empty or missing root gives an empty list, and an error during the walk ends it
// with what was found so far.
std::vector<std::string> filesUnder(const fs::path& root, const std::string& extension) {
    std::vector<std::string> out;
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == extension) {
            out.push_back(fs::relative(it->path(), root, ec).generic_string());
        }
    }
    // Directory iteration has no defined order; sorting keeps documents, and so the findings, in
    // the same order from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Calls `visit` with every attribute (name, value) and every text of the document.
void forEachValue(
    const pugi::xml_node& node,
    const std::function<void(const pugi::xml_node&, const std::string&, const std::string&)>& visit) {
    for (const auto& child : node.children()) {
        if (child.type() == pugi::node_element) {
            for (const auto& attribute : child.attributes())
                visit(child, attribute.name(), attribute.value());
            forEachValue(child, visit);
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // A text belongs to the element around it, so `node` is passed and not the text node.
            // The empty name makes `where` print " text" and makes mentionsSound answer false.
            visit(node, "", child.value());
        }
    }
}

// Climbs from the element to the root and puts each name in front. The document node above the
// root is not an element, so it ends the loop.
std::string elementPath(pugi::xml_node node) {
    std::string path;
    for (; node && node.type() == pugi::node_element; node = node.parent()) {
        path = "/" + std::string(node.name()) + path;
    }
    return path;
}

// Names the spot for a finding: the attribute `name` of a tower gives "/towers/tower@name", a text
// inside it gives "/towers/tower text".
std::string where(const pugi::xml_node& element, const std::string& attribute) {
    return elementPath(element) + (attribute.empty() ? " text" : "@" + attribute);
}

// Takes only the first text or CDATA child, so pieces behind a nested element are dropped. A text
// node gives its own value, and an element without text gives an empty string, which checkTexts
// counts as no text.
std::string textOf(const pugi::xml_node& node) {
    for (const auto& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child.value();
    }
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata ? node.value() : "";
}

// The elements that a path such as "/*/*" or "/towers/tower" selects.
std::vector<pugi::xml_node> select(const pugi::xml_document& doc, const std::string& path) {
    // Starts with the document and swaps the set for its matching children once per step. For
    // "/towers/tower" the set is the document, then the root if it is named towers, then its tower
    // children. A step without a match leaves the set empty to the end.
    std::vector<pugi::xml_node> current{doc};
    size_t at = 0;
    while (at < path.size()) {
        if (path[at] == '/') {
            ++at;
            continue;
        }
        size_t end = path.find('/', at);
        std::string step = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::vector<pugi::xml_node> next;
        for (const auto& node : current) {
            for (const auto& child : node.children()) {
                if (child.type() == pugi::node_element && (step == "*" || step == child.name()))
                    next.push_back(child);
            }
        }
        current.swap(next);
        at = end == std::string::npos ? path.size() : end;
    }
    // An empty path, or one of slashes alone, takes no step and leaves the document itself, which
    // is not an element and has no attributes to read.
    if (current.size() == 1 && current[0] == doc) return {};
    return current;
}

std::string expandMacros(std::string text, const std::map<std::string, std::string>& values, int depth = 0) {
    if (depth > 16) return text;
    while (true) {
        // Each round replaces the first pair of marks and searches again from the start. With dir
        // = "snd/", "##dir##a.ogg" has first = 0 and second = 5, so the name is the 3 characters
        // from position 2 and the text becomes "snd/a.ogg".
        size_t first = text.find("##");
        if (first == std::string::npos) return text;
        size_t second = text.find("##", first + 2);
        if (second == std::string::npos) return text;
        std::string name = text.substr(first + 2, second - first - 2);
        auto it = values.find(name);
        // A defined value is expanded before it goes in, as it may hold macros itself. An
        // undefined name stays in the text without its marks.
        std::string replacement = it != values.end() ? expandMacros(it->second, values, depth + 1) : name;
        text.replace(first, second + 2 - first, replacement);
    }
}

// "ru/ini/x.xml" and "pc/ini/x.xml" stand for "ini/x.xml": the search paths put the platform and
// language folders in front of Resources/ itself.
std::string logicalPath(const std::string& path) {
    // Only the first folder is dropped, and only when a data root follows it. For "ini/x.xml" the
    // rest is "x.xml", which starts with no root, so the path comes back unchanged.
    size_t slash = path.find('/');
    if (slash == std::string::npos) return path;
    std::string rest = path.substr(slash + 1);
    for (const char* root : {"ini/", "lang/", "images/"}) {
        if (rest.rfind(root, 0) == 0) return rest;
    }
    return path;
}

// Ignores case, so clickSound and MusicFile both count. The cast to unsigned char is needed
// because tolower is undefined for negative char values.
bool mentionsSound(const std::string& attribute) {
    std::string lower;
    for (char c : attribute)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("sound") != std::string::npos || lower.find("music") != std::string::npos;
}

}  // namespace

// An XML element name cannot begin with a digit, but a part that follows a prefix can: "3_gate"
// passes with wholeKey false and fails with it true. An empty name fails both ways.
bool isKeySafe(const std::string& name, bool wholeKey) {
    if (name.empty()) return false;
    if (wholeKey && std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    // Explicit ranges do not depend on the locale as isalnum does. The bytes of a non-ASCII UTF-8
    // letter fall outside them and fail.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The search goes on behind the closing mark, so no mark serves two macros: "##a##b##c##" gives a
// and c, and b is plain text. An opening mark without a partner is ignored.
std::vector<std::string> macroReferences(const std::string& text) {
    std::vector<std::string> names;
    size_t at = 0;
    while (true) {
        size_t first = text.find("##", at);
        if (first == std::string::npos) return names;
        size_t second = text.find("##", first + 2);
        if (second == std::string::npos) return names;
        names.push_back(text.substr(first + 2, second - first - 2));
        at = second + 2;
    }
}

// A file that fails to parse goes to unreadable_ and not to documents_, so the single checks do
// not see it and checkAll reports it.
ContentChecker::ContentChecker(ContentPaths paths, ContentRules rules)
    : paths_(std::move(paths)), rules_(std::move(rules)) {
    for (const auto& relative : filesUnder(paths_.resources, ".xml")) {
        auto doc = std::make_shared<pugi::xml_document>();
        auto result = doc->load_file((paths_.resources / relative).c_str());
        if (!result) {
            unreadable_.push_back(
                {relative, std::string("cannot be read as XML [") + result.description() + "]"});
            continue;
        }
        documents_.push_back({relative, doc});
    }
    // Data made at build time (the level files) is only in the staged resources.
    for (const auto& relative :
         paths_.staged.empty() ? std::vector<std::string>() : filesUnder(paths_.staged / "ini", ".xml")) {
        // filesUnder answers relative to staged/ini, so the prefix is put back to make the path
        // comparable with those of the source files.
        const std::string path = "ini/" + relative;
        // The source file wins over its built copy; with both loaded, one mistake could be
        // reported twice under the same path.
        if (find(path)) continue;
        auto doc = std::make_shared<pugi::xml_document>();
        if (!doc->load_file((paths_.staged / path).c_str())) {
            unreadable_.push_back({path, "cannot be read as XML"});
            continue;
        }
        documents_.push_back({path, doc});
    }
}

ContentChecker::~ContentChecker() = default;

// Compares the path as stored, language folder included. The pointer aims into documents_, which
// only the constructor fills, so later checks do not invalidate it.
const ContentChecker::Document* ContentChecker::find(const std::string& path) const {
    for (const auto& doc : documents_) {
        if (doc.path == path) return &doc;
    }
    return nullptr;
}

// Tries the built folder first and skips a root that is not set. An empty result means that
// neither folder has a regular file at this path.
fs::path ContentChecker::locate(const std::string& relative) const {
    std::error_code ec;
    for (const auto& root : {paths_.staged, paths_.resources}) {
        if (!root.empty() && fs::is_regular_file(root / relative, ec)) return root / relative;
    }
    return {};
}

std::vector<Finding> ContentChecker::checkAll() const {
    std::vector<Finding> all = unreadable_;
    // Findings of files that did not load come first, then those of each check in the order of
    // this list. A new check has to be entered here to take part.
    for (auto part :
         {&ContentChecker::checkUserDataKeys, &ContentChecker::checkIniValues, &ContentChecker::checkFrames,
          &ContentChecker::checkTexts, &ContentChecker::checkSounds, &ContentChecker::checkPlayedFiles,
          &ContentChecker::checkBattleData, &ContentChecker::checkItemsData, &ContentChecker::checkQuestData,
          &ContentChecker::checkComposedFiles, &ContentChecker::checkScreenData,
          &ContentChecker::checkSchemas, &ContentChecker::checkWaveUnits, &ContentChecker::checkGlyphs}) {
        auto found = (this->*part)();
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

std::vector<Finding> ContentChecker::checkUserDataKeys() const {
    std::vector<Finding> out;
    for (const auto& rule : rules_.userKeys) {
        for (const auto& doc : documents_) {
            // One rule for "ini/x.xml" also covers "ru/ini/x.xml", since the glob sees the logical
            // path; the finding names the real one, so the right variant can be corrected.
            if (!globMatches(rule.fileGlob, logicalPath(doc.path))) continue;
            auto report = [&](const std::string& name, const std::string& place) {
                if (!isKeySafe(name, rule.wholeKey)) {
                    out.push_back({doc.path, place + " [" + name +
                                                 "] is part of a user-data key and must be " +
                                                 (rule.wholeKey ? "a letter or '_' followed by " : "") +
                                                 "letters, digits and '_'"});
                }
            };
            // An empty attribute marks a stem rule: the file name without folder and extension is
            // the key part, orc for "ini/units/orc.xml", and the element path goes unused.
            if (rule.attribute.empty()) {
                report(fs::path(doc.path).stem().string(), "file name");
                continue;
            }
            for (const auto& element : select(*doc.xml, rule.elementPath)) {
                auto attribute = element.attribute(rule.attribute.c_str());
                // A missing or empty attribute is passed over; only a written value is held to the
                // key rule.
                if (attribute && *attribute.value())
                    report(attribute.value(), where(element, rule.attribute));
            }
        }
    }
    return out;
}

std::vector<Finding> ContentChecker::checkIniValues() const {
    std::vector<Finding> out;
    for (const auto& doc : documents_) {
        if (logicalPath(doc.path).rfind("ini/", 0) != 0) continue;
        forEachValue(*doc.xml, [&](const pugi::xml_node& element, const std::string& attribute,
                                   const std::string& value) {
            // The value is the parsed one, so an escaped ampersand in the file has already become
            // '&' here and is reported. Only the first bad character of a value is named.
            size_t bad = value.find_first_of("\"&<");
            if (bad == std::string::npos) return;
            out.push_back({doc.path, where(element, attribute) + " holds [" + std::string(1, value[bad]) +
                                         "], which the data cache cannot keep: [" + value + "]"});
        });
    }
    return out;
}

std::map<std::string, std::string> ContentChecker::loadedSheets() const {
    std::map<std::string, std::string> sheets;
    std::vector<const Document*> titles;
    for (const auto& doc : documents_) {
        const std::string path = logicalPath(doc.path);
        // The description may lie in the folder itself or exactly one folder deeper, as `*` does
        // not cross a slash. Language variants count too, and the atlases of all matches are
        // merged.
        if (path == kTitleDescription || globMatches("ini/titlescene/*/layer_short.xml", path)) {
            titles.push_back(&doc);
        }
    }
    if (titles.empty()) {
        // No title yet: every generated sheet counts as loaded under its own name.
        for (const auto& root : {paths_.resources, paths_.staged}) {
            for (const auto& plist : filesUnder(root / "images", ".plist")) {
                // emplace keeps the first entry, so of two sheets with the same stem the earlier
                // stays, and resources come before staged.
                sheets.emplace(fs::path(plist).stem().string(), "images/" + plist);
            }
        }
        return sheets;
    }
    // Set before the atlases are read: the emplace below does not overwrite, so an atlas that
    // calls itself title cannot take this place. An alias that several descriptions use keeps its
    // first path.
    sheets["title"] = kTitleSheet;
    for (const Document* title : titles) {
        for (const auto& resources : select(*title->xml, "/*/resources")) {
            for (const auto& atlas : resources.child("atlases").children()) {
                if (atlas.type() != pugi::node_element) continue;
                std::string path = atlas.attribute("path").value();
                std::string name = atlas.attribute("name").value();
                sheets.emplace(name.empty() ? path : name, path);
            }
        }
    }
    return sheets;
}

// `found` tells a missing or unparsable sheet from one that merely lists no frames, since the set
// is empty in both cases.
std::set<std::string> ContentChecker::sheetFrames(const std::string& plist, bool& found) const {
    std::set<std::string> frames;
    fs::path file = locate(plist);
    pugi::xml_document doc;
    found = !file.empty() && doc.load_file(file.c_str());
    if (!found) return frames;
    for (const auto& key : doc.child("plist").child("dict").children("key")) {
        if (std::string(key.child_value()) != "frames") continue;
        // In a plist a key and its value are siblings, so the frames' dict is the next element
        // after the [frames] key, and the keys inside it are the frame names.
        pugi::xml_node dict = key.next_sibling();
        while (dict && dict.type() != pugi::node_element)
            dict = dict.next_sibling();
        for (const auto& name : dict.children("key"))
            frames.insert(name.child_value());
    }
    return frames;
}

std::vector<Finding> ContentChecker::checkFrames() const {
    std::vector<Finding> out;
    const auto sheets = loadedSheets();
    std::map<std::string, std::set<std::string>> frames;
    for (const auto& [alias, plist] : sheets) {
        bool found = false;
        // The alias is entered even if the sheet was not found, with an empty set, so its frames
        // are not also reported as coming from a sheet the title does not load.
        frames[alias] = sheetFrames(plist, found);
        if (!found) out.push_back({plist, "sheet [" + alias + "] that the title loads was not found"});
    }
    for (const auto& doc : documents_) {
        forEachValue(*doc.xml, [&](const pugi::xml_node& element, const std::string& attribute,
                                   const std::string& value) {
            for (const auto& name : frameNamesIn(value)) {
                // "ui::box.png" gives the alias ui and, from position 2 + 2 = 4 on, the frame
                // box.png.
                const std::string alias = name.substr(0, name.find("::"));
                const std::string frame = name.substr(alias.size() + 2);
                auto sheet = frames.find(alias);
                if (sheet == frames.end()) {
                    out.push_back({doc.path, where(element, attribute) + " names [" + name +
                                                 "] from sheet [" + alias +
                                                 "], which the title does not load"});
                    continue;
                }
                // For a sheet that could not be read the one finding above is enough; without this
                // line each use of it would add another.
                if (sheet->second.empty()) continue;
                // A panel's folder is the common stem of its nine pieces, 1 to 9.
                std::vector<std::string> needed;
                // So the folder "ui::box_" needs box_1.png to box_9.png, and each absent piece is
                // a finding of its own.
                if (attribute == "folder")
                    for (int piece = 1; piece <= 9; ++piece)
                        needed.push_back(frame + std::to_string(piece) + ".png");
                else
                    needed.push_back(frame);
                for (const std::string& piece : needed)
                    if (!sheet->second.count(piece))
                        out.push_back({doc.path, where(element, attribute) + " names [" + alias + "::" +
                                                     piece + "], which is not in " + sheets.at(alias)});
            }
        });
    }
    // Frames the code composes from names (a tower's portrait, a gear kind's icon).
    for (const auto& rule : rules_.composedFrames) {
        for (const auto& [name, origin] : composedNames(rule)) {
            const std::string full = rule.prefix + name + rule.suffix;
            // The alias is cut from the joined name, so the rule has to bring it: "ui::face_" +
            // "orc" + ".png" gives the alias ui and the frame face_orc.png.
            const size_t colons = full.find("::");
            const std::string alias = colons == std::string::npos ? std::string() : full.substr(0, colons);
            auto sheet = frames.find(alias);
            if (sheet == frames.end()) {
                out.push_back({origin, "the code shows [" + full + "] from sheet [" + alias +
                                           "], which the title does not load"});
            } else if (!sheet->second.empty() && !sheet->second.count(full.substr(colons + 2))) {
                out.push_back({origin, "the code shows [" + full + "], which is not in " + sheets.at(alias)});
            }
        }
    }
    return out;
}

// Duplicates are kept. Names listed in the rule come from no data file, so their findings point to
// content_rules.txt. Each language variant of the data file adds its own names, with its own path
// as origin.
std::vector<std::pair<std::string, std::string>> ContentChecker::composedNames(
    const ComposedFrameRule& rule) const {
    std::vector<std::pair<std::string, std::string>> names;  // name, the file it comes from
    for (const auto& name : rule.names)
        names.emplace_back(name, "content_rules.txt");
    for (const auto& doc : documents_) {
        if (rule.file.empty() || logicalPath(doc.path) != rule.file) continue;
        for (const auto& element : select(*doc.xml, rule.elementPath))
            if (const char* name = element.attribute(rule.attribute.c_str()).value(); *name)
                names.emplace_back(name, doc.path);
    }
    return names;
}

// Joins prefix, name and suffix as for composed frames, but reads the result as a path under
// Resources/, such as "ini/shop/" + "gem" + ".xml".
std::vector<Finding> ContentChecker::checkComposedFiles() const {
    std::vector<Finding> out;
    for (const auto& rule : rules_.composedFiles)
        for (const auto& [name, origin] : composedNames(rule)) {
            const std::string full = rule.prefix + name + rule.suffix;
            if (locate(full).empty())
                out.push_back({origin, "the code reads [" + full + "], which does not exist"});
        }
    return out;
}

// Gathers the rows of the tables by id, finds each language's column in the row whose id is "id",
// then looks for gaps. A replaced row is replaced whole, so the later one must again hold a text
// for each language.
std::vector<Finding> ContentChecker::checkTexts() const {
    std::vector<Finding> out;
    std::map<std::string, std::vector<std::string>> table;
    std::map<std::string, std::string> origin;
    bool anyTable = false;
    for (const char* path : kTextTables) {
        const Document* doc = find(path);
        if (!doc) continue;
        anyTable = true;
        for (const auto& row : doc->xml->document_element().children()) {
            if (row.type() != pugi::node_element) continue;
            std::vector<pugi::xml_node> cells;
            for (const auto& cell : row.children()) {
                if (cell.type() == pugi::node_element) cells.push_back(cell);
            }
            if (cells.empty()) continue;
            std::vector<std::string> texts;
            // The id cell is left out, so texts[0] is the second cell, and the column numbers
            // below count the same way: with the cells id, ru, en the column of en is 1.
            for (size_t i = 1; i < cells.size(); ++i)
                texts.push_back(textOf(cells[i]));
            const std::string id = textOf(cells[0]);
            table[id] = texts;
            origin[id] = path;
        }
    }
    if (!anyTable) return out;  // the texts come later; nothing to hold them to yet
    auto ids = table.find("id");
    if (ids == table.end()) {
        out.push_back({kTextTables[0], "no [id] row names the language columns"});
        return out;
    }
    std::vector<std::pair<std::string, size_t>> columns;
    for (const auto& language : rules_.languages) {
        auto at = std::find(ids->second.begin(), ids->second.end(), language);
        if (at == ids->second.end()) {
            // A language without a column is reported once and left out of `columns`, so it does
            // not come up again for each text.
            out.push_back({origin["id"], "no column for language [" + language + "]"});
        } else {
            columns.emplace_back(language, static_cast<size_t>(at - ids->second.begin()));
        }
    }
    for (const auto& [id, texts] : table) {
        if (id == "id") continue;
        for (const auto& [language, column] : columns) {
            // A row may be shorter than the [id] row, so the size test has to come first to keep
            // the index in range.
            if (column >= texts.size() || texts[column].empty()) {
                out.push_back({origin[id], "text [" + id + "] has no [" + language + "] text"});
            }
        }
    }
    return out;
}

std::vector<Finding> ContentChecker::checkSounds() const {
    std::vector<Finding> out;
    // Program macros and sounds share one set of names, as a sound's value may refer to either.
    // All sounds are entered before a reference is checked, so their order in the file does not
    // matter.
    std::map<std::string, std::string> defined = rules_.programMacros;
    std::map<std::string, std::string> sounds;
    const Document* table = find(kSounds);
    if (!table) {
        out.push_back({kSounds, "is missing: no sound has a name"});
    } else {
        for (const auto& entry : table->xml->document_element().children()) {
            if (entry.type() != pugi::node_element) continue;
            std::string name = entry.attribute("name").value();
            std::string value = entry.attribute("value").value();
            if (name.empty()) {
                out.push_back({kSounds, where(entry, "name") + " is empty"});
                continue;
            }
            if (sounds.count(name)) out.push_back({kSounds, "sound [" + name + "] is defined twice"});
            // After a duplicate the last value is the one the steps below work with.
            sounds[name] = value;
            defined[name] = value;
        }
    }
    for (const auto& [name, value] : sounds) {
        for (const auto& ref : macroReferences(value)) {
            if (!defined.count(ref)) {
                out.push_back({kSounds, "sound [" + name + "] uses [##" + ref + "##], which is not defined"});
            }
        }
    }
    for (const auto& name : rules_.codeSounds) {
        // Without a table each of these names would be undefined, which the finding above already
        // says.
        if (table && !sounds.count(name)) {
            out.push_back({kSounds, "sound [" + name + "] that the code plays is not defined"});
        }
    }
    for (const auto& doc : documents_) {
        if (doc.path == kSounds) continue;
        forEachValue(*doc.xml, [&](const pugi::xml_node& element, const std::string& attribute,
                                   const std::string& value) {
            if (!mentionsSound(attribute)) return;
            for (const auto& ref : macroReferences(value)) {
                if (!defined.count(ref)) {
                    out.push_back({doc.path, where(element, attribute) + " plays [##" + ref +
                                                 "##], which no sound defines"});
                }
            }
        });
    }
    if (!paths_.staged.empty()) {
        for (const auto& [name, value] : sounds) {
            std::string file = expandMacros(value, defined);
            // An empty value names no file and is passed over. locate also accepts a file that
            // lies only in the source folder.
            if (file.empty() || !locate(file).empty()) continue;
            out.push_back({kSounds, "sound [" + name + "] names [" + file + "], which was not built"});
        }
    }
    return out;
}

// The audio engine plays whatever a sound or music attribute expands to, and a file that is not there
// only costs a log line at run time. A value through the sound list is the list's to check; one that
// names its file itself, plainly or through the program's folder macros, must name a shipped file.
// Values with a macro nothing defines are the sound check's findings; without the built folder nothing
// is known of the generated sounds.
std::vector<Finding> ContentChecker::checkPlayedFiles() const {
    std::vector<Finding> out;
    if (paths_.staged.empty()) return out;
    // Sound names are left out on purpose of the lookup below: "##click##" then counts as
    // undefined and is left to checkSounds, while "##dir##a.ogg" is expanded if dir is a program
    // macro.
    const std::map<std::string, std::string>& defined = rules_.programMacros;
    for (const auto& doc : documents_) {
        if (doc.path == kSounds) continue;
        forEachValue(*doc.xml, [&](const pugi::xml_node& element, const std::string& attribute,
                                   const std::string& value) {
            if (attribute.empty() || !mentionsSound(attribute) || value.empty()) return;
            for (const auto& ref : macroReferences(value))
                if (!defined.count(ref)) return;
            const std::string file = expandMacros(value, defined);
            std::error_code ec;
            // Looks in the built folder alone and not through locate, because a file that lies
            // only in the source folder is not shipped.
            if (fs::is_regular_file(paths_.staged / file, ec)) return;
            out.push_back(
                {doc.path, where(element, attribute) + " plays [" + file + "], which is not shipped"});
        });
    }
    return out;
}

}  // namespace kav::check
