/*
 * Loads the quest tree into maps keyed by quest name and works out which quests may run. Presence
 * in _quests means "not yet rewarded": onCreate leaves rewarded quests out, update erases them,
 * and a quest waits as long as one of its "after" names is still found there. update rebuilds
 * _active from scratch each time, so it can be called after any change of awards or passed levels.
 */
#include "campaign/quests/QuestManager.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "app/awards/QuestSchema.h"
#include "app/data/UserData.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

void QuestManager::onCreate() {
    XmlDocumentPtr doc = loadXmlDocument(kTreePath);
    const SchemaReader reader(kav::data::kQuestTreeSchema, kTreePath);
    reader.reportUnknown(doc->document_element());
    for (pugi::xml_node element : doc->document_element().children()) {
        // Comments and text are child nodes as well and would otherwise be read as quests with an
        // empty name.
        if (element.type() != pugi::node_element) continue;
        const std::string name = element.attribute("name").as_string();
        IntrusivePtr<Quest> quest = create<Quest>("ini/quests/" + name + ".xml", name);
        // A rewarded quest is left out entirely, which also frees the quests that name it in
        // "after".
        if (!quest || quest->isAwardReceived()) continue;
        _quests.emplace(name, quest);
        _after[name] = element.attribute("after").as_string();
        _levels[name] = reader.whole(element, "quest", "level");
    }
    reportCycles();
    update();
}

// Follows the "after" names from each unvisited quest and keeps the quests on the way in path. If
// a waits for b and b for a, the visit goes a, b and meets a again in state 1, so the part of path
// from a onwards, "a,b", is logged.
void QuestManager::reportCycles() const {
    // Depth-first over the "after" names the tree holds: 1 on the way, 2 done.
    std::map<std::string, int> state;
    std::set<std::string> reported;
    std::function<void(const std::string&, std::vector<std::string>&)> visit =
        [&](const std::string& name, std::vector<std::string>& path) {
            state[name] = 1;
            path.push_back(name);
            auto after = _after.find(name);
            if (after != _after.end())
                for (const std::string& before : splitToVector(after->second, ',')) {
                    // A name that is not in _quests holds nobody back in update, so it cannot be
                    // part of a cycle.
                    if (!_quests.count(before)) continue;
                    if (state[before] == 1) {
                        auto from = std::find(path.begin(), path.end(), before);
                        std::string cycle;
                        for (auto it = from; it != path.end(); ++it)
                            cycle += (cycle.empty() ? "" : ",") + *it;
                        if (reported.insert(before).second)
                            log("QuestManager: quests wait on each other and never start [%s]",
                                cycle.c_str());
                    } else if (state[before] == 0) {
                        visit(before, path);
                    }
                }
            path.pop_back();
            // A finished quest is not entered again, which keeps the search short when many quests
            // wait for the same one.
            state[name] = 2;
        };
    for (const auto& entry : _quests) {
        std::vector<std::string> path;
        if (state[entry.first] == 0) visit(entry.first, path);
    }
}

void QuestManager::update() {
    // The quests that start now are saved in one go.
    UserData::SaveScope once;
    _active.clear();
    // Rewarded quests go first, because the check below takes any name still in the map as a
    // reason to wait. erase returns the next iterator, so the loop goes on safely after a removal.
    for (auto it = _quests.begin(); it != _quests.end();)
        it = it->second->isAwardReceived() ? _quests.erase(it) : std::next(it);

    const int passed = UserData::getInstance()->get<int>("level_passed", 0);
    for (const auto& [name, quest] : _quests) {
        // With "after" set to "a,b", a rewarded and b not, b is still in _quests and the quest
        // waits even if its level is reached.
        bool ok = passed >= _levels[name];
        if (ok)
            for (const std::string& before : splitToVector(_after[name], ','))
                if (_quests.count(before)) ok = false;
        if (!ok) continue;
        // Returns at once for a quest activated earlier, so running update again does not reset
        // its tasks.
        quest->activate();
        _active.emplace(name, quest);
    }
    listeners.notify();
}

void QuestManager::reset() {
    _active.clear();
    _quests.clear();
    _after.clear();
    _levels.clear();
    // New Quest objects are needed because each one reads its award flag only while loading. The
    // update inside also tells the listeners.
    onCreate();
}

void QuestManager::getActiveQuests(QuestList& list) {
    list.clear();
    // The check writes user data and statistics: once per quest, not once per comparison.
    std::vector<std::pair<bool, IntrusivePtr<Quest>>> entries;
    for (const auto& entry : _active)
        entries.emplace_back(entry.second->checkCompleted(), entry.second);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first;
        return a.second->getName() < b.second->getName();
    });
    // The checks above have refreshed each quest's progress sums, so the caller can read them
    // without another check.
    for (auto& entry : entries)
        list.push_back(std::move(entry.second));
}

NS_CC_END
