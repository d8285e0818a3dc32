#include "framework/behaviour/SmartScene.h"

#include <vector>

#include "framework/loader/xmlLoaderServices.h"

NS_CC_BEGIN

bool SmartScene::init(const IntrusivePtr<Layer>& mainLayer) {
    if (!Scene::init()) return false;
    _shadowImage = "images/square.png";
    resetMainLayer(mainLayer);
    return true;
}

void SmartScene::resetMainLayer(const IntrusivePtr<Layer>& layer) {
    if (layer && layer == _mainLayer) return;
    if (!layer && !_mainLayer && _groups.empty()) return;
    while (_groups.size() > 1) {
        const size_t before = _groups.size();
        const Group top = _groups.back();  // a copy: the exit handler drops the group itself
        for (const IntrusivePtr<Layer>& pushed : top)
            if (pushed && pushed->getParent() == this) removeChild(pushed, true);
        if (_groups.size() == before) {
            _groups.pop_back();
            removeShadow();
        }
    }
    if (_mainLayer) {
        if (_mainLayer->getParent() == this) removeChild(_mainLayer, true);
        _groups.clear();
    }
    _mainLayer = layer;
    if (_mainLayer) {
        addChild(_mainLayer, 0);
        _groups.clear();
        _groups.push_back(Group{_mainLayer});
    }
}

void SmartScene::pushLayer(const IntrusivePtr<Layer>& layer, bool exclusive) {
    if (!layer || _groups.empty()) return;
    const int z = (_groups.back().empty() ? 0 : _groups.back().back()->getLocalZOrder()) + 2;
    Layer* raw = layer.get();
    // Layers may outlive the scene in other hands (a popped dialog kept for later): their exit must not
    // reach a scene that is gone.
    layer->setOnExitCallback([alive = _life.watch(), this, raw] {
        if (!alive.expired()) onLayerExit(raw);
    });
    addChild(layer, z);
    if (exclusive) {
        _groups.push_back(Group{layer});
        const Group beneath = _groups[_groups.size() - 2];
        for (const IntrusivePtr<Layer>& covered : beneath)
            covered->onExit();
        addShadow();
    } else {
        _groups.back().push_back(layer);
    }
    onLayerPushed(layer);
}

void SmartScene::addShadow() {
    Size size = Director::getInstance()->getWinSize();
    if (GLView* view = Director::getInstance()->getOpenGLView()) size = view->getDesignResolutionSize();
    int z = 1;
    if (!_groups.empty() && !_groups.back().empty()) z = _groups.back().back()->getLocalZOrder() - 1;

    IntrusivePtr<Sprite> shadow = xmlLoader::services::spriteFromFrameOrFile(_shadowImage);
    _shadows.push_back(shadow);  // an empty entry keeps the list in step with the groups
    if (!shadow) return;
    shadow->setName("shadow");
    // Exactly the window, whatever the image's size: an image larger than a pixel scaled by the window's
    // size would reach far past it, and the software renderer pays for the whole scaled picture (an 8-pixel
    // frame over the battle cost 260 MB for a frame).
    const Size image = shadow->getContentSize();
    shadow->setScaleX(image.width > 0 ? size.width / image.width : size.width);
    shadow->setScaleY(image.height > 0 ? size.height / image.height : size.height);
    shadow->setColor(_shadowColor);
    shadow->setOpacity(0);
    shadow->setPosition(Vec2(size.width / 2, size.height / 2));
    shadow->runAction(
        FadeTo::create(_shadowDuration, static_cast<GLubyte>(static_cast<int>(_shadowOpacity))));
    addChild(shadow, z);
}

void SmartScene::removeShadow() {
    if (_shadows.empty()) return;
    IntrusivePtr<Sprite> shadow = _shadows.back();
    _shadows.pop_back();
    if (shadow)
        shadow->runAction(Sequence::create({FadeOut::create(_shadowDuration), RemoveSelf::create(true)}));
}

void SmartScene::dropTopGroup() {
    _groups.pop_back();
}

void SmartScene::onLayerExit(const IntrusivePtr<Layer>& layer) {
    if (!_entered || _groups.size() < 2) return;
    const Group& top = _groups.back();
    if (top.empty() || top.back() != layer) return;
    dropTopGroup();
    // Only the layers still on the scene come back: one that left while covered stays off the stage.
    const Group uncovered = _groups.back();
    for (const IntrusivePtr<Layer>& back : uncovered)
        if (back->getParent() == this) back->onEnter();
    removeShadow();
    onLayerPopped(layer);
}

void SmartScene::onEnter() {
    Node::onEnter();
    if (!_groups.empty()) {
        for (size_t i = 0; i + 1 < _groups.size(); ++i)
            for (const IntrusivePtr<Layer>& covered : _groups[i])
                if (covered->isRunning()) covered->onExit();
        const Group top = _groups.back();
        for (const IntrusivePtr<Layer>& layer : top)
            if (!layer->isRunning()) layer->onEnter();
    }
    _entered = true;
    enterListeners().notify(this);
}

Observer<SmartScene*>& SmartScene::enterListeners() {
    static Observer<SmartScene*> listeners;
    return listeners;
}

void SmartScene::onExit() {
    _entered = false;
    if (!_groups.empty()) {
        const Group top = _groups.back();
        for (const IntrusivePtr<Layer>& layer : top)
            layer->onExit();
    }
    Node::onExit();
}

void SmartScene::onLayerPushed(IntrusivePtr<Layer>) {}

void SmartScene::onLayerPopped(IntrusivePtr<Layer>) {}

NS_CC_END
