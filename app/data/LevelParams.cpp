/*
 * Joins the level table, each listed level's map file and the player's stored progress, and pays
 * currency and stars from them. Loading fills the records first; the lookups then read them by
 * level index and answer 0 or null for an unknown level. At a level's end the battle mode selects
 * the award, while a user data entry per level remembers how many stars were already counted.
 */
#include "app/data/LevelParams.h"

#include <algorithm>
#include <climits>

#include <pugixml.hpp>

#include "app/data/BattleMode.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/data/PlayerTablesSchema.h"
#include "app/data/LevelSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/foundations/TextConvert.h"
#include "framework/foundations/ValueBounds.h"

NS_CC_BEGIN

namespace {

const char* const kLevelsFile = "ini/levels.xml";

// Counts direct child elements only, so comments and text between waves do not matter; a missing
// section counts 0.
int countElements(const pugi::xml_node& node) {
    int count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) ++count;
    return count;
}

void readMapFile(unsigned int index, LevelParams::LevelRecord& record) {
    const std::string path = "ini/maps/map" + toStr(index) + ".xml";
    // Without a map file the record keeps its current wave counts, money and lives, which are 0 in
    // a new record.
    if (!isFileExist(path)) return;
    XmlDocumentPtr document = loadXmlDocument(path);
    pugi::xml_node root = document->first_child();
    record.waves = {countElements(root.child("waves")), countElements(root.child("waves_hard"))};
    pugi::xml_node normal = root.child("normal");
    // A map without a "normal" section holds the normal mode's values on its root; the hard mode
    // has no such fallback.
    if (!normal) normal = root;
    pugi::xml_node hard = root.child("hard");
    const SchemaReader reader(kav::data::kLevelSchema, path);
    record.startscore = {reader.whole(normal, "normal", "startscore"),
                         reader.whole(hard, "hard", "startscore")};
    record.healths = {reader.whole(normal, "normal", "healths"), reader.whole(hard, "hard", "healths")};
    record.exclude = normal.attribute("exclude").value();
}

}  // namespace

// The order matters: the check needs the table's size and the grant needs the amount, and load
// supplies both.
void LevelParams::onCreate() {
    load();
    checkLevelsPassed();
    grantStartingCurrency();
}

// A hand-edited count beyond the table would have every later count of the passed levels walk a
// million of them; without a table there is nothing to hold it against, and the save is left alone.
void LevelParams::checkLevelsPassed() {
    if (_levels.empty()) return;
    UserData* store = UserData::getInstance();
    const int passed = store->get<int>("level_passed", 0);
    const int most = static_cast<int>(_levels.size());
    if (passed >= 0 && passed <= most) return;
    // With 30 levels in the table, a stored 5000 becomes 30 and a stored -2 becomes 0.
    const int kept = std::clamp(passed, 0, most);
    log("LevelParams: levels passed [%d] out of range, read as [%d]", passed, kept);
    store->set<int>("level_passed", kept);
}

void LevelParams::clear() {
    _levels.clear();
    _startGrant = 0;
}

void LevelParams::load() {
    XmlDocumentPtr grant = loadXmlDocument("ini/realgold.xml");
    _startGrant = SchemaReader(kav::data::kStartGrantSchema, "ini/realgold.xml")
                      .whole(grant->first_child().child("default"), "default", "value");

    XmlDocumentPtr levels = loadXmlDocument(kLevelsFile);
    const SchemaReader reader(kav::data::kLevelTableSchema, kLevelsFile);
    reader.reportUnknown(levels->first_child());
    for (pugi::xml_node node = levels->first_child().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        const auto index = static_cast<unsigned int>(reader.whole(node, "level", "index"));
        // An index listed twice shares one record, and the later element overwrites the earlier
        // one's values.
        LevelRecord& record = _levels[index];
        // Exactly three entries: getGoldAward indexes them by stars, and getMaxStars reports their
        // number as the normal mode's maximum.
        record.goldByStars.assign(3, 0);
        record.goldByStars[0] = reader.whole(node, "level", "star1");
        record.goldByStars[1] = reader.whole(node, "level", "star2");
        record.goldByStars[2] = reader.whole(node, "level", "star3");
        record.starhard = reader.whole(node, "level", "starhard");
        record.starshard = reader.whole(node, "level", "starshard");
        record.excludetext = node.attribute("excludetext").value();
        record.fuelCost = {0, 0};
        readMapFile(index, record);
    }
}

// The key is set before the grant, so the grant's own save writes both: a player who quits before any
// other save is not granted it again at the next start.
void LevelParams::grantStartingCurrency() {
    UserData* store = UserData::getInstance();
    if (store->get<int>(kGrantKey, 0) != 0) return;
    store->set<int>(kGrantKey, 1);
    ScoreCounter::getInstance()->add(ScoreCounter::kGold, _startGrant, true);
}

const LevelParams::LevelRecord* LevelParams::getLevel(int level) const {
    // Without this test the cast would turn -1 into the key 4294967295.
    if (level < 0) return nullptr;
    auto found = _levels.find(static_cast<unsigned int>(level));
    return found == _levels.end() ? nullptr : &found->second;
}

unsigned int LevelParams::getGoldAward(int level, int stars, bool hard) const {
    const LevelRecord* record = getLevel(level);
    if (!record || stars <= 0) return 0;
    // Stars 1 to 3 pick entries 0 to 2, and more than 3 use the last one. The hard award ignores
    // how many stars were won.
    const int award = hard ? record->starhard : record->goldByStars[std::min(stars, 3) - 1];
    // An award of 50 pays 150. Single precision holds whole numbers exactly up to 16777216, so
    // larger products may be rounded.
    const float product = static_cast<float>(static_cast<unsigned int>(award)) * 3.0f;
    // Beyond the unsigned range the truncation would be undefined.
    if (product >= 4294967296.0f) return UINT_MAX;
    return static_cast<unsigned int>(product);
}

int LevelParams::getMaxStars(int level, bool hard) const {
    const LevelRecord* record = getLevel(level);
    if (!record) return 0;
    return hard ? record->starshard : static_cast<int>(record->goldByStars.size());
}

int LevelParams::getFuelCost(int level, bool hard) const {
    const LevelRecord* record = getLevel(level);
    return record ? record->fuelCost[hard ? 1 : 0] : 0;
}

void LevelParams::onLevelComplete(int level, int stars) {
    const bool hard = currentBattleMode() == kBattleModeHard;
    ScoreCounter* counters = ScoreCounter::getInstance();
    // Paid at every won end, replays included, unlike the stars below, which count only beyond the
    // level's earlier total. A lost level adds 0 here.
    counters->add(ScoreCounter::kGold, static_cast<int>(getGoldAward(level, stars, hard)), true);
    if (stars <= 0) return;

    // A won hard battle counts every star of both modes.
    const int earned = hard ? getMaxStars(level, true) + getMaxStars(level, false) : stars;
    UserData* store = UserData::getInstance();
    const std::string key = "levelstars_" + toStr(level);
    // What was counted before is at most what both modes can give: a stored count below 0 would pay the
    // whole difference again.
    const int reach = std::max(getMaxStars(level, true) + getMaxStars(level, false), earned);
    // The upper bound includes the stars just earned, so it never falls below them even for a
    // level the table lacks.
    const int old = boundedCount(store->get<int>(key, 0), 0, reach, key);
    // With 1 star counted, a 3-star win adds 2 and stores 3. If the hard mode can give 1 star,
    // winning it then earns 1 + 3 = 4 and adds 1 more. A later 2-star win adds 0 and leaves the
    // stored 4.
    const int increase = std::max(earned - old, 0);
    counters->add(ScoreCounter::kStars, increase, true);
    store->set<int>(key, old + increase);
}

NS_CC_END
