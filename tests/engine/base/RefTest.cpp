/*
 * Checks reference counting and delayed release in the engine. Small Ref subclasses set a flag in
 * their destructor, so a test can tell the exact moment an object dies: at the last release, when
 * an autorelease pool is cleared, or when a Vector lets go. The tests clear the current pool by
 * hand, which stands for the end of a frame. An object starts with a count of one, and the test
 * has to give that one back by release or autorelease.
 */
#include <gtest/gtest.h>

#include "cocos2d.h"

USING_NS_CC;

namespace {
struct Probe : Ref {
    explicit Probe(bool* dead) : dead(dead) {}
    // The flag lives in the test, outside the object, so it can still be read after the deletion.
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
    // Both vectors are gone, and each has given back its own reference: 3 goes down to 1.
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
    EXPECT_TRUE(dead);
}

namespace {
// Autoreleases another object from its destructor, as a node releasing its children may.
struct Chained : Ref {
    Chained(bool* dead, Ref* next) : dead(dead), next(next) {}
    ~Chained() override {
        *dead = true;
        if (next) next->autorelease();
    }
    bool* dead;
    Ref* next;
};
}  // namespace

TEST(AutoreleasePool, ObjectMadeBeforeTheFirstFrameLivesUntilTheFrameEndsUnlessRetained) {
    bool droppedDead = false, keptDead = false;
    auto* dropped = new Probe(&droppedDead);
    auto* kept = new Probe(&keptDead);
    dropped->autorelease();
    kept->autorelease();
    // The count is now 2, and clearing the pool takes it to 1.
    kept->retain();  // e.g. added to the scene
    EXPECT_FALSE(droppedDead);
    // The end of the frame.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(droppedDead);
    EXPECT_FALSE(keptDead);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_FALSE(PoolManager::getInstance()->isObjectInPools(kept));
    kept->release();
    EXPECT_TRUE(keptDead);
}

TEST(AutoreleasePool, ObjectAutoreleasedWhileDrainingWaitsForTheNextDrain) {
    bool firstDead = false, secondDead = false;
    auto* second = new Probe(&secondDead);
    auto* first = new Chained(&firstDead, second);
    first->autorelease();
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    pool->clear();
    EXPECT_TRUE(firstDead);
    EXPECT_FALSE(secondDead);
    // The object joined the pool during the clearing, so it has to be kept for the next round,
    // neither lost nor deleted in this one.
    EXPECT_TRUE(pool->contains(second));
    pool->clear();
    EXPECT_TRUE(secondDead);
}

TEST(AutoreleasePool, NestedPoolTakesObjectsUntilPopped) {
    bool dead = false;
    AutoreleasePool inner;
    PoolManager::getInstance()->push(&inner);
    auto* p = new Probe(&dead);
    p->autorelease();
    EXPECT_TRUE(inner.contains(p));
    // The pool is a local object, so the manager must drop it before this scope ends.
    PoolManager::getInstance()->pop();
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool() == &inner, false);
    inner.clear();
    EXPECT_TRUE(dead);
}

TEST(Ref, CreateFuncDestroysAFailedObjectBeforeReturning) {
    // A local struct cannot use the function's automatic variables, so the flag is static. It is
    // therefore set again below, for repeated runs.
    static bool dead;
    struct Failing : Ref {
        ~Failing() override { dead = true; }
        bool init() { return false; }
        CREATE_FUNC(Failing);
    };
    dead = false;
    EXPECT_EQ(Failing::create(), nullptr);
    EXPECT_TRUE(dead);
}
