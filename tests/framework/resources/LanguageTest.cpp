/*
 * Checks how Language picks a column of the translation tables, turns ids into text and makes its
 * choice known. The fixture writes two tables and a settings file; start() then builds a new user
 * store, installs an application object with a chosen system language and runs onCreate(). From
 * there the tests read the language code and the strings, or change the language and look at the
 * store, the macros, the listeners and the search paths. The Language instance is shared between
 * tests, so a test that rewrites the files runs onCreate() again to load them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ResourcesFixture.h"
#include "cocos2d.h"
#include "framework/resources/Language.h"
#include "framework/foundations/Macroses.h"
#include "framework/documents/mlUserData.h"

using namespace cocos2d;

namespace {

// An application object that reports a chosen system language.
class SystemLanguageApp : public Application {
public:
    explicit SystemLanguageApp(LanguageType type) : _type(type) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    LanguageType getCurrentLanguage() override { return _type; }

private:
    LanguageType _type;
};

class LanguageTest : public restest::ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        // The "id" row names the columns, and a cell belongs to the language at the same position:
        // the second cell of "hello" is the Russian one. Rows with a single cell have a text in
        // English only, which the tests use to see what a missing text shows.
        writeFile(
            "lang/languages.xml",
            "<texts>"
            "<row><k>id</k><c>en</c><c>ru</c><c>de</c></row>"
            "<row><k>hello</k><c>Hello</c><c>Privet</c><c>Hallo</c></row>"
            "<row><k>greet</k><c>#hello#, ##res_player##!</c><c>#hello#, ##res_player##!</c><c>-</c></row>"
            "<row><k>both</k><c>#greet# / #hello#</c></row>"
            "<row><k>loop</k><c>[#loop#]</c></row>"
            "<row><k>cdata</k><c><![CDATA[<b>&]]></c></row>"
            "<row><k>replaced</k><c>one</c><c>two</c><c>three</c></row>"
            "</texts>");
        // This row has one cell where the first table has three, so the tests can tell replacing a
        // row from merging its cells.
        writeFile("lang/languages_ext.xml", "<texts><row><k>replaced</k><c>uno</c></row></texts>");
        writeLangFile("");
    }

    void TearDown() override {
        // The listener list belongs to the shared Language instance, while the tests' listeners
        // refer to their own local variables. Left in place, a listener would be called in a later
        // test after those variables are gone.
        Language::getInstance()->changeListeners().remove(kListener);
        userData.reset();
        ResourcesTest::TearDown();
    }

    // The alias "eng" is listed twice on purpose, first for "en" and then for "ru", to show which
    // entry counts. An empty force attribute forces nothing.
    void writeLangFile(const std::string& force, const std::string& fallback = "de") {
        writeFile("lang/lang.xml", "<lang default='" + fallback + "' force='" + force +
                                       "'><a eng='en'/><a deutsch='de'/><a eng='ru'/></lang>");
    }

    // A fresh start: the store as saved (or empty), then the localisation loaded anew.
    Language* start(LanguageType system = LanguageType::ENGLISH, const std::string& savedChoice = "") {
        userData.reset();
        mlUserData::unload();
        userData = std::make_unique<mlUserData>();
        // The choice must be in the store before onCreate() runs, since that call picks the
        // language. With an empty argument no entry is written, which stands for a player who has
        // not chosen yet.
        if (!savedChoice.empty()) userData->set("userlanguage", savedChoice);
        // In cocos2d, constructing an Application makes it the shared one and destroying it takes
        // that back. The chosen system language is therefore reported only until this function
        // returns, and onCreate() has to run while the object lives.
        SystemLanguageApp app(system);
        Language* language = Language::getInstance();
        language->onCreate();
        return language;
    }

    // The tag under which a test adds its listener and TearDown() removes it; a listener added
    // under another tag would stay behind.
    static constexpr int kListener = 4711;
    std::unique_ptr<mlUserData> userData;
};

}  // namespace

TEST_F(LanguageTest, SystemLanguageChoosesItsColumnOrTheDefault) {
    const std::vector<std::pair<LanguageType, std::string>> cases = {
        {LanguageType::ENGLISH, "en"},
        {LanguageType::RUSSIAN, "ru"},
        {LanguageType::GERMAN, "de"},
        {LanguageType::ARABIC, "de"},  // outside the table: the "default" attribute
        {LanguageType::ROMANIAN, "de"},
        {LanguageType::BULGARIAN, "de"},
        {LanguageType::POLISH, "en"},  // known but without a column: English
        {LanguageType::FRENCH, "en"},
    };
    for (const auto& [system, code] : cases) {
        SCOPED_TRACE(static_cast<int>(system));
        // Every case needs a new store: the "en" remembered by the first case would otherwise come
        // before the Russian system language of the second.
        Language* language = start(system);
        EXPECT_EQ(language->getLanguage(), code);
        // The first choice is remembered as the player's.
        EXPECT_EQ(userData->getUserLanguage(), code);
    }
}

TEST_F(LanguageTest, SystemLanguageCodes) {
    EXPECT_EQ(Language::systemLanguageCode(LanguageType::CHINESE), "ch");
    EXPECT_EQ(Language::systemLanguageCode(LanguageType::NORWEGIAN), "no");
    EXPECT_EQ(Language::systemLanguageCode(LanguageType::UKRAINIAN), "uk");
    // An empty code marks a system language outside the mapping, which is what sends the choice to
    // the default attribute.
    EXPECT_EQ(Language::systemLanguageCode(LanguageType::ARABIC), "");
    EXPECT_EQ(Language::systemLanguageCode(LanguageType::ROMANIAN), "");
}

TEST_F(LanguageTest, PlayersChoiceComesBeforeForceAndForceBeforeTheSystem) {
    writeLangFile("ru");
    // Saved choice "de" and forced "ru" disagree, so the result shows which one wins; in the next
    // call there is no saved choice and "ru" beats the German system language.
    EXPECT_EQ(start(LanguageType::GERMAN, "de")->getLanguage(), "de");
    EXPECT_EQ(start(LanguageType::GERMAN)->getLanguage(), "ru");

    // An unknown forced language is passed over; an unknown choice of the player ends at English.
    writeLangFile("zz");
    EXPECT_EQ(start(LanguageType::GERMAN)->getLanguage(), "de");
    // The unknown choice does not fall through to the system language, which would give "de". The
    // store then holds "en" in place of "xx".
    EXPECT_EQ(start(LanguageType::GERMAN, "xx")->getLanguage(), "en");
    EXPECT_EQ(userData->getUserLanguage(), "en");
}

TEST_F(LanguageTest, ChoosingPublishesTheLanguageAndNotifiesOnlyOnSuccess) {
    Language* language = start();
    int notified = 0;
    // Added after start(), so the choice made while loading is not counted.
    language->changeListeners().add(kListener, [&] { ++notified; });

    language->setLanguage("ru");
    EXPECT_EQ(language->getLanguage(), "ru");
    EXPECT_EQ(userData->getUserLanguage(), "ru");
    EXPECT_EQ(xmlLoader::expand_macros("##LOCALE##|##LOCALE_DIR##"), "ru|ru/");
    EXPECT_EQ(notified, 1);

    // Aliases map a code to the table's; the first alias of a name counts.
    language->setLanguage("deutsch");
    EXPECT_EQ(language->getLanguage(), "de");
    language->setLanguage("eng");
    EXPECT_EQ(language->getLanguage(), "en");
    // One call each for "ru", "deutsch" and "eng" makes three.
    EXPECT_EQ(notified, 3);

    // Without an "en" column an unknown code changes nothing and tells nobody.
    writeFile("lang/languages.xml", "<texts><row><k>id</k><c>ru</c></row></texts>");
    writeFile("lang/languages_ext.xml", "<texts/>");
    language->onCreate();
    EXPECT_EQ(language->getLanguage(), "");  // the stored "en" has no column any more
    language->setLanguage("ru");
    EXPECT_EQ(language->getLanguage(), "ru");
    // Starts the count afresh, so that only the failing call below is measured.
    notified = 0;
    language->setLanguage("fr");
    EXPECT_EQ(language->getLanguage(), "ru");
    EXPECT_EQ(notified, 0);
}

TEST_F(LanguageTest, NestedIdsMacrosAndDepth) {
    Language* language = start(LanguageType::RUSSIAN);
    xmlLoader::set_macro("res_player", "Ivan");
    EXPECT_EQ(language->string("hello"), "Privet");
    // The row holds "#hello#, ##res_player##!": the single marks fetch "Privet" from the table and
    // the double marks take "Ivan" from the macro.
    EXPECT_EQ(language->string("greet"), "Privet, Ivan!");
    EXPECT_EQ(language->string("unknown id"), "unknown id");
    EXPECT_EQ(language->string("Say #hello# twice: #hello#."), "Say Privet twice: Privet.");
    // A mark without its closing partner is ordinary text.
    EXPECT_EQ(language->string("#hello"), "#hello");
    // The second argument limits the depth. At 0 not even the id itself is looked up; at 1 the row
    // is fetched and its macro filled in, but the id nested in it stays as written.
    EXPECT_EQ(language->string("hello", 0), "hello");
    EXPECT_EQ(language->string("greet", 1), "#hello#, Ivan!");

    language->setLanguage("en");
    // A translation that refers to itself stops at the depth limit.
    EXPECT_EQ(language->string("loop"), "[[[[[loop]]]]]");
    EXPECT_EQ(language->string("both"), "Hello, Ivan! / Hello");
    EXPECT_EQ(language->string("cdata"), "<b>&");
    // A row without a text for the language shows its id.
    language->setLanguage("ru");
    EXPECT_EQ(language->string("both"), "both");
    // Macros are not tied to the fixture, so a value left here could be seen by a later test.
    xmlLoader::erase_macro("res_player");
}

// Cycles stop at the depth, but a row that only repeats itself grows as its count to the power of the
// depth: such a text shows its id with a log line, while a wide text that fits is spliced whole.
TEST_F(LanguageTest, TextsThatFanOutPastTheBoundShowTheirId) {
    auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // The sizes lie on both sides of the bound. "wide" gives 300 * 6 = 1800 characters and fits.
    // "thirty" would reach 30^5 = 24,300,000 copies after five rounds. "long" has no cycle at all,
    // but ten copies of "big" with their spaces make 10 * 10,001 = 100,010 characters, which is
    // too many as well.
    writeFile("lang/languages.xml",
              "<texts><row><k>id</k><c>en</c></row><row><k>hello</k><c>Hello</c></row>"
              "<row><k>wide</k><c>" +
                  repeated("#hello# ", 300) +
                  "</c></row>"
                  "<row><k>thirty</k><c>" +
                  repeated("#thirty# ", 30) +
                  "</c></row>"
                  "<row><k>hundred</k><c>" +
                  repeated("#hundred# ", 100) +
                  "</c></row>"
                  "<row><k>big</k><c>" +
                  std::string(10000, 'x') +
                  "</c></row>"
                  "<row><k>long</k><c>" +
                  repeated("#big# ", 10) + "</c></row></texts>");
    Language* language = start();
    EXPECT_EQ(language->string("wide"), repeated("Hello ", 300));
    for (const char* id : {"thirty", "hundred", "long"}) {
        SCOPED_TRACE(id);
        // Without clearing, lines logged for an earlier id would still be there when this one is
        // checked.
        logLines.clear();
        EXPECT_EQ(language->string(id), id);
        EXPECT_TRUE(logged(std::string("[") + id + "]"));
    }
    // When one nested id is too large the whole text comes back untouched, so "#hello#" is not
    // replaced either although it would fit.
    EXPECT_EQ(language->string("#hello# and #thirty#"), "#hello# and #thirty#");
}

TEST_F(LanguageTest, SecondTableReplacesWholeRows) {
    Language* language = start();
    EXPECT_EQ(language->string("replaced"), "uno");
    language->setLanguage("de");
    // The first table had "three" for German, but the row that replaced it has no German cell, so
    // the id is shown.
    EXPECT_EQ(language->string("replaced"), "replaced");
}

TEST_F(LanguageTest, MissingFilesLeaveNoLanguage) {
    // SetUp() has already written the folder, so it is removed before start() loads anything.
    std::filesystem::remove_all(root / "Resources" / "lang");
    Language* language = start();
    EXPECT_TRUE(logged("WARNING!!! Language wasnt loaded. Cannot open laguages path [lang/languages.xml]"));
    EXPECT_TRUE(
        logged("WARNING!!! Language wasnt loaded. Cannot open laguages path [lang/languages_ext.xml]"));
    EXPECT_EQ(language->getLanguage(), "");
    EXPECT_EQ(language->string("hello"), "");
    EXPECT_EQ(language->string("a #b# c"), "a ");
}

TEST_F(LanguageTest, ChangeRebuildsSearchPathsAndFontsFollowTheLanguageFolder) {
    const std::string fnt =
        "info face=\"t\" size=10\ncommon lineHeight=%d base=8 scaleW=8 scaleH=8 pages=1\npage id=0 "
        "file=\"t.png\"\n"
        "chars count=1\nchar id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=0\n";
    // Both folders hold a font under the same relative path and differ in line height, so the
    // height tells which folder was read.
    for (const auto& [folder, height] : std::vector<std::pair<std::string, int>>{{"en", 11}, {"ru", 22}}) {
        char text[512];
        std::snprintf(text, sizeof text, fnt.c_str(), height);
        writeFile(folder + "/fonts/t.fnt", text);
        writePng(folder + "/fonts/t.png", 8, 8);
    }

    Language* language = start();
    language->changeListeners().add(kListener, [language] { language->rebuildSearchPaths(); });
    // English is already chosen by start(); setting it again is what runs the listener and builds
    // the search paths.
    language->setLanguage("en");
    const std::vector<std::string>& paths = FileUtils::getInstance()->getSearchPaths();
    // The engine keeps the program's folder behind them.
    ASSERT_GE(paths.size(), 3u);
    EXPECT_NE(paths[0].find("Resources/pc"), std::string::npos);
    EXPECT_NE(paths[1].find("Resources/en"), std::string::npos);
    FontAtlas* english = FontAtlasCache::getFontAtlasFNT("fonts/t.fnt");
    ASSERT_NE(english, nullptr);
    EXPECT_FLOAT_EQ(english->getLineHeight(), 11);

    language->setLanguage("ru");
    EXPECT_NE(FileUtils::getInstance()->getSearchPaths()[1].find("Resources/ru"), std::string::npos);
    FontAtlas* russian = FontAtlasCache::getFontAtlasFNT("fonts/t.fnt");
    ASSERT_NE(russian, nullptr);
    // An atlas still cached from the English folder would report 11 here, as the font is asked for
    // by the same name.
    EXPECT_FLOAT_EQ(russian->getLineHeight(), 22);
    EXPECT_EQ(Language::resourceSearchPaths("de"),
              (std::vector<std::string>{"Resources/pc", "Resources/de", "Resources/"}));
    // These caches belong to the engine and outlive the test; "fonts/t.fnt" would otherwise be
    // answered later from files that belong to this test.
    FontAtlasCache::purgeCachedData();
    FontFNT::purgeCachedData();
}
