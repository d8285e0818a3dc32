// The shops from the game's own descriptions and sheets at 1366 x 768: opening the glimmer shop in its
// map and battle forms (each item loaded, its store details asked for and shown the next frame), loading
// all thirteen product items, a frame while the shop slides in against the baseline of the same screen
// at rest, and opening the gear shop with its fifteen offers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/data/UserData.h"
#include "app/services/Store.h"
#include "campaign/shop/ShopGear.h"
#include "campaign/shop/ShopLayer.h"
#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/Macroses.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/support/LogLines.h"
#include "bench/support/BenchScreen.h"

USING_NS_CC;

#ifndef KAV_RESOURCES_DIR
#define KAV_RESOURCES_DIR "Resources"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ShopBenchScreen {
public:
    ShopBenchScreen() {
        kavbench::BenchScreen::loadSheets({"images", "shop", "inv"});
        if (!ImageManager::getInstance()->getSpriteFrame("shop::card.png")) std::abort();
        inapp::resetStore();
        main = Layer::create();
        scene = create<SmartScene>(main);
        Director::getInstance()->runWithScene(scene);
        frames(2);
    }

    ~ShopBenchScreen() {
        scene.reset();
        main.reset();
        screen.closeView();
        inapp::resetStore();
        UserData::getInstance()->clear();
    }

    static void frames(int count) { kavbench::BenchScreen::frames(count); }

    IntrusivePtr<ShopLayer> openShop(bool levels) {
        IntrusivePtr<ShopLayer> shop = create<ShopLayer>(false, levels, false);
        if (!shop) std::abort();
        scene->pushLayer(IntrusivePtr<Layer>(shop), true);
        return shop;
    }

    kavbench::BenchScreen screen{"shop", true};
    IntrusivePtr<Layer> main;
    IntrusivePtr<SmartScene> scene;
};

// Arg 0: the map's form (a tale or the errands board, five gold products); 1: the battle's (the gift,
// five level products).
void BM_ShopOpen(benchmark::State& state) {
    ShopBenchScreen screen;
    const bool battle = state.range(0) == 1;
    for (auto _ : state) {
        if (battle) UserData::getInstance()->set("shopgift", "gift_gold");
        IntrusivePtr<ShopLayer> shop = screen.openShop(battle);
        shop->applyDetails();
        benchmark::DoNotOptimize(shop.get());
        state.PauseTiming();
        shop->removeFromParent();
        ShopBenchScreen::frames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShopOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every product item the data ships, each with its macros, as the shop loads them.
void BM_ShopThirteenProductItems(benchmark::State& state) {
    ShopBenchScreen screen;
    std::vector<std::string> products = {"rewardvideo", "tapjoy", "gift_gold"};
    for (int n = 1; n <= 5; ++n) {
        products.push_back(ShopLayer::goldProduct(n));
        products.push_back(ShopLayer::levelProduct(n));
    }
    for (auto _ : state) {
        for (const std::string& product : products) {
            xmlLoader::set_macro("shopitem_caption", "2600");
            xmlLoader::set_macro("shopitem_cost", "3.99");
            xmlLoader::set_macro("video_reward", "60");
            IntrusivePtr<Node> item = xmlLoader::load_node("ini/shop/" + product + ".xml");
            if (!item) std::abort();
            benchmark::DoNotOptimize(item.get());
        }
    }
    xmlLoader::erase_macro("shopitem_caption");
    xmlLoader::erase_macro("shopitem_cost");
    xmlLoader::erase_macro("video_reward");
}
BENCHMARK(BM_ShopThirteenProductItems)->Unit(benchmark::kMillisecond);

// Arg 0: the baseline, the shop at rest; 1: the shop sliding in (the 0.5 s slide started again every
// 30 frames, outside the timing).
void BM_ShopFrame(benchmark::State& state) {
    ShopBenchScreen screen;
    const bool sliding = state.range(0) == 1;
    IntrusivePtr<ShopLayer> shop = screen.openShop(false);
    ShopBenchScreen::frames(40);
    const Vec2 home = shop->getHomePosition();
    int frame = 0;
    for (auto _ : state) {
        if (sliding && frame++ % 30 == 0) {
            state.PauseTiming();
            shop->stopAllActions();
            shop->setPosition(home - Vec2(0, 768));
            shop->runAction(EaseBackOut::create(MoveTo::create(ShopLayer::kSlideSeconds, home)));
            state.ResumeTiming();
        }
        Director::getInstance()->drawScene(kFrame);
    }
}
BENCHMARK(BM_ShopFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GearShopOpen(benchmark::State& state) {
    ShopBenchScreen screen;
    for (auto _ : state) {
        IntrusivePtr<ShopGear> shop = create<ShopGear>();
        if (!shop) std::abort();
        auto* gears = dynamic_cast<ScrollMenu*>(shop->getChildByName("gears"));
        if (!gears || gears->getItems().size() != 15) std::abort();
        benchmark::DoNotOptimize(shop.get());
    }
}
BENCHMARK(BM_GearShopOpen)->Unit(benchmark::kMillisecond);

}  // namespace
