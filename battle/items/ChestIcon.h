// A chest dropped on the map; opening it gives its award once.
#pragma once

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class QuestAward;

class ChestIcon : public Menu, public NodeExt {
public:
    ChestIcon() = default;
    bool init(Vec2 position);
    Node* asNode() override { return this; }
    // "open", then the base descriptions.
    ccMenuCallback getCallback(const std::string& description) override;
    void open();

private:
    IntrusivePtr<QuestAward> _award;
};

NS_CC_END
