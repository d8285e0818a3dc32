// A fresh director per test with a running scene, frames of fixed dt, and a node that reports its
// lifecycle into a shared journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocos2d.h"

namespace scenetest {

using Journal = std::vector<std::string>;

// Records onEnter/onExit/cleanup and its destruction.
class TracingNode : public cocos2d::Node {
public:
    static TracingNode* create(const std::string& name, Journal* journal) {
        auto* n = new TracingNode();
        n->setName(name);
        n->_journal = journal;
        n->init();
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // Written before the base call, which enters the children, so a parent's line comes before
        // theirs.
        _journal->push_back(getName() + ".enter");
        Node::onEnter();
    }
    void onExit() override {
        _journal->push_back(getName() + ".exit");
        Node::onExit();
    }
    void cleanup() override {
        _journal->push_back(getName() + ".cleanup");
        Node::cleanup();
    }
    ~TracingNode() override {
        // The name is still readable here, since the Node base is destroyed after this body.
        if (_journal) _journal->push_back(getName() + ".destroyed");
    }
    // Not owned. The journal must outlive the node, because the destructor still writes to it.
    Journal* _journal = nullptr;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        cocos2d::Director::destroyInstance();
        director = cocos2d::Director::getInstance();
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        // The scene becomes the running one only when a frame is drawn. A dt of 0 does this
        // without advancing any time.
        frame(0);
        ASSERT_EQ(director->getRunningScene(), scene);
    }
    void TearDown() override { cocos2d::Director::destroyInstance(); }

    // A quarter second is exact in binary, so repeated frames add up without rounding error.
    void frame(float dt = 0.25f) { director->drawScene(dt); }
    void frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }

    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
};

}  // namespace scenetest
