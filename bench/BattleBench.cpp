// A level load builds every wave creep from its description: 300 creeps of one kind from its current
// "dat/" cache, as the level loading does, each with its machine, mover, effects, child sprites, health
// bar, creep table row and gear. The baseline reads the same cached description 300 times and builds no
// unit, so the difference is the cost of the units themselves.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "battle/units/UnitWithFadeEffects.h"
#include "cocos2d.h"
#include "framework/documents/DataBase.h"
#include "framework/documents/XmlDocument.h"
#include "framework/support/GeneratedArt.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

USING_NS_CC;

namespace {

constexpr int kCreeps = 300;

// A creep described as the shipped ones are: the creep machine, two facings, effects, three sprites
// with their own rotation events, and node parameters.
const char* const kCreepXml = R"(<unit name="murk" unittype="creep" unitlayer="earth" radius="20"
    velocity="40" lifecost="1" color_fire="FF3000" color_ice="40A0FF">
  <machine_unit start_state="sleep">
    <transitions>
      <sleep move="move"/><sleep die="death"/><move stop="stop"/><move die="death"/>
      <stop move="move"/><stop die="death"/><death stop="sleep"/>
    </transitions>
    <params><state_death duration="0.8"/></params>
  </machine_unit>
  <mover><params><allowangles value="0,90,180,270"/><thresold value="45"/></params></mover>
  <effects>
    <positive armor="10" iceResist="1" moveResist="1"/>
    <negative velocityMoveRate="1"/>
  </effects>
  <extraproperties electro_pos="0x20" fire_pos="0x15" freezing_pos="0x0" fire_scale="0.8"/>
  <children>
    <node type="sprite" name="shadow" image="images/square.png" scale="20x6"/>
    <node type="sprite" name="body" image="images/square.png" scale="24x30" pos="0x15"/>
    <node type="sprite" name="head" image="images/square.png" scale="12x12" pos="0x34"/>
    <node name="health_indicator" pos="-15x46"/>
  </children>
  <events>
    <list name="on_rotate0"><setproperty target="body" property="flipx" value="no"/></list>
    <list name="on_rotate180"><setproperty target="body" property="flipx" value="yes"/></list>
  </events>
  <paramcollection><head value="0x40"/></paramcollection>
</unit>)";

const char* const kDatabaseXml = R"(<database>
  <creeps><murk>0</murk><health>120</health><armor>15</armor><velocity>38</velocity>
  <lifecost>1</lifecost><electroResist>1</electroResist></creeps>
</database>)";

class CreepFolder {
public:
    CreepFolder() {
        if (!_folder.ok()) std::abort();
        kavtest::silenceLog();
        _folder.makeFolder("dat");
        _folder.writeFile("Resources/ini/units/murk.xml", kCreepXml);
        _folder.writeFile("Resources/ini/database.xml", kDatabaseXml);
        kavtest::writeSolidPng(_folder.path("Resources/images/square.png"), 1, 1, 255);
        FileUtils::getInstance()->purgeCachedEntries();
        DataBase::getInstance()->onCreate();
        // The first read writes the cache; every load after it reads "dat/".
        loadXmlDocument("ini/units/murk.xml");
        if (!_folder.exists("dat/units/murk.dat")) std::abort();
    }

private:
    kavtest::ProgramFolder _folder{"battle-bench", {.enter = true, .savesInside = true}};
};

// One folder for both benchmarks, made at the first use.
const CreepFolder& creepFolder() {
    static CreepFolder folder;
    return folder;
}

void BM_Build300CreepsFromCachedDescription(benchmark::State& state) {
    creepFolder();
    for (auto _ : state) {
        std::vector<IntrusivePtr<UnitWithFadeEffects>> creeps;
        creeps.reserve(kCreeps);
        for (int i = 0; i < kCreeps; ++i)
            creeps.push_back(create<UnitWithFadeEffects>("murk.xml"));
        if (!creeps.back() || creeps.back()->getMaxHealth() != 120) state.SkipWithError("creep not built");
        benchmark::DoNotOptimize(creeps.data());
    }
    state.counters["creeps"] = kCreeps;
}
BENCHMARK(BM_Build300CreepsFromCachedDescription)->Unit(benchmark::kMillisecond);

void BM_Read300CachedDescriptionsBaseline(benchmark::State& state) {
    creepFolder();
    for (auto _ : state)
        for (int i = 0; i < kCreeps; ++i)
            benchmark::DoNotOptimize(loadXmlDocument("ini/units/murk.xml"));
    state.counters["creeps"] = kCreeps;
}
BENCHMARK(BM_Read300CachedDescriptionsBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
