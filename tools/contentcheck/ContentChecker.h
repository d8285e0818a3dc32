#pragma once
// Checks the game's data in Resources/ against what the program expects of it:
//  - every name that becomes part of a user-data key is safe as an XML element name;
//  - no value of an ini/ file holds a double quote, an ampersand or a less-than sign;
//  - every sprite frame that a description names exists in a sheet that the title loads;
//  - every data file that the code composes a name for exists (the shop's product items);
//  - every text id has a text in every language column, each character drawable in its fonts;
//  - every ##macro## of the sounds is defined, and every sound file it names was built;
//  - every sound the data plays by its file is shipped;
//  - the battle's data: towers, units, the balance tables, the chest, the level files and table.
//  - the data files against the schemas the game reads them through, and the units the waves send;
//  - the quests: the tree and its order, task and award kinds, gears with levels, amounts, the gold frame.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "contentcheck/ContentRules.h"

namespace pugi {
class xml_document;
}

namespace kav::check {

struct Finding {
    std::string file;  // relative to Resources/
    std::string message;
};

struct ContentPaths {
    std::filesystem::path resources;  // the data as written (Resources/ of the source tree)
    std::filesystem::path staged;     // the built Resources/ with the generated content; may be empty
};

// Letters, digits and '_'; a whole key must not begin with a digit.
bool isKeySafe(const std::string& name, bool wholeKey);

// The macro names that a text refers to, paired left to right as the loader pairs them.
std::vector<std::string> macroReferences(const std::string& text);

// Balance sections of the bonus items ("bonusitem_" + name): not towers.
bool isItemSection(const std::string& name);

class ContentChecker {
public:
    ContentChecker(ContentPaths paths, ContentRules rules);
    ~ContentChecker();

    std::vector<Finding> checkAll() const;
    std::vector<Finding> checkUserDataKeys() const;
    std::vector<Finding> checkIniValues() const;
    std::vector<Finding> checkFrames() const;
    std::vector<Finding> checkTexts() const;
    std::vector<Finding> checkSounds() const;
    // Every sound and music attribute of the data that names its file names one that is shipped (when built).
    std::vector<Finding> checkPlayedFiles() const;
    std::vector<Finding> checkBattleData() const;
    // Every name in a unit file is one its schema declares, every value in its bound (part of the battle's
    // data).
    std::vector<Finding> checkUnitRoots() const;
    // The other data files with a schema, held to it the same way.
    std::vector<Finding> checkSchemas() const;
    // Every unit a wave sends has its unit file, its field-guide page and card, and its name in every
    // language.
    std::vector<Finding> checkWaveUnits() const;
    std::vector<Finding> checkItemsData() const;
    std::vector<Finding> checkQuestData() const;
    // Scales written as points.
    std::vector<Finding> checkScreenData() const;
    // Every file the code composes a name for exists, as written or built.
    std::vector<Finding> checkComposedFiles() const;
    // Every character of every text has a glyph in each font its language draws with (when built).
    std::vector<Finding> checkGlyphs() const;

    // Alias -> plist path of every sheet the title loads: its description's atlases (and its own
    // "title" sheet) when the description exists, else every sheet that was generated.
    std::map<std::string, std::string> loadedSheets() const;
    size_t documentCount() const { return documents_.size(); }

private:
    struct Document {
        std::string path;  // relative, with '/'
        std::shared_ptr<pugi::xml_document> xml;
    };
    const Document* find(const std::string& path) const;
    std::filesystem::path locate(const std::string& relative) const;
    std::set<std::string> sheetFrames(const std::string& plist, bool& found) const;
    // The rule's listed names and those its data file gives, each with where it comes from.
    std::vector<std::pair<std::string, std::string>> composedNames(const ComposedFrameRule& rule) const;

    ContentPaths paths_;
    ContentRules rules_;
    std::vector<Document> documents_;
    std::vector<Finding> unreadable_;
};

}  // namespace kav::check
