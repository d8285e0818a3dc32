#include "app/awards/QuestAward.h"

#include "app/awards/QuestSchema.h"
#include "framework/documents/SchemaReader.h"

#include <algorithm>
#include <cstring>

#include "app/data/ScoreCounter.h"
#include "app/gear/InventoryGear.h"
#include "app/services/ScreenKeys.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {

const SchemaReader& reader() {
    static const SchemaReader quests(kav::data::kQuestSchema, "quest award");
    return quests;
}

// The attribute through its row, or `kept` when it is missing or refused.
int readInt(const pugi::xml_node& element, const char* name, int kept) {
    if (!element.attribute(name)) return kept;
    return static_cast<int>(reader().value(element, "award", name).value_or(kept));
}

// In single precision, truncated; clamped so that a huge amount cannot overflow.
int32_t doubled(int32_t amount) {
    return clampToInt(static_cast<float>(amount) * 2.0f);
}

}  // namespace

void QuestAward::load(const pugi::xml_node& element) {
    for (pugi::xml_attribute attribute : element.attributes()) {
        const char* name = attribute.name();
        int32_t* field = nullptr;
        if (std::strcmp(name, "crystal") == 0)
            field = &_crystal;
        else if (std::strcmp(name, "gold") == 0)
            field = &_gold;
        else if (std::strcmp(name, "silver") == 0)
            field = &_silver;
        if (!field) continue;
        // Below 0 it would take currency away: the row cuts it, and a text no number pays nothing.
        const std::string text = xmlLoader::expand_macros(attribute.as_string());
        *field = static_cast<int32_t>(reader().value("award", name, text).value_or(0));
    }
    if (_gold != 0) _crystal += _gold;
    if (_doubled) {
        _crystal = doubled(_crystal);
        _gold = doubled(_gold);
        _silver = doubled(_silver);
    }
}

bool QuestAward::give() {
    ScoreCounter* counters = ScoreCounter::getInstance();
    if (_crystal != 0) counters->add(ScoreCounter::kGold, _crystal, true);
    if (_silver != 0) counters->add(ScoreCounter::kBattleMoney, _silver, true);
    return true;
}

unsigned QuestAward::getAmount() const {
    if (_crystal != 0) return static_cast<unsigned>(_crystal);
    if (_gold != 0) return static_cast<unsigned>(_gold);
    return static_cast<unsigned>(_silver);
}

bool QuestAward::hasCrystalOrGold() const {
    return _crystal != 0 || _gold != 0;
}

void QuestAwardGear::load(const pugi::xml_node& element) {
    if (pugi::xml_attribute name = element.attribute("name")) _name = name.as_string();
    _level = readInt(element, "level", _level);
    _count = readInt(element, "count", _count);
}

bool QuestAwardGear::needsNewSlot() const {
    return !InventoryGear::getInstance()->hasGear(_name, static_cast<unsigned>(_level));
}

int QuestAwardGear::freeSlots() {
    InventoryGear* inventory = InventoryGear::getInstance();
    return inventory->capacity - inventory->getUsedSlots();
}

bool QuestAwardGear::give() {
    // A level its row refused: no gear the tables hold, so none is given, and the award is done.
    if (_level < 1) {
        log("QuestAwardGear: no gear [%s] of level [%d] to give", _name.c_str(), _level);
        return true;
    }
    if (needsNewSlot() && freeSlots() <= 0) {
        showInventoryExpansion(true);
        return false;
    }
    // The count is what the award shows; one gear is what it gives.
    InventoryGear::getInstance()->addGear(_name, static_cast<unsigned>(_level));
    return true;
}

unsigned QuestAwardGear::getAmount() const {
    return static_cast<unsigned>(_count);
}

NS_CC_END
