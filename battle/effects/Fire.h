// Fire particles: the plain flame, the jet along an angle, the spreading patch, and the wild fire that a
// jet and a patch make together.
#pragma once

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Fire : public ParticleFire {
public:
    Fire() = default;
    bool init() override;
};

class FireGroove : public ParticleFire {
public:
    FireGroove() = default;
    using ParticleFire::init;
    // The angle in degrees counter-clockwise.
    bool init(int angle, float lifeFactor, float duration);
    bool init(int angle, float duration);
};

class FireCircle : public ParticleFire {
public:
    FireCircle() = default;
    // Spread over the ellipse of the position variance, in place of the engine's rectangle.
    void initParticle(tParticle* particle) override;
    using ParticleFire::init;
    // 80 x 40.
    bool init(Vec2 move, float delay, float moveTime, float duration);
    bool init(Vec2 move, Vec2 size, float delay, float moveTime, float duration);
};

// A jet and a patch, gone after 10 s.
class WildFire : public Node {
public:
    WildFire() = default;
    bool init() override;
    // A standing Fire on the node, at (70, 102) and z-order 101.
    void addFire(Node* node);

    // Not retained: their parent holds them.
    Node* _jet = nullptr;
    Node* _patch = nullptr;
};

WildFire* createWildFire45(Node* target, Node* parent);
WildFire* createWildFire135(Node* target, Node* parent);
WildFire* createWildFire225(Node* target, Node* parent);
WildFire* createWildFire315(Node* target, Node* parent);

NS_CC_END
