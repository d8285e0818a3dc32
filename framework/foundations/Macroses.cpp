#include "framework/foundations/Macroses.h"

#include <algorithm>
#include <vector>

NS_CC_BEGIN

namespace xmlLoader {

std::map<std::string, std::string> macros;

void set_macro(const std::string& name, const std::string& value) {
    macros[name] = value;
}

void erase_macro(const std::string& name) {
    macros.erase(name);
}

namespace {

const std::string kDelimiter = "##";

// Bounds the work on hostile or accidental input (e.g. values that double the text at every step).
constexpr size_t kMaxReplacements = 10000;
constexpr size_t kMaxLength = 1 << 20;

struct Expansion {
    std::vector<const std::string*> active;  // names whose values are being expanded
    size_t replacements = 0;
    bool stopped = false;
};

std::string expand(const std::string& text, Expansion& state) {
    std::string result = text;
    while (!state.stopped) {
        size_t first = result.find(kDelimiter);
        if (first == std::string::npos) break;
        size_t second = result.find(kDelimiter, first + kDelimiter.size());
        if (second == std::string::npos) break;

        std::string name = result.substr(first + kDelimiter.size(), second - first - kDelimiter.size());
        std::string replacement = name;
        auto macro = macros.find(name);
        if (macro != macros.end()) {
            bool cyclic = std::any_of(state.active.begin(), state.active.end(),
                                      [&](const std::string* active) { return *active == name; });
            if (cyclic) {
                log("xmlLoader: macro [%s] refers to itself; left unexpanded", name.c_str());
            } else {
                state.active.push_back(&macro->first);
                replacement = expand(macro->second, state);
                state.active.pop_back();
            }
        }
        result.replace(first, second + kDelimiter.size() - first, replacement);

        if (++state.replacements > kMaxReplacements || result.size() > kMaxLength) {
            log("xmlLoader: macro expansion stopped, text too long or too many macros [%.80s]", text.c_str());
            state.stopped = true;
        }
    }
    return result;
}

}  // namespace

std::string expand_macros(const std::string& text) {
    if (text.find(kDelimiter) == std::string::npos) return text;
    Expansion state;
    return expand(text, state);
}

}  // namespace xmlLoader

NS_CC_END
