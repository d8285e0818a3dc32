/*
 * Builds and copies animations: lists of sprite frames, each shown for a number of delay units.
 * Sprite frames can come from an image file, a texture or ready-made objects, and these routes end
 * in addSpriteFrame, while setFrames replaces the list as a whole. Both keep the total of delay
 * units in step with the list, since getDuration multiplies that total by the delay per unit.
 */
#include "2d/Animation.h"

#include "2d/SpriteFrame.h"
#include "base/Console.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits) {
    auto* frame = new AnimationFrame();
    frame->setSpriteFrame(spriteFrame);
    frame->_delayUnits = delayUnits;
    frame->autorelease();
    return frame;
}

AnimationFrame::~AnimationFrame() {
    CC_SAFE_RELEASE(_spriteFrame);
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    // Setting the same frame again changes nothing, and a new one is retained before the old one
    // is released.
    if (frame == _spriteFrame) return;
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(_spriteFrame);
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const {
    // The copy shares the sprite frame and holds its own reference to it.
    return create(_spriteFrame, _delayUnits);
}

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    Animation* animation = create();
    animation->setFrames(frames);
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _frames.pushBack(AnimationFrame::create(frame, 1.0f));
    _totalDelayUnits += 1.0f;
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) {
        log("Animation: cannot load frame image [%s]", filename.c_str());
        return;
    }
    addSpriteFrameWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return;
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::setFrames(const Vector<AnimationFrame*>& frames) {
    _frames = frames;
    // Counted afresh because the old list is gone: frames of 1, 2 and 1 units at 0.5 s per unit
    // last 2 s.
    _totalDelayUnits = 0;
    for (AnimationFrame* f : _frames)
        _totalDelayUnits += f->getDelayUnits();
}

Animation* Animation::clone() const {
    Animation* copy = create();
    // Frames are cloned so that changing a delay in the copy leaves this animation alone.
    for (AnimationFrame* f : _frames)
        copy->_frames.pushBack(f->clone());
    copy->_totalDelayUnits = _totalDelayUnits;
    copy->_delayPerUnit = _delayPerUnit;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

NS_CC_END
