/*
 * Checks the lookup of resource files, the loading of macro lists and the test that keeps names
 * inside the allowed folders. Each test works in a new temporary folder, which the fixture makes
 * the root of the engine's file utilities. These utilities are shared by the process and remember
 * lookups, so the settings are put back and the remembered paths cleared when a test ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/foundations/Macroses.h"
#include "framework/foundations/ResourceFiles.h"

USING_NS_CC;

namespace {

// A private program folder with "Resources/" on the search path.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-foundations-XXXXXX").string();
        // mkdtemp writes the final name over the X characters of its argument, so it needs a
        // writable buffer, and root may be taken from the pattern only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        FileUtils* files = FileUtils::getInstance();
        previousRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(root.string() + "/");
        // The search path is relative and resolves against the root just set, which makes it the
        // Resources folder inside the temporary one.
        files->setSearchPaths({"Resources/"});
    }
    void TearDown() override {
        FileUtils* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(previousRoot);
        files->setSearchPaths({});
        // Remembered full paths would otherwise still point into the folder that is about to be
        // deleted.
        files->purgeCachedEntries();
        std::error_code ignored;
        // With an error code this call reports a failed removal without throwing, so leftovers on
        // the disk do not fail the test.
        std::filesystem::remove_all(root, ignored);
    }
    void write(const std::string& relative, const std::string& content) {
        std::filesystem::create_directories((root / relative).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the content is
        // written out before a test looks for the file.
        std::ofstream(root / relative, std::ios::binary) << content;
        // A lookup made before the file existed may be remembered and would hide it.
        FileUtils::getInstance()->purgeCachedEntries();
    }
    std::filesystem::path root;
    std::string previousRoot;
};

TEST_F(ProgramFolder, DataFilesCountWhenOnlyTheirCacheExists) {
    // The caches lie beside Resources, not in it. "ini/levels.xml" is found through
    // "dat/levels.dat", which has the same base name.
    write("dat/levels.dat", "cache");
    write("dat/notes.dat", "cache");
    write("Resources/ini/towers.xml", "<towers/>");
    write("Resources/images/a.png", "png");
    struct Case {
        const char* path;
        bool exists;
    };
    const Case cases[] = {
        {"ini/levels.xml", true},       // cache only
        {"ini/towers.xml", true},       // XML only
        {"ini/missing.xml", false},     // neither
        {"ini/notes.txt", false},       // not a data file: its cache does not count
        {"ini/levels.xml.bak", false},  // ".xml" does not end it
        {"images/a.png", true},        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFileExist(c.path), c.exists) << c.path;
}

TEST_F(ProgramFolder, MacroListFiles) {
    // Entries are taken whatever their tag is, and a later one replaces an earlier one of the same
    // name, so sound_button ends as "audio/tap". A missing attribute is read as an empty text,
    // whether it is the name or the value.
    write("Resources/ini/sounds.xml",
          "<sounds><s name='sound_button' value='audio/click'/><s name='win' value='audio/fanfare'/>"
          "<other name='sound_button' value='audio/tap'/><s value='no name'/><s name='no value'/></sounds>");
    std::map<std::string, std::string> table{{"kept", "1"}};
    xmlLoader::load_map(table, "ini/sounds.xml");
    const std::map<std::string, std::string> expected = {{"kept", "1"},
                                                         {"sound_button", "audio/tap"},
                                                         {"win", "audio/fanfare"},
                                                         {"", "no name"},
                                                         {"no value", ""}};
    EXPECT_EQ(table, expected);

    std::map<std::string, std::string> untouched{{"kept", "1"}};
    // A file that cannot be found leaves the table as it was.
    xmlLoader::load_map(untouched, "ini/absent.xml");
    EXPECT_EQ(untouched, (std::map<std::string, std::string>{{"kept", "1"}}));
}

TEST_F(ProgramFolder, NamesStayInsideTheResourceAndWritableFolders) {
    FileUtils* files = FileUtils::getInstance();
    // The fixture does not restore the writable folder, so this test has to do it itself at its
    // end.
    const std::string previousWritable = files->getWritablePath();
    files->setWritablePath(root.string() + "/save/");
    struct Case {
        std::string name;
        bool stays;
    };
    // None of these files is created, so a name need not exist to be accepted. What counts is
    // where the steps lead: "ini/../x.xml" goes down one and up one and stays, while
    // "ini/../../x.xml" ends one level above the start.
    const Case cases[] = {
        {"ini/a.xml", true},
        {"ini/../x.xml", true},  // ends where it started
        {"a/./b//c.png", true},
        {"", true},
        {"ini/../../x.xml", false},
        {"../x.png", false},
        {"a/../../b", false},
        {"a\\..\\..\\b", false},  // either separator
        {"/etc/passwd", false},
        {root.string() + "/Resources/images/a.png", true},  // a search path
        {root.string() + "/save/savedata.xml", true},       // the writable folder
        {root.string() + "/Resources/../../x", false},
        {root.string() + "x/a.png", false},  // a folder's name is matched whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(staysInResourceFolders(c.name), c.stays) << c.name;
    files->setWritablePath(previousWritable);
}

}  // namespace
