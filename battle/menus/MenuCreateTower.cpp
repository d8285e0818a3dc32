/*
 * Drives the menu that builds a tower on a chosen place. init sorts the layout's items into tower
 * items, their unavailable twins and the two confirmation marks; show then starts the gold
 * observer and the per-frame update, and hide ends both. A click goes through onItemClicked, which
 * either explains why the tower is barred or places a mark over the item, and confirm passes the
 * tower's name to the board. The item maps, the excluded list and the battle gold together decide
 * in updateAvailability which of each pair is seen. arrangeClearOfPlace moves the bar and card
 * whenever the place has moved on the screen.
 */
#include "battle/menus/MenuCreateTower.h"

#include <algorithm>

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "battle/board/RouteGeometry.h"
#include "battle/menus/FieldView.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

namespace {

constexpr const char* kConfirm = "confirm";
constexpr const char* kConfirmUnavailable = "confirm_un";
// These are the text ids barredReason returns. kReasonLocked is also compared against in
// updateAvailability, to tell a locked tower from an excluded one.
constexpr const char* kReasonLocked = "build_locked";
constexpr const char* kReasonExcluded = "build_excluded";
constexpr const char* kReasonExcludedHard = "build_excluded_hard";

Label* childLabel(Node* parent, const std::string& name) {
    return parent ? dynamic_cast<Label*>(parent->getChildByName(name)) : nullptr;
}

// An item's "cost" label: its own child, or one on its normal image.
Label* costLabel(MenuItem* item) {
    if (!item) return nullptr;
    if (Label* label = childLabel(item, "cost")) return label;
    auto* sprite = dynamic_cast<MenuItemSprite*>(item);
    return sprite ? childLabel(sprite->getNormalImage(), "cost") : nullptr;
}

}  // namespace

// Accepts null, so callers can pass what costLabel found without checking it.
void setLabelText(Label* label, const std::string& text) {
    if (!label) return;
    if (auto* translated = dynamic_cast<Text*>(label)) translated->setSourceText(text);
    label->setString(text);
}

MenuCreateTower::~MenuCreateTower() {
    // The gold observer holds a plain pointer to this menu, so it must be gone before the menu is.
    stopListening();
}

int MenuCreateTower::towerCost(const std::string& tower) {
    const mlTowersInfo::TowerInfo* info = mlTowersInfo::getInstance()->getTower(tower);
    if (!info) return 0;
    // The first cost is the price of building; MenuTower::upgradeCost reads the later entries of
    // the same list for the upgrades.
    return info->cost.empty() ? mlTowersInfo::kUnaffordableCost : info->cost.front();
}

bool MenuCreateTower::init() {
    if (!Node::init()) return false;
    NodeExt::load("ini/gamescene", "menucreatetower.xml");

    Node* content = getChildByName("content");
    _menu = content ? content->getChildByName("menu") : nullptr;
    if (!_menu) log("menucreatetower: no [content/menu]: no tower to build");

    UserData* user = UserData::getInstance();
    _lockImage = getParamCollection().get("image_lock");
    const std::string& lockImage = _lockImage;
    const Vector<Node*> children = _menu ? _menu->getChildren() : Vector<Node*>();
    for (Node* child : children) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item) continue;
        const std::string name = item->getName();
        if (name == kConfirm || name == kConfirmUnavailable) {
            const bool available = name == kConfirm;
            (available ? _confirm : _confirmUnavailable) = item;
            item->setVisible(false);
            // The flag is fixed per mark, so confirm knows from it whether the gold was there
            // without looking at the sender.
            item->setCallback([this, available](Ref* sender) { confirm(sender, available); });
            continue;
        }
        const bool twin = name.find("_un") != std::string::npos;
        // The last three characters are cut, so "_un" has to end the name: "archer_un" is filed
        // under "archer", the same key as its available item. A tower's own name must not contain
        // "_un", or it would be taken for a twin.
        const std::string tower = twin && name.size() >= 3 ? name.substr(0, name.size() - 3) : name;
        (twin ? _unavailableItems : _items)[tower] = item;
        item->setCallback([this, available = !twin](Ref* sender) { onItemClicked(sender, available); });
        // The twin's own picture is remembered because updateAvailability puts the lock over it
        // while the tower is excluded and needs the picture back when the exclusion is lifted.
        if (auto* image = dynamic_cast<mlMenuItem*>(item); image && twin)
            _twinImages[tower] = image->getImageNormal();
        if (!twin && user->getTowerUpgradeLevel(tower) == 0) {
            if (auto* image = dynamic_cast<mlMenuItem*>(item)) {
                image->setImageNormal(lockImage);
                image->setImageSelected(lockImage);
            }
        }
    }
    for (const auto& [tower, item] : _items) {
        if (!_unavailableItems.count(tower))
            log("menucreatetower: tower item [%s] has no unavailable twin [%s_un]", tower.c_str(),
                tower.c_str());
        const mlTowersInfo::TowerInfo* info = mlTowersInfo::getInstance()->getTower(tower);
        if (info && info->cost.empty())
            log("menucreatetower: tower [%s] has no cost: never buildable", tower.c_str());
    }

    _card.bind(this);
    if (content) _barHome = content->getPosition();
    if (Node* card = getChildByName("desc")) {
        const Size size = card->getContentSize();
        // Moves the anchor to the card's middle without moving the card, so that its position can
        // serve as the centre of its box later. A card of 200 by 100 anchored at its lower left
        // corner and placed at (10, 20) gets its home at (110, 70).
        _cardHome = card->getPosition() + Vec2((0.5f - card->getAnchorPoint().x) * size.width,
                                               (0.5f - card->getAnchorPoint().y) * size.height);
        card->setAnchorPoint(Vec2(0.5f, 0.5f));
        card->setPosition(_cardHome);
    }

    // lockBusy waits this long after both showing and hiding; a layout without a timed
    // "appearance" action leaves the field's default.
    if (auto* timed = dynamic_cast<FiniteTimeAction*>(getAction("appearance").get()))
        _appearanceTime = timed->getDuration();
    return true;
}

MenuItem* MenuCreateTower::getItem(const std::string& tower) const {
    auto found = _items.find(tower);
    return found == _items.end() ? nullptr : found->second.get();
}

MenuItem* MenuCreateTower::getUnavailableItem(const std::string& tower) const {
    auto found = _unavailableItems.find(tower);
    return found == _unavailableItems.end() ? nullptr : found->second.get();
}

void MenuCreateTower::lockBusy() {
    // The flag is cleared by an action on this node, so it stays set while the node's actions are
    // paused, for instance before the node is on the stage.
    _busy = true;
    runAction(Sequence::create(DelayTime::create(_appearanceTime),
                               CallFunc::create([this] { _busy = false; }), nullptr));
}

void MenuCreateTower::show() {
    // _hidden starts out false, so this has an effect only after a hide().
    if (_busy || !_hidden) return;
    lockBusy();
    _hidden = false;
    _arranged = false;  // the towers about the place may have changed since it was last open
    // Drops the mark and pick left from the last opening before the items' visibility is worked
    // out anew below.
    withdrawConfirmation();
    runEvent("appearance");
    startListening();
    fillCosts();
    updateAvailability(0);
    scheduleUpdate();
}

void MenuCreateTower::hide() {
    if (_busy || _hidden) return;
    lockBusy();
    _hidden = true;
    withdrawConfirmation();
    runEvent("disappearance");
    hideRangeCircle();
    stopListening();
    unscheduleUpdate();
}

void MenuCreateTower::startListening() {
    // The object id is the key under which the observer is filed; stopListening must use the same
    // one to remove it.
    ScoreCounter::getInstance()
        ->observer(ScoreCounter::kBattleMoney)
        .add(static_cast<int>(getObjectId()), [this](int gold) { updateAvailability(gold); });
    _listening = true;
}

void MenuCreateTower::stopListening() {
    // The flag makes a second call harmless: hide() and the destructor both come here.
    if (!_listening) return;
    ScoreCounter::getInstance()->observer(ScoreCounter::kBattleMoney).remove(static_cast<int>(getObjectId()));
    _listening = false;
}

void MenuCreateTower::fillCosts() {
    for (const auto& [tower, item] : _items) {
        // Written to both items of the pair, so the price does not change when one gives way to
        // the other.
        const std::string cost = std::to_string(towerCost(tower));
        setLabelText(costLabel(item), cost);
        setLabelText(costLabel(getUnavailableItem(tower)), cost);
    }
}

bool MenuCreateTower::isExcluded(const std::string& tower) const {
    return std::find(_excludedTowers.begin(), _excludedTowers.end(), tower) != _excludedTowers.end();
}

// Being locked is tested before being excluded, so a tower that is both reports the lock. Game
// mode 1 has its own wording for an exclusion; without a running battle the ordinary one is used.
std::string MenuCreateTower::barredReason(const std::string& tower) const {
    if (UserData::getInstance()->getTowerUpgradeLevel(tower) == 0) return kReasonLocked;
    if (!isExcluded(tower)) return {};
    GameLayer* layer = GameLayer::current;
    return layer && layer->getBoard().getGameMode() == 1 ? kReasonExcludedHard : kReasonExcluded;
}

void MenuCreateTower::updateAvailability(int) {
    // The parameter is unused and the gold is read afresh, which is why callers other than the
    // observer may pass 0.
    const int gold = ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney);
    for (const auto& [tower, item] : _items) {
        const std::string reason = barredReason(tower);
        const bool locked = reason == kReasonLocked;
        const bool excluded = !reason.empty() && !locked;
        // A locked tower keeps its lock whatever the gold; a price beside a lock would read as buyable.
        const bool available = locked || (gold >= towerCost(tower) && !excluded);
        // For a tower costing 70, 70 gold shows the item and 69 shows its twin. An excluded one
        // shows its twin however much gold there is.
        item->setVisible(available);
        if (Label* cost = costLabel(item)) cost->setVisible(!locked);
        MenuItem* twin = getUnavailableItem(tower);
        // Without a twin there is nothing to stand in, so a tower out of reach leaves its cell
        // empty.
        if (!twin) continue;
        twin->setVisible(!available);
        if (Label* cost = costLabel(twin)) cost->setVisible(!excluded);
        auto* image = dynamic_cast<mlMenuItem*>(twin);
        auto original = _twinImages.find(tower);
        if (image && !_lockImage.empty() && original != _twinImages.end()) {
            // The picture is chosen again on each pass, so lifting an exclusion brings the twin's
            // own picture back.
            const std::string& wanted = excluded ? _lockImage : original->second;
            image->setImageNormal(wanted);
            image->setImageSelected(wanted);
        }
    }
    // A confirmation waiting for gold turns into a real one once the gold is there.
    if (_confirm && _confirmUnavailable && _confirmUnavailable->isVisible() &&
        gold >= towerCost(_confirmUnavailable->getName())) {
        // The waiting mark carries the tower's name, given to it in onItemClicked, and the test
        // above finds the price by it. The picked item is still the twin here; confirm cuts "_un"
        // from its name, so the right tower is built.
        _confirmUnavailable->setVisible(false);
        _confirm->setVisible(true);
        _confirm->setPosition(_confirmUnavailable->getPosition());
    }
}

void MenuCreateTower::addExcludedTower(const std::string& name) {
    _excludedTowers.push_back(name);
    // Refreshes at once, so an open menu shows the exclusion without waiting for the gold to
    // change.
    updateAvailability(0);
}

void MenuCreateTower::withdrawConfirmation() {
    // In a layout without "confirm" a click goes straight to confirm, so there is no mark to take
    // away and the picked item is left as it is.
    if (!_confirm) return;
    _confirm->setVisible(false);
    if (_confirmUnavailable) _confirmUnavailable->setVisible(false);
    if (_selectedItem) _selectedItem->setVisible(true);
    _selectedItem.reset();
}

void MenuCreateTower::onItemClicked(Ref* sender, bool available) {
    if (_hidden) return;
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item) return;
    std::string barred = item->getName();
    // Towers are looked up by their plain name, and a twin's carries three characters more:
    // "archer_un" becomes "archer".
    if (!available && barred.size() >= 3) barred.resize(barred.size() - 3);
    if (const std::string reason = barredReason(barred); !reason.empty()) {
        explainBarred(barred, reason);
        return;
    }
    // Has to come before the new pick is stored, because it clears _selectedItem.
    withdrawConfirmation();
    _selectedItem = item;
    std::string tower = item->getName();
    if (_confirm) {
        MenuItem* moved = _confirm;
        if (!available) {
            if (tower.size() >= 3) tower.resize(tower.size() - 3);
            if (_confirmUnavailable) {
                // The mark takes the tower's name so that updateAvailability can tell when the
                // gold suffices for it.
                _confirmUnavailable->setName(tower);
                moved = _confirmUnavailable;
            } else {
                // With no "confirm_un" in the layout, a tower the gold does not cover gets its
                // description but no mark.
                moved = nullptr;
            }
        }
        if (moved) {
            // The marks and the tower items are children of the same menu node, so the position
            // can be copied without conversion.
            moved->setPosition(item->getPosition());
            // The check covers the cell's price: it carries the price itself.
            if (Label* price = costLabel(item)) setLabelText(costLabel(moved), price->getString());
            moved->setVisible(true);
        }
    }
    _selectedName = tower;
    runEvent("onclick");
    runEvent("onclickby_" + tower);

    // Without a confirmation the name still carries "_un": the description is the tower's own.
    std::string shown = item->getName();
    if (!available && shown.size() >= 3) shown.resize(shown.size() - 3);
    fillDescription(shown);
    // A layout without a confirmation item builds on the first click.
    if (!_confirm) confirm(sender, available);
}

void MenuCreateTower::explainBarred(const std::string& tower, const std::string& reason) {
    // The card says why; no check mark offers a build, and the menu stays for another tower.
    withdrawConfirmation();
    // Cleared so that getSelectedName does not go on reporting an earlier pick while the card
    // speaks of a barred tower.
    _selectedName.clear();
    runEvent("onclick");
    _card.showReason(tower, reason);
    hideRangeCircle();
}

void MenuCreateTower::fillDescription(const std::string& tower) {
    // The second argument counts levels from 0, so this is the card for the tower as first built.
    _card.show(tower, 0);
    mlTowersInfo* towers = mlTowersInfo::getInstance();
    const mlTowersInfo::TowerInfo* info = towers->getTower(tower);

    // A rating of 1 gives no radius and 10 gives the catalogue's largest: with a largest radius of
    // 270, a rating of 4 gives 3 * 270 / 9 = 90. A tower without ratings passes 0.
    float radius = 0;
    if (info && !info->rangeRating.empty())
        radius = (info->rangeRating.front() - 1.0f) * towers->getMaxRadius() / 9.0f;
    showRangeCircle(_placePosition, radius);
}

void MenuCreateTower::confirm(Ref*, bool available) {
    if (_hidden) return;
    if (!available) {
        // The menu closes only if the tutorial answers the event; otherwise it stays open with the
        // mark waiting for gold.
        if (TutorialManager::getInstance()->dispatch("level_haventgear_build")) hide();
        return;
    }
    // The name is copied here because withdrawConfirmation resets the picked item. _selectedName
    // serves when no item is held.
    std::string tower = _selectedItem ? _selectedItem->getName() : _selectedName;
    const size_t twin = tower.find("_un");
    if (twin != std::string::npos) tower.resize(twin);
    withdrawConfirmation();
    runEvent("onconfirm");
    if (GameLayer* layer = GameLayer::current) layer->getBoard().buildTower(tower);
    hide();
}

void MenuCreateTower::setPlacePosition(const Vec2& position) {
    _placePosition = position;
    _arranged = false;
    // Arranged straight away rather than at the next update, so that the bar is not drawn for a
    // frame over the new place.
    arrangeClearOfPlace();
}

void MenuCreateTower::arrangeClearOfPlace() {
    Node* content = getChildByName("content");
    Node* card = getChildByName("desc");
    if (!content) return;
    // The place is kept in the map's space and moves on the screen with the map, whereas the costs
    // below are weighed in screen space. Without a battle the position is used as it stands.
    Vec2 place = _placePosition;
    if (GameLayer* layer = GameLayer::current)
        if (Node* map = layer->getScroller()) place = map->convertToWorldSpace(_placePosition);
    // Weighed again only when the place moved on the screen (the map panned, another place was picked).
    if (_arranged && place == _arrangedFor) return;
    _arranged = true;
    _arrangedFor = place;

    Node* picture = content->getChildByName("bar");
    // A missing bar or card has a size of zero; the search still runs, and a missing card adds
    // nothing to the cost.
    const Size bar = picture ? picture->getContentSize() : Size::ZERO;
    const Size cardSize = card ? card->getContentSize() : Size::ZERO;
    const Size screen = Director::getInstance()->getVisibleSize();
    // At the bottom as described, or at the top under the HUD's row with the card as far below the bar; the
    // card anywhere along the bar's side of the screen, kGap inside its sides, every kStep from where the
    // description puts it.
    constexpr float kGap = 8, kStep = 8;
    // Puts the bar's upper edge exactly at the lower edge of the HUD's band.
    const float topBar = screen.height - MenuTower::kHudBand - bar.height / 2;
    // Mirrors the card's offset: a card 100 above the bar at the bottom hangs 100 below it at the
    // top.
    const float topCard = topBar - (_cardHome.y - _barHome.y);
    const float cardX = convertToWorldSpace(_cardHome).x;
    // The shifts that bring the card to the screen's sides. On a screen 1000 wide, a card 300 wide
    // centred at 400 may go from 158 to 842, so leftmost is -242 and rightmost 442. Clamping at 0
    // keeps the home position among the choices even when the card does not fit there.
    const float leftmost = std::min(0.0f, kGap + cardSize.width / 2 - cardX);
    const float rightmost = std::max(0.0f, screen.width - kGap - cardSize.width / 2 - cardX);
    std::vector<float> shifts = {0.0f, leftmost, rightmost};
    // Works outward on both sides at once, each side stopping at its own limit: with -242 and 442
    // the steps go to -240 and 440. The exact ends are already in the list.
    for (float shift = kStep; shift < std::max(-leftmost, rightmost); shift += kStep) {
        if (-shift > leftmost) shifts.push_back(-shift);
        if (shift < rightmost) shifts.push_back(shift);
    }

    // The bar and its card both keep the place's tower in view and hide as little of the field as they
    // can, each weighed as the tower card weighs its spot.
    const fieldView::Surroundings field = fieldView::around(place, {}, MenuTower::kHudBand);
    auto box = [](const Vec2& centre, const Size& size) {
        return Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
    };
    // Homes are converted to screen points because spotCost measures the distance from them in the
    // same space as the boxes.
    const Vec2 barHome = convertToWorldSpace(_barHome), cardHome = convertToWorldSpace(_cardHome);
    auto cost = [&](const Vec2& barAt, const Vec2& cardAt) {
        float total = fieldView::spotCost(box(convertToWorldSpace(barAt), bar), barHome, field);
        if (card) total += fieldView::spotCost(box(convertToWorldSpace(cardAt), cardSize), cardHome, field);
        return total;
    };
    Vec2 bestBar = _barHome, bestCard = _cardHome;
    float bestCost = cost(bestBar, bestCard);
    // The bar only changes between bottom and top and the card follows its row; the sideways
    // shifts are the card's alone.
    for (const auto& [barY, cardY] : {std::pair{_barHome.y, _cardHome.y}, std::pair{topBar, topCard}})
        for (float shift : shifts) {
            const Vec2 barAt(_barHome.x, barY), cardAt(_cardHome.x + shift, cardY);
            // The strict comparison keeps the earlier candidate on a tie, and the search starts
            // from the homes, so nothing moves without a gain.
            if (const float c = cost(barAt, cardAt); c < bestCost) {
                bestBar = barAt;
                bestCard = cardAt;
                bestCost = c;
            }
        }
    content->setPosition(bestBar);
    if (card) card->setPosition(bestCard);
}

void MenuCreateTower::update(float) {
    // Runs each frame while the menu is open, but returns early as long as the place keeps its
    // point on the screen.
    arrangeClearOfPlace();
}

NS_CC_END
