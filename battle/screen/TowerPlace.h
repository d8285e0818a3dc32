// A place on the map where a tower can be built.
#pragma once

#include "battle/board/BoardTypes.h"
#include "cocos2d.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class TowerPlace : public Sprite, public NodeExt {
public:
    TowerPlace() = default;
    using NodeExt::init;
    using Sprite::init;
    // "ini/gamescene/towerplace.xml" first, then the place's own name, position, activity and radius.
    bool init(const TowerPlaceInfo& info);
    Node* asNode() override { return this; }

    // The level file's "radius"; kept, not used by the selection.
    virtual float getRadius() const;
    virtual void setRadius(float radius);
    virtual int getCost() const { return _cost; }
    virtual void setCost(int cost) { _cost = cost; }
    // An inactive place can be selected but opens no build menu.
    virtual bool isActive() const;
    virtual void setActive(bool active);
    // The description's events "selected" and "unselected"; nothing without them.
    void select();
    void deselect();

private:
    float _radius = 1.0f;
    int _cost = 0;
    bool _active = true;
};

NS_CC_END
