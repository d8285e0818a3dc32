// The stage of the unit tests: the fixtures' "ini/" (units, towers, the balance tables and the gear tables
// with neutral bases, read anew) first on the search path, the staged game art after it, the log caught, and
// event journals that a test hangs on a unit's event names to see which of them ran and in which order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleLog.h"
#include "battle/units/Unit.h"
#include "cocos2d.h"
#include "framework/loader/EventBase.h"

namespace battletest {

// Puts its name into a journal when run.
class JournalEvent : public cocos2d::EventBase {
public:
    JournalEvent(std::vector<std::string>* journal, std::string name)
        : _journal(journal), _name(std::move(name)) {}
    void execute(cocos2d::NodeExt*) override { _journal->push_back(_name); }
    std::string getParam(const std::string&) override { return {}; }

private:
    std::vector<std::string>* _journal;
    std::string _name;
};

class UnitStage : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Each name run by the unit lands in `journal`.
    void listen(cocos2d::Unit* unit, const std::vector<std::string>& names);
    int ran(const std::string& name) const;

    std::vector<std::string> journal;
    LogCapture log;

private:
    std::vector<std::string> _previousSearchPaths;
};

// The fixtures' folder, ending with '/'.
std::string fixturesDir();

}  // namespace battletest
