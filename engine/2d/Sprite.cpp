/*
 * Keeps a four-corner quad in node space in step with a texture, a rectangle, trimming data and
 * flips, and turns it into a draw command. The factories allocate and run an init method;
 * successful ones go through the three-argument initWithTexture, which resets the state and calls
 * setTextureRect. Changes to the rectangle, texture, frame or flips lead to updateQuad, which
 * reads those fields, so they must be stored before it runs. Drawing transforms the stored corners
 * and copies their texture coordinates unchanged.
 */
#include "2d/Sprite.h"

#include <algorithm>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Console.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

namespace {
const unsigned short kQuadIndices[6] = {0, 1, 2, 3, 2, 1};

// Owns the reference that came with new: a successful init passes it to the autorelease pool, a
// failed one releases it and the caller gets null.
template <class Init>
Sprite* make(Sprite* sprite, Init init) {
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

Texture2D* loadTexture(const std::string& filename) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return cache ? cache->addImage(filename) : nullptr;
}
}  // namespace

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame [%s]", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    CC_SAFE_RELEASE(_texture);
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _flippedX = _flippedY = false;
    _offsetPosition = Vec2::ZERO;
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    for (auto& v : _quad)
        v = V2F_C4B_T2F{0, 0, Color4B::WHITE, 0, 0};
    // Retain comes before release because a second init may pass the texture already held;
    // releasing first could destroy it. The texture is in place before setTextureRect, which needs
    // its size for the coordinates.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // initWithTexture has just zeroed the trimming offset and used the rect as content size; this
    // call puts in the frame's offset and original size, so it must come second.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) return false;
    Texture2D* texture = loadTexture(filename);
    if (!texture) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    if (filename.empty()) return false;
    Texture2D* texture = loadTexture(filename);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = filename.empty() ? nullptr : loadTexture(filename);
    if (!texture) {
        log("Sprite: cannot set texture [%s]", filename.c_str());
        setTexture(static_cast<Texture2D*>(nullptr));
        return;
    }
    setTexture(texture);
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    // Texture coordinates are fractions of the texture's size, so even an unchanged rect needs
    // updateQuad after a swap: x = 50 is 0.5 in a texture 100 wide and 0.25 in one 200 wide.
    if (_texture && _rect.size.width == 0 && _rect.size.height == 0)
        setTextureRect(Rect(Vec2::ZERO, _texture->getContentSize()));
    else
        updateQuad();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    _rect = rect;
    setContentSize(untrimmedSize);
    updateQuad();
}

void Sprite::updateQuad() {
    Vec2 relative = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relative.x = -relative.x;
    if (_flippedY) relative.y = -relative.y;
    // Centres the trimmed rect in the content box, then shifts it by the offset, which is mirrored
    // with the flip. With content width 100, rect width 60 and offset 5, the left edge is 5 + 20 =
    // 25; flipped, it is -5 + 20 = 15.
    _offsetPosition.x = relative.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relative.y + (_contentSize.height - _rect.size.height) / 2;

    float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad[0].x = x1, _quad[0].y = y1;  // bottom-left
    _quad[1].x = x2, _quad[1].y = y1;  // bottom-right
    _quad[2].x = x1, _quad[2].y = y2;  // top-left
    _quad[3].x = x2, _quad[3].y = y2;  // top-right

    // Without usable pixel dimensions the divisions below would be by zero; the corner positions
    // are already set and stay valid.
    if (!_texture || _texture->getPixelsWide() <= 0 || _texture->getPixelsHigh() <= 0) {
        for (auto& v : _quad)
            v.u = v.v = 0;
        return;
    }
    float aw = static_cast<float>(_texture->getPixelsWide());
    float ah = static_cast<float>(_texture->getPixelsHigh());
    if (_rectRotated) {
        // Stored turned 90 degrees clockwise: the frame's width runs down the texture.
        float left = _rect.origin.x / aw;
        // Example: origin (10, 20), size 60 x 40, texture 200 x 100. The height spans u from 0.05
        // to 0.25 and the width spans v from 0.2 to 0.8, so a horizontal flip swaps v and a
        // vertical flip swaps u.
        float right = (_rect.origin.x + _rect.size.height) / aw;
        float top = _rect.origin.y / ah;
        float bottom = (_rect.origin.y + _rect.size.width) / ah;
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad[0].u = left, _quad[0].v = top;
        _quad[1].u = left, _quad[1].v = bottom;
        _quad[2].u = right, _quad[2].v = top;
        _quad[3].u = right, _quad[3].v = bottom;
    } else {
        float left = _rect.origin.x / aw;
        float right = (_rect.origin.x + _rect.size.width) / aw;
        float top = _rect.origin.y / ah;
        float bottom = (_rect.origin.y + _rect.size.height) / ah;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad[0].u = left, _quad[0].v = bottom;
        _quad[1].u = right, _quad[1].v = bottom;
        _quad[2].u = left, _quad[2].v = top;
        _quad[3].u = right, _quad[3].v = top;
    }
}

// A null frame leaves the sprite as it is. The texture is swapped directly, not through
// setTexture, so that the quad is built once, from the new rect, offset and texture together.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    if (texture != _texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame [%s]", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

// Compares contents, since getSpriteFrame builds a new object on each call; rotation and trimming
// are not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    return frame->getTexture() == _texture && frame->getRect().equals(_rect);
}

void Sprite::setFlippedX(bool flippedX) {
    if (_flippedX == flippedX) return;
    _flippedX = flippedX;
    updateQuad();
}

void Sprite::setFlippedY(bool flippedY) {
    if (_flippedY == flippedY) return;
    _flippedY = flippedY;
    updateQuad();
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    const Color4B color(_displayedColor, _displayedOpacity);
    // Fully transparent draws add nothing under the alpha-weighted blends.
    if (color.a == 0 && (_blendFunc.src == GL_SRC_ALPHA || _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED))
        return;
    // Column-major matrix, with z ignored. For a scale of 2 and a translation of (10, 20), corner
    // (3, 4) goes to (2 * 3 + 10, 2 * 4 + 20) = (16, 28).
    const float* m = transform.m;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const V2F_C4B_T2F& q = _quad[i];
        V2F_C4B_T2F& v = _vertices[i];
        v.x = m[0] * q.x + m[4] * q.y + m[12];
        v.y = m[1] * q.x + m[5] * q.y + m[13];
        v.color = color;
        v.u = q.u;
        v.v = q.v;
        // The first corner seeds the bounds; starting from 0 would stretch the box to the origin
        // and keep quads that lie off to the right.
        if (i == 0) {
            minX = maxX = v.x;
            minY = maxY = v.y;
        } else {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
    }
    // Skip what lies wholly outside the design area.
    Size win = Director::getInstance()->getWinSize();
    // Touching the edge still draws, as the comparisons are strict: maxX = 0 passes, maxX = -1 is
    // skipped. A zero window size turns the test off.
    if (win.width > 0 && win.height > 0 && (maxX < 0 || maxY < 0 || minX > win.width || minY > win.height))
        return;
    _command.init(_globalZOrder, _texture, _blendFunc, _vertices, 4, kQuadIndices, 6);
    renderer->addCommand(&_command);
}

NS_CC_END
