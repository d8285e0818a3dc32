#include "battle/events/BattleEvents.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

#define KAV_EVENT_STUBS(Class)                                     \
    void Class::execute(NodeExt*) {                                \
        KAV_NOT_BUILT(#Class "::execute");                         \
    }                                                              \
    void Class::setParam(const std::string&, const std::string&) { \
        KAV_NOT_BUILT(#Class "::setParam");                        \
    }                                                              \
    std::string Class::getParam(const std::string&) {              \
        KAV_NOT_BUILT(#Class "::getParam");                        \
        return {};                                                 \
    }

KAV_EVENT_STUBS(EventCreateUnit)
KAV_EVENT_STUBS(EventWildFire)
KAV_EVENT_STUBS(EventAreaDamage)
KAV_EVENT_STUBS(EventWaveGenerator)
KAV_EVENT_STUBS(EventPlayerDamage)
KAV_EVENT_STUBS(EventKillTarget)

#undef KAV_EVENT_STUBS

bool EventWaveGenerator::loadXmlEntity(const std::string&, const pugi::xml_node&) {
    KAV_NOT_BUILT("EventWaveGenerator::loadXmlEntity");
    return false;
}

void EventWaveGenerator::onFrame(float) {
    KAV_NOT_BUILT("EventWaveGenerator::onFrame");
}

NS_CC_END
