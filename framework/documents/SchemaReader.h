// Reads a data file's values through its schema: each value by its declared kind, a value out of its bound
// logged with the file, the key and the value in square brackets, and names no reader takes logged once per
// file and name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "framework/documents/DataSchema.h"

namespace cocos2d {

class SchemaReader {
public:
    SchemaReader(const kav::data::DataSchema& schema, std::string file)
        : _schema(schema), _file(std::move(file)) {}

    const std::string& file() const { return _file; }

    // The attribute of `element`, declared in the schema under `tag` (its tag, or "parent/tag"). A missing
    // attribute gives the default silently; empty only when the rule refuses and there is no default.
    std::optional<double> value(const pugi::xml_node& element, std::string_view tag,
                                std::string_view attribute) const;
    // The same for a text already taken from the file (a property the node loader hands over).
    std::optional<double> value(std::string_view tag, std::string_view attribute,
                                std::string_view text) const;

    // The "value" (or `attribute`) of the child `tag` of `parent`, read through the child's row: the form of
    // the tables that give each value an element of its own.
    std::optional<double> child(const pugi::xml_node& parent, std::string_view tag,
                                std::string_view attribute = "value") const;

    // The value of a keyed store (the save): the row whose element is the key or a pattern that matches it
    // (see findKey). A key no row declares is told once and gives empty, as a refusal does.
    std::optional<double> keyed(std::string_view key, std::string_view text) const;

    // The text checked against a row already found: out of bound, logged with the file, `key` and the
    // value in brackets; the default, the bound, or empty when the row refuses. Every read goes through it.
    std::optional<double> checked(const kav::data::ValueRule& rule, std::string_view key,
                                  std::string_view text) const;
    // A number already taken (a coordinate the setter parsed, a table's stored value) checked as checked()
    // checks its text; the log shows `written`, the value as its file writes it, or else the number.
    std::optional<double> checked(const kav::data::ValueRule& rule, std::string_view key, double number,
                                  std::string_view written = {}) const;
    // The same through the row of `attribute` under `tag`.
    std::optional<double> value(std::string_view tag, std::string_view attribute, double number,
                                std::string_view written) const;

    // A number that may be a range "a..b", drawn anew at each read (as the screens and tables write them):
    // both ends held to the row; in bound, the number drawn, otherwise what the row gives.
    std::optional<double> drawn(std::string_view tag, std::string_view attribute,
                                const std::string& text) const;

    // A point "XxY" of the declared row, held to it (see checkPoint): out of bound, logged as checked()
    // logs; the default at both, the point cut, or empty when the row refuses.
    std::optional<std::pair<double, double>> point(std::string_view tag, std::string_view attribute,
                                                   std::string_view text) const;

    // The forms readers keep: refused values give 0 (or no) here, so use value() where a refusal matters.
    int whole(const pugi::xml_node& element, std::string_view tag, std::string_view attribute) const;
    float number(const pugi::xml_node& element, std::string_view tag, std::string_view attribute) const;
    bool flag(const pugi::xml_node& element, std::string_view tag, std::string_view attribute) const;

    // A comma-separated list of the declared kind, each item checked (see checkList).
    std::vector<double> list(const pugi::xml_node& element, std::string_view tag,
                             std::string_view attribute) const;

    // Logs every element and attribute under `root` that the schema does not know (once per file and name)
    // and every value out of its bound. Sections the node loader builds are left to it.
    void reportUnknown(const pugi::xml_node& root) const;

private:
    const kav::data::ValueRule* rule(std::string_view tag, std::string_view attribute) const;

    const kav::data::DataSchema& _schema;
    std::string _file;
};

// Logs the line once for this file and name; false when it was told before. The node loader reports its
// unknown properties through it too.
bool tellOncePerFile(const std::string& file, const std::string& name, const std::string& line);

}  // namespace cocos2d
