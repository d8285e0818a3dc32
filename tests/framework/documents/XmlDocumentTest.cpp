/*
 * Checks where a document's text comes from and what is written along the way. A name under "ini/"
 * maps to a container under "dat/"; loading takes the container when it is newer than the XML and
 * usable, and otherwise reads the XML and may rebuild the container. The tests plant different
 * values in the two files, so the value read tells which one was used. The rest covers saving and
 * reading back, loading by name through the search paths, and shared documents that are handed out
 * again until their file changes.
 */
#include "framework/documents/XmlDocument.h"

#include <gtest/gtest.h>

#include <sstream>

#include "DocumentsFixture.h"
#include "framework/documents/DatFile.h"

using namespace cocos2d;
using namespace std::chrono_literals;

namespace {

// A missing element or attribute reads as "" in pugixml, so an empty document gives "" here; only
// a null pointer must not be passed.
std::string valueOf(const XmlDocumentPtr& doc) {
    return doc->child("data").attribute("v").value();
}

std::string dataXml(const std::string& value) {
    return "<data v=\"" + value + "\"/>";
}

}  // namespace

// An empty result means the file has no cache. The leading "ini/" becomes "dat/" and the last four
// characters become ".dat"; a path that climbs out of "dat" through ".." gets none, while one that
// only steps back within it keeps its dots unresolved.
TEST(CachePath, IniFilesMapIntoDat) {
    struct {
        const char* xml;
        const char* dat;
    } cases[] = {
        {"ini/database.xml", "dat/database.dat"},
        {"ini/gamescene/pause.xml", "dat/gamescene/pause.dat"},
        {"ini/a.txt", "dat/a.dat"},  // the last four characters go whatever they are
        {"data/ini/a.xml", ""},
        {"lang/lang.xml", ""},
        {"ini/", ""},
        {"", ""},
        {"ini/a/../b.xml", "dat/a/../b.dat"},  // still inside "dat"
        {"ini/../x.xml", ""},                  // the cache would sit beside "dat"
        {"ini/a/../../../x.xml", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cachePathForXml(c.xml), c.dat) << c.xml;
}

class XmlDocumentTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        std::filesystem::create_directories(root / "dat");
    }
    // A cache holding a value the XML file does not have, so a test sees which one was read.
    void writeCache(const std::string& datPath, const std::string& xmlPath, const std::string& value) {
        ASSERT_TRUE(writeDatFile(path(datPath), xmlPath, stringToBytes(dataXml(value))));
    }
};

TEST_F(XmlDocumentTest, FreshnessDecidesBetweenCacheAndXml) {
    writeFile("Resources/ini/table.xml", dataXml("xml"));
    writeCache("dat/table.dat", "ini/table.xml", "cache");

    // The cache was written just now, so an XML file ten seconds old makes it the newer one.
    setAge("Resources/ini/table.xml", 10s);
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "cache") << "cache newer";

    // Newer by one second: the same upper 32 bits of a 100 ns count, yet a changed file.
    setSameTime("Resources/ini/table.xml", "dat/table.dat", 1s);
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "xml") << "XML newer";
    EXPECT_EQ(findDatText(readBytes("dat/table.dat"), "ini/table.xml"), dataXml("xml")) << "cache rebuilt";

    // The load above replaced the cache with the XML's text, so a cache with its own value is
    // planted again.
    writeCache("dat/table.dat", "ini/table.xml", "cache");
    setSameTime("Resources/ini/table.xml", "dat/table.dat", 1ns);
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "xml") << "newer by a nanosecond";

    writeCache("dat/table.dat", "ini/table.xml", "old cache");
    // With no XML to compare with, even a cache 1000 hours old is used.
    setAge("dat/table.dat", 1000h);
    std::filesystem::remove(root / "Resources/ini/table.xml");
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "old cache") << "XML absent";
}

TEST_F(XmlDocumentTest, MissingCacheIsBuiltOnlyForResourcesIni) {
    writeFile("Resources/ini/gamescene/pause.xml", dataXml("pause"));
    EXPECT_EQ(valueOf(loadXmlDocument("ini/gamescene/pause.xml")), "pause");
    ASSERT_TRUE(exists("dat/gamescene/pause.dat")) << "the subfolder is created";
    EXPECT_EQ(readDatFile("dat/gamescene/pause.dat", "ini/gamescene/pause.xml"), dataXml("pause"));

    // Files now come from "Other/": they load as usual, but one found outside Resources gets no
    // cache even under "ini/".
    FileUtils::getInstance()->setSearchPaths({"Other/"});
    writeFile("Other/ini/outside.xml", dataXml("outside"));
    EXPECT_EQ(valueOf(loadXmlDocument("ini/outside.xml")), "outside");
    EXPECT_FALSE(exists("dat/outside.dat"));

    // Outside "ini/" nothing is ever cached, wherever the file is.
    writeFile("Other/lang/lang.xml", dataXml("lang"));
    EXPECT_EQ(valueOf(loadXmlDocument("lang/lang.xml")), "lang");
    EXPECT_FALSE(exists("dat/lang.dat"));
    EXPECT_FALSE(exists("dat/lang"));
}

TEST_F(XmlDocumentTest, NoDatFolderMeansNoCache) {
    // This call removes only an empty folder, as "dat" is here. Loading creates subfolders of
    // "dat" but must not create "dat" itself.
    std::filesystem::remove(root / "dat");
    writeFile("Resources/ini/table.xml", dataXml("xml"));
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "xml");
    EXPECT_FALSE(exists("dat"));
}

// A cache of the part that parsed would be current from then on, and no later start would tell of the
// fault; the player's edit shows on every start until it is put right.
TEST_F(XmlDocumentTest, XmlThatDoesNotParseIsLoggedEveryTimeAndNeverCached) {
    // The first element is complete and the second is cut off; pugixml keeps the nodes parsed
    // before the error, so "partial" can be read.
    writeFile("Resources/ini/table.xml", "<data v=\"partial\"/><unclosed");
    for (int start = 0; start < 2; ++start) {
        logLines.clear();
        EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "partial") << "what parsed is used";
        EXPECT_TRUE(logged("cannot parse xmlfile [ini/table.xml]")) << "start " << start;
        EXPECT_FALSE(exists("dat/table.dat")) << "start " << start;
    }
    // Put right, it is cached as usual.
    writeFile("Resources/ini/table.xml", dataXml("fixed"));
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "fixed");
    EXPECT_TRUE(exists("dat/table.dat"));
}

TEST_F(XmlDocumentTest, NothingToReadGivesAnEmptyDocumentAndALogLine) {
    // The result is a document without nodes, not null, so callers can walk it without a check.
    XmlDocumentPtr doc = loadXmlDocument("ini/missing.xml");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->first_child());
    EXPECT_TRUE(logged("cannot load xmlfile by path [ini/missing.xml]"));
}

TEST_F(XmlDocumentTest, UnusableCachesFallBackToTheXml) {
    writeFile("Resources/ini/table.xml", dataXml("xml"));
    // The XML stays older than the caches planted below, so a cache is refused for its content,
    // not its age. A load may rebuild the cache, so each step plants its own unusable one.
    setAge("Resources/ini/table.xml", 10s);

    writeCache("dat/table.dat", "ini/other.xml", "other");
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "xml") << "cache of another file";

    writeCache("dat/table.dat", "ini/table.xml", "cache");
    DatBytes cut = readBytes("dat/table.dat");
    cut.resize(cut.size() - 1);
    writeBytes("dat/table.dat", cut);
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "xml") << "truncated cache";

    ASSERT_TRUE(writeDatFile(path("dat/table.dat"), "ini/table.xml", stringToBytes("<data v=\"unclosed\"")));
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "xml") << "cache that does not parse";

    pugi::xml_document empty;
    ASSERT_TRUE(saveXmlDocument(path("dat/table.dat"), "ini/table.xml", empty));
    DatBytes container = readBytes("dat/table.dat");
    // Two blocks, each a 4-byte length and a 5-byte header: the path adds the 13 characters of
    // "ini/table.xml" and the empty text adds nothing, 31 bytes in all.
    EXPECT_EQ(container.size(), 4u + 5u + 13u + 4u + 5u) << "an empty text block is its header alone";
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "xml") << "empty document in the cache";

    std::filesystem::remove(root / "dat/table.dat");
    std::filesystem::create_directories(root / "dat/table.dat");
    EXPECT_EQ(valueOf(loadXmlDocument("ini/table.xml")), "xml") << "a folder where the cache belongs";
}

TEST_F(XmlDocumentTest, GivenCachePathIsUsedAsNamed) {
    // No store.xml exists, so the value can only come from the container; asking the same
    // container for another name gives an empty document.
    writeCache("save/store.dat", "store.xml", "stored");
    EXPECT_EQ(valueOf(loadXmlDocument(path("save/store.dat"), "store.xml")), "stored");
    EXPECT_EQ(valueOf(loadXmlDocument(path("save/store.dat"), "wrong.xml")), "");
}

TEST_F(XmlDocumentTest, SpecialCharactersReadBackUnchanged) {
    // "&amp; literally" reads back whole only if its ampersand is escaped again, and a raw newline
    // in an attribute would be read as a space by XML's rules.
    const std::string values[] = {
        "a\"b", "fish & chips",           "1 < 2", "x > y", "it's", "tab\there\nnewline", "&amp; literally",
        "]]>",  std::string("soh\x01sep")};
    pugi::xml_document doc;
    pugi::xml_node data = doc.append_child("data");
    for (size_t i = 0; i < std::size(values); ++i) {
        pugi::xml_node item = data.append_child("item");
        item.append_attribute("value").set_value(values[i].c_str());
        item.text().set(values[i].c_str());
    }
    ASSERT_TRUE(saveXmlDocument(path("save/escaped.dat"), "escaped.xml", doc));
    // An empty container path writes the plain XML file instead, so both forms of storage are
    // checked with the same values.
    ASSERT_TRUE(saveXmlDocument("", path("escaped.xml"), doc));
    for (XmlDocumentPtr loaded : {loadXmlDocument(path("save/escaped.dat"), "escaped.xml"),
                                  loadXmlDocument("", path("escaped.xml"))}) {
        size_t i = 0;
        for (pugi::xml_node item : loaded->child("data").children("item")) {
            // Stops before values is read past its end if too many items come back; the count
            // after the loop catches too few.
            ASSERT_LT(i, std::size(values));
            EXPECT_EQ(item.attribute("value").value(), values[i]);
            EXPECT_EQ(item.text().get(), values[i]);
            ++i;
        }
        EXPECT_EQ(i, std::size(values));
    }
    // None of the values puts a newline right after ">", so a match could only be a break between
    // elements.
    EXPECT_EQ(readFile("escaped.xml").find(">\n"), std::string::npos) << "no line breaks between elements";
    EXPECT_EQ(readFile("escaped.xml").rfind("<data>", 0), 0u) << "no declaration";
}

TEST_F(XmlDocumentTest, FilesWrittenWithoutEscapingStillReadTheSame) {
    // The older writer stored texts as they stood; every text it could read back reads the same now.
    const std::string values[] = {"plain", "x > y", "it's", "a&b", "100%"};
    pugi::xml_document doc;
    pugi::xml_node data = doc.append_child("data");
    for (const std::string& value : values)
        data.append_child("item").append_attribute("value").set_value(value.c_str());
    std::ostringstream legacy;
    // format_no_escapes writes the values raw. "a&b" still reads the same, as pugixml leaves an
    // ampersand that starts no known entity as it is.
    doc.save(legacy, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_escapes);
    ASSERT_TRUE(writeDatFile(path("save/legacy.dat"), "legacy.xml", stringToBytes(legacy.str())));
    writeFile("save/legacy.xml", legacy.str());
    for (XmlDocumentPtr loaded : {loadXmlDocument(path("save/legacy.dat"), "legacy.xml"),
                                  loadXmlDocument("", path("save/legacy.xml"))}) {
        size_t i = 0;
        for (pugi::xml_node item : loaded->child("data").children("item"))
            EXPECT_EQ(item.attribute("value").value(), values[i++]);
        EXPECT_EQ(i, std::size(values));
    }
}

TEST_F(XmlDocumentTest, ByNameLoadAndSaveGoThroughTheSearchPaths) {
    writeFile("Resources/lang/lang.xml", dataXml("found"));
    pugi::xml_document doc;
    EXPECT_EQ(loadXmlFile(doc, "lang/lang.xml").status, pugi::status_ok);
    EXPECT_EQ(doc.child("data").attribute("v").value(), std::string("found"));

    doc.child("data").attribute("v").set_value("saved");
    ASSERT_TRUE(saveXmlFile(doc, "lang/lang.xml"));
    EXPECT_NE(readFile("Resources/lang/lang.xml").find("saved"), std::string::npos)
        << "written at the full path";

    // doc still holds the saved tree, so finding no first child afterwards shows that a failed
    // load clears it.
    pugi::xml_parse_result missing = loadXmlFile(doc, "lang/none.xml");
    EXPECT_EQ(missing.status, pugi::status_file_not_found);
    EXPECT_EQ(missing.offset, 0);
    EXPECT_FALSE(doc.first_child()) << "the document is reset";
    EXPECT_TRUE(logged("cannot load xmlfile by path [lang/none.xml]"));
}

// A unit's description is read for every unit made and a bullet's for every shot: the same document
// serves every reader until the file changes, and a file that does not parse is read (and logged)
// every time. Without a "dat" folder every read that is not shared reads the XML itself.
TEST_F(XmlDocumentTest, SharedDescriptionsAreReadOnceUntilTheirFileChanges) {
    std::filesystem::remove_all(root / "dat");
    auto valueIn = [](const SharedXmlDocument& doc) {
        return std::string(doc->child("data").attribute("v").value());
    };
    writeFile("Resources/ini/unit.xml", dataXml("a"));
    const SharedXmlDocument first = loadSharedXmlDocument("ini/unit.xml");
    EXPECT_EQ(valueIn(first), "a");
    // Compares the pointers: the same document object, not an equal copy.
    EXPECT_EQ(loadSharedXmlDocument("ini/unit.xml"), first) << "read once";

    writeFile("Resources/ini/unit.xml", dataXml("bb"));
    EXPECT_EQ(valueIn(loadSharedXmlDocument("ini/unit.xml")), "bb") << "another size";
    writeFile("Resources/ini/unit.xml", dataXml("cc"));
    // "cc" is as long as "bb", so the size cannot tell them apart and the time must. It moves
    // back, not forward: an older time counts as a change too.
    setAge("Resources/ini/unit.xml", 5s);
    EXPECT_EQ(valueIn(loadSharedXmlDocument("ini/unit.xml")), "cc") << "the same size, another time";

    // Holding the old document keeps its address from being reused, so a different pointer really
    // means a new document.
    const SharedXmlDocument kept = loadSharedXmlDocument("ini/unit.xml");
    FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_NE(loadSharedXmlDocument("ini/unit.xml"), kept) << "read again after a purge";
    writeFile("Other/ini/unit.xml", dataXml("other"));
    FileUtils::getInstance()->setSearchPaths({"Other/"});
    EXPECT_EQ(valueIn(loadSharedXmlDocument("ini/unit.xml")), "other") << "other search paths";

    writeFile("Other/ini/broken.xml", "<data v=\"partial\"/><unclosed");
    // Were the broken document shared, the second read would log nothing.
    for (int read = 0; read < 2; ++read) {
        logLines.clear();
        EXPECT_EQ(valueIn(loadSharedXmlDocument("ini/broken.xml")), "partial");
        EXPECT_TRUE(logged("cannot parse xmlfile [ini/broken.xml]")) << "read " << read;
    }
    EXPECT_FALSE(loadSharedXmlDocument("ini/missing.xml")->first_child());
    EXPECT_TRUE(logged("cannot load xmlfile by path [ini/missing.xml]"));
}
