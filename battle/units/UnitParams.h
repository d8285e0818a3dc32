// A unit's node parameters that the battle reads, each through its row of the battle screen's schema: a
// value out of its bound is told with the unit's file, the parameter and the value, and gives the row's
// default.
#pragma once

#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

class Unit;
class ParamCollection;

// A place on the unit ("bodycenter", "head", ...) from its feet; zero when not written or out of bound.
Vec2 unitParamPoint(const Unit& unit, const std::string& name);

// A point of a parameter list that belongs to `owner` (a shot's effect), its row declared under `tag`.
Vec2 paramPoint(const ParamCollection& params, const std::string& owner, const char* tag,
                const std::string& name);

// A yes or no of the unit; `unwritten` when it is not written or neither yes nor no without a default.
bool unitParamFlag(const Unit& unit, const std::string& name, bool unwritten);

NS_CC_END
