// The inventory screen over a private program folder: the gear system of the app fixtures with the small
// tables and layouts of fixtures/inventory/, generated art for the "inv" and "uniticons" sheets, a design
// view, and helpers that fill the inventory, run frames and answer the dialog on top.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/CampaignSetUp.h"
#include "app/gear/GearFixture.h"
#include "campaign/inventory/GearIcon.h"
#include "campaign/inventory/InventoryGearList.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/inventory/InventoryScene.h"
#include "campaign/inventory/UnitDetails.h"
#include "campaign/inventory/UnitMenu.h"
#include "campaign/shop/ShopLayer.h"
#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/LayerExt.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/support/GeneratedArt.h"
#include "framework/widgets/DialogConfirm.h"

namespace inventorytest {

class InventoryTest : public geartest::GearTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(geartest::GearTest::SetUp());
        // The inventory's one-second timer goes on this director's scheduler, so it comes first.
        showDesignView(DirectorUse::Fresh);
        const std::filesystem::path source =
            std::filesystem::path(KAV_TESTS_DIR) / "campaign" / "fixtures" / "inventory";
        std::filesystem::copy(
            source, root / "Resources",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        forgetCaches();
        params()->reload();
        cocos2d::mlTowersInfo* towers = cocos2d::mlTowersInfo::getInstance();
        towers->clear();
        towers->load();
        loadGear();
        campaigntest::registerInventoryKinds();
        cocos2d::ImageManager::getInstance()->reset();
        // The labels need a font: the game's own small one.
        std::filesystem::create_directories(root / "Resources/fonts");
        std::filesystem::create_directories(root / "Resources/lang");
        for (const char* file : {"fonts/small16.fnt", "fonts/small16_en_0.png", "lang/languages.xml",
                                 "lang/languages_ext.xml", "lang/lang.xml"})
            std::filesystem::copy_file(std::filesystem::path(KAV_RESOURCES_DIR) / file,
                                       root / "Resources" / file,
                                       std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(
            kavtest::writeSheet(root / "Resources/images/inv",
                                {"gear/power.png", "gear/rate.png", "gear/radius.png", "gear/crit.png",
                                 "gear/critvalue.png", "cell.png", "slot.png", "timer.png"},
                                150));
        ASSERT_TRUE(kavtest::writeSheet(root / "Resources/images/uniticons",
                                        {"bolter.png", "coil.png", "mortar.png"}, 90));
        // The game's texts, in English.
        cocos2d::Language::getInstance()->onCreate();
        cocos2d::Language::getInstance()->setLanguage("en");
        cocos2d::ImageManager::getInstance()->load("images/inv.plist", "inv");
        cocos2d::ImageManager::getInstance()->load("images/uniticons.plist", "uniticons");
    }

    void TearDown() override {
        scene.reset();
        layer.reset();
        director->purgeDirector();
        cocos2d::ImageManager::getInstance()->reset();
        director->getTextureCache()->removeAllTextures();
        // The game's texts stay loaded: later suites that never load a table then see their ids.
        geartest::GearTest::TearDown();
    }

    // Gears into the inventory as the player would get them.
    void addGears(const std::string& name, unsigned int level, int count) {
        for (int i = 0; i < count; ++i)
            inventory()->addGear(name, level);
    }
    void setCrystals(int value) { counters()->add(cocos2d::ScoreCounter::kGold, value - crystals()); }
    static int crystals() { return counters()->get(cocos2d::ScoreCounter::kGold); }

    // The inventory screen from the fixture layout on a running scene of its own.
    bool openScreen() {
        layer = ::create<cocos2d::InventoryLayer>(cocos2d::InventoryLayer::kLayoutPath);
        if (!layer) return false;
        scene = ::create<cocos2d::SmartScene>(IntrusivePtr<cocos2d::Layer>(layer));
        director->runWithScene(scene);
        frames(2);
        return true;
    }

    // An empty screen on a running scene, for the layers and dialogs a test puts on it.
    void openEmptyScene() {
        scene = ::create<cocos2d::SmartScene>(IntrusivePtr<cocos2d::Layer>(::create<cocos2d::LayerExt>()));
        director->runWithScene(scene);
        frames(1);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            director->drawScene(kFrame);
    }

    cocos2d::InventoryGearList* grid() const { return layer->getGearList().get(); }
    cocos2d::UnitDetails* panel() const { return layer->getUnitDetails().get(); }
    cocos2d::UnitMenu* units() const { return layer->getUnitMenu().get(); }
    template <typename T = cocos2d::Node>
    T* node(const std::string& path) const {
        return cocos2d::getNodeByPath<T>(layer.get(), path);
    }
    std::string text(const std::string& path) const {
        auto* label = node<cocos2d::Label>(path);
        return label ? label->getString() : "<none>";
    }
    bool enabled(const std::string& path) const {
        auto* item = node<cocos2d::MenuItem>(path);
        return item && item->isEnabled();
    }

    // The dialog of the top group, when that group is a dialog.
    cocos2d::DialogConfirm* topDialog() const {
        if (!scene || scene->getGroups().empty() || scene->getGroups().back().empty()) return nullptr;
        return dynamic_cast<cocos2d::DialogConfirm*>(scene->getGroups().back().back().get());
    }
    // The glimmer market on top of the scene, as a purchase the player cannot pay opens it.
    cocos2d::ShopLayer* topMarket() const {
        if (!scene || scene->getGroups().empty() || scene->getGroups().back().empty()) return nullptr;
        return dynamic_cast<cocos2d::ShopLayer*>(scene->getGroups().back().back().get());
    }
    // Closes the market on top and lets it slide away.
    void closeMarket() {
        cocos2d::ShopLayer* market = topMarket();
        ASSERT_TRUE(market);
        market->close();
        frames(40);
    }
    // Answers the dialog on top by its button, as a click does, and lets it close.
    void answerTop(bool ok) {
        cocos2d::DialogConfirm* dialog = topDialog();
        ASSERT_TRUE(dialog);
        dialog->answer(ok);
        frames(30);
    }

    // The centre of a grid cell in world space.
    cocos2d::Vec2 cellCentre(int index) const {
        cocos2d::mlMenuItem* item = grid()->getItems().at(index);
        return item->getParent()->convertToWorldSpace(item->getPosition());
    }
    cocos2d::Vec2 slotInWorld(const std::string& kind) const {
        cocos2d::Vec2 slot;
        panel()->slotPosition(kind, slot);
        return panel()->convertToWorldSpace(slot);
    }

    IntrusivePtr<cocos2d::InventoryLayer> layer;
    IntrusivePtr<cocos2d::SmartScene> scene;
};

}  // namespace inventorytest
