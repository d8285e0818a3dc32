/*
 * Takes values out of XML attributes, bare texts and numbers by the rows of a DataSchema. Most
 * reads come down to value(), which finds the row with rule() and hands it to checked(), where the
 * bound is applied and a problem logged. keyed() finds its row with findKey instead, and point()
 * and list() run their own checks and log for themselves. A missing row gives an empty result,
 * while a value out of bound gets what its row prescribes. The schema is held by reference and
 * must outlive the reader.
 */
#include "framework/documents/SchemaReader.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "cocos2d.h"
#include "framework/foundations/TextConvert.h"

namespace cocos2d {

using kav::data::CheckedValue;
using kav::data::ValueRule;

// The table of told names is shared by the whole process, not kept per reader. Once it is full the
// answer is false even for a new name, so false does not prove that the line was logged earlier.
bool tellOncePerFile(const std::string& file, const std::string& name, const std::string& line) {
    // Far above the names of every shipped file: a damaged or generated file cannot grow it without end.
    constexpr size_t kMostTold = 10000;
    static std::mutex guard;
    static std::set<std::string> told;
    {
        // The lookup and the insert stay under one lock, so two threads bringing the same name
        // cannot both log it.
        std::lock_guard<std::mutex> lock(guard);
        if (told.size() >= kMostTold) return false;
        // The newline keeps pairs apart that would otherwise join to the same text: "a" with "bc"
        // and "ab" with "c".
        if (!told.insert(file + '\n' + name).second) return false;
        // The size reaches the limit just once, right after the 10000th insert, so this note
        // appears once; the 10000th line itself still follows it.
        if (told.size() == kMostTold) log("unknown names: [%zu] told, the rest are not", kMostTold);
    }
    log("%s", line.c_str());
    return true;
}

// An exact attribute wins over a "*" row wherever the two stand in the table, so the "*" row is
// only remembered until the loop ends. The tag is compared whole: "parent/tag" does not fall back
// to a row for "tag". The pointer leads into the schema's own rows.
const ValueRule* SchemaReader::rule(std::string_view tag, std::string_view attribute) const {
    const ValueRule* any = nullptr;
    for (const ValueRule& rule : _schema.rules()) {
        if (rule.element != tag) continue;
        if (rule.attribute == attribute) return &rule;
        if (rule.attribute == "*") any = &rule;
    }
    if (any) return any;
    // A reader asking for what its table does not declare is a fault of the code, told once.
    tellOncePerFile(_file, std::string(tag) + " " + std::string(attribute),
                    _file + ": the " + std::string(_schema.kind()) + " schema declares no [" +
                        std::string(tag) + " " + std::string(attribute) + "]");
    return nullptr;
}

std::optional<double> SchemaReader::checked(const ValueRule& rule, std::string_view key,
                                            std::string_view text) const {
    const CheckedValue result = kav::data::checkValue(rule, text);
    // A string_view need not end in a zero, so its length goes to the log with "%.*s".
    if (!result.problem.empty())
        log("%s %.*s: %.*s [%.*s] %s", _file.c_str(), static_cast<int>(key.size()), key.data(),
            static_cast<int>(kindName(rule.kind).size()), kindName(rule.kind).data(),
            static_cast<int>(text.size()), text.data(), result.problem.c_str());
    return result.value;
}

std::optional<double> SchemaReader::checked(const ValueRule& rule, std::string_view key, double number,
                                            std::string_view written) const {
    const CheckedValue result = kav::data::checkNumberOf(rule, number);
    if (result.problem.empty()) return result.value;
    // Declared outside the branch because `written` may point into it until the log call below.
    char shown[64];
    if (written.empty()) {
        std::snprintf(shown, sizeof shown, "%.9g", number);
        written = shown;
    }
    log("%s %.*s: %.*s [%.*s] %s", _file.c_str(), static_cast<int>(key.size()), key.data(),
        static_cast<int>(kindName(rule.kind).size()), kindName(rule.kind).data(),
        static_cast<int>(written.size()), written.data(), result.problem.c_str());
    return result.value;
}

std::optional<double> SchemaReader::value(std::string_view tag, std::string_view attribute, double number,
                                          std::string_view written) const {
    const ValueRule* found = rule(tag, attribute);
    if (!found) return std::nullopt;
    return checked(*found, std::string(tag) + " " + std::string(attribute), number, written);
}

std::optional<double> SchemaReader::value(std::string_view tag, std::string_view attribute,
                                          std::string_view text) const {
    const ValueRule* found = rule(tag, attribute);
    if (!found) return std::nullopt;
    return checked(*found, std::string(tag) + " " + std::string(attribute), text);
}

std::optional<std::pair<double, double>> SchemaReader::point(std::string_view tag, std::string_view attribute,
                                                             std::string_view text) const {
    const ValueRule* found = rule(tag, attribute);
    if (!found) return std::nullopt;
    const kav::data::CheckedPoint result = kav::data::checkPoint(*found, text);
    if (!result.problem.empty())
        log("%s %.*s %.*s: point [%.*s] %s", _file.c_str(), static_cast<int>(tag.size()), tag.data(),
            static_cast<int>(attribute.size()), attribute.data(), static_cast<int>(text.size()), text.data(),
            result.problem.c_str());
    return result.place;
}

std::optional<double> SchemaReader::drawn(std::string_view tag, std::string_view attribute,
                                          const std::string& text) const {
    const ValueRule* found = rule(tag, attribute);
    if (!found) return std::nullopt;
    // A text without ".." is an ordinary value. One with ".." that fails its check also goes to
    // checked(), which checks it again in order to log the problem and give the row's result. So
    // "2..5" reaches strToFloat only when checkValue finds nothing wrong with it.
    if (text.find("..") == std::string::npos || !kav::data::checkValue(*found, text).problem.empty())
        return checked(*found, std::string(tag) + " " + std::string(attribute), text);
    return strToFloat(text);
}

std::optional<double> SchemaReader::child(const pugi::xml_node& parent, std::string_view tag,
                                          std::string_view attribute) const {
    const std::string name(tag);
    // pugixml gives a null node for a missing child and an empty text for its attribute, so an
    // absent child reads as a missing value, with no test needed here.
    return value(parent.child(name.c_str()), tag, attribute);
}

std::optional<double> SchemaReader::keyed(std::string_view key, std::string_view text) const {
    const ValueRule* found = kav::data::findKey(_schema, key);
    if (found) return checked(*found, key, text);
    tellOncePerFile(_file, std::string(key),
                    _file + ": the " + std::string(_schema.kind()) + " schema declares no key [" +
                        std::string(key) + "]");
    return std::nullopt;
}

std::optional<double> SchemaReader::value(const pugi::xml_node& element, std::string_view tag,
                                          std::string_view attribute) const {
    const std::string name(attribute);
    return value(tag, attribute, element.attribute(name.c_str()).value());
}

// Converting a double beyond the range of int is undefined, so a row read through here needs its
// bounds and default inside that range; 2e9 still fits below 2147483647.
int SchemaReader::whole(const pugi::xml_node& element, std::string_view tag,
                        std::string_view attribute) const {
    // The rule's bound keeps the value inside an int.
    return static_cast<int>(value(element, tag, attribute).value_or(0));
}

float SchemaReader::number(const pugi::xml_node& element, std::string_view tag,
                           std::string_view attribute) const {
    return static_cast<float>(value(element, tag, attribute).value_or(0));
}

// A refusal counts as no, so a row without a default cannot tell a missing flag from a written no
// here.
bool SchemaReader::flag(const pugi::xml_node& element, std::string_view tag,
                        std::string_view attribute) const {
    return value(element, tag, attribute).value_or(0) != 0;
}

std::vector<double> SchemaReader::list(const pugi::xml_node& element, std::string_view tag,
                                       std::string_view attribute) const {
    const ValueRule* found = rule(tag, attribute);
    if (!found) return {};
    const std::string name(attribute);
    const char* text = element.attribute(name.c_str()).value();
    std::string problems;
    // Refused items are left out, so the result may be shorter than the text's list, and an index
    // need not match the item's place in the file.
    std::vector<double> values = kav::data::checkList(*found, text, &problems);
    if (!problems.empty())
        log("%s %.*s %s: %s [%s] %s", _file.c_str(), static_cast<int>(tag.size()), tag.data(), name.c_str(),
            std::string(kindName(found->kind)).c_str(), text, problems.c_str());
    return values;
}

void SchemaReader::reportUnknown(const pugi::xml_node& root) const {
    for (const kav::data::SchemaFinding& finding : _schema.audit(root)) {
        // Values out of bound are told by the reads themselves; here only the names.
        if (finding.message.rfind("no reader takes", 0) != 0) continue;
        // The path is part of the remembered name, so the same unknown name under another element
        // is told separately. rule() joins its tag and attribute in the same way, so where both
        // give the same text for a file, only the first of them is logged.
        tellOncePerFile(_file, finding.path + " " + finding.name,
                        _file + ": " + finding.message + " [" + finding.name + "] at " + finding.path);
    }
}

}  // namespace cocos2d
