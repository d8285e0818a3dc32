/*
 * Checks how the engine's shared FileUtils object resolves names, remembers results, reads data
 * and makes directories, using real files in a temporary directory. The fixture creates a new root
 * for a test, points FileUtils at it and clears the search paths. A test then plants files under
 * that root and asks for them by relative or absolute name. Since the FileUtils object outlives
 * the test, the teardown has to reset the root, search paths, writable path and log sink before it
 * deletes the tree.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cocos2d.h"

USING_NS_CC;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in the string itself, so the pattern must be a writable
        // local and not a constant.
        std::string pattern = (fs::temp_directory_path() / "kavfiles-XXXXXX").string();
        // The trailing slash is part of the value: tests build paths as root + "dat" and compare
        // whole search path entries with root.
        root = std::string(::mkdtemp(pattern.data())) + "/";
        files = FileUtils::getInstance();
        savedRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(root);
        files->setSearchPaths({});
    }
    void TearDown() override {
        files->setDefaultResourceRootPath(savedRoot);
        files->setSearchPaths({});
        files->setWritablePath("");
        // Sinks set by the tests capture local vectors by reference. Those are gone by now, so a
        // sink left in place would write into a dead vector at the next log line.
        setLogSink(nullptr);
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Writes a file under the root and returns its full path.
    std::string put(const std::string& relative, const std::string& content = "x") {
        fs::path p = fs::path(root) / relative;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the content is written out
        // before the caller gets the path. Binary mode keeps the bytes as given.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    FileUtils* files = nullptr;
    std::string root, savedRoot;
};

TEST_F(FileUtilsTest, SearchPathsAreRootedWithTheDefaultRootAppendedLast) {
    // Covers entries with and without a trailing slash, which come back with exactly one, and an
    // absolute entry, which is not put under the root.
    files->setSearchPaths({"Resources/pc", "Resources/en", "Resources/", "/abs/elsewhere"});
    EXPECT_EQ(files->getSearchPaths(),
              (std::vector<std::string>{root + "Resources/pc/", root + "Resources/en/", root + "Resources/",
                                        "/abs/elsewhere/", root}));
    // The root is named explicitly here, so no second copy of it may be appended.
    files->setSearchPaths({"Resources/", root});
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{root + "Resources/", root}));
    // A path added at the back goes behind the default root, so it is searched after it.
    files->addSearchPath("extra");
    EXPECT_EQ(files->getSearchPaths().back(), root + "extra/");
    files->addSearchPath("first", true);
    EXPECT_EQ(files->getSearchPaths().front(), root + "first/");
}

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWins) {
    // The same relative name exists in three folders, so the returned path tells which one was
    // searched first.
    const std::string pc = put("Resources/pc/images/icon.png");
    const std::string en = put("Resources/en/images/icon.png");
    const std::string base = put("Resources/images/icon.png");
    const std::string baseOnly = put("Resources/fonts/main.fnt");
    const std::string cache = put("dat/ini.dat");
    files->setSearchPaths({"Resources/pc", "Resources/en", "Resources/"});

    struct Case {
        std::string name, expected;
    } cases[] = {
        {"images/icon.png", pc},    {"fonts/main.fnt", baseOnly},
        {"dat/ini.dat", cache},  // through the default root
        {"images/missing.png", ""}, {"", ""},
    };
    // A relative name that is found nowhere gives an empty string, not the name itself.
    for (const auto& c : cases)
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;

    // Without the pc folder the next one in order must win, although the same name was resolved to
    // the pc file just before.
    files->setSearchPaths({"Resources/en", "Resources/"});
    EXPECT_EQ(files->fullPathForFilename("images/icon.png"), en);
    files->setSearchPaths({"Resources/"});
    EXPECT_EQ(files->fullPathForFilename("images/icon.png"), base);
}

TEST_F(FileUtilsTest, EveryChangeOfTheSearchPathsClearsTheCache) {
    const std::string lower = put("b/f.txt");
    const std::string upper = put("a/f.txt");
    files->setSearchPaths({"b"});
    // Resolves the name once, so that a remembered b/f.txt would give the wrong answer after "a"
    // goes to the front.
    EXPECT_EQ(files->fullPathForFilename("f.txt"), lower);
    files->addSearchPath("a", true);
    EXPECT_EQ(files->fullPathForFilename("f.txt"), upper);
    files->setSearchPaths({"b", "a"});
    EXPECT_EQ(files->fullPathForFilename("f.txt"), lower);
    // A new root re-roots the relative entries.
    const std::string otherRoot = root + "other/";
    fs::create_directories(otherRoot + "b");
    std::ofstream(otherRoot + "b/f.txt") << "y";
    // The entry "b" was given relative, so it now stands for other/b/ and no longer for b/ under
    // the first root.
    files->setDefaultResourceRootPath(otherRoot);
    EXPECT_EQ(files->fullPathForFilename("f.txt"), otherRoot + "b/f.txt");
}

TEST_F(FileUtilsTest, DeletedFileIsNoLongerFoundThroughTheCache) {
    const std::string path = put("gone.xml");
    // Looks the name up before the removal, so that a remembered path exists which must not be
    // believed afterwards.
    EXPECT_TRUE(files->isFileExist("gone.xml"));
    fs::remove(path);
    EXPECT_FALSE(files->isFileExist("gone.xml"));
    EXPECT_EQ(files->fullPathForFilename("gone.xml"), "");
}

TEST_F(FileUtilsTest, AbsolutePathsAreTakenAsTheyAre) {
    const std::string path = put("x/abs.txt");
    EXPECT_EQ(files->fullPathForFilename(path), path);
    // An absolute path comes back unchanged even when nothing is there, unlike a missing relative
    // name. Callers have to ask isFileExist to learn whether it exists.
    EXPECT_EQ(files->fullPathForFilename("/no/such/file"), "/no/such/file");
    EXPECT_TRUE(files->isFileExist(path));
    EXPECT_FALSE(files->isFileExist("/no/such/file"));
    EXPECT_TRUE(files->isAbsolutePath("/a"));
    EXPECT_FALSE(files->isAbsolutePath("a/b"));
    EXPECT_FALSE(files->isAbsolutePath(""));
}

TEST_F(FileUtilsTest, DirectoriesAreFoundThroughTheSearchPathsButAreNoFiles) {
    put("Resources/ini/a.xml");
    put("dat/a.dat");
    files->setSearchPaths({"Resources/"});
    // "ini" lies in Resources/, while "dat" lies directly under the root and is reached through
    // the default root at the end of the search paths.
    EXPECT_TRUE(files->isDirectoryExist("ini"));
    EXPECT_TRUE(files->isDirectoryExist("dat"));
    EXPECT_TRUE(files->isDirectoryExist(root + "dat"));
    EXPECT_FALSE(files->isDirectoryExist("nothing"));
    EXPECT_FALSE(files->isFileExist("ini"));
    EXPECT_FALSE(files->isDirectoryExist("ini/a.xml"));
}

TEST_F(FileUtilsTest, CreateDirectoryMakesIntermediatesRelativeToTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    // A relative name is created under the working directory of the process, not under a search
    // path. Moving into the root keeps the new folders inside the tree that gets deleted.
    fs::current_path(root);
    EXPECT_TRUE(files->createDirectory("dat/ini/maps"));
    EXPECT_TRUE(fs::is_directory(fs::path(root) / "dat/ini/maps"));
    EXPECT_TRUE(files->createDirectory("dat/ini/maps"));  // already there
    EXPECT_TRUE(files->createDirectory(root + "abs/deep/er"));
    EXPECT_TRUE(fs::is_directory(root + "abs/deep/er"));
    put("plainfile");
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    // A regular file stands where a parent folder is needed, so the creation must fail, with one
    // log line naming the path in brackets.
    EXPECT_FALSE(files->createDirectory(root + "plainfile/sub"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[" + root + "plainfile/sub]"), std::string::npos);
    // The working directory belongs to the whole process. Left at the root, it would point to a
    // folder that the teardown deletes.
    fs::current_path(before);
}

TEST_F(FileUtilsTest, FileDataIsReadBinaryWhateverTheMode) {
    // The length is given because of the zero byte: without it the string would end after four
    // bytes instead of eight.
    const std::string bytes("a\r\nb\0c\x1a\xff", 8);
    put("data.bin", bytes);
    ssize_t size = -1;
    // The caller owns the returned buffer and gives it back with free, not delete.
    unsigned char* data = files->getFileData("data.bin", "r", &size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    std::free(data);

    put("empty.xml", "");
    // The size still holds 8 from the read above, so the 0 below shows that the call has set it.
    data = files->getFileData("empty.xml", "r", &size);
    EXPECT_NE(data, nullptr);  // present, just empty
    EXPECT_EQ(size, 0);
    std::free(data);

    EXPECT_EQ(files->getDataFromFile("data.bin").getSize(), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(files->getStringFromFile("data.bin"), bytes);
}

TEST_F(FileUtilsTest, MissingFileDataIsNullWithALogLine) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    // Any value but 0 will do here: the failed read has to overwrite it.
    ssize_t size = 7;
    EXPECT_EQ(files->getFileData("ini/missing.xml", "r", &size), nullptr);
    EXPECT_EQ(size, 0);
    // Counted before the further failing reads below, which may log lines of their own.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[ini/missing.xml]"), std::string::npos);
    EXPECT_TRUE(files->getDataFromFile("ini/missing.xml").isNull());
    // Neither a folder nor a device is a file to read; /dev/zero would never end.
    EXPECT_EQ(files->getFileData(root, "r", &size), nullptr);
    EXPECT_EQ(files->getFileData("/dev/zero", "r", &size), nullptr);
    EXPECT_EQ(files->getStringFromFile("ini/missing.xml"), "");
}

TEST_F(FileUtilsTest, WritablePathCanBePointedElsewhereAndIsCreated) {
    const std::string saves = root + "user/saves";
    // Given without a trailing slash and before the folder exists: the call has to add the one and
    // create the other.
    files->setWritablePath(saves);
    EXPECT_EQ(files->getWritablePath(), saves + "/");
    EXPECT_TRUE(fs::is_directory(saves));
}

}  // namespace
