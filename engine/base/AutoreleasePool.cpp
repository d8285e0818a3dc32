/*
 * Collects references to be released later and keeps a stack of such pools, whose top is the
 * current one and whose bottom is the manager's own default pool.
 */
#include "base/AutoreleasePool.h"

#include <algorithm>

NS_CC_BEGIN

AutoreleasePool::AutoreleasePool() { _managedObjects.reserve(256); }

AutoreleasePool::~AutoreleasePool() { clear(); }

// An object added twice is stored twice and loses two references on clear().
void AutoreleasePool::addObject(Ref* object) { _managedObjects.push_back(object); }

void AutoreleasePool::clear() {
    std::vector<Ref*> releasing;
    // A release may run a destructor that adds objects; swapping keeps that from changing the
    // vector being looped over.
    releasing.swap(_managedObjects);
    for (Ref* obj : releasing) obj->release();
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

static PoolManager* s_poolManager = nullptr;

PoolManager* PoolManager::getInstance() {
    if (!s_poolManager) s_poolManager = new PoolManager();
    return s_poolManager;
}

void PoolManager::destroyInstance() {
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::PoolManager() : _defaultPool(new AutoreleasePool()) { _releasePoolStack.push_back(_defaultPool); }

PoolManager::~PoolManager() {
    while (_releasePoolStack.size() > 1) pop();
    delete _defaultPool;
}

AutoreleasePool* PoolManager::getCurrentPool() const { return _releasePoolStack.back(); }

bool PoolManager::isObjectInPools(Ref* obj) const {
    for (auto* pool : _releasePoolStack)
        if (pool->contains(obj)) return true;
    return false;
}

// The stack does not own pushed pools: pop() neither drains nor deletes them.
void PoolManager::push(AutoreleasePool* pool) { _releasePoolStack.push_back(pool); }

void PoolManager::pop() {
    if (_releasePoolStack.size() > 1) _releasePoolStack.pop_back();
}

NS_CC_END
