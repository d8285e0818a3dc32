// Sprites, frames, animations and progress timers: state and geometry, without drawing pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "2d/ActionAnimate.h"
#include "2d/ActionProgressTimer.h"
#include "2d/Animation.h"
#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/Console.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

// Checks sprites, progress timers and animations by reading their state back: quads, texture
// rects, queued commands and triangle lists. Drawing goes to a local Renderer whose queue is
// counted, or replayed into a small backend that copies the vertices. Timer shapes are judged by
// the area and bounds of their triangles, which leaves the way they are cut up open. Actions are
// driven by calling update with a fraction of their duration, so no clock or running scene is
// needed.
USING_NS_CC;

namespace {

// Opaque white, since these tests depend on the texture's size and not on its content.
Texture2D* makeTexture(int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 255);
    auto* t = new Texture2D();
    t->initWithData(px.data(), w, h);
    t->autorelease();
    return t;
}

// Collects log lines for as long as it lives. The sink holds this object's address, so the object
// must not be copied or moved while installed, and the destructor has to remove the sink. It
// clears the sink instead of restoring an earlier one, so captures must not be nested.
class LogCapture {
public:
    LogCapture() {
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink(nullptr); }
    bool contains(const std::string& text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

class SpriteTest : public ::testing::Test {
protected:
    void TearDown() override { Director::destroyInstance(); }
};

TEST_F(SpriteTest, EmptySpriteIsValidAndDrawsNothing) {
    Sprite* s = Sprite::create();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_TRUE(s->getTextureRect().equals(Rect::ZERO));
    EXPECT_EQ(s->getContentSize(), Size::ZERO);
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    Renderer renderer;
    s->draw(&renderer, Mat4::IDENTITY, 0);
    EXPECT_EQ(renderer.getQueuedCount(), 0);
}

TEST_F(SpriteTest, MissingFilesLogAndLeaveABlankSprite) {
    LogCapture log;
    // Creating from a missing file gives no sprite at all, whereas setTexture below leaves an
    // existing sprite usable but without a texture.
    EXPECT_EQ(Sprite::create("no/such/image.png"), nullptr);
    EXPECT_TRUE(log.contains("[no/such/image.png]"));

    // A frame name is no file: the sprite logs, keeps working and shows nothing.
    Sprite* s = Sprite::create();
    s->setTexture("tesla_lighting::1.png");
    EXPECT_TRUE(log.contains("[tesla_lighting::1.png]"));
    EXPECT_EQ(s->getTexture(), nullptr);
    Renderer renderer;
    s->draw(&renderer, Mat4::IDENTITY, 0);
    EXPECT_EQ(renderer.getQueuedCount(), 0);
    // A valid frame afterwards brings the blank sprite back, including its size.
    s->setSpriteFrame(SpriteFrame::createWithTexture(makeTexture(8, 8), Rect(0, 0, 8, 8)));
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
}

TEST_F(SpriteTest, TrimmedFrameTakesTheOriginalSizeAndSitsAtItsOffset) {
    Texture2D* t = makeTexture(64, 64);
    // A 20x10 trimmed rect of a 40x30 picture, shifted right by 4 and down by 2 from the centre.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(t, Rect(8, 16, 20, 10), false, Vec2(4, -2), Size(40, 30));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    // The trimmed rect is centred in the original size and then shifted: (40 - 20) / 2 + 4 = 14
    // and (30 - 10) / 2 - 2 = 8. Adding the rect's 20x10 gives the opposite corner (34, 18).
    EXPECT_EQ(s->getOffsetPosition(), Vec2(4 + 10, -2 + 10));
    const V2F_C4B_T2F* q = s->getQuad();
    EXPECT_FLOAT_EQ(q[0].x, 14);
    EXPECT_FLOAT_EQ(q[0].y, 8);
    EXPECT_FLOAT_EQ(q[3].x, 34);
    EXPECT_FLOAT_EQ(q[3].y, 18);
    // Texture coordinates: bottom-left of the rect is (8, 26) in the texture (rows run down).
    EXPECT_FLOAT_EQ(q[0].u, 8 / 64.f);
    EXPECT_FLOAT_EQ(q[0].v, 26 / 64.f);
    EXPECT_TRUE(s->isFrameDisplayed(frame));

    // Flipping mirrors the offset and the texture coordinates.
    s->setFlippedX(true);
    EXPECT_EQ(s->getOffsetPosition(), Vec2(-4 + 10, -2 + 10));
    // The left edge now samples the right edge of the rect, 8 + 20 = 28.
    EXPECT_FLOAT_EQ(s->getQuad()[0].u, 28 / 64.f);
}

TEST_F(SpriteTest, RotatedFrameMapsCornersAcrossTheTurnedRect) {
    Texture2D* t = makeTexture(100, 100);
    // A 30 wide, 10 high frame stored turned: it covers 10 x 30 texels at (50, 20).
    Sprite* s = Sprite::createWithTexture(t, Rect(50, 20, 30, 10), true);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isTextureRectRotated());
    EXPECT_EQ(s->getContentSize(), Size(30, 10));
    // The corners are stored as bottom-left, bottom-right, top-left, top-right.
    const V2F_C4B_T2F* q = s->getQuad();
    // bottom-left -> texel (50, 20); top-left -> (60, 20); bottom-right -> (50, 50).
    EXPECT_FLOAT_EQ(q[0].u, 0.5f);
    EXPECT_FLOAT_EQ(q[0].v, 0.2f);
    EXPECT_FLOAT_EQ(q[2].u, 0.6f);
    EXPECT_FLOAT_EQ(q[2].v, 0.2f);
    EXPECT_FLOAT_EQ(q[1].u, 0.5f);
    EXPECT_FLOAT_EQ(q[1].v, 0.5f);
}

TEST_F(SpriteTest, DrawQueuesTransformedQuadWithDisplayedColour) {
    Sprite* s = Sprite::createWithTexture(makeTexture(10, 20));
    s->setPosition(100, 50);
    s->setColor(Color3B(10, 20, 30));
    s->setOpacity(128);
    s->setGlobalZOrder(3);
    s->setBlendFunc(BlendFunc::ADDITIVE);
    Renderer renderer;
    // The sprite has no parent here, so its own transform stands for the whole path to the scene.
    // The queued vertices already carry it: a 10x20 sprite at (100, 50) starts at (95, 40).
    s->draw(&renderer, s->getNodeToParentTransform(), 0);
    ASSERT_EQ(renderer.getQueuedCount(), 1);

    struct Capture : RenderBackend {
        std::vector<V2F_C4B_T2F> v;
        float z = 0;
        BlendFunc blend;
        void drawTriangles(const TrianglesCommand& c) override {
            // Copied during the callback, so the checks after render do not depend on the
            // command's own storage.
            v.assign(c.getVertices(), c.getVertices() + c.getVertexCount());
            z = c.getGlobalOrder();
            blend = c.getBlendFunc();
        }
    } capture;
    renderer.setBackend(&capture);
    renderer.render();
    ASSERT_EQ(capture.v.size(), 4u);
    EXPECT_FLOAT_EQ(capture.v[0].x, 95);  // anchor in the middle
    EXPECT_FLOAT_EQ(capture.v[0].y, 40);
    EXPECT_FLOAT_EQ(capture.v[3].x, 105);
    EXPECT_FLOAT_EQ(capture.v[3].y, 60);
    // Opacity ends up in alpha alone; red, green and blue are not multiplied by it.
    EXPECT_EQ(capture.v[0].color, Color4B(10, 20, 30, 128));
    EXPECT_FLOAT_EQ(capture.z, 3);
    EXPECT_EQ(capture.blend, BlendFunc::ADDITIVE);
}

// ---- progress timers ----

double area(const std::vector<V2F_C4B_T2F>& tris) {
    // Adds half the absolute cross product of each triangle, so winding does not matter.
    // Overlapping triangles count twice, which means a matching area also speaks against overlaps.
    // Fewer than three vertices give 0.
    double a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const auto &p = tris[i], &q = tris[i + 1], &r = tris[i + 2];
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

// With no vertices the minimum stays at 1e9 and the maximum at -1e9, so callers that may have an
// empty list must check for it first.
void bounds(const std::vector<V2F_C4B_T2F>& tris, float* minX, float* minY, float* maxX, float* maxY) {
    *minX = *minY = 1e9f;
    *maxX = *maxY = -1e9f;
    for (auto& v : tris) {
        *minX = std::min(*minX, v.x), *maxX = std::max(*maxX, v.x);
        *minY = std::min(*minY, v.y), *maxY = std::max(*maxY, v.y);
    }
}

TEST_F(SpriteTest, ProgressTimerWithoutSpriteKeepsItsState) {
    ProgressTimer* p = ProgressTimer::create(nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getType(), ProgressTimer::Type::RADIAL);
    EXPECT_EQ(p->getMidpoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(p->getBarChangeRate(), Vec2(1, 1));
    EXPECT_EQ(p->getPercentage(), 0);
    EXPECT_EQ(p->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(static_cast<int>(ProgressTimer::Type::BAR), 1);

    // Pairs of value set and value expected back: anything outside 0 to 100 is clamped to the
    // nearer end.
    const float cases[][2] = {{50, 50}, {150, 100}, {-3, 0}, {100, 100}, {0, 0}};
    for (auto& c : cases) {
        p->setPercentage(c[0]);
        EXPECT_EQ(p->getPercentage(), c[1]);
    }
    p->setOpacity(100);  // nothing to forward to: no crash
    Renderer renderer;
    p->draw(&renderer, Mat4::IDENTITY, 0);
    EXPECT_EQ(renderer.getQueuedCount(), 0);

    p->setSprite(Sprite::createWithTexture(makeTexture(40, 20)));
    EXPECT_EQ(p->getContentSize(), Size(40, 20));
    p->setOpacity(100);
    EXPECT_EQ(p->getSprite()->getOpacity(), 100);
}

TEST_F(SpriteTest, RadialSweepsClockwiseFromTwelve) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(makeTexture(40, 40)));
    // The percentages are multiples of 12.5, or 45 degrees, where angle and area agree in a square
    // swept from its centre: 12.5 percent reaches the top-right corner and covers 20 * 20 / 2 =
    // 200 of 1600. In between, the area does not grow evenly with the angle.
    struct Case {
        float percent;
        double area;  // of the 40x40 square
        bool rightHalfOnly;
    } cases[] = {{0, 0, true},    {12.5f, 200, true}, {25, 400, true},
                 {50, 800, true}, {75, 1200, false},  {100, 1600, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.percent);
        p->setPercentage(c.percent);
        const auto& tris = p->getTriangles();
        EXPECT_NEAR(area(tris), c.area, 0.5);
        // At 0 percent there may be no triangles, and bounds has no meaningful result for an empty
        // list.
        if (tris.empty()) continue;
        float minX, minY, maxX, maxY;
        bounds(tris, &minX, &minY, &maxX, &maxY);
        if (c.rightHalfOnly) {
            EXPECT_GE(minX, 20 - 1e-3);
        }
        if (c.percent <= 25) {
            EXPECT_GE(minY, 20 - 1e-3);  // the first quarter is the top-right one
        }
    }
    // Reversed: counter-clockwise, the first quarter is the top-left one.
    p->setReverseDirection(true);
    p->setPercentage(25);
    float minX, minY, maxX, maxY;
    bounds(p->getTriangles(), &minX, &minY, &maxX, &maxY);
    EXPECT_LE(maxX, 20 + 1e-3);
    EXPECT_GE(minY, 20 - 1e-3);
}

TEST_F(SpriteTest, BarsFillAlongTheirChangeRate) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(makeTexture(100, 50)));
    p->setType(ProgressTimer::Type::BAR);
    // The midpoint is where the bar grows from, and an axis with rate 0 stays at full size. With
    // midpoint x 1, 30 percent of 100 fills 70 to 100; with midpoint x 0.5, 50 percent spreads
    // evenly to 25 to 75.
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        float minX, minY, maxX, maxY;
    } cases[] = {
        {Vec2(0, 0.5f), Vec2(1, 0), 30, 0, 0, 30, 50},      // left to right
        {Vec2(1, 0.5f), Vec2(1, 0), 30, 70, 0, 100, 50},    // right to left
        {Vec2(0.5f, 0), Vec2(0, 1), 40, 0, 0, 100, 20},     // bottom up
        {Vec2(0.5f, 0.5f), Vec2(1, 0), 50, 25, 0, 75, 50},  // from the middle outwards
        {Vec2(0, 0.5f), Vec2(1, 0), 100, 0, 0, 100, 50},    // full
    };
    // One timer serves all cases, so each change of midpoint, rate or percentage must rebuild the
    // triangles.
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.midpoint.x << "," << c.midpoint.y << " " << c.percent);
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        float minX, minY, maxX, maxY;
        bounds(p->getTriangles(), &minX, &minY, &maxX, &maxY);
        EXPECT_NEAR(minX, c.minX, 1e-3);
        EXPECT_NEAR(minY, c.minY, 1e-3);
        EXPECT_NEAR(maxX, c.maxX, 1e-3);
        EXPECT_NEAR(maxY, c.maxY, 1e-3);
    }
}

TEST_F(SpriteTest, ProgressActionsDriveThePercentage) {
    ProgressTimer* p = ProgressTimer::create(nullptr);
    p->setPercentage(20);
    // Starts from the percentage the target has at startWithTarget, here 20. The argument of
    // update is a fraction of the duration, not seconds: 0.5 gives 20 + (80 - 20) * 0.5 = 50.
    ProgressTo* to = ProgressTo::create(2, 80);
    to->startWithTarget(p);
    to->update(0.5f);
    EXPECT_FLOAT_EQ(p->getPercentage(), 50);
    to->update(1);
    EXPECT_FLOAT_EQ(p->getPercentage(), 80);

    // Carries its own start value, so the 80 left by the previous action has no effect.
    ProgressFromTo* fromTo = ProgressFromTo::create(1, 0, 100);
    EXPECT_FLOAT_EQ(fromTo->getDuration(), 1);
    fromTo->startWithTarget(p);
    fromTo->update(0);
    EXPECT_FLOAT_EQ(p->getPercentage(), 0);
    fromTo->update(0.25f);
    EXPECT_FLOAT_EQ(p->getPercentage(), 25);
    // Runs from 100 to 0, so a quarter of the way is 75.
    ProgressFromTo* back = fromTo->reverse();
    back->startWithTarget(p);
    back->update(0.25f);
    EXPECT_FLOAT_EQ(p->getPercentage(), 75);
}

// ---- animations ----

TEST_F(SpriteTest, AnimateShowsEachFrameForItsShare) {
    Texture2D* t = makeTexture(30, 10);
    Vector<SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.pushBack(SpriteFrame::createWithTexture(t, Rect(i * 10.f, 0, 10, 10)));
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);

    Sprite* s = Sprite::create();
    Animate* animate = Animate::create(animation);
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    animate->startWithTarget(s);
    // Pairs of progress and expected rect x, which identifies the frame: 0, 10 or 20. Three equal
    // shares change over at 1/3 and 2/3, so the steps sit just on either side, and at 1 the last
    // frame stays instead of wrapping to the first.
    const float steps[][2] = {{0, 0}, {0.3f, 0}, {0.34f, 10}, {0.66f, 10}, {0.67f, 20}, {1, 20}};
    for (auto& st : steps) {
        animate->update(st[0]);
        EXPECT_FLOAT_EQ(s->getTextureRect().origin.x, st[1]) << st[0];
    }

    // Two loops: the frames come round again in the second half.
    animation->setLoops(2);
    Animate* twice = Animate::create(animation);
    EXPECT_FLOAT_EQ(twice->getDuration(), 0.6f);
    twice->startWithTarget(s);
    // Over two loops 0.4 means 0.8 of the first pass, which is the third frame. Below, 0.55 means
    // 1.1 passes, so 0.1 into the second and back at the first frame.
    twice->update(0.4f);
    EXPECT_FLOAT_EQ(s->getTextureRect().origin.x, 20);
    twice->update(0.55f);
    EXPECT_FLOAT_EQ(s->getTextureRect().origin.x, 0);

    Animation* empty = Animation::createWithSpriteFrames(Vector<SpriteFrame*>(), 0.1f);
    EXPECT_TRUE(empty->getFrames().empty());
    Animate* none = Animate::create(empty);
    ASSERT_NE(none, nullptr);
    none->startWithTarget(s);
    none->update(0.5f);  // no frames: nothing to show, no crash
}

TEST_F(SpriteTest, AnimateRestoresTheOriginalFrameWhenAsked) {
    Texture2D* t = makeTexture(20, 10);
    // A 5x5 rect that differs from the animation frame in both origin and size, so a partial
    // restore would be noticed.
    Sprite* s = Sprite::createWithTexture(t, Rect(0, 0, 5, 5));
    Vector<SpriteFrame*> frames;
    frames.pushBack(SpriteFrame::createWithTexture(t, Rect(10, 0, 10, 10)));
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    animate->startWithTarget(s);
    animate->update(1);
    EXPECT_FLOAT_EQ(s->getTextureRect().origin.x, 10);
    // The last frame is still showing after update(1); the original returns only when the action
    // is stopped.
    animate->stop();
    EXPECT_TRUE(s->getTextureRect().equals(Rect(0, 0, 5, 5)));
}

}  // namespace
