// Where a battle hint's bubble stands: where its file puts it when that covers none of the field's pads
// and tower tops nor the HUD's buttons, else at the nearest spot that does, so a hint never hides a
// tower the player must watch or a pad it is not about.
#pragma once

#include <vector>

#include "cocos2d.h"

NS_CC_BEGIN

namespace hintPlacement {

// The grid the bubble moves on.
constexpr float kStep = 10;

// The shift that moves `box` to the nearest spot of the grid, wholly inside `screen`, clear of every box
// of `keep`: zero when it stands clear already, and zero when no spot is clear.
Vec2 clearShift(const Rect& box, const std::vector<Rect>& keep, const Size& screen);

// The running battle's boxes a free-standing hint keeps off: the tallest tower on every visible place
// (its pad included), every tower built, and the HUD's buttons and counters.
std::vector<Rect> battleKeep();

// Moves `bubble` (a child of a hint shown over the running battle) by the shift `clearShift` gives for
// the box of all it draws; nothing outside a battle.
void standClear(Node* bubble);

// The screen box of everything `node` draws, its children's pictures included; an empty rectangle for a
// node that draws nothing.
Rect drawnBox(Node* node);

}  // namespace hintPlacement

NS_CC_END
