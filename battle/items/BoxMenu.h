// The bonus-item box: opens, closes and hands the selected item to its listeners with a map point.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/behaviour/FiniteState.h"
#include "framework/foundations/Observer.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class BoxMenu : public Menu, public NodeExt, public FiniteState::Machine {
public:
    BoxMenu() = default;
    // "ini/gamescene/skillsmenu.xml"; false when it cannot be loaded.
    bool init() override;
    bool init(const std::string& path);
    Node* asNode() override { return this; }

    void open();
    void close();
    void enableItems();
    void onItemUsed(const std::string& name);
    void refreshItems();
    Observer<BoxMenu*, const std::string&, const Vec2&>& getListeners() { return _listeners; }

private:
    Observer<BoxMenu*, const std::string&, const Vec2&> _listeners;
};

NS_CC_END
