/*
 * Builds a quest from its XML description and takes it through activation, completion and payment,
 * each kept as a flag in the user data under a key made from the quest's name. load comes first,
 * since it fills the tasks and awards that the other methods walk. checkCompleted answers only for
 * an activated quest and refreshes the progress sums while it asks the tasks. giveAwards does not
 * test completion itself, so the caller decides when payment is due.
 */
#include "campaign/quests/Quest.h"

#include <set>
#include <utility>

#include "app/awards/QuestSchema.h"
#include "app/data/UserData.h"
#include "app/services/Statistic.h"
#include "campaign/inventory/InventoryLayer.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/Factory.h"

NS_CC_BEGIN

bool Quest::load(const std::string& path, const std::string& name) {
    // Set before the award flag is read at the end, whose key is built from _name.
    setName(name);
    XmlDocumentPtr doc = loadXmlDocument(path);
    pugi::xml_node root = doc->document_element();
    const SchemaReader reader(kav::data::kQuestSchema, path);
    reader.reportUnknown(root);
    Factory* factory = Factory::getInstance();
    for (pugi::xml_node element : root.children("task")) {
        // When the factory builds nothing for the type, the element is skipped and the quest is
        // judged by its remaining tasks.
        IntrusivePtr<QuestTask> task = factory->build<QuestTask>(element.attribute("type").as_string());
        if (!task) continue;
        task->load(element);
        _tasks.push_back(task);
    }
    for (pugi::xml_node element : root.children("award")) {
        IntrusivePtr<QuestAward> award = factory->build<QuestAward>(element.attribute("type").as_string());
        if (!award) continue;
        award->load(element);
        _awards.push_back(award);
    }
    setIconPath(root.attribute("iconpath").as_string());
    setDescPath(root.attribute("descpath").as_string());
    setAwardsIcons(root.attribute("awardsicons").as_string());
    setCaption(root.attribute("caption").as_string());
    setDesc(root.attribute("desc").as_string());
    setCharacter(root.attribute("character").as_string());
    setShowProgress(reader.flag(root, "quest", "showprogress"));
    // The store is read only here and giveAwards keeps this copy in step, so after the user data
    // is wiped the quest has to be loaded again.
    _awardReceived = UserData::getInstance()->get<bool>(awardReceivedKey(_name), false);
    return true;
}

bool Quest::isActivated() const {
    return UserData::getInstance()->get<bool>(activatedKey(_name), false);
}

void Quest::activate() {
    // A second run would set the counters of gear tasks back to 0 and lose the progress made since
    // the first.
    if (isActivated()) return;
    UserData* store = UserData::getInstance();
    store->set<bool>(activatedKey(_name), true);
    for (const IntrusivePtr<QuestTask>& task : _tasks)
        task->onActivate();
    store->save();
}

bool Quest::checkCompleted() {
    if (!isActivated()) return false;
    _progressCurrent = 0;
    _progressTotal = 0;
    // Stays true for a quest without tasks, which is complete as soon as it is activated.
    bool complete = true;
    for (const IntrusivePtr<QuestTask>& task : _tasks) {
        // isComplete goes before getProgress because equipment and level tasks report the numbers
        // it has just stored. An unfinished task does not end the loop, or the sums would miss the
        // tasks after it.
        if (!task->isComplete()) complete = false;
        int current = 0, total = 0;
        task->getProgress(current, total);
        _progressCurrent += current;
        _progressTotal += total;
    }
    if (!complete) return false;
    statistic::questComplete(_name);
    UserData* store = UserData::getInstance();
    store->set<bool>(completedKey(_name), true);
    // Once a level other than 0 is recorded, later checks leave it alone, however many levels have
    // been passed since.
    if (store->get<int>(completedOnLevelKey(_name), 0) == 0)
        store->set<int>(completedOnLevelKey(_name), store->get<int>("level_passed", 0));
    return true;
}

bool Quest::gearAwardsFit() const {
    // Awards of the same gear share one new stack.
    std::set<std::pair<std::string, int>> stacks;
    // Two awards of one gear at level 1 and a third at level 2 make two pairs, so two free slots
    // are enough. Awards that are not gears fail the cast and need no slot.
    for (const IntrusivePtr<QuestAward>& award : _awards) {
        auto* gear = dynamic_cast<QuestAwardGear*>(award.get());
        if (gear && gear->needsNewSlot()) stacks.emplace(gear->getName(), gear->getLevel());
    }
    return stacks.empty() || static_cast<int>(stacks.size()) <= QuestAwardGear::freeSlots();
}

bool Quest::giveAwards() {
    if (_awardReceived) return true;
    // Paying some awards and failing on a later one would pay the first ones again at the next try.
    if (!gearAwardsFit()) {
        InventoryLayer::showExpandDialog(true);
        return false;
    }
    // The awards and their mark are saved together: a kill between would pay them again.
    UserData::SaveScope once;
    bool all = true;
    for (const IntrusivePtr<QuestAward>& award : _awards)
        if (!award->give()) all = false;
    if (!all) {
        log("Quest: an award of [%s] was not given", _name.c_str());
        return false;
    }
    UserData* store = UserData::getInstance();
    store->set<bool>(awardReceivedKey(_name), true);
    store->save();
    // QuestManager::update goes by this copy when it drops rewarded quests, so it has to change
    // together with the stored flag.
    _awardReceived = true;
    statistic::questAward(_name);
    return true;
}

NS_CC_END
