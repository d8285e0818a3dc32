/*
 * Implements the kinds of task a quest can hold, each with a goal read from XML and a test against
 * the user data or the towers' equipment. Tower, lumberjack and gear tasks read their counters
 * afresh for both completion and progress. Equipment and level tasks store their numbers in
 * isComplete and only repeat them in getProgress, so isComplete has to be called first, as
 * Quest::checkCompleted does. Progress is not capped here and may exceed the total.
 */
#include "campaign/quests/QuestTask.h"

#include "app/awards/QuestSchema.h"
#include "app/data/UserData.h"
#include "app/gear/GearsBase.h"
#include "app/gear/TowerEquipment.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {

// One reader serves all tasks; being static, it is built at the first use and not once for each
// task.
const SchemaReader& quests() {
    static const SchemaReader reader(kav::data::kQuestSchema, "quest task");
    return reader;
}

// The attribute through its row, or `kept` when it is missing or refused.
int readInt(const pugi::xml_node& element, const char* name, int kept) {
    // Callers pass the field's present value or 0 as kept, so a missing attribute leaves the goal
    // at its default.
    if (!element.attribute(name)) return kept;
    return static_cast<int>(quests().value(element, "task", name).value_or(kept));
}

int counter(const std::string& key) {
    // A counter that was never written reads as 0, the same as one with no events yet.
    return UserData::getInstance()->get<int>(key, 0);
}

}  // namespace

// Equipment ---------------------------------------------------------------------------------------

void QuestTaskEquipment::load(const pugi::xml_node& element) {
    splitToVector(_towers, element.attribute("towers").as_string(), ',');
    std::vector<std::string> gears;
    splitToVector(gears, element.attribute("gears").as_string(), ',');
    // Names and levels are parallel lists that isComplete reads by one index, so each item must
    // add to both. "a:3,b:,c" gives the names a, b, c and, if the schema accepts 3, the levels 3,
    // 0, -1.
    for (const std::string& item : gears) {
        size_t colon = item.find(':');
        if (colon == std::string::npos) {
            _gearNames.push_back(item);
            _gearLevels.push_back(-1);
            continue;
        }
        _gearNames.push_back(item.substr(0, colon));
        // An empty level is any level; one refused is never met, as an item without one.
        const std::string level = item.substr(colon + 1);
        _gearLevels.push_back(
            level.empty() ? 0 : static_cast<int>(quests().value("task gears", "level", level).value_or(-1)));
    }
}

bool QuestTaskEquipment::isComplete() {
    _count = 0;
    // Every listed gear is wanted on every listed tower: 3 gears and 2 towers make 6. If either
    // list is empty the total is 0 and the task is complete at once.
    _total = static_cast<int>(_gearNames.size() * _towers.size());
    TowerEquipment* equipment = TowerEquipment::getInstance();
    for (const std::string& tower : _towers) {
        const TowerEquipment::Gears* attached = equipment->getGears(tower);
        // A tower without a gear list adds nothing to the count, but its share stays in the total.
        if (!attached) continue;
        for (size_t i = 0; i < _gearNames.size(); ++i)
            for (const GearItemPtr& gear : *attached)
                // Unsigned: the -1 of an item without a level is never reached.
                if (gear->name == _gearNames[i] && gear->level >= static_cast<unsigned>(_gearLevels[i]))
                    ++_count;
    }
    return _count >= _total;
}

void QuestTaskEquipment::getProgress(int& current, int& total) {
    current = _count;
    total = _total;
}

// Tower upgrade -----------------------------------------------------------------------------------

void QuestTaskTowerUpgrade::load(const pugi::xml_node& element) {
    _tower = element.attribute("tower").as_string();
    _level = readInt(element, "level", 0);
}

bool QuestTaskTowerUpgrade::isComplete() {
    // The counter belongs to the tower and is not reset in this task, so upgrades made before the
    // quest began count too. Without a "level" the goal is 0, which an unwritten counter already
    // meets.
    return counter("towermaxupgrade" + _tower) >= _level;
}

void QuestTaskTowerUpgrade::getProgress(int& current, int& total) {
    current = counter("towermaxupgrade" + _tower);
    total = _level;
}

// Lumberjack --------------------------------------------------------------------------------------

void QuestTaskLumberjack::load(const pugi::xml_node& element) {
    _count = readInt(element, "count", 0);
}

bool QuestTaskLumberjack::isComplete() {
    // A missing "count" gives a goal of 0, so the task is then met from the start.
    return counter("questlumberjackcounter") >= _count;
}

void QuestTaskLumberjack::getProgress(int& current, int& total) {
    current = counter("questlumberjackcounter");
    total = _count;
}

// Gear --------------------------------------------------------------------------------------------

void QuestTaskGear::load(const pugi::xml_node& element) {
    const std::string event = element.attribute("event").as_string();
    _name = element.attribute("name").as_string();
    _level = readInt(element, "level", _level);
    _count = readInt(element, "count", _count);
    // "find" and "upgrade" become a fixed prefix plus the gear's name; any other event is used as
    // the whole key, without the name. The code that counts the events has to write exactly these
    // keys.
    if (event == "find")
        _eventKey = "QuestTaskGearFind" + _name;
    else if (event == "upgrade")
        _eventKey = "QuestTaskGearUpgrade" + _name;
    else
        _eventKey = event;
}

std::vector<std::string> QuestTaskGear::counterKeys() const {
    // Without a level there is a single counter under the bare key. Otherwise each level has its
    // own: level 3 with a top level of 5 gives the keys ending in 3, 4 and 5. A level above the
    // top gives no keys, and the sum stays 0.
    if (_level <= 0) return {_eventKey};
    // Up to the top level itself: the game's gears reach it, and a gear found there counts.
    const int top = static_cast<int>(GearsBase::getInstance()->getMaxLevel());
    std::vector<std::string> keys;
    for (int level = _level; level <= top; ++level)
        keys.push_back(_eventKey + toStr(level));
    return keys;
}

int QuestTaskGear::sum() const {
    int total = 0;
    for (const std::string& key : counterKeys())
        total += counter(key);
    return total;
}

// Only events after the quest's start count, so the counters begin at 0. Quest::activate runs this
// once per quest; the keys must be the same ones sum reads, hence the shared counterKeys.
void QuestTaskGear::onActivate() {
    UserData* store = UserData::getInstance();
    for (const std::string& key : counterKeys())
        store->set(key, "0");
}

bool QuestTaskGear::isComplete() {
    return sum() >= _count;
}

void QuestTaskGear::getProgress(int& current, int& total) {
    current = sum();
    total = _count;
}

// Completed levels --------------------------------------------------------------------------------

void QuestTaskComliteLevels::load(const pugi::xml_node& element) {
    _count = readInt(element, "count", _count);
    _stars = readInt(element, "stars", _stars);
}

int QuestTaskComliteLevels::levels() const {
    UserData* store = UserData::getInstance();
    const int passed = store->get<int>("level_passed", 0);
    int done = 0;
    // Levels are numbered from 0, so 3 passed levels are 0, 1 and 2. If they hold 3, 1 and 2 stars
    // and _stars is 2, the result is 2. A level without stored stars counts as 0 stars.
    for (int level = 0; level < passed; ++level)
        if (store->getLevelStars(level, 0) >= _stars) ++done;
    return done;
}

bool QuestTaskComliteLevels::isComplete() {
    // Kept for getProgress, which would otherwise have to go through all passed levels a second
    // time.
    _done = levels();
    return _done >= _count;
}

void QuestTaskComliteLevels::getProgress(int& current, int& total) {
    current = _done;
    total = _count;
}

NS_CC_END
