// The localised texts and the current language. Texts come from a table with one row per id and one
// column per language; ids may embed other ids between single hash signs, translated and spliced in.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/foundations/Observer.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class Language : public Singlton<Language> {
public:
    // Empties the table and the choice, then loads the files and chooses a language. Runs on the first
    // access; running it again reloads.
    void onCreate() override;

    // Every caller passes depth 10. A text whose references fan out past the bounds of one text (a row
    // naming itself many times) is logged and shows its id.
    std::string string(const std::string& id, int depth = 10);
    // An unknown code falls back to "en"; when "en" has no column either, nothing changes.
    void setLanguage(const std::string& code);
    std::string getLanguage() const { return _code; }

    // Called without arguments after every language actually chosen.
    Observer<>& changeListeners() { return _changeListeners; }

    // True once the service has been destroyed at exit.
    static bool isShutDown() { return s_shutDown; }

    // The code of a system language, empty for one the program does not know.
    static std::string systemLanguageCode(LanguageType type);

    // The resource search paths of a language: "Resources/pc", "Resources/" + code, "Resources/".
    static std::vector<std::string> resourceSearchPaths(const std::string& code);
    // Sets the search paths for the current language and drops the cached fonts, so that labels made
    // afterwards find the language folder's fonts. The start-up's change listener calls it.
    void rebuildSearchPaths();

    void load();
    void loadTable(const std::string& path);
    void loadRow(const pugi::xml_node& row);
    // The column of the (aliased) code, -1 when the table has none; mapped receives the aliased code.
    int findColumn(const std::string& code, std::string& mapped) const;

private:
    friend class Singlton<Language>;
    Language() = default;
    ~Language() { s_shutDown = true; }

    inline static bool s_shutDown = false;

    // The work left to one call of string(): references followed and characters made.
    struct ExpansionBudget {
        size_t references;
        bool exhausted = false;
    };
    std::string expand(const std::string& id, int depth, ExpansionBudget& budget);

    Observer<> _changeListeners;
    std::map<std::string, std::string> _aliases;
    std::map<std::string, std::vector<std::string>> _table;
    std::string _code;
    int _column = -1;
};

NS_CC_END
