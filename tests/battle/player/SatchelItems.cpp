/*
 * Ranks the shop's items by an estimate of the damage each can do, joining its unit file, its
 * database row and the level in the save. The list is built on the first call and then kept, so
 * the database and save must be ready by then, and later changes to the save do not reorder it.
 */
#include "SatchelItems.h"

#include <algorithm>

#include "app/data/UserData.h"
#include "battle/items/ItemShop.h"
#include "framework/documents/DataBase.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/TextConvert.h"
#include "framework/foundations/UnitTypes.h"

using namespace cocos2d;

namespace playertest {

const std::vector<BonusItem>& bonusItems() {
    static std::vector<BonusItem> items;
    if (!items.empty()) return items;
    DataBase* base = DataBase::getInstance();
    for (const char* name : ItemShop::kItems) {
        BonusItem item;
        item.name = name;
        if (XmlDocumentPtr file = loadXmlDocument(std::string("ini/units/") + name + ".xml")) {
            const pugi::xml_node unit = file->document_element();
            item.layer = strToUnitLayer(unit.attribute("unitlayer").as_string("earth"));
            for (const std::string& layer : splitToVector(unit.attribute("allowtargets").as_string(), ','))
                if (!layer.empty()) item.targets.push_back(strToUnitLayer(layer));
        }
        const int stored = UserData::getInstance()->get<int>(std::string("BonusItemLevel") + name, 0);
        // Clamps the saved level to the rows there are: with a maxlevel of 5, a stored 7 reads row
        // 4. A missing maxlevel gives row 0.
        const int row = std::max(0, std::min(stored, base->getInt(name, "maxlevel", 0) - 1));
        const float count = std::max(1.0f, base->getFloat(name, "count", row));
        // Three hits of 50 damage, each burning 10 for 4, come to 3 * (50 + 40) = 270.
        item.strength =
            count * (base->getFloat(name, "damage", row) +
                     base->getFloat(name, "firerate", row) * base->getFloat(name, "firetime", row));
        items.push_back(item);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const BonusItem& a, const BonusItem& b) { return a.strength > b.strength; });
    return items;
}

}  // namespace playertest
