// The build menu over a selected tower place: the towers the player may build, which of them the battle
// gold covers, the description and range of the one picked, and the build on confirmation. Its look comes
// from "ini/gamescene/menucreatetower.xml": a "content/menu" holding one item per tower, each with an
// unavailable twin named tower + "_un", and optionally "confirm" and "confirm_un". The bar and its card
// stand at the bottom of the screen, or at the top below the HUD's row, the card anywhere along the bar's
// side: clear of the place and the tower that would rise on it, wherever they hide the least of the roads,
// then of the other pads and towers, and nearest where the description puts them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "battle/menus/TowerCard.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class MenuCreateTower : public Node, public NodeExt {
public:
    MenuCreateTower() = default;
    // Stops listening to the gold.
    ~MenuCreateTower() override;
    bool init() override;
    Node* asNode() override { return this; }

    // Both are ignored while an appearance or disappearance runs.
    void show();
    void hide();
    bool isHidden() const { return _hidden; }
    // Items the gold covers and the level allows show, the others their twins. A tower barred here shows
    // the lock without a price: a locked one in its item, one the level excludes in its twin.
    void updateAvailability(int ignored);
    // Why the tower cannot be built here: a text id, empty when it can.
    std::string barredReason(const std::string& tower) const;
    void addExcludedTower(const std::string& name);
    // Every entry of the name goes; the tutorials lift a tower's exclusion this way.
    void removeExcludedTower(const std::string& name) {
        std::erase(_excludedTowers, name);
        updateAvailability(0);
    }
    const std::vector<std::string>& getExcludedTowers() const { return _excludedTowers; }
    // For the board, which changes it and then refreshes the availability.
    std::vector<std::string>& getExcludedTowers() { return _excludedTowers; }
    // The place in the map's space; the bar and its card move clear of it.
    void setPlacePosition(const Vec2& position);
    const Vec2& getPlacePosition() const { return _placePosition; }
    // Keeps the bar and its card clear of the place as the map pans.
    void update(float dt) override;
    void onItemClicked(Ref* sender, bool available);
    void confirm(Ref* sender, bool available);

    MenuItem* getItem(const std::string& tower) const;
    MenuItem* getUnavailableItem(const std::string& tower) const;
    MenuItem* getConfirmItem() const { return _confirm; }
    MenuItem* getUnavailableConfirmItem() const { return _confirmUnavailable; }
    const std::string& getSelectedName() const { return _selectedName; }

    // The build cost: 0 for a tower the catalogue does not hold, more than anyone has without costs.
    static int towerCost(const std::string& tower);

private:
    void lockBusy();
    void explainBarred(const std::string& tower, const std::string& reason);
    bool isExcluded(const std::string& tower) const;
    void withdrawConfirmation();
    void fillCosts();
    void fillDescription(const std::string& tower);
    void arrangeClearOfPlace();
    void startListening();
    void stopListening();

    bool _hidden = false;
    bool _busy = false;
    bool _listening = false;
    float _appearanceTime = 0.5f;
    std::string _selectedName;
    Vec2 _placePosition;
    // Where the description puts the bar and the card's centre, at the bottom of the screen.
    Vec2 _barHome, _cardHome;
    // The place's point on the screen when the bar and the card were last arranged.
    Vec2 _arrangedFor;
    bool _arranged = false;
    IntrusivePtr<Node> _menu;
    IntrusivePtr<MenuItem> _confirm;
    IntrusivePtr<MenuItem> _confirmUnavailable;
    IntrusivePtr<MenuItem> _selectedItem;
    TowerCard _card;
    std::map<std::string, IntrusivePtr<MenuItem>> _items;
    std::map<std::string, IntrusivePtr<MenuItem>> _unavailableItems;
    std::map<std::string, std::string> _twinImages;
    std::string _lockImage;
    std::vector<std::string> _excludedTowers;
};

// Sets a label's text so that a language change keeps it (a Text re-translates its source).
void setLabelText(Label* label, const std::string& text);

NS_CC_END
