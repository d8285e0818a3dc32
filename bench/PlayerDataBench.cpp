// The level table reads every level's map file at start-up, before the splash shows: 31 levels, the
// shipped campaign's count, with map files of the shipped size. Read from their current "dat/" caches (every
// start after the first), at the first start (which parses the XML files and writes the caches), from the
// XML files of a folder without "dat/", and, as the baseline, the same "ini/levels.xml" with no map files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/data/LevelParams.h"
#include "cocos2d.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

USING_NS_CC;

namespace {

constexpr int kLevels = 31;

// The index of the n-th level: 0 to 29 and the extra level 100.
int levelIndex(int n) {
    return n < 30 ? n : 100;
}

std::string point(int x, int y) {
    return "<p x='" + std::to_string(x) + "' y='" + std::to_string(y) + "'/>";
}

// Routes of three lanes, tower places, pre-placed units, normal and hard waves and both parameter
// elements, sized as the campaign's maps are (about 4 to 15 waves of 1 to 3 groups).
std::string mapXml(int level) {
    const int routes = 1 + level % 3;
    const int waves = 4 + level * 11 / 30;
    std::string xml = "<map>\n<routes>\n";
    for (int r = 0; r < routes; ++r) {
        xml += "<route name='" + std::to_string(r) + "' type='earth'>\n";
        for (const char* lane : {"main", "left", "right"}) {
            xml += std::string("<") + lane + ">";
            for (int i = 0; i < 40; ++i)
                xml += point(i * 34 + r * 7, 100 + (i * 37 + r * 91) % 560);
            xml += std::string("</") + lane + ">\n";
        }
        xml += "</route>\n";
    }
    xml += "</routes>\n<towerplaces>\n";
    for (int i = 0; i < 12; ++i)
        xml += "<place x='" + std::to_string(80 + i * 97) + "' y='" + std::to_string(200 + i * 41 % 300) +
               "' active='yes' radius='1.0'/>\n";
    xml +=
        "</towerplaces>\n<units>\n<unit name='hearth' routeindex='0' delay='0' pos='1300x380'/>\n"
        "<unit name='animations/windmill' delay='0' pos='400x600'/>\n</units>\n";
    for (const char* element : {"waves", "waves_hard"}) {
        xml += std::string("<") + element + ">\n";
        const int count = waves + (std::string(element) == "waves_hard" ? 1 : 0);
        for (int w = 0; w < count; ++w) {
            xml += "<wave healthrate='" + std::to_string(1.0 + 0.05 * w) + "' delay='20'>";
            for (int g = 0; g < 1 + w % 3; ++g)
                xml += "<unit name='pebbling' count='" + std::to_string(4 + w) +
                       "' delay='1.1' routeindex='" + std::to_string(g % routes) +
                       "' routesubtype='random' score='5'/>";
            xml += "</wave>\n";
        }
        xml += std::string("</") + element + ">\n";
    }
    xml +=
        "<normal startscore='250' healths='20' star1='5' star2='10' star3='15' rate='1.0' exclude=''/>\n"
        "<hard startscore='200' healths='1' star1='0' star2='0' star3='0' rate='1.3' exclude=''/>\n</map>\n";
    return xml;
}

// A program folder with the level files; the map files only when asked.
class LevelsFolder {
public:
    LevelsFolder(bool withMaps, bool withCacheFolder) {
        if (!_folder.ok()) std::abort();
        kavtest::silenceLog();
        if (withCacheFolder) _folder.makeFolder("dat");
        _folder.writeFile("Resources/ini/realgold.xml", "<realgold><default value='300'/></realgold>");
        std::string levels = "<levels>\n";
        for (int n = 0; n < kLevels; ++n) {
            const int l = levelIndex(n);
            const int star1 = 5 + l / 3;
            levels += "<level index='" + std::to_string(l) + "' star1='" + std::to_string(star1) +
                      "' star2='" + std::to_string(2 * star1) + "' star3='" + std::to_string(3 * star1) +
                      "' starhard='" + std::to_string(20 + l) + "' starshard='1'/>\n";
            if (!withMaps) continue;
            const std::string map = mapXml(l);
            mapBytes += map.size();
            _folder.writeFile("Resources/ini/maps/map" + std::to_string(l) + ".xml", map);
        }
        _folder.writeFile("Resources/ini/levels.xml", levels + "</levels>\n");
    }
    ~LevelsFolder() { kavtest::stopLog(); }

    // The cache folder stays, emptied, as a fresh install has it.
    void dropCaches() const {
        std::filesystem::remove_all(_folder.root() / "dat");
        _folder.makeFolder("dat");
    }

    size_t mapBytes = 0;

private:
    kavtest::ProgramFolder _folder{"playerdata-bench", {.enter = true, .savesInside = true}};
};

void readTable() {
    LevelParams* params = LevelParams::getInstance();
    params->clear();
    params->load();
    benchmark::DoNotOptimize(params->getLevels().size());
}

void BM_LevelParamsLoad31LevelsFromCache(benchmark::State& state) {
    LevelsFolder folder(true, true);
    readTable();  // writes the caches, as the first start did
    for (auto _ : state)
        readTable();
    state.counters["map_bytes"] = static_cast<double>(folder.mapBytes);
}
BENCHMARK(BM_LevelParamsLoad31LevelsFromCache)->Unit(benchmark::kMillisecond);

void BM_LevelParamsLoad31LevelsFirstStart(benchmark::State& state) {
    LevelsFolder folder(true, true);
    for (auto _ : state) {
        state.PauseTiming();
        folder.dropCaches();
        state.ResumeTiming();
        readTable();
    }
    state.counters["map_bytes"] = static_cast<double>(folder.mapBytes);
}
BENCHMARK(BM_LevelParamsLoad31LevelsFirstStart)->Unit(benchmark::kMillisecond);

void BM_LevelParamsLoad31LevelsWithoutCacheFolder(benchmark::State& state) {
    LevelsFolder folder(true, false);
    for (auto _ : state)
        readTable();
    state.counters["map_bytes"] = static_cast<double>(folder.mapBytes);
}
BENCHMARK(BM_LevelParamsLoad31LevelsWithoutCacheFolder)->Unit(benchmark::kMillisecond);

// The baseline: the same table with no map files, so only "ini/levels.xml" and the 31 lookups.
void BM_LevelParamsLoad31LevelsWithoutMaps(benchmark::State& state) {
    LevelsFolder folder(false, true);
    readTable();
    for (auto _ : state)
        readTable();
}
BENCHMARK(BM_LevelParamsLoad31LevelsWithoutMaps)->Unit(benchmark::kMillisecond);

}  // namespace
