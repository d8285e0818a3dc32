// Quests over the gear fixture's program folder: gear up to level 10, the seven quest keys registered,
// small quest files written by each test, and the quest state of the store.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../support/CampaignSetUp.h"
#include "app/awards/QuestAward.h"
#include "app/gear/GearFixture.h"
#include "campaign/quests/Quest.h"
#include "campaign/quests/QuestTask.h"
#include "framework/foundations/Factory.h"

namespace questtest {

class QuestTest : public geartest::GearTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(geartest::GearTest::SetUp());
        writeResource("ini/gearparams.xml",
                      "<gearparams maxlevel=\"10\" inventoryexpand=\"10\" inventorycapacity=\"100\"/>");
        forgetCaches();
        params()->reload();
        campaigntest::registerQuestKinds();
    }

    // "ini/quests/<name>.xml" with this inner XML under a root carrying `attributes`.
    void writeQuest(const std::string& name, const std::string& inner, const std::string& attributes = "") {
        writeResource("ini/quests/" + name + ".xml", "<quest " + attributes + ">" + inner + "</quest>");
        forgetCaches();
    }

    static IntrusivePtr<cocos2d::Quest> loadQuest(const std::string& name) {
        return ::create<cocos2d::Quest>("ini/quests/" + name + ".xml", name);
    }

    // A quest of this file, activated.
    IntrusivePtr<cocos2d::Quest> activeQuest(const std::string& name, const std::string& inner) {
        writeQuest(name, inner);
        IntrusivePtr<cocos2d::Quest> quest = loadQuest(name);
        quest->activate();
        return quest;
    }

    // One element of a document, kept alive with it.
    pugi::xml_node element(const std::string& xml) {
        _doc.reset();
        _doc.load_string(xml.c_str());
        return _doc.document_element();
    }

    // The capacity set so that `free` slots are left.
    static void setFreeSlots(int free) { inventory()->capacity = inventory()->getUsedSlots() + free; }

    static int gold() { return counters()->get(cocos2d::ScoreCounter::kGold); }

private:
    pugi::xml_document _doc;
};

}  // namespace questtest
