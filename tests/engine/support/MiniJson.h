// A small JSON reader for test fixtures (expected.json of the corpus). Header only.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kavtest {

// One parsed value. `type` says which of the payload members counts; the others keep their
// defaults, so reading the wrong one gives false, 0 or an empty container rather than an error.
struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> array;
    std::map<std::string, Json> object;

    bool isNull() const { return type == Type::Null; }
    bool has(const std::string& key) const { return object.count(key) != 0; }
    // A missing key, or a value that is no object, gives a shared static null, so chained lookups
    // such as `v["a"]["b"]` need no checks on the way. An absent key and a key holding null look
    // alike here; only `has` tells them apart.
    const Json& operator[](const std::string& key) const {
        static const Json null;
        auto it = object.find(key);
        return it == object.end() ? null : it->second;
    }
    // Unlike the lookup by key this one throws std::out_of_range when the index is past the end,
    // and so for every index on a value that is no array.
    const Json& operator[](size_t i) const { return array.at(i); }
    // A scalar gives 0, because its object map is empty.
    size_t size() const { return type == Type::Array ? array.size() : object.size(); }
    double num() const { return number; }

    // The text must be one value with nothing but white space after it: "1 2" returns the number 1
    // but reports false. The value is returned on failure too, holding whatever was read, so only
    // `ok` tells a good parse from a bad one.
    static Json parse(const std::string& text, bool* ok = nullptr) {
        size_t pos = 0;
        bool good = true;
        Json value = parseValue(text, pos, good);
        skip(text, pos);
        if (pos != text.size()) good = false;
        if (ok) *ok = good;
        return value;
    }

    static Json parseFile(const std::string& path, bool* ok = nullptr) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (ok) *ok = false;
            return Json();
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        return parse(buffer.str(), ok);
    }

private:
    static void skip(const std::string& s, size_t& p) {
        while (p < s.size() && (s[p] == ' ' || s[p] == '\n' || s[p] == '\r' || s[p] == '\t'))
            ++p;
    }

    // Expects `p` on the opening quote and leaves it after the closing one. If the text runs out
    // first, `p` ends beyond the size, which is why callers compare it with `p < s.size()` before
    // they read on.
    static std::string parseString(const std::string& s, size_t& p, bool& ok) {
        std::string out;
        ++p;  // opening quote
        while (p < s.size() && s[p] != '"') {
            char c = s[p++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (p >= s.size()) break;
            char e = s[p++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    unsigned code = static_cast<unsigned>(std::strtoul(s.substr(p, 4).c_str(), nullptr, 16));
                    p += 4;
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    break;
                }
                // Quote, backslash and slash stand for themselves, and so does any other letter
                // not listed above.
                default:
                    out += e;
                    break;
            }
        }
        if (p >= s.size()) ok = false;
        ++p;  // closing quote
        return out;
    }

    // Recursive descent: skips leading white space, picks the kind of value by its first character
    // and leaves `p` just after the value. `ok` is shared by the whole recursion and is only ever
    // cleared, so a failure deep inside also ends the loops of the containers around it.
    static Json parseValue(const std::string& s, size_t& p, bool& ok) {
        Json v;
        skip(s, p);
        if (p >= s.size()) {
            ok = false;
            return v;
        }
        char c = s[p];
        if (c == '{') {
            v.type = Type::Object;
            ++p;
            skip(s, p);
            // The empty object is taken here because the loop insists on a key first. That also
            // makes `{"a":1,}` fail: after the comma it finds a brace instead of a quote.
            if (p < s.size() && s[p] == '}') return ++p, v;
            while (ok && p < s.size()) {
                skip(s, p);
                if (s[p] != '"') return ok = false, v;
                std::string key = parseString(s, p, ok);
                skip(s, p);
                if (p >= s.size() || s[p] != ':') return ok = false, v;
                ++p;
                // A key that occurs twice keeps its last value.
                v.object[key] = parseValue(s, p, ok);
                skip(s, p);
                if (p < s.size() && s[p] == ',') {
                    ++p;
                    continue;
                }
                if (p < s.size() && s[p] == '}') return ++p, v;
                ok = false;
            }
            return v;
        }
        if (c == '[') {
            v.type = Type::Array;
            ++p;
            skip(s, p);
            if (p < s.size() && s[p] == ']') return ++p, v;
            while (ok && p < s.size()) {
                v.array.push_back(parseValue(s, p, ok));
                skip(s, p);
                if (p < s.size() && s[p] == ',') {
                    ++p;
                    continue;
                }
                if (p < s.size() && s[p] == ']') return ++p, v;
                ok = false;
            }
            return v;
        }
        if (c == '"') {
            v.type = Type::String;
            v.string = parseString(s, p, ok);
            return v;
        }
        if (s.compare(p, 4, "true") == 0) return p += 4, v.type = Type::Bool, v.boolean = true, v;
        if (s.compare(p, 5, "false") == 0) return p += 5, v.type = Type::Bool, v;
        // The value already has the type Null, so only the position moves.
        if (s.compare(p, 4, "null") == 0) return p += 4, v;
        char* end = nullptr;
        // strtod finds the end of the number itself: for "-1.5e3," it gives -1500 and `end` stands
        // on the comma. If it consumes nothing, the text is no value at all, as with the bracket
        // in `[1,]`.
        v.number = std::strtod(s.c_str() + p, &end);
        if (end == s.c_str() + p) return ok = false, v;
        v.type = Type::Number;
        p = static_cast<size_t>(end - s.c_str());
        return v;
    }
};

}  // namespace kavtest
