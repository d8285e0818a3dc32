/*
 * Drives the director one frame at a time and checks when scene switches happen and in which order
 * scenes enter, exit, are cleaned up and are destroyed. A scene that writes these steps to a
 * journal turns the order into a list, cleared between stages. A switch request leaves the running
 * scene as it is until the next frame, so a drawScene or mainLoop call comes before its effect is
 * checked. Other tests cover frame times, pooled objects, the matrix stack and the texture cache.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"

USING_NS_CC;
using scenetest::Journal;
using scenetest::SceneTest;

namespace {
// Journals a step before passing it to the base class, so the entry precedes whatever the base
// does with the children. The journal must outlive the scene, because the destructor writes to it
// too.
class TracingScene : public Scene {
public:
    static TracingScene* create(const std::string& name, Journal* j) {
        auto* s = new TracingScene();
        s->setName(name);
        s->_j = j;
        s->init();
        // Hands the creation reference to the autorelease pool. Past the end of the frame the
        // scene lives on only if something else, such as the scene stack, holds it.
        s->autorelease();
        return s;
    }
    void onEnter() override {
        _j->push_back(getName() + ".enter");
        Scene::onEnter();
    }
    void onExit() override {
        _j->push_back(getName() + ".exit");
        Scene::onExit();
    }
    void cleanup() override {
        _j->push_back(getName() + ".cleanup");
        Scene::cleanup();
    }
    ~TracingScene() override { _j->push_back(getName() + ".destroyed"); }
    Journal* _j = nullptr;
};
}  // namespace

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        director = Director::getInstance();
    }
    void TearDown() override { Director::destroyInstance(); }
    Director* director = nullptr;
    Journal j;
};

TEST_F(DirectorTest, SwitchesTakeEffectInTheNextFrameAfterTheSchedulerStep) {
    EXPECT_EQ(director->getRunningScene(), nullptr);
    TracingScene* a = TracingScene::create("a", &j);
    director->runWithScene(a);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    director->drawScene(0);
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(j, (Journal{"a.enter"}));
    j.clear();

    // push: the old scene exits without cleanup and stays on the stack.
    TracingScene* b = TracingScene::create("b", &j);
    Scene* seenByUpdate = nullptr;
    // The probe runs on each frame (interval 0) and refers to a local variable, so it has to be
    // unscheduled before the test returns, with the same key and target.
    director->getScheduler()->schedule([&](float) { seenByUpdate = director->getRunningScene(); }, this, 0,
                                       false, "probe");
    director->pushScene(b);
    EXPECT_EQ(director->getRunningScene(), a);
    director->drawScene(0.1f);
    EXPECT_EQ(seenByUpdate, a);  // the scheduler step ran before the switch
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(director->getSceneStackSize(), 2);
    EXPECT_EQ(j, (Journal{"a.exit", "b.enter"}));
    j.clear();

    // replace: the old top exits, is cleaned up and released.
    TracingScene* c = TracingScene::create("c", &j);
    director->replaceScene(c);
    EXPECT_EQ(director->getRunningScene(), b);
    director->drawScene(0.1f);
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_EQ(director->getSceneStackSize(), 2);
    // The pool let go of b at the end of an earlier frame, so the director's release destroys it
    // at once, before c enters.
    EXPECT_EQ(j, (Journal{"b.exit", "b.cleanup", "b.destroyed", "c.enter"}));
    j.clear();

    // pop: the one beneath enters again.
    director->popScene();
    EXPECT_EQ(director->getRunningScene(), c);
    director->drawScene(0.1f);
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(j, (Journal{"c.exit", "c.cleanup", "c.destroyed", "a.enter"}));
    j.clear();
    director->getScheduler()->unschedule("probe", this);

    // Popping the last scene ends the loop at the next frame, which purges the director.
    director->popScene();
    EXPECT_TRUE(director->isEndRequested());
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(j, (Journal{"a.exit", "a.cleanup", "a.destroyed"}));
}

TEST_F(DirectorTest, SwitchesWithinOneFrameCleanUpOnlyScenesThatLeftTheStack) {
    TracingScene* a = TracingScene::create("a", &j);
    director->runWithScene(a);
    director->drawScene(0);
    j.clear();
    // Push and pop in one frame: the running scene stays as it is.
    director->pushScene(TracingScene::create("b", &j));
    director->popScene();
    director->drawScene(0.1f);
    EXPECT_EQ(director->getRunningScene(), a);
    // b never ran, so it has no enter or exit entry, and a was not disturbed at all.
    EXPECT_EQ(j, (Journal{"b.destroyed"}));
    j.clear();
    // Push then replace: the scene beneath is kept for later, not cleaned up.
    director->pushScene(TracingScene::create("c", &j));
    director->replaceScene(TracingScene::create("d", &j));
    director->drawScene(0.1f);
    // c leaves the stack without having entered: it is cleaned up but has no exit entry. It was
    // created since the last frame, so the pool still holds it and its destruction comes last,
    // after d has entered.
    EXPECT_EQ(j, (Journal{"c.cleanup", "a.exit", "d.enter", "c.destroyed"}));
    EXPECT_EQ(director->getSceneStackSize(), 2);
}

TEST_F(DirectorTest, ASceneBuiltInAnUpdateIsBuiltWhileTheOldOneRuns) {
    Scene* first = Scene::create();
    director->runWithScene(first);
    director->drawScene(0);
    Scene* runningWhileBuilding = nullptr;
    Node* node = Node::create();
    first->addChild(node);
    // The action runs in the scheduler step of the next drawScene, before the switch. The request
    // made inside it is deferred, so first and its child outlive the callback that replaces them.
    node->runAction(CallFunc::create([&] {
        runningWhileBuilding = director->getRunningScene();
        director->replaceScene(Scene::create());
    }));
    director->drawScene(0.1f);
    EXPECT_EQ(runningWhileBuilding, first);
    // The new scene was allocated while first was still alive, so the addresses differ even if
    // first is freed by now; first is compared, not dereferenced.
    EXPECT_NE(director->getRunningScene(), first);
}

TEST_F(DirectorTest, StopAnimationStopsFramesAndTheNextDtAfterStartIsZero) {
    double now = 100.0;
    director->setClock([&] { return now; });
    Scene* s = Scene::create();
    director->runWithScene(s);
    std::vector<float> dts;
    director->getScheduler()->schedulePerFrame([&](float dt) { dts.push_back(dt); }, this, 0, false);
    director->mainLoop();  // first frame: dt 0
    now += 0.5;
    director->mainLoop();
    director->stopAnimation();
    now += 10;
    director->mainLoop();
    director->mainLoop();
    director->startAnimation();
    now += 0.25;
    director->mainLoop();
    now += 0.25;
    director->mainLoop();
    // The first frame gives 0, the step from 100 to 100.5 gives 0.5, and the two stopped loops
    // give no entry. The first frame after the restart gives 0 although 10.25 seconds have passed,
    // so the pause does not show up as one large step.
    EXPECT_EQ(dts, (std::vector<float>{0.0f, 0.5f, 0.0f, 0.25f}));
    director->getScheduler()->unscheduleAllForTarget(this);
}

TEST_F(DirectorTest, ObjectsAutoreleasedBeforeTheFirstFrameDieAtItsEnd) {
    Journal log;
    auto* early = scenetest::TracingNode::create("early", &log);
    (void)early;
    director->drawScene(0);
    EXPECT_EQ(log, (Journal{"early.destroyed"}));
}

TEST_F(DirectorTest, MatrixStackBookkeepingAndDefaultSizes) {
    EXPECT_EQ(director->getWinSize(), Size(1366, 768));
    EXPECT_EQ(director->getVisibleSize(), Size(1366, 768));
    Mat4 t;
    Mat4::createTranslation(3, 4, 0, &t);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // Replaces just the top entry; the identity beneath is what popMatrix uncovers again.
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, t);
    EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), t);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    EXPECT_TRUE(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW).isIdentity());
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);  // logged, the base stays
    EXPECT_TRUE(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW).isIdentity());
}

TEST_F(DirectorTest, PurgeReleasesScenesBeneathWithTheirPausedActions) {
    TracingScene* a = TracingScene::create("a", &j);
    director->runWithScene(a);
    director->drawScene(0);
    // Repeats without end, so a's cleanup during the purge has to stop it; it would not finish by
    // itself.
    a->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    director->pushScene(TracingScene::create("b", &j));
    director->drawScene(0.1f);
    j.clear();
    director->end();
    director->mainLoop();
    // a has no second exit entry because it already exited when b was pushed over it. The running
    // scene b exits first and is destroyed last.
    EXPECT_EQ(j, (Journal{"b.exit", "b.cleanup", "a.cleanup", "a.destroyed", "b.destroyed"}));
}

// A scene that leaves the stack takes the pictures only it used out of the texture cache by the end of
// that frame; a scene pushed over keeps its own, and a texture held elsewhere stays whatever happens.
TEST_F(DirectorTest, PicturesOnlyALeavingSceneUsedLeaveTheCacheWithIt) {
    TextureCache* cache = director->getTextureCache();
    const unsigned char pixel[4] = {1, 2, 3, 255};
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixel, 1, 1));
    auto sceneWith = [&](const std::string& name) {
        TracingScene* scene = TracingScene::create(name, &j);
        // The scene holds the sprite and the sprite holds the texture, so the texture's use ends
        // with the scene. Different keys give each scene its own texture from the same image.
        scene->addChild(Sprite::createWithTexture(cache->addImage(&image, name + ".png")));
        return scene;
    };
    Texture2D* kept = cache->addImage(&image, "kept.png");
    kept->retain();

    director->runWithScene(sceneWith("a"));
    director->drawScene(0);
    director->pushScene(sceneWith("b"));
    director->drawScene(0);
    EXPECT_NE(cache->getTextureForKey("a.png"), nullptr);  // beneath, still stacked
    director->replaceScene(sceneWith("c"));
    director->drawScene(0);
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);
    director->popScene();
    director->drawScene(0);
    EXPECT_EQ(cache->getTextureForKey("c.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("kept.png"), kept);
    kept->release();
}
