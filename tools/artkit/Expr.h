#pragma once
#include <map>
#include <optional>
#include <string>

namespace kavart {

using Variables = std::map<std::string, double>;

// Evaluates an arithmetic formula of the templates: numbers, variables, + - * / % ^, comparisons,
// && || ! and c ? a : b, and the functions sin cos tan abs min max floor ceil round sqrt clamp lerp.
// Angles are in radians; pi is predefined. Returns nothing when the formula does not parse or names
// an unknown variable or function.
std::optional<double> evaluate(const std::string& formula, const Variables& vars);

// Shortest text for a number in SVG: integers without a point, others with at most 3 decimals.
std::string formatNumber(double value);

}  // namespace kavart
