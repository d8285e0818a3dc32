// The panel of the selected tower type on the inventory screen: picture, name, the five gear statistics
// in percent, one slot per gear kind holding the attached gears, and the preview of a selected gear.
// A gear dropped close to the slot of its kind, or on the tower's picture, goes into that slot when it
// is free; a slot taken already says so. A click on an attached gear takes it off.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/gear/GearItem.h"
#include "campaign/inventory/GearIcon.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class InventoryLayer;

class UnitDetails : public Menu, public NodeExt {
public:
    // The gear kinds, in slot order.
    static const std::vector<std::string>& gearKinds();

    UnitDetails() = default;
    ~UnitDetails() override;

    // Only the inventory listener: the panel's clicks reach the slot icons through its gear menu.
    bool init() override;
    Node* asNode() override { return this; }

    virtual const std::string& getTowerName() const { return _towerName; }
    virtual void setTowerName(const std::string& name) { _towerName = name; }
    virtual InventoryLayer* getInventoryLayer() const { return _inventoryLayer; }
    virtual void setInventoryLayer(InventoryLayer* layer) { _inventoryLayer = layer; }

    // The nodes and parameters of the panel's description.
    void bindNodes();
    void refresh(const std::string& tower);
    void onUnitSelected(const std::string& name);
    void onInventoryChanged();
    void showGearCaption(const GearItemPtr& gear, int count);
    void showGearPreview(const GearItemPtr& gear);
    // True when the drop reached the slot or the picture: the gear is attached, asked about, or the
    // taken slot is explained; false for a drop elsewhere.
    bool onGearDropped(const Vec2& point, const GearItemPtr& gear);

    void requestExtract(const GearItemPtr& gear);
    bool onExtractAnswer(int answer, const GearItemPtr& gear);
    bool onAttachAnswer(int answer, const GearItemPtr& gear);

    // A modifier as the panel shows it: trunc(m x 1000) / 10.
    static float shownPercent(float modifier);
    float getCellRadius() const { return _cellRadius; }
    // The slot of a kind in the panel's space; false for a name outside the five kinds.
    bool slotPosition(const std::string& kind, Vec2& position) const;
    const std::vector<IntrusivePtr<GearIcon>>& getSlotIcons() const { return _slotIcons; }

private:
    IntrusivePtr<GearIcon> createSlotIcon(const GearItemPtr& gear);
    void onSlotIconClicked(Ref* sender, const GearItemPtr& gear);
    void confirmExtract(const GearItemPtr& gear);
    void tryAttach(const GearItemPtr& gear);
    void explainSlotTaken();
    void confirmAttach(const GearItemPtr& gear);
    Label* statLabel(const std::string& kind) const;
    Label* previewLabel(const std::string& kind) const;
    // The quests recompute their active set after an attachment.
    static void updateQuests();

    IntrusivePtr<Sprite> _unitSprite;
    IntrusivePtr<Label> _nameLabel;
    IntrusivePtr<Label> _gearNameLabel;
    std::map<std::string, IntrusivePtr<Label>> _statLabels;
    std::map<std::string, IntrusivePtr<Label>> _previewLabels;
    IntrusivePtr<Menu> _gearMenu;
    std::vector<IntrusivePtr<GearIcon>> _slotIcons;
    float _cellRadius = 0;
    std::map<std::string, Vec2> _slotByKind;
    std::string _towerName;
    InventoryLayer* _inventoryLayer = nullptr;
};

NS_CC_END
