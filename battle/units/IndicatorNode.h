// The health bar over a unit, 30 x 4: a green foreground over a red background, both anchored at their
// left edge, so shrinking the foreground uncovers the red from the right.
#pragma once

#include "cocos2d.h"

NS_CC_BEGIN

class IndicatorNode : public Node {
public:
    IndicatorNode() = default;
    // False when the bar's image cannot be made.
    bool init() override;
    Sprite* getForeground() const;
    Sprite* getBackground() const { return _background; }

private:
    // Children of this node, which owns them.
    Sprite* _background = nullptr;
    Sprite* _foreground = nullptr;
};

NS_CC_END
