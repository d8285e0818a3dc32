// Fades, tints and blinks: Blink, FadeTo, FadeIn, FadeOut, TintTo, TintBy.
#include "2d/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "2d/Node.h"
#include "base/Console.h"

NS_CC_BEGIN

namespace {
// Clamps before the cast, since converting a float outside the byte's range is undefined. The
// fraction is cut off: 127.5 becomes 127, -20 becomes 0 and 300 becomes 255.
GLubyte clampByte(float v) {
    return static_cast<GLubyte>(std::clamp(v, 0.0f, 255.0f));
}
}  // namespace

// ---- Blink ----

Blink* Blink::create(float duration, int blinks) {
    return initialised(new Blink(), duration, blinks);
}

bool Blink::initWithDuration(float duration, int blinks) {
    ActionInterval::initWithDuration(duration);
    _times = blinks;
    return true;
}

Blink* Blink::clone() const {
    return Blink::create(_duration, _times);
}
// A blink ends with the visibility it began with, so its opposite is the same blink.
Blink* Blink::reverse() const {
    return Blink::create(_duration, _times);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start of the run, so a node that was hidden beforehand ends up hidden again.
    _originalState = target->isVisible();
}

void Blink::stop() {
    // Restores the node even when the blink is cut short; it has to precede the base's stop, which
    // clears _target.
    if (_target) _target->setVisible(_originalState);
    ActionInterval::stop();
}

void Blink::update(float time) {
    // Once done, visibility is left to stop. The test on _times also keeps a count of 0 out of the
    // division below.
    if (!_target || isDone() || _times <= 0) return;
    float slice = 1.0f / _times;
    float m = std::fmod(time, slice);
    // Each slice is hidden in its first half and visible in its second. With two blinks a slice is
    // 0.5, so time 0.1 hides the node and 0.3 shows it.
    _target->setVisible(m > slice / 2);
}

// ---- FadeTo / FadeIn / FadeOut ----

FadeTo* FadeTo::create(float duration, GLubyte opacity) {
    return initialised(new FadeTo(), duration, opacity);
}

bool FadeTo::initWithDuration(float duration, GLubyte opacity) {
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(_duration, _toOpacity);
}

FadeTo* FadeTo::reverse() const {
    // The starting opacity is known only during a run, so there is no value to fade back to.
    log("FadeTo::reverse: an absolute fade has no reverse [%d]", _toOpacity);
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start rather than at creation, so a fade that follows another continues from
    // where that one ended.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time) {
    // From 200 to 100, time 0.25 gives 175. Under an ease that overshoots, time can pass 1: from 0
    // to 255 at 1.088 would be about 277, and the clamp holds it at 255.
    if (_target) _target->setOpacity(clampByte(_fromOpacity + (_toOpacity - _fromOpacity) * time));
}

FadeIn* FadeIn::create(float d) {
    // Only the end is fixed. The fade starts from the node's current opacity, so a node that is
    // already opaque shows no change.
    return initialised(new FadeIn(), d, 255);
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(_duration);
}
FadeTo* FadeIn::reverse() const {
    // Possible here, unlike in FadeTo, because the opposite end is fixed at 0.
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float d) {
    return initialised(new FadeOut(), d, 0);
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// ---- TintTo / TintBy ----

TintTo* TintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue) {
    return initialised(new TintTo(), duration, red, green, blue);
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return create(duration, color.r, color.g, color.b);
}

bool TintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue) {
    ActionInterval::initWithDuration(duration);
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const {
    return TintTo::create(_duration, _to);
}

TintTo* TintTo::reverse() const {
    // Logs the red channel of the target colour only to help tell which tint was asked.
    log("TintTo::reverse: an absolute tint has no reverse [%d]", _to.r);
    return nullptr;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The starting colour of this run; update blends from it and not from the last colour set.
    _from = target->getColor();
}

void TintTo::update(float time) {
    if (!_target) return;
    // Channels are blended separately: from (255, 0, 0) to (0, 0, 255), time 0.5 gives (127, 0,
    // 127).
    _target->setColor(Color3B(clampByte(_from.r + (_to.r - _from.r) * time),
                              clampByte(_from.g + (_to.g - _from.g) * time),
                              clampByte(_from.b + (_to.b - _from.b) * time)));
}

// Deltas are signed shorts, so a channel can be lowered as well as raised, by up to its full
// range.
TintBy* TintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue) {
    return initialised(new TintBy(), duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue) {
    ActionInterval::initWithDuration(duration);
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const {
    return TintBy::create(_duration, _deltaR, _deltaG, _deltaB);
}

TintBy* TintBy::reverse() const {
    // Negating a GLshort gives an int, hence the casts. The reverse starts from the colour at that
    // moment, so a clamped channel does not return to its old value: 200 plus 100 stops at 255,
    // and the reverse then ends at 155.
    return TintBy::create(_duration, static_cast<GLshort>(-_deltaR), static_cast<GLshort>(-_deltaG),
                          static_cast<GLshort>(-_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Copied into members because update overwrites the node's colour. Working from the start
    // colour each time keeps rounding from adding up.
    const Color3B& c = target->getColor();
    _fromR = c.r;
    _fromG = c.g;
    _fromB = c.b;
}

void TintBy::update(float time) {
    if (!_target) return;
    // Clamped: a delta that leaves 0..255 stops at the bound instead of wrapping around.
    _target->setColor(Color3B(clampByte(_fromR + _deltaR * time), clampByte(_fromG + _deltaG * time),
                              clampByte(_fromB + _deltaB * time)));
}

NS_CC_END
