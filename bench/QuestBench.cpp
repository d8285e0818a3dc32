// The quest manager runs at every entry of the world map and after every gear attached: its update
// (drop the rewarded quests, decide and activate the active ones) and the ordered list the map shows,
// over the shipped tree and a generated tree of 200 quests of every task kind, on a save where all are
// activated already. The list checks each quest's completion once; its baseline checks it inside the
// sort's comparison, as the list was first written, which runs the tasks' counters O(n log n) times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/data/UserData.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"
#include "campaign/quests/QuestManager.h"
#include "campaign/support/CampaignSetUp.h"
#include "cocos2d.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

USING_NS_CC;

namespace {

constexpr int kGenerated = 200;

// Quest i of the generated tree: two tasks of the five kinds; every fourth comes after the one before it.
std::string generatedQuest(int i) {
    static const char* const tasks[] = {
        R"(<task type="lumberjack" count="40"/>)",
        R"(<task type="gear" event="find" name="power" level="2" count="3"/>)",
        R"(<task type="complitelevels" count="25" stars="3"/>)",
        R"(<task type="equipment" towers="bolter,mortar" gears="power:1,rate:2"/>)",
        R"(<task type="towerupgrade" tower="bolter" level="3"/>)",
    };
    return std::string("<quest iconpath=\"ini/quests/icon.xml\" descpath=\"ini/quests/window.xml\">") +
           tasks[i % 5] + tasks[(i + 2) % 5] + R"(<award type="award" crystal="50"/></quest>)";
}

// A program folder with the quest keys registered and the saves inside; `shipped` adds the staged game
// data behind it (six quests), else the folder holds the generated tree. Every quest is activated by the
// first update, outside the timing.
class QuestBenchFolder {
public:
    explicit QuestBenchFolder(bool shipped) {
        if (!_folder.ok()) std::abort();
        kavtest::silenceLog();
        mlUserData::unload();
        campaigntest::registerQuestKinds();
        FileUtils* files = FileUtils::getInstance();
        _paths = files->getSearchPaths();
        if (shipped) {
            std::vector<std::string> paths = _paths;
            paths.push_back(std::string(KAV_RESOURCES_DIR) + "/");
            files->setSearchPaths(paths);
        } else {
            std::string tree = "<tree>";
            for (int i = 0; i < kGenerated; ++i) {
                const std::string name = "q" + std::to_string(i);
                tree += "<q name=\"" + name + "\" level=\"" + std::to_string(i % 7) + "\"" +
                        (i % 4 == 3 ? " after=\"q" + std::to_string(i - 1) + "\"" : std::string()) + "/>";
                _folder.writeFile("Resources/ini/quests/" + name + ".xml", generatedQuest(i));
            }
            _folder.writeFile("Resources/ini/quests/tree.xml", tree + "</tree>");
            _folder.writeFile("Resources/ini/gearparams.xml", "<gearparams maxlevel=\"10\"/>");
        }
        files->purgeCachedEntries();
        GearsBase::getInstance()->reload();
        UserData* store = UserData::getInstance();
        store->set<int>("level_passed", 30);
        for (int level = 0; level < 30; level += 2)
            store->setLevelStars(level, 0, 3);
        store->set<int>("questlumberjackcounter", 12);
        QuestManager::getInstance()->reset();
    }
    ~QuestBenchFolder() {
        FileUtils* files = FileUtils::getInstance();
        files->setSearchPaths(_paths);
        files->purgeCachedEntries();
        UserData::getInstance()->clear();
        QuestManager::getInstance()->reset();
        GearsBase::getInstance()->reload();
        mlUserData::unload();
        kavtest::stopLog();
    }

private:
    kavtest::ProgramFolder _folder{"quest-bench", {.enter = true, .savesInside = true}};
    std::vector<std::string> _paths;
};

void BM_QuestUpdate(benchmark::State& state) {
    QuestBenchFolder folder(state.range(0) != kGenerated);
    QuestManager* manager = QuestManager::getInstance();
    for (auto _ : state)
        manager->update();
    state.counters["active"] = static_cast<double>(manager->getActive().size());
}
BENCHMARK(BM_QuestUpdate)->Arg(6)->Arg(kGenerated)->ArgName("quests")->Unit(benchmark::kMicrosecond);

void BM_QuestActiveList(benchmark::State& state) {
    QuestBenchFolder folder(state.range(0) != kGenerated);
    QuestManager* manager = QuestManager::getInstance();
    QuestManager::QuestList list;
    for (auto _ : state) {
        manager->getActiveQuests(list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["active"] = static_cast<double>(list.size());
}
BENCHMARK(BM_QuestActiveList)->Arg(6)->Arg(kGenerated)->ArgName("quests")->Unit(benchmark::kMicrosecond);

// The baseline: the same list, its completion checked inside the comparison.
void BM_QuestActiveListCheckedInTheSort(benchmark::State& state) {
    QuestBenchFolder folder(state.range(0) != kGenerated);
    QuestManager* manager = QuestManager::getInstance();
    QuestManager::QuestList list;
    for (auto _ : state) {
        list.clear();
        for (const auto& entry : manager->getActive())
            list.push_back(entry.second);
        std::stable_sort(list.begin(), list.end(),
                         [](const IntrusivePtr<Quest>& a, const IntrusivePtr<Quest>& b) {
                             const bool doneA = a->checkCompleted(), doneB = b->checkCompleted();
                             if (doneA != doneB) return doneA;
                             return a->getName() < b->getName();
                         });
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["active"] = static_cast<double>(list.size());
}
BENCHMARK(BM_QuestActiveListCheckedInTheSort)
    ->Arg(6)
    ->Arg(kGenerated)
    ->ArgName("quests")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
