#include "battle/tutorials/TutorialManager.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

IntrusivePtr<Tutorial> Tutorial::create(const std::string& path) {
    return ::create<Tutorial>(path);
}

bool Tutorial::init(const std::string&) {
    KAV_NOT_BUILT("Tutorial::init");
    return false;
}

ccMenuCallback Tutorial::getCallback(const std::string&) {
    KAV_NOT_BUILT("Tutorial::getCallback");
    return {};
}

bool Tutorial::setProperty(int, const std::string&) {
    KAV_NOT_BUILT("Tutorial::setProperty");
    return false;
}

bool TutorialManager::dispatch(const std::string&) {
    KAV_NOT_BUILT("TutorialManager::dispatch");
    return false;
}

bool TutorialManager::close(Tutorial*) {
    KAV_NOT_BUILT("TutorialManager::close");
    return false;
}

void TutorialManager::reset() {
    KAV_NOT_BUILT("TutorialManager::reset");
}

void TutorialManager::load() {
    KAV_NOT_BUILT("TutorialManager::load");
}

NS_CC_END
