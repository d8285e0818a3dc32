/*
 * Takes one reading of the process's memory and the engine's object counts, and turns it into a
 * tab-separated row. read() fills a fresh Gauges from the allocator, the kernel and the engine's
 * singletons, so the director has to be usable when it is called. header() and line() list the
 * columns in the same order, and a column added to one belongs at the same place in the other.
 */
#include "Gauges.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>

#include "SimpleAudioEngine.h"
#include "cocos2d.h"
#include "framework/resources/ImageManager.h"
#include "platform/ResidentMemory.h"

using namespace cocos2d;

namespace longsession {

double heapInUseMegabytes() {
    // uordblks covers the arenas and hblkhd the blocks mapped on their own, so large allocations
    // show only through the second.
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double peakResidentMegabytes() {
    struct rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    // Linux gives ru_maxrss in kilobytes, so one division is enough: 512000 becomes 500 MB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Gauges Gauges::read() {
    Gauges gauges;
    gauges.residentMb = platform::residentMegabytes();
    gauges.peakMb = peakResidentMegabytes();
    gauges.heapMb = heapInUseMegabytes();
    Director* director = Director::getInstance();
    gauges.textures = director->getTextureCache()->getTextureCount();
    gauges.spriteFrames = SpriteFrameCache::getInstance()->getSpriteFrameCount();
    const auto& scopes = ImageManager::getInstance()->scopes();
    gauges.imageScopes = scopes.size();
    // This is a sum over scopes, so a frame held by two scopes counts twice.
    for (const ImageManager::Scope& scope : scopes)
        gauges.scopeFrames += scope.frames.size();
    gauges.nodes = Node::getLiveCount();
    gauges.objects = Ref::getLiveCount();
    gauges.listeners = director->getEventDispatcher()->getListenerCount();
    gauges.actions = static_cast<long>(director->getActionManager()->getNumberOfRunningActions());
    gauges.sounds = CocosDenshion::SimpleAudioEngine::getInstance()->getCachedEffectCount();
    return gauges;
}

std::string Gauges::header() {
    return "rss_mb\tpeak_mb\theap_mb\ttextures\tframes\tscopes\tscope_"
           "frames\tnodes\tobjects\tlisteners\tactions\tsounds";
}

std::string Gauges::line() const {
    char text[256];
    std::snprintf(text, sizeof text, "%.1f\t%.1f\t%.1f\t%zu\t%zu\t%zu\t%zu\t%lu\t%lu\t%zu\t%ld\t%zu",
                  residentMb, peakMb, heapMb, textures, spriteFrames, imageScopes, scopeFrames, nodes,
                  objects, listeners, actions, sounds);
    return text;
}

}  // namespace longsession
