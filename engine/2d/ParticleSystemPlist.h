// The flat key/value dictionary of a Particle-Designer property list, and the embedded texture.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/ccMacros.h"

NS_CC_BEGIN

class ParticleDictionary {
public:
    // Reads the top-level dict of an XML property list; false (and nothing read) when it has none.
    bool initWithData(const char* xml, size_t size);

    bool has(const std::string& key) const { return _values.count(key) != 0; }
    size_t size() const { return _values.size(); }
    // <real> and <integer> as numbers, <true/> as 1; fallback when absent or not a number.
    double number(const std::string& key, double fallback = 0) const;
    // Truncated towards zero, as integer settings stored as <real> are read.
    int integer(const std::string& key, int fallback = 0) const;
    bool boolean(const std::string& key, bool fallback = false) const;
    std::string string(const std::string& key) const;

private:
    std::unordered_map<std::string, std::string> _values;
};

// Decodes base64 (white space ignored); false on a character outside the alphabet.
bool decodeBase64(const std::string& text, std::vector<unsigned char>& out);
// Inflates gzip or zlib data; anything else is returned as it is. False on corrupt data.
bool inflateMaybeCompressed(const std::vector<unsigned char>& in, std::vector<unsigned char>& out);

NS_CC_END
