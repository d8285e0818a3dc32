/*
 * Gives subclasses a window-sized node with empty touch and key hooks to override. Nothing here
 * calls the touch hooks, while setKeyboardEnabled makes a listener that forwards key events to the
 * two key hooks. The listener captures a plain pointer to the layer, so the destructor must take
 * it off the dispatcher.
 */
#include "2d/Layer.h"

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerKeyboard.h"

NS_CC_BEGIN

Layer::Layer() {
    // The position thus places the bottom-left corner, while scaling and rotation still turn about
    // the centre.
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() {
    if (_keyboardListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_keyboardListener);
        _keyboardListener->release();
        _keyboardListener = nullptr;
    }
}

Layer* Layer::create() {
    auto* layer = new Layer();
    return initialisedOrNull(layer, layer->init());
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// A one-by-one touch listener reads true as a claim, so a subclass that wires this hook unchanged
// claims each touch it is offered.
bool Layer::onTouchBegan(Touch* /*touch*/, Event* /*event*/) {
    return true;
}
void Layer::onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}
void Layer::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}

void Layer::onTouchesBegan(const std::vector<Touch*>& /*touches*/, Event* /*event*/) {}
void Layer::onTouchesMoved(const std::vector<Touch*>& /*touches*/, Event* /*event*/) {}
void Layer::onTouchesEnded(const std::vector<Touch*>& /*touches*/, Event* /*event*/) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>& /*touches*/, Event* /*event*/) {}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == _keyboardEnabled) return;
    _keyboardEnabled = enabled;
    if (_keyboardListener) {
        _eventDispatcher->removeEventListener(_keyboardListener);
        _keyboardListener->release();
        _keyboardListener = nullptr;
    }
    if (enabled && _eventDispatcher) {
        _keyboardListener = EventListenerKeyboard::create();
        // This reference keeps the pointer usable until the matching release on disabling or
        // destruction.
        _keyboardListener->retain();
        // The hook is virtual, so a subclass's override receives the key.
        _keyboardListener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
            onKeyPressed(key, event);
        };
        _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) {
            onKeyReleased(key, event);
        };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
    }
}

void Layer::onKeyPressed(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}

NS_CC_END
