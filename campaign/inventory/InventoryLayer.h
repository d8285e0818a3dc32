// The gear inventory screen: the gear grid, the tower-type list and the details panel wired together, the
// sell and upgrade commands, and the one offer of more inventory slots.
#pragma once

#include <string>

#include "cocos2d.h"
#include "app/gear/GearItem.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/LayerExt.h"

NS_CC_BEGIN

class DialogConfirm;
class InventoryGearList;
class UnitDetails;
class UnitMenu;

class InventoryLayer : public LayerExt {
public:
    static constexpr const char* kLayoutPath = "ini/inventory/layer.xml";

    InventoryLayer();
    ~InventoryLayer() override;

    // The plain layer (the factory's "inventorylayer"): no file, nothing wired; the tutorial hears
    // "inventory_didopened" half a second later.
    bool init() override;
    // The whole screen from the layout; false, with every missing node logged, when the layout lacks one
    // of the eight nodes the screen needs.
    virtual bool init(const std::string& path);

    virtual IntrusivePtr<InventoryGearList> getGearList() const;
    virtual IntrusivePtr<UnitMenu> getUnitMenu() const;
    virtual IntrusivePtr<UnitDetails> getUnitDetails() const;

    // Pops the scene, whatever the argument: the back key closes the inventory as "close" does.
    void disappear(bool force) override;
    // "close", "sell", "upgrade", "unitinfo", then the layer's descriptions.
    ccMenuCallback getCallback(const std::string& description) override;
    using NodeExt::setProperty;
    // "dispatchkey" (also offered to the base) and "showdialogs".
    bool setProperty(const std::string& name, const std::string& value) override;

    bool getShowDialogs() const { return _showDialogs; }
    void setShowDialogs(bool show) { _showDialogs = show; }
    const std::string& getUnitInfoPath() const { return _unitInfoPath; }

    // Offers more slots on the running scene; full: the caller found no free slot. Empty when the player
    // said earlier not to be asked (then the slots are bought at once, when the crystals suffice) or the
    // dialog cannot be made. A bag at the most slots a start keeps gets, whatever was said, the notice
    // that it can grow no more ("dialog_expandinventorymost"), which sells nothing.
    static IntrusivePtr<DialogConfirm> showExpandDialog(bool full);
    // The expansion dialog's answer: true closes it. Too few crystals keep it open, change nothing and
    // open the glimmer market over it.
    // The slots stop at that most; the last few before it cost their share of a whole expansion.
    static bool onExpandAnswer(int answer);

    // The glimmer market over the running scene, as every purchase the player cannot pay opens it; it
    // closes after a purchase. False when there is no scene or market to show.
    static bool offerGlimmers();

    void onGearSelected(const GearItemPtr& gear, int count);
    void onGearPicked(const GearItemPtr& gear);
    void onUnitSelected(const std::string& name);
    void updateCounter();

    // The upgrade button: a stack of two or more upgrades, a single gear shows why it cannot.
    void upgrade();
    void showUnitInfo();

private:
    void setInfoVisible(bool visible);

    IntrusivePtr<MenuItem> _sellButton;
    IntrusivePtr<MenuItem> _upgradeButton;
    IntrusivePtr<Label> _sellPrice;
    IntrusivePtr<Label> _upgradePrice;
    IntrusivePtr<Label> _counter;
    std::string _unitInfoPath;
    bool _showDialogs = true;
    IntrusivePtr<InventoryGearList> _gearList;
    IntrusivePtr<UnitMenu> _unitMenu;
    IntrusivePtr<UnitDetails> _unitDetails;
};

NS_CC_END
