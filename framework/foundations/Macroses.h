// The global macro table: names written between double hash signs ("##sound_button##") in node
// descriptions, action strings, event parameters and texts, replaced by their values before use.
#pragma once

#include <map>
#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

namespace xmlLoader {

// Name -> value; names are exact and case-sensitive, values may refer to other macros.
extern std::map<std::string, std::string> macros;

void set_macro(const std::string& name, const std::string& value);
void erase_macro(const std::string& name);

// Replaces references from the left, each by its fully expanded value; an undefined name is left bare
// (without its hash signs). A macro that refers back to itself, directly or through others, leaves that
// inner reference bare; a text that needs more than ten thousand references or grows beyond a megabyte
// stops expanding where it is. Either is told in one log line per call.
std::string expand_macros(const std::string& text);

// Reads a macro list file: every child element of the root gives map[name] := value (its "name" and
// "value" attributes; a later element replaces an earlier one of the same name). A file that cannot be
// read adds nothing. The map is the caller's (the start-up copies it into the table).
void load_map(std::map<std::string, std::string>& map, const std::string& path);

}  // namespace xmlLoader

NS_CC_END
