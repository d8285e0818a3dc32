// The "new unit" icon shown when a kind of unit first appears.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class UnitInfo : public Menu, public NodeExt {
public:
    UnitInfo() = default;
    bool init(const std::string& unitName);
    Node* asNode() override { return this; }
    // "showinfo", then the base descriptions.
    ccMenuCallback getCallback(const std::string& description) override;
    void onShowInfo(Ref* sender);
};

NS_CC_END
