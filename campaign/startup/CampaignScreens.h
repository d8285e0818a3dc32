// Registers with the factory the campaign's screens that the battle and the awards open by key, and
// installs the inventory's expansion offer (app/services/ScreenKeys.h). The start-up calls it with every
// other registration.
#pragma once

#include "cocos2d.h"

NS_CC_BEGIN

class Factory;

void registerCampaignScreens(Factory& factory);

NS_CC_END
