/*
 * Holds the values of the data files to declared rules: a text is parsed, tested against the bound
 * of its rule, and comes back as a value, a problem to report, or both. A schema is an ordered set
 * of rules, searched by parent, element and attribute for a document, or by a "section/key"
 * pattern for a table. The audit walks an element tree through the same lookups and checks, and
 * gathers findings without changing anything. An absent value with a problem is a refusal, and a
 * value with a problem is a default or a corrected reading. A NaN fallback marks a rule without a
 * default, so it is tested with isnan and not by comparison.
 */
#include "framework/documents/DataSchema.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kav::data {

namespace {

// The whole text as a number; empty when anything but blanks follows it.
std::optional<double> parseNumber(std::string_view text) {
    // strtod needs a terminating zero, which a view into a longer text does not have; for "5..20"
    // the lower end is a view of "5" with the dots right behind it.
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // Nothing was consumed: the text is empty, blank or does not begin as a number. What strtod
    // does accept includes "inf", "nan" and an overflowing "1e999", so callers still have to test
    // for finite values.
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0') return std::nullopt;
    return value;
}

// For messages, with six significant digits: 1000000 shows as "1e+06". A number that must read
// back unchanged goes through numberText instead.
std::string shown(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// The bound as the messages word it. It has to follow the tests in checkNumber: Positive and Rate
// leave 0 out and ignore the rule's low, while Fraction and Stars have fixed ends whatever the
// rule's low and high say.
std::string boundText(const ValueRule& rule) {
    switch (rule.kind) {
        case ValueKind::Whole:
        case ValueKind::Number:
            return shown(rule.low) + ".." + shown(rule.high);
        case ValueKind::Positive:
        case ValueKind::Rate:
            return "above 0 up to " + shown(rule.high);
        case ValueKind::Fraction:
            return "0..1";
        case ValueKind::Stars:
            return "0..3";
        case ValueKind::Mode:
            return "0 or 1";
        case ValueKind::Point:
            return "each of x and y " + shown(rule.low) + ".." + shown(rule.high);
        default:
            return "";
    }
}

// The default, or a refusal when the rule has none.
CheckedValue fallbackFor(const ValueRule& rule, std::string problem) {
    CheckedValue out;
    if (!std::isnan(rule.fallback)) out.value = rule.fallback;
    std::string used = out.value ? shown(*out.value) : "";
    // A colour is kept as one packed number, so its default is told in the six digits a file would
    // use: 255 reads "0000FF", not "255".
    if (out.value && rule.kind == ValueKind::Colour) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(*out.value));
        used = buffer;
    }
    out.problem = std::move(problem) + (out.value ? ", " + used + " is used" : ", refused");
    return out;
}

// Takes a value within the ends as it is and moves one outside to the nearer end, with a problem
// told. The value must not be NaN: that fails both comparisons and would come out as the high end,
// so the callers sort it out first. With ends 0 and 100, 130 gives 100 and -4 gives 0.
CheckedValue cut(const ValueRule& rule, double value, double low, double high) {
    CheckedValue out;
    if (value >= low && value <= high) {
        out.value = value;
        return out;
    }
    // A rule without a default refuses what it cannot take as it is.
    if (std::isnan(rule.fallback)) return fallbackFor(rule, "outside " + boundText(rule));
    out.value = value < low ? low : high;
    out.problem = "outside " + boundText(rule) + ", cut to " + shown(*out.value);
    return out;
}

// The fraction dropped, as it always was, and told: refused, a save's passed level or a level's stars
// would be lost; rounded up, they would give a level never reached, a star never won.
CheckedValue wholeWithin(const ValueRule& rule, double value, double low, double high) {
    if (std::isnan(value)) return fallbackFor(rule, "not a number");
    const double whole = std::trunc(value) + 0.0;  // -0.5 is 0, not "-0"
    // The fraction goes before the bound is tested, so 100.4 under a high of 100 is 100 and counts
    // as not whole, not as outside. An infinite value passes trunc unchanged and is cut to an end.
    CheckedValue out = cut(rule, whole, low, high);
    // A cut already has its own problem, which is kept; the lost fraction is told when the bound
    // had nothing to say.
    if (out.problem.empty() && whole != value) out.problem = "not whole, " + shown(whole) + " is used";
    return out;
}

// The one place where a parsed number meets its rule, shared by single values, range ends and list
// items. Whole, Number, Fraction and Stars are cut to their ends; Positive and Rate go to the
// default instead, since their lower end, 0, is itself not allowed and so cannot be cut to.
CheckedValue checkNumber(const ValueRule& rule, double value) {
    const std::string outside = "outside " + boundText(rule);
    switch (rule.kind) {
        case ValueKind::Whole:
            return wholeWithin(rule, value, rule.low, rule.high);
        case ValueKind::Number:
            if (!std::isfinite(value)) return fallbackFor(rule, "not a finite number");
            return cut(rule, value, rule.low, rule.high);
        case ValueKind::Positive:
        case ValueKind::Rate:
            if (std::isfinite(value) && value > 0 && value <= rule.high) return CheckedValue{value, {}};
            return fallbackFor(rule, outside);
        case ValueKind::Fraction:
            if (std::isnan(value)) return fallbackFor(rule, "not a number");
            return cut(rule, value, 0, 1);
        case ValueKind::Stars:
            return wholeWithin(rule, value, 0, 3);
        case ValueKind::Mode:
            if (value == 0 || value == 1) return CheckedValue{value, {}};
            // The rule's own fallback is not consulted here: whatever is not 0 or 1, NaN included,
            // becomes 0.
            return CheckedValue{0.0, "neither normal (0) nor hard (1), normal is used"};
        default:
            return CheckedValue{value, {}};
    }
}

bool matches(std::string_view declared, std::string_view parent, std::string_view element) {
    if (declared == element) return true;
    // "*" alone: a root of any name, for the readers that take the document's root whatever it is.
    if (declared == "*") return parent.empty();
    if (declared.size() == parent.size() + 2 && declared.substr(0, parent.size()) == parent &&
        declared.substr(parent.size()) == "/*")
        return !parent.empty();
    return declared.size() == parent.size() + 1 + element.size() &&
           declared.substr(0, parent.size()) == parent && declared[parent.size()] == '/' &&
           declared.substr(parent.size() + 1) == element;
}

// Checks one element's attributes, then goes down into its children. The caller has already found
// the element to be known, so an unknown one is reported once, from its parent, and nothing
// beneath it is visited. The path is made of names alone, so siblings of the same name share one.
void auditElement(const DataSchema& schema, const pugi::xml_node& element, std::string_view parent,
                  const std::string& path, std::vector<SchemaFinding>& out) {
    const std::string_view tag = element.name();
    Section section = Section::Plain;
    schema.knows(parent, tag, &section);
    // An open section is left alone altogether, attributes and children; the test further down
    // lets other sections that are not plain have their attributes checked but not their children.
    if (section == Section::Open) return;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        const ValueRule* rule = schema.find(parent, tag, attribute.name());
        if (!rule) {
            out.push_back({path, attribute.name(), "no reader takes the attribute"});
            continue;
        }
        std::string problem;
        // The values themselves are dropped here, as the audit wants just the problem. An empty
        // attribute gives none, whether or not its rule has a default.
        if (rule->list)
            checkList(*rule, attribute.value(), &problem);
        else
            problem = checkValue(*rule, attribute.value()).problem;
        if (!problem.empty())
            out.push_back({path, attribute.name(),
                           std::string(kindName(rule->kind)) + " [" + attribute.value() + "] " + problem});
    }
    if (section != Section::Plain) return;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string childPath = path + "/" + child.name();
        if (!schema.knows(tag, child.name())) {
            out.push_back({childPath, child.name(), "no reader takes the element"});
            continue;
        }
        auditElement(schema, child, tag, childPath, out);
    }
}

}  // namespace

DataSchema::DataSchema(std::string_view kind, std::initializer_list<ValueRule> rules)
    : _kind(kind), _rules(rules) {}

// The base's rules come first and the added ones after, and the order matters: find takes the
// earliest of equally near rules, so an added rule does not displace a base rule for the same
// element and attribute, whereas in knows the last section row wins, so an added one does replace
// the base's.
DataSchema::DataSchema(std::string_view kind, const DataSchema& base, std::initializer_list<ValueRule> rules)
    : _kind(kind), _rules(base.rules()) {
    _rules.insert(_rules.end(), rules.begin(), rules.end());
}

const ValueRule* DataSchema::find(std::string_view parent, std::string_view element,
                                  std::string_view attribute) const {
    const ValueRule* loose = nullptr;
    for (const ValueRule& rule : _rules) {
        // A rule with no attribute describes the element itself and its section, so it cannot
        // answer for an attribute. A rule with "*" answers for whichever attribute is asked.
        if (rule.attribute.empty() || (rule.attribute != attribute && rule.attribute != "*")) continue;
        if (!matches(rule.element, parent, element)) continue;
        // A rule of the parent's own is the nearer one.
        if (rule.element != element) return &rule;
        // A rule by the bare element name is held back while the rest are searched, since one
        // naming the parent may still follow. Of several bare ones the first stays.
        if (!loose) loose = &rule;
    }
    return loose;
}

// The search runs through to the end even after a match, because the row that carries the section
// may come after the attribute rows. When no such row matches, the caller's section keeps the
// value it had, so it must be set beforehand.
bool DataSchema::knows(std::string_view parent, std::string_view element, Section* section) const {
    bool known = false;
    for (const ValueRule& rule : _rules) {
        if (!matches(rule.element, parent, element)) continue;
        known = true;
        if (rule.attribute.empty() && section) *section = rule.section;
    }
    return known;
}

// An empty node gives no findings. A root that no rule covers gives a single one, as its contents
// could not be matched to rules either.
std::vector<SchemaFinding> DataSchema::audit(const pugi::xml_node& root) const {
    std::vector<SchemaFinding> out;
    if (!root) return out;
    if (!knows("", root.name())) {
        out.push_back({root.name(), root.name(), "no reader takes the element"});
        return out;
    }
    auditElement(*this, root, "", root.name(), out);
    return out;
}

// An empty text counts as not given: it yields the default, or no value at all when there is none,
// and in neither case a problem. A caller must therefore look at the value, not just at the
// problem, before using it.
CheckedValue checkValue(const ValueRule& rule, std::string_view text) {
    if (text.empty())
        return CheckedValue{std::isnan(rule.fallback) ? std::nullopt : std::optional(rule.fallback), {}};
    switch (rule.kind) {
        case ValueKind::Text:
        case ValueKind::Name:
            // Any text will do, and the 0 stands just for "present and accepted"; the caller takes
            // the text itself from the document. A point is answered in the same way below, its
            // coordinates being had from checkPoint.
            return CheckedValue{0.0, {}};
        case ValueKind::Point: {
            const CheckedPoint point = checkPoint(rule, text);
            return CheckedValue{point.place ? std::optional(0.0) : std::nullopt, point.problem};
        }
        case ValueKind::Colour: {
            if (text.size() != 6) return fallbackFor(rule, "not six hexadecimal digits");
            double packed = 0;
            for (const char c : text) {
                const int digit = c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
                if (digit < 0) return fallbackFor(rule, "not six hexadecimal digits");
                // Builds the number digit by digit: "FF8000" ends as 16744448, that is 0xFF8000.
                // Six digits fill 24 bits, which a double holds exactly.
                packed = packed * 16 + digit;
            }
            return CheckedValue{packed, {}};
        }
        case ValueKind::Flag:
            // The spellings are matched exactly, so "YES" or " yes" is neither yes nor no and
            // falls to the default.
            if (isYes(text)) return CheckedValue{1.0, {}};
            if (text == "no" || text == "No" || text == "false" || text == "False" || text == "0")
                return CheckedValue{0.0, {}};
            return fallbackFor(rule, "neither yes nor no");
        default:
            break;
    }
    // A number may be a range "a..b", drawn anew at each use: both ends are held to the bound.
    const size_t dots = text.find("..");
    if (dots != std::string_view::npos &&
        (rule.kind == ValueKind::Number || rule.kind == ValueKind::Positive)) {
        // A single value cannot carry both ends, so a good range answers with its lower one;
        // checkRange is the way to get the pair.
        const std::optional<double> low = parseNumber(text.substr(0, dots));
        const std::optional<double> high = parseNumber(text.substr(dots + 2));
        if (!low || !high) return fallbackFor(rule, "not a number");
        const CheckedValue first = checkNumber(rule, *low);
        if (!first.problem.empty()) return first;
        // The end that fails is the one returned: under a bound of 0..100, "5..200" gives 100 and
        // the problem of the upper end.
        return checkNumber(rule, *high).problem.empty() ? first : checkNumber(rule, *high);
    }
    const std::optional<double> number = parseNumber(text);
    if (!number) return fallbackFor(rule, "not a number");
    return checkNumber(rule, *number);
}

// For a value that is already a number, so the handling of empty texts, ranges and digits in
// checkValue does not apply. Kinds without a numeric test hand it back as it is.
CheckedValue checkNumberOf(const ValueRule& rule, double value) {
    return checkNumber(rule, value);
}

// Splits at commas and checks each item by itself. An item without a value is left out, so the
// result can be shorter than the list and later items move up. Problems are appended to what the
// string already holds, and a null pointer means they are not wanted.
std::vector<double> checkList(const ValueRule& rule, std::string_view text, std::string* problems) {
    std::vector<double> values;
    size_t start = 0;
    // The last item sets start one past the size, which ends the loop. Allowing start to equal the
    // size is what makes "1,2," three items, the last one empty; a wholly empty text has none.
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        while (!piece.empty() && piece.front() == ' ')
            piece.remove_prefix(1);
        // An empty item is an item not given: refused, not the default.
        const CheckedValue checked = piece.empty() ? fallbackFor(rule, "empty") : checkValue(rule, piece);
        if (!checked.problem.empty() && problems)
            *problems += (problems->empty() ? "" : "; ") + std::string("item [") + std::string(piece) + "] " +
                         checked.problem;
        if (checked.value) values.push_back(*checked.value);
        start = end + 1;
    }
    return values;
}

const ValueRule* findKey(const DataSchema& schema, std::string_view key) {
    const ValueRule* best = nullptr;
    size_t bestLength = 0;
    for (const ValueRule& rule : schema.rules()) {
        if (rule.attribute != "value") continue;
        const std::string_view pattern = rule.element;
        if (pattern == key) return &rule;
        const size_t star = pattern.find('*');
        if (star == std::string_view::npos) continue;
        const std::string_view head = pattern.substr(0, star);
        const std::string_view tail = pattern.substr(star + 1);
        // The length test keeps head and tail from sharing characters, as "ab*ba" would on "aba",
        // and keeps the subtraction in the tail's test from going below zero. The star may stand
        // for nothing.
        if (key.size() < head.size() + tail.size() || key.substr(0, head.size()) != head ||
            key.substr(key.size() - tail.size()) != tail)
            continue;
        // The pattern that fixes more of the key is the nearer one.
        if (!best || pattern.size() > bestLength) {
            best = &rule;
            bestLength = pattern.size();
        }
    }
    return best;
}

// The word that precedes the value in an audit finding, as in "whole count [2.5] not whole, 2 is
// used".
std::string_view kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Whole:
            return "whole count";
        case ValueKind::Positive:
            return "positive number";
        case ValueKind::Number:
            return "number";
        case ValueKind::Rate:
            return "rate";
        case ValueKind::Fraction:
            return "fraction";
        case ValueKind::Stars:
            return "stars";
        case ValueKind::Mode:
            return "mode";
        case ValueKind::Flag:
            return "flag";
        case ValueKind::Text:
            return "text";
        case ValueKind::Name:
            return "name";
        case ValueKind::Point:
            return "point";
        case ValueKind::Colour:
            return "colour";
    }
    return "value";
}

bool isYes(std::string_view text) {
    return text == "yes" || text == "Yes" || text == "true" || text == "True" || text == "1";
}

}  // namespace kav::data

namespace kav::data {

// Seventeen significant digits are enough for any finite double to read back as the same value, at
// the price of looks: 0.1 becomes "0.10000000000000001".
std::string numberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// Gives both ends of a value, a single one being a range whose ends are equal: "4" gives 4 and 4.
// The ends can be set along with a problem, as when "5..200" under 0..100 becomes 5 and 100, and
// can be unset without one, for an empty text whose rule has no default.
CheckedRange checkRange(const ValueRule& rule, std::string_view text) {
    CheckedRange out;
    const size_t dots = text.find("..");
    if (dots == std::string_view::npos) {
        const CheckedValue checked = checkValue(rule, text);
        if (checked.value) out.ends = std::pair(*checked.value, *checked.value);
        out.problem = checked.problem;
        return out;
    }
    out.range = true;
    const CheckedValue low = checkValue(rule, text.substr(0, dots));
    const CheckedValue high = checkValue(rule, text.substr(dots + 2));
    // One problem is reported for the range, the lower end's before the upper's.
    out.problem = !low.problem.empty() ? low.problem : high.problem;
    // An empty end, or one refused, refuses the range: it would draw from nothing.
    if (dots == 0 || dots + 2 >= text.size() || !low.value || !high.value) {
        // An empty end raises no problem in checkValue, so "..5" needs one of its own here; a
        // refused end has brought its reason along.
        if (out.problem.empty()) out.problem = "an end is missing, refused";
        return out;
    }
    out.ends = std::pair(*low.value, *high.value);
    return out;
}

}  // namespace kav::data

namespace kav::data {

// Reads "10x20" as the pair 10 and 20, split at the first small x. When the text cannot be read as
// a finite point, the rule's one default serves for both coordinates, or the point is refused if
// there is none; an empty text does the same without a problem.
CheckedPoint checkPoint(const ValueRule& rule, std::string_view text) {
    CheckedPoint out;
    auto fallback = [&rule, &out](std::string problem) {
        if (!std::isnan(rule.fallback)) out.place = std::pair(rule.fallback, rule.fallback);
        out.problem =
            std::move(problem) + (out.place ? ", " + shown(rule.fallback) + " at both is used" : ", refused");
        return out;
    };
    if (text.empty()) {
        if (!std::isnan(rule.fallback)) out.place = std::pair(rule.fallback, rule.fallback);
        return out;
    }
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return fallback("not a point XxY");
    const std::optional<double> first = parseNumber(text.substr(0, x));
    const std::optional<double> second = parseNumber(text.substr(x + 1));
    if (!first || !second) return fallback("not a point XxY");
    if (!std::isfinite(*first) || !std::isfinite(*second)) return fallback("not a finite point");
    // Each coordinate is cut on its own, as a number of the rule would be.
    const CheckedValue cutX = cut(rule, *first, rule.low, rule.high);
    const CheckedValue cutY = cut(rule, *second, rule.low, rule.high);
    // A cut gives no value just when the rule has no default, so one coordinate out of bound then
    // refuses the whole point.
    if (!cutX.value || !cutY.value) return fallback("outside " + boundText(rule));
    out.place = std::pair(*cutX.value, *cutY.value);
    // The message shows both coordinates even if one was moved: "150x20" under 0..100 is told as
    // cut to 100x20.
    if (!cutX.problem.empty() || !cutY.problem.empty())
        out.problem =
            "outside " + boundText(rule) + ", cut to " + shown(*cutX.value) + "x" + shown(*cutY.value);
    return out;
}

}  // namespace kav::data
