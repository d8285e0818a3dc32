#pragma once
#include <map>
#include <string>
#include <vector>

#include "artkit/Palette.h"

namespace kavart {

// Per-frame values of a template: numbers and words (a word may name a palette colour).
using TemplateValues = std::map<std::string, std::string>;

// Fills the ${...} places of an SVG template. Inside the braces stands a palette colour (with an
// optional tone suffix, see Palette::resolve), a value whose text is a colour, or a formula over the
// numeric values. Throws std::runtime_error naming the place that cannot be filled.
std::string expandTemplate(const std::string& text, const TemplateValues& values, const Palette& palette);

// Evaluates each value that is a formula over the values before it (so "y=bob*2" can follow
// "bob=sin(t*2*pi)"); words that are not formulas stay words.
TemplateValues resolveValues(const std::vector<std::pair<std::string, std::string>>& ordered,
                             TemplateValues base);

// "a=1;b=timber" -> ordered pairs.
std::vector<std::pair<std::string, std::string>> parseAssignments(const std::string& text);

std::string readTextFile(const std::string& path);

}  // namespace kavart
