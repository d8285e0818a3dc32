// The icon at a route's entrance that counts down to a wave: hidden for a while, then a pulsing button
// pinned inside the screen edge, clear of the HUD (WaveIconPlacement.h), with an arrow toward the entrance
// and a ring that fills over the delay. The ring's end or a tap calls back with the time passed and the
// delay.
#pragma once

#include <vector>

#include <functional>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

class WaveIcon : public Menu {
public:
    using Callback = std::function<void(WaveIcon*, float elapsed, float delay)>;

    WaveIcon() = default;
    ~WaveIcon() override;
    using Menu::init;
    bool init(Vec2 position, Callback callback, float delay, float waveCooldown);
    void update(float dt) override;
    void onClick(Ref* sender);

    float getElapsed() const { return _elapsed; }
    void setElapsed(float elapsed) { _elapsed = elapsed; }
    float getAppearanceTime() const { return _appearanceTime; }
    float getDelay() const { return _delay; }
    const Vec2& getEntrance() const { return _entrance; }
    Node* getArrowHolder() const { return _arrowHolder.get(); }
    ProgressTimer* getRing() const { return _ring.get(); }

private:
    IntrusivePtr<Node> _arrowHolder;
    IntrusivePtr<mlMenuItem> _button;
    IntrusivePtr<ProgressTimer> _ring;
    Callback _callback;
    Vec2 _entrance;
    std::vector<Vec2> _road;  // the main lane of the route that starts at the entrance, in map space
    float _elapsed = 0;
    float _appearanceTime = 0;
    float _delay = 0;
};

NS_CC_END
