// A save interrupted anywhere, and a save file damaged anywhere, never cost the player both copies.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "DocumentsFixture.h"
#include "framework/documents/DatFile.h"
#include "framework/documents/mlUserData.h"

using namespace cocos2d;

namespace {

constexpr FileWriteStep kSteps[] = {FileWriteStep::Open,  FileWriteStep::Write,  FileWriteStep::Sync,
                                    FileWriteStep::Close, FileWriteStep::Rename, FileWriteStep::SyncFolder};

// Thrown from the write hook to end a save in the middle of a step. A hook that returns false
// reports the step as failed; this exception unwinds to the test's own catch instead.
struct PowerCut : std::runtime_error {
    PowerCut() : std::runtime_error("power cut") {}
};

}  // namespace

class SaveFaultTest : public SaveStoreTest {
protected:
    // One run that stores gold and saves, and a second that starts from it (and so refreshes the backup).
    void saveGold(const std::string& gold) {
        restart();
        store->set("gold", gold);
        store->save();
        restart();
        ASSERT_EQ(store->get("gold"), gold);
    }
    // The device id is the program's own, because the store treats another device's save like a
    // damaged one. The gold goes into the XML unescaped.
    void writeSave(const std::string& file, const std::string& gold) {
        std::string xml = std::string("<root><device id=\"") + mlUserData::kDeviceId + "\"/><gold value=\"" +
                          gold + "\"/></root>";
        crtSrand(11);
        ASSERT_TRUE(writeDatFile(path("save/" + file), "savedata.xml", stringToBytes(xml)));
    }
};

TEST_F(SaveFaultTest, AFailedOrCutSaveLeavesTheOldOrTheNewSave) {
    for (bool powerCut : {false, true}) {
        for (FileWriteStep failing : kSteps) {
            SCOPED_TRACE(std::string(powerCut ? "power cut" : "failure") + " at step " +
                         std::to_string(static_cast<int>(failing)));
            // Each round starts from an empty folder, so nothing left by the previous fault can
            // supply the expected gold.
            std::filesystem::remove_all(root / "save");
            std::filesystem::create_directories(root / "save");
            saveGold("old");
            store->set("gold", "new");
            setFileWriteFault([&](FileWriteStep step) {
                if (step != failing) return true;
                if (powerCut) throw PowerCut();
                return false;
            });
            try {
                store->save();
            } catch (const PowerCut&) {
            }
            // Cleared before the restart, which writes too when it refreshes the backup.
            setFileWriteFault({});

            restart();
            std::string gold = store->get("gold");
            EXPECT_TRUE(gold == "old" || gold == "new") << "gold [" << gold << "]";
            // A reported failure up to the rename must leave the old save in place. SyncFolder
            // comes after the rename, so the new save may already be there, and after a power cut
            // either one is accepted.
            if (!powerCut && failing != FileWriteStep::SyncFolder) {
                EXPECT_EQ(gold, "old");
            }

            // Whatever was left behind, the next save goes through.
            store->set("gold", "later");
            store->save();
            restart();
            EXPECT_EQ(store->get("gold"), "later");
        }
    }
}

TEST_F(SaveFaultTest, AFailedBackupRefreshKeepsBothSaves) {
    for (FileWriteStep failing : kSteps) {
        SCOPED_TRACE(static_cast<int>(failing));
        std::filesystem::remove_all(root / "save");
        std::filesystem::create_directories(root / "save");
        saveGold("first");
        store->set("gold", "second");
        // The main save now holds "second", while the backup still holds "first" from the restart
        // inside saveGold.
        store->save();
        setFileWriteFault([&](FileWriteStep step) { return step != failing; });
        restart();  // refreshing the backup fails here
        setFileWriteFault({});
        EXPECT_EQ(store->get("gold"), "second");
        // With the main save gone, only the backup can answer: "first" if the refresh failed
        // before replacing it, "second" if the failing step came after.
        std::filesystem::remove(root / "save/savedata.dat");
        restart();
        std::string gold = store->get("gold");
        EXPECT_TRUE(gold == "first" || gold == "second") << "gold [" << gold << "]";
    }
}

TEST_F(SaveFaultTest, ATruncatedMainSaveFallsBackAtEveryLength) {
    writeSave("savedata.dat", "main");
    writeSave("savedata2.dat", "backup");
    const std::vector<unsigned char> full = readBytes("save/savedata.dat");
    const std::vector<unsigned char> backup = readBytes("save/savedata2.dat");
    for (bool withBackup : {true, false}) {
        for (size_t size = 0; size < full.size(); ++size) {
            SCOPED_TRACE("cut at " + std::to_string(size) + (withBackup ? " with backup" : " alone"));
            // A start may write in this folder, so the files are put back each round; without this
            // removal the "alone" rounds could find a backup.
            std::filesystem::remove(root / "save/savedata2.dat");
            if (withBackup) writeBytes("save/savedata2.dat", backup);
            writeBytes("save/savedata.dat", std::vector<unsigned char>(full.begin(), full.begin() + size));
            restart();
            EXPECT_EQ(store->get("gold"), withBackup ? "backup" : "");
            EXPECT_TRUE(store->checkDevice());
        }
    }
}

TEST_F(SaveFaultTest, AFlippedByteNeverCrashesAndDamagedFramingFallsBack) {
    writeSave("savedata.dat", "main");
    writeSave("savedata2.dat", "backup");
    const std::vector<unsigned char> full = readBytes("save/savedata.dat");
    const std::vector<unsigned char> backup = readBytes("save/savedata2.dat");
    const size_t pathBlock = full[0];  // small enough for one byte
    // First byte past the framing: a 4-byte length, the path block, another 4-byte length and the
    // text block's 5-byte header. With a 17-byte path block (5 header bytes and the 12 of
    // "savedata.xml") it is 4 + 17 + 4 + 5 = 30.
    const size_t textBody = 4 + pathBlock + 4 + 5;
    for (size_t offset = 0; offset < full.size(); ++offset) {
        for (unsigned char mask : {0x01, 0x10, 0x80, 0xFF}) {
            SCOPED_TRACE("flip " + std::to_string(mask) + " at " + std::to_string(offset));
            writeBytes("save/savedata2.dat", backup);
            std::vector<unsigned char> flipped = full;
            flipped[offset] ^= mask;
            writeBytes("save/savedata.dat", flipped);
            restart();
            std::string gold = store->get("gold");
            // From textBody on, a flip may only change a character and still parse, so the gold is
            // not checked there.
            if (offset < textBody) {
                EXPECT_EQ(gold, "backup");
            }
            // The default is 0, so at least 1 shows that the store came up with a session counted,
            // whichever file it used.
            EXPECT_GE(store->get<unsigned int>("session_number", 0), 1u);
        }
    }
}
