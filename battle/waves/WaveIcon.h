// The icon at a route's entrance that counts down to a wave; a tap starts it early.
#pragma once

#include <functional>

#include "cocos2d.h"

NS_CC_BEGIN

class WaveIcon : public Menu {
public:
    using Callback = std::function<void(WaveIcon*, float elapsed, float delay)>;

    WaveIcon() = default;
    bool init(Vec2 position, Callback callback, float delay, float waveCooldown);
    void update(float dt) override;
    void onClick(Ref* sender);
};

NS_CC_END
