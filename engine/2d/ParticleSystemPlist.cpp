/*
 * Reads an XML property list into a flat map of strings and unpacks binary data carried as text.
 * initWithData fills the map once, and the typed getters convert a value each time it is asked
 * for, so a missing setting yields a default instead of failing the load. decodeBase64 and
 * inflateMaybeCompressed keep no state and can be chained, the bytes of the first being input for
 * the second.
 */
#include "2d/ParticleSystemPlist.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

NS_CC_BEGIN

namespace {
// Inflated textures beyond this are corrupt or hostile data, not a particle image.
constexpr size_t kMaxInflatedBytes = 64u << 20;
}  // namespace

bool ParticleDictionary::initWithData(const char* xml, size_t size) {
    // Cleared before parsing, so a failed load leaves the dictionary empty rather than holding the
    // previous settings.
    _values.clear();
    pugi::xml_document doc;
    if (!xml || !doc.load_buffer(xml, size)) return false;
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) return false;
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        std::string name = n.name();
        if (name == "key") {
            key = n.child_value();
            haveKey = true;
            continue;
        }
        if (!haveKey) continue;
        // A key is used up by the next element, even one of a type that is not stored. In key a,
        // dict, real 2, the dict consumes a and the 2 is skipped instead of being filed under the
        // wrong key.
        haveKey = false;
        if (name == "true")
            _values[key] = "1";
        else if (name == "false")
            _values[key] = "0";
        else if (name == "real" || name == "integer" || name == "string")
            _values[key] = n.child_value();
        // Nested dicts, arrays and dates are no particle setting.
    }
    return true;
}

double ParticleDictionary::number(const std::string& key, double fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    const char* s = it->second.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // end == s means no digits were read. Text after a number is ignored, so "1.5x" gives 1.5,
    // while infinities and NaN give the fallback.
    if (end == s || !std::isfinite(v)) return fallback;
    return v;
}

int ParticleDictionary::integer(const std::string& key, int fallback) const {
    double v = number(key, fallback);
    // Clamped before the cast, because converting an out-of-range double to int is undefined; 3e9
    // becomes 2147483647.
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

bool ParticleDictionary::boolean(const std::string& key, bool fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (it->second == "true" || it->second == "YES") return true;
    // The fallback covers only an absent key; text that is neither a yes word nor a number counts
    // as false.
    return number(key, 0) != 0;
}

std::string ParticleDictionary::string(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? std::string() : it->second;
}

bool decodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    unsigned int acc = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=')
            break;
        else if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        else
            return false;
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        // Each character adds 6 bits and a byte leaves once 8 are waiting. "TQ==" gives 19 and 16,
        // so acc is 1232 with 12 bits; 1232 >> 4 is 77, and the 4 spare bits are dropped.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xff));
        }
    }
    return true;
}

bool inflateMaybeCompressed(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    bool gzip = in.size() >= 2 && in[0] == 0x1f && in[1] == 0x8b;
    // A zlib header has method 8 in the low nibble and is a multiple of 31 as a big-endian pair:
    // 0x78 0x9c is 30876, or 31 * 996.
    bool zlib = in.size() >= 2 && (in[0] & 0x0f) == 8 && ((in[0] << 8) | in[1]) % 31 == 0;
    if (!gzip && !zlib) {
        out = in;
        return true;
    }
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // +32: detect gzip or zlib headers
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    // in and out must be different vectors, since out is overwritten while zlib still reads in.
    out.clear();
    unsigned char buffer[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = buffer;
        zs.avail_out = sizeof(buffer);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), buffer, buffer + (sizeof(buffer) - zs.avail_out));
        if (out.size() > kMaxInflatedBytes) break;
        // A full buffer may mean more output is pending, so only a partly filled one proves that
        // the input ran out. rc stays Z_OK here, which the check after the loop reports as
        // failure.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;  // truncated input
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

NS_CC_END
