// The image test of the rendering: a scene of sprites in every transform, sheet frames (rotated
// and trimmed), clipped content and progress timers, rendered headless and compared with the
// reference image.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "2d/Node.h"
#include "2d/ProgressTimer.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "engine/support/ImageTest.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

// Renders one fixed scene of sprites offscreen and checks the frame, once against a stored
// reference image and once by comparing pictures within it. The fixture opens the stage, paints a
// sprite sheet, writes it as PNG and plist and loads it back through a frame cache, so both tests
// also exercise the loader. Sheet frames and plain textures share one pixel function, which makes
// them comparable pixel by pixel. Clipping goes through queued commands that take effect at render
// time, not during the visit.
USING_NS_CC;

namespace {

const int kW = 480, kH = 320;

struct Rgba {
    unsigned char r, g, b, a;
};

// A picture whose orientation shows at a glance: four coloured quadrants, a white border and a
// black notch at the top centre.
Rgba facePixel(int x, int y, int w, int h) {
    // The checks run in priority order: border, notch, quadrants. On a 40x30 face the notch takes
    // x 17 to 23 and y 2 to 6, because the border already claimed rows 0 and 1.
    if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) return {255, 255, 255, 255};
    if (y < h / 4 && std::abs(x - w / 2) < std::max(2, w / 10)) return {0, 0, 0, 255};
    bool left = x < w / 2, top = y < h / 2;
    if (top && left) return {220, 40, 40, 255};
    if (top) return {40, 200, 60, 255};
    if (left) return {40, 80, 220, 255};
    return {240, 220, 40, 255};
}

std::vector<unsigned char> facePixels(int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = facePixel(x, y, w, h);
            std::memcpy(&px[(static_cast<size_t>(y) * w + x) * 4], &c, 4);
        }
    return px;
}

Texture2D* faceTexture(int w, int h) {
    auto* t = new Texture2D();
    t->initWithData(facePixels(w, h).data(), w, h);
    t->autorelease();
    return t;
}

Texture2D* checkerTexture() {
    const int w = 30, h = 20;
    std::vector<unsigned char> px(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char v = ((x + y) & 1) ? 90 : 130;
            unsigned char* p = &px[(y * w + x) * 4];
            p[0] = p[1] = p[2] = v, p[3] = 255;
        }
    auto* t = new Texture2D();
    t->initWithData(px.data(), w, h);
    // Nearest sampling keeps each texel a hard-edged block. At the scale of 16 used in buildScene
    // the 30x20 texels cover the 480x320 stage exactly.
    t->setAliasTexParameters();
    t->autorelease();
    return t;
}

// The sheet: a 40x30 face plain at (2,2), the same face stored turned clockwise at (46,2), and a
// trimmed 20x14 part of it at (80,2) with its offset. Written to a temporary folder as PNG + plist.
struct Sheet {
    std::string folder;
    std::string plist;
};

Sheet writeSheet() {
    const int aw = 128, ah = 64, fw = 40, fh = 30;
    std::vector<unsigned char> atlas(aw * ah * 4, 0);
    auto put = [&](int x, int y, Rgba c) { std::memcpy(&atlas[(y * aw + x) * 4], &c, 4); };
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            Rgba c = facePixel(x, y, fw, fh);
            put(2 + x, 2 + y, c);
            // Turned 90 degrees clockwise: the frame's top-left lands at the stored rect's top-right.
            put(46 + (fh - 1 - y), 2 + x, c);
        }
    // Keeps columns 12 to 31 and rows 4 to 17. The centre of that part is (22, 11) against (20,
    // 15) for the whole face: 2 to the right and 4 higher, which is the plist offset {2,4} with y
    // counted upwards.
    for (int y = 4; y < 18; ++y)
        for (int x = 12; x < 32; ++x)
            put(80 + (x - 12), 2 + (y - 4), facePixel(x, y, fw, fh));

    Sheet sheet;
    sheet.folder = (std::filesystem::temp_directory_path() / "kav_render_sheet").string();
    std::filesystem::create_directories(sheet.folder + "/art");
    Image image;
    image.initWithRawData(atlas.data(), aw, ah);
    image.saveToFile(sheet.folder + "/art/faces.png");
    sheet.plist = sheet.folder + "/faces.plist";
    // The unnamed stream closes at the end of this statement, so the plist is complete before the
    // cache reads it. The rotated entry states its size unturned, {40,30}, although it occupies
    // 30x40 pixels of the atlas.
    std::ofstream(sheet.plist) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
 <key>face.png</key><dict><key>frame</key><string>{{2,2},{40,30}}</string><key>offset</key><string>{0,0}</string>
  <key>rotated</key><false/><key>sourceSize</key><string>{40,30}</string></dict>
 <key>face_rot.png</key><dict><key>frame</key><string>{{46,2},{40,30}}</string><key>offset</key><string>{0,0}</string>
  <key>rotated</key><true/><key>sourceSize</key><string>{40,30}</string></dict>
 <key>face_trim.png</key><dict><key>frame</key><string>{{80,2},{20,14}}</string><key>offset</key><string>{2,4}</string>
  <key>rotated</key><false/><key>sourceSize</key><string>{40,30}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>art/faces.png</string>
 <key>size</key><string>{128,64}</string></dict>
</dict></plist>)";
    return sheet;
}

class SheetCache : public SpriteFrameCache {
public:
    SpriteFrame* frame(const std::string& name) { return _spriteFrames.at(name); }
};

// Clips its children to a rectangle of its own space, intersecting with any clip around it, the
// way the game's clipped layers do it with the scissor shims.
class ClipNode : public Node {
public:
    static ClipNode* create(const Rect& clip) {
        auto* n = new ClipNode();
        n->init();
        n->_clip = clip;
        n->autorelease();
        return n;
    }

    // Brackets the children with two queued commands, one narrowing the scissor and one putting it
    // back. They are queued by address, so they are members and not locals.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        if (!isVisible()) return;
        _begin.init(getGlobalZOrder());
        Mat4 world = parentTransform * getNodeToParentTransform();
        // The matrix is captured by value because the callback runs after this call has returned.
        // The node is captured by pointer and must stay alive until the frame is rendered.
        _begin.func = [this, world] {
            GLView* view = Director::getInstance()->getOpenGLView();
            Vec2 a = world.transformPoint(_clip.origin);
            Vec2 b = world.transformPoint(Vec2(_clip.getMaxX(), _clip.getMaxY()));
            // Minimum and absolute difference keep the size positive when a negative scale swaps
            // the two corners.
            Rect r(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
            // Read at render time, because only then has an enclosing clip set its scissor. Each
            // node stores its own copy, so nested clips do not overwrite each other's saved state.
            _outerEnabled = view->isScissorEnabled();
            _outer = view->getScissorRect();
            if (_outerEnabled) {
                float x0 = std::max(r.getMinX(), _outer.getMinX()),
                      y0 = std::max(r.getMinY(), _outer.getMinY());
                float x1 = std::min(r.getMaxX(), _outer.getMaxX()),
                      y1 = std::min(r.getMaxY(), _outer.getMaxY());
                // The limit of zero turns rectangles that do not meet into an empty clip instead
                // of a negative size. In buildScene, x 10 to 130 by y 40 to 120 meets x 90 to 170
                // by y 20 to 70, leaving Rect(90, 40, 40, 30).
                r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
            }
            glEnable(GL_SCISSOR_TEST);
            view->setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
        };
        renderer->addCommand(&_begin);
        Node::visit(renderer, parentTransform, parentFlags);
        _end.init(getGlobalZOrder());
        // Relies on the begin callback having filled _outer and _outerEnabled. Restoring the outer
        // rectangle keeps an enclosing clip in force for whatever it still has to draw.
        _end.func = [this] {
            GLView* view = Director::getInstance()->getOpenGLView();
            if (_outerEnabled)
                view->setScissorInPoints(_outer.origin.x, _outer.origin.y, _outer.size.width,
                                         _outer.size.height);
            else
                glDisable(GL_SCISSOR_TEST);
        };
        renderer->addCommand(&_end);
    }

private:
    Rect _clip;
    Rect _outer;
    bool _outerEnabled = false;
    CustomCommand _begin, _end;
};

Sprite* place(Node* parent, Sprite* s, float x, float y) {
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

Scene* buildScene(SheetCache& cache) {
    Scene* scene = Scene::create();
    Sprite* background = Sprite::createWithTexture(checkerTexture());
    background->setAnchorPoint(Vec2::ZERO);
    background->setScale(16);
    scene->addChild(background, -1);

    Texture2D* face = faceTexture(40, 30);
    // Top row: transforms, colour, opacity, flipping.
    place(scene, Sprite::createWithTexture(face), 40, 270);
    place(scene, Sprite::createWithTexture(face), 105, 270)->setRotation(30);
    place(scene, Sprite::createWithTexture(face), 170, 270)->setScale(1.4f, 0.7f);
    place(scene, Sprite::createWithTexture(face), 235, 270)->setSkewX(25);
    place(scene, Sprite::createWithTexture(face), 300, 270)->setColor(Color3B(255, 140, 0));
    place(scene, Sprite::createWithTexture(face), 365, 270)->setOpacity(128);
    place(scene, Sprite::createWithTexture(face), 430, 270)->setFlippedX(true);

    // Middle row: flips, a mirror by negative scale, the sheet frames, additive blending.
    place(scene, Sprite::createWithTexture(face), 40, 190)->setFlippedY(true);
    place(scene, Sprite::createWithTexture(face), 105, 190)->setScaleX(-1);
    place(scene, Sprite::createWithSpriteFrame(cache.frame("face.png")), 170, 190);
    place(scene, Sprite::createWithSpriteFrame(cache.frame("face_rot.png")), 235, 190);
    Sprite* trimmed = place(scene, Sprite::createWithSpriteFrame(cache.frame("face_trim.png")), 300, 190);
    trimmed->setScale(1.5f);
    Sprite* under = place(scene, Sprite::createWithTexture(face), 380, 190);
    // Covers x 380 to 420 and y 185 to 215, overlapping the sprite below in a 20x20 area, so
    // additive blending shows both over a face and over the background.
    Sprite* glow = place(scene, Sprite::createWithTexture(face), 400, 200);
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    glow->setColor(Color3B(120, 120, 255));
    (void)under;

    // Bottom row: clipped content (nested clips intersect) and progress timers.
    ClipNode* clip = ClipNode::create(Rect(10, 40, 120, 80));
    scene->addChild(clip);
    Sprite* big = place(clip, Sprite::createWithTexture(face), 70, 80);
    big->setScale(4);
    big->setRotation(10);
    ClipNode* inner = ClipNode::create(Rect(90, 20, 80, 50));  // sticks out of the outer clip
    clip->addChild(inner);
    place(inner, Sprite::createWithTexture(face), 110, 60)->setScale(2.5f);

    // Midpoint and rate are fractions of the picture: at 60 percent, midpoint (0, 0.5) and rate
    // (1, 0) make a bar show the left 36 of 60 points at full height.
    auto timer = [&](float x, float y, ProgressTimer::Type type, float percent, Vec2 midpoint, Vec2 rate) {
        Sprite* s = Sprite::createWithTexture(faceTexture(60, 60));
        ProgressTimer* p = ProgressTimer::create(s);
        p->setType(type);
        p->setMidpoint(midpoint);
        p->setBarChangeRate(rate);
        p->setPercentage(percent);
        p->setPosition(x, y);
        scene->addChild(p);
        return p;
    };
    timer(190, 75, ProgressTimer::Type::RADIAL, 30, Vec2(0.5f, 0.5f), Vec2(1, 1));
    timer(260, 75, ProgressTimer::Type::RADIAL, 75, Vec2(0.3f, 0.6f), Vec2(1, 1));
    timer(330, 75, ProgressTimer::Type::BAR, 60, Vec2(0, 0.5f), Vec2(1, 0));
    ProgressTimer* dim = timer(410, 75, ProgressTimer::Type::BAR, 40, Vec2(0.5f, 0), Vec2(0, 1));
    dim->setColor(Color3B(255, 255, 128));
    dim->setOpacity(160);
    return scene;
}

class SpriteImage : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_unique<kavtest::OffscreenStage>(kW, kH);
        ASSERT_NE(stage->view(), nullptr);
        sheet = writeSheet();
        cache = std::make_unique<SheetCache>();
        cache->init();
        cache->addSpriteFramesWithFile(sheet.plist);
        ASSERT_NE(cache->frame("face_rot.png"), nullptr) << "the sheet's texture is found beside the plist";
    }
    // The cache lets go of its frames and their texture while the stage still exists. The folder
    // goes last.
    void TearDown() override {
        cache.reset();
        stage.reset();
        std::filesystem::remove_all(sheet.folder);
    }

    std::unique_ptr<kavtest::OffscreenStage> stage;
    std::unique_ptr<SheetCache> cache;
    Sheet sheet;
};

TEST_F(SpriteImage, SceneMatchesTheReference) {
    stage->run(buildScene(*cache), 2);
    EXPECT_TRUE(kavtest::matchesReference(stage->view(), "render", "sprites"));
}

// Each pair of sprites stands at the same height and 200 points apart, so a pixel's partner is
// found by adding 200 to x.
TEST_F(SpriteImage, RotatedSheetFrameLooksLikeThePlainOne) {
    Scene* scene = Scene::create();
    place(scene, Sprite::createWithSpriteFrame(cache->frame("face.png")), 100, 100);
    place(scene, Sprite::createWithSpriteFrame(cache->frame("face_rot.png")), 300, 100);
    Sprite* trimmed = place(scene, Sprite::createWithSpriteFrame(cache->frame("face_trim.png")), 100, 200);
    EXPECT_EQ(trimmed->getContentSize(), Size(40, 30));
    place(scene, Sprite::createWithTexture(faceTexture(40, 30)), 300, 200);
    stage->run(scene, 1);
    int w = 0, h = 0;
    std::vector<unsigned char> frame = stage->view()->captureFrame(&w, &h);
    ASSERT_EQ(w, kW);
    // The capture starts with the top row while scene y counts upwards: yUp 100 is row 320 - 1 -
    // 100 = 219.
    auto px = [&](int x, int yUp) { return &frame[(static_cast<size_t>(kH - 1 - yUp) * w + x) * 4]; };
    // Whether the pixel at a shows up within one pixel around b: the software rasterizer may place
    // turned texture rects one pixel off, but a mirrored or transposed picture fails at once.
    auto near = [&](int ax, int ay, int bx, int by) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (std::memcmp(px(ax, ay), px(bx + dx, by + dy), 3) == 0) return true;
        return false;
    };
    // A face centred at y 100 covers y 85 to 114. The first loop stays one pixel inside, so near
    // does not search beyond the partner picture. The trimmed part covers y 197 to 210 and is also
    // checked one pixel inside, but exactly, without a search.
    int differing = 0, trimDiffering = 0;
    for (int y = 86; y < 114; ++y)
        for (int x = -19; x < 19; ++x)
            if (!near(100 + x, y, 300 + x, y)) ++differing;
    // The trimmed frame shows the same pixels where it kept them (its part of the picture).
    for (int y = 200 - 15 + 12 + 1; y < 200 - 15 + 26 - 1; ++y)
        for (int x = -20 + 13; x < -20 + 31; ++x)
            if (std::memcmp(px(100 + x, y), px(300 + x, y), 3) != 0) ++trimDiffering;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(trimDiffering, 0);
    if (differing || trimDiffering)
        stage->view()->saveFramePNG(kavtest::outputPath("render", "rotated-frames"));
}

}  // namespace
