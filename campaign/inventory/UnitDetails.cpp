/*
 * Shows one tower with its attached gears and statistics, and moves gears onto and off it. The
 * work hangs on _towerName: a selection sets it, refresh rebuilds icons and figures from
 * TowerEquipment and GearsBase, and an inventory change refreshes the same tower. Attaching runs
 * from onGearDropped through tryAttach and confirmAttach to onAttachAnswer; extracting runs from
 * an icon click through requestExtract and confirmExtract to onExtractAnswer. The confirming step
 * calls the answer directly when no question is wanted. bindNodes must run after the layout is
 * loaded and before the first selection, or no gear finds its slot.
 */
#include "campaign/inventory/UnitDetails.h"

#include <cmath>

#include "app/data/UserData.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/TowerEquipment.h"
#include "battle/tutorials/TutorialManager.h"
#include "campaign/quests/QuestManager.h"
#include "campaign/inventory/GearIcon.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/inventory/InventorySchema.h"
#include "framework/loader/xmlLoader.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/resources/AudioEngine.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/widgets/LocalisedText.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

namespace {

// The statistic kind of each gear name.
bool kindOf(const std::string& gear, GearsBase::Kind& kind) {
    // The names match those of gearKinds(). For an unknown name the caller's kind is left as it
    // was, so it may be read only after true.
    static const std::pair<const char*, GearsBase::Kind> kinds[] = {
        {"power", GearsBase::Damage}, {"rate", GearsBase::Rate},           {"radius", GearsBase::Radius},
        {"crit", GearsBase::Crit},    {"critvalue", GearsBase::CritValue},
    };
    for (const auto& [name, value] : kinds) {
        if (gear != name) continue;
        kind = value;
        return true;
    }
    return false;
}

float bonusAt(GearsBase::Kind kind, int level) {
    const GearsBase* base = GearsBase::getInstance();
    switch (kind) {
        case GearsBase::Damage:
            return base->getPowerBonus(level);
        case GearsBase::Radius:
            return base->getRadiusBonus(level);
        case GearsBase::Rate:
            return base->getRateBonus(level);
        case GearsBase::Crit:
            return base->getCritBonus(level);
        case GearsBase::CritValue:
            return base->getCritValueBonus(level);
    }
    // Reached only by a value outside the five kinds; it adds no bonus.
    return 0;
}

SmartScene* sceneOf(Node* node) {
    return dynamic_cast<SmartScene*>(node->getScene());
}

}  // namespace

// The names also build node paths and layout parameters: "power" gives "stats/power",
// "stats/gearpower" and "pos_power". A new kind needs those, a row in kindOf and a value in
// refresh.
const std::vector<std::string>& UnitDetails::gearKinds() {
    static const std::vector<std::string> kinds = {"power", "rate", "radius", "crit", "critvalue"};
    return kinds;
}

UnitDetails::~UnitDetails() {
    InventoryGear::getInstance()->changedListeners.remove(static_cast<int>(_ID));
}

// Registers for inventory changes and leaves the child nodes to bindNodes. A notice before the
// first selection does nothing, because refresh returns on an empty tower name.
bool UnitDetails::init() {
    InventoryGear::getInstance()->changedListeners.add(static_cast<int>(_ID),
                                                       [this] { onInventoryChanged(); });
    return true;
}

// Nodes the layout lacks are tolerated: labels, picture and menu are tested before refresh or the
// preview uses them.
void UnitDetails::bindNodes() {
    _unitSprite = getNodeByPath<Sprite>(this, "unit");
    _nameLabel = getNodeByPath<Label>(this, "name");
    _gearNameLabel = getNodeByPath<Label>(this, "namegear");
    _gearMenu = getNodeByPath<Menu>(this, "stats/menugears");
    const ParamCollection& params = getParamCollection();
    static const SchemaReader reader(kav::data::kInventoryScreenSchema, InventoryLayer::kLayoutPath);
    // A distance in world space, as onGearDropped compares it. Should the reader yield nothing,
    // the radius is 0 and a drop must hit the slot's exact point.
    _cellRadius = static_cast<float>(
        reader.value("paramcollection", "cell_radius", params.get("cell_radius", "")).value_or(0));
    _slotByKind.clear();
    for (const std::string& kind : gearKinds()) {
        _statLabels[kind] = getNodeByPath<Label>(this, "stats/" + kind);
        _previewLabels[kind] = getNodeByPath<Label>(this, "stats/gear" + kind);
        // An unreadable position becomes the panel's origin, so each kind still has an entry and
        // its gear is still shown.
        _slotByKind[kind] =
            xmlLoader::point_property("pos", params.get("pos_" + kind, "")).value_or(Vec2::ZERO);
    }
}

// Fails for a name outside gearKinds(), and for each name before bindNodes; position is then left
// untouched.
bool UnitDetails::slotPosition(const std::string& kind, Vec2& position) const {
    auto found = _slotByKind.find(kind);
    if (found == _slotByKind.end()) return false;
    position = found->second;
    return true;
}

// Cuts to one decimal without rounding: 1.2345 becomes 1234.5, then 1234, and is shown as 123.4.
float UnitDetails::shownPercent(float modifier) {
    return std::trunc(modifier * 1000.0f) / 10.0f;
}

// Null both for an unknown kind and for a label the layout lacks, so callers need a single test.
// previewLabel works the same way.
Label* UnitDetails::statLabel(const std::string& kind) const {
    auto found = _statLabels.find(kind);
    return found == _statLabels.end() ? nullptr : found->second.get();
}

Label* UnitDetails::previewLabel(const std::string& kind) const {
    auto found = _previewLabels.find(kind);
    return found == _previewLabels.end() ? nullptr : found->second.get();
}

// The name is kept because later notices, drops and answers act on the tower shown last.
void UnitDetails::onUnitSelected(const std::string& name) {
    _towerName = name;
    refresh(name);
}

void UnitDetails::onInventoryChanged() {
    refresh(_towerName);
}

// Rebuilds everything from the stored equipment instead of patching what is shown, so it can be
// called after any change.
void UnitDetails::refresh(const std::string& tower) {
    if (tower.empty()) return;
    // The icons must leave the menu before the list forgets them, or the old ones would stay on
    // screen under the new.
    for (const IntrusivePtr<GearIcon>& icon : _slotIcons)
        icon->removeFromParent();
    _slotIcons.clear();

    // A tower without a gear list gets no icons, but its statistics below are still worked out.
    if (const TowerEquipment::Gears* gears = TowerEquipment::getInstance()->getGears(tower)) {
        for (const GearItemPtr& gear : *gears) {
            Vec2 position;
            if (!slotPosition(gear->name, position)) {
                log("UnitDetails: no slot for the gear [%s] of [%s]", gear->name.c_str(), tower.c_str());
                continue;
            }
            IntrusivePtr<GearIcon> icon = createSlotIcon(gear);
            if (!icon) continue;
            icon->setPosition(position);
            if (_gearMenu) _gearMenu->addChild(icon, 1);
            _slotIcons.push_back(icon);
        }
    }

    const GearsBase* base = GearsBase::getInstance();
    const TowerEquipment* equipment = TowerEquipment::getInstance();
    // The base value plus the bonus of the attached gear's level, where level 0 means that no gear
    // of the kind is there. A base of 1 with a bonus of 0.25 gives 1.25, shown as 125 percent.
    auto factor = [&](const char* gear, GearsBase::Kind kind) {
        float value = base->getBase(kind);
        const unsigned int level = equipment->getGearLevel(tower, gear);
        if (level > 0) value += bonusAt(kind, static_cast<int>(level));
        return value;
    };
    const std::pair<const char*, float> values[] = {
        {"power", factor("power", GearsBase::Damage)},         {"rate", factor("rate", GearsBase::Rate)},
        {"radius", factor("radius", GearsBase::Radius)},       {"crit", equipment->getCritModifier(tower)},
        {"critvalue", equipment->getCritValueModifier(tower)},
    };

    // When the picture is missing the previous tower's picture stays, and the log names the
    // missing one.
    const std::string frame = "uniticons::" + tower + ".png";
    if (SpriteFrame* picture = ImageManager::getInstance()->getSpriteFrame(frame)) {
        if (_unitSprite) _unitSprite->setSpriteFrame(picture);
    } else {
        log("UnitDetails: no picture [%s]", frame.c_str());
    }
    for (const auto& [kind, value] : values) {
        if (Label* label = statLabel(kind)) label->setString(toStr(shownPercent(value)) + "%");
    }
    setLabelTextId(_nameLabel.get(), tower + "_name");
    // The old preview was a difference from figures that have just been replaced, so it is
    // cleared.
    showGearPreview(GearItemPtr());
}

// The callback holds the gear itself, and a watch that stops it from using the panel once that is
// destroyed.
IntrusivePtr<GearIcon> UnitDetails::createSlotIcon(const GearItemPtr& gear) {
    IntrusivePtr<GearIcon> icon = ::create<GearIcon>(false, 0, gear);
    if (!icon) return icon;
    LifeToken::Watch alive = _life.watch();
    icon->setCallback([alive, this, gear](Ref* sender) {
        if (!alive.expired()) onSlotIconClicked(sender, gear);
    });
    return icon;
}

void UnitDetails::onSlotIconClicked(Ref* sender, const GearItemPtr& gear) {
    // The refresh that follows removes the icon whose callback is running: it lives to the frame's end.
    if (sender) {
        // With the question switched off, the click runs through to refresh before this method
        // returns, which is why the hold must come first.
        sender->retain();
        sender->autorelease();
    }
    requestExtract(gear);
}

// An extracted gear needs a free slot, so with 20 of 20 used the player is offered more slots
// instead. Buying them does not resume the extraction; the icon has to be clicked again.
void UnitDetails::requestExtract(const GearItemPtr& gear) {
    InventoryGear* inventory = InventoryGear::getInstance();
    if (inventory->getUsedSlots() < inventory->capacity)
        confirmExtract(gear);
    else if (_inventoryLayer)
        InventoryLayer::showExpandDialog(true);
}

void UnitDetails::confirmExtract(const GearItemPtr& gear) {
    if (DialogConfirm::isDontAsk("dialog_extractgear")) {
        onExtractAnswer(DialogConfirm::kConfirmed, gear);
        return;
    }
    IntrusivePtr<DialogConfirm> dialog =
        DialogConfirm::create("ini/inventory/dialog_extractgear.xml", "dialog_extractgear", false);
    SmartScene* scene = sceneOf(this);
    if (!dialog || !scene) return;
    LifeToken::Watch alive = _life.watch();
    // An expired panel answers true, which closes the dialog without touching the gear.
    dialog->getAnswerListeners().add(static_cast<int>(_ID), [alive, this, gear](int answer) {
        return alive.expired() || onExtractAnswer(answer, gear);
    });
    scene->pushLayer(dialog, true);
}

// A cancelled question and an empty gear change nothing and still close the dialog.
bool UnitDetails::onExtractAnswer(int answer, const GearItemPtr& gear) {
    if ((answer & DialogConfirm::kCancelled) || !gear) return true;
    gear->startExtract();
    InventoryGear::getInstance()->save();
    // Sent after the extraction has begun and been saved, so the slot counter and the grid read
    // the new state.
    InventoryGear::getInstance()->changedListeners.notify();
    refresh(_towerName);
    AudioEngine::getInstance()->playEffect("##inventory_action##");
    return true;
}

// The point is in world space. True means that the gear reached the tower, even if its slot turns
// out to be taken or the player then declines, so the grid does not glide the copy back.
bool UnitDetails::onGearDropped(const Vec2& point, const GearItemPtr& gear) {
    if (_towerName.empty() || !gear) return false;
    Vec2 slot;
    if (!slotPosition(gear->name, slot)) {
        log("UnitDetails: no slot takes the gear [%s]", gear->name.c_str());
        return false;
    }
    slot = convertToWorldSpace(slot);
    // With a slot at (100, 100) and a radius of 48, a drop at (130, 140) is 50 away and misses,
    // while one at (120, 130) is about 36 away and hits.
    const bool onSlot = slot.distance(point) <= _cellRadius;
    // The tower's picture is where a player aims a gear first: it takes the gear into the slot of its kind.
    Node* pictureParent = _unitSprite ? _unitSprite->getParent() : nullptr;
    // The hit test wants the point in the space of the picture's parent, hence the conversion;
    // without a picture the slot alone counts.
    const bool onPicture =
        pictureParent && checkPointInNode(_unitSprite, pictureParent->convertToNodeSpace(point));
    if (!onSlot && !onPicture) return false;
    tryAttach(gear);
    return true;
}

// A tower holds one gear of a kind. A taken slot is explained and not swapped: the old gear has to
// be extracted first.
void UnitDetails::tryAttach(const GearItemPtr& gear) {
    if (TowerEquipment::getInstance()->hasGearKind(_towerName, gear->name))
        explainSlotTaken();
    else
        confirmAttach(gear);
}

void UnitDetails::explainSlotTaken() {
    IntrusivePtr<DialogConfirm> dialog =
        DialogConfirm::create("ini/inventory/dialog_slottaken.xml", "dialog_slottaken", false);
    if (SmartScene* scene = sceneOf(this); dialog && scene) scene->pushLayer(dialog, true);
}

// Without an inventory layer questions are on. When they are wanted but the dialog or the scene is
// missing, nothing is attached, as no consent was given.
void UnitDetails::confirmAttach(const GearItemPtr& gear) {
    const bool showDialogs = !_inventoryLayer || _inventoryLayer->getShowDialogs();
    SmartScene* scene = sceneOf(this);
    if (showDialogs && !DialogConfirm::isDontAsk("dialog_attachgear")) {
        IntrusivePtr<DialogConfirm> dialog =
            DialogConfirm::create("ini/inventory/dialog_attachgear.xml", "dialog_attachgear", true);
        if (!dialog || !scene) return;
        LifeToken::Watch alive = _life.watch();
        dialog->getAnswerListeners().add(static_cast<int>(_ID), [alive, this, gear](int answer) {
            return alive.expired() || onAttachAnswer(answer, gear);
        });
        scene->pushLayer(dialog, true);
        return;
    }
    onAttachAnswer(DialogConfirm::kConfirmed, gear);
}

// Attaches to the tower shown when the answer comes. Each path returns true, so the dialog closes
// whether or not the gear was attached.
bool UnitDetails::onAttachAnswer(int answer, const GearItemPtr& gear) {
    if ((answer & DialogConfirm::kCancelled) || !gear || _towerName.empty()) return true;
    // The question may have stood while the gear went elsewhere, or a gear of its kind came first.
    if (gear->isOnTower() || TowerEquipment::getInstance()->hasGearKind(_towerName, gear->name)) return true;
    // The gear on its tower, the tutorial whose task it was and the quests it starts reach the save
    // together: saved alone, a kill after it brought the inventory tutorial back.
    UserData::SaveScope once;
    // The attachment precedes the refresh, which reads icons and levels back from TowerEquipment,
    // and the quest update, so both see the new gear.
    TowerEquipment::getInstance()->attachGear(_towerName, gear);
    refresh(_towerName);
    TutorialManager::getInstance()->dispatch("inventory_gearattached");
    updateQuests();
    AudioEngine::getInstance()->playEffect("##inventory_action##");
    return true;
}

void UnitDetails::updateQuests() {
    QuestManager::getInstance()->update();
}

// A gear named "rate" gives the text id "gearrate_caption", and no gear gives an empty id. The
// count is ignored, so selecting and picking up can share this method.
void UnitDetails::showGearCaption(const GearItemPtr& gear, int) {
    const std::string id = gear ? "gear" + gear->name + "_caption" : std::string();
    setLabelTextId(_gearNameLabel.get(), id);
}

// Shows how the statistic would change with this gear as the one of its kind on the tower. The
// preview labels are hidden first, so at most one kind is visible and an empty gear just clears
// them.
void UnitDetails::showGearPreview(const GearItemPtr& gear) {
    for (const auto& [kind, label] : _previewLabels)
        if (label) label->setVisible(false);
    if (!gear) return;
    Label* preview = previewLabel(gear->name);
    Label* shown = statLabel(gear->name);
    GearsBase::Kind kind;
    if (!preview || !shown || !kindOf(gear->name, kind)) return;

    const GearsBase* base = GearsBase::getInstance();
    // Read back from the label, so the difference is against the figure the player sees, which was
    // cut to one decimal.
    float current = strToFloat(shown->getString());
    // Built from the base and not from the current value, because the gear would replace one of
    // its kind and not add to it.
    const float total = base->getBase(kind) + bonusAt(kind, static_cast<int>(gear->level));
    // A label with no readable number, or one showing 0, falls back to the bare base value in
    // percent.
    if (current == 0) current = base->getBase(kind) * 100;
    // The total is rounded to hundredths of a percent. A base of 1 with a bonus of 0.25 makes 125;
    // against a shown 110 that is +15 in green, against a shown 140 it is -15 in red.
    const float diff = std::trunc(total * 100 * 100 + 0.5f) / 100 - current;
    std::string text;
    Color3B colour = Color3B::RED;
    // No change counts as a gain and is shown in green with a plus; a negative number brings its
    // own sign.
    if (diff >= 0) {
        text = "+";
        colour = Color3B::GREEN;
    }
    text += toStr<float>(diff) + "%";
    preview->setString(text);
    preview->setColor(colour);
    preview->setVisible(true);
}

NS_CC_END
