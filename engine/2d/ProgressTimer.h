// Draws part of a sprite: a bar growing from the midpoint along the change rate, or a radial sweep
// clockwise from 12 o'clock around the midpoint. The sprite is not a child; the timer draws it.
#pragma once

#include <vector>

#include "2d/Node.h"
#include "renderer/Renderer.h"

NS_CC_BEGIN

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL = 0, BAR = 1 };

    // A null sprite is allowed: the timer keeps its state and draws nothing until it gets one.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    void setType(Type type);
    // Clamped to [0, 100].
    float getPercentage() const { return _percentage; }
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    // The content size follows the sprite.
    void setSprite(Sprite* sprite);

    // Radial: counter-clockwise instead. Bar: shrinks towards the midpoint the other way.
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverseDirection; }
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }

    // Normalised over the sprite: the radial centre, or the bar's origin.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Bar only: which axes grow with the percentage ((1, 0) horizontal, (0, 1) vertical).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    // Forwarded to the sprite: the drawing takes the sprite's colour and opacity.
    void setOpacity(GLubyte opacity) override;
    void setColor(const Color3B& color) override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The triangles of the current state in node space (for tests): 3 vertices per triangle.
    const std::vector<V2F_C4B_T2F>& getTriangles();

    ProgressTimer();
    ~ProgressTimer() override;

protected:
    void rebuild();
    void buildRadial();
    void buildBar();
    // A point of the sprite's quad at normalised (x, y).
    V2F_C4B_T2F vertexAt(const Vec2& p) const;

    Type _type = Type::RADIAL;
    float _percentage = 0;
    Sprite* _sprite = nullptr;  // retained
    Vec2 _midpoint = Vec2(0.5f, 0.5f);
    Vec2 _barChangeRate = Vec2(1, 1);
    bool _reverseDirection = false;

    bool _dirty = true;
    std::vector<V2F_C4B_T2F> _local;     // node space
    std::vector<V2F_C4B_T2F> _vertices;  // world space, valid until rendered
    TrianglesCommand _command;
};

NS_CC_END
