// A fixture for the world map as the game ships it, on the half-size stage: the levels' table read, the
// quests started as the start-up starts them, and everything put back when the test ends. Each suite
// names its own program folder.
#pragma once

#include <string>
#include <utility>

#include "../support/CampaignPicturesTest.h"
#include "../support/CampaignSetUp.h"
#include "app/data/LevelParams.h"
#include "campaign/map/MapScene.h"
#include "framework/foundations/IntrusivePtr.h"

namespace campaigntest {

class MapStageTest : public CampaignPicturesTest {
protected:
    explicit MapStageTest(std::string folder) : _folder(std::move(folder)) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openFolder(_folder));
        ASSERT_NO_FATAL_FAILURE(showStage({"images", "inv", "shop"}, "images::point.png"));
        cocos2d::LevelParams::getInstance()->clear();
        cocos2d::LevelParams::getInstance()->load();
        // The quests' kinds, as the start-up registers them, so the quest scrolls do not depend on which
        // tests ran before.
        registerQuestKinds();
        startQuests();
    }

    void TearDown() override {
        scene.reset();
        closeStage();
        ProgramTest::TearDown();
        restoreQuestsAndGold();
    }

    IntrusivePtr<cocos2d::MapScene> scene;

private:
    std::string _folder;
};

}  // namespace campaigntest
