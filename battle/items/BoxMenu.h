// The bonus-item box: opens, closes and hands the chosen item to its listeners with a map point.
//
// Its description lists the items under "boxitems" (name and "consumable"), before the children, since
// each item's menu item calls back by its name. Consumable items are counted in the user data and
// disabled when none is left; the others only cool down. The box never acts on the board: the game
// layer applies a dropped item and reports back through onItemUsed.
#pragma once

#include <map>
#include <string>

#include "cocos2d.h"
#include "framework/behaviour/FiniteState.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Observer.h"
#include "framework/loader/NodeExt.h"
#include "framework/widgets/MenuItemCooldown.h"

NS_CC_BEGIN

class BoxMenu : public Menu, public NodeExt, public FiniteState::Machine {
public:
    // The machine's states and events.
    enum StateId { kStateClose = 0, kStateOpen = 1, kStateWait = 2 };
    enum EventId { kEventOpen = 0, kEventClose = 1, kEventChoose = 2, kEventBack = 3 };
    // After a close the box takes no touch for this long.
    static constexpr float kCloseBlock = 0.5f;

    BoxMenu() = default;
    // "ini/gamescene/skillsmenu.xml"; false when it cannot be loaded.
    bool init() override;
    bool init(const std::string& path);
    Node* asNode() override { return this; }
    void onEnter() override;
    bool onTouchBegan(Touch* touch, Event* event) override;

    void open();
    void close();
    // The first wave's call: every item with a node is enabled, a consumable one only with a count.
    void enableItems();
    // The level's end: the box takes no touch from now on, a charm chosen is put back.
    void endPlay();
    // After the board applied the item: one less of a consumable, then its cooldown, or disabled when
    // none is left.
    void onItemUsed(const std::string& name);
    // Count labels, and consumable items enabled again once bought.
    void refreshItems();
    // Told (box, item name, point in the map's space) when the chosen item is dropped on the map.
    Observer<BoxMenu*, const std::string&, const Vec2&>& getListeners() { return _listeners; }

    // "open", "close", "itemshop" and each item's name, then the base descriptions.
    ccMenuCallback getCallback(const std::string& description) override;
    // "boxitems", then the base.
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

    const std::map<std::string, bool>& getItems() const { return _items; }
    const std::string& getChosenName() const { return _chosenName; }
    // -1 before init.
    int getStateId() const;
    // Null for an unknown name or a node that is no cooldown item.
    MenuItemCooldown* findItem(const std::string& name);

private:
    void buildMachine();
    void onEnterClose();
    void chooseItem(Ref* sender, const std::string& name);
    void dropChosen(const Vec2& location);
    void releaseChosen();
    bool isAutoClose() const;
    void openItemShop();

    Observer<BoxMenu*, const std::string&, const Vec2&> _listeners;
    IntrusivePtr<MenuItemCooldown> _chosen;
    std::string _chosenName;
    std::map<std::string, bool> _items;
    bool _ended = false;
};

NS_CC_END
