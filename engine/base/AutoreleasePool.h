// Autorelease pools: objects handed over here lose one reference when the pool is drained,
// which the director does once per frame after rendering.
#pragma once

#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();

    void addObject(Ref* object);
    // Releases every object added so far. Objects autoreleased while clearing go to the next drain.
    void clear();
    bool contains(Ref* object) const;
    size_t size() const { return _managedObjects.size(); }

private:
    std::vector<Ref*> _managedObjects;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;
    bool isObjectInPools(Ref* obj) const;

    // Pushes a nested pool (for code that wants its own scope) and pops it again.
    void push(AutoreleasePool* pool);
    void pop();

private:
    PoolManager();
    ~PoolManager();

    std::vector<AutoreleasePool*> _releasePoolStack;
    AutoreleasePool* _defaultPool;
};

NS_CC_END
