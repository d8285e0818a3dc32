// Cost of one scene-graph frame without drawing: the action step, the scheduler and the visit of
// the whole tree (plain nodes queue no render commands).
#include <benchmark/benchmark.h>

#include "cocos2d.h"

USING_NS_CC;

namespace {

constexpr int kNodes = 5000;
constexpr int kActions = 2000;
constexpr int kGroups = 50;

// 50 groups of 99 leaves under the scene (5,000 nodes with the groups), 2,000 of the leaves
// running endless moves, rotations or fades, so their transforms change every frame.
Scene* buildScene() {
    Scene* scene = Scene::create();
    int made = 0;
    int actions = 0;
    for (int g = 0; g < kGroups; ++g) {
        Node* group = Node::create();
        group->setPosition(static_cast<float>(g * 20), 10);
        scene->addChild(group, g % 3 - 1);
        ++made;
        for (int i = 0; i < kNodes / kGroups - 1; ++i) {
            Node* leaf = Node::create();
            leaf->setContentSize(Size(10, 10));
            leaf->setAnchorPoint(Vec2(0.5f, 0.5f));
            leaf->setPosition(static_cast<float>(i), static_cast<float>(i % 7));
            group->addChild(leaf, i % 5);
            ++made;
            if (actions < kActions && i % 2 == 0) {
                ActionInterval* a = nullptr;
                switch (actions % 3) {
                    case 0:
                        a = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                             MoveBy::create(0.5f, Vec2(-10, 0)), nullptr);
                        break;
                    case 1:
                        a = RotateBy::create(1.0f, 90);
                        break;
                    default:
                        a = Sequence::create(FadeTo::create(0.4f, 100), FadeTo::create(0.4f, 255), nullptr);
                        break;
                }
                leaf->runAction(RepeatForever::create(a));
                ++actions;
            }
        }
    }
    return scene;
}

void BM_SceneFrame5000Nodes2000Actions(benchmark::State& state) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->runWithScene(buildScene());
    director->drawScene(0);
    for (auto _ : state)
        director->drawScene(1.0f / 60.0f);
    state.counters["nodes"] = kNodes;
    state.counters["actions"] =
        static_cast<double>(director->getActionManager()->getNumberOfRunningActions());
    Director::destroyInstance();
}
BENCHMARK(BM_SceneFrame5000Nodes2000Actions)->Unit(benchmark::kMicrosecond);

// The visit alone of the same tree when nothing moves (transforms stay cached).
void BM_SceneVisitStatic5000Nodes(benchmark::State& state) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    Scene* scene = buildScene();
    director->runWithScene(scene);
    director->drawScene(0);
    director->getActionManager()->removeAllActions();
    director->drawScene(0);
    for (auto _ : state)
        scene->visit(director->getRenderer(), Mat4::IDENTITY, 0);
    Director::destroyInstance();
}
BENCHMARK(BM_SceneVisitStatic5000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
