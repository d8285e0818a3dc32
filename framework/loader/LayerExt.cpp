/*
 * Gives a layer its opening, closing and back-key behaviour. init registers the key listener, the
 * first onEnter runs the "appearance" events, and disappear is the shared way out for the "close"
 * callback and the back key. Descriptions this class does not recognise go on to NodeExt.
 */
#include "framework/loader/LayerExt.h"

#include "framework/behaviour/SmartScene.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

namespace {

// Loads the layer file anew on every call and pushes it exclusive on the running scene's layer stack.
void pushLayerFile(const std::string& path) {
    IntrusivePtr<Layer> layer = xmlLoader::load_node<Layer>(path);
    if (!layer) return;
    if (auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene()))
        scene->pushLayer(layer, true);
}

}  // namespace

// The node's destructor removes the back-key listener with its others.
LayerExt::~LayerExt() = default;

bool LayerExt::init() {
    if (!Layer::init()) return false;
    setContentSize(Size::ZERO);
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
        if (_dispatchKey && key == EventKeyboard::KeyCode::KEY_ESCAPE) disappear(false);
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    _backKeyListener = listener;
    return true;
}

void LayerExt::onEnter() {
    Layer::onEnter();
    if (_appearancePending) {
        // Cleared before appear, so an event that takes the layer off and puts it back does not
        // start the appearance again.
        _appearancePending = false;
        appear();
    }
}

ccMenuCallback LayerExt::getCallback(const std::string& description) {
    if (description == "close")
        return [alive = _life.watch(), this](Ref*) {
            if (!alive.expired()) disappear(false);
        };
    static const std::string kPushLayer = "pushlayer:";
    if (description.rfind(kPushLayer, 0) == 0) {
        const std::string path = description.substr(kPushLayer.size());
        return [path](Ref*) { pushLayerFile(path); };
    }
    return NodeExt::getCallback(description);
}

void LayerExt::appear() {
    runEvent("appearance");
}

void LayerExt::disappear(bool force) {
    if (!force && !isRunning()) return;
    // An existing list takes over the whole closing, removal included; nothing here removes the
    // layer after it.
    if (runEvent("disappearance")) return;
    // Removal waits for an action step, so the code that called disappear finishes while the layer
    // is still in the tree.
    runAction(CallFunc::create([this] { removeFromParent(); }));
}

NS_CC_END
