// The declared form of a kind of data file: every element and attribute the game reads there, each with the
// kind of its value, its bound and its default. The readers take their values through it, so that a value
// out of its bound meets one rule everywhere, and a name no reader takes is told rather than dropped.
//
// This part knows no engine: the content checker holds the shipped files to the same tables. The reading
// side that logs is SchemaReader.
#pragma once

#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace kav::data {

enum class ValueKind {
    Whole,     // a whole count, cut to [low, high]; a fraction is dropped, and told
    Positive,  // a positive finite number up to `high`; otherwise the default, or refused when it has none
    Number,    // a finite number, cut to [low, high]
    Rate,      // a positive finite multiplier up to `high`; otherwise the default
    Fraction,  // a share from 0 to 1, cut there
    Stars,     // a level's stars, 0 to 3
    Mode,      // a battle mode: 0 normal, 1 hard; anything else is normal
    Flag,      // yes or no
    Text,      // any text
    Name,      // the name of another file or unit (the content checker follows it)
    Point,     // a place "XxY" of two finite numbers, each cut to [low, high]; otherwise the default at both
    Colour,    // six hexadecimal digits "RRGGBB"; otherwise the default, written 0xRRGGBB
};

// What a rule's element stands for when its attribute is empty.
enum class Section {
    Plain,  // an element with the attributes declared for it
    Open,   // whatever stands in it is free (a parameter list the readers look up by name)
    Nodes,  // node descriptions the node loader builds: it reports their unknown names itself
};

// No default: a value out of bound is refused, for the reader to refuse what it describes.
inline constexpr double kRefuse = std::numeric_limits<double>::quiet_NaN();

// One row of a schema. `element` is a tag, or "parent/tag" where the same tag means something else under
// another parent; "*" as the attribute takes any attribute of that element.
struct ValueRule {
    std::string_view element;
    std::string_view attribute;
    ValueKind kind = ValueKind::Text;
    double low = 0;
    double high = 0;
    double fallback = 0;
    Section section = Section::Plain;
    bool list = false;  // a comma-separated list, each item of the kind
};

// A value of a rule, checked. `problem` is empty when the text was in bound; otherwise it says what was
// wrong, and `value` is the default (or the bound it was cut to), or empty when the rule refuses.
struct CheckedValue {
    std::optional<double> value;
    std::string problem;
};

// A name the schema does not know, or a value out of its bound, as the content checker reports them.
struct SchemaFinding {
    std::string path;  // the element path, e.g. "unit/effects/positive"
    std::string name;  // the element or attribute
    std::string message;
};

class DataSchema {
public:
    // A rule with an empty attribute declares an element that holds others, and gives its section.
    DataSchema(std::string_view kind, std::initializer_list<ValueRule> rules);
    // Another schema's rules and these (a bullet is a unit with a flight of its own).
    DataSchema(std::string_view kind, const DataSchema& base, std::initializer_list<ValueRule> rules);

    std::string_view kind() const { return _kind; }
    const std::vector<ValueRule>& rules() const { return _rules; }

    // The rule of an attribute of an element under `parent` (its tag); null when the schema has none.
    const ValueRule* find(std::string_view parent, std::string_view element,
                          std::string_view attribute) const;
    // Whether the schema declares the element; `section` is set to what it stands for.
    bool knows(std::string_view parent, std::string_view element, Section* section = nullptr) const;

    // Every unknown element and attribute, and every value out of its bound, under `root` (the root's own
    // tag is checked against the schema's too). Sections the node loader builds are left to it.
    std::vector<SchemaFinding> audit(const pugi::xml_node& root) const;

private:
    std::string _kind;
    std::vector<ValueRule> _rules;
};

// The text of a value checked against its rule. An empty text is a missing value: the default, no problem.
// A colour's value is 0xRRGGBB; a point's is 0 (checkPoint gives its place).
CheckedValue checkValue(const ValueRule& rule, std::string_view text);

// A number already read (a count a reader computed, a value of the save's own form) checked against the
// rule's kind and bound, as checkValue checks a text.
CheckedValue checkNumberOf(const ValueRule& rule, double value);

// Each item of a comma-separated list checked against the rule: an item refused is left out, one out of
// bound gives what checkValue gives; `problems` says what was wrong with which item.
std::vector<double> checkList(const ValueRule& rule, std::string_view text, std::string* problems = nullptr);

// The row of a key of a keyed store (the save's keys, the balance table's "section/key"): the row whose
// element is the key itself, else the longest pattern that matches it, a pattern being the element with one
// '*' standing for any text ("level_*scores_"). Rows with an attribute other than "value" are not keys.
const ValueRule* findKey(const DataSchema& schema, std::string_view key);

// The kind's name, for messages and the table a person reads.
std::string_view kindName(ValueKind kind);

// Whether a text is the game's "yes" (yes, true, 1 in either case of the first letter).
bool isYes(std::string_view text);

}  // namespace kav::data

#include <utility>

namespace kav::data {

// A number already taken (a table's value, or one made of two values) as a text a rule checks: exact, so
// that the value checked is the value used.
std::string numberText(double value);

// The ends of a value that may be a range "a..b", drawn anew at each use; a plain number is both ends.
// Each end is held to the rule; `ends` is empty when the rule refuses.
struct CheckedRange {
    std::optional<std::pair<double, double>> ends;
    bool range = false;  // written as "a..b"
    std::string problem;
};
CheckedRange checkRange(const ValueRule& rule, std::string_view text);

// A point "XxY" held to its rule: each number cut to [low, high]; a text that is no point gives the default
// at both, or an empty `place` when the rule refuses. An empty text is the default, no problem.
struct CheckedPoint {
    std::optional<std::pair<double, double>> place;
    std::string problem;
};
CheckedPoint checkPoint(const ValueRule& rule, std::string_view text);

}  // namespace kav::data
