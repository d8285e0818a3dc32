// The gear system over a private program folder: the gear tables and tower types of fixtures/gear/, a
// clock the test moves by hand, and the inventory and the attachments loaded anew from the save.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "app/data/PlayerDataFixture.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/GearItem.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/TowerEquipment.h"
#include "app/gear/WallClock.h"
#include "framework/documents/AtomicFile.h"
#include "framework/documents/DatFile.h"

namespace geartest {

class GearTest : public datatest::PlayerDataTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(datatest::PlayerDataTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(installFixtures("gear"));
        cocos2d::setWallClock([this] { return now; });
        params()->reload();
        cocos2d::mlTowersInfo* towers = cocos2d::mlTowersInfo::getInstance();
        towers->clear();
        towers->load();
        loadGear();
    }

    void TearDown() override {
        cocos2d::setFileWriteFault({});
        cocos2d::setWallClock({});
        // The next test starts from an empty inventory whatever this one left behind.
        cocos2d::mlUserData::unload();
        cocos2d::UserData::getInstance()->clear();
        loadGear();
        datatest::PlayerDataTest::TearDown();
    }

    static cocos2d::InventoryGear* inventory() { return cocos2d::InventoryGear::getInstance(); }
    static cocos2d::TowerEquipment* equipment() { return cocos2d::TowerEquipment::getInstance(); }
    static cocos2d::GearsBase* params() { return cocos2d::GearsBase::getInstance(); }

    // The inventory and the attachments read again from the store, as the start does.
    static void loadGear() { inventory()->reload(); }
    // A new run of the program: the store from the save on disk, then the gear.
    static void restartGear() {
        restart();
        loadGear();
    }

    // What the save on disk holds under `key`; empty when the key or the save is missing.
    std::string onDisk(const std::string& key) const {
        pugi::xml_document doc;
        std::string text = cocos2d::readDatFile(folder().path("save/savedata.dat"), "savedata.xml");
        if (!doc.load_string(text.c_str())) return std::string();
        return doc.first_child().child(key.c_str()).attribute("value").value();
    }

    // Counts the save files written from here on.
    void countSaves() {
        saves = 0;
        cocos2d::setFileWriteFault([this](cocos2d::FileWriteStep step) {
            if (step == cocos2d::FileWriteStep::Rename) ++saves;
            return true;
        });
    }

    // A gear in its stored text form.
    static std::string gearText(int id, const std::string& name, unsigned int level, int state,
                                const std::string& tower, int64_t remaining, int64_t total, int64_t start) {
        cocos2d::GearItem gear(id);
        gear.name = name;
        gear.level = level;
        gear.state = state;
        gear.towerName = tower;
        gear.remaining = remaining;
        gear.total = total;
        gear.start = start;
        return gear.toString() + "}";
    }

    int64_t now = 1'700'000'000;
    int saves = 0;
};

}  // namespace geartest
