// A fixture that runs shipped battles on the process's singletons: TearDown puts back the search paths
// noted by keepSearchPaths() and leaves the sheets, the waves, the achievements, the counters and the
// collection as the next test expects them, whatever the battle did to them.
#pragma once

#include <string>
#include <vector>

#include "app/data/Achievements.h"
#include "app/data/Collection.h"
#include "app/data/ScoreCounter.h"
#include "battle/waves/WaveGenerator.h"
#include "cocos2d.h"
#include "framework/resources/ImageManager.h"
#include "framework/support/ProgramTest.h"

namespace battletest {

class BattleProgramTest : public kavtest::ProgramTest {
protected:
    // The search paths TearDown restores: those of the moment of the call.
    void keepSearchPaths() { _searchPaths = cocos2d::FileUtils::getInstance()->getSearchPaths(); }

    void TearDown() override {
        using namespace cocos2d;
        ImageManager::getInstance()->reset();
        WaveGenerator::getInstance()->reset();
        WaveGenerator::getInstance()->setRunning(true);
        Achievements::getInstance()->clear();
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        ProgramTest::TearDown();
        // Read again once the program folder is gone, as a test that follows finds them.
        ScoreCounter::getInstance()->reload();
        Collection::getInstance()->load();
    }

private:
    std::vector<std::string> _searchPaths;
};

}  // namespace battletest
