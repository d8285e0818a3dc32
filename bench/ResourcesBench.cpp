// Reading action strings as screens and units are built, translating texts, and finding sprite frames by
// name: the per-node costs of loading a screen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/resources/ActionStrings.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/foundations/Macroses.h"
#include "framework/support/GeneratedArt.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

using namespace cocos2d;

namespace {

// Shared by the three action-string benchmarks, which differ only in the text they pass. Each
// timed pass covers the whole life of one action: parsing, holding it in a smart pointer, emptying
// the pool and dropping the action at the end of the loop body.
void readAction(benchmark::State& state, const char* text) {
    kavtest::silenceLog();
    for (auto _ : state) {
        IntrusivePtr<Action> action = xmlLoader::load_action(text);
        benchmark::DoNotOptimize(action.get());
        // No director loop runs here to drain the autorelease pool between passes. Without this
        // the autoreleased objects of each pass would pile up for the whole run. The clearing is
        // part of the measured time.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    kavtest::stopLog();
}

void BM_ActionStringSimple(benchmark::State& state) {
    readAction(state, "MoveBy[0.5,10,-20..20]");
}
BENCHMARK(BM_ActionStringSimple);

void BM_ActionStringNested(benchmark::State& state) {
    readAction(state,
               "Sequence[DelayTime[0.5],FadeIn[0.2],Spawn[EaseOut[MoveBy[0.4,0,30],2],ScaleTo[0.4,1.2,1.2]],"
               "RepeatForever[Sequence[RotateBy[2,360],TintTo[0.5,255,200,200],TintTo[0.5,255,255,255]]]]");
}
BENCHMARK(BM_ActionStringNested);

void BM_ActionStringWithMacros(benchmark::State& state) {
    // Both macros are set once, ahead of the timed loop. The second one's text names the first
    // twice, so the string read below depends on macros two levels deep.
    xmlLoader::set_macro("bench_dur", "0.25");
    xmlLoader::set_macro("bench_pulse",
                         "Sequence[ScaleTo[##bench_dur##,1.1,1.1],ScaleTo[##bench_dur##,1,1]]");
    readAction(state, "RepeatForever[##bench_pulse##]");
}
BENCHMARK(BM_ActionStringWithMacros);

// A table of 2000 ids in three languages, looked up plainly and with two nested ids.
class LanguageTable : public benchmark::Fixture {
public:
    // The three language files are written before onCreate and setLanguage are called. If the
    // folder could not be made, nothing is written or loaded.
    void SetUp(benchmark::State&) override {
        _folder = std::make_unique<kavtest::ProgramFolder>("bench-lang", kavtest::ProgramFolder::Options{});
        if (!_folder->ok()) return;
        // The first row names the columns and each later row holds one id with its three texts:
        // for i = 17, text_17 has English 17, Russian 17 and German 17.
        std::string table = "<t><r><k>id</k><c>en</c><c>ru</c><c>de</c></r>";
        for (int i = 0; i < 2000; ++i) {
            const std::string n = std::to_string(i);
            table += "<r><k>text_" + n + "</k><c>English " + n + "</c><c>Russian " + n + "</c><c>German " +
                     n + "</c></r>";
        }
        _folder->writeFile("Resources/lang/languages.xml", table + "</t>");
        _folder->writeFile("Resources/lang/languages_ext.xml", "<t/>");
        _folder->writeFile("Resources/lang/lang.xml", "<lang default='en'/>");
        kavtest::silenceLog();
        Language::getInstance()->onCreate();
        Language::getInstance()->setLanguage("ru");
    }
    void TearDown(benchmark::State&) override {
        kavtest::stopLog();
        _folder.reset();
    }

private:
    std::unique_ptr<kavtest::ProgramFolder> _folder;
};

BENCHMARK_F(LanguageTable, BM_LanguagePlainId)(benchmark::State& state) {
    Language* language = Language::getInstance();
    int i = 0;
    for (auto _ : state) {
        // Ids run from text_0 to text_1999 and then start over, so each lookup names a row of the
        // table. Building the id is timed along with the lookup.
        std::string text = language->string("text_" + std::to_string(i++ % 2000), 10);
        benchmark::DoNotOptimize(text.data());
    }
}

BENCHMARK_F(LanguageTable, BM_LanguageNestedIds)(benchmark::State& state) {
    Language* language = Language::getInstance();
    for (auto _ : state) {
        std::string text = language->string("#text_17#: #text_1999#!", 10);
        benchmark::DoNotOptimize(text.data());
    }
}

// One sheet of 100 frames entered under 20 aliases: the lookup every image name of a screen goes through.
void BM_SpriteFrameLookup(benchmark::State& state) {
    kavtest::ProgramFolder folder("bench-frames", {});
    if (!folder.ok()) return;
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i)
        names.push_back("frame_" + std::to_string(i) + ".png");
    folder.writeFile("sheet.plist", kavtest::sheetPlist(names, 4, 100, "sheet.png"));
    // 400 by 4 pixels is room for 100 frames of 4 by 4 in one row.
    kavtest::writeSolidPng(folder.root() / "sheet.png", 400, 4, 255);

    ImageManager* images = ImageManager::getInstance();
    images->reset();
    for (int sheet = 0; sheet < 20; ++sheet)
        images->load(folder.path("sheet.plist"), "sheet" + std::to_string(sheet));
    int i = 0;
    for (auto _ : state) {
        // Pass 137 asks for sheet17::frame_37.png. As 20 divides 100, the names repeat every 100
        // passes, and putting the name together is timed too.
        std::string name = "sheet" + std::to_string(i % 20) + "::frame_" + std::to_string(i % 100) + ".png";
        benchmark::DoNotOptimize(images->getSpriteFrame(name));
        ++i;
    }
    // Read before the reset below, while the loaded scopes are still there; it counts the frames
    // of the first scope only.
    state.counters["frames"] = static_cast<double>(images->scopes().front().frames.size());
    images->reset();
}
BENCHMARK(BM_SpriteFrameLookup);

}  // namespace
