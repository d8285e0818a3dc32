// The scene of every screen: a main layer and a stack of layer groups pushed over it. An exclusive push
// opens a group, takes the group beneath off the stage and fades a shadow in between; when the last layer
// of the top group leaves the scene, the group is dropped, the one beneath comes back and the shadow fades.
#pragma once

#include <deque>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/LifeToken.h"
#include "framework/foundations/Observer.h"

NS_CC_BEGIN

class SmartScene : public Scene {
public:
    using Group = std::deque<IntrusivePtr<Layer>>;

    SmartScene() = default;

    bool init() override { return init(nullptr); }
    virtual bool init(const IntrusivePtr<Layer>& mainLayer);

    // Replaces the main layer and unwinds every pushed group; null leaves no main layer and no group.
    void resetMainLayer(const IntrusivePtr<Layer>& layer);
    const IntrusivePtr<Layer>& getMainLayer() const { return _mainLayer; }
    // Over the top layer at its z order + 2; exclusive opens a new group. A null layer is ignored.
    void pushLayer(const IntrusivePtr<Layer>& layer, bool exclusive);
    // The exit handler of pushed layers.
    void onLayerExit(const IntrusivePtr<Layer>& layer);
    void addShadow();
    void removeShadow();

    const std::deque<Group>& getGroups() const { return _groups; }
    const std::deque<IntrusivePtr<Sprite>>& getShadows() const { return _shadows; }

    void onEnter() override;
    void onExit() override;
    // Told each time a smart scene enters, with that scene: what must stay on screen across scene
    // changes (a notice the player has not answered) follows from one screen to the next.
    static Observer<SmartScene*>& enterListeners();

    // Hooks for subclasses; nothing here.
    virtual void onLayerPushed(IntrusivePtr<Layer> layer);
    virtual void onLayerPopped(IntrusivePtr<Layer> layer);

    // New values apply to shadows made afterwards (the duration also to later fade-outs).
    virtual std::string getShadowImage() const { return _shadowImage; }
    virtual void setShadowImage(const std::string& image) { _shadowImage = image; }
    virtual float getShadowDuration() const { return _shadowDuration; }
    virtual void setShadowDuration(float seconds) { _shadowDuration = seconds; }
    virtual float getShadowOpacity() const { return _shadowOpacity; }
    virtual void setShadowOpacity(float opacity) { _shadowOpacity = opacity; }
    virtual Color3B getShadowColor() const { return _shadowColor; }
    virtual void setShadowColor(const Color3B& color) { _shadowColor = color; }

private:
    void dropTopGroup();

    IntrusivePtr<Layer> _mainLayer;
    bool _entered = false;
    std::deque<Group> _groups;
    std::deque<IntrusivePtr<Sprite>> _shadows;
    std::string _shadowImage;
    float _shadowDuration = 0.2f;
    float _shadowOpacity = 128.0f;
    Color3B _shadowColor = Color3B(0, 0, 0);
    LifeToken _life;  // last: gone before anything else of the scene
};

NS_CC_END
