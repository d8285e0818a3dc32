/*
 * Pulls sprite-frame names out of one text value in two passes over a private copy. The first pass
 * cuts out each animation description, has animationFrameNames expand it, and overwrites its text
 * with blanks. The second collects the names written directly in what remains. The order matters:
 * without the blanking, names inside a description would be picked up again by the plain scan.
 * Both passes filter through isFrameName, whereas animationFrameNames called by itself returns its
 * names unfiltered.
 */
#include "contentcheck/FrameNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace kav::check {

namespace {

bool isAliasChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// '#' is not among these, so a name holding a macro is read whole and isFrameName can then reject
// it, instead of a cut-off piece passing as a name.
bool endsName(char c) {
    return c == ',' || c == '[' || c == ']' || c == ';' || c == '|' || c == '"' || c == '\'' ||
           std::isspace(static_cast<unsigned char>(c));
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(',', start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Both sides of the first "::" need at least one character, so "::a.png" and "a::" fail.
bool isFrameName(const std::string& name) {
    size_t sep = name.find("::");
    return sep != std::string::npos && sep > 0 && sep + 2 < name.size() &&
           name.find("##") == std::string::npos;
}

// The list behind "frames:" or "indexes:" runs to the next ']' (the description's closing one).
std::string listBehind(const std::string& text, size_t from) {
    size_t close = text.find(']', from);
    return text.substr(from, close == std::string::npos ? std::string::npos : close - from);
}

// The first piece is the file pattern, the others are numbers or ranges put before its extension.
// One width, the longest number written, pads them all: "walk.png,8:10" gives walk08.png,
// walk09.png, walk10.png. Ranges are parsed before anything is added, so an empty or overlong
// bound yields no names at all.
void expandIndexes(const std::string& list, const std::string& folder, std::vector<std::string>& out) {
    auto pieces = splitCommas(list);
    if (pieces.size() < 2) return;
    const std::string& pattern = pieces[0];
    size_t dot = pattern.rfind('.');
    if (dot == std::string::npos) return;
    const std::string stem = pattern.substr(0, dot);
    const std::string extension = pattern.substr(dot);
    size_t width = 0;
    std::vector<std::pair<long, long>> ranges;
    for (size_t i = 1; i < pieces.size(); ++i) {
        size_t colon = pieces[i].find(':');
        // Without a colon this takes the whole piece, and a single number becomes a range from
        // itself to itself.
        std::string a = pieces[i].substr(0, colon);
        std::string b = colon == std::string::npos ? a : pieces[i].substr(colon + 1);
        if (a.empty() || b.empty() || a.size() > 11 || b.size() > 11) return;
        width = std::max({width, a.size(), b.size()});
        ranges.emplace_back(std::strtol(a.c_str(), nullptr, 10), std::strtol(b.c_str(), nullptr, 10));
    }
    for (auto [from, to] : ranges) {
        long step = from <= to ? 1 : -1;
        for (long n = from;; n += step) {
            char digits[32];
            std::snprintf(digits, sizeof digits, "%0*ld", static_cast<int>(width), n);
            out.push_back(folder + stem + digits + extension);
            // Testing after the push keeps both ends in the range, and a descending range such as
            // 3:1 stops too. The size cap bounds a huge range.
            if (n == to || out.size() > 4096) break;
        }
    }
}

}  // namespace

std::vector<std::string> animationFrameNames(const std::string& description) {
    std::string rest = description;
    if (!rest.empty() && rest.front() == '[') rest.erase(0, 1);
    std::string folder;
    if (rest.rfind("folder:", 0) == 0) {
        size_t comma = rest.find(',');
        if (comma == std::string::npos) return {};
        folder = rest.substr(7, comma - 7);
        rest.erase(0, comma + 1);
        if (!rest.empty() && rest.front() == '[') rest.erase(0, 1);
    }
    std::vector<std::string> names;
    if (rest.rfind("frames:", 0) == 0) {
        for (const auto& name : splitCommas(listBehind(rest, 7))) {
            if (!name.empty()) names.push_back(folder + name);
        }
    } else if (rest.rfind("indexes:", 0) == 0) {
        expandIndexes(listBehind(rest, 8), folder, names);
    }
    return names;
}

std::vector<std::string> frameNamesIn(const std::string& value) {
    std::vector<std::string> names;
    std::string plain = value;
    // Animation descriptions first; their text is then blanked so the plain scan skips it.
    for (const char* marker : {"frames:", "indexes:"}) {
        size_t at = 0;
        while ((at = plain.find(marker, at)) != std::string::npos) {
            size_t open = plain.rfind('[', at);
            size_t start = open == std::string::npos ? 0 : open;
            size_t close = plain.find(']', at);
            size_t end = close == std::string::npos ? plain.size() : close + 1;
            for (auto& name : animationFrameNames(plain.substr(start, end - start))) {
                if (isFrameName(name)) names.push_back(name);
            }
            // Blanks of the same length keep every later position valid.
            std::fill(plain.begin() + static_cast<long>(start), plain.begin() + static_cast<long>(end), ' ');
            at = end;
        }
    }
    size_t at = 0;
    while ((at = plain.find("::", at)) != std::string::npos) {
        size_t begin = at;
        while (begin > 0 && isAliasChar(plain[begin - 1]))
            --begin;
        size_t end = at + 2;
        while (end < plain.size() && !endsName(plain[end]))
            ++end;
        std::string name = plain.substr(begin, end - begin);
        // A second "::" makes the name ambiguous, so "a::b::c.png" is dropped whole.
        if (isFrameName(name) && name.find("::", at - begin + 2) == std::string::npos) names.push_back(name);
        at = end;
    }
    return names;
}

}  // namespace kav::check
