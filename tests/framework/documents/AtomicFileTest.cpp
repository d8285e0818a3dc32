/*
 * Calls writeFileAtomically on files in the fixture's folder and checks what is on disk
 * afterwards: the target must hold the whole old content or the whole new one, with no temporary
 * left over. One test makes a chosen step fail through setFileWriteFault, a hook that outlives the
 * call and so has to be cleared again. The others put obstacles in the way: leftovers at temporary
 * names, links and an absent folder.
 */
#include "framework/documents/AtomicFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "DocumentsFixture.h"

using namespace cocos2d;

namespace {

// SyncFolder stands apart from the rest: it comes after the rename, so a failure there can no
// longer bring the old content back.
constexpr FileWriteStep kSteps[] = {FileWriteStep::Open,  FileWriteStep::Write,  FileWriteStep::Sync,
                                    FileWriteStep::Close, FileWriteStep::Rename, FileWriteStep::SyncFolder};

}  // namespace

class AtomicFileTest : public DocumentsTest {
protected:
    // Looks only at names directly in root, so a leftover in a subfolder is not seen; ".tmp"
    // counts wherever it occurs in the name.
    int temporariesLeft() const {
        int left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            left += entry.path().filename().string().find(".tmp") != std::string::npos;
        return left;
    }
};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNoTemporary) {
    writeFile("save.dat", "old");
    ASSERT_TRUE(writeFileAtomically(path("save.dat"), "new content"));
    EXPECT_EQ(readFile("save.dat"), "new content");
    EXPECT_EQ(temporariesLeft(), 0);
    ASSERT_TRUE(writeFileAtomically(path("fresh.dat"), ""));
    EXPECT_TRUE(exists("fresh.dat"));
}

TEST_F(AtomicFileTest, AFailureAtAnyStepKeepsTheOldContent) {
    for (FileWriteStep failing : kSteps) {
        SCOPED_TRACE(static_cast<int>(failing));
        // Old content and an empty log are set up anew for each step, so nothing left by the
        // previous pass can satisfy the checks.
        writeFile("save.dat", "old");
        logLines.clear();
        // Returning false makes that one step fail; the other steps are let through.
        setFileWriteFault([failing](FileWriteStep step) { return step != failing; });
        bool written = writeFileAtomically(path("save.dat"), "new content");
        setFileWriteFault({});
        EXPECT_EQ(temporariesLeft(), 0);
        if (failing == FileWriteStep::SyncFolder) {
            // The rename has happened: the new content is in place.
            EXPECT_TRUE(written);
            EXPECT_EQ(readFile("save.dat"), "new content");
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(readFile("save.dat"), "old");
            EXPECT_TRUE(logged("cannot write file [" + path("save.dat") + "]"));
        }
    }
}

TEST_F(AtomicFileTest, NothingStandingAtATemporaryNameIsFollowedOrBlocksTheWrite) {
    struct Case {
        const char* name;
        std::function<void(const std::string& at)> place;
    } cases[] = {
        {"half a save from a crash", [&](const std::string& at) { writeFile(at, "half a save, longer"); }},
        {"a link to another file",
         [&](const std::string& at) { std::filesystem::create_symlink(path("victim.txt"), path(at)); }},
        {"a dangling link",
         [&](const std::string& at) { std::filesystem::create_symlink(path("gone"), path(at)); }},
        {"a folder",
         [&](const std::string& at) { std::filesystem::create_directories(path(at) + "/inside"); }},
        {"a pipe", [&](const std::string& at) { ASSERT_EQ(::mkfifo(path(at).c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left things at the same names, and create_symlink and mkfifo fail on a
        // name that is taken. remove_all deletes a link itself, not what it points to.
        std::filesystem::remove_all(root / "case");
        std::filesystem::create_directories(root / "case");
        writeFile("victim.txt", "not the game's");
        writeFile("case/save.dat", "old");
        // The names a writer with a fixed temporary would use.
        for (const char* suffix : {".tmp", ".tmp-0", ".new"})
            c.place("case/save.dat" + std::string(suffix));
        // In the pipe case a plain open for writing would wait here for a reader that never comes.
        ASSERT_TRUE(writeFileAtomically(path("case/save.dat"), "new content"));
        EXPECT_EQ(readFile("case/save.dat"), "new content");
        EXPECT_EQ(readFile("victim.txt"), "not the game's");
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(exists("gone"));
        // What stood there stays, and the writer's own temporary is gone.
        int left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root / "case"))
            left += entry.path().filename() != "save.dat";
        // Three suffixes were placed: a fourth entry would be the writer's own temporary, and
        // fewer than three would mean it removed something it found.
        EXPECT_EQ(left, 3);
    }
}

TEST_F(AtomicFileTest, ALinkedSaveIsWrittenWhereTheLinkPoints) {
    std::filesystem::create_directories(root / "elsewhere");
    writeFile("elsewhere/save.dat", "old");
    ::chmod(path("elsewhere/save.dat").c_str(), 0600);
    struct Case {
        const char* name;
        std::string target;
    } cases[] = {
        {"absolute link", path("elsewhere/save.dat")},
        {"relative link", "elsewhere/save.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This removes the link and not its target, so the file in "elsewhere" keeps its mode from
        // pass to pass.
        std::filesystem::remove(root / "save.dat");
        std::filesystem::remove(root / "hop.dat");
        // The chain has two hops, save.dat to hop.dat to the file. A relative target is resolved
        // from the link's own folder, here root.
        std::filesystem::create_symlink(c.target, root / "hop.dat");
        std::filesystem::create_symlink("hop.dat", root / "save.dat");
        const std::string content = std::string("new through ") + c.name;
        ASSERT_TRUE(writeFileAtomically(path("save.dat"), content));
        // A rename onto the link's own name would have put a regular file in its place.
        EXPECT_TRUE(std::filesystem::is_symlink(root / "save.dat"));
        EXPECT_TRUE(std::filesystem::is_symlink(root / "hop.dat"));
        EXPECT_EQ(readFile("elsewhere/save.dat"), content);
        // The file keeps the permissions the player gave it.
        EXPECT_EQ(
            std::filesystem::status(root / "elsewhere/save.dat").permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0600));
    }
    // A loop of links is refused, not written through.
    std::filesystem::remove(root / "save.dat");
    // A link can be made before its target exists, so the loop is closed by the second call.
    std::filesystem::create_symlink("loop.dat", root / "save.dat");
    std::filesystem::create_symlink("save.dat", root / "loop.dat");
    EXPECT_FALSE(writeFileAtomically(path("save.dat"), "x"));
    EXPECT_TRUE(std::filesystem::is_symlink(root / "save.dat"));
}

TEST_F(AtomicFileTest, MissingFolderFails) {
    EXPECT_FALSE(writeFileAtomically(path("absent/save.dat"), "x"));
    EXPECT_TRUE(logged("[" + path("absent/save.dat") + "]"));
}
