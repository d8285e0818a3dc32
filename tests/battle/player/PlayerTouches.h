// What the scripted player's touches find on the battle screen: menu items, the place a tap selects,
// the buttons over the map; and the drag that pans the map.
#pragma once

#include <vector>

#include "cocos2d.h"

NS_CC_BEGIN
class GameLayer;
class TowerPlace;
NS_CC_END

namespace playertest {

// The first menu item on screen under a node, depth first.
cocos2d::MenuItem* firstShownItem(cocos2d::Node* node);
// The place a tap at a map point selects, as the battle picks it: the nearest visible place within
// 100 points, vertical distances counting one and a half times.
const cocos2d::TowerPlace* placeSelectedBy(cocos2d::GameLayer* layer, const cocos2d::Vec2& point);
// A finger put down, moved to `to` and lifted: a drag of the map.
void dragScreen(const cocos2d::Vec2& from, const cocos2d::Vec2& to);
// The screen rectangles of the buttons over the map (pause, shop, speed, bonus items), where a tap
// would press the button instead of reaching the map; the two tower menus are the player's own.
void collectButtons(cocos2d::Node* node, const cocos2d::GameLayer* layer,
                    std::vector<cocos2d::Rect>& buttons);

}  // namespace playertest
