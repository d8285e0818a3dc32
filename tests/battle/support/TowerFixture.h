// The board fixture with the tower fixtures over it ("towers/": a tower table, tower files, the two tower
// menus, the unit info icon and a page), plain item images, every fixture tower unlocked, the tower
// table read anew and a design screen with a running scene, so the menus' actions run frame by frame.
#pragma once

#include <filesystem>
#include <string>

#include "BoardFixture.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "battle/screen/TowerPlace.h"
#include "framework/resources/ImageManager.h"
#include "framework/support/GeneratedArt.h"

namespace battletest {

class TowerTest : public BoardTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardTest::SetUp());
        const std::filesystem::path source =
            std::filesystem::path(KAV_TESTS_DIR) / "battle" / "fixtures" / "towers";
        std::filesystem::copy(
            source, root / "Resources",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(root / "Resources" / "images");
        ASSERT_TRUE(kavtest::writeSolidPng(root / "Resources" / "item.png", 40, 40, 200));
        ASSERT_TRUE(kavtest::writeSolidPng(root / "Resources" / "lock.png", 20, 20, 90));
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        for (const char* tower : {"archer", "cannon", "broken", "nocost"})
            cocos2d::UserData::getInstance()->set<int>(std::string("tower_upgrade_level") + tower, 1);
        reloadTowers();
        // The range ellipse is the game sheet's "circle.png".
        for (const char* sheet : {"images/game.plist", "images/game.png"})
            std::filesystem::copy_file(std::filesystem::path(KAV_RESOURCES_DIR) / sheet,
                                       root / "Resources" / sheet,
                                       std::filesystem::copy_options::overwrite_existing);
        cocos2d::ImageManager::getInstance()->load("images/game.plist", "game");
        showDesignView(DirectorUse::Fresh);
        scene = kavtest::runEmptyScene(director);
    }

    void TearDown() override {
        scene = nullptr;
        layer.reset();
        cocos2d::mlTowersInfo::getInstance()->clear();
        BoardTest::TearDown();
        cocos2d::ImageManager::getInstance()->reset();
    }

    static void reloadTowers() {
        cocos2d::mlTowersInfo* towers = cocos2d::mlTowersInfo::getInstance();
        towers->clear();
        towers->load();
    }

    // Frames of the running scene, so the actions of what stands in it advance.
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            director->drawScene(dt);
    }

    // A place the recording layer answers as selected.
    IntrusivePtr<cocos2d::TowerPlace> selectPlace(const cocos2d::Vec2& position, float radius = 1.0f) {
        cocos2d::TowerPlaceInfo info;
        info.position = position;
        info.active = true;
        info.radius = radius;
        IntrusivePtr<cocos2d::TowerPlace> place = ::create<cocos2d::TowerPlace>(info);
        layer->selectedPlace = place;
        return place;
    }

    static void setGold(int value) {
        cocos2d::ScoreCounter* counters = cocos2d::ScoreCounter::getInstance();
        counters->add(cocos2d::ScoreCounter::kBattleMoney,
                      value - counters->get(cocos2d::ScoreCounter::kBattleMoney));
    }

    cocos2d::Scene* scene = nullptr;
};

}  // namespace battletest
