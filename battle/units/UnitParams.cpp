/*
 * Looks up a unit's named points and flags and passes the written text through the battle screen's
 * schema. unitParamPoint is paramPoint applied to the unit's own list, name and tag.
 */
#include "battle/units/UnitParams.h"

#include "battle/screen/BattleScreenSchema.h"
#include "battle/units/Unit.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/ParamCollection.h"

NS_CC_BEGIN

namespace {

SchemaReader readerOf(const std::string& owner) {
    return SchemaReader(kav::data::kBattleScreenSchema, "ini/units/" + owner + ".xml");
}

}  // namespace

Vec2 paramPoint(const ParamCollection& params, const std::string& owner, const char* tag,
                const std::string& name) {
    if (name.empty()) return Vec2::ZERO;
    const auto place = readerOf(owner).point(tag, name, params.get(name));
    // The reader works in double; the narrowing to float happens only after its check.
    return place ? Vec2(static_cast<float>(place->first), static_cast<float>(place->second)) : Vec2::ZERO;
}

Vec2 unitParamPoint(const Unit& unit, const std::string& name) {
    return paramPoint(unit.getParamCollection(), unit.getName(), "paramcollection", name);
}

bool unitParamFlag(const Unit& unit, const std::string& name, bool unwritten) {
    const std::string text = unit.getParamCollection().get(name);
    // Empty text never reaches the schema, so the caller's default decides here and not the row's.
    // Written text counts as true for a value other than 0.
    if (text.empty()) return unwritten;
    const std::optional<double> value = readerOf(unit.getName()).value("paramcollection", name, text);
    return value ? *value != 0 : unwritten;
}

NS_CC_END
