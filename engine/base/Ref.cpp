/*
 * Counts references per object and live objects per process; a new Ref starts at one, and the
 * release that reaches zero deletes it.
 */
#include "base/Ref.h"

#include <atomic>

#include "base/AutoreleasePool.h"

NS_CC_BEGIN

namespace {
std::atomic<unsigned int> g_nextObjectId{1};
std::atomic<unsigned long> g_liveObjects{0};
}  // namespace

Ref::Ref() : _ID(g_nextObjectId.fetch_add(1) & 0x7fffffffu), _referenceCount(1) {
    g_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

unsigned long Ref::getLiveCount() {
    return g_liveObjects.load(std::memory_order_relaxed);
}

void Ref::retain() {
    CCASSERT(_referenceCount > 0, "retain of a dead object");
    // Unlike the global counters this one is not atomic, so threads must not retain or release the
    // same object concurrently.
    ++_referenceCount;
}

void Ref::release() {
    CCASSERT(_referenceCount > 0, "release of a dead object");
    --_referenceCount;
    if (_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

NS_CC_END
