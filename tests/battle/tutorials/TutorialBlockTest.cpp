// A tutorial that makes the battle ignore the map gives the map back when it closes, however it closes.
#include <gtest/gtest.h>

#include "../support/BattleTouches.h"
#include "../support/ItemsFixture.h"
#include "battle/tutorials/TutorialManager.h"

using namespace cocos2d;
using battletest::ItemsTest;

TEST_F(ItemsTest, ABlockingTutorialGivesTheMapBackWhenItCloses) {
    TutorialManager* manager = TutorialManager::getInstance();
    for (const bool byTap : {true, false}) {
        SCOPED_TRACE(byTap ? "closed by a tap" : "closed by the manager");
        manager->reset();
        data()->set<int>("tutorialt_first", 0);
        data()->set<int>("tutorialt_second", 0);
        ASSERT_TRUE(manager->dispatch("ev_start"));
        layer->inputAllowed = true;
        ASSERT_TRUE(manager->dispatch("ev_done"));
        ASSERT_TRUE(manager->getCurrent() && manager->getCurrent()->getName() == "t_second");
        EXPECT_FALSE(layer->inputAllowed);
        if (byTap) {
            battletest::dispatchTap(Vec2(500, 500));
        } else {
            manager->close(manager->getCurrent());
        }
        EXPECT_FALSE(manager->getCurrent());
        EXPECT_TRUE(layer->inputAllowed);
    }
    // One that does not block leaves the input as it found it.
    manager->reset();
    data()->set<int>("tutorialt_first", 0);
    layer->inputAllowed = false;
    ASSERT_TRUE(manager->dispatch("ev_start"));
    manager->close(manager->getCurrent());
    EXPECT_FALSE(layer->inputAllowed);
}
