#include "battle/menus/VictoryMenu.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

bool VictoryMenu::init(bool, int, int) {
    KAV_NOT_BUILT("VictoryMenu::init");
    return false;
}

void VictoryMenu::generateAward(int) {
    KAV_NOT_BUILT("VictoryMenu::generateAward");
}

void VictoryMenu::giveAwards() {
    KAV_NOT_BUILT("VictoryMenu::giveAwards");
}

bool VictoryMenu::canKeepAwards() const {
    KAV_NOT_BUILT("VictoryMenu::canKeepAwards");
    return false;
}

void VictoryMenu::tryLeave() {
    KAV_NOT_BUILT("VictoryMenu::tryLeave");
}

bool VictoryMenu::onExpandAnswer(int) {
    KAV_NOT_BUILT("VictoryMenu::onExpandAnswer");
    return false;
}

void VictoryMenu::onClose(Ref*) {
    KAV_NOT_BUILT("VictoryMenu::onClose");
}

void VictoryMenu::onRestart(Ref*) {
    KAV_NOT_BUILT("VictoryMenu::onRestart");
}

void VictoryMenu::runRestart() {
    KAV_NOT_BUILT("VictoryMenu::runRestart");
}

void VictoryMenu::showAwardInfo(Ref*, int) {
    KAV_NOT_BUILT("VictoryMenu::showAwardInfo");
}

NS_CC_END
