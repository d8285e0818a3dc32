/*
 * Works out a veteran's holdings by replaying the campaign one win at a time, then puts them into
 * the live game state. veteranKit gathers awards and quest pay for each win, forges once after the
 * last, and only then hands the gears out to towers, because forging changes which gears exist.
 * equipVeteran copies the finished kit into the inventory, tower and satchel singletons. The tower
 * ranking and the item counts come from the current save, so the save must be prepared before
 * veteranKit runs.
 */
#include "VeteranKit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/data/LevelParams.h"
#include "app/data/UserData.h"
#include "app/data/mlTowersInfo.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/TowerEquipment.h"
#include "ScriptedPlayer.h"
#include "battle/items/ItemShop.h"
#include "framework/documents/DataBase.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/TextConvert.h"
#include "framework/foundations/UnitTypes.h"

using namespace cocos2d;

namespace playertest {

namespace {

// The result screens' draws are seeded once, so every level's kit continues the same campaign.
constexpr unsigned kCampaignSeed = 1;
// The first two result screens hand out fixed gear (the second by the stars won, all three here); later
// ones draw one gear per star.
const KitGear kFirstScreen[] = {{"rate", 3, {}}, {"radius", 1, {}}, {"radius", 1, {}}};
const KitGear kSecondScreen[] = {{"power", 3, {}}, {"rate", 3, {}}, {"crit", 2, {}}};
// The daily award's first day, which the map offers once its first tutorial has run (after level 0).
const KitGear kFirstDailyAward = {"power", 4, {}};
// The quests' "crystal" and "gold" awards are written at half.
constexpr int kQuestPayFactor = 2;

// Ordered from the weakest kind to the strongest; both the forge and the handing out of gears sort
// by this order. The length must match the loop bound and the fallback rank in kindRank.
const char* const kGearKinds[] = {"power", "rate", "radius", "crit", "critvalue"};

// A name outside the table ranks 5, after all the known kinds.
int kindRank(const std::string& name) {
    for (int i = 0; i < 5; ++i)
        if (name == kGearKinds[i]) return i;
    return 5;
}

// "power:1,rate:1" as gears.
std::vector<KitGear> parseGears(const std::string& text) {
    std::vector<KitGear> gears;
    for (const std::string& piece : splitToVector(text, ',')) {
        const std::vector<std::string> parts = splitToVector(piece, ':');
        // A piece without exactly one name and one level is dropped, so an empty text gives no
        // gears. A level that isn't a number becomes 0 through atoi.
        if (parts.size() == 2 && !parts[0].empty())
            gears.push_back({parts[0], std::atoi(parts[1].c_str()), {}});
    }
    return gears;
}

// A quest waits while openedAt is -1, is open once that holds a count of wins, and ends with done
// set. Its pay is gathered at reading time and handed over only when it is done.
struct Quest {
    std::string name;
    std::string after;
    int level = 0;
    int openedAt = -1;  // levels passed when it opened
    bool done = false;
    int glimmers = 0;
    std::vector<KitGear> gears;
};

std::vector<Quest> readQuests() {
    std::vector<Quest> quests;
    XmlDocumentPtr tree = loadXmlDocument("ini/quests/tree.xml");
    if (!tree) return quests;
    for (pugi::xml_node node : tree->document_element().children("quest")) {
        Quest quest;
        quest.name = node.attribute("name").as_string();
        quest.after = node.attribute("after").as_string();
        quest.level = node.attribute("level").as_int(0);
        // A quest whose own file can't be loaded still joins the list without pay, so the quests
        // that name it in "after" can open.
        if (XmlDocumentPtr file = loadXmlDocument("ini/quests/" + quest.name + ".xml"))
            for (pugi::xml_node award : file->document_element().children("award")) {
                const std::string type = award.attribute("type").as_string();
                // Crystal and gold go into the same glimmer sum: crystal 5 and gold 10 pay 2 * 15
                // = 30.
                if (type == "award")
                    quest.glimmers += kQuestPayFactor * (award.attribute("crystal").as_int(0) +
                                                         award.attribute("gold").as_int(0));
                else if (type == "awardgear")
                    quest.gears.push_back(
                        {award.attribute("name").as_string(), award.attribute("level").as_int(0), {}});
            }
        quests.push_back(quest);
    }
    return quests;
}

// The quests that open or finish once `passed` levels are won.
void advanceQuests(std::vector<Quest>& quests, int passed, VeteranKit& kit) {
    // An empty name means there is no quest to wait for. A name that isn't in the list never
    // counts as done, so a quest waiting for it stays shut.
    auto isDone = [&](const std::string& name) {
        return name.empty() || std::any_of(quests.begin(), quests.end(),
                                           [&](const Quest& q) { return q.name == name && q.done; });
    };
    for (Quest& quest : quests) {
        if (quest.done) continue;
        // The comparison is strict, so a quest needs one more win after the one that opened it:
        // opened at 3 wins, it pays at 4.
        if (quest.openedAt >= 0 && passed > quest.openedAt) {
            quest.done = true;
            kit.glimmersEarned += quest.glimmers;
            kit.gears.insert(kit.gears.end(), quest.gears.begin(), quest.gears.end());
            kit.questsDone.push_back(quest.name);
        }
    }
    // Opening comes after finishing and in its own loop, so a quest finished just now can open its
    // follower in the same call, wherever the two stand in the list. The follower then pays at the
    // next win at the earliest.
    for (Quest& quest : quests)
        if (!quest.done && quest.openedAt < 0 && passed >= quest.level && isDone(quest.after))
            quest.openedAt = passed;
}

// Gives the value of the first product with this name, or 0 when the table or the product isn't
// there.
int giftGlimmers(const std::string& product) {
    XmlDocumentPtr params = loadXmlDocument("ini/shop/default_params.xml");
    if (!params) return 0;
    for (pugi::xml_node node : params->document_element().children("product"))
        if (product == node.attribute("name").as_string()) return node.attribute("value").as_int(0);
    return 0;
}

// Joins the lowest pair of equal gears in the bag, the weaker kind first, while the glimmers pay.
void forge(VeteranKit& kit) {
    GearsBase* base = GearsBase::getInstance();
    const int top = static_cast<int>(base->getMaxLevel());
    for (;;) {
        // Sorting brings equal gears side by side, so comparing neighbours is enough to find a
        // pair. It is repeated each round because a joined gear moves to a higher level.
        std::sort(kit.gears.begin(), kit.gears.end(), [](const KitGear& a, const KitGear& b) {
            if (a.level != b.level) return a.level < b.level;
            return kindRank(a.name) < kindRank(b.name);
        });
        bool joined = false;
        for (size_t i = 0; i + 1 < kit.gears.size(); ++i) {
            KitGear& gear = kit.gears[i];
            if (gear.level >= top || kit.gears[i + 1].name != gear.name ||
                kit.gears[i + 1].level != gear.level)
                continue;
            const int cost = static_cast<int>(base->get(GearsBase::CostUpgrade, gear.level));
            // A pair without a positive price can't be joined. One that costs more than what is
            // left is passed over, and the search goes on to the pairs after it.
            if (cost <= 0 || kit.glimmersEarned - kit.glimmersSpent < cost) continue;
            kit.glimmersSpent += cost;
            ++gear.level;
            // The first gear of the pair becomes the joined one and the second is removed. Three
            // gears "rate" of level 1 thus become one of level 2 and one of level 1. Each round
            // removes a gear, so the outer loop ends.
            kit.gears.erase(kit.gears.begin() + static_cast<long>(i) + 1);
            joined = true;
            // The scan must start over on a freshly sorted bag, where the new gear may form a pair
            // of its own.
            break;
        }
        if (!joined) return;
    }
}

}  // namespace

std::vector<std::string> gearedTowerOrder(int level, int mode) {
    std::vector<std::string> excluded;
    // If the map file can't be loaded, no tower is excluded.
    if (XmlDocumentPtr file = loadXmlDocument("ini/maps/map" + std::to_string(level) + ".xml"))
        excluded = splitToVector(
            file->document_element().child(mode == 0 ? "normal" : "hard").attribute("exclude").as_string(),
            ',');
    struct Ranked {
        std::string tower;
        float worth;
    };
    std::vector<Ranked> ranked;
    for (const std::string& tower : mlTowersInfo::getInstance()->getTowerNames()) {
        if (std::find(excluded.begin(), excluded.end(), tower) != excluded.end()) continue;
        // An upgrade level of 0 in the save leaves the tower out of the order, so the result
        // changes with the campaign's progress.
        if (UserData::getInstance()->getTowerUpgradeLevel(tower) == 0) continue;
        const int cost = mlTowersInfo::getInstance()->getBuildCost(tower);
        // Strength 30 at a cost of 60 gives a worth of 0.5. A cost below 1 counts as 1, which
        // keeps the division valid.
        ranked.push_back({tower, towerStrength(tower, 1) / static_cast<float>(std::max(1, cost))});
    }
    // Towers of equal worth keep the order of getTowerNames, so the gear lands on the same towers
    // each time.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.worth > b.worth; });
    std::vector<std::string> order;
    for (const Ranked& r : ranked)
        order.push_back(r.tower);
    return order;
}

VeteranKit veteranKit(int level) {
    VeteranKit kit;
    kit.level = level;
    // The bonus level's number isn't a count of wins, so its place in the campaign comes from a
    // constant.
    kit.passed = level == kBonusLevel ? kBonusLevelOpensAfter : level;
    LevelParams* levels = LevelParams::getInstance();
    levels->clear();
    levels->load();
    GearsBase::getInstance()->reload();
    kit.glimmersEarned = levels->getStartGrant();
    std::vector<Quest> quests = readQuests();
    // Seeded before the loop and not inside it, since seeding at each win would restart the
    // sequence and repeat the same draws.
    std::srand(kCampaignSeed);
    for (int won = 0; won < kit.passed; ++won) {
        kit.glimmersEarned += static_cast<int>(levels->getGoldAward(won, 3, false));
        if (won == 0) {
            kit.gears.insert(kit.gears.end(), std::begin(kFirstScreen), std::end(kFirstScreen));
        } else if (won == 1) {
            kit.gears.insert(kit.gears.end(), std::begin(kSecondScreen), std::end(kSecondScreen));
        } else {
            for (int star = 0; star < 3; ++star) {
                std::string name;
                unsigned drawn = 0;
                GearsBase::getInstance()->getRandomGear(name, drawn);
                // An empty name or a level of 0 means that the draw gave nothing, and that star
                // adds no gear.
                if (!name.empty() && drawn > 0) kit.gears.push_back({name, static_cast<int>(drawn), {}});
            }
        }
        if (won == 0) {
            // Back on the map: the first daily award, and the inventory's tutorial with its gears and the
            // shop's gift.
            kit.gears.push_back(kFirstDailyAward);
            if (XmlDocumentPtr tutorial = loadXmlDocument("ini/tutorial/t_inventory.xml")) {
                const pugi::xml_node node = tutorial->document_element();
                for (const KitGear& gear : parseGears(node.attribute("addgears").as_string()))
                    kit.gears.push_back(gear);
                kit.glimmersEarned += giftGlimmers(node.attribute("shopgift").as_string());
            }
        }
        // Levels count from 0, so winning level `won` makes won + 1 wins, the number the quests
        // compare with.
        advanceQuests(quests, won + 1, kit);
    }
    // Forging waits until all pay and gears are in, so gears from early and late wins can pair up
    // and the whole purse is available.
    forge(kit);

    // The gear bag: the strongest gear of each kind on the first tower, the next on the second.
    const std::vector<std::string> towers = gearedTowerOrder(level, 1);
    // Within a kind the strongest gear comes first, which the loop below relies on when it fills
    // the towers in order.
    std::stable_sort(kit.gears.begin(), kit.gears.end(), [](const KitGear& a, const KitGear& b) {
        if (a.name != b.name) return kindRank(a.name) < kindRank(b.name);
        return a.level > b.level;
    });
    std::map<std::string, size_t> nextTower;
    for (KitGear& gear : kit.gears) {
        // Each kind has its own position, starting at 0 when first looked up. With two towers and
        // gears power4, power1 and rate3, the first tower gets power4 and rate3 and the second
        // power1; a third "power" would stay in the bag.
        size_t& at = nextTower[gear.name];
        if (at < towers.size()) gear.tower = towers[at++];
    }
    // Only items with a "cost" entry are counted, and the numbers are what the save holds at this
    // moment.
    for (const char* item : ItemShop::kItems)
        if (DataBase::getInstance()->hasValue(item, "cost", 0) && std::string(item) != "bonusitem_lighting")
            kit.items[item] = UserData::getInstance()->getBonusItemCount(item);
    return kit;
}

void equipVeteran(const VeteranKit& kit) {
    // Into the fresh player's bag, which its set-up (prepareNewPlayer) has just reloaded.
    InventoryGear* inventory = InventoryGear::getInstance();
    for (const KitGear& gear : kit.gears) {
        inventory->addGear(gear.name, static_cast<unsigned>(gear.level));
        if (gear.tower.empty()) continue;
        // The gear just added has the last id.
        if (GearItemPtr added = inventory->getGear(inventory->lastId))
            TowerEquipment::getInstance()->attachGear(gear.tower, added);
    }
    // Adds only the difference, so the satchel ends at the kit's count: with 10 in the kit and 4
    // held, 6 are added. Applied to the save the kit was read from, the difference is 0.
    for (const auto& [item, count] : kit.items)
        UserData::getInstance()->addBonusItem(item, count - UserData::getInstance()->getBonusItemCount(item));
}

std::string VeteranKit::summary() const {
    std::map<std::string, std::string> byTower;
    std::string bag;
    for (const KitGear& gear : gears) {
        // A reference into the map or to the bag's text, so one loop builds all the lines. The map
        // also puts the towers in alphabetical order, not in the order they were filled.
        std::string& line = gear.tower.empty() ? bag : byTower[gear.tower];
        if (!line.empty()) line += " ";
        line += gear.name + std::to_string(gear.level);
    }
    std::string text;
    for (const auto& [tower, line] : byTower)
        text += (text.empty() ? "" : "; ") + tower + " " + line;
    if (!bag.empty()) text += (text.empty() ? "" : "; ") + std::string("bag ") + bag;
    // A least of -1 marks that no item has been seen yet; the first count replaces it, and an
    // empty kit prints 0.
    int least = -1, most = 0;
    for (const auto& [item, count] : items) {
        least = least < 0 ? count : std::min(least, count);
        most = std::max(most, count);
    }
    // Only the tail of bounded length goes through the fixed buffer; the gear text can grow
    // freely, so it is joined as a string.
    char tail[96];
    std::snprintf(tail, sizeof tail, "%sglimmers %d left; items %d%s each, Stormcall",
                  text.empty() ? "" : "; ", glimmersEarned - glimmersSpent, std::max(least, 0),
                  least == most ? "" : "+");
    return text + tail;
}

}  // namespace playertest
