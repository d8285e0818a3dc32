#include "battle/screen/UnitInfo.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool UnitInfo::init(const std::string&) {
    KAV_NOT_BUILT("UnitInfo::init");
    return false;
}

ccMenuCallback UnitInfo::getCallback(const std::string&) {
    KAV_NOT_BUILT("UnitInfo::getCallback");
    return {};
}

void UnitInfo::onShowInfo(Ref*) {
    KAV_NOT_BUILT("UnitInfo::onShowInfo");
}

NS_CC_END
