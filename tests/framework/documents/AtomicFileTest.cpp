#include "framework/documents/AtomicFile.h"

#include <gtest/gtest.h>

#include "DocumentsFixture.h"

using namespace cocos2d;

namespace {

constexpr FileWriteStep kSteps[] = {FileWriteStep::Open,  FileWriteStep::Write,  FileWriteStep::Sync,
                                    FileWriteStep::Close, FileWriteStep::Rename, FileWriteStep::SyncFolder};

}  // namespace

class AtomicFileTest : public DocumentsTest {};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNoTemporary) {
    writeFile("save.dat", "old");
    ASSERT_TRUE(writeFileAtomically(path("save.dat"), "new content"));
    EXPECT_EQ(readFile("save.dat"), "new content");
    EXPECT_FALSE(exists("save.dat.tmp"));
    ASSERT_TRUE(writeFileAtomically(path("fresh.dat"), ""));
    EXPECT_TRUE(exists("fresh.dat"));
}

TEST_F(AtomicFileTest, AFailureAtAnyStepKeepsTheOldContent) {
    for (FileWriteStep failing : kSteps) {
        SCOPED_TRACE(static_cast<int>(failing));
        writeFile("save.dat", "old");
        logLines.clear();
        setFileWriteFault([failing](FileWriteStep step) { return step != failing; });
        bool written = writeFileAtomically(path("save.dat"), "new content");
        setFileWriteFault({});
        EXPECT_FALSE(exists("save.dat.tmp"));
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

TEST_F(AtomicFileTest, AStaleTemporaryFromACrashIsOverwritten) {
    writeFile("save.dat", "old");
    writeFile("save.dat.tmp", "half a save from a crash, longer than the next one");
    ASSERT_TRUE(writeFileAtomically(path("save.dat"), "new"));
    EXPECT_EQ(readFile("save.dat"), "new");
    EXPECT_FALSE(exists("save.dat.tmp"));
}

TEST_F(AtomicFileTest, MissingFolderFails) {
    EXPECT_FALSE(writeFileAtomically(path("absent/save.dat"), "x"));
    EXPECT_TRUE(logged("[" + path("absent/save.dat") + "]"));
}
