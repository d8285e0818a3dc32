// The shops' fixture: the player's data and the emulated services on a private program folder, a design
// view with a running scene of layer groups, and the small shop descriptions of fixtures/ over the
// staged game fonts. Card and button images are made on the spot.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/services/PlayerServicesFixture.h"
#include "app/services/Store.h"
#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/GeneratedArt.h"

namespace shoptest {

class ShopTest : public kavtest::PlayerServicesTest {
protected:
    static constexpr const char* kPrefix = "com.zembrik.kavrinth";

    void SetUp() override {
        kavtest::PlayerServicesTest::SetUp();
        if (HasFatalFailure()) return;
        showDesignView(DirectorUse::Fresh);
        cocos2d::FileUtils::getInstance()->setSearchPaths(
            {(root / "Resources").string() + "/", std::string(KAV_TESTS_DIR) + "/campaign/shop/fixtures/",
             std::string(KAV_RESOURCES_DIR) + "/"});
        purgeFonts();
        // The staged texts, in English, whatever an earlier test left.
        cocos2d::Language::getInstance()->onCreate();
        cocos2d::Language::getInstance()->setLanguage("en");
        cocos2d::ImageManager::getInstance()->reset();
        ASSERT_TRUE(kavtest::writeSolidPng(root / "Resources/images/card.png", 100, 150, 200));
        ASSERT_TRUE(kavtest::writeSolidPng(root / "Resources/images/button.png", 80, 30, 120));
        inapp::resetStore();
        mainLayer = cocos2d::Layer::create();
        scene = create<cocos2d::SmartScene>(mainLayer);
        ASSERT_TRUE(scene);
        director->runWithScene(scene.get());
        director->drawScene(kFrame);
    }

    void TearDown() override {
        if (director) director->purgeDirector();
        scene.reset();
        mainLayer.reset();
        inapp::resetStore();
        cocos2d::ImageManager::getInstance()->reset();
        if (director) director->getTextureCache()->removeAllTextures();
        purgeFonts();
        kavtest::PlayerServicesTest::TearDown();
    }

    // Frames of the running scene, with the services' clock moving along.
    void run(float seconds) {
        for (float t = 0; t + kFrame / 2 < seconds; t += kFrame) {
            clock += ms(static_cast<int>(kFrame * 1000));
            director->drawScene(kFrame);
        }
    }

    // Fonts are cached by name: another test's language folder must not serve this one's.
    static void purgeFonts() {
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFNT::purgeCachedData();
    }

    static std::string gold(int n) { return std::string(kPrefix) + ".gold" + std::to_string(n); }
    static std::string level(int n) { return std::string(kPrefix) + ".level" + std::to_string(n); }

    int glimmers() const { return counters()->get(cocos2d::ScoreCounter::kGold); }
    void setGlimmers(int value) const { counters()->add(cocos2d::ScoreCounter::kGold, value - glimmers()); }

    static constexpr float kFrame = 1.0f / 60.0f;
    IntrusivePtr<cocos2d::Layer> mainLayer;
    IntrusivePtr<cocos2d::SmartScene> scene;
};

}  // namespace shoptest
