// Just enough JSON to read the corpus's expected facts in tests.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace textjson {

// One JSON value of a kind given by type; just the member that matches type holds data, the others
// keep their defaults. A default Value is Null, which also serves as the answer for a missing key.
struct Value {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Value> array;
    std::map<std::string, Value> object;

    bool isNull() const { return type == Type::Null; }
    // A missing key gives a shared static null instead of throwing or inserting. A value that is
    // no object has an empty map, so chained lookups such as v["a"]["b"] end in null when "a" is
    // absent. The reference lives as long as the Value it came from.
    const Value& operator[](const std::string& key) const {
        static const Value null;
        auto it = object.find(key);
        return it == object.end() ? null : it->second;
    }
    // Unlike the lookup by key, an index past the end throws std::out_of_range.
    const Value& operator[](size_t i) const { return array.at(i); }
    // Tells a key written with null from an absent key, which operator[] cannot.
    bool has(const std::string& key) const { return object.count(key) != 0; }
};

class Parser {
public:
    explicit Parser(const std::string& text) : _s(text) {}
    // Reads one value from the start; text behind it is left unread, and blank text gives Null.
    Value parse() {
        Value v = value();
        return v;
    }

private:
    void ws() {
        while (_i < _s.size() && (_s[_i] == ' ' || _s[_i] == '\n' || _s[_i] == '\r' || _s[_i] == '\t'))
            ++_i;
    }
    Value value() {
        ws();
        Value v;
        if (_i >= _s.size()) return v;
        char c = _s[_i];
        if (c == '{') {
            v.type = Value::Type::Object;
            ++_i;
            ws();
            // Tested ahead of the loop, because the loop begins by reading a key.
            if (_s[_i] == '}') {
                ++_i;
                return v;
            }
            while (true) {
                ws();
                std::string key = str();
                ws();
                ++_i;  // ':'
                // A repeated key overwrites the earlier value.
                v.object[key] = value();
                ws();
                // Takes the character after the pair: '}' ends the object, a comma leads to the
                // next pair.
                if (_s[_i++] == '}') break;
            }
        } else if (c == '[') {
            v.type = Value::Type::Array;
            ++_i;
            ws();
            if (_s[_i] == ']') {
                ++_i;
                return v;
            }
            while (true) {
                v.array.push_back(value());
                ws();
                if (_s[_i++] == ']') break;
            }
        } else if (c == '"') {
            v.type = Value::Type::String;
            v.string = str();
        } else if (_s.compare(_i, 4, "true") == 0) {
            v.type = Value::Type::Bool;
            v.boolean = true;
            _i += 4;
        } else if (_s.compare(_i, 5, "false") == 0) {
            v.type = Value::Type::Bool;
            _i += 5;
        } else if (_s.compare(_i, 4, "null") == 0) {
            _i += 4;
        } else {
            // What matches no other kind is read as a number; strtod reports where it stopped, and
            // parsing goes on from there.
            v.type = Value::Type::Number;
            char* end = nullptr;
            v.number = std::strtod(_s.c_str() + _i, &end);
            _i = end - _s.c_str();
        }
        return v;
    }
    std::string str() {
        std::string out;
        ++_i;  // '"'
        while (_i < _s.size() && _s[_i] != '"') {
            char c = _s[_i++];
            if (c != '\\') {
                out += c;
                continue;
            }
            char e = _s[_i++];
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
                    // Four hex digits become UTF-8 of one to three bytes. For 00e9, cp is 0xE9:
                    // 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
                    unsigned cp = std::strtoul(_s.substr(_i, 4).c_str(), nullptr, 16);
                    _i += 4;
                    if (cp < 0x80) {
                        out += static_cast<char>(cp);
                    } else if (cp < 0x800) {
                        out += static_cast<char>(0xC0 | (cp >> 6));
                        out += static_cast<char>(0x80 | (cp & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (cp >> 12));
                        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (cp & 0x3F));
                    }
                    break;
                }
                // An escaped quote, backslash or slash stands for itself.
                default:
                    out += e;
            }
        }
        ++_i;
        return out;
    }

    // A reference, not a copy: the text must outlive the parser, as the local in parseFile does.
    const std::string& _s;
    size_t _i = 0;
};

// A file that cannot be opened yields empty text and so a Null value, with no error raised.
inline Value parseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    return Parser(text).parse();
}

}  // namespace textjson
