// The card a tower menu shows beside itself (its "desc" node): the tower's name and description and its
// damage, range and speed ratings at a level, beside the menu where it hides the least of the field.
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
    // Beside `menu` (a node drawn at screen scale): left or right of it, level with it or higher or lower,
    // wherever it stays inside the screen below the HUD's row and covers the fewest pads, towers and road
    // points other than the menu's own; facing the screen's middle where two do as well.
    void faceClearest(Node* menu);

private:
    IntrusivePtr<Node> _card;
    // The card's offset from the menu as described, its x taken either way.
    Vec2 _home;
    bool _homeRead = false;
    IntrusivePtr<Label> _name, _text, _damage, _range, _speed;
};

NS_CC_END
