#include "battle/screen/Decoration.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool Decoration::init() {
    KAV_NOT_BUILT("Decoration::init");
    return false;
}

void Decoration::setAction(IntrusivePtr<Action>) {
    KAV_NOT_BUILT("Decoration::setAction");
}

bool Decoration::setProperty(const std::string&, const std::string&) {
    KAV_NOT_BUILT("Decoration::setProperty");
    return false;
}

void Decoration::enableTouches() {
    KAV_NOT_BUILT("Decoration::enableTouches");
}

void Decoration::onTouchesEnded(const std::vector<Touch*>&, Event*) {
    KAV_NOT_BUILT("Decoration::onTouchesEnded");
}

const std::string& Decoration::getActionText() const {
    KAV_NOT_BUILT("Decoration::getActionText");
    return _actionText;
}

void Decoration::setActionText(const std::string&) {
    KAV_NOT_BUILT("Decoration::setActionText");
}

const Vec2& Decoration::getMapPosition() const {
    KAV_NOT_BUILT("Decoration::getMapPosition");
    return _mapPosition;
}

void Decoration::setMapPosition(const Vec2&) {
    KAV_NOT_BUILT("Decoration::setMapPosition");
}

NS_CC_END
