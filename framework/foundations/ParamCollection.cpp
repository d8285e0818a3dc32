/*
 * Turns comma-separated pair text into map entries and back, with parse and toString applying
 * opposite halves of one comma substitution so that values containing commas survive the trip.
 */
#include "framework/foundations/ParamCollection.h"

#include <algorithm>

#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {
// Stands for ',' inside a value, so the value survives the pair separator.
constexpr char kEscapedComma = '\x01';
}  // namespace

void ParamCollection::parse(const std::string& text) {
    for (const std::string& piece : splitToVector(text, ',')) {
        size_t colon = piece.find(':');
        // With no colon, npos as the length takes the whole piece as the key; "a:b:c" gives key
        // "a" and value "b:c".
        std::string key = piece.substr(0, colon);
        if (key.empty()) continue;
        std::string value = colon == std::string::npos ? std::string() : piece.substr(colon + 1);
        // Restored only after the split; restoring commas in the whole text first would cut such a
        // value in two.
        std::replace(value.begin(), value.end(), kEscapedComma, ',');
        (*this)[key] = std::move(value);
    }
}

std::string ParamCollection::toString() const {
    std::string text;
    bool first = true;
    for (const auto& [key, value] : *this) {
        if (!first) text += ',';
        first = false;
        text += key;
        if (value.empty()) continue;
        text += ':';
        std::string escaped = value;
        std::replace(escaped.begin(), escaped.end(), ',', kEscapedComma);
        text += escaped;
    }
    return text;
}

std::string ParamCollection::get(const std::string& key, const std::string& defaultValue) const {
    auto entry = find(key);
    return entry == end() ? defaultValue : entry->second;
}

NS_CC_END
