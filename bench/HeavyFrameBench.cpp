// A busy battle's frame, as the player's screen shows it: 300 Pebblings walking the map, 20 mortars and
// 20 bolters from the game's own descriptions firing at them quickly, and never fewer than 500 stones,
// bolts and hit splashes on the field, updated and drawn with the game's sheets on the software
// renderer at 1366 x 768. BM_HeavyBattleFrame is the whole frame (the scheduler's board update, actions
// and particles, then drawing), on a quiet machine (busy:0) and with all its processors but one kept
// busy by other processes (busy:1, "busy_processes" of them, see support/BusyCores.h), in one run, by
// the default crew of draw threads (threads:0) and by one of 16, its CPU time the whole process's (every
// draw thread's); "load" is the machine's load average just before, which says whether the quiet figure
// was quiet;
// BM_HeavyBattleDrawOnly draws exactly the same scene without updating it, the frame drawn whole each
// time as a battle's moving frame is (its tiles redrawn all), beside the same drawing on one thread and
// all through SDL (the same pixels, byte for byte, SDL drawing it whole too);
// BM_HeavyBattleDrawOnlyStill is the same unchanged scene drawn again only where it changed (nowhere:
// what a still frame costs); BM_HeavyBattleUpdateOnly updates it without drawing; BM_HeavyBattleWindow
// is the whole frame in a real window, beside the same window drawn by SDL. "threads" is how many draw
// the frame's bands. Each reports what the field held over the last second of its set-up: the creeps
// and towers, the mean bullets and effects, and the fewest bullets and effects together in any frame
// ("least_shots"). 60 frames per second leave 16.7 ms a frame. KAV_HEAVY_FRAME_PNG=path saves the
// scene's frame after the set-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/data/ScoreCounter.h"
#include "bench/support/BusyCores.h"
#include "battle/board/GameBoard.h"
#include "battle/bullets/Bullet.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveInfo.h"
#include "cocos2d.h"
#include "framework/documents/DataBase.h"
#include "framework/resources/ImageManager.h"
#include "framework/scrolling/Scroller.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"
#include "renderer/SDLRenderBackend.h"

USING_NS_CC;

#ifndef KAV_RESOURCES_DIR
#define KAV_RESOURCES_DIR "Resources"
#endif

namespace {

constexpr int kCreeps = 300;
constexpr int kTowersOfEach = 20;
constexpr float kFrame = 1.0f / 60.0f;

std::string toText(const pugi::xml_document& document) {
    struct Writer : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    document.save(writer);
    return writer.text;
}

// The shipped tower, made quick and harmless: a long range, a few targets, a short reload and no real
// damage, so the creeps live and the shots keep coming. Its bullet is the given copy.
std::string quickTower(const std::string& file, const char* targets, const std::string& bullet) {
    pugi::xml_document document;
    if (!document.load_file((std::string(KAV_RESOURCES_DIR) + "/ini/units/towers/" + file).c_str()))
        return {};
    pugi::xml_node unit = document.document_element();
    unit.attribute("radius").set_value("420");
    unit.attribute("maxtargets").set_value(targets);
    unit.attribute("bullet").set_value(bullet.c_str());
    pugi::xml_node params = unit.child("machine_unit").child("params");
    params.child("state_cocking").attribute("duration").set_value("0.05");
    params.child("state_charging").attribute("duration").set_value("0.15");
    params.child("state_relaxation").attribute("duration").set_value("0.05");
    unit.child("effects").child("positive").attribute("damage").set_value("0.0001");
    return toText(document);
}

// The shipped bullet with some attributes changed (a slower flight keeps more of them in the air).
std::string slowBullet(const std::string& file,
                       std::initializer_list<std::pair<const char*, const char*>> changes) {
    pugi::xml_document document;
    if (!document.load_file((std::string(KAV_RESOURCES_DIR) + "/ini/units/bullets/" + file).c_str()))
        return {};
    pugi::xml_node unit = document.document_element();
    for (const auto& [name, value] : changes)
        unit.attribute(name).set_value(value);
    return toText(document);
}

// A zig-zag across the map, long enough that no creep reaches its end while the benchmark runs.
std::vector<RoutePoint> longRoute(float offset) {
    std::vector<RoutePoint> route;
    for (int i = 0; i < 400; ++i) {
        RoutePoint point;
        point.position = Vec2(i % 2 == 0 ? 40.0f : 990.0f, 120 + offset + static_cast<float>(i % 6) * 100);
        route.push_back(point);
    }
    return route;
}

class HeavyBattle {
public:
    // In a window (a display is needed) or, by default, offscreen.
    explicit HeavyBattle(bool window = false) {
        if (!folder.ok()) return;
        kavtest::silenceLog();
        FileUtils* files = FileUtils::getInstance();
        files->setSearchPaths({"Resources/", std::string(KAV_RESOURCES_DIR) + "/"});
        // A stone splashes every creep near its landing, each hit with its own splash: one target is plenty.
        // Stones fly longer and bolts slower than in play, so that about 500 bullets and effects are
        // on the field at every moment.
        const std::string stone = slowBullet("stoneshot.xml", {{"parabolicduration", "1.8..2.4"}});
        const std::string bolt = slowBullet("bolt.xml", {{"velocity", "300"}});
        const std::string mortar = quickTower("mortar1.xml", "1", "ini/units/bullets/heavystoneshot.xml");
        const std::string bolter = quickTower("bolter1.xml", "3", "ini/units/bullets/heavybolt.xml");
        if (stone.empty() || bolt.empty() || mortar.empty() || bolter.empty()) return;
        folder.writeFile("Resources/ini/units/bullets/heavystoneshot.xml", stone);
        folder.writeFile("Resources/ini/units/bullets/heavybolt.xml", bolt);
        folder.writeFile("Resources/ini/units/towers/heavymortar1.xml", mortar);
        folder.writeFile("Resources/ini/units/towers/heavybolter1.xml", bolter);
        files->purgeCachedEntries();
        DataBase::getInstance()->onCreate();

        view = window ? GLViewImpl::createWithRect("heavy battle", Rect(0, 0, 1366, 768))
                      : GLViewImpl::createOffscreen("heavy battle", 1366, 768);
        if (!view) return;
        view->retain();
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(1366, 768, ResolutionPolicy::SHOW_ALL);
        for (const char* sheet : {"units", "towers", "fx", "game", "gameother", "splash", "tesla_lighting"})
            ImageManager::getInstance()->load(std::string("images/") + sheet + ".plist", sheet);

        // Lives to spare: a battle without them ends at its first frame.
        ScoreCounter* counters = ScoreCounter::getInstance();
        counters->add(ScoreCounter::kLives, 100000 - counters->get(ScoreCounter::kLives));
        srand(1);
        scene = Scene::create();
        layer = make<GameLayer>();
        layer->getScroller()->setContentSize(Size(1024, 768));
        scene->addChild(layer);
        director->runWithScene(scene);
        GameBoard& board = layer->getBoard();
        WaveInfo wave;
        wave.waveNumber = 0;
        board.onWaveStarted(wave);
        for (int i = 0; i < kCreeps; ++i) {
            const std::vector<RoutePoint> route = longRoute(static_cast<float>(i % 5) * 12);
            // Spread along the first legs, so the field is full from the start.
            const Vec2 start = route[static_cast<size_t>(i % 4)].position.lerp(
                route[static_cast<size_t>(i % 4 + 1)].position, static_cast<float>(i % 37) / 37.0f);
            board.spawnUnitOnRoute("pebbling", route, start, 0, 1000);
        }
        layer->scheduleUpdate();
        // The towers come one every few frames, so that their shots do not all leave at once.
        for (int i = 0; i < 2 * kTowersOfEach; ++i) {
            const char* file = i % 2 == 0 ? "heavymortar1.xml" : "heavybolter1.xml";
            IntrusivePtr<Unit> tower = ::create<Unit>(file, nullptr);
            if (!tower) return;
            tower->placeAt(
                Vec2(80 + static_cast<float>(i % 10) * 96, 170 + static_cast<float>(i / 10) * 150));
            board.addUnit(tower);
            for (int frame = 0; frame < 3; ++frame)
                director->drawScene(kFrame);
        }
        // Four seconds of battle: the shots and splashes reach their steady number, which the last
        // second measures.
        for (int i = 0; i < 240; ++i) {
            director->drawScene(kFrame);
            if (i >= 180) steady.add(count());
        }
        ready = board.getUnits().size() > static_cast<size_t>(kCreeps) && !board.isFinished();
        // For a person to look at, and to compare two builds of the renderer byte for byte.
        if (const char* path = std::getenv("KAV_HEAVY_FRAME_PNG"); ready && path && *path)
            view->saveFramePNG(path);
    }

    ~HeavyBattle() {
        if (layer) {
            layer->unscheduleUpdate();
            layer->getBoard().clear();
        }
        layer.reset();
        Director* director = Director::getInstance();
        director->purgeDirector();
        director->setOpenGLView(nullptr);
        if (view) {
            view->end();
            view->release();
        }
        Director::destroyInstance();
        WaveGenerator::getInstance()->reset();
        ImageManager::getInstance()->reset();
        kavtest::stopLog();
    }

    struct Counts {
        int creeps = 0, towers = 0, bullets = 0, effects = 0;
    };

    Counts count() const {
        Counts counts;
        for (const IntrusivePtr<Unit>& unit : layer->getBoard().getUnits()) {
            if (unit->getUnitType() == UNIT_TYPE_CREEP)
                ++counts.creeps;
            else if (dynamic_cast<Bullet*>(unit.get()))
                ++counts.bullets;
            else
                ++counts.towers;
        }
        // Hit splashes and the stuck bolts on the creeps' bodies are drawn too.
        for (Node* child : layer->getObjects()->getChildren())
            if (!dynamic_cast<Unit*>(child)) ++counts.effects;
        return counts;
    }

    // What the field holds over a stretch of frames: the least and the mean.
    struct Steady {
        int frames = 0, leastShots = 1 << 30, leastCreeps = 1 << 30, leastTowers = 1 << 30;
        double bullets = 0, effects = 0;
        void add(const Counts& c) {
            ++frames;
            leastShots = std::min(leastShots, c.bullets + c.effects);
            leastCreeps = std::min(leastCreeps, c.creeps);
            leastTowers = std::min(leastTowers, c.towers);
            bullets += c.bullets;
            effects += c.effects;
        }
    };

    void report(benchmark::State& state) const {
        if (steady.frames == 0) return;
        state.counters["creeps"] = steady.leastCreeps;
        state.counters["towers"] = steady.leastTowers;
        state.counters["bullets"] = steady.bullets / steady.frames;
        state.counters["effects"] = steady.effects / steady.frames;
        // The fewest bullets and effects together in any frame of the measured second.
        state.counters["least_shots"] = steady.leastShots;
    }

    kavtest::ProgramFolder folder{"heavy-bench", {.enter = true, .savesInside = true}};
    GLViewImpl* view = nullptr;
    Scene* scene = nullptr;
    IntrusivePtr<GameLayer> layer;
    bool ready = false;
    Steady steady;
};

SDLRenderBackend* backendOf(Renderer* renderer) {
    return dynamic_cast<SDLRenderBackend*>(renderer->getBackend());
}

void BM_HeavyBattleFrame(benchmark::State& state) {
    HeavyBattle battle;
    if (!battle.ready) {
        state.SkipWithError("the heavy battle could not be set up");
        return;
    }
    Director* director = Director::getInstance();
    SDLRenderBackend* backend = backendOf(director->getRenderer());
    if (backend) backend->setDrawThreads(static_cast<int>(state.range(1)));
    // What else the machine ran just before: a figure taken beside other programs' work is not a quiet one.
    double load[1] = {-1};
    getloadavg(load, 1);
    kavbench::BusyCores busy(state.range(0) == 1 ? kavbench::BusyCores::allButOne() : 0);
    for (auto _ : state)
        director->drawScene(kFrame);
    battle.report(state);
    state.counters["busy_processes"] = busy.count();
    state.counters["load"] = load[0];
    if (backend) {
        state.counters["threads"] = backend->getDrawThreads();
        backend->setDrawThreads(0);
    }
}
// The default crew (a thread a core, up to 8), then one of 16: with the machine kept busy, more of the
// frame's threads wait in the system's queues, which gains a larger share where the system shares the
// processors by thread, and none where it shares them by program (session or control group) first.
BENCHMARK(BM_HeavyBattleFrame)
    ->ArgNames({"busy", "threads"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 16})
    ->Args({1, 16})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The unchanged scene drawn `threads` wide (0: the default), whole each time or, when `still`, again
// only where it changed.
void heavyBattleDrawOnly(benchmark::State& state, int threads, bool still) {
    HeavyBattle battle;
    if (!battle.ready) {
        state.SkipWithError("the heavy battle could not be set up");
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    SDLRenderBackend* backend = backendOf(renderer);
    if (!backend) {
        state.SkipWithError("no SDL back end");
        return;
    }
    backend->setDrawThreads(threads);
    backend->setRedrawChangedOnly(still);
    for (auto _ : state) {
        battle.scene->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
    }
    state.counters["threads"] = backend->getDrawThreads();
    backend->setRedrawChangedOnly(true);
    backend->setDrawThreads(0);
    battle.report(state);
}

// The scene drawn whole each frame on the engine's own threads: every tile cleared and drawn again, as
// SDL draws it in BM_HeavyBattleDrawOnlyAllSDL.
void BM_HeavyBattleDrawOnly(benchmark::State& state) {
    heavyBattleDrawOnly(state, 0, false);
}
BENCHMARK(BM_HeavyBattleDrawOnly)->Unit(benchmark::kMillisecond);

// The same drawing on the calling thread alone: the frame not cut into bands (same pixels).
void BM_HeavyBattleDrawOnlyOneThread(benchmark::State& state) {
    heavyBattleDrawOnly(state, 1, false);
}
BENCHMARK(BM_HeavyBattleDrawOnlyOneThread)->Unit(benchmark::kMillisecond);

// The still frame: the same scene, drawn again only where it changed, which is nowhere.
void BM_HeavyBattleDrawOnlyStill(benchmark::State& state) {
    heavyBattleDrawOnly(state, 0, true);
}
BENCHMARK(BM_HeavyBattleDrawOnlyStill)->Unit(benchmark::kMillisecond);

// The baseline of the drawing: the same scene with every triangle and blit handed to SDL's software
// renderer, as before the back end drew those itself (the pictures are the same, byte for byte), the
// frame cleared and drawn whole each time as BM_HeavyBattleDrawOnly draws it.
void BM_HeavyBattleDrawOnlyAllSDL(benchmark::State& state) {
    HeavyBattle battle;
    if (!battle.ready) {
        state.SkipWithError("the heavy battle could not be set up");
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    SDLRenderBackend* backend = backendOf(renderer);
    if (!backend) {
        state.SkipWithError("no SDL back end");
        return;
    }
    backend->setOwnPixels(false);
    for (auto _ : state) {
        battle.scene->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
    }
    backend->setOwnPixels(true);
    battle.report(state);
}
BENCHMARK(BM_HeavyBattleDrawOnlyAllSDL)->Unit(benchmark::kMillisecond);

// The whole frame in a real window, shown on the screen each frame (a display is needed, as under a
// virtual X server): drawn in memory by the back end and shown once, where the window's renderer draws
// on the CPU, beside the same window drawn by SDL's renderer itself.
void heavyBattleInAWindow(benchmark::State& state, bool ownFrame) {
    GLViewImpl::setOwnWindowFrame(ownFrame);
    HeavyBattle battle(true);
    GLViewImpl::setOwnWindowFrame(true);
    if (!battle.ready) {
        state.SkipWithError("no window for the heavy battle");
        return;
    }
    Director* director = Director::getInstance();
    for (auto _ : state)
        director->drawScene(kFrame);
    battle.report(state);
    state.counters["own_frame"] = battle.view->hasOwnWindowFrame() ? 1 : 0;
}
void BM_HeavyBattleWindow(benchmark::State& state) {
    heavyBattleInAWindow(state, true);
}
BENCHMARK(BM_HeavyBattleWindow)->Unit(benchmark::kMillisecond);
void BM_HeavyBattleWindowDrawnBySDL(benchmark::State& state) {
    heavyBattleInAWindow(state, false);
}
BENCHMARK(BM_HeavyBattleWindowDrawnBySDL)->Unit(benchmark::kMillisecond);

// The battle's own work alone: the same scene updated (board, actions, particles) but not drawn.
void BM_HeavyBattleUpdateOnly(benchmark::State& state) {
    HeavyBattle battle;
    if (!battle.ready) {
        state.SkipWithError("the heavy battle could not be set up");
        return;
    }
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (auto _ : state) {
        scheduler->update(kFrame);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    battle.report(state);
}
BENCHMARK(BM_HeavyBattleUpdateOnly)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The calling thread's share of the drawing without the drawing: the scene visited and its commands
// queued, then dropped unrendered.
void BM_HeavyBattleVisitOnly(benchmark::State& state) {
    HeavyBattle battle;
    if (!battle.ready) {
        state.SkipWithError("the heavy battle could not be set up");
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (auto _ : state) {
        battle.scene->visit(renderer, Mat4::IDENTITY, 0);
        renderer->clear();
    }
    battle.report(state);
}
BENCHMARK(BM_HeavyBattleVisitOnly)->Unit(benchmark::kMillisecond);

}  // namespace
