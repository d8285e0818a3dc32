// The widgets in use: a frame of a finger dragging a clipped scroll menu of 200 buttons, a frame of 100
// cooldown buttons running down, and a language switch that re-translates 300 labels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/InputInjection.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/resources/Language.h"
#include "framework/widgets/MenuItemCooldown.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/WidgetServices.h"
#include "framework/widgets/mlMenuItem.h"
#include "framework/loader/xmlLoader.h"
#include "framework/support/DesignScreen.h"
#include "framework/support/LogLines.h"
#include "framework/widgets/WidgetFixture.h"

USING_NS_CC;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Starts from a new Director, so nothing scheduled or shown by an earlier benchmark carries over.
// Effects go to a player that does nothing. Pair each call with endStage.
Scene* benchStage() {
    kavtest::silenceLog();
    widgets::setEffectPlayer([](const std::string&) {});
    Director::destroyInstance();
    Director* director = Director::getInstance();
    kavtest::showDesignView(director, 1024, 768);
    return kavtest::runEmptyScene(director);
}

// The director goes first, taking the scene and its widgets with it, while the effect player and
// the log set up by benchStage are still in place.
void endStage() {
    Director::destroyInstance();
    widgets::setEffectPlayer({});
    kavtest::stopLog();
}

void BM_ScrollMenuDragFrame(benchmark::State& state) {
    Scene* scene = benchStage();
    widgettest::GeneratedFrames frames;
    frames.add("bench/button", 16, 16, Color4B(200, 200, 200, 255));
    auto menu = create<ScrollMenu>();
    menu->setScissorRect(Rect(0, 0, 400, 500));
    menu->setScissorEnabled(true);
    menu->setScrollEnabled(true);
    menu->setAllowScrollByX(false);
    // The negative height makes rows run downwards from the start position at the top of the clip.
    menu->setGridSize(Size(100, -60));
    menu->setAlignStartPosition(Vec2(0, 500));
    for (int i = 0; i < 200; ++i) {
        auto item = mlMenuItem::create("bench/button", [](Ref*) {});
        item->setText("Item " + std::to_string(i));
        menu->addItem(item.get());
    }
    // Four cells of 100 fill the clip's width of 400. The 200 items then make 50 rows of 60, 3000
    // points in all against 500 visible, which leaves room to scroll.
    menu->align(4);
    menu->setPosition(100, 100);
    scene->addChild(menu);
    Director* director = Director::getInstance();
    director->drawScene(kFrame);

    // One finger held on the list, moving 20 points up and down every frame.
    Vec2 at(300, 300);
    // With the menu at (100, 100) its clip spans 100 to 500 across and 100 to 600 up, so the
    // finger lands inside it.
    InputInjection::touchBegan(1, at);
    InputInjection::touchMoved(1, at + Vec2(0, 60));  // past the press threshold: a drag from here on
    director->drawScene(kFrame);
    float step = 20;
    float furthest = 0;
    for (auto _ : state) {
        at.y += step;
        // The turn comes one step past the limit: 600 passes, 620 flips the step, and the next
        // move is back at 600, which does not flip it again. The finger thus swings between 180
        // and 620.
        if (at.y > 600 || at.y < 200) step = -step;
        InputInjection::touchMoved(1, at);
        director->drawScene(kFrame);
        // The absolute value makes the figure independent of the direction of the scroll.
        furthest = std::max(furthest, std::abs(menu->getScrollOffset().y));
    }
    // Lifts the finger while the menu still exists, so touch 1 is not left down for a later
    // benchmark.
    InputInjection::touchEnded(1, at);
    state.counters["furthest_offset"] = furthest;  // shows that the list really moved
    endStage();
}
BENCHMARK(BM_ScrollMenuDragFrame)->Unit(benchmark::kMicrosecond);

void BM_CooldownButtonsFrame(benchmark::State& state) {
    Scene* scene = benchStage();
    widgettest::GeneratedFrames frames;
    frames.add("bench/fill", 16, 16, Color4B(200, 200, 200, 255));
    auto menu = Menu::create();
    scene->addChild(menu);
    for (int i = 0; i < 100; ++i) {
        auto item = create<MenuItemCooldown>();
        item->setProperty(xmlLoader::kPropertyDuration, "100000");  // cooling down all along
        item->setProperty("imageOnfill", "bench/fill");
        // Ten to a row, 40 apart: item 57 lands at (280, 200).
        item->setPosition(static_cast<float>(i % 10 * 40), static_cast<float>(i / 10 * 40));
        menu->addChild(item.get());
    }
    // The cast is unchecked; it holds because the loop above adds nothing but MenuItemCooldown to
    // this menu.
    auto* first = static_cast<MenuItemCooldown*>(menu->getChildren().at(0));
    Director* director = Director::getInstance();
    for (auto _ : state)
        director->drawScene(kFrame);
    // Read before endStage, which destroys the scene holding the button. A value of -1 means that
    // the button has no progress bar.
    state.counters["first_bar_percent"] =
        first->getProgressBar() ? first->getProgressBar()->getPercentage() : -1;
    endStage();
}
BENCHMARK(BM_CooldownButtonsFrame)->Unit(benchmark::kMicrosecond);

void BM_LanguageSwitchRetranslates300Labels(benchmark::State& state) {
    benchStage();
    // Every switch gives every label a new text, so each one is laid out again.
    static bool odd = false;
    // The flag is static, so the lambda reads its current value without capturing it. "caption_7"
    // becomes "A caption_7" while it is set and "B caption_7" otherwise.
    widgets::setTranslator([](const std::string& id) { return (odd ? "A " : "B ") + id; });
    // The labels are held here alone and never join the scene, and no frame is drawn, so the loop
    // times just the notification and what the labels do in answer.
    std::vector<IntrusivePtr<Text>> labels;
    for (int i = 0; i < 300; ++i) {
        auto label = create<Text>();
        xmlLoader::set_property(label, xmlLoader::kPropertyText, "caption_" + std::to_string(i));
        labels.push_back(label);
    }
    for (auto _ : state) {
        // Flipped before the notification, so that the translator already gives the other text
        // when the labels ask.
        odd = !odd;
        widgets::notifyLanguageChanged();
    }
    state.counters["labels"] = static_cast<double>(labels.size());
    // The labels go before the translator and the director they were made under.
    labels.clear();
    widgets::setTranslator({});
    endStage();
}
BENCHMARK(BM_LanguageSwitchRetranslates300Labels)->Unit(benchmark::kMicrosecond);

}  // namespace
