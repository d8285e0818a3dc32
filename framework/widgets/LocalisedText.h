// Texts shown in code from a localisation id. A text set in code is its own source, so a number stays
// that number through a language switch; these keep the id instead, so that the switch translates it
// again.
#pragma once

#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

class mlMenuItem;

// Shows the id's translation on any label; a localised one (Text) keeps the id.
void setLabelTextId(Label* label, const std::string& id);
// Shows `shown` as the item's caption and keeps the id in the caption of each of its states.
void setCaptionId(mlMenuItem* item, const std::string& id, const std::string& shown);

NS_CC_END
