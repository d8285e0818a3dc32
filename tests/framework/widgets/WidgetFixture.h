// Generated images for the widget tests: sprite frames of a solid colour with a darker border (so the
// pieces can be told apart in a frame), registered by name and removed again when the fixture ends.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

namespace widgettest {

class GeneratedFrames {
public:
    GeneratedFrames() = default;
    GeneratedFrames(const GeneratedFrames&) = delete;
    GeneratedFrames& operator=(const GeneratedFrames&) = delete;
    ~GeneratedFrames() {
        for (const std::string& name : _names)
            cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
    }

    void add(const std::string& name, int width, int height, cocos2d::Color4B fill,
             cocos2d::Color4B border = cocos2d::Color4B(0, 0, 0, 255)) {
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                const cocos2d::Color4B& c = edge ? border : fill;
                unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        auto texture = make<cocos2d::Texture2D>();
        texture->initWithData(pixels.data(), width, height);
        texture->setAliasTexParameters();
        cocos2d::SpriteFrame* frame = cocos2d::SpriteFrame::createWithTexture(
            texture, cocos2d::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        _names.push_back(name);
    }

private:
    std::vector<std::string> _names;
};

// A running scene on a design view, frames stepped by hand.
class Stage {
public:
    Stage() {
        using namespace cocos2d;
        Director::destroyInstance();
        director = Director::getInstance();
        struct DesignView : GLView {};
        auto* view = new DesignView();
        view->setFrameSize(1024, 768);
        view->setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        view->release();
        scene = Scene::create();
        director->runWithScene(scene);
        director->drawScene(0);
    }
    ~Stage() { cocos2d::Director::destroyInstance(); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void frame(float dt) { director->drawScene(dt); }

    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
};

}  // namespace widgettest
