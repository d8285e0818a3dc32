// Bonus items dropped on the map: the item's units around the drop point, armed from its balance row.
#include <algorithm>
#include <cstdlib>

#include "app/data/mlUnitInfo.h"
#include "app/data/UserData.h"
#include "battle/board/GameBoard.h"
#include "battle/board/RouteGeometry.h"
#include "battle/screen/GameLayer.h"
#include "battle/units/Unit.h"
#include "battle/items/ItemShopSchema.h"
#include "framework/documents/DataBase.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/Geometry.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {

constexpr float kDropDistance = 70.0f;

// A value of the item's row in the balance tables through their schema; empty when refused.
std::optional<double> rowValue(const std::string& item, const char* key, int row) {
    const SchemaReader reader(kav::data::kBonusItemRowsSchema,
                              "ini/database.xml " + item + " row " + toStr(row));
    const DataBase* tables = DataBase::getInstance();
    return reader.value("bonusitem", key, tables->getFloat(item, key, row), tables->getText(item, key, row));
}

}  // namespace

bool GameBoard::applyBonusItem(const Vec2& mapPoint, const std::string& name) {
    const int layer = mlUnitInfo::getInstance()->get(name).unitlayer;
    if (!isPointNearRoutes(mapPoint, layer, kDropDistance)) {
        // The player is told why the charm stayed in the satchel.
        if (GameLayer* gameLayer = GameLayer::current) gameLayer->onBonusItemRefused(mapPoint, layer);
        return false;
    }

    DataBase* tables = DataBase::getInstance();
    // Without one of these the drop cannot be armed: it is refused, and the item stays in the box.
    for (const char* key : {"maxlevel", "count", "radiusforcreate", "damage", "radius", "interval"}) {
        if (!tables->hasValue(name, key, 0)) {
            log("bonus item without its row [%s:%s]", name.c_str(), key);
            return false;
        }
    }
    const int stored = UserData::getInstance()->get<int>("BonusItemLevel" + name, 0);
    int row = std::min(stored, tables->getInt(name, "maxlevel", 0) - 1);
    row = std::max(row, 0);
    for (const char* key : {"count", "radiusforcreate", "damage", "radius", "interval"}) {
        if (!tables->hasValue(name, key, row)) {
            log("bonus item without its row [%s:%s:%d]", name.c_str(), key, row);
            return false;
        }
    }
    // Each unit is its own delayed action and point on the circle: a count past what an item ever drops is
    // cut to it, and one that drops nothing refuses the drop, so the item is not spent for nothing.
    const int count = static_cast<int>(rowValue(name, "count", row).value_or(0));
    if (count < 1) {
        log("bonus item %s:count:%d: count [%g] gives nothing", name.c_str(), row,
            static_cast<double>(tables->getFloat(name, "count", row)));
        return false;
    }
    const auto createRadius = static_cast<float>(rowValue(name, "radiusforcreate", row).value_or(0));
    const auto damage = static_cast<float>(rowValue(name, "damage", row).value_or(0));
    const auto radius = static_cast<float>(rowValue(name, "radius", row).value_or(0));
    const auto interval = static_cast<float>(rowValue(name, "interval", row).value_or(0));

    xmlLoader::set_macro(name + "_radiusforcreate", toStr(createRadius));
    std::vector<Vec2> offsets;
    if (count <= 1)
        offsets.push_back(Vec2::ZERO);
    else
        getPointsOnCircle(offsets, static_cast<unsigned>(count), createRadius,
                          static_cast<float>(std::rand() % 360));
    for (int i = 0; i < count; ++i) {
        const Vec2& offset = offsets[std::min(static_cast<size_t>(i), offsets.size() - 1)];
        // Flattened like the ranges: the circle lies on the map.
        const Vec2 position = mapPoint + Vec2(offset.x, offset.y / 1.5f);
        const float delay = static_cast<float>(i) * interval;
        if (delay == 0) {
            createBonusUnit(name, row, damage, radius, position);
            continue;
        }
        // On the layer, so the waiting units pause with the battle and go with it.
        if (GameLayer* gameLayer = GameLayer::current) {
            gameLayer->runAction(Sequence::create(
                DelayTime::create(delay), CallFunc::create([this, name, row, damage, radius, position] {
                    createBonusUnit(name, row, damage, radius, position);
                }),
                nullptr));
        }
    }
    return true;
}

IntrusivePtr<Unit> GameBoard::createBonusUnit(const std::string& name, int row, float damage, float radius,
                                              const Vec2& position) {
    IntrusivePtr<Unit> unit = ::create<Unit>(std::string("ini/units"), name + ".xml", nullptr);
    if (!unit) {
        log("cannot create bonus unit [%s]", name.c_str());
        return unit;
    }
    unit->setPosition(position);
    addUnit(unit);
    DataBase* tables = DataBase::getInstance();
    UnitEffects& effects = unit->getEffects();
    effects.damage = damage;
    if (tables->hasValue(name, "velocityrate", row))
        effects.velocityRate = static_cast<float>(rowValue(name, "velocityrate", row).value_or(0));
    if (tables->hasValue(name, "velocitytime", row))
        effects.velocityTime = static_cast<float>(rowValue(name, "velocitytime", row).value_or(0));
    if (tables->hasValue(name, "firerate", row))
        effects.fireRate = static_cast<float>(rowValue(name, "firerate", row).value_or(0));
    if (tables->hasValue(name, "firetime", row))
        effects.fireTime = static_cast<float>(rowValue(name, "firetime", row).value_or(0));
    effects.iceTime = 0.5f;
    effects.iceRate = 2 * damage;
    unit->setRadius(radius);
    return unit;
}

NS_CC_END
