// The start-up puts the quest manager's reload in the progress reset's quest step: after a reset every
// quest is back, its award to be earned again.
#include <gtest/gtest.h>

#include "app/gear/GearFixture.h"
#include "app/reset/ProgressReset.h"
#include "campaign/quests/QuestManager.h"
#include "framework/foundations/Factory.h"
#include "shell/StartupRegistry.h"

using namespace cocos2d;

namespace geartest {
namespace {

class QuestResetTest : public GearTest {
protected:
    // The quest tree is removed and the caches forgotten before the manager resets, so the manager
    // does not load the test's quest again for later tests.
    void TearDown() override {
        ProgressReset::setStep(ProgressReset::Step::Tutorials, {});
        ProgressReset::setStep(ProgressReset::Step::Quests, {});
        removeResource("ini/quests/tree.xml");
        forgetCaches();
        QuestManager::getInstance()->reset();
        GearTest::TearDown();
    }
};

TEST_F(QuestResetTest, ARewardedQuestIsBackAfterAReset) {
    // The types are registered before the singletons are created; the test sets no quest step
    // itself, so the reload comes from the start-up.
    registerStartupTypes(*Factory::getInstance());
    writeResource("ini/quests/tree.xml", "<tree><q name=\"first\"/></tree>");
    writeResource("ini/quests/first.xml", "<quest><award type=\"award\" crystal=\"5\"/></quest>");
    forgetCaches();
    createStartupSingletons();
    QuestManager* manager = QuestManager::getInstance();
    manager->reset();
    ASSERT_EQ(manager->getActive().count("first"), 1u);
    ASSERT_TRUE(manager->getActive().at("first")->giveAwards());
    // After the award is given, the update takes the quest out of the manager's list; without
    // that, its return would prove nothing.
    manager->update();
    EXPECT_TRUE(manager->getQuests().empty());

    store()->resetProgress();
    EXPECT_EQ(manager->getActive().count("first"), 1u);
    EXPECT_FALSE(manager->getActive().at("first")->isAwardReceived());
    // The reload brings the quest back unpaid and grants no gold.
    EXPECT_EQ(counters()->get(ScoreCounter::kGold), 0);
}

}  // namespace
}  // namespace geartest
