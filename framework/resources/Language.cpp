/*
 * Turns text ids into texts of the current language. Two table files fill a map from id to one
 * text per language column, and the row named "id" holds the language codes that number those
 * columns. setLanguage() picks the column and publishes it through macros and listeners; string()
 * then looks up ids and resolves the #id# references inside them under a shared budget. The tables
 * must be loaded before a language is set, since the column is found in them.
 */
#include "framework/resources/Language.h"

#include "framework/foundations/Macroses.h"
#include "framework/documents/XmlDocument.h"
#include "framework/documents/mlUserData.h"

NS_CC_BEGIN

namespace {

// The element's first PCDATA or CDATA child, or the element itself when it is text.
std::string textOf(const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child.value();
    return std::string();
}

}  // namespace

void Language::onCreate() {
    _aliases.clear();
    _table.clear();
    _code.clear();
    _column = -1;
    load();
}

void Language::load() {
    // The second table is read over the first: a repeated id has its whole row replaced, the "id"
    // row included.
    loadTable("lang/languages.xml");
    loadTable("lang/languages_ext.xml");

    pugi::xml_document doc;
    loadXmlFile(doc, "lang/lang.xml");
    pugi::xml_node root = doc.document_element();
    std::string fallback = root.attribute("default") ? root.attribute("default").as_string() : "en";
    std::string force = root.attribute("force").as_string();
    for (pugi::xml_node child : root.children()) {
        pugi::xml_attribute alias = child.first_attribute();
        // The attribute's name is the alias and its value the code it stands for: uk="ru" makes
        // "uk" read the "ru" column. The first entry for an alias wins.
        if (alias) _aliases.emplace(alias.name(), alias.value());
    }

    mlUserData* userData = mlUserData::current();
    std::string chosen = userData ? userData->getUserLanguage() : std::string();
    std::string mapped;
    // Order of choice: the user's language, then "force" if it has a column, then the system
    // language. "default" serves just when the system gives no code; a code without a column falls
    // back to "en" in setLanguage instead.
    if (!chosen.empty()) {
        setLanguage(chosen);
    } else if (!force.empty() && findColumn(force, mapped) >= 0) {
        setLanguage(force);
    } else {
        Application* application = Application::getInstance();
        std::string code =
            application ? systemLanguageCode(application->getCurrentLanguage()) : std::string();
        setLanguage(code.empty() ? fallback : code);
    }
}

void Language::loadTable(const std::string& path) {
    pugi::xml_document doc;
    loadXmlFile(doc, path);
    pugi::xml_node root = doc.document_element();
    if (!root) {
        log("WARNING!!! Language wasnt loaded. Cannot open laguages path [%s]", path.c_str());
        return;
    }
    for (pugi::xml_node row : root.children())
        loadRow(row);
}

void Language::loadRow(const pugi::xml_node& row) {
    pugi::xml_node cell = row.first_child();
    // The first cell is the id and the rest are its texts, so texts[0] belongs to the first
    // language, not to the id cell.
    std::vector<std::string>& texts = _table[textOf(cell)];
    texts.clear();
    for (cell = cell.next_sibling(); cell; cell = cell.next_sibling())
        texts.push_back(textOf(cell));
}

int Language::findColumn(const std::string& code, std::string& mapped) const {
    auto ids = _table.find("id");
    if (ids == _table.end()) return -1;
    auto alias = _aliases.find(code);
    const std::string& aliased = alias == _aliases.end() ? code : alias->second;
    const std::vector<std::string>& codes = ids->second;
    // With an "id" row of en, ru the code "ru" gives column 1. Without that row no language can be
    // found.
    for (size_t column = 0; column < codes.size(); ++column) {
        if (codes[column] == aliased) {
            mapped = aliased;
            return static_cast<int>(column);
        }
    }
    return -1;
}

void Language::setLanguage(const std::string& code) {
    std::string mapped;
    int column = findColumn(code, mapped);
    if (column < 0) {
        // The test ends the recursion: if "en" has no column either, the current language stays as
        // it was.
        if (code != "en") setLanguage("en");
        return;
    }
    // The resolved code is stored, not the one asked for, so an alias is saved as its target.
    if (mlUserData* userData = mlUserData::current()) userData->set("userlanguage", mapped);
    xmlLoader::set_macro("LOCALE", mapped);
    xmlLoader::set_macro("LOCALE_DIR", mapped + "/");
    _code = mapped;
    _column = column;
    // Told last, so listeners already see the new code, column and macros.
    _changeListeners.notify();
}

namespace {

// Far above any shipped text, which holds a few hundred characters and a handful of references; a row
// that names itself many times would otherwise grow as its count to the power of the depth.
constexpr size_t kMaxTextReferences = 4096;
// 65536 bytes, checked against the id and against the text built so far.
constexpr size_t kMaxTextLength = 1 << 16;

}  // namespace

// Both limits are shared by the whole expansion, nested references included. If one is hit the
// partial text is dropped and the bare id returned.
std::string Language::string(const std::string& id, int depth) {
    ExpansionBudget budget{kMaxTextReferences};
    std::string text = expand(id, depth, budget);
    if (!budget.exhausted) return text;
    log("Language: text [%.80s] expands past %zu references or %zu characters; its id is shown", id.c_str(),
        kMaxTextReferences, kMaxTextLength);
    return id;
}

// Resolves the #...# parts of id first, then looks up the whole id as a row. "Hi #name#!" with a
// row name = Bob builds "Hi " + "Bob", finds no row for the whole, and returns that plus the rest
// "!". An unknown reference reads as its own name without the marks. Each nested call lowers depth
// by one, and at 0 the id comes back untouched.
std::string Language::expand(const std::string& id, int depth, ExpansionBudget& budget) {
    if (depth <= 0) return id;
    if (budget.exhausted || budget.references == 0 || id.size() > kMaxTextLength) {
        // The flag, not the empty text, tells the callers to give up.
        budget.exhausted = true;
        return std::string();
    }
    --budget.references;

    std::string out;
    std::string rest = id;
    for (;;) {
        size_t open = rest.find('#');
        if (open == std::string::npos) break;
        size_t close = rest.find('#', open + 1);
        if (close == std::string::npos) break;
        out += rest.substr(0, open) + expand(rest.substr(open + 1, close - open - 1), depth - 1, budget);
        if (budget.exhausted || out.size() > kMaxTextLength) {
            budget.exhausted = true;
            return std::string();
        }
        rest = rest.substr(close + 1);
    }

    if (_column < 0) return out;
    auto row = _table.find(id);
    if (row == _table.end()) return out + rest;
    // A row without a text for this language reads as its id, so the screen still shows something.
    const std::vector<std::string>& texts = row->second;
    if (static_cast<size_t>(_column) >= texts.size()) return id;
    // The row's text replaces anything built above. Macros are expanded first, so references in a
    // macro's value are resolved too, and a text that is itself an id leads on to that row.
    return expand(xmlLoader::expand_macros(texts[_column]), depth - 1, budget);
}

std::string Language::systemLanguageCode(LanguageType type) {
    static const char* const kCodes[] = {"en", "ch", "fr", "it", "de", "es", "nl", "ru", "ko",
                                         "ja", "hu", "pt", "",   "no", "pl", "tr", "uk"};
    // The codes stand in the order of the engine's LanguageType, so the position matters: 7 gives
    // "ru". The empty entry at 12 and values past the end give no code, which sends load() to its
    // fallback.
    size_t index = static_cast<size_t>(type);
    return index < std::size(kCodes) ? kCodes[index] : std::string();
}

std::vector<std::string> Language::resourceSearchPaths(const std::string& code) {
    // Earlier folders win: for "ru" a file in Resources/pc hides one in Resources/ru, which hides
    // the common one.
    return {"Resources/pc", "Resources/" + code, "Resources/"};
}

// Uses the current code, so it has to be called after setLanguage(), which does not call it.
void Language::rebuildSearchPaths() {
    FileUtils::getInstance()->setSearchPaths(resourceSearchPaths(_code));
    // Fonts are resolved through the search paths when first used: drop them so the new folder counts.
    FontAtlasCache::purgeCachedData();
    FontFNT::purgeCachedData();
}

NS_CC_END
