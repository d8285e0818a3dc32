// Labels laid out and drawn every frame: 200 labels of 20 characters, each given a new string per
// frame. Layout + queueing alone, and the whole frame on the software renderer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "2d/FontAtlasCache.h"
#include "2d/FontTTF.h"
#include "2d/Label.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "desktop/GLViewImpl.h"
#include "renderer/Renderer.h"

USING_NS_CC;

namespace {

constexpr int kLabels = 200;

// Exactly 20 characters, different every frame.
std::string text(int frame, int label) {
    char buf[32];
    // Frame 1, label 2 gives 7919 + 62 = 7981, so "Gold 007981 Wave 002": 5 + 6 + 6 + 3
    // characters.
    std::snprintf(buf, sizeof(buf), "Gold %06d Wave %03d", (frame * 7919 + label * 31) % 1000000,
                  label % 1000);
    return buf;
}

// The returned pointers own nothing: the parent's child list keeps the labels alive, so they may
// be used only while the parent holds them.
std::vector<Label*> makeLabels(Node* parent) {
    std::vector<Label*> labels;
    const std::string font = FontTTF::getSystemFontPath();
    for (int i = 0; i < kLabels; ++i) {
        Label* l = Label::createWithTTF(text(0, i), font, 20);
        // Four columns 250 apart and fifty rows 14 apart: label 5 lands at (260, 34), the last one
        // at (760, 706).
        l->setPosition(10.0f + (i % 4) * 250.0f, 20.0f + (i / 4) * 14.0f);
        l->setAnchorPoint(Vec2::ZERO);
        parent->addChild(l);
        labels.push_back(l);
    }
    return labels;
}

void BM_LabelLayoutAndQueue(benchmark::State& state) {
    Node* root = Node::create();
    // The node comes from create() autoreleased; this reference keeps it until the release at the
    // end.
    root->retain();
    std::vector<Label*> labels = makeLabels(root);
    Renderer renderer;  // no back end: commands are built and queued, nothing is rasterised
    int frame = 0;
    for (auto _ : state) {
        // Raised before use, because makeLabels has already shown the texts of frame 0.
        ++frame;
        for (int i = 0; i < kLabels; ++i)
            labels[i]->setString(text(frame, i));
        root->visit(&renderer, Mat4::IDENTITY, 0);
        benchmark::DoNotOptimize(renderer.getQueuedCount());
        // Empties the queue, otherwise every iteration would add its commands to those of the
        // last.
        renderer.render();
    }
    state.counters["labels"] = kLabels;
    root->release();
}
BENCHMARK(BM_LabelLayoutAndQueue)->Unit(benchmark::kMicrosecond);

void BM_LabelFrameSoftwareRenderer(benchmark::State& state) {
    // The final 0 leaves a value already set in the environment alone. Both must be in place
    // before the view is created, when SDL picks its drivers.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    Director* director = Director::getInstance();
    GLViewImpl* view = GLViewImpl::createOffscreen("text bench", 1024, 768);
    if (!view) {
        state.SkipWithError("no offscreen view");
        return;
    }
    // The benchmark's own reference, so that end() and release() still have a live view after the
    // director has let go of it.
    view->retain();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
    Scene* scene = Scene::create();
    std::vector<Label*> labels = makeLabels(scene);
    director->runWithScene(scene);
    // The first frame, which makes the scene the running one, stays outside the timing.
    director->drawScene(1.0f / 60);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kLabels; ++i)
            labels[i]->setString(text(frame, i));
        director->drawScene(1.0f / 60);
    }
    state.counters["labels"] = kLabels;
    // The director drops the scene and its labels while the view is still attached; the view goes
    // next, and the font atlases last, once no label uses them.
    director->purgeDirector();
    director->setOpenGLView(nullptr);
    view->end();
    view->release();
    Director::destroyInstance();
    FontAtlasCache::purgeCachedData();
}
BENCHMARK(BM_LabelFrameSoftwareRenderer)->Unit(benchmark::kMicrosecond);

}  // namespace
