// The upgrade and sell menu of a built tower: the upgrade at one click when the gold covers it, the sale
// at two ("sell", then "confirm"), their costs, the tower's description at its level and its range. Its
// items "upgrade", "upgrade_un", "sell", "confirm", "confirm_un" and "lock" come from
// "ini/gamescene/menutower.xml"; a missing one is logged and the menu works without it.
#pragma once

#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "battle/menus/TowerCard.h"
#include "framework/loader/NodeExt.h"
#include "framework/scrolling/ScrollMenu.h"
#include "battle/units/Unit.h"

NS_CC_BEGIN

class Unit;

class MenuTower : public ScrollMenu, public NodeExt {
public:
    // The screen's top band the HUD's row takes: the menu keeps below it.
    static constexpr float kHudBand = 88;
    // How far a button keeps inside the screen's edges, and how far from its tower's box it may stand when
    // its described place does not do.
    static constexpr float kButtonMargin = 8;
    static constexpr float kButtonReach = 48;

    MenuTower() = default;
    // Stops listening to the gold.
    ~MenuTower() override;
    bool init() override;
    Node* asNode() override { return this; }

    // Costs, description and place for the tower; null only clears it.
    void setUnit(IntrusivePtr<Unit> tower);
    Unit* getUnit() const { return _unit; }
    void show();
    void hide();
    bool isHidden() const { return _hidden; }
    // Open, with its buttons where it placed them for its tower: until then they stand where they stood
    // for the last one, and nothing should keep off them.
    bool buttonsPlaced() const { return !_hidden && _buttonsPlaced; }
    void updateAvailability(int ignored);
    mlMenuItem* getSellItem() const;
    mlMenuItem* getItem(const std::string& name) const;
    void update(float dt) override;
    void onUpgrade(Ref* sender);
    // "upgrade_un": tells the tutorials; the menu closes when one of them takes it.
    void onUpgradeUnavailable(Ref* sender);
    void onSell(Ref* sender);
    void onSellConfirmed(Ref* sender);

    // Entry `level` of the tower's cost list (0 for an unknown tower, the unaffordable mark past its end).
    static int upgradeCost(const std::string& tower, int level);

private:
    void placeUpgradeItems();
    // The items about the tower standing at `tower` on the screen, each group of them (those the layout
    // puts in one place: the upgrade and its grey twin, the sale and its checks) where the layout puts
    // it when it stands there whole inside the screen, below the HUD's row, off the HUD and the wave and
    // new-creature icons on show, and clear of the tower, the roads' entrances and the groups placed
    // before it; else at the spot within kButtonReach of
    // the tower's box that is, hiding the least of the field, nearest to its described place. Placed again
    // only when the tower moved on the screen.
    void placeButtons(const Vec2& tower);
    void hideConfirmation();
    void stopListening();

    bool _hidden = true;
    bool _listening = false;
    bool _upgradeShown = true;
    IntrusivePtr<Unit> _unit;
    IntrusivePtr<mlMenuItem> _upgrade, _upgradeUnavailable, _sell, _confirm, _confirmUnavailable, _lock;
    TowerCard _card;
    // Each item's place about the tower as described.
    struct Home {
        mlMenuItem* item;
        Vec2 at;
    };
    std::vector<Home> _homes;
    Vec2 _buttonsTower;
    bool _buttonsPlaced = false;
};

NS_CC_END
