// The player's save is kept through what the machine does to it: a save this process may not open is
// never written over, a damaged one is moved aside before it is replaced, a save of any size reads or
// falls back, and a save that cannot be written is told once and tried again. The cases that depend on
// permissions run in a child process as the user "nobody" (the superuser reads past every mode), and
// every start runs in a child, so that a crash or a hang fails the case.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DocumentsFixture.h"
#include "framework/documents/DatFile.h"
#include "framework/documents/mlUserData.h"
#include "framework/support/ChildProcess.h"

using namespace cocos2d;

namespace {

std::string saveXml(const std::string& device, const std::string& gold) {
    return "<root><device id=\"" + device + "\"/><gold value=\"" + gold + "\"/></root>";
}

}  // namespace

class SaveKeepingTest : public SaveStoreTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SaveStoreTest::SetUp());
        // The child as "nobody" must reach the save folder, and own it as a player owns theirs.
        std::filesystem::permissions(root, std::filesystem::perms(0755));
        if (::geteuid() == 0) {
            asNobody = kavtest::nobodyIds(nobodyUid, nobodyGid);
            if (asNobody) {
                ASSERT_EQ(::chown((root / "save").c_str(), nobodyUid, nobodyGid), 0);
            }
        }
    }

    void writeSave(const std::string& file, const std::string& gold) {
        ASSERT_TRUE(writeDatFile(path("save/" + file), "savedata.xml",
                                 stringToBytes(saveXml(mlUserData::kDeviceId, gold))));
    }
    // A file the child may not open: another owner's mode 600 under the superuser, mode 000 otherwise.
    void makeUnopenable(const std::string& file) {
        ::chmod(path("save/" + file).c_str(), ::geteuid() == 0 ? 0600 : 0000);
    }
    void makeSaveFolder(mode_t mode) { ::chmod(path("save").c_str(), mode); }
    // What a file holds, read past its mode as the superuser would.
    std::string readKept(const std::string& file) {
        const std::string named = path("save/" + file);
        struct stat st {};
        if (::stat(named.c_str(), &st) != 0) return "(none)";
        if (!S_ISREG(st.st_mode)) return "(no file)";
        ::chmod(named.c_str(), st.st_mode | 0400);
        std::string text = readFile("save/" + file);
        ::chmod(named.c_str(), st.st_mode & 07777);
        return text;
    }

    // One start of the program in a child: the store read, then `play` on it; the child's log lines
    // and what `play` returns come back as text.
    kavtest::ChildResult start(const std::function<std::string()>& play) {
        return kavtest::runInChild(
            [&] {
                logLines.clear();
                restart();
                std::string told = play();
                for (const std::string& line : logLines)
                    told += "\n" + line;
                return told;
            },
            {.asNobody = asNobody});
    }
    // The gold the start found and whether its save went through.
    kavtest::ChildResult startAndSave() {
        return start([this] {
            std::string found = store->get("gold", "none");
            store->set("gold", "session");
            return found + (store->flush() ? " saved" : " not saved");
        });
    }

    bool asNobody = false;
    unsigned nobodyUid = 0, nobodyGid = 0;
};

TEST_F(SaveKeepingTest, ASaveThisProcessCannotOpenIsNeverWrittenOver) {
    struct Case {
        const char* name;
        const char* main;    // "readable", "unopenable", "folder" or nullptr for none
        const char* backup;  // "readable", "unopenable" or nullptr
        const char* found;   // the gold the first start finds
        bool saved;          // whether its save goes through
    } cases[] = {
        {"save and backup unopenable", "unopenable", "unopenable", "none", false},
        {"save unopenable, backup readable", "unopenable", "readable", "backup", false},
        {"save unopenable alone", "unopenable", nullptr, "none", false},
        {"save readable, backup unopenable", "readable", "unopenable", "main", true},
        {"a folder at the save, backup readable", "folder", "readable", "backup", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root / "save/savedata.dat");
        std::filesystem::remove_all(root / "save/savedata2.dat");
        const std::string mainText = c.main ? std::string(c.main) : "";
        const std::string backupText = c.backup ? std::string(c.backup) : "";
        if (mainText == "folder") std::filesystem::create_directories(root / "save/savedata.dat/inside");
        if (mainText == "readable" || mainText == "unopenable") writeSave("savedata.dat", "main");
        if (c.backup) writeSave("savedata2.dat", "backup");
        const std::string mainBefore = readKept("savedata.dat");
        const std::string backupBefore = readKept("savedata2.dat");
        if (mainText == "unopenable") makeUnopenable("savedata.dat");
        if (backupText == "unopenable") makeUnopenable("savedata2.dat");

        // Two starts: the second would copy whatever the first wrote over the backup.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("start " + std::to_string(run));
            kavtest::ChildResult result = startAndSave();
            ASSERT_TRUE(result.exited) << result.describe();
            const std::string firstLine = result.output.substr(0, result.output.find('\n'));
            if (run == 1) {
                EXPECT_EQ(firstLine, std::string(c.found) + (c.saved ? " saved" : " not saved"));
            }
            if (mainText == "unopenable") {
                EXPECT_NE(result.output.find("cannot be opened"), std::string::npos) << result.output;
                EXPECT_EQ(readKept("savedata.dat"), mainBefore);
            }
            if (mainText == "folder") {
                EXPECT_TRUE(std::filesystem::is_directory(root / "save/savedata.dat/inside"));
            }
            if (backupText == "unopenable" || (c.backup && !c.saved)) {
                EXPECT_EQ(readKept("savedata2.dat"), backupBefore);
            }
        }
    }
}

TEST_F(SaveKeepingTest, ADamagedSaveIsKeptAsideBeforeItIsWrittenOver) {
    writeSave("savedata.dat", "main");
    const std::string good = readFile("save/savedata.dat");
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x5A;
    std::string noise;
    for (size_t i = 0; i < 300; ++i)
        noise += static_cast<char>((i * 131 + 7) % 251);
    const std::string foreign = [&] {
        std::string text;
        writeDatFile(path("save/foreign.dat"), "savedata.xml",
                     stringToBytes(saveXml("ANOTHER_DEVICE_IDENTIFIER_", "theirs")));
        text = readFile("save/foreign.dat");
        std::filesystem::remove(root / "save/foreign.dat");
        return text;
    }();
    struct Case {
        const char* name;
        std::string main;
    } cases[] = {
        {"half a save", good.substr(0, good.size() / 2)},
        {"random bytes", noise},
        {"one flipped byte", flipped},
        {"another device's save", foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file : {"savedata.dat", "savedata2.dat", "savedata.dat.damaged"})
            std::filesystem::remove(root / "save" / file);
        writeFile("save/savedata.dat", c.main);
        writeSave("savedata2.dat", "backup");

        kavtest::ChildResult result = startAndSave();
        ASSERT_TRUE(result.ok()) << result.describe();
        // The flipped byte may land in a value and still read: then the save is used as it is.
        const bool fellBack = result.output.rfind("backup saved", 0) == 0;
        EXPECT_TRUE(fellBack || result.output.rfind("main saved", 0) == 0) << result.output;
        if (!fellBack) continue;
        ASSERT_TRUE(exists("save/savedata.dat.damaged"));
        EXPECT_EQ(readFile("save/savedata.dat.damaged"), c.main);
        EXPECT_NE(readDatFile(path("save/savedata.dat"), "savedata.xml").find("session"), std::string::npos);
    }

    // Each damaged save keeps a name of its own.
    writeFile("save/savedata.dat.damaged", "an earlier one");
    writeFile("save/savedata.dat", noise + "again");
    ASSERT_TRUE(startAndSave().ok());
    EXPECT_EQ(readFile("save/savedata.dat.damaged"), "an earlier one");
    EXPECT_EQ(readFile("save/savedata.dat.damaged2"), noise + "again");
}

TEST_F(SaveKeepingTest, ASaveOfAnySizeReadsOrFallsBackToTheBackup) {
    struct Case {
        const char* name;
        off_t size;  // a sparse file of that many bytes
    } cases[] = {
        {"empty", 0},
        {"one byte past the largest save", static_cast<off_t>(kLargestDatFile) + 1},
        {"a terabyte", off_t{1} << 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(root / "save/savedata.dat.damaged");
        writeSave("savedata2.dat", "backup");
        const int fd = ::open(path("save/savedata.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const bool sized = ::ftruncate(fd, c.size) == 0;
        ::close(fd);
        if (!sized) {
            ADD_FAILURE() << "the disk holds no sparse file of " << c.size << " bytes";
            continue;
        }
        kavtest::ChildResult result = startAndSave();
        ASSERT_TRUE(result.ok()) << result.describe();
        EXPECT_EQ(result.output.substr(0, result.output.find('\n')), "backup saved");
        if (c.size > 0) {
            EXPECT_NE(result.output.find("is too large to be a save"), std::string::npos) << result.output;
            EXPECT_EQ(std::filesystem::file_size(root / "save/savedata.dat.damaged"),
                      static_cast<std::uintmax_t>(c.size));
        }
        std::filesystem::remove(root / "save/savedata.dat.damaged");
    }
}

TEST_F(SaveKeepingTest, AFailedSaveIsToldOnceAndTriedAgainAtTheNextSave) {
    struct Case {
        const char* name;
        mode_t folderMode;
        bool folderAtSave;
    } cases[] = {
        {"read-only folder", 0555, false},
        {"folder without any rights", 0000, false},
        {"a folder where the save should be", 0755, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeSaveFolder(0755);
        std::filesystem::remove_all(root / "save/savedata.dat");
        writeSave("savedata.dat", "main");
        if (c.folderAtSave) {
            std::filesystem::remove(root / "save/savedata.dat");
            std::filesystem::create_directories(root / "save/savedata.dat");
        }
        kavtest::ChildResult result = start([&] {
            int told = 0;
            mlUserData::saveFailureListeners().add(1, [&] { ++told; });
            std::string steps;
            auto saveOnce = [&] {
                store->set("gold", "session");
                const bool saved = store->flush();
                steps += std::string(saved ? "saved" : "failed") + (mlUserData::lastSaveFailed() ? "!" : "") +
                         ":" + std::to_string(told) + " ";
            };
            ::chmod(path("save").c_str(), c.folderMode);
            saveOnce();
            saveOnce();
            // The player mends the folder; the game has gone on trying.
            ::chmod(path("save").c_str(), 0755);
            if (c.folderAtSave) ::rmdir(path("save/savedata.dat").c_str());
            saveOnce();
            ::chmod(path("save").c_str(), c.folderMode);
            if (c.folderAtSave) {
                ::unlink(path("save/savedata.dat").c_str());
                ::mkdir(path("save/savedata.dat").c_str(), 0755);
            }
            saveOnce();
            mlUserData::saveFailureListeners().remove(1);
            ::chmod(path("save").c_str(), 0755);
            return steps;
        });
        ASSERT_TRUE(result.ok()) << result.describe();
        EXPECT_EQ(result.output.substr(0, result.output.find('\n')), "failed!:1 failed!:1 saved:1 failed!:2 ")
            << result.output;
        EXPECT_NE(result.output.find("cannot write file [" + path("save/savedata.dat") + "]"),
                  std::string::npos);
    }
}

TEST_F(SaveKeepingTest, AStartRemovesTheTemporariesOfSavesCutShortAndNothingElse) {
    writeSave("savedata.dat", "main");
    writeFile("victim.txt", "not the game's");
    struct Case {
        const char* name;
        bool link;
        bool removed;
    } cases[] = {
        {"savedata.dat.tmp-a1B2c3D4", false, true}, {"savedata2.dat.tmp-Zz09yY18", false, true},
        {"savedata.dat.tmp-ln000001", true, false}, {"savedata.dat.tmp-short", false, false},
        {"notes.dat.tmp-a1B2c3D4", false, false},
    };
    for (const Case& c : cases) {
        if (c.link)
            std::filesystem::create_symlink(root / "victim.txt", root / "save" / c.name);
        else
            writeFile(std::string("save/") + c.name, "half a save");
    }
    restart();
    EXPECT_EQ(store->get("gold"), "main");
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(root / "save" / c.name)),
                  !c.removed)
            << c.name;
    EXPECT_EQ(readFile("victim.txt"), "not the game's");
}
