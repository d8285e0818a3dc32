// The health bar over a unit, 30 x 4.
#pragma once

#include "cocos2d.h"

NS_CC_BEGIN

class IndicatorNode : public Node {
public:
    IndicatorNode() = default;
    bool init() override;
    Sprite* getForeground() const;
};

NS_CC_END
