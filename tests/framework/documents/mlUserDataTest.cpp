/*
 * Exercises the player's save store against real files in a test folder. The usual path is
 * restart(), which loads a fresh store into the fixture, then changes through set(), then save(),
 * then a second restart() or a direct look at the container's XML. That order matters, because
 * values live in memory until save() and a restart keeps only what reached the disk. The table
 * tests cover which of three files a start loads from, what it logs about a refused one and when
 * the backup is replaced. Later tests cover conversions, key rules, level results and profiles.
 */
#include "framework/documents/mlUserData.h"

#include <gtest/gtest.h>

#include <memory>

#include "DocumentsFixture.h"
#include "framework/documents/DatFile.h"
#include "framework/documents/XmlDocument.h"

using namespace cocos2d;

class UserDataTest : public SaveStoreTest {
protected:
    // A failed ASSERT here returns from this helper only. The calling test is marked as failed but
    // goes on running.
    void writeSave(const std::string& file, const std::string& xml) {
        ASSERT_TRUE(writeDatFile(path("save/" + file), "savedata.xml", stringToBytes(xml)));
    }
    // Both arguments are pasted in without escaping, so they must not hold quotes, ampersands or
    // angle brackets.
    static std::string saveXml(const std::string& deviceId, const std::string& gold) {
        return "<root><device id=\"" + deviceId + "\"/><gold value=\"" + gold + "\"/></root>";
    }
    // Reads the container from disk again, so it shows what was really written and not what the
    // store holds in memory.
    std::string savedText(const std::string& file) {
        return readDatFile(path("save/" + file), "savedata.xml");
    }
};

TEST_F(UserDataTest, FirstStartHasADeviceAndOneSessionAndWritesNothing) {
    restart();
    EXPECT_EQ(mlUserData::current(), store.get());
    EXPECT_EQ(store->get<unsigned int>("session_number", 0), 1u);
    EXPECT_FALSE(exists("save/savedata.dat"));
    EXPECT_FALSE(exists("save/savedata2.dat"));

    // The first save is tied to the program by the start itself, before anyone asks for the check.
    store->save();
    // Kept for the comparison after the second start, when the backup must equal this text. It
    // still says session 1 although the store has by then counted session 2, so the backup holds
    // the save as it was before the new session.
    std::string text = savedText("savedata.dat");
    EXPECT_NE(text.find(std::string("<device id=\"") + mlUserData::kDeviceId + "\""), std::string::npos);
    EXPECT_NE(text.find("<session_number value=\"1\""), std::string::npos);
    EXPECT_TRUE(store->checkDevice());

    restart();
    EXPECT_EQ(store->get<unsigned int>("session_number", 0), 2u);
    EXPECT_EQ(savedText("savedata2.dat"), text) << "the backup is refreshed from the main save";
    store.reset();
    EXPECT_EQ(mlUserData::current(), nullptr);
}

TEST_F(UserDataTest, SaveFallbacks) {
    const std::string mine = mlUserData::kDeviceId;
    // One combination of save files and its outcome. The rows fix the order: a usable main save
    // wins, then the backup, and the plain file counts only when there is no backup at all. With a
    // foreign main and a foreign backup the plain file is present, yet the store starts empty.
    struct Case {
        const char* name;
        const char* main;    // nullptr: no file
        const char* backup;  // nullptr: no file
        const char* plain;   // nullptr: no file
        const char* gold;    // what the store then holds ("" when it starts empty)
        // True only in the row whose main save is accepted. In the other rows the backup's bytes
        // must survive the start.
        bool backupRewritten;
        const char* rejected;  // why the log says the main save was passed over; nullptr: no such line
        const char* used;      // the file the log says was used instead; nullptr: none
    } cases[] = {
        {"main save", "main", "backup", nullptr, "main", true, nullptr, nullptr},
        {"foreign main, backup", "foreign:main", "backup", "plain", "backup", false,
         "belongs to another device", "savedata2.dat"},
        {"foreign main and backup", "foreign:main", "foreign:backup", "plain", "", false,
         "belongs to another device", "savedata2.dat"},
        {"no main, backup", nullptr, "backup", "plain", "backup", false, "is missing", "savedata2.dat"},
        {"corrupt main, backup", "corrupt", "backup", nullptr, "backup", false, "cannot be read",
         "savedata2.dat"},
        {"no main, no backup, plain", nullptr, nullptr, "plain", "plain", false, "is missing",
         "savedata.xml"},
        {"foreign main, no backup, plain", "foreign:main", nullptr, "plain", "plain", false,
         "belongs to another device", "savedata.xml"},
        {"foreign plain", nullptr, nullptr, "foreign:plain", "", false, "is missing", "savedata.xml"},
        {"corrupt main and backup", "corrupt", "corrupt", "plain", "", false, "cannot be read",
         "savedata2.dat"},
        {"corrupt main alone", "corrupt", nullptr, nullptr, "", false, "cannot be read", nullptr},
        {"nothing", nullptr, nullptr, nullptr, "", false, nullptr, nullptr},
    };
    // Turns a table entry into XML whose gold value is the entry itself, so the gold read back
    // tells which file was loaded. "foreign:main" loses its 8-character prefix and becomes gold
    // "main" under another device id, while "main" gets this device's id.
    auto xmlFor = [&](std::string layout) {
        if (layout.rfind("foreign:", 0) == 0) return saveXml("ANOTHER_DEVICE_IDENTIFIER_", layout.substr(8));
        return saveXml(mine, layout);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row with an empty folder, or saves and set-aside files of the previous row
        // would decide the outcome.
        std::filesystem::remove_all(root / "save");
        std::filesystem::create_directories(root / "save");
        // The explicit length is needed because the text holds zero bytes: 1 + 3 + 7 = 11. Built
        // from the bare literal, the string would end after its first byte.
        const std::string corrupt("\x10\0\0\0garbage", 11);
        // The null test must come first, since a std::string cannot be built from a null pointer.
        if (c.main && std::string(c.main) == "corrupt")
            writeFile("save/savedata.dat", corrupt);
        else if (c.main)
            writeSave("savedata.dat", xmlFor(c.main));
        if (c.backup && std::string(c.backup) == "corrupt")
            writeFile("save/savedata2.dat", corrupt);
        else if (c.backup)
            writeSave("savedata2.dat", xmlFor(c.backup));
        // The plain file is bare XML, not wrapped in a container like the two .dat files.
        if (c.plain) writeFile("save/savedata.xml", xmlFor(c.plain));
        // The raw bytes are compared later, which also works for a corrupt container. A missing
        // backup counts as empty, so creating one would show up as a change.
        std::string backupBefore = exists("save/savedata2.dat") ? readFile("save/savedata2.dat") : "";

        // Lines logged by the previous row could otherwise satisfy this row's checks.
        logLines.clear();
        restart();
        EXPECT_EQ(store->get("gold", ""), c.gold);
        // The expected line has three forms, and the later conditions override the first. "corrupt
        // main alone" names no second file and keeps "starting empty". A row with a second file
        // and some gold expects "using [...]", and one without gold expects "cannot be used
        // either".
        const std::string mainSave = "save [" + path("save/savedata.dat") + "] ";
        std::string line;
        if (c.rejected) line = mainSave + c.rejected + ", starting empty";
        if (c.rejected && c.used && *c.gold)
            line = mainSave + c.rejected + ", using [" + path("save/" + std::string(c.used)) + "]";
        if (c.rejected && c.used && !*c.gold)
            line = mainSave + c.rejected + " and [" + path("save/" + std::string(c.used)) +
                   "] cannot be used either, starting empty";
        // No complaint is expected when the main save is good, nor when there are no saves at all.
        EXPECT_EQ(logged("mlUserData: save ["), c.rejected != nullptr);
        EXPECT_TRUE(line.empty() || logged(line)) << line;
        EXPECT_EQ(logged(", using ["), c.used && *c.gold) << "an unusable save is not said to be used";
        // The saves made by saveXml carry no session number, so counting begins at 1 whichever
        // file was loaded.
        EXPECT_EQ(store->get<unsigned int>("session_number", 0), 1u);
        // A backup that cannot be used either is kept aside, as it was.
        std::string backupAfter = exists("save/savedata2.dat") ? readFile("save/savedata2.dat")
                                  : exists("save/savedata2.dat.damaged")
                                      ? readFile("save/savedata2.dat.damaged")
                                      : "";
        EXPECT_EQ(backupAfter != backupBefore, c.backupRewritten);
        if (c.backupRewritten) {
            EXPECT_NE(savedText("savedata2.dat").find("<gold value=\"main\""), std::string::npos);
        }
    }
}

TEST_F(UserDataTest, SavesAreReadOnlyFromTheWritableFolder) {
    // A "savedata.xml" among the resources (the program folder is a search path, with a "dat" folder)
    // is newer than the player's save: it must neither replace the save nor stand in for a broken one.
    std::filesystem::create_directories(root / "dat");
    struct Case {
        const char* name;
        const char* main;  // the save's text; "corrupt" for an unreadable container
        const char* gold;
    } cases[] = {
        {"older main save", "mine", "mine"},
        {"corrupt main save", "corrupt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root / "save");
        std::filesystem::create_directories(root / "save");
        if (std::string(c.main) == "corrupt")
            writeFile("save/savedata.dat", std::string("\x10\0\0\0garbage", 11));
        else
            writeSave("savedata.dat", saveXml(mlUserData::kDeviceId, c.main));
        // Makes the save a day older than the resource file written next, so a choice by file date
        // would pick the wrong one.
        setAge("save/savedata.dat", std::chrono::hours(24));
        // This goes into the root folder, not into "save". Its gold, "shipped", must not appear in
        // either case.
        writeFile("savedata.xml", saveXml(mlUserData::kDeviceId, "shipped"));

        restart();
        EXPECT_EQ(store->get("gold", ""), c.gold);
        if (std::string(c.main) != "corrupt") {
            EXPECT_NE(savedText("savedata.dat").find("<gold value=\"mine\""), std::string::npos);
        }
    }
}

// A save without a device element is accepted, unlike one that names another device. The backup
// then contains the id although the file on disk had none, so the id is added before the backup is
// written.
TEST_F(UserDataTest, MainSaveWithoutDeviceGetsOneAndSoDoesTheBackup) {
    writeSave("savedata.dat", "<root><gold value=\"7\"/></root>");
    restart();
    EXPECT_EQ(store->get<int>("gold", 0), 7);
    EXPECT_NE(savedText("savedata2.dat").find(mlUserData::kDeviceId), std::string::npos);
}

TEST_F(UserDataTest, TypedValues) {
    restart();
    // Only the four listed spellings read as true. Integers take the leading digits, so "12.7"
    // gives 12 and "7abc" gives 7.
    struct {
        const char* stored;
        bool asBool;
        int asInt;
    } cases[] = {
        {"yes", true, 0},    {"Yes", true, 0},  {"true", true, 0}, {"True", true, 0},
        {"TRUE", false, 0},  {"1", false, 1},   {"no", false, 0},  {"12", false, 12},
        {"12.7", false, 12}, {"-3", false, -3}, {"abc", false, 0}, {"7abc", false, 7},
    };
    for (const auto& c : cases) {
        store->set("value", c.stored);
        // The defaults, true here and 5 below, differ from what unparsable text must give. "abc"
        // reads as false and 0, which shows that the default is for missing values and not for bad
        // ones.
        EXPECT_EQ(store->get<bool>("value", true), c.asBool) << c.stored;
        EXPECT_EQ(store->get<int>("value", 5), c.asInt) << c.stored;
    }
    EXPECT_TRUE(store->get<bool>("missing", true));
    EXPECT_FALSE(store->get<bool>("missing", false));
    EXPECT_EQ(store->get<int>("missing", 5), 5);
    EXPECT_EQ(store->get<unsigned int>("missing", 9u), 9u);
    EXPECT_FLOAT_EQ(store->get<float>("missing", 2.5f), 2.5f);
    EXPECT_EQ(store->get("missing", "fallback"), "fallback");

    store->set("empty", "");
    EXPECT_EQ(store->get("empty", "fallback"), "fallback") << "an empty value reads as the default";

    store->set<bool>("flag", true);
    EXPECT_EQ(store->get("flag"), "yes");
    store->set<int>("count", -12);
    EXPECT_EQ(store->get("count"), "-12");
    // This is above the largest 32-bit signed value, 2147483647, so it would not survive being
    // stored or parsed as an int.
    store->set<unsigned int>("big", 4000000000u);
    EXPECT_EQ(store->get<unsigned int>("big", 0), 4000000000u);
    store->set<const char*>("text", "words");
    EXPECT_EQ(store->get("text"), "words");

    // Two numbers joined by dots read as a float between them, ends included. Repeating the read
    // gives a result outside the range more chances to show.
    store->set("range", "2..4");
    for (int i = 0; i < 20; ++i) {
        float drawn = store->get<float>("range", 0);
        EXPECT_GE(drawn, 2.f);
        EXPECT_LE(drawn, 4.f);
    }
}

TEST_F(UserDataTest, SpecialCharactersSurviveASaveAndARestart) {
    restart();
    // "&lt;" must come back as those four characters, so it may be unescaped only once. A raw
    // newline in an XML attribute is turned into a space by the standard's rules, so it needs
    // escaping too.
    const std::string values[] = {"say \"hi\"", "salt & pepper", "a < b", "<root>", "&lt;", "line\nbreak"};
    for (size_t i = 0; i < std::size(values); ++i)
        store->set("text" + std::to_string(i), values[i]);
    store->save();
    restart();
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(store->get("text" + std::to_string(i)), values[i]);
}

// Keys become element names in the save, so a bad one could make the whole document unreadable.
// Such a key is refused with a log line that shows it in brackets, "[]" for the empty key.
TEST_F(UserDataTest, KeysThatAreNoElementNamesAreRefused) {
    restart();
    for (const char* key : {"", "1st", "two words", "a<b", "q\"", "x/y"}) {
        store->set(key, "value");
        EXPECT_TRUE(logged(std::string("[") + key + "]")) << key;
    }
    store->save();
    restart();
    // A save that could not be parsed would leave the store empty and the count at 1, so 2 proves
    // that it was read.
    EXPECT_EQ(store->get<unsigned int>("session_number", 0), 2u) << "the save still reads";
}

TEST_F(UserDataTest, LevelResults) {
    restart();
    EXPECT_EQ(store->getLevelStars(1, 0), 0);
    EXPECT_EQ(store->addLevelReplay(1, 0), 1);
    EXPECT_EQ(store->addLevelReplay(1, 0), 2);
    store->setLevelStars(1, 0, 2);
    // Two replays were counted before the first stars were set, so 2 is stored. The third replay
    // and the better result that follow must leave it alone.
    EXPECT_EQ(store->get<int>("level_1mode_0replaybw_", -1), 2) << "launches before the first win";
    store->addLevelReplay(1, 0);
    store->setLevelStars(1, 0, 3);
    EXPECT_EQ(store->getLevelStars(1, 0), 3);
    store->setLevelStars(1, 0, 2);
    EXPECT_EQ(store->getLevelStars(1, 0), 3) << "stars never go down";
    EXPECT_EQ(store->get<int>("level_1mode_0replaybw_", -1), 2) << "kept from the first win";
    EXPECT_EQ(store->getLevelReplay(1, 0), 3);
    EXPECT_EQ(store->getLevelStars(1, 1), 0) << "modes are apart";

    store->setLevelStars(4, 1, 0);
    EXPECT_EQ(store->get("level_4mode_1replaybw_", "unset"), "unset") << "no stars, no win";

    // Completing level 5 marks that level but leaves the progress value at 2. Completing level 2,
    // which equals the value, moves it to 3.
    store->set<int>("level_passed", 2);
    store->setLevelComplete(5);
    EXPECT_TRUE(store->isLevelComplete(5));
    EXPECT_EQ(store->get<int>("level_passed", 0), 2);
    store->setLevelComplete(2);
    EXPECT_EQ(store->get<int>("level_passed", 0), 3);
    EXPECT_EQ(store->get("level_2complite_"), "complite_yes");
    // Progress has reached 3, but completion is read from the level's own mark and level 3 has
    // none.
    EXPECT_FALSE(store->isLevelComplete(3));

    store->set<int>("level_6mode_0replay_smart", 4);
    EXPECT_EQ(store->getLevelSmartReplay(6), 4);
    store->setLaunchMode(1);
    EXPECT_EQ(store->get("level_launchmode"), "1");
}

TEST_F(UserDataTest, ProfilesKeepTheirOwnValues) {
    restart();
    int notified = 0;
    // The callback holds a reference to a local variable, and the listener list is reached without
    // a store. It must be removed before this test returns, or a later notification would use a
    // dead variable.
    mlUserData::profileListeners().add(1, [&] { ++notified; });
    store->set("gold", "root gold");
    store->setProfileName("alice");
    store->notifyProfileChanged();
    mlUserData::profileListeners().remove(1);
    EXPECT_EQ(notified, 1);

    // A key missing from the profile gives the default and does not fall back to the root's value.
    EXPECT_EQ(store->get("gold", "none"), "none");
    store->set("gold", "alice gold");
    store->setGlobal("current", "alice");
    EXPECT_EQ(store->getProfileName(), "alice");
    store->save();

    // The chosen profile is not restored by a start. Reads go to the root until setProfileName()
    // is called again.
    restart();
    EXPECT_EQ(store->get("gold"), "root gold");
    EXPECT_EQ(store->get("current"), "alice");
    store->setProfileName("alice");
    EXPECT_EQ(store->get("gold"), "alice gold");
    EXPECT_EQ(store->get("current", "none"), "none") << "global keys are not in the profile";
    EXPECT_NE(savedText("savedata.dat").find("<alice><gold value=\"alice gold\"/></alice>"),
              std::string::npos);
}

TEST_F(UserDataTest, ClearWritesAnEmptyDocumentOnlyOnSave) {
    restart();
    store->set("gold", "5");
    store->save();
    // Clearing changes memory only. The old gold is still on disk until the next save() replaces
    // the file.
    store->clear();
    EXPECT_EQ(store->get("gold", "none"), "none");
    EXPECT_NE(savedText("savedata.dat").find("gold"), std::string::npos);
    store->save();
    EXPECT_EQ(savedText("savedata.dat").find("gold"), std::string::npos);
}
