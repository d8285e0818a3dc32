// Loading a numeric table of about 100 KB: from its current "dat/" cache, straight from the XML file,
// and rebuilding a stale cache.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cocos2d.h"
#include "framework/documents/XmlDocument.h"
#include "framework/support/ProgramFolder.h"

USING_NS_CC;

namespace {

// Sections of bonus items, towers and enemies with blank-separated values, as the balance tables are.
std::string databaseXml(size_t targetBytes) {
    std::string xml = "<database>\n";
    const char* keys[] = {"cost",          "cooldown", "damage",       "radius",   "fightdelay",
                          "charge_volume", "iceRate",  "velocityRate", "fireTime", "health"};
    for (int section = 0; xml.size() < targetBytes; ++section) {
        std::string name = "section_" + std::to_string(section);
        xml += "  <" + name + ">\n";
        for (const char* key : keys) {
            xml += "    <" + std::string(key) + ">";
            for (int level = 0; level < 8; ++level)
                xml += std::to_string(section * 7 + level * 13) + "," + std::to_string(level * 5 % 10) + " ";
            xml += "</" + std::string(key) + ">\n";
        }
        xml += "  </" + name + ">\n";
    }
    return xml + "</database>\n";
}

// A program folder of its own for one benchmark, undone afterwards so other benchmarks see the defaults.
class BenchFolder {
public:
    BenchFolder() : xmlText(databaseXml(100 * 1024)) {
        if (!_folder.ok()) std::abort();
        _folder.makeFolder("dat");
        _folder.writeFile("Resources/ini/database.xml", xmlText);
    }
    void makeXmlNewer() const {
        std::filesystem::last_write_time(
            _folder.root() / "Resources/ini/database.xml",
            std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    }

    std::string xmlText;

private:
    kavtest::ProgramFolder _folder{"documents-bench", {.enter = true}};
};

void BM_DocumentsDatabaseFromCache(benchmark::State& state) {
    BenchFolder folder;
    loadXmlDocument("ini/database.xml");  // builds the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(loadXmlDocument("ini/database.xml"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder.xmlText.size()));
    state.counters["xml_bytes"] = static_cast<double>(folder.xmlText.size());
}
BENCHMARK(BM_DocumentsDatabaseFromCache)->Unit(benchmark::kMicrosecond);

void BM_DocumentsDatabaseFromXml(benchmark::State& state) {
    BenchFolder folder;
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(loadXmlFile(doc, "ini/database.xml"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder.xmlText.size()));
    state.counters["xml_bytes"] = static_cast<double>(folder.xmlText.size());
}
BENCHMARK(BM_DocumentsDatabaseFromXml)->Unit(benchmark::kMicrosecond);

// A stale cache: parse the XML, write and sync the new cache, read it back.
void BM_DocumentsDatabaseRebuildingCache(benchmark::State& state) {
    BenchFolder folder;
    folder.makeXmlNewer();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadXmlDocument("ini/database.xml"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder.xmlText.size()));
}
BENCHMARK(BM_DocumentsDatabaseRebuildingCache)->Unit(benchmark::kMicrosecond);

}  // namespace
