// The hero's route search on a board as large as the shipped levels get: eight routes of 40 points each
// crossing one road. A tap on the road the hero stands on is a walk along one route (the baseline); a tap
// on a crossing route tries every point of the candidate routes as a switch, which is what a tap costs
// at worst. Nothing is drawn; the hero's mover takes each path.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/screen/GameLayer.h"
#include "battle/units/Hero.h"
#include "cocos2d.h"

USING_NS_CC;

namespace {

constexpr int kRoutes = 8;
constexpr int kPoints = 40;

Route line(const Vec2& from, const Vec2& step) {
    Route route;
    for (int i = 0; i < kPoints; ++i) {
        RoutePoint point;
        point.position = from + step * static_cast<float>(i);
        route.main.push_back(point);
    }
    return route;
}

// A road along y = 400 and seven lanes across it, the hero at the road's start.
struct HeroBoard {
    HeroBoard() : layer(::make<GameLayer>()), hero(::make<Hero>()) {
        std::vector<Route> routes{line(Vec2(0, 400), Vec2(40, 0))};
        for (int i = 1; i < kRoutes; ++i)
            routes.push_back(line(Vec2(160.0f * static_cast<float>(i), 0), Vec2(0, 25)));
        layer->getBoard().setRoutes(routes);
        hero->Node::init();
        hero->MachineUnit::init();
        hero->setPosition(10, 400);
    }
    IntrusivePtr<GameLayer> layer;
    IntrusivePtr<Hero> hero;
};

void BM_HeroTapOnItsOwnRoadBaseline(benchmark::State& state) {
    HeroBoard board;
    if (!board.hero->moveTo(Vec2(1500, 410))) state.SkipWithError("no walk along the road");
    for (auto _ : state)
        benchmark::DoNotOptimize(board.hero->moveTo(Vec2(1500, 410)));
}
BENCHMARK(BM_HeroTapOnItsOwnRoadBaseline)->Unit(benchmark::kMicrosecond);

void BM_HeroTapOnACrossingLane(benchmark::State& state) {
    HeroBoard board;
    if (!board.hero->moveTo(Vec2(1130, 950))) state.SkipWithError("no switch onto the lane");
    for (auto _ : state)
        benchmark::DoNotOptimize(board.hero->moveTo(Vec2(1130, 950)));
}
BENCHMARK(BM_HeroTapOnACrossingLane)->Unit(benchmark::kMicrosecond);

}  // namespace
