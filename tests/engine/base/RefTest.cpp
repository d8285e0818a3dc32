#include <gtest/gtest.h>

#include "cocos2d.h"

USING_NS_CC;

namespace {
struct Probe : Ref {
    explicit Probe(bool* dead) : dead(dead) {}
    ~Probe() override { *dead = true; }
    bool* dead;
};
}  // namespace

TEST(Ref, CountStartsAtOneAndReleaseToZeroDeletesAtOnce) {
    bool dead = false;
    auto* p = new Probe(&dead);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->retain();
    p->release();
    EXPECT_FALSE(dead);
    p->release();
    EXPECT_TRUE(dead);
}

TEST(Ref, IdsAreUniqueAndPositive) {
    bool d1 = false, d2 = false;
    auto* a = new Probe(&d1);
    auto* b = new Probe(&d2);
    EXPECT_NE(a->_ID, b->_ID);
    EXPECT_GT(static_cast<int>(a->_ID), 0);
    a->release();
    b->release();
}

TEST(Ref, AutoreleasedObjectDiesWhenThePoolDrains) {
    bool dead = false;
    auto* p = new Probe(&dead);
    p->autorelease();
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(p));
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(dead);
}

TEST(Vector, RetainsWhatItHolds) {
    bool dead = false;
    auto* p = new Probe(&dead);
    {
        Vector<Probe*> v;
        v.pushBack(p);
        EXPECT_EQ(p->getReferenceCount(), 2u);
        Vector<Probe*> copy = v;
        EXPECT_EQ(p->getReferenceCount(), 3u);
    }
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
    EXPECT_TRUE(dead);
}
