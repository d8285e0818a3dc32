/*
 * Pushes layers onto a running scene and checks how they stack, pause and come back. An exclusive
 * push opens a new group over a shadow and stops the group beneath; a non-exclusive one joins the
 * top group. Removing a layer from its parent is what pops it: the scene notices the exit, drops
 * the group once it is done, fades the shadow and resumes what lies below. The journal of pushed
 * and popped names shows the order of the notifications.
 */
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/behaviour/BehaviourFixture.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/behaviour/SmartScene.h"

using namespace cocos2d;

namespace {

// Records the two notifications by layer name, in the order they arrive.
class RecordingScene : public SmartScene {
public:
    void onLayerPushed(IntrusivePtr<Layer> layer) override {
        journal.push_back("pushed " + layer->getName());
    }
    void onLayerPopped(IntrusivePtr<Layer> layer) override {
        journal.push_back("popped " + layer->getName());
    }
    std::vector<std::string> journal;
};

IntrusivePtr<Layer> namedLayer(const std::string& name) {
    IntrusivePtr<Layer> layer(Layer::create());
    layer->setName(name);
    return layer;
}

class SmartSceneTest : public behaviourtest::BehaviourTest {
protected:
    void SetUp() override {
        BehaviourTest::SetUp();
        // With a picture of 1x1 the shadow's scale equals the window's size, which the first test
        // compares.
        writeImage("images/square.png", 1, 1);
        main = namedLayer("main");
        scene = create<RecordingScene>(main);
        ASSERT_TRUE(scene);
        director->runWithScene(scene);
        frame(0);
    }
    // The scene and the main layer are let go before the base class takes its environment down.
    void TearDown() override {
        scene.reset();
        main.reset();
        BehaviourTest::TearDown();
    }

    // Searches the scene's children by name, so it also finds a shadow that is still fading out
    // after the scene has taken it off getShadows.
    std::vector<Sprite*> shadowsOnStage() const {
        std::vector<Sprite*> found;
        for (Node* child : scene->getChildren())
            if (child->getName() == "shadow") found.push_back(static_cast<Sprite*>(child));
        return found;
    }

    IntrusivePtr<Layer> main;
    IntrusivePtr<RecordingScene> scene;
};

}  // namespace

TEST_F(SmartSceneTest, ExclusivePushesStackLayersOverShadows) {
    ASSERT_EQ(scene->getGroups().size(), 1u);
    EXPECT_EQ(main->getLocalZOrder(), 0);
    IntrusivePtr<Layer> dialog = namedLayer("dialog");
    scene->pushLayer(dialog, true);
    // The z-orders go up in pairs: main 0, shadow 1, dialog 2, then shadow 3 and second 4. Each
    // shadow lies right under its layer.
    EXPECT_EQ(dialog->getLocalZOrder(), 2);
    ASSERT_EQ(shadowsOnStage().size(), 1u);
    Sprite* shadow = shadowsOnStage()[0];
    EXPECT_EQ(shadow->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(shadow->getScaleX(), W);
    EXPECT_FLOAT_EQ(shadow->getScaleY(), H);
    EXPECT_EQ(shadow->getPosition(), Vec2(W / 2, H / 2));
    EXPECT_EQ(shadow->getOpacity(), 0);
    // Five frames of 0.05 s make 0.25 s.
    frames(5);  // the fade of 0.2 s has run
    EXPECT_EQ(shadow->getOpacity(), 128);

    IntrusivePtr<Layer> second = namedLayer("second");
    scene->pushLayer(second, true);
    EXPECT_EQ(second->getLocalZOrder(), 4);
    ASSERT_EQ(shadowsOnStage().size(), 2u);
    EXPECT_EQ(scene->getShadows().back()->getLocalZOrder(), 3);
    EXPECT_EQ(scene->getGroups().size(), 3u);
    // Of three groups just the top one runs.
    EXPECT_FALSE(main->isRunning());
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(scene->journal, (std::vector<std::string>{"pushed dialog", "pushed second"}));
}

TEST_F(SmartSceneTest, AShadowOfAnyImageCoversExactlyTheWindow) {
    // An image of more than a pixel scaled by the window's size would reach far past the window.
    writeImage("images/shade.png", 8, 4);
    scene->setShadowImage("images/shade.png");
    scene->pushLayer(namedLayer("dialog"), true);
    ASSERT_EQ(shadowsOnStage().size(), 1u);
    const Rect box = shadowsOnStage()[0]->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 0);
    EXPECT_FLOAT_EQ(box.origin.y, 0);
    EXPECT_FLOAT_EQ(box.size.width, W);
    EXPECT_FLOAT_EQ(box.size.height, H);
}

TEST_F(SmartSceneTest, TheGroupBeneathPausesAndResumes) {
    main->runAction(MoveBy::create(10.0f, Vec2(100, 0)));
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&touches](Touch*, Event*) {
        ++touches;
        // The touch is not claimed, so one tap counts once.
        return false;
    };
    // Bound to main in the scene graph, so the listener falls silent while main is paused.
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, main);
    frames(2);
    InputInjection::touchBegan(1, Vec2(10, 10));
    InputInjection::touchEnded(1, Vec2(10, 10));
    EXPECT_EQ(touches, 1);

    IntrusivePtr<Layer> dialog = namedLayer("dialog");
    scene->pushLayer(dialog, true);
    const float stoppedAt = main->getPositionX();
    frames(10);
    EXPECT_FLOAT_EQ(main->getPositionX(), stoppedAt);
    InputInjection::touchBegan(2, Vec2(10, 10));
    InputInjection::touchEnded(2, Vec2(10, 10));
    EXPECT_EQ(touches, 1);

    // There is no separate pop call; leaving the parent is enough.
    dialog->removeFromParent();
    EXPECT_EQ(scene->getGroups().size(), 1u);
    EXPECT_TRUE(main->isRunning());
    EXPECT_EQ(scene->journal.back(), "popped dialog");
    frames(2);
    // The old action goes on from where it stopped.
    EXPECT_GT(main->getPositionX(), stoppedAt);
    InputInjection::touchBegan(3, Vec2(10, 10));
    InputInjection::touchEnded(3, Vec2(10, 10));
    EXPECT_EQ(touches, 2);

    // The shadow fades out and removes itself.
    EXPECT_TRUE(scene->getShadows().empty());
    // Off the list at once, but the sprite stays on the scene until its fade ends. Only two
    // frames, 0.1 s, have passed since the pop.
    ASSERT_EQ(shadowsOnStage().size(), 1u);
    frames(6);
    EXPECT_TRUE(shadowsOnStage().empty());
}

TEST_F(SmartSceneTest, NonExclusiveLayersJoinTheTopGroup) {
    IntrusivePtr<Layer> modal = namedLayer("modal");
    IntrusivePtr<Layer> companion = namedLayer("companion");
    scene->pushLayer(modal, true);
    scene->pushLayer(companion, false);
    // The companion gets no shadow, yet it still takes a step of two above the modal layer at 2.
    EXPECT_EQ(companion->getLocalZOrder(), 4);
    EXPECT_EQ(scene->getGroups().back().size(), 2u);

    modal->removeFromParent();  // not the last of the top group: nothing yet
    EXPECT_EQ(scene->getGroups().size(), 2u);
    EXPECT_FALSE(main->isRunning());
    companion->removeFromParent();
    EXPECT_EQ(scene->getGroups().size(), 1u);
    EXPECT_TRUE(main->isRunning());
    EXPECT_EQ(scene->journal.back(), "popped companion");

    // On the bottom group a companion stays listed when it leaves.
    IntrusivePtr<Layer> counters = namedLayer("counters");
    scene->pushLayer(counters, false);
    EXPECT_EQ(counters->getLocalZOrder(), 2);
    counters->removeFromParent();
    EXPECT_EQ(scene->getGroups().size(), 1u);
    // Main and the departed counters are both still listed, and no "popped" entry was written.
    EXPECT_EQ(scene->getGroups()[0].size(), 2u);
    EXPECT_EQ(scene->journal.back(), "pushed counters");

    // Still listed, but off the scene: popping a modal group over it does not bring it back.
    IntrusivePtr<Layer> dialog = namedLayer("dialog");
    scene->pushLayer(dialog, true);
    dialog->removeFromParent();
    EXPECT_EQ(scene->journal.back(), "popped dialog");
    EXPECT_TRUE(main->isRunning());
    // Resuming the bottom group must pass over listed layers that have left the scene.
    EXPECT_FALSE(counters->isRunning());
}

TEST_F(SmartSceneTest, PoppedLayerKeptElsewhereOutlivesTheScene) {
    IntrusivePtr<Layer> dialog = namedLayer("dialog");
    scene->pushLayer(dialog, true);
    dialog->removeFromParent();
    director->replaceScene(Scene::create());
    frame();
    // The test's pointer is the last holder: the popped dialog keeps no reference to the scene, so
    // the reset below destroys it.
    ASSERT_EQ(scene->getReferenceCount(), 1u);
    scene.reset();
    // The dialog's exit no longer reaches the scene that pushed it.
    Scene* next = director->getRunningScene();
    ASSERT_TRUE(next);
    next->addChild(dialog);
    frame();
    dialog->removeFromParent();
    EXPECT_FALSE(dialog->isRunning());
}

TEST_F(SmartSceneTest, CoveredSceneKeepsItsStack) {
    IntrusivePtr<Layer> dialog = namedLayer("dialog");
    scene->pushLayer(dialog, true);
    director->pushScene(Scene::create());
    frame();
    EXPECT_EQ(scene->getGroups().size(), 2u);
    // Covering the scene makes its layers exit too, but they keep their parent, so this must not
    // count as a pop.
    EXPECT_FALSE(dialog->isRunning());
    director->popScene();
    frame();
    EXPECT_EQ(scene->getGroups().size(), 2u);
    EXPECT_TRUE(dialog->isRunning());
    // On return just the top group starts again; main stays paused under the dialog.
    EXPECT_FALSE(main->isRunning());
}

TEST_F(SmartSceneTest, ResetMainLayerUnwindsTheStack) {
    // Setting the same main layer again leaves it in place.
    scene->resetMainLayer(main);
    EXPECT_EQ(scene->getGroups().size(), 1u);
    EXPECT_EQ(main->getParent(), scene.get());

    scene->pushLayer(namedLayer("first"), true);
    scene->pushLayer(namedLayer("second"), true);
    IntrusivePtr<Layer> fresh = namedLayer("fresh");
    scene->resetMainLayer(fresh);
    // The unwinding goes from the top down, with a notification for each layer.
    EXPECT_EQ(scene->journal,
              (std::vector<std::string>{"pushed first", "pushed second", "popped second", "popped first"}));
    EXPECT_TRUE(scene->getShadows().empty());
    ASSERT_EQ(scene->getGroups().size(), 1u);
    EXPECT_EQ(scene->getGroups()[0].size(), 1u);
    EXPECT_EQ(scene->getGroups()[0][0], fresh);
    EXPECT_EQ(main->getParent(), nullptr);
    EXPECT_TRUE(fresh->isRunning());

    // Null takes the main layer away and leaves no group at all.
    scene->resetMainLayer(nullptr);
    EXPECT_TRUE(scene->getGroups().empty());
    EXPECT_FALSE(scene->getMainLayer());
}

TEST_F(SmartSceneTest, MissingShadowImageStillPushes) {
    scene->setShadowImage("images/none.png");
    IntrusivePtr<Layer> dialog = namedLayer("dialog");
    scene->pushLayer(dialog, true);
    EXPECT_TRUE(logged("Sprite with resource [images/none.png] not created."));
    // The list gets an entry even without a sprite, which keeps shadows and groups in step when
    // the layer is popped.
    EXPECT_EQ(scene->getShadows().size(), 1u);
    EXPECT_TRUE(shadowsOnStage().empty());
    dialog->removeFromParent();
    EXPECT_EQ(scene->getGroups().size(), 1u);
    EXPECT_TRUE(scene->getShadows().empty());
}
