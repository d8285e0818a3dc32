#include "framework/foundations/Macroses.h"

#include <unordered_set>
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

// Bounds the work on hostile or accidental input (e.g. values that double the text at every step, or a
// chain of macros each naming the next).
constexpr size_t kMaxReplacements = 10000;
constexpr size_t kMaxLength = 1 << 20;

// One text being expanded: the input, or the value of a macro whose reference waits in the frame below.
struct Frame {
    std::string text;
    const std::string* name = nullptr;  // the macro whose value this is; null for the input
    size_t scanFrom = 0;                // no pair of delimiters begins before this
    size_t first = 0, second = 0;       // the reference in this text that the frame above replaces
};

// Where a reference was left unexpanded or the expansion stopped; told once per call.
struct Trouble {
    const std::string* cyclic = nullptr;
    bool stopped = false;
};

// Replaces the reference [first, second + 2) of `frame` and rewinds the search to the one character
// in front of it, the only place where the new text can form a delimiter with the old.
void replaceReference(Frame& frame, const std::string& replacement) {
    frame.text.replace(frame.first, frame.second + kDelimiter.size() - frame.first, replacement);
    frame.scanFrom = frame.first > 0 ? frame.first - 1 : 0;
}

}  // namespace

// Iterative: each frame is a value being expanded, so a long chain of macros costs heap, not stack.
// Cycles are found through the set of names whose values are open, at one look-up per reference.
std::string expand_macros(const std::string& text) {
    if (text.find(kDelimiter) == std::string::npos) return text;
    std::vector<Frame> frames;
    frames.push_back(Frame{text});
    std::unordered_set<const std::string*> open;
    Trouble trouble;
    size_t replacements = 0;

    while (true) {
        Frame& frame = frames.back();
        size_t first = trouble.stopped ? std::string::npos : frame.text.find(kDelimiter, frame.scanFrom);
        size_t second = first == std::string::npos ? std::string::npos
                                                   : frame.text.find(kDelimiter, first + kDelimiter.size());
        if (second == std::string::npos) {
            // This text is done: it replaces the reference that asked for it.
            if (frames.size() == 1) break;
            Frame done = std::move(frames.back());
            frames.pop_back();
            open.erase(done.name);
            replaceReference(frames.back(), done.text);
            continue;
        }
        frame.first = first;
        frame.second = second;
        if (++replacements > kMaxReplacements || frame.text.size() > kMaxLength) {
            trouble.stopped = true;
            continue;
        }
        const std::string name =
            frame.text.substr(first + kDelimiter.size(), second - first - kDelimiter.size());
        auto macro = macros.find(name);
        if (macro == macros.end() || open.count(&macro->first)) {
            if (macro != macros.end() && !trouble.cyclic) trouble.cyclic = &macro->first;
            replaceReference(frame, name);
            continue;
        }
        open.insert(&macro->first);
        frames.push_back(Frame{macro->second, &macro->first});
    }

    if (trouble.stopped)
        log("xmlLoader: macro expansion stopped, text too long or too many macros [%.80s]", text.c_str());
    else if (trouble.cyclic)
        log("xmlLoader: macro [%s] refers to itself; left unexpanded", trouble.cyclic->c_str());
    return std::move(frames.front().text);
}

}  // namespace xmlLoader

NS_CC_END
