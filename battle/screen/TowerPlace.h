// A place on the map where a tower can be built.
#pragma once

#include "battle/board/BoardTypes.h"
#include "cocos2d.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class TowerPlace : public Sprite, public NodeExt {
public:
    TowerPlace() = default;
    bool init(const TowerPlaceInfo& info);
    Node* asNode() override { return this; }

    float getRadius() const;
    void setRadius(float radius);
    bool isActive() const;
    void setActive(bool active);
    void select();
    void deselect();
};

NS_CC_END
