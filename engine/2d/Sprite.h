// A textured quad: a texture rectangle (possibly rotated in a sheet, possibly trimmed), drawn with
// the displayed colour and opacity and a blend function.
#pragma once

#include <string>

#include "2d/Node.h"
#include "renderer/Renderer.h"

NS_CC_BEGIN

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite: no texture, a zero rect; draws nothing.
    static Sprite* create();
    // PNG or JPG through the texture cache; null when the file cannot be loaded.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From the shared sprite-frame cache; null when the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    // By file name: the whole texture becomes the rect. A name that is no loadable file logs and
    // leaves the sprite without a texture (still valid, drawing at most its colour).
    virtual void setTexture(const std::string& filename);
    // Keeps the rect; a sprite that had no rect takes the texture's size.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }

    // Rect in texture pixels; untrimmedSize becomes the content size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Where the trimmed rect sits inside the content rect.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    // From the shared sprite-frame cache; logs when the name is unknown.
    virtual void setSpriteFrame(const std::string& frameName);
    // A new frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void setFlippedX(bool flippedX);
    void setFlippedY(bool flippedY);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Corners in node space and their texture coordinates: bottom-left, bottom-right, top-left, top-right.
    const V2F_C4B_T2F* getQuad() const { return _quad; }

    // Public so that program templates can allocate sprites and their subclasses directly.
    Sprite();
    ~Sprite() override;

protected:
    void updateQuad();

    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _flippedX = false;
    bool _flippedY = false;

    V2F_C4B_T2F _quad[4];
    V2F_C4B_T2F _vertices[4];
    TrianglesCommand _command;
};

NS_CC_END
