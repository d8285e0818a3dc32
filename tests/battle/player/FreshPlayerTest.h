// A fixture for plays of the shipped levels from a fresh save: a new director with the 1366 x 768 design
// view, and for each play a program folder of its own holding a new player's save (see
// prepareNewPlayer). The game's tables must be the first its process reads, so the tests that derive
// from it run in processes of their own.
#pragma once

#include <string>

#include "ScriptedPlayer.h"
#include "battle/tutorials/TutorialManager.h"
#include "../support/BattleProgramTest.h"

namespace playertest {

class FreshPlayerTest : public battletest::BattleProgramTest {
protected:
    void SetUp() override {
        keepSearchPaths();
        showDesignView(DirectorUse::Fresh);
        kavtest::showDesignView(director, 1366, 768);
    }

    void TearDown() override {
        BattleProgramTest::TearDown();
        // Forgotten, not read again: with the program folder gone the file is not found, and the next
        // fresh player reads it.
        cocos2d::TutorialManager::getInstance()->clear();
    }

    // A new program folder named after `area` with a new player's save at `level`; false, with the
    // failure reported, where the folder cannot be made.
    bool enterFreshPlayer(const std::string& area, int level) {
        openProgramFolder(area, {.enter = true, .savesInside = true});
        if (HasFatalFailure()) return false;
        freshUserData();
        prepareNewPlayer(KAV_RESOURCES_DIR, level);
        return true;
    }
};

}  // namespace playertest
