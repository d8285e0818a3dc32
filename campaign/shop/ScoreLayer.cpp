/*
 * Keeps a bar of labels in step with the gold, fuel and time counters. The constructor subscribes
 * to the three counters and the destructor unsubscribes, so changes reach the bar for its whole
 * life, even before init has found the labels. Init loads the description, looks the labels up and
 * writes the current values. After that the setters do the work: fuel and time are written
 * directly, while gold counts up or down when the label is running.
 */
#include "campaign/shop/ScoreLayer.h"

#include <algorithm>
#include <cmath>

#include "app/data/ScoreCounter.h"
#include "campaign/shop/ShopLayer.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/scrolling/ActionText.h"

NS_CC_BEGIN

ScoreLayer::ScoreLayer() {
    ScoreCounter* counters = ScoreCounter::getInstance();
    // The object's id keys the subscriptions, so several bars can follow the same counters and
    // each removes its own.
    const int id = static_cast<int>(getObjectId());
    counters->observer(ScoreCounter::kTime).add(id, [this](int value) { setTime(value); });
    counters->observer(ScoreCounter::kFuel).add(id, [this](int value) { setFuel(value); });
    counters->observer(ScoreCounter::kGold).add(id, [this](int value) { setGold(value); });
}

ScoreLayer::~ScoreLayer() {
    // The observers captured a bare pointer to this bar; left registered, they would call into a
    // destroyed object at the next change.
    ScoreCounter* counters = ScoreCounter::getInstance();
    const int id = static_cast<int>(getObjectId());
    counters->observer(ScoreCounter::kTime).remove(id);
    counters->observer(ScoreCounter::kFuel).remove(id);
    counters->observer(ScoreCounter::kGold).remove(id);
}

bool ScoreLayer::init(const std::string& path) {
    if (!Layer::init()) return false;
    NodeExt::load(path);
    // A description may leave out a label: the pointer is then null and the setters skip it.
    _goldLabel = dynamic_cast<Label*>(Node::getChildByName("valuegold"));
    _fuelLabel = dynamic_cast<Label*>(Node::getChildByName("valuefuel"));
    _timeLabel = dynamic_cast<Label*>(Node::getChildByName("valuetime"));
    ScoreCounter* counters = ScoreCounter::getInstance();
    _shownGold = counters->get(ScoreCounter::kGold);
    _shownFuel = counters->get(ScoreCounter::kFuel);
    _shownTime = counters->get(ScoreCounter::kTime);
    // Written at once, not counted up to: a dialog opened over the layer straight away pauses its
    // actions, and the plank would stay empty beneath it.
    if (_goldLabel) _goldLabel->setString("@" + std::to_string(_shownGold));
    setFuel(_shownFuel);
    setTime(_shownTime);
    return true;
}

std::vector<Rect> ScoreLayer::getScreenBoxes() {
    std::vector<Rect> boxes;
    for (const char* path : {"panel", "menu/shop"}) {
        Node* node = getNodeByPath(this, path);
        // A missing or hidden node adds no box, so the list can be empty.
        if (!node || !node->isVisible() || !node->getParent()) continue;
        const Rect box = node->getBoundingBox();
        const Vec2 a = node->getParent()->convertToWorldSpace(box.origin);
        const Vec2 b = node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size));
        // In a mirrored parent the corners change sides: x values of -10 and -110 give a left edge
        // of -110 and a width of 100.
        boxes.emplace_back(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    return boxes;
}

ccMenuCallback ScoreLayer::getCallback(const std::string& name) {
    if (name != "shop") return ccMenuCallback();
    LifeToken::Watch alive = _life.watch();
    return [alive, this](Ref*) {
        if (!alive.expired()) openShop();
    };
}

void ScoreLayer::setGold(int value) {
    if (!_goldLabel) return;
    // Beneath a window (the daily award paying out) the bar's actions are paused: a count would stand
    // at the old value until the window closes, so the new one is written at once.
    if (!_goldLabel->isRunning()) {
        // A count left paused would resume later and write its old numbers over the new value.
        _goldLabel->stopActionByTag(kGoldActionTag);
        _shownGold = value;
        _goldLabel->setString("@" + std::to_string(value));
        return;
    }
    // The start is the last target, not the number on the label: if 250 arrives while 100 is still
    // counting to 200, the new count runs from 200 to 250.
    IntrusivePtr<ActionText> count = ::create<ActionText>(kGoldCountSeconds, _shownGold, value, "@", "");
    _shownGold = value;
    if (!count) return;
    count->setTag(kGoldActionTag);
    // Two counts at once would both write the label, so the old one is stopped before the new one
    // starts.
    _goldLabel->stopActionByTag(kGoldActionTag);
    _goldLabel->runAction(count.get());
}

void ScoreLayer::setFuel(int value) {
    _shownFuel = value;
    if (_fuelLabel) _fuelLabel->setString(std::to_string(value));
}

void ScoreLayer::setTime(int seconds) {
    _shownTime = seconds;
    if (_timeLabel) _timeLabel->setString(timeText(seconds));
}

std::string ScoreLayer::timeText(int seconds) {
    // Minutes are not folded into hours: 3700 seconds give "61m 40s".
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    std::string text;
    if (minutes != 0) text += std::to_string(minutes) + "m ";
    if (rest != 0) text += std::to_string(rest) + "s";
    return text;
}

void ScoreLayer::openShop() {
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (!scene) return;
    // The check goes by name among the scene's direct children and keeps repeated taps from
    // stacking shops.
    if (scene->getChildByName("shop")) return;
    IntrusivePtr<ShopLayer> shop = ::create<ShopLayer>(false, false, false);
    if (shop) scene->pushLayer(IntrusivePtr<Layer>(shop), true);
}

NS_CC_END
