// Reading action strings as screens and units are built, translating texts, and finding sprite frames by
// name: the per-node costs of loading a screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cocos2d.h"
#include "framework/ActionStrings.h"
#include "framework/ImageManager.h"
#include "framework/Language.h"
#include "framework/Macroses.h"

using namespace cocos2d;

namespace {

void readAction(benchmark::State& state, const char* text) {
    setLogSink([](const std::string&) {});
    for (auto _ : state) {
        IntrusivePtr<Action> action = xmlLoader::load_action(text);
        benchmark::DoNotOptimize(action.get());
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    setLogSink({});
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
    xmlLoader::set_macro("bench_dur", "0.25");
    xmlLoader::set_macro("bench_pulse",
                         "Sequence[ScaleTo[##bench_dur##,1.1,1.1],ScaleTo[##bench_dur##,1,1]]");
    readAction(state, "RepeatForever[##bench_pulse##]");
}
BENCHMARK(BM_ActionStringWithMacros);

// A table of 2000 ids in three languages, looked up plainly and with two nested ids.
class LanguageTable : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-bench-lang-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        std::filesystem::create_directories(root / "Resources/lang");
        std::ofstream table(root / "Resources/lang/languages.xml");
        table << "<t><r><k>id</k><c>en</c><c>ru</c><c>de</c></r>";
        for (int i = 0; i < 2000; ++i)
            table << "<r><k>text_" << i << "</k><c>English " << i << "</c><c>Russian " << i
                  << "</c><c>German " << i << "</c></r>";
        table << "</t>";
        table.close();
        std::ofstream(root / "Resources/lang/languages_ext.xml") << "<t/>";
        std::ofstream(root / "Resources/lang/lang.xml") << "<lang default='en'/>";
        FileUtils* files = FileUtils::getInstance();
        previousRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(root.string() + "/");
        files->setSearchPaths({"Resources/"});
        setLogSink([](const std::string&) {});
        Language::getInstance()->onCreate();
        Language::getInstance()->setLanguage("ru");
    }
    void TearDown(benchmark::State&) override {
        setLogSink({});
        FileUtils* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(previousRoot);
        files->setSearchPaths({});
        files->purgeCachedEntries();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root;
    std::string previousRoot;
};

BENCHMARK_F(LanguageTable, BM_LanguagePlainId)(benchmark::State& state) {
    Language* language = Language::getInstance();
    int i = 0;
    for (auto _ : state) {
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
    std::string pattern = (std::filesystem::temp_directory_path() / "kav-bench-frames-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    std::filesystem::path root = pattern;
    std::string plist = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (int i = 0; i < 100; ++i)
        plist += "<key>frame_" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" +
                 std::to_string(i * 4) +
                 ",0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
                 "<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>";
    plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
    std::ofstream(root / "sheet.plist") << plist;
    std::vector<unsigned char> rgba(400 * 4 * 4, 255);
    Image image;
    image.initWithRawData(rgba.data(), 400, 4);
    image.saveToFile((root / "sheet.png").string());

    ImageManager* images = ImageManager::getInstance();
    images->reset();
    for (int sheet = 0; sheet < 20; ++sheet)
        images->load((root / "sheet.plist").string(), "sheet" + std::to_string(sheet));
    int i = 0;
    for (auto _ : state) {
        std::string name = "sheet" + std::to_string(i % 20) + "::frame_" + std::to_string(i % 100) + ".png";
        benchmark::DoNotOptimize(images->getSpriteFrame(name));
        ++i;
    }
    state.counters["frames"] = static_cast<double>(images->scopes().front().frames.size());
    images->reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_SpriteFrameLookup);

}  // namespace
