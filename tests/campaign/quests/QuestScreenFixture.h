// The quest screens as the game shows them: the quest fixture's player data, an offscreen 1366 x 768
// screen, the staged art, fonts and texts behind the program folder's own files, and a recorder of the
// statistics events. Files a test writes into the program folder come before the staged ones.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QuestFixture.h"
#include "app/services/ServicesFixture.h"
#include "base/InputInjection.h"
#include "campaign/quests/QuestManager.h"
#include "engine/support/ImageTest.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/TextConvert.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/widgets/WidgetServices.h"

namespace questtest {

class QuestScreenTest : public kavtest::ServicesOn<QuestTest> {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        previousProviders = ServicePlugin::getInstance()->providers;
        ASSERT_NO_FATAL_FAILURE(kavtest::ServicesOn<QuestTest>::SetUp());
        stage = std::make_unique<kavtest::OffscreenStage>(683, 384, 1366, 768);
        ASSERT_NE(stage->view(), nullptr);
        cocos2d::resetScreenSizeOfPoints();
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        previousSearchPaths = files->getSearchPaths();
        std::vector<std::string> paths = previousSearchPaths;
        paths.push_back(std::string(KAV_RESOURCES_DIR) + "/");
        files->setSearchPaths(paths);
        files->purgeCachedEntries();
        cocos2d::widgets::setEffectPlayer([](const std::string&) {});
        cocos2d::ImageManager* images = cocos2d::ImageManager::getInstance();
        images->reset();
        images->load("images/images.plist", "images");
        ASSERT_TRUE(images->getSpriteFrame("images::quest/mark.png")) << "the game's art is not staged";
        language()->onCreate();
        language()->setLanguage("en");
        scene = ::make<cocos2d::SmartScene>();
        ASSERT_TRUE(scene->init(backdrop()));
        stage->run(scene.get(), 1);
    }

    void TearDown() override {
        scene.reset();
        stage.reset();
        cocos2d::ImageManager::getInstance()->reset();
        // The texts stay those of the staged table, as a first use elsewhere in the suite would read them:
        // a table that failed to load would blank every later screen's texts.
        language()->onCreate();
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        files->setSearchPaths(previousSearchPaths);
        files->purgeCachedEntries();
        cocos2d::xmlLoader::erase_macro("LOCALE");
        cocos2d::xmlLoader::erase_macro("LOCALE_DIR");
        cocos2d::widgets::setEffectPlayer({});
        cocos2d::resetScreenSizeOfPoints();
        // The shipped quests are forgotten with the staged files.
        manager()->reset();
        kavtest::ServicesOn<QuestTest>::TearDown();
        // The other screens of this suite run with the services as they found them.
        ServicePlugin::getInstance()->providers = previousProviders;
    }

    static cocos2d::Language* language() { return cocos2d::Language::getInstance(); }
    static cocos2d::QuestManager* manager() { return cocos2d::QuestManager::getInstance(); }

    // A meadow-green main layer the size of the screen.
    static IntrusivePtr<cocos2d::Layer> backdrop() {
        IntrusivePtr<cocos2d::Layer> layer(cocos2d::Layer::create());
        if (cocos2d::Sprite* field = cocos2d::Sprite::create("images/square.png")) {
            field->setAnchorPoint(cocos2d::Vec2::ZERO);
            field->setScale(1366, 768);
            field->setColor(cocos2d::Color3B(110, 158, 75));
            layer->addChild(field, -100);
        }
        return layer;
    }

    void frames(float seconds) {
        for (float t = 0; t + kFrame / 2 < seconds; t += kFrame)
            stage->run(nullptr, 1, kFrame);
    }

    // A tap on the node's centre, in screen points.
    void tap(cocos2d::Node* node) {
        ASSERT_TRUE(node);
        const cocos2d::Size size = node->getContentSize();
        const cocos2d::Vec2 at = node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
        cocos2d::InputInjection::touchBegan(7, at);
        cocos2d::InputInjection::touchEnded(7, at);
        frames(kFrame);
    }

    // The top layer of the scene's stack.
    cocos2d::Layer* topLayer() const {
        if (scene->getGroups().empty() || scene->getGroups().back().empty()) return nullptr;
        return scene->getGroups().back().back().get();
    }

    std::vector<std::string> sentEvents() const {
        std::vector<std::string> names;
        for (const auto& event : sent)
            names.push_back(event.get("event"));
        return names;
    }

    std::unique_ptr<kavtest::OffscreenStage> stage;
    IntrusivePtr<cocos2d::SmartScene> scene;
    std::vector<std::string> previousSearchPaths;
    decltype(ServicePlugin::providers) previousProviders;
};

}  // namespace questtest
