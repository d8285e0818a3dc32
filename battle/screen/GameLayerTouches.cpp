// The input side of the battle screen: how touches reach the map, which tower or tower place a tap hits,
// the build and upgrade menus that follow the selection, a bonus item dropped by a tap, and the tower
// places the layer keeps for the board.
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/items/BoxMenu.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/BattleScreenSchema.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/TowerPlace.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitParams.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/TextConvert.h"
#include "framework/resources/AudioEngine.h"
#include "framework/resources/ImageManager.h"
#include "framework/scrolling/Scroller.h"

// Touch points are turned into map coordinates through the scroller before any hit test, so the
// tests hold wherever the map is dragged. A touch's start stores the unit under it in `_touches`
// by touch id, and its end selects that unit only if the same one is found again. The scroller
// sees each event first, and when it reports a move at the end, no tap is handled. A tap updates
// two separate selections, `_selectedUnit` with the upgrade menu and `_selectedPlace` with the
// build menu, in that order.
NS_CC_BEGIN

namespace {

// A touch that moved less than this between down and up is a tap.
constexpr float kTapDistance = 50;
// The place ellipse: 100 points to each side, 66.7 up and down.
constexpr float kPlaceReachSq = 10000;
// Used when a unit has no radius parameter of its own or the reader gives no value for it.
constexpr float kUnitTouchRadius = 50;

// Only these four spellings count as yes; "1" or "YES" is a no.
bool isYes(const std::string& text) {
    return text == "yes" || text == "Yes" || text == "true" || text == "True";
}

// A tower stands well above its foot: a tap anywhere on its drawn parts hits it, not only near the foot.
bool pictureHolds(Unit* unit, const Vec2& mapPoint) {
    Node* map = unit->getParent();
    if (!map) return false;
    // A child's bounding box is in its parent's coordinates, so the map point goes through world
    // space into the unit's own.
    const Vec2 local = unit->convertToNodeSpace(map->convertToWorldSpace(mapPoint));
    for (Node* child : unit->getChildren()) {
        auto* picture = dynamic_cast<Sprite*>(child);
        if (picture && picture->isVisible() && picture->getBoundingBox().containsPoint(local)) return true;
    }
    return false;
}

}  // namespace

// The listener is taken out before it is added again, as the dispatcher must not hold one listener
// twice. `_inputAllowed` is not changed here, and the handlers still check it.
void GameLayer::setNormalTouchMode() {
    if (!_touchListener) return;
    _touchListener->setEnabled(false);
    getEventDispatcher()->removeEventListener(_touchListener);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    _touchListener->setEnabled(true);
}

Unit* GameLayer::getSelectedUnit() const {
    return _selectedUnit;
}

const std::vector<IntrusivePtr<TowerPlace>>& GameLayer::getTowerPlaces() const {
    return _towerPlaces;
}

void GameLayer::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (!_inputAllowed) return;
    // Counted before the scroller may take the touches, so that onTouchesEnded still handles their
    // end.
    ++_activeTouches;
    // Touches taken by the scroller store no unit, so their end cannot select one, though it can
    // still select a tower place.
    if (_scroller && _scroller->touchesBegan(touches)) return;
    for (Touch* touch : touches) {
        if (!touch || !_scroller) continue;
        const Vec2 point = _scroller->convertToNodeSpace(touch->getLocation());
        if (IntrusivePtr<Unit> unit = findUnitAt(point)) _touches[touch->getID()] = TouchInfo{unit, touch};
    }
}

void GameLayer::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (_inputAllowed && _scroller) _scroller->touchesMoved(touches);
}

void GameLayer::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (!_inputAllowed || _activeTouches == 0) return;
    const bool moved = _scroller && _scroller->touchesEnded(touches);
    // Clearing the box is enough: dropBonusItem tests it first, so the name and position left
    // behind are not used.
    if (moved) {
        // A drag drops the held item without using it.
        _heldBonusItem.box.reset();
    } else {
        // The item goes to the point stored with it in onBonusItemSelected, not to where this
        // touch ended. The tap then goes on to select as usual.
        dropBonusItem();
        for (Touch* touch : touches) {
            if (!touch || !_scroller) continue;
            auto entry = _touches.find(touch->getID());
            Node* began = entry == _touches.end() ? nullptr : entry->second.node.get();
            const Vec2 point = _scroller->convertToNodeSpace(touch->getLocation());
            // Both points use the scroller's present transform, so the tap limit is in map points:
            // at a map scale of 2, a finger that moved 80 on the screen moved 40 here and still
            // taps.
            const Vec2 start = _scroller->convertToNodeSpace(touch->getStartLocation());
            IntrusivePtr<Unit> unit = findUnitAt(point);
            if (start.distance(point) < kTapDistance) {
                // `unit` is tested first because on empty ground both pointers are null and would
                // compare equal.
                if (unit && unit.get() == began) {
                    selectUnit(unit);
                } else {
                    if (_upgradeMenu) _upgradeMenu->hide();
                    showTouchEffect(convertToNodeSpace(touch->getLocation()));
                }
                // This follows selectUnit on purpose of order: where a unit and a place are both
                // hit, the place wins and closes the upgrade menu just opened.
                selectTowerPlaceAt(point);
            }
            // Once the unit is forgotten, the next tap on it opens its menu instead of closing it.
            if (!unit) _selectedUnit.reset();
        }
    }
    // Entries go after drags as well as taps, so a touch id used again cannot match an old unit.
    for (Touch* touch : touches)
        if (touch) _touches.erase(touch->getID());
    _activeTouches = std::max(0, _activeTouches - 1);
}

void GameLayer::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    onTouchesEnded(touches, event);
}

IntrusivePtr<TowerPlace> GameLayer::findTowerPlace(const Vec2& mapPoint) const {
    IntrusivePtr<TowerPlace> best;
    float bestDistance = 999999;
    for (const IntrusivePtr<TowerPlace>& place : _towerPlaces) {
        if (!place->isVisible()) continue;
        const float dx = std::fabs(mapPoint.x - place->getPositionX());
        const float dy = std::fabs(mapPoint.y - place->getPositionY());
        // Scaling dy by 1.5 makes the circle an ellipse: 60 across and 50 up gives 3600 + 5625 =
        // 9225, a hit, while 60 and 55 gives about 10406, a miss.
        if (dx * dx + (1.5f * dy) * (1.5f * dy) > kPlaceReachSq) continue;
        // Strictly nearer only: of two places as near, the earlier wins.
        const float distance = mapPoint.distance(place->getPosition());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = place;
        }
    }
    return best;
}

IntrusivePtr<TowerPlace> GameLayer::getTowerPlaceAt(const Vec2& mapPoint) const {
    return findTowerPlace(mapPoint);
}

// A unit without "showmenu" can be found, and unit types are not filtered here: selectUnit turns
// away those that are neither tower nor base.
IntrusivePtr<Unit> GameLayer::findUnitAt(const Vec2& mapPoint) const {
    if (!_objects) return {};
    IntrusivePtr<Unit> best;
    float bestDistance = 4194304;
    for (Node* child : _objects->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child);
        if (!unit) continue;
        const ParamCollection& params = unit->getParamCollection();
        auto menu = params.find("showmenu");
        if (menu != params.end() && !isYes(menu->second)) continue;
        auto radius = params.find("menutowerradiusactivete");
        const float reach =
            radius == params.end()
                ? kUnitTouchRadius
                : static_cast<float>(
                      SchemaReader(kav::data::kBattleScreenSchema, "ini/units/" + unit->getName() + ".xml")
                          .value("paramcollection", radius->first, radius->second)
                          .value_or(kUnitTouchRadius));
        const float distance = mapPoint.distance(unit->getPosition());
        // Nearness is measured to the unit's position even for a hit on its picture: a tap 100
        // above one tower's foot and 40 from another's selects the other if both are hit.
        if ((distance < reach || pictureHolds(unit, mapPoint)) && distance < bestDistance) {
            bestDistance = distance;
            best = unit;
        }
    }
    return best;
}

void GameLayer::selectUnit(Unit* unit) {
    if (!unit) return;
    const int type = unit->getUnitType();
    if (type != UNIT_TYPE_TOWER && type != UNIT_TYPE_BASE) return;
    const bool show = unitParamFlag(*unit, "showmenu", true);
    // A tap on the unit already selected falls to the else branch and closes the menu, so taps on
    // one tower toggle it.
    if (show && unit != _selectedUnit && _upgradeMenu) {
        _upgradeMenu->setUnit(unit);
        // Towers and the base share this menu, so the item's visibility is set each time;
        // otherwise a tower chosen after the base would have no sell item.
        if (mlMenuItem* sell = _upgradeMenu->getSellItem()) sell->setVisible(type != UNIT_TYPE_BASE);
        _upgradeMenu->show();
        _selectedUnit = unit;
    } else {
        if (_selectedUnit) _selectedUnit->runEvent("ondeselect");
        if (_upgradeMenu) _upgradeMenu->hide();
        _selectedUnit.reset();
    }
    TutorialManager::getInstance()->dispatch("level_selecttower");
}

// Returns true only if a place is selected afterwards. A first tap on an active pad lights it and
// opens the menu, a second closes both, and a tap on another pad moves the selection there.
bool GameLayer::selectTowerPlaceAt(const Vec2& mapPoint) {
    IntrusivePtr<TowerPlace> old = std::move(_selectedPlace);
    _selectedPlace = findTowerPlace(mapPoint);
    // A second tap on a lit pad puts it out only while its menu shows: one whose menu a hint closed (out of
    // coppers) opens the menu again.
    const bool menuShown = _buildMenu && !_buildMenu->isHidden();
    // A place that is not active opens no build menu, so a second tap puts it out whatever the
    // menu shows.
    const bool again = _selectedPlace && _selectedPlace == old && (menuShown || !_selectedPlace->isActive());
    if (!_selectedPlace || again) {
        if (_buildMenu) _buildMenu->hide();
        _selectedPlace.reset();
    }
    // Deselecting comes before selecting: when the same pad is chosen again to reopen its menu, it
    // must end up lit.
    if (old) old->deselect();
    if (!_selectedPlace) return false;
    _selectedPlace->select();
    notifyPlaceSelected(_selectedPlace);
    if (_upgradeMenu) _upgradeMenu->hide();
    if (_selectedPlace->isActive() && _buildMenu) {
        _buildMenu->show();
        _buildMenu->setPlacePosition(_selectedPlace->getPosition());
    }
    return true;
}

void GameLayer::onUnitLeft(Unit* unit) {
    if (!unit) return;
    // The menu's unit is checked apart from `_selectedUnit`, which onTouchesEnded can clear while
    // the menu still shows that unit.
    if (_upgradeMenu && _upgradeMenu->getUnit() == unit) _upgradeMenu->hide();
    if (_selectedUnit == unit) _selectedUnit.reset();
}

void GameLayer::notifyPlaceSelected(TowerPlace* place) {
    TutorialManager::getInstance()->dispatch("level_selectplace_" + place->getName());
    AudioEngine::getInstance()->playEffect("##select_place##");
}

void GameLayer::showTouchEffect(const Vec2& screenPoint) {
    Sprite* effect = createSpriteFromFrameOrFile("game::empty_touch.png");
    if (!effect) return;
    effect->setPosition(screenPoint);
    effect->setScale(0);
    addChild(effect, 9);
    // Both actions last 0.5 seconds and run together; the sprite removes itself when the scaling
    // ends.
    effect->runAction(Sequence::create(ScaleTo::create(0.5f, 1.0f), RemoveSelf::create(), nullptr));
    effect->runAction(FadeTo::create(0.5f, 128));
}

void GameLayer::onBonusItemSelected(BoxMenu* box, const std::string& item, const Vec2& mapPoint) {
    _heldBonusItem = HeldBonusItem{item, mapPoint, box};
}

bool GameLayer::dropBonusItem() {
    // The box is moved out before the attempt, so the item is let go even if the board refuses it.
    // The box hears of the use only on success.
    IntrusivePtr<BoxMenu> box = std::move(_heldBonusItem.box);
    _heldBonusItem.box.reset();
    if (!box || !_board.applyBonusItem(_heldBonusItem.position, _heldBonusItem.name)) return false;
    box->onItemUsed(_heldBonusItem.name);
    return true;
}

IntrusivePtr<TowerPlace> GameLayer::addTowerPlace(const TowerPlaceInfo& info) {
    // A visible place whose tap ellipse covers the new position blocks it, and the caller gets
    // null.
    if (getTowerPlaceAt(info.position)) return {};
    IntrusivePtr<TowerPlace> place = ::create<TowerPlace>(info);
    if (!place) return {};
    _towerPlaces.push_back(place);
    if (_objects) {
        const int z = place->getLocalZOrder();
        // Without a z order of its own, a place is sorted by height: y 300 gives -300 and y 120
        // gives -120, so the lower one is drawn in front.
        _objects->addChild(place, z != 0 ? z : static_cast<int>(std::trunc(-place->getPositionY())));
    }
    return place;
}

// Taken by value, so the place stays alive while it leaves the map and the list.
void GameLayer::removeTowerPlace(IntrusivePtr<TowerPlace> place) {
    auto found = std::find(_towerPlaces.begin(), _towerPlaces.end(), place);
    if (found != _towerPlaces.end()) {
        if (_objects) _objects->removeChild(place, true);
        _towerPlaces.erase(found);
        _selectedPlace.reset();
    }
    // A point far off the map hits no place, so this closes the build menu and clears the
    // selection. After a removal the selection is already empty, so the removed place is not
    // deselected.
    selectTowerPlaceAt(Vec2(-9999, -9999));
}

IntrusivePtr<TowerPlace> GameLayer::getSelectedTowerPlace() const {
    return _selectedPlace;
}

NS_CC_END
