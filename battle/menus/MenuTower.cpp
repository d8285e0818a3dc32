/*
 * Runs the menu of a tower that already stands: its upgrade, its sale and its card. setUnit must
 * come before show, which does nothing without a unit; it fills in the prices and marks the
 * buttons for placing. While open, update cancels the map's zoom, lets placeButtons find clear
 * spots for the buttons, and then has the card placed with regard to them. The gold observer
 * switches between the two upgrade items, and hide drops the unit and the observer together.
 * Upgrades and sales are carried out by the board.
 */
#include "battle/menus/MenuTower.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/data/ScoreCounter.h"
#include "app/data/mlTowersInfo.h"
#include "battle/board/RouteGeometry.h"
#include "battle/menus/FieldView.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/BattleScreenSchema.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitParams.h"
#include "battle/waves/WaveIconPlacement.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {

Label* childLabel(Node* parent, const std::string& name) {
    return parent ? dynamic_cast<Label*>(parent->getChildByName(name)) : nullptr;
}

Label* costLabel(mlMenuItem* item) {
    if (!item) return nullptr;
    if (Label* label = childLabel(item, "cost")) return label;
    // The label may sit on the item's picture instead of on the item itself.
    return childLabel(item->getNormalImage(), "cost");
}

void setShown(mlMenuItem* item, bool visible) {
    if (item) item->setVisible(visible);
}

// A node's box on the screen.
Rect screenBox(Node* node) {
    // Two opposite corners are converted and then sorted, so a parent that mirrors its children
    // still yields a box with a positive size. The node must have a parent; update checks that
    // first.
    const Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    const Vec2 low = parent->convertToWorldSpace(box.origin);
    const Vec2 high = parent->convertToWorldSpace(box.origin + Vec2(box.size));
    return Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                std::fabs(high.y - low.y));
}

}  // namespace

MenuTower::~MenuTower() {
    // The observer's callback refers to this menu and must not outlive it.
    stopListening();
}

int MenuTower::upgradeCost(const std::string& tower, int level) {
    const mlTowersInfo::TowerInfo* info = mlTowersInfo::getInstance()->getTower(tower);
    if (!info) return 0;
    // Levels count from 1 and entry 0 is the building price, so a tower's level is also the index
    // of its next upgrade. With costs of 70, 110 and 160, level 1 asks 110, level 2 asks 160, and
    // level 3 has no entry and gets the unaffordable cost.
    if (level < 0 || static_cast<size_t>(level) >= info->cost.size()) return mlTowersInfo::kUnaffordableCost;
    return info->cost[static_cast<size_t>(level)];
}

bool MenuTower::init() {
    if (!ScrollMenu::init()) return false;
    setContentSize(Size::ZERO);
    NodeExt::load("ini/gamescene", "menutower.xml");

    // The last field only says whether a missing "cost" label is worth a log line; the item is
    // used either way.
    struct Slot {
        const char* name;
        IntrusivePtr<mlMenuItem>* item;
        bool costed;
    };
    const Slot slots[] = {
        {"upgrade", &_upgrade, true}, {"upgrade_un", &_upgradeUnavailable, true},  {"sell", &_sell, true},
        {"confirm", &_confirm, true}, {"confirm_un", &_confirmUnavailable, false}, {"lock", &_lock, false}};
    for (const Slot& slot : slots) {
        *slot.item = getItemByName(slot.name);
        // The sale's check takes the sale's place when it shows.
        if (*slot.item && slot.item != &_confirm)
            _homes.push_back({slot.item->get(), (*slot.item)->getPosition()});
        if (!*slot.item)
            log("menutower: no item [%s]", slot.name);
        else if (slot.costed && !costLabel(*slot.item))
            log("menutower: item [%s] has no [cost] label", slot.name);
    }
    // The sale's check gets no callback here: onSell gives it one when it is brought up.
    if (_upgrade) _upgrade->setCallback([this](Ref* sender) { onUpgrade(sender); });
    if (_upgradeUnavailable)
        _upgradeUnavailable->setCallback([this](Ref* sender) { onUpgradeUnavailable(sender); });
    if (_sell) _sell->setCallback([this](Ref* sender) { onSell(sender); });
    if (_lock) _lock->setCallback([this](Ref*) { hide(); });

    _card.bind(this);
    setVisible(false);
    return true;
}

mlMenuItem* MenuTower::getSellItem() const {
    return _sell;
}

mlMenuItem* MenuTower::getItem(const std::string& name) const {
    return getItemByName(name);
}

void MenuTower::setUnit(IntrusivePtr<Unit> tower) {
    _unit = tower;
    // A null unit is stored all the same, after which show and update do nothing.
    if (!_unit) return;
    const std::string name = _unit->getName();
    const int level = _unit->getLevel();
    const std::string cost = std::to_string(upgradeCost(name, level));
    setLabelText(costLabel(_upgrade), cost);
    setLabelText(costLabel(_upgradeUnavailable), cost);
    setLabelText(costLabel(_sell), std::to_string(mlTowersInfo::getInstance()->getSellPrice(name, level)));
    placeUpgradeItems();
    setPosition(_unit->getPosition());
    // Forces a new placement even if the tower stands at the same screen point, since the
    // upgrade's home may differ from tower to tower.
    _buttonsPlaced = false;

    // The card tells of the level the tower has (levels count from 1).
    _card.show(name, std::min(level, _unit->getMaxLevel()) - 1);
}

void MenuTower::placeButtons(const Vec2& tower) {
    // Called each frame, but the search below is run again only when the tower has moved on the
    // screen or the homes have changed.
    if (_buttonsPlaced && tower == _buttonsTower) return;
    _buttonsPlaced = true;
    _buttonsTower = tower;

    // The groups in the layout's order, the upgrade's first: each keeps clear of those placed before it.
    struct Group {
        Vec2 home;
        std::vector<mlMenuItem*> items;
    };
    std::vector<Group> groups;
    // Items that share a home move as one group, as the two upgrade items do: placeUpgradeItems
    // gives both the same point, so the exact comparison finds them. Thus one can replace the
    // other without a jump.
    for (const Home& home : _homes) {
        if (!home.item->getParent()) continue;
        auto same =
            std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.home == home.at; });
        if (same == groups.end())
            groups.push_back({home.at, {home.item}});
        else
            same->items.push_back(home.item);
    }
    if (groups.empty()) return;

    // The HUD's buttons, and the wave and new-creature icons on show: each takes its own taps.
    std::vector<Rect> tapped = waveIconPlacement::battleHud();
    for (const std::vector<Rect>& boxes :
         {waveIconPlacement::shownWaveIcons(), waveIconPlacement::newCreatureIcons()})
        tapped.insert(tapped.end(), boxes.begin(), boxes.end());
    fieldView::Surroundings field = fieldView::around(tower, tapped, kHudBand);
    field.margin = kButtonMargin;
    const Rect own = waveIconPlacement::towerBox(tower);
    const Vec2 origin = convertToWorldSpace(Vec2::ZERO);
    // The screen length of one unit of the menu's own space: if (0, 0) lands at x 200 and (1, 0)
    // at 201.5, an item 60 wide covers 90 pixels.
    const float scale = convertToWorldSpace(Vec2(1, 0)).x - origin.x;
    for (Group& group : groups) {
        // The group's box about its items' position, on the screen; the widest and tallest of them.
        Size size;
        for (mlMenuItem* item : group.items)
            size = Size(std::max(size.width, item->getContentSize().width),
                        std::max(size.height, item->getContentSize().height));
        size = size * scale;
        const Vec2 anchor = group.items.front()->getAnchorPoint();
        // An item's position is that of its anchor, while boxes are weighed by their centre. An
        // anchor of (0, 0) on a group 40 wide puts the centre 20 to the right; a middle anchor
        // needs no correction.
        const Vec2 toCentre((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height);
        auto boxAround = [&](const Vec2& centre) {
            return Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
        };
        const Vec2 home = convertToWorldSpace(group.home) + toCentre;
        auto cost = [&](const Vec2& centre) { return fieldView::spotCost(boxAround(centre), home, field); };
        Vec2 best = home;
        float bestCost = cost(home);
        // The layout's spot is given up only if it leaves the screen or touches something kept in
        // view; merely hiding some of the field does not move a button.
        if (bestCost >= fieldView::kOverKept) {
            // Every spot whose box comes within the reach of the tower's, on a grid laid from the tower, then
            // finer about the best of it.
            constexpr float kStep = 8;
            // The farthest the group's centre may lie from the tower. With a tower box 60 wide, a
            // reach of 10 and a group 40 wide this is 30 + 10 + 20 = 60, and the grid of 8 then
            // runs from -64 to 56.
            const float halfWidth = own.size.width / 2 + kButtonReach + size.width / 2;
            // Up and down are reckoned apart, because the tower's box need not be centred on its
            // point.
            const float below = tower.y - own.getMinY() + kButtonReach + size.height / 2;
            const float above = own.getMaxY() - tower.y + kButtonReach + size.height / 2;
            for (float x = -std::ceil(halfWidth / kStep) * kStep; x <= halfWidth; x += kStep)
                for (float y = -std::ceil(below / kStep) * kStep; y <= above; y += kStep)
                    if (const float c = cost(tower + Vec2(x, y)); c < bestCost) {
                        best = tower + Vec2(x, y);
                        bestCost = c;
                    }
            // The centre is fixed before the finer pass, as best changes during it. Steps of 2 up
            // to 6 each way fill the gap between neighbouring grid points 8 apart; if no grid
            // point was cheaper, the pass goes about the home itself.
            const Vec2 coarse = best;
            for (int i = -3; i <= 3; ++i)
                for (int j = -3; j <= 3; ++j) {
                    const Vec2 centre =
                        coarse + Vec2(static_cast<float>(i), static_cast<float>(j)) * (kStep / 4);
                    if (const float c = cost(centre); c < bestCost) {
                        best = centre;
                        bestCost = c;
                    }
                }
        }
        // An unmoved group gets its layout position back as it was, without rounding from the trip
        // through screen space. A moved one has the anchor's offset taken off again before
        // conversion.
        for (mlMenuItem* item : group.items)
            item->setPosition(best == home ? group.home
                                           : item->getParent()->convertToNodeSpace(best - toCentre));
        // The spot just taken counts as kept in view for the groups that follow, so they avoid it.
        field.keep.push_back(boxAround(best));
    }
    if (_confirm && _sell) _confirm->setPosition(_sell->getPosition());
}

void MenuTower::placeUpgradeItems() {
    if (!_unit) return;
    const ParamCollection& params = getParamCollection();
    std::string place = params.get("posupgrade_" + _unit->getName());
    // A tower without an entry of its own uses the default point; if that cannot be read as a
    // point either, the origin is taken.
    if (place.empty()) place = params.get("posupgrade_default");
    const auto checked = SchemaReader(kav::data::kBattleScreenSchema, "ini/gamescene/menutower.xml")
                             .point("menutower", "posupgrade", place);
    const Vec2 position =
        checked ? Vec2(static_cast<float>(checked->first), static_cast<float>(checked->second)) : Vec2::ZERO;
    // Changes only the homes. The items themselves move when update next calls placeButtons, which
    // the cleared flag makes it do.
    for (Home& home : _homes)
        if (home.item == _upgrade || home.item == _upgradeUnavailable) home.at = position;
    _buttonsPlaced = false;
}

void MenuTower::show() {
    if (!_unit) return;
    // Done before the test for an open menu, so calling show again after setUnit moves the circle
    // to the new tower.
    showRangeCircle(_unit->getPosition(), _unit->getRadius());
    if (!_hidden) return;
    _hidden = false;
    _upgradeShown = unitParamFlag(*_unit, "showmenu_upgrade", true);
    // Outside a battle the index is -1, which leaves the sale's fallback on; level index 0 turns
    // the fallback off.
    const int levelIndex = GameLayer::current ? GameLayer::current->getBoard().getLevelIndex() : -1;
    const bool sellShown = unitParamFlag(*_unit, "showmenu_sell", levelIndex != 0);
    setShown(_sell, sellShown);
    setEnabled(true);
    setVisible(true);
    runEvent("appearance");
    runEvent(_upgradeShown ? "show_upgradebutton" : "hide_upgradebutton");
    placeUpgradeItems();
    ScoreCounter::getInstance()
        ->observer(ScoreCounter::kBattleMoney)
        .add(static_cast<int>(getObjectId()), [this](int gold) { updateAvailability(gold); });
    _listening = true;
    // Comes after the upgrade button's event, so the visibility that follows from gold and level
    // is set last.
    updateAvailability(0);
    hideConfirmation();
    scheduleUpdate();
}

void MenuTower::updateAvailability(int) {
    if (!_unit) return;
    // The gold is read here rather than taken from the parameter, so show can pass 0.
    const int gold = ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney);
    const int cost = upgradeCost(_unit->getName(), _unit->getLevel());
    // A tower whose file hides the upgrade shows neither item, whatever the gold.
    const bool upgradable = _upgradeShown && _unit->getLevel() != _unit->getMaxLevel();
    // At a cost of 110, 110 gold shows the upgrade and 109 its unavailable twin; at the top level
    // neither shows.
    setShown(_upgrade, upgradable && gold >= cost);
    setShown(_upgradeUnavailable, upgradable && gold < cost);
    setShown(_lock, false);
}

void MenuTower::onUpgrade(Ref*) {
    if (_hidden || !_unit) return;
    // The board is called first because hide() resets _unit.
    if (GameLayer* layer = GameLayer::current) layer->getBoard().upgradeTower(_unit);
    hideConfirmation();
    hide();
}

void MenuTower::onUpgradeUnavailable(Ref*) {
    if (_hidden) return;
    // Closes only when the tutorial takes up the event; otherwise the tap changes nothing.
    if (TutorialManager::getInstance()->dispatch("level_haventgear_upgrade")) hide();
}

void MenuTower::onSell(Ref*) {
    if (_hidden || !_confirm || !_sell) return;
    // The first tap sells nothing: it lays the check over the sale's button, and the tower goes on
    // the second tap.
    _confirm->setCallback([this](Ref* sender) { onSellConfirmed(sender); });
    setShown(_confirmUnavailable, false);
    _confirm->setPosition(_sell->getPosition());
    // The check covers the sale's price: it carries the price itself.
    if (Label* price = costLabel(_sell)) setLabelText(costLabel(_confirm), price->getString());
    _confirm->setVisible(true);
    hideRangeCircle();
}

void MenuTower::onSellConfirmed(Ref*) {
    if (_hidden || !_unit) return;
    // As with the upgrade, the unit is handed over before hide() lets go of it.
    if (GameLayer* layer = GameLayer::current) layer->getBoard().sellTower(_unit);
    setShown(_confirm, false);
    hide();
}

void MenuTower::hideConfirmation() {
    setShown(_confirm, false);
    setShown(_confirmUnavailable, false);
}

void MenuTower::stopListening() {
    if (!_listening) return;
    ScoreCounter::getInstance()->observer(ScoreCounter::kBattleMoney).remove(static_cast<int>(getObjectId()));
    _listening = false;
}

void MenuTower::hide() {
    if (_hidden) return;
    _hidden = true;
    // Taps are switched off at once, while the disappearance event may still be playing.
    setEnabled(false);
    runEvent("disappearance");
    // From here on update, updateAvailability and the sale's callback find no unit and return.
    _unit.reset();
    stopListening();
    hideConfirmation();
    hideRangeCircle();
    unscheduleUpdate();
}

void MenuTower::update(float) {
    if (!_unit) return;
    Node* objects = GameLayer::current ? GameLayer::current->getObjects() : nullptr;
    if (!isRangeCircleShown() && objects) showRangeCircle(_unit->getPosition(), _unit->getRadius());

    // Cancels the scaling of all ancestors so the buttons keep their size on the screen as the map
    // zooms: ancestors at 0.5 and 1.2 make 0.6, and the menu is scaled by about 1.67. A product of
    // zero is skipped to avoid dividing by it. This must come before placeButtons, which measures
    // the items through the menu's scale.
    float scale = 1;
    for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        scale *= ancestor->getScale();
    if (scale != 0) setScale(1.0f / scale);

    Node* map = _unit->getParent();
    // Converted through the unit's own parent, since the unit's position is given in that space.
    const Vec2 tower = map ? map->convertToWorldSpace(_unit->getPosition()) : convertToWorldSpace(Vec2::ZERO);
    placeButtons(tower);

    // Every item, shown or not: the gold may bring the upgrade up under a card laid over its place.
    std::vector<Rect> items;
    for (mlMenuItem* item :
         {_upgrade.get(), _upgradeUnavailable.get(), _lock.get(), _sell.get(), _confirm.get()})
        if (item && item->getParent()) items.push_back(screenBox(item));
    // Comes last, so that the card is laid out against the places the buttons have just been
    // given.
    _card.faceClearest(this, tower, items);
}

NS_CC_END
