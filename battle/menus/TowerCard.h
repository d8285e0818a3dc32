// The card a tower menu shows beside itself (its "desc" node): the tower's name and description and its
// damage, range and speed ratings at a level, on the side of the menu that faces the middle of the screen.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class TowerCard {
public:
    // The card of the menu and its labels; any of them may be missing, and is then left alone.
    void bind(Node* menu);
    // The tower's texts and its ratings at `level` (0 the first; 0 for a level the tables do not reach).
    void show(const std::string& tower, int level);
    // The tower's name and ratings, with the text of `reasonId` in place of its description.
    void showReason(const std::string& tower, const std::string& reasonId);
    // On the menu's left where the menu stands right of the screen's middle (`x` in screen points), else on
    // its right.
    void faceMiddle(float x);

private:
    IntrusivePtr<Node> _card;
    IntrusivePtr<Label> _name, _text, _damage, _range, _speed;
};

NS_CC_END
