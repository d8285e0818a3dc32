// One headless frame of the game board with 300 creeps walking and 40 towers choosing targets among them
// and shooting (hits without bullets), with no screen layer behind the stand-in game layer. The baseline
// is the same board with the 40 towers and no creeps: the frame's cost without the targeting searches.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "battle/board/GameBoard.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveInfo.h"
#include "cocos2d.h"
#include "framework/scrolling/Scroller.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

USING_NS_CC;

namespace {

const char* const kCreep =
    R"(<unit name="walker" unittype="creep" unitlayer="earth" health="100" velocity="60">
  <machine_unit start_state="sleep"><transitions><sleep move="move"/><move stop="stop"/><move die="death"/>
  <stop die="death"/><death stop="sleep"/></transitions><params><state_death duration="0.5"/></params></machine_unit>
</unit>)";

const char* const kTower =
    R"(<unit name="guard" unittype="tower" unitlayer="earth" level="1" radius="180" maxtargets="2">
  <machine_unit start_state="sleep"><transitions><sleep seetarget="cocking"/><cocking ready="readyfire"/>
  <cocking notarget="sleep"/><readyfire charge="charging"/><readyfire notarget="relaxation"/>
  <charging ready="readyfire"/><charging notarget="relaxation"/><relaxation sleep="sleep"/>
  <relaxation seetarget="cocking"/></transitions><params><state_cocking duration="0.1"/>
  <state_readyfire charge_volume="1" delay="0"/><state_charging duration="0.5"/>
  <state_relaxation duration="0.2"/></params></machine_unit>
  <effects><positive damage="0.001"/></effects>
</unit>)";

// A zig-zag across the map, long enough that no creep reaches its end while the benchmark runs.
std::vector<RoutePoint> longRoute(float offset) {
    std::vector<RoutePoint> route;
    for (int i = 0; i < 400; ++i) {
        RoutePoint point;
        point.position = Vec2(i % 2 == 0 ? 20.0f : 1000.0f, 100 + offset + static_cast<float>(i % 7) * 80);
        route.push_back(point);
    }
    return route;
}

void boardFrameWithCreeps(benchmark::State& state) {
    const int creeps = static_cast<int>(state.range(0));
    kavtest::ProgramFolder folder("battle-bench", {.enter = true, .savesInside = true});
    if (!folder.ok()) {
        state.SkipWithError("no program folder");
        return;
    }
    kavtest::silenceLog();
    folder.writeFile("Resources/ini/units/walker.xml", kCreep);
    folder.writeFile("Resources/ini/units/guard.xml", kTower);
    srand(1);
    {
        IntrusivePtr<GameLayer> layer = make<GameLayer>();
        layer->getScroller()->setContentSize(Size(1024, 768));
        GameBoard& board = layer->getBoard();
        WaveInfo wave;
        wave.waveNumber = 0;
        board.onWaveStarted(wave);
        for (int i = 0; i < 40; ++i) {
            IntrusivePtr<Unit> tower = ::create<Unit>(std::string("ini/units/"), "guard.xml", nullptr);
            tower->setPosition(
                Vec2(60 + static_cast<float>(i % 10) * 100, 140 + static_cast<float>(i / 10) * 150));
            board.addUnit(tower);
        }
        for (int i = 0; i < creeps; ++i) {
            const std::vector<RoutePoint> route = longRoute(static_cast<float>(i % 5) * 10);
            board.spawnUnitOnRoute("walker", route, route.front().position, 1, 1000);
        }
        // Past the towers' first cocking, so the frames measured shoot.
        for (int i = 0; i < 30; ++i)
            board.update(1.0f / 60.0f);
        for (auto _ : state)
            board.update(1.0f / 60.0f);
        state.counters["units"] = static_cast<double>(board.getUnits().size());
    }
    WaveGenerator::getInstance()->reset();
    kavtest::stopLog();
}

}  // namespace

BENCHMARK(boardFrameWithCreeps)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);
