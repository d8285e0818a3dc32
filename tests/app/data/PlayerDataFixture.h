// A private program folder for the player data: data files under "Resources/", the save in its own
// folder, the log captured, the store and the counters read anew from that folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "cocos2d.h"
#include "framework/support/ProgramTest.h"

namespace datatest {

class PlayerDataTest : public kavtest::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("playerdata", {.enter = true, .savesInside = true}));
        captureLog();
        freshUserData();
        counters()->reload();
    }

    // The counters are left as a fresh start has them, so no other suite sees this test's values.
    void TearDown() override {
        ProgramTest::TearDown();
        counters()->reload();
        cocos2d::mlUserData::unload();
    }

    static cocos2d::UserData* store() { return cocos2d::UserData::getInstance(); }
    static cocos2d::ScoreCounter* counters() { return cocos2d::ScoreCounter::getInstance(); }

    // What the next start sees: the store read again from the save on disk, the counters from the store.
    static void restart() {
        cocos2d::mlUserData::unload();
        counters()->reload();
    }

    // No save on disk and nothing in memory: a first start.
    void wipeSave() const {
        std::filesystem::remove_all(root / "save");
        restart();
    }
    // Data files changed after they were read are read again from their XML.
    void forgetCaches() const { std::filesystem::remove_all(root / "dat"); }

    bool saveWritten() const { return folder().exists("save/savedata.dat"); }

    // Under Resources/.
    void writeResource(const std::string& relative, const std::string& content) const {
        folder().writeFile("Resources/" + relative, content);
    }
    void removeResource(const std::string& relative) const { folder().remove("Resources/" + relative); }

    // Copies tests/app/fixtures/<set>/ into Resources/.
    void installFixtures(const std::string& set) const {
        const std::filesystem::path source = std::filesystem::path(KAV_TESTS_DIR) / "app" / "fixtures" / set;
        ASSERT_TRUE(std::filesystem::is_directory(source)) << source;
        std::filesystem::copy(
            source, root / "Resources",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
};

}  // namespace datatest
