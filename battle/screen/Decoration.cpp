/*
 * Gives a map prop its looping or one-time action and turns taps on it into a reward. The
 * description's properties arrive through setProperty, which stores the tap count and the pay and
 * switches the listener on; onTouchesEnded then counts the taps down. It works through
 * GameLayer::current, which supplies the input gate, the map's coordinates and the award display,
 * so without a current layer a tap does nothing. The last tap pays, reports to the quest counter
 * and the tutorials, and takes the prop off the map.
 */
#include "battle/screen/Decoration.h"

#include <cstdlib>

#include "app/data/ScoreCounter.h"
#include "battle/screen/BattleScreenSchema.h"
#include "battle/screen/GameLayer.h"
#include "battle/tutorials/TutorialManager.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

bool Decoration::init() {
    return Sprite::init();
}

void Decoration::setAction(IntrusivePtr<Action> action) {
    _action = action;
    if (!_action) return;
    if (Action* copy = _action->clone()) runAction(copy);
}

bool Decoration::setProperty(const std::string& name, const std::string& value) {
    if (name == "interactive") {
        // Any value: the property's presence makes the decoration touchable.
        enableTouches();
        return true;
    }
    if (name == "touches" || name == "scores") {
        // Both numbers go through the schema's bounds, and a value the reader gives no number for
        // is stored as 0.
        const SchemaReader reader(kav::data::kBattleScreenSchema, xmlLoader::loading_file());
        (name == "touches" ? _touches : _scores) =
            static_cast<int>(reader.value("decoration", name, value).value_or(0));
        return true;
    }
    return NodeExt::setProperty(name, value);
}

void Decoration::enableTouches() {
    // A second listener would count every tap twice.
    if (_listener) return;
    _listener = EventListenerTouchAllAtOnce::create();
    _listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesEnded(touches, event);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

void Decoration::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    GameLayer* layer = GameLayer::current;
    if (touches.empty() || !touches.front() || !layer || !layer->getObjects()) return;
    // A blocking tutorial or the entrance pan holds the whole battle's input, the props' taps too.
    if (!layer->isInputAllowed()) return;
    Node* objects = layer->getObjects();
    // Only the first touch of the event is tested, in the space of the objects node, where
    // loadLevel puts the decorations.
    const Vec2 point = objects->convertToNodeSpace(touches.front()->getLocation());
    if (!checkPointInNode(this, point)) return;

    // With 3 touches the first two taps leave 2 and 1 and run "touch", and the third reaches 0 and
    // pays. A count that starts at 0 goes to -1 and on down, so it never reaches the reward.
    --_touches;
    if (_touches != 0) {
        runEvent("touch");
        return;
    }
    // Held while it leaves its parent, which also ends its touch listener.
    IntrusivePtr<Decoration> self(this);
    ScoreCounter::getInstance()->add(ScoreCounter::kBattleMoney, _scores, false);
    layer->showScoresAward(_scores, objects->convertToWorldSpace(point));
    if (mlUserData* userData = mlUserData::current())
        userData->set<int>("questlumberjackcounter", userData->get<int>("questlumberjackcounter", 0) + 1);
    TutorialManager::getInstance()->dispatch("decaration_activated");
    removeFromParent();
}

const std::string& Decoration::getActionText() const {
    return _actionText;
}

void Decoration::setActionText(const std::string& text) {
    _actionText = text;
}

const Vec2& Decoration::getMapPosition() const {
    return _mapPosition;
}

void Decoration::setMapPosition(const Vec2& position) {
    _mapPosition = position;
}

NS_CC_END
