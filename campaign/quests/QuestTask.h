// One task of a quest. Tasks keep no progress of their own: each compares a counter the rest of the game
// keeps in the user data with the goal its quest file gives.
#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "cocos2d.h"

NS_CC_BEGIN

class QuestTask : public Ref {
public:
    ~QuestTask() override = default;
    virtual bool init() { return true; }
    // Once, when the quest is activated.
    virtual void onActivate() {}
    virtual void load(const pugi::xml_node& element) = 0;
    virtual bool isComplete() = 0;
    virtual void getProgress(int& current, int& total) = 0;
};

// "equipment": every listed gear, at its level or above, attached to every listed tower type.
class QuestTaskEquipment : public QuestTask {
public:
    // "towers": names by commas; "gears": "name:level" items by commas (an item without ':' is never met).
    void load(const pugi::xml_node& element) override;
    bool isComplete() override;
    void getProgress(int& current, int& total) override;

private:
    std::vector<std::string> _towers;
    std::vector<std::string> _gearNames;
    std::vector<int> _gearLevels;
    int _count = 0;
    int _total = 0;
};

// "towerupgrade": a tower type upgraded to a level in battle ("towermaxupgrade" + tower).
class QuestTaskTowerUpgrade : public QuestTask {
public:
    void load(const pugi::xml_node& element) override;
    bool isComplete() override;
    void getProgress(int& current, int& total) override;

private:
    std::string _tower;
    int _level = 0;
};

// "lumberjack": decorations cleared in battles; the counter is global, so earlier work counts.
class QuestTaskLumberjack : public QuestTask {
public:
    void load(const pugi::xml_node& element) override;
    bool isComplete() override;
    void getProgress(int& current, int& total) override;

private:
    int _count = 0;
};

// "gear": gears of one name found ("find") or upgraded ("upgrade") at a level or above since the quest
// was activated. The counters are one key per level, from the task's level to the top gear level.
class QuestTaskGear : public QuestTask {
public:
    void onActivate() override;
    void load(const pugi::xml_node& element) override;
    bool isComplete() override;
    void getProgress(int& current, int& total) override;

    // Level 0: the event key alone; a level above the top gear level: none.
    std::vector<std::string> counterKeys() const;

private:
    int sum() const;

    std::string _eventKey;
    std::string _name;
    int _level = 0;
    int _count = 1;
};

// "complitelevels": levels below "level_passed" finished in normal mode with at least that many stars.
class QuestTaskComliteLevels : public QuestTask {
public:
    void load(const pugi::xml_node& element) override;
    bool isComplete() override;
    void getProgress(int& current, int& total) override;

private:
    int levels() const;

    int _count = 0;
    int _stars = 3;
    int _done = 0;
};

NS_CC_END
