// A number of a unit's description that may be written as a range "a..b", drawn anew at each use.
#pragma once

#include <string>
#include <string_view>

#include "framework/documents/DataSchema.h"

namespace cocos2d {

// The value through its rule in `schema` (logged against `file` when out of bound). A range in bound is
// drawn from the game's random source, as every range of a description is; a range with an end out of
// bound is the checked value alone.
float rangedValue(const kav::data::DataSchema& schema, const std::string& file, std::string_view tag,
                  std::string_view attribute, const std::string& text);

}  // namespace cocos2d
