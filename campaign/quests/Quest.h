// One quest: its tasks and awards from "ini/quests/" + name + ".xml", and its state in the user data
// (activated, completed, rewarded), which is the only state it has.
#pragma once

#include <string>
#include <vector>

#include "app/awards/QuestAward.h"
#include "campaign/quests/QuestTask.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class Quest : public Ref {
public:
    Quest() = default;
    ~Quest() override = default;

    // create<Quest>(path, name) loads; a missing file gives a quest without tasks and awards.
    bool init(const std::string& path, const std::string& name) { return load(path, name); }
    bool load(const std::string& path, const std::string& name);

    bool isActivated() const;
    // The first time only: marks the quest, runs every task's activation hook, saves.
    void activate();
    // Every task complete, asked of all of them (the progress sums with it); false while not activated.
    // The first completion is recorded in the user data (unsaved).
    bool checkCompleted();
    // All or nothing: when the gear awards need more new slots than the inventory has free, the
    // expansion offer is shown and nothing is paid (false). Paid once: true at once afterwards.
    bool giveAwards();
    bool isAwardReceived() const { return _awardReceived; }

    const std::vector<IntrusivePtr<QuestTask>>& getTasks() const { return _tasks; }
    const std::vector<IntrusivePtr<QuestAward>>& getAwards() const { return _awards; }
    int getProgressCurrent() const { return _progressCurrent; }
    int getProgressTotal() const { return _progressTotal; }

    virtual bool getShowProgress() const { return _showProgress; }
    virtual void setShowProgress(bool show) { _showProgress = show; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getIconPath() const { return _iconPath; }
    virtual void setIconPath(const std::string& path) { _iconPath = path; }
    virtual const std::string& getDescPath() const { return _descPath; }
    virtual void setDescPath(const std::string& path) { _descPath = path; }
    virtual const std::string& getAwardsIcons() const { return _awardsIcons; }
    virtual void setAwardsIcons(const std::string& icons) { _awardsIcons = icons; }
    virtual const std::string& getCaption() const { return _caption; }
    virtual void setCaption(const std::string& caption) { _caption = caption; }
    virtual const std::string& getDesc() const { return _desc; }
    virtual void setDesc(const std::string& desc) { _desc = desc; }
    virtual const std::string& getCharacter() const { return _character; }
    virtual void setCharacter(const std::string& character) { _character = character; }

    // The user-data keys of a quest.
    static std::string activatedKey(const std::string& name) { return "questwacactivated" + name; }
    static std::string completedKey(const std::string& name) { return "questcomplited" + name; }
    static std::string completedOnLevelKey(const std::string& name) { return "questcompliteonlevel" + name; }
    static std::string awardReceivedKey(const std::string& name) { return "questawardrecieved" + name; }

private:
    // The new inventory slots the gear awards need together, against the free ones.
    bool gearAwardsFit() const;

    std::vector<IntrusivePtr<QuestTask>> _tasks;
    std::vector<IntrusivePtr<QuestAward>> _awards;
    bool _awardReceived = false;
    int _progressCurrent = 0;
    int _progressTotal = 0;
    bool _showProgress = true;
    std::string _name;
    std::string _iconPath;
    std::string _descPath;
    std::string _awardsIcons;
    std::string _caption;
    std::string _desc;
    std::string _character;
};

NS_CC_END
