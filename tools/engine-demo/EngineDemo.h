// A small engine demo for a person to look at: sprites in motion, an animated sheet with a turned
// frame, progress timers and clipped scrolling content, all drawn from pictures made in code.
// Header only, so the game's entry point can start it until the application shell exists.
//
//   engine-demo [--frames N] [--capture out.png] [--offscreen] [--size WxH]
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cocos2d.h"

namespace kavdemo {

using namespace cocos2d;

// The defaults open a 1024x768 window that runs until it is closed and saves nothing.
struct Options {
    int width = 1024, height = 768;
    unsigned int frames = 0;  // 0: until the window closes
    std::string capture;      // saved after the last frame
    bool offscreen = false;
};

// Words it does not know are passed over, and so is an option that needs a value but stands last.
inline Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Text that is no number reads as 0, which means no frame limit.
        if (a == "--frames" && i + 1 < argc)
            o.frames = static_cast<unsigned int>(std::atoi(argv[++i]));
        else if (a == "--capture" && i + 1 < argc)
            o.capture = argv[++i];
        else if (a == "--offscreen")
            o.offscreen = true;
        else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) == 2) {
        }
    }
    // A capture is taken on the last counted frame, so without a frame count there would be none;
    // 60 stands in.
    if (!o.capture.empty() && o.frames == 0) o.frames = 60;
    return o;
}

// Pixels made in code: a shaded disc, and one frame of a spinning bar.
inline Texture2D* discTexture(int size, Color3B inner, Color3B outer) {
    // Four bytes a pixel, in the order red, green, blue, alpha.
    std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The distance is taken from the pixel's middle and given as a share of the radius: 0
            // at the centre, 1 on the rim and about 1.4 in the corners of the square.
            float dx = x + 0.5f - r, dy = y + 0.5f - r, d = std::sqrt(dx * dx + dy * dy) / r;
            unsigned char* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            // Held at 1, because the corners would otherwise run past the outer colour and could
            // leave the range of a byte.
            float t = std::min(1.0f, d);
            p[0] = static_cast<unsigned char>(inner.r + (outer.r - inner.r) * t);
            p[1] = static_cast<unsigned char>(inner.g + (outer.g - inner.g) * t);
            p[2] = static_cast<unsigned char>(inner.b + (outer.b - inner.b) * t);
            // Opaque up to nine tenths of the radius, then falling evenly to nothing at the rim,
            // which smooths the edge: at 0.95 the alpha is about 127.
            p[3] = static_cast<unsigned char>(d > 1 ? 0 : d > 0.9f ? (1 - d) * 2550 : 255);
        }
    auto* t = new Texture2D();
    t->initWithData(px.data(), size, size);
    // The caller gets no reference of its own: a sprite has to take the texture before the
    // autorelease pool is next emptied.
    t->autorelease();
    return t;
}

// Eight frames of 48x32 on one sheet; frame 3 is stored turned clockwise, as packers do.
inline Vector<SpriteFrame*> spinnerFrames() {
    const int fw = 48, fh = 32, aw = 256, ah = 128;
    std::vector<unsigned char> atlas(aw * ah * 4, 0);
    std::vector<Rect> rects;
    Vector<SpriteFrame*> frames;
    auto* texture = new Texture2D();
    int x = 0, y = 0;
    for (int f = 0; f < 8; ++f) {
        bool turned = f == 3;
        int sw = turned ? fh : fw;
        // Rows are as high as a frame is wide, since the turned frame stands 48 high. Frames 0 to
        // 4 start at x 0, 50, 100, 150 and 184; the sixth would end at 234 + 48 = 282, past 256,
        // so it opens the row at y 48.
        if (x + sw > aw) x = 0, y += fw;
        // The eight frames cover half a turn. A bar looks the same after half a turn, so its
        // motion runs on smoothly from the last frame to the first.
        float angle = f * 3.14159265f / 8;
        for (int py = 0; py < fh; ++py)
            for (int px = 0; px < fw; ++px) {
                // Measured from the middle of the frame with y up, while the rows of the picture
                // run downwards.
                float cx = px + 0.5f - fw / 2.0f, cy = fh / 2.0f - (py + 0.5f);
                // The pixel's offset is expressed along and across the bar's own direction, so the
                // test for a bar 30 long and 8 thick needs no further trigonometry.
                float along = cx * std::cos(angle) + cy * std::sin(angle);
                float across = -cx * std::sin(angle) + cy * std::cos(angle);
                bool bar = std::fabs(across) < 4 && std::fabs(along) < 15;
                // A clockwise quarter turn sends the frame's top row to the right-hand column of
                // its slot: pixel (0, 0) lands at x + 31, y.
                int ax = turned ? x + (fh - 1 - py) : x + px, ay = turned ? y + px : y + py;
                unsigned char* p = &atlas[(static_cast<size_t>(ay) * aw + ax) * 4];
                p[0] = static_cast<unsigned char>(80 + f * 20), p[1] = 220,
                p[2] = static_cast<unsigned char>(255 - f * 20);
                // Outside the bar, a half-clear border two pixels wide marks the frame's edge, and
                // the rest is transparent.
                p[3] = bar ? 255 : (std::fabs(cx) > fw / 2.0f - 2 || std::fabs(cy) > fh / 2.0f - 2) ? 160 : 0;
            }
        // The rectangle keeps the upright size of 48x32 for the turned frame too; the rotated flag
        // given with it below tells the engine that the slot is 32 wide and 48 high.
        rects.push_back(Rect(static_cast<float>(x), static_cast<float>(y), fw, fh));
        // The gap of two pixels keeps texture filtering from drawing in a neighbour's edge.
        x += sw + 2;
    }
    texture->initWithData(atlas.data(), aw, ah);
    for (int f = 0; f < 8; ++f)
        frames.pushBack(SpriteFrame::createWithTexture(texture, rects[f], f == 3, Vec2::ZERO, Size(fw, fh)));
    // The frames hold the texture by now, so the reference from new can go; releasing it before
    // they were made would destroy it.
    texture->release();
    return frames;
}

// Clips its children to its content rectangle with the scissor shims.
class ClippedNode : public Node {
public:
    static ClippedNode* create(const Size& size) {
        auto* n = new ClippedNode();
        n->init();
        n->setContentSize(size);
        n->autorelease();
        return n;
    }

    // Visiting a node only queues its drawing, so the scissor is switched by queued commands as
    // well: on before the children's, off after them. All of this relies on the children sharing
    // this node's global z, because the renderer sorts by it and would take others out of the
    // pair.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        if (!isVisible()) return;
        // Captured by value below, as the command runs after this call has returned.
        Mat4 world = parentTransform * getNodeToParentTransform();
        _on.init(getGlobalZOrder());
        _on.func = [this, world] {
            // Two opposite corners give the rectangle. The smaller coordinate and the absolute
            // differences keep it valid when a negative scale swaps the corners.
            Vec2 a = world.transformPoint(Vec2::ZERO);
            Vec2 b = world.transformPoint(Vec2(_contentSize.width, _contentSize.height));
            glEnable(GL_SCISSOR_TEST);
            Director::getInstance()->getOpenGLView()->setScissorInPoints(
                std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        };
        renderer->addCommand(&_on);
        Node::visit(renderer, parentTransform, parentFlags);
        _off.init(getGlobalZOrder());
        _off.func = [] { glDisable(GL_SCISSOR_TEST); };
        renderer->addCommand(&_off);
    }

private:
    // The renderer keeps pointers to these until the frame is drawn, so they live in the node and
    // not on the stack of visit.
    CustomCommand _on, _off;
};

// Positions are shares of the window size, so the view and its design resolution must be set
// before this is called.
inline Scene* buildDemoScene() {
    Director* director = Director::getInstance();
    Size win = director->getWinSize();
    Scene* scene = Scene::create();

    // A field of discs drifting and turning.
    Texture2D* disc = discTexture(64, Color3B(255, 240, 160), Color3B(200, 80, 30));
    for (int i = 0; i < 12; ++i) {
        Sprite* s = Sprite::createWithTexture(disc);
        s->setPosition(win.width * (0.08f + 0.075f * i), win.height * 0.82f);
        s->setScale(0.5f + 0.05f * i);
        // The highest value, for the twelfth disc, is 120 + 121 = 241, which still fits a byte.
        s->setOpacity(static_cast<GLubyte>(120 + 11 * i));
        if (i % 3 == 1) s->setBlendFunc(BlendFunc::ADDITIVE);
        // The two moves cancel out, so each disc returns to its start however long it runs. A
        // round takes 2 seconds for the first disc and 4.2 for the last, so they drift out of
        // step.
        s->runAction(
            RepeatForever::create(Sequence::create(MoveBy::create(1.0f + 0.1f * i, Vec2(0, -60)),
                                                   MoveBy::create(1.0f + 0.1f * i, Vec2(0, 60)), nullptr)));
        scene->addChild(s);
    }

    // The animated sheet, plain and turned about.
    Vector<SpriteFrame*> frames = spinnerFrames();
    for (int i = 0; i < 3; ++i) {
        Sprite* spinner = Sprite::createWithSpriteFrame(frames.at(0));
        spinner->setPosition(win.width * (0.2f + 0.15f * i), win.height * 0.55f);
        spinner->setScale(2.0f);
        spinner->setRotation(i * 30.0f);
        // One round of the eight frames takes 0.64 seconds.
        spinner->runAction(
            RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.08f))));
        scene->addChild(spinner);
    }

    // Progress timers: a radial ring and a bar filling from the left.
    ProgressTimer* ring = ProgressTimer::create(
        Sprite::createWithTexture(discTexture(96, Color3B(120, 255, 140), Color3B(20, 120, 60))));
    // No type is set here, as a progress timer is radial by default.
    ring->setPosition(win.width * 0.72f, win.height * 0.55f);
    ring->runAction(RepeatForever::create(ProgressFromTo::create(3.0f, 0, 100)));
    scene->addChild(ring);
    ProgressTimer* bar = ProgressTimer::create(
        Sprite::createWithTexture(discTexture(96, Color3B(140, 180, 255), Color3B(30, 40, 160))));
    bar->setType(ProgressTimer::Type::BAR);
    // A midpoint on the left edge and a change rate along x alone make the bar grow from left to
    // right at full height.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setScaleX(2.5f);
    bar->setPosition(win.width * 0.88f, win.height * 0.55f);
    bar->runAction(RepeatForever::create(ProgressFromTo::create(2.0f, 0, 100)));
    scene->addChild(bar);

    // Clipped content scrolling through a window.
    ClippedNode* clip = ClippedNode::create(Size(win.width * 0.5f, win.height * 0.22f));
    clip->setPosition(win.width * 0.25f, win.height * 0.08f);
    scene->addChild(clip);
    Node* strip = Node::create();
    // The strip carries the motion, so the discs slide while the clipping window around them stays
    // in place.
    clip->addChild(strip);
    // The discs reach from 0 to 1050. With a window 1024 wide the clip shows 512, and after the
    // strip's move of 500 the last disc is centred on 550, so the clip stays filled to its right
    // edge.
    for (int i = 0; i < 16; ++i) {
        Sprite* s = Sprite::createWithTexture(disc);
        s->setPosition(i * 70.0f, win.height * 0.11f);
        s->setColor(Color3B(static_cast<GLubyte>(255 - i * 12), static_cast<GLubyte>(120 + i * 8), 200));
        strip->addChild(s);
    }
    strip->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(4, Vec2(-500, 0)), MoveBy::create(4, Vec2(500, 0)), nullptr)));
    return scene;
}

// Opens the view, on screen or offscreen, runs the demo scene and, when a frame count is given,
// ends the run by itself.
class DemoApp : public Application {
public:
    explicit DemoApp(const Options& options) : _options(options) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        GLViewImpl* view =
            _options.offscreen
                ? GLViewImpl::createOffscreen("Kavrinth engine demo", _options.width, _options.height)
                : GLViewImpl::createWithRect(
                      "Kavrinth engine demo",
                      Rect(0, 0, static_cast<float>(_options.width), static_cast<float>(_options.height)));
        // There is nothing to draw on without a view, so the launch is reported as failed.
        if (!view) return false;
        director->setOpenGLView(view);
        // The design height stays 768 and the width follows the window's shape: 1920x1080 gives
        // about 1365. A wider window such as 2560x1080 would give 1820 and is held at 1366;
        // SHOW_ALL then leaves bars at the sides.
        float designWidth = std::min(static_cast<float>(_options.width) / _options.height * 768.0f, 1366.0f);
        view->setDesignResolutionSize(designWidth, 768, ResolutionPolicy::SHOW_ALL);
        director->setAnimationInterval(1.0 / 60);
        if (_options.frames > 0) {
            // Counted in frames so a capture is the same on every machine.
            director->getScheduler()->schedulePerFrame(
                [this, view](float) {
                    // With a count of 60, the first 59 calls return here and the sixtieth saves
                    // the picture and ends the run.
                    if (++_framesRun < _options.frames) return;
                    if (!_options.capture.empty() && view->saveFramePNG(_options.capture))
                        log("engine demo: frame saved to [%s]", _options.capture.c_str());
                    Director::getInstance()->end();
                },
                this, 0, false);
        }
        director->runWithScene(buildDemoScene());
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }

private:
    Options _options;
    unsigned int _framesRun = 0;
};

// The application object stays on this stack frame for the whole run, which the scheduled callback
// needs because it captures this.
inline int runDemo(int argc, char** argv) {
    DemoApp app(parseOptions(argc, argv));
    return app.run();
}

}  // namespace kavdemo
