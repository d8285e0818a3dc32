// The card a tower menu shows beside itself (its "desc" node): the tower's name and description and its
// damage, range and speed ratings at a level, beside its tower where it hides the least of the field.
#pragma once

#include <string>
#include <vector>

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
    // How far the card may stand from its tower's box, along either axis.
    static constexpr float kReach = 160;
    // The card of `menu` (a node drawn at screen scale) for the tower standing at `tower` on the screen:
    // within kReach of the tower's box, inside the screen below the HUD's row, clear of the tower and of
    // `keep` (screen boxes: the menu's items), wherever it hides the least of the roads, then of the
    // other pads and towers; the nearest to its described place, on the side facing the screen's middle,
    // where two do as well. Placed again only when the menu or the tower moved on the screen.
    void faceClearest(Node* menu, const Vec2& tower, const std::vector<Rect>& keep);

private:
    IntrusivePtr<Node> _card;
    // The card's offset from the menu as described, its x taken either way.
    Vec2 _home;
    bool _homeRead = false;
    // Where the menu and the tower stood on the screen when the card was last placed.
    Vec2 _placedOrigin, _placedTower;
    bool _placed = false;
    IntrusivePtr<Label> _name, _text, _damage, _range, _speed;
};

NS_CC_END
