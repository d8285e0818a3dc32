// Instant actions that switch a menu item or menu on or off at their point of an action sequence,
// through the node property "enabled".
#pragma once

#include "cocos2d.h"

NS_CC_BEGIN

class ActionEnable : public ActionInstant {
public:
    static ActionEnable* create();

    ActionInstant* reverse() const override;
    void update(float time) override;
    ActionEnable* clone() const override;

protected:
    ActionEnable() = default;
};

class ActionDisable : public ActionInstant {
public:
    static ActionDisable* create();

    ActionInstant* reverse() const override;
    void update(float time) override;
    ActionDisable* clone() const override;

protected:
    ActionDisable() = default;
};

NS_CC_END
