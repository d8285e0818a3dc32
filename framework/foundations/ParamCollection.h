// The parameter text: comma-separated "key:value" pairs, held as a map ordered by key.
#pragma once

#include <map>
#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

class ParamCollection : public std::map<std::string, std::string> {
public:
    ParamCollection() = default;
    explicit ParamCollection(const std::string& text) { parse(text); }

    // Merges the pairs of the text: each piece is split at its first ':' (no ':' gives an empty value),
    // byte 0x01 in a value stands for ','; empty keys are skipped and later pairs replace earlier ones.
    // Nothing is trimmed.
    void parse(const std::string& text);
    // Pairs in key order joined by ','; an empty value is written as the key alone.
    std::string toString() const;

    // The value of the key, or the default when it is absent.
    std::string get(const std::string& key, const std::string& defaultValue = std::string()) const;
};

NS_CC_END
