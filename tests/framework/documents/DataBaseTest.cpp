#include "framework/documents/DataBase.h"

#include <gtest/gtest.h>

#include "DocumentsFixture.h"
#include "framework/documents/DatFile.h"

using namespace cocos2d;

class DataBaseTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        std::filesystem::create_directories(root / "dat");
    }
};

TEST_F(DataBaseTest, ReadsSectionsKeysAndValues) {
    writeFile("Resources/ini/database.xml",
              "<database>"
              "<bonusitem_dynamit><cost>10 20 30</cost><damage>1,5 "
              "2,5</damage><radius>5..9</radius></bonusitem_dynamit>"
              "<creeps><ghost>0</ghost><health>100  250 "
              "</health><armor></armor><ghost_speed>x7</ghost_speed></creeps>"
              "<ghost><velocityrate>0.5</velocityrate></ghost>"
              "<empty/>"
              "<bonusitem_dynamit><cost>40</cost></bonusitem_dynamit>"
              "</database>");
    DataBase db;
    db.onCreate();
    EXPECT_TRUE(exists("dat/database.dat")) << "read through the cache";

    EXPECT_EQ(db.getInt("bonusitem_dynamit", "cost", 0), 10);
    EXPECT_EQ(db.getInt("bonusitem_dynamit", "cost", 2), 30);
    EXPECT_EQ(db.getInt("bonusitem_dynamit", "cost", 3), 40) << "a repeated section adds its values";
    EXPECT_FALSE(db.hasValue("bonusitem_dynamit", "cost", 4));

    EXPECT_FLOAT_EQ(db.getFloat("bonusitem_dynamit", "damage", 0), 1.5f) << "decimal comma";
    EXPECT_FLOAT_EQ(db.getFloat("bonusitem_dynamit", "damage", 1), 2.5f);
    EXPECT_EQ(db.getInt("bonusitem_dynamit", "damage", 0), 1);
    EXPECT_EQ(db.getInt("bonusitem_dynamit", "damage", 1), 2);

    float radius = db.getFloat("bonusitem_dynamit", "radius", 0);
    EXPECT_GE(radius, 5.f);
    EXPECT_LE(radius, 9.f);
    EXPECT_EQ(db.getFloat("bonusitem_dynamit", "radius", 0), radius) << "drawn once, at load";

    // Two blanks give an empty value; a blank at the end adds none.
    EXPECT_TRUE(db.hasValue("creeps", "health", 2));
    EXPECT_FALSE(db.hasValue("creeps", "health", 3));
    EXPECT_EQ(db.getInt("creeps", "health", 1), 0);
    EXPECT_EQ(db.getInt("creeps", "health", 2), 250);
    EXPECT_EQ(db.getInt("creeps", "ghost_speed", 0), 0) << "no number";

    EXPECT_TRUE(db.exists("creeps", "armor"));
    EXPECT_FALSE(db.hasValue("creeps", "armor", 0)) << "a key without values";
    EXPECT_FALSE(db.exists("empty", "cost")) << "a section without keys";
    EXPECT_FALSE(db.exists("empty", "empty"));

    // "ghost" is a key of "creeps" and a section of its own.
    EXPECT_EQ(db.getInt("creeps", "ghost", 0), 0);
    EXPECT_FLOAT_EQ(db.getFloat("ghost", "velocityrate", 0), 0.5f);
    EXPECT_FALSE(db.exists("ghost", "ghost"));
    EXPECT_FALSE(db.exists("creeps", "velocityrate"));
}

// A value is the number its text writes, read whole: the whole and the float reads agree on an exponent,
// and a text with more than a number in it is none (the row's default), not its leading digits.
TEST_F(DataBaseTest, AValueIsTheWholeTextsNumberOrItsRowsDefault) {
    const struct {
        const char* key;
        const char* text;
        int whole;
        float number;
    } cases[] = {
        {"cost", "1e3", 1000, 1000}, {"cost", "2.5e1", 25, 25},       {"cost", "12abc", 0, 0},
        {"cost", "1e39", 0, 0},      {"electroResist", "fast", 1, 1}, {"electroResist", "0.5", 0, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        const char* section = std::string(c.key) == "cost" ? "bonusitem_dynamit" : "creeps";
        writeFile("Resources/ini/database.xml", std::string("<database><") + section + "><" + c.key + ">" +
                                                    c.text + "</" + c.key + "></" + section + "></database>");
        std::filesystem::remove(root / "dat/database.dat");
        DataBase db;
        db.onCreate();
        EXPECT_EQ(db.getInt(section, c.key, 0), c.whole);
        EXPECT_FLOAT_EQ(db.getFloat(section, c.key, 0), c.number);
    }
}

// A whole read of a value drops its fraction and holds it inside an int, as a whole count's row does, and
// says so with the value as written; the float read keeps it as it is.
TEST_F(DataBaseTest, AWholeReadTellsWhatItDrops) {
    const struct {
        const char* written;
        int whole;
        const char* told;  // empty: nothing
    } cases[] = {
        {"7", 7, ""},
        {"7.0", 7, ""},
        {"1,5", 1, "whole count [1.5] not whole, 1 is used"},
        {"-0.5", 0, "whole count [-0.5] not whole, 0 is used"},
        {"1e12", 2147483647, "whole count [1e12] outside"},
        {"-1e12", -2147483647 - 1, "whole count [-1e12] outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        writeFile("Resources/ini/database.xml",
                  std::string("<database><gun><power>") + c.written + "</power></gun></database>");
        std::filesystem::remove(root / "dat/database.dat");
        DataBase db;
        db.onCreate();
        logLines.clear();
        EXPECT_EQ(db.getInt("gun", "power", 0), c.whole);
        if (*c.told) {
            EXPECT_TRUE(logged(std::string("ini/database.xml gun/power: ") + c.told))
                << ::testing::PrintToString(logLines);
        } else {
            EXPECT_TRUE(logLines.empty()) << logLines.front();
        }
        EXPECT_EQ(db.getFloat("gun", "power", 0),
                  static_cast<float>(std::stod(db.getText("gun", "power", 0))));
    }
}

TEST_F(DataBaseTest, AbsentValuesAreFalseAndZero) {
    writeFile("Resources/ini/database.xml", "<database><tower><damage>4</damage></tower></database>");
    DataBase db;
    db.onCreate();
    struct {
        const char* section;
        const char* key;
        int index;
    } cases[] = {{"tower", "damage", 1},
                 {"tower", "damage", -1},
                 {"tower", "radius", 0},
                 {"wall", "damage", 0},
                 {"", "", 0},
                 {"damage", "tower", 0}};
    for (const auto& c : cases) {
        EXPECT_FALSE(db.hasValue(c.section, c.key, c.index)) << c.section << "/" << c.key << "/" << c.index;
        EXPECT_EQ(db.getInt(c.section, c.key, c.index), 0);
        EXPECT_EQ(db.getFloat(c.section, c.key, c.index), 0.f);
    }
}

TEST_F(DataBaseTest, MissingFileLeavesTheTablesEmpty) {
    DataBase db;
    db.onCreate();
    EXPECT_FALSE(db.exists("tower", "damage"));
    EXPECT_TRUE(logged("cannot load xmlfile by path [ini/database.xml]"));
}

TEST_F(DataBaseTest, ReadAgainHoldsTheNewFileAlone) {
    writeFile("Resources/ini/database.xml",
              "<database><tower><damage>4 5</damage><radius>90</radius></tower></database>");
    DataBase db;
    db.onCreate();
    db.onCreate();
    EXPECT_EQ(db.getInt("tower", "damage", 1), 5);
    EXPECT_FALSE(db.hasValue("tower", "damage", 2)) << "the same file read twice gives its values once";

    // Another file: its values alone, under the old names and new ones.
    writeFile("Resources/ini/database.xml",
              "<database><creeps><health>70</health></creeps><tower><damage>9</damage></tower></database>");
    std::filesystem::remove(root / "dat" / "database.dat");
    db.onCreate();
    EXPECT_EQ(db.getInt("tower", "damage", 0), 9);
    EXPECT_FALSE(db.hasValue("tower", "damage", 1));
    EXPECT_FALSE(db.exists("tower", "radius"));
    EXPECT_EQ(db.getInt("creeps", "health", 0), 70);

    // A file gone leaves the tables as a first read without it would: empty.
    std::filesystem::remove(root / "Resources" / "ini" / "database.xml");
    std::filesystem::remove(root / "dat" / "database.dat");
    db.onCreate();
    EXPECT_FALSE(db.exists("tower", "damage"));
    EXPECT_FALSE(db.exists("creeps", "health"));
}

// Each value is checked against its key's kind: out of its bound it is told, with the file, the key and the
// value; the value stays as written for its reader, which decides what it refuses.
TEST_F(DataBaseTest, ValuesOutOfTheirKeysBoundAreTold) {
    struct Case {
        const char* key;
        const char* written;
        bool logs;
    } cases[] = {
        {"cost", "60", false},          {"cost", "-50", true},  // buying the item would pay the player
        {"cost5", "1e12", true},        {"cooldown", "nan", true},
        {"cooldown", "-5", true},       {"count", "1e9", true},
        {"maxlevel", "99999", true},    {"velocityrate", "0", true},  // a slowed creep would stand for ever
        {"velocityrate", "0.4", false}, {"damage", "1,5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.written);
        logLines.clear();
        writeFile("Resources/ini/database.xml", std::string("<database><bonusitem_dud><") + c.key + ">" +
                                                    c.written + " 1</" + c.key +
                                                    "></bonusitem_dud></database>");
        std::filesystem::remove(root / "dat" / "database.dat");
        DataBase db;
        db.onCreate();
        EXPECT_TRUE(db.hasValue("bonusitem_dud", c.key, 1)) << "the next level's value stays in its place";
        EXPECT_EQ(logged(std::string("ini/database.xml bonusitem_dud/") + c.key + ": "), c.logs);
    }

    writeFile("Resources/ini/database.xml",
              "<database><bonusitem_dud><costt>5</costt></bonusitem_dud></database>");
    std::filesystem::remove(root / "dat" / "database.dat");
    DataBase db;
    db.onCreate();
    EXPECT_TRUE(logged("ini/database.xml: no reader takes the key [bonusitem_dud/costt]"));
}
