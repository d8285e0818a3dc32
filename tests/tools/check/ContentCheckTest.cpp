/*
 * Runs the content checker over a small made-up data tree and over the game's own resources. The
 * fixture writes a source folder and a staged twin that together satisfy the project's rules; a
 * test then adds, breaks or removes files, builds a new checker over both folders and looks for
 * the expected finding. Findings are compared as text, so the wording of a message is part of what
 * is held here. The plain tests at the end need no made-up tree: one reads the real resources, the
 * others call the helpers for frame names, keys, globs and macros directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "contentcheck/ContentChecker.h"
#include "contentcheck/FrameNames.h"
#include "tools/check/CheckFolder.h"

namespace fs = std::filesystem;
using namespace kav::check;
using checktest::joined;

namespace {

// A rules file that does not load fails the running test but does not stop it: ASSERT_TRUE may
// stand only in a function that returns void. value_or then gives empty rules, so the callers
// never read an empty optional, and `error` tells why the load failed.
ContentRules projectRules() {
    std::string error;
    auto rules = loadContentRules(KAV_CONTENT_RULES, error);
    EXPECT_TRUE(rules) << error;
    return rules.value_or(ContentRules{});
}

// A small, clean Resources/ with its built twin: sounds named and built, one sheet, one text table.
class ContentFixture : public checktest::CheckFolderTest {
protected:
    // The kind goes into the folder's name and must differ from that of the other fixtures,
    // several of which have a test named CleanDataPasses.
    ContentFixture() : CheckFolderTest("check") {}

    // Writes a set on which checkAll finds nothing. The case loop below calls it again to mend
    // what the last case broke: it overwrites its own files and brings back removed ones, but
    // deletes none. A file that a case adds under a new name therefore stays for the cases after
    // it.
    void SetUp() override {
        std::string sounds = "<sounds>\n";
        // The sounds come from the rules themselves, so a sound added there is defined and built
        // here without a change to the test. A name such as sound_button gets the value
        // ##sound_dir##sound_button##sound_ext## and the staged file
        // audio/sound_wav/sound_button.wav.
        for (const auto& name : projectRules().codeSounds) {
            // rfind with position 0 can match at the very start and nowhere else, so this is a
            // test for the prefix.
            bool music = name.rfind("music_", 0) == 0;
            std::string dir = music ? "music" : "sound";
            sounds += "<sound name=\"" + name + "\" value=\"##" + dir + "_dir##" + name + "##" + dir +
                      "_ext##\"/>\n";
            // Four letters are enough for a built sound: the clean set passes with them, so no
            // real audio has to be made.
            write(staged() / "audio" / (dir + "_wav") / (name + ".wav"), "RIFF");
        }
        write(source() / "ini/sounds.xml", sounds + "</sounds>\n");
        // The frames that menu.xml below uses: circle.png by its name, walk1.png and walk2.png
        // through the animation's indexes 1:2.
        write(staged() / "images/game.plist", plist({"circle.png", "walk1.png", "walk2.png"}));
        // The portrait of the one tower in ini/towers.xml below. A tower added there needs its
        // frame here, as the case with the tower rime shows.
        write(source() / "images/uniticons.plist", plist({"bolter.png"}));
        // One icon for each gear kind; the case that leaves out gear/critvalue.png shows that the
        // checker asks for them though no data file here names them.
        write(source() / "images/inv.plist", plist({"gear/power.png", "gear/rate.png", "gear/radius.png",
                                                    "gear/crit.png", "gear/critvalue.png"}));
        write(source() / "images/shop.plist", plist({"icons/free_gold.png", "card.png"}));
        // The close button, the map's road dot and the nine numbered pieces of a panel. A panel is
        // named by a prefix, and the checker adds the number and the extension: game::panel_ leads
        // to game::panel_1.png in the case below.
        write(source() / "images/images.plist",
              plist({"button_close.png", "point.png", "panel/dark_1.png", "panel/dark_2.png",
                     "panel/dark_3.png", "panel/dark_4.png", "panel/dark_5.png", "panel/dark_6.png",
                     "panel/dark_7.png", "panel/dark_8.png", "panel/dark_9.png"}));
        write(staged() / "images/shop.jpg", "JPEG");
        write(staged() / "images/worldmap.jpg", "JPEG");
        for (const auto& file : mapFiles())
            write(source() / file, "<node/>");
        // The defaults are a table of products, the others screens.
        for (const auto& product : shopFiles())
            write(source() / "ini/shop" / (product + ".xml"),
                  product == "default_params" ? "<params/>" : "<node/>");
        // The tower's name does double duty: it must be fit to be part of a user-data key, and it
        // picks the portrait bolter.png in the uniticons sheet.
        write(source() / "ini/towers.xml",
              "<towers digcost=\"5\"><laboratory_upgrade value=\"1\"/><tower name=\"bolter\"/></towers>");
        // The first row names the columns, the id and then the languages; the rows after it give a
        // key and its text in the same order. So play is "Play" in en and "Играть" in ru.
        write(source() / "lang/languages.xml",
              "<texts><r><k>id</k><v>en</v><v>ru</v></r><r><k>play</k><v>Play</v><v>Играть</v></r></texts>");
        // Holds the accepted ways to name things side by side: a frame in an attribute, a sound by
        // macro, by the path of its staged file and by an empty value, and frames through an
        // animation. A checker that became too strict about one of them would fail
        // CleanDataPasses.
        write(source() / "ini/layers/menu.xml",
              "<node image=\"game::circle.png\" text=\"play\"><item sound=\"##sound_button##\"/>"
              "<item sound=\"audio/sound_wav/sound_button.wav\"/><item sound=\"\"/>"
              "<node actions=\"Animate[0.5,[indexes:game::walk.png,1:2]]\"/></node>");
    }
    // What a shop can list, with the free-gold item and the defaults.
    static std::vector<std::string> shopFiles() {
        // Bare names, to which the caller adds the folder and the extension; mapFiles gives whole
        // paths instead.
        std::vector<std::string> files = {"rewardvideo", "tapjoy", "gift_gold", "item", "default_params"};
        // Adds .gold1, .level1 and so on up to .gold5, .level5: ten products after the five fixed
        // names, fifteen files in all.
        for (int n = 1; n <= 5; ++n)
            for (const char* kind : {".gold", ".level"})
                files.push_back(std::string("com.zembrik.kavrinth") + kind + std::to_string(n));
        return files;
    }

    // The files the world map reads by name.
    static std::vector<std::string> mapFiles() {
        // Sixteen paths relative to the source folder, from three folders. The cases below take
        // some of them away one at a time and expect the checker to name the path that the code
        // reads.
        std::vector<std::string> files;
        for (const char* name :
             {"layer", "flag0", "flag0_nonactive", "flag1", "flag2", "flag3_bonus", "actionpath"})
            files.push_back(std::string("ini/mapscene/") + name + ".xml");
        for (const char* name : {"dialog_level_locked", "gameexit", "clear_userdata", "restart_app"})
            files.push_back(std::string("ini/dialogs/") + name + ".xml");
        for (const char* name : {"gamemode", "settings", "credits", "rateme", "appgratis_resource"})
            files.push_back(std::string("ini/layers/") + name + ".xml");
        return files;
    }

    // The checker takes the two folders as a pair, this one first and the staged one second.
    fs::path source() const { return root_ / "src"; }
    fs::path staged() const { return root_ / "built"; }

    static void write(const fs::path& path, const std::string& text) { checktest::writeText(path, text); }
    // Builds a sheet description with one key for each frame and a dummy x, since the tests turn
    // on the names alone. The names go in unescaped, so they must not hold characters such as & or
    // <, which would break the XML.
    static std::string plist(const std::vector<std::string>& frames) {
        std::string text = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (const auto& f : frames)
            text += "<key>" + f + "</key><dict><key>x</key><integer>0</integer></dict>";
        return text +
               "</dict><key>metadata</key><dict><key>format</key><integer>3</integer></dict></dict></plist>";
    }
    // A bitmap font with glyphs for ASCII and the given extra code points.
    static std::string font(std::vector<unsigned> extra = {}) {
        // `extra` is taken by value, so the ASCII codes can be added to it without changing the
        // caller's list. With no argument the font has the 95 glyphs from U+0020 to U+007E and
        // none for Cyrillic.
        std::string text = "info face=\"DejaVu Sans\" size=26\ncommon lineHeight=30 pages=1\n";
        for (unsigned code = 0x20; code <= 0x7E; ++code)
            extra.push_back(code);
        for (unsigned code : extra)
            text += "char id=" + std::to_string(code) + " x=0 y=0 width=10 height=10 page=0\n";
        return text;
    }
    // Makes a new checker on each call, so it sees the files as they are on disk at that moment
    // and keeps nothing from the call before.
    std::vector<Finding> check() const {
        return ContentChecker({source(), staged()}, projectRules()).checkAll();
    }
};

}  // namespace

// The ground for the cases below: they prove something about their one change only as long as the
// set without it has no findings.
TEST_F(ContentFixture, CleanDataPasses) {
    EXPECT_TRUE(check().empty()) << joined(check());
}

// Lays one broken or missing file at a time over the clean set and looks for the message that
// belongs to it.
TEST_F(ContentFixture, FlagsASeededBadFileOfEachKind) {
    // `file` is relative to the source folder, and `expected` is a piece of the joined findings,
    // not the whole of them. It has to be particular to its case, because files added by earlier
    // cases can still give findings of their own.
    struct Case {
        const char* what;
        fs::path file;
        std::string text;
        const char* expected;
    };
    // Some of the expected texts follow from the clean set. The animation asks for 1:3 while the
    // game sheet has walk1.png and walk2.png, so walk3.png is the one reported. The sounds file
    // that defines sound_button alone leaves the other code sounds undefined, wave_start among
    // them. The font without Cyrillic is held to "Играть", whose six different letters are listed
    // in the order in which they appear.
    const Case cases[] = {
        {"a tower name that cannot be a key", "ini/towers.xml", "<towers><tower name=\"bolt-er\"/></towers>",
         "[bolt-er] is part of a user-data key"},
        {"an achievement that begins with a digit", "ini/achievements.xml", "<a><x name=\"1st_kill\"/></a>",
         "[1st_kill] is part of a user-data key"},
        {"a unit file name with a blank", "ini/units/reed hound.xml", "<unit/>", "[reed hound]"},
        {"a language folder's description", "ru/ini/towers.xml", "<towers><tower name=\"лук\"/></towers>",
         "[лук] is part of a user-data key"},
        {"an ampersand in an ini value", "ini/layers/shop.xml", "<node text=\"Salt &amp; Pepper\"/>",
         "holds [&]"},
        {"a quote in an ini text", "ini/layers/shop.xml", "<node><t>say &quot;hi&quot;</t></node>",
         "holds [\"]"},
        {"a less-than sign in an ini value", "ini/layers/shop.xml", "<node value=\"a &lt; b\"/>",
         "holds [<]"},
        {"a frame missing from its sheet", "ini/layers/hud.xml", "<node image=\"game::nope.png\"/>",
         "[game::nope.png], which is not in images/game.plist"},
        {"an animation frame missing from its sheet", "ini/layers/hud.xml",
         "<node actions=\"Animate[1,[folder:game::,indexes:walk.png,1:3]]\"/>", "[game::walk3.png]"},
        {"a frame of a sheet nobody loads", "ini/layers/hud.xml", "<node image=\"fx::strike1.png\"/>",
         "which the title does not load"},
        {"a text without its Russian column", "lang/languages_ext.xml",
         "<texts><r><k>quit</k><v>Quit</v></r></texts>", "text [quit] has no [ru] text"},
        {"a sound that is not defined", "ini/layers/hud.xml", "<event sound=\"##sound_nope##\"/>",
         "plays [##sound_nope##], which no sound defines"},
        {"a sound whose file was not built", "ini/sounds.xml",
         "<s><sound name=\"sound_button\" value=\"##sound_dir##gone##sound_ext##\"/></s>", "was not built"},
        {"a sound the data names by a file not shipped", "ini/layers/hud.xml",
         "<event sound=\"audio/sound_wav/gone.wav\"/>",
         "plays [audio/sound_wav/gone.wav], which is not shipped"},
        {"a track named through the program's macros, not shipped", "ini/maps/map0.xml",
         "<map music=\"##music_dir##boss##music_ext##\"/>",
         "plays [audio/music_wav/boss.wav], which is not shipped"},
        {"a sound value with an unknown macro", "ini/sounds.xml",
         "<s><sound name=\"sound_button\" value=\"##snd_dir##x.wav\"/></s>", "uses [##snd_dir##]"},
        {"a code sound left out", "ini/sounds.xml",
         "<s><sound name=\"sound_button\" value=\"##sound_dir##sound_button##sound_ext##\"/></s>",
         "sound [wave_start] that the code plays is not defined"},
        {"a file that is not XML", "ini/layers/broken.xml", "<node", "cannot be read as XML"},
        {"a tower type without its portrait", "ini/towers.xml",
         "<towers><tower name=\"bolter\"/><tower name=\"rime\"/></towers>",
         "shows [uniticons::rime.png], which is not in images/uniticons.plist"},
        {"a gear kind without its icon", "images/inv.plist",
         plist({"gear/power.png", "gear/rate.png", "gear/radius.png", "gear/crit.png"}),
         "shows [inv::gear/critvalue.png], which is not in images/inv.plist"},
        {"a panel missing one of its nine pieces", "ini/layers/hud.xml",
         "<node type=\"panel\" folder=\"game::panel_\"/>", "names [game::panel_1.png], which is not in"},
        {"a product the shop lists without its file", "ini/shop/tapjoy.xml", "",
         "the code reads [ini/shop/tapjoy.xml], which does not exist"},
        {"the shop sheet without its free-gold icon", "images/shop.plist", plist({"card.png"}),
         "shows [shop::icons/free_gold.png], which is not in images/shop.plist"},
        {"the common sheet without the close button", "images/images.plist", plist({"point.png"}),
         "shows [images::button_close.png], which is not in images/images.plist"},
        {"a scale written as a plain number", "ini/layers/hud.xml", "<node><node scale=\"1.5\"/></node>",
         "the scale [1.5] is no point"},
        {"the common sheet without the map's road dot", "images/images.plist", plist({"button_close.png"}),
         "shows [images::point.png], which is not in images/images.plist"},
        {"a flag the map builds without its file", "ini/mapscene/flag3_bonus.xml", "",
         "the code reads [ini/mapscene/flag3_bonus.xml], which does not exist"},
        {"the map's dialog without its file", "ini/dialogs/gameexit.xml", "",
         "the code reads [ini/dialogs/gameexit.xml], which does not exist"},
        {"the launch dialog without its layout", "ini/layers/gamemode.xml", "",
         "the code reads [ini/layers/gamemode.xml], which does not exist"},
        {"a Russian text in a font without Cyrillic", "fonts/ui26.fnt", font(),
         "text [play] in [ru] has [И U+0418, г U+0433, р U+0440, а U+0430, т U+0442, ь U+044C], which font "
         "[fonts/ui26.fnt] lacks"},
    };
    for (const auto& c : cases) {
        // Adds the case's description to the failures reported below, which would otherwise show
        // the same line for all cases.
        SCOPED_TRACE(c.what);
        // GoogleTest calls SetUp once for the whole test, so the clean files have to be put back
        // by hand before each case.
        SetUp();
        // An empty text stands for a file taken away.
        if (c.text.empty())
            fs::remove(source() / c.file);
        else
            write(source() / c.file, c.text);
        auto findings = check();
        // ASSERT leaves the whole test and not just this turn of the loop, so the cases after a
        // failing one are not run; the EXPECTs below let the loop go on.
        ASSERT_FALSE(findings.empty());
        EXPECT_NE(joined(findings).find(c.expected), std::string::npos) << joined(findings);
        // No case changes menu.xml, though it uses the sheet, the sound and the text that others
        // break. A finding there would mean that the checker blames a user of the data instead of
        // the file at fault.
        for (const auto& f : findings)
            EXPECT_EQ(f.file.find("menu.xml"), std::string::npos) << f.message;
    }
}

TEST_F(ContentFixture, TheTitleDescriptionDecidesWhichSheetsAreLoaded) {
    // With these two staged sheets there are seven: SetUp has already written game, uniticons,
    // inv, shop and images.
    write(staged() / "images/title.plist", plist({"progbar1.png"}));
    write(staged() / "images/fx.plist", plist({"strike1.png"}));
    ContentChecker before({source(), staged()}, projectRules());
    EXPECT_EQ(before.loadedSheets().size(), 7u);  // no title yet: every generated sheet

    // Lists four of the seven sheets. From here on a sheet's file being there is not enough for it
    // to count as loaded.
    write(source() / "ini/titlescene/layer_short.xml",
          "<layer><resources><atlases><a path=\"images/game.plist\" name=\"game\"/>"
          "<a path=\"images/inv.plist\" name=\"inv\"/><a path=\"images/uniticons.plist\" "
          "name=\"uniticons\"/><a path=\"images/images.plist\" "
          "name=\"images\"/></atlases></resources></layer>");
    // The Russian description, found through the language folder, adds its own sheet.
    write(source() / "ru/ini/titlescene/ru/layer_short.xml",
          "<layer><resources><atlases><a path=\"images/shop.plist\" "
          "name=\"shop\"/></atlases></resources></layer>");
    write(staged() / "images/shop.plist", plist({"card.png", "icons/free_gold.png"}));
    // The frame exists in the staged fx.plist, so a finding about it can come only from the sheet
    // not being loaded, not from a missing file or frame.
    write(source() / "ini/layers/hud.xml", "<node image=\"fx::strike1.png\"/>");
    ContentChecker after({source(), staged()}, projectRules());
    auto sheets = after.loadedSheets();
    // Six of the seven sheets: the four of the first description, shop from the Russian one, and
    // title, which neither description lists but which counts as loaded all the same. fx is the
    // one left out.
    EXPECT_EQ(sheets, (std::map<std::string, std::string>{{"game", "images/game.plist"},
                                                          {"images", "images/images.plist"},
                                                          {"inv", "images/inv.plist"},
                                                          {"shop", "images/shop.plist"},
                                                          {"title", "images/title.plist"},
                                                          {"uniticons", "images/uniticons.plist"}}));
    auto findings = after.checkFrames();
    // Must be an ASSERT, since the next line reads the first element, which an empty list does not
    // have.
    ASSERT_EQ(findings.size(), 1u) << joined(findings);
    EXPECT_NE(findings[0].message.find("[fx::strike1.png]"), std::string::npos);

    // The reverse fault: the title asks for a sheet that neither folder holds, and the sheet
    // itself is reported even if no layout uses a frame of it.
    write(source() / "ini/titlescene/layer_short.xml",
          "<layer><resources><atlases><a path=\"images/gone.plist\" "
          "name=\"gone\"/></atlases></resources></layer>");
    EXPECT_NE(joined(ContentChecker({source(), staged()}, projectRules()).checkFrames())
                  .find("sheet [gone] that the title loads was not found"),
              std::string::npos);
}

TEST_F(ContentFixture, EachLanguageDrawsWithTheFontsOfItsOwnFolder) {
    // U+0410 to U+044F are the 64 letters from А to я. Ё and ё lie outside this range, so a text
    // with them would need them added.
    std::vector<unsigned> cyrillic;
    for (unsigned code = 0x410; code <= 0x44F; ++code)
        cyrillic.push_back(code);
    // The same font path twice: the common file has ASCII glyphs alone, the one in the Russian
    // folder has Cyrillic too. "Играть" passes only if the Russian text is held to the second; the
    // last case of the table above shows the finding it gives without it.
    write(staged() / "fonts/ui26.fnt", font());
    write(staged() / "ru/fonts/ui26.fnt", font(cyrillic));
    write(source() / "ini/layers/menu.xml", "<node font=\"fonts/ui26.fnt\" text=\"play\"/>");
    EXPECT_TRUE(check().empty()) << joined(check());

    // A font only the data names is held to as well, found for each language as the game finds it;
    // one nobody built is not.
    write(source() / "ini/layers/menu.xml",
          "<node><node font=\"fonts/small16.fnt\"/><node font=\"fonts/unbuilt.fnt\"/></node>");
    // small16.fnt exists for Russian alone and has no Cyrillic, so it can give findings for ru but
    // none for en. unbuilt.fnt is in no folder and must give none.
    write(source() / "ru/fonts/small16.fnt", font());
    // No data file uses lang_ru, yet both its columns are checked against the fonts. The English
    // column holds Cyrillic and an ellipsis on purpose, to go beyond what the common font has.
    write(source() / "lang/languages.xml",
          "<texts><r><k>id</k><v>en</v><v>ru</v></r><r><k>lang_ru</k><v>Ру…</v><v>Русский</v></r></texts>");
    auto findings = ContentChecker({source(), staged()}, projectRules()).checkGlyphs();
    // Compares the whole text, so a third finding would fail as well. In en, ui26.fnt lacks Р, у
    // and the ellipsis. In ru, ui26.fnt has all the letters and small16.fnt lacks six; the с that
    // comes twice in "Русский" is listed once.
    EXPECT_EQ(
        joined(findings),
        "lang/languages.xml: text [lang_ru] in [en] has [Р U+0420, у U+0443, … U+2026], which font "
        "[fonts/ui26.fnt] lacks\n"
        "lang/languages.xml: text [lang_ru] in [ru] has [Р U+0420, у U+0443, с U+0441, к U+043A, и U+0438, "
        "й U+0439], which font [fonts/small16.fnt] lacks\n");
}

// Runs checkTexts alone: with no table there is no row that could lack a language.
TEST_F(ContentFixture, AbsentTextTablesAreNotAFault) {
    fs::remove_all(source() / "lang");
    EXPECT_TRUE(ContentChecker({source(), staged()}, projectRules()).checkTexts().empty());
}

TEST(ContentCheck, PassesOnTheGamesResources) {
    const fs::path resources = fs::path(KAV_TESTS_DIR) / ".." / "Resources";
    const fs::path staged = KAV_RESOURCES_DIR;
    // Without an audio folder the staged path is passed as empty, so resources that have not been
    // built are not reported as lacking their sounds.
    ContentChecker checker({resources, fs::is_directory(staged / "audio") ? staged : fs::path()},
                           projectRules());
    auto findings = checker.checkAll();
    EXPECT_TRUE(findings.empty()) << joined(findings);
    // A wrong path would give no documents and so no findings; this keeps such a run from passing.
    EXPECT_GE(checker.documentCount(), 1u);
}

TEST(ContentCheck, FrameNamesAreFoundInValuesAndAnimations) {
    struct Case {
        const char* value;
        std::vector<std::string> names;
    };
    // A frame name needs a sheet before the "::", and a value with a macro in it is left alone.
    // Indexes are padded to the width of the larger one, so 8:10 gives f08, f09, f10, and a range
    // may count down, as 3:1 does. A folder is put before every name of its animation, while
    // animations nested in a sequence are read one by one.
    const Case cases[] = {
        {"title::logo.png", {"title::logo.png"}},
        {"images/square.png", {}},
        {"title::logo_##LOCALE##.png", {}},
        {"::orphan.png", {}},
        {"a::x.png,b::y.png", {"a::x.png", "b::y.png"}},
        {"Animate[0.5,[folder:units::pebbling/,indexes:walk.png,1:3]]",
         {"units::pebbling/walk1.png", "units::pebbling/walk2.png", "units::pebbling/walk3.png"}},
        {"Animate[1,[indexes:fx::f.png,8:10]]", {"fx::f08.png", "fx::f09.png", "fx::f10.png"}},
        {"Animate[1,[indexes:fx::f.png,3:1]]", {"fx::f3.png", "fx::f2.png", "fx::f1.png"}},
        {"Animate[0.8,[folder:fx::,frames:a1.png,a2.png]]", {"fx::a1.png", "fx::a2.png"}},
        {"Sequence[Animate[1,[frames:a::1.png]],Animate[1,[frames:b::2.png]]]", {"a::1.png", "b::2.png"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameNamesIn(c.value), c.names) << c.value;
}

TEST(ContentCheck, KeysGlobsAndMacroReferences) {
    // The second argument says whether a leading digit is refused: "2" passes with false and fails
    // with true. An empty name, a dot and letters outside ASCII fail even with false.
    EXPECT_TRUE(isKeySafe("tower_upgrade_level", true));
    EXPECT_TRUE(isKeySafe("2", false));
    EXPECT_FALSE(isKeySafe("2", true));
    EXPECT_FALSE(isKeySafe("", false));
    EXPECT_FALSE(isKeySafe("bolt.er", false));
    EXPECT_FALSE(isKeySafe("лампа", false));

    EXPECT_TRUE(globMatches("ini/units/*.xml", "ini/units/pebbling.xml"));
    EXPECT_FALSE(globMatches("ini/units/*.xml", "ini/units/towers/bolter1.xml"));
    EXPECT_TRUE(globMatches("ini/**/*.xml", "ini/units/towers/bolter1.xml"));
    EXPECT_TRUE(globMatches("ini/**/*.xml", "ini/sounds.xml"));

    // The marks are read in pairs from the left, so ui_click, which stands between the second and
    // the third mark, is plain text and not a macro. A single mark with no partner opens nothing.
    EXPECT_EQ(macroReferences("##sound_dir##ui_click##sound_ext##"),
              (std::vector<std::string>{"sound_dir", "sound_ext"}));
    EXPECT_EQ(macroReferences("a##b"), std::vector<std::string>{});

    // `error` is shared by both calls, and the text looked for below belongs to the second one.
    std::string error;
    EXPECT_FALSE(parseContentRules("userkey ini/a.xml /*/* name key\n", error));
    EXPECT_FALSE(parseContentRules("colour red\n", error));
    EXPECT_NE(error.find("unknown rule [colour]"), std::string::npos);
}
