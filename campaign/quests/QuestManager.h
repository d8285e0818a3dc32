// The owner of the quests: reads the quest tree "ini/quests/tree.xml" (each quest's name, the quests
// whose award must be received first, the passed levels it needs), keeps the quests not yet rewarded,
// activates those whose time has come and lists them for the world map.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "campaign/quests/Quest.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Observer.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class QuestManager : public Singlton<QuestManager> {
public:
    using QuestList = std::vector<IntrusivePtr<Quest>>;

    // Loads the tree and updates.
    void onCreate() override;
    // Drops the rewarded quests, activates every quest whose level is reached and whose "after" quests
    // are all rewarded, and tells the listeners.
    void update();
    // Forgets everything and loads again (the progress reset).
    void reset();
    // The active quests, the completed ones first, each group in name order. Each quest's completion is
    // checked once.
    void getActiveQuests(QuestList& list);

    const std::map<std::string, IntrusivePtr<Quest>>& getQuests() const { return _quests; }
    const std::map<std::string, IntrusivePtr<Quest>>& getActive() const { return _active; }

    // Told at the end of every update.
    Observer<> listeners;

    static constexpr const char* kTreePath = "ini/quests/tree.xml";

private:
    friend class Singlton<QuestManager>;
    QuestManager() = default;
    ~QuestManager() = default;

    // Quests that wait on each other through "after" never become active; the data is told about.
    void reportCycles() const;

    std::map<std::string, IntrusivePtr<Quest>> _active;
    std::map<std::string, IntrusivePtr<Quest>> _quests;
    std::map<std::string, std::string> _after;
    std::map<std::string, int> _levels;
};

NS_CC_END
