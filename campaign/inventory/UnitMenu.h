// The scrolling list of tower types on the inventory screen: one item per type from the list's item
// template, the selected type marked, its name told to the listeners.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/Observer.h"
#include "framework/loader/NodeExt.h"
#include "framework/scrolling/ScrollMenu.h"

NS_CC_BEGIN

class UnitMenu : public ScrollMenu, public NodeExt {
public:
    UnitMenu() = default;

    bool init() override { return ScrollMenu::init(); }
    Node* asNode() override { return this; }

    // Appends the item of one tower type; nothing, with a log line, when the template gives none.
    void addUnit(const std::string& name);
    // Tells the listeners and marks the item of that name (a name no item has clears every mark).
    void select(Ref* sender, const std::string& name);
    // "selectunit": selects the tower type whose item is being loaded.
    ccMenuCallback getCallback(const std::string& description) override;

    Observer<const std::string&>& getUnitSelectedListeners() { return _unitSelected; }

    // The tower type whose item is loading; empty outside addUnit.
    static std::string unitBeingAdded;

private:
    IntrusivePtr<mlMenuItem> createItem(const std::string& name);

    Observer<const std::string&> _unitSelected;
};

NS_CC_END
