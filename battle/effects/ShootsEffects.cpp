/*
 * Turns the effect text of a hit into nodes that show it. createShootsEffects reads the type,
 * looks up offsets and durations, and creates the matching effects; the caller then adds the
 * returned nodes to a parent, and their actions and updates run only from there. Splash, laser,
 * lightning and jet each remove themselves when their time is over. Their coordinates come
 * straight from unit positions, so the parent must share the units' coordinate space.
 */
#include "battle/effects/ShootsEffects.h"

#include <cmath>
#include <cstdlib>

#include "battle/effects/Fire.h"
#include "battle/effects/UnitShotEffects.h"
#include "battle/screen/BattleScreenSchema.h"
#include "battle/units/RangedValue.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitParams.h"
#include "framework/foundations/Geometry.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/ParamCollection.h"
#include "framework/foundations/TextConvert.h"
#include "framework/resources/ActionStrings.h"
#include "framework/resources/ImageManager.h"

NS_CC_BEGIN

namespace {

std::vector<std::string> splashFrames() {
    std::vector<std::string> frames;
    char name[64];
    for (int i = 1; i <= 11; ++i) {
        std::snprintf(name, sizeof name, "splash::splash1_%04d.png", i);
        frames.push_back(name);
    }
    return frames;
}

// Frame 8 of the long bolt does not exist.
std::vector<std::string> lightningFrames(bool isLong) {
    // Neither list is ever empty, which the bolt's init relies on when it takes the first frame.
    std::vector<std::string> frames;
    if (isLong) {
        for (int i = 1; i <= 12; ++i)
            if (i != 8) frames.push_back("tesla_lighting::" + std::to_string(i) + ".png");
    } else {
        for (int i = 1; i <= 5; ++i)
            frames.push_back("tesla_lighting::s" + std::to_string(i) + ".png");
    }
    return frames;
}

// Picks which of the attacker's parameters position0 to position3 holds the muzzle offset. Any
// angle other than 135, 225 or 315, such as 45, falls to position0.
int laserFacingIndex(int angle) {
    switch (angle) {
        case 135:
            return 1;
        case 225:
            return 2;
        case 315:
            return 3;
        default:
            return 0;
    }
}

// Drops an effect whose creation failed, so callers of createShootsEffects never meet a null node.
template <typename T>
void append(std::vector<IntrusivePtr<Node>>& nodes, const IntrusivePtr<T>& node) {
    if (node) nodes.push_back(IntrusivePtr<Node>(node));
}

}  // namespace

std::vector<IntrusivePtr<Node>> createShootsEffects(Unit* attacker, Unit* target, const std::string& text) {
    std::vector<IntrusivePtr<Node>> nodes;
    if (!attacker || !target) return nodes;
    ParamCollection params(text);
    const std::string type = params.get("type");
    if (type == "bullet") {
        append(nodes, ::create<ShootsEffectsBullet>(target->getPosition()));
    } else if (type == "laser") {
        const int index = laserFacingIndex(attacker->getMover().getAngle());
        const Vec2 offset =
            paramPoint(params, attacker->getName(), "effect_on_shoot", "position" + std::to_string(index));
        append(nodes, ::create<ShootsEffectLaser>(attacker, target, offset));
    } else if (type == "lighting") {
        const Vec2 offset = paramPoint(params, attacker->getName(), "effect_on_shoot", "offset");
        // The bolt and the electro effect are made independently: if the attacker has no radius
        // the bolt is refused, yet the target can still get its electro effect.
        append(nodes, ::create<ShootsEffectsLighting>(attacker, target, offset));
        const Unit::EffectPlaces& places = target->getEffectPlaces();
        append(nodes, ::create<ShootsEffectsElectro>(target, places.electroPosition, places.electroScale));
    } else if (type == "wildfire") {
        const Vec2 offset = paramPoint(params, attacker->getName(), "effect_on_shoot", "offset");
        const float duration =
            rangedValue(kav::data::kBattleScreenSchema, "ini/units/" + attacker->getName() + ".xml",
                        "effect_on_shoot", "duration", params.get("duration"));
        append(nodes, ::create<ShootsEffectsWildFire>(attacker, target, offset, duration));
    } else if (type == "fire") {
        const Unit::EffectPlaces& places = target->getEffectPlaces();
        append(nodes, ::create<ShootsEffectsFire>(places.firePosition, target, places.fireScale));
    } else if (type == "ice") {
        // Only newly laid patches come back. When the tower's old ones are merely renewed they
        // already have a parent and must not be added again, so the list stays empty.
        for (const IntrusivePtr<ShootsEffectsIce>& patch : createIceEffects(attacker))
            append(nodes, patch);
    }
    return nodes;
}

bool ShootsEffectsBullet::init(const Vec2& position) {
    if (!Sprite::init()) return false;
    // The draw is mapped from 0..1 to -1..1 and scaled, giving up to 25 points sideways and, after
    // the division by 1.5, up to 8 points up or down.
    const float dx = ((static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX)) * 2.0f - 1.0f) * 25.0f;
    const float dy = ((static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX)) * 2.0f - 1.0f) * 12.0f;
    setPosition(position + Vec2(dx, dy / 1.5f));
    IntrusivePtr<Animation> animation = createAnimation(0.5f, splashFrames());
    // Without an animation the node still has to go. Both branches remove it through an action,
    // which cannot run before the node is in a running scene, so the caller can safely add it
    // first.
    if (animation)
        runAction(Sequence::create(Animate::create(animation.get()),
                                   CallFunc::create([this] { removeFromParent(); }), nullptr));
    else
        runAction(CallFunc::create([this] { removeFromParent(); }));
    return true;
}

bool ShootsEffectLaser::init(Unit* attacker, Unit* target, const Vec2& offset) {
    if (!attacker || !target || !Sprite::init()) return false;
    const Vec2 start = attacker->getPosition() + offset;
    const Vec2 end = target->getPosition() + Vec2(0, 20);
    static const std::string image = "images/square.png";
    Sprite* line = nullptr;
    if (SpriteFrame* frame = ImageManager::getInstance()->getSpriteFrame(image))
        line = Sprite::createWithSpriteFrame(frame);
    else
        line = Sprite::create(image);
    if (line) {
        // The distance itself is the x scale, so the line ends at the target only with an image
        // one point wide. The left-middle anchor set below makes it stretch and turn about the
        // attacker's end.
        line->setScale(start.distance(end), 2.0f);
        line->setRotation(getAngle(end - start));
        line->setPosition(start);
        line->setAnchorPoint(Vec2(0, 0.5f));
        line->setColor(Color3B(255, 0, 0));
        line->setOpacity(0);
        addChild(line);
        line->runAction(Sequence::create(FadeTo::create(0.1f, 128), FadeTo::create(0.1f, 0), nullptr));
    } else {
        log("Sprite with resource [%s] not created.", image.c_str());
    }
    // Matches the two fades of 0.1 s. It runs on this node rather than on the line, so the node
    // goes even when no line could be made.
    runAction(
        Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { removeFromParent(); }), nullptr));
    return true;
}

bool ShootsEffectsLighting::init(Unit* attacker, Unit* target, const Vec2& offset) {
    if (!attacker || !target || !Sprite::init()) return false;
    const float radius = attacker->getRadius();
    // Written as a negated test so that NaN is refused along with zero and negative values, before
    // the radius is used as a divisor.
    if (!(radius > 0)) {
        log("lightning of an attacker without a radius [%g]", radius);
        return false;
    }
    _attacker = attacker;
    _target = target;
    _offset = offset;
    const Vec2 start = attacker->getPosition() + offset;
    setPosition(start);
    setAnchorPoint(Vec2(0, 0.5f));
    // More than half the radius takes the long bolt: with a radius of 200, a distance of 120 gives
    // 0.6 and the long frames, while exactly 100 gives 0.5 and the short ones.
    const float ratio = start.distance(target->getPosition()) / radius;
    const std::vector<std::string> frames = lightningFrames(ratio > 0.5f);
    if (SpriteFrame* first = ImageManager::getInstance()->getSpriteFrame(frames.front()))
        setSpriteFrame(first);
    if (IntrusivePtr<Animation> animation = createAnimation(0.25f, frames))
        runAction(RepeatForever::create(Animate::create(animation.get())));
    // Comes after the first frame, since a change of texture makes the sprite choose its blend
    // function anew.
    setBlendFunc(BlendFunc::ADDITIVE);
    // Needs its value before update(0), which would otherwise take the bolt for expired and skip
    // placing it. That call stretches the bolt at once, so its first drawn frame is already in
    // place; the frame set above gives it the width to measure.
    _timeLeft = 0.25f;
    update(0);
    scheduleUpdate();
    setLocalZOrder(9999);
    return true;
}

void ShootsEffectsLighting::update(float dt) {
    _timeLeft -= dt;
    // The bolt ends early when the target dies or leaves its parent. The attacker's state is not
    // checked; the retained pointer keeps its position readable.
    if (_timeLeft <= 0 || !_target->getParent() || _target->getHealth() <= 0) {
        // This may release the last reference to the bolt, so nothing may touch its members
        // afterwards.
        if (getParent()) removeFromParent();
        return;
    }
    const Vec2 start = _attacker->getPosition() + _offset;
    const Vec2 d = _target->getPosition() - start;
    setPosition(start);
    setRotation(getAngle(d));
    // Measured anew in each update because animation frames may differ in width. The content size
    // ignores the scale, so earlier stretching does not add up.
    const float width = getContentSize().width;
    const float sx = width > 0 ? d.length() / width : 0.0f;
    if (!(sx > 0) || !std::isfinite(sx) || !std::isfinite(1.0f / sx)) {
        // No frame to stretch, or no length: a zero here would scale the bolt to infinity.
        log("lightning cannot be stretched [%g]", sx);
        setVisible(false);
        return;
    }
    setVisible(true);
    // Height shrinks as length grows, keeping the area: a frame 100 wide over a distance of 300
    // gets 3 and 1/3.
    setScale(sx, 1.0f / sx);
}

bool ShootsEffectsWildFire::init(Unit* attacker, Unit* target, const Vec2& offset, float duration) {
    if (!attacker || !target || !Node::init()) return false;
    const Vec2 start = attacker->getPosition() + offset;
    const Vec2 end = target->getPosition() + unitParamPoint(*target, "head");
    return addGroove(start, end, duration);
}

bool ShootsEffectsWildFire::addGroove(const Vec2& start, const Vec2& end, float duration) {
    // A vector of (100, -50) gives about -26.6 degrees, cut towards zero to -26. Its length of 112
    // makes a life factor of 0.93, so the flames live about 2 s and fly about 100 points, ending a
    // little short of the target.
    const Vec2 d = end - start;
    // Counter-clockwise degrees, as particle systems take their angle; the groove takes whole degrees.
    const int angle = static_cast<int>(std::atan2(d.y, d.x) * 180.0f / static_cast<float>(M_PI));
    if (IntrusivePtr<FireGroove> groove = ::create<FireGroove>(angle, d.length() / 120.0f, duration)) {
        groove->setPosition(start);
        addChild(groove.get());
    }
    setLocalZOrder(1000);
    setGlobalZOrder(1.0f);
    // The extra second lets flames already emitted fly on; those still alive then vanish with the
    // node. A negative duration counts as 0 here, so a groove that emits endlessly is still
    // removed after 1 s.
    runAction(
        Sequence::create(DelayTime::create(std::max(0.0f, duration) + 1.0f), RemoveSelf::create(), nullptr));
    return true;
}

NS_CC_END
