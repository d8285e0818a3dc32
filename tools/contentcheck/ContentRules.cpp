/*
 * Turns the text of the content rules into a ContentRules object and matches paths against globs.
 * Each line is one rule whose first word gives its kind. Parsing stops at the first bad line, with
 * its number in `error` and no rules returned, so a caller never gets a half-read set.
 */
#include "contentcheck/ContentRules.h"

#include <fstream>
#include <sstream>

namespace kav::check {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Tries each length a wildcard may cover and recurses on the rest of the glob. Plain characters
// must be equal, and at the end the path must be used up too.
bool matchFrom(const std::string& glob, size_t g, const std::string& path, size_t p) {
    while (g < glob.size()) {
        if (glob.compare(g, 2, "**") == 0) {
            size_t next = g + 2;
            if (next < glob.size() && glob[next] == '/') ++next;
            for (size_t q = p; q <= path.size(); ++q) {
                if (matchFrom(glob, next, path, q)) return true;
            }
            return false;
        }
        if (glob[g] == '*') {
            for (size_t q = p; q <= path.size(); ++q) {
                if (matchFrom(glob, g + 1, path, q)) return true;
                if (q < path.size() && path[q] == '/') break;
            }
            return false;
        }
        if (p >= path.size() || glob[g] != path[p]) return false;
        ++g;
        ++p;
    }
    return p == path.size();
}

}  // namespace

bool globMatches(const std::string& glob, const std::string& path) {
    return matchFrom(glob, 0, path, 0);
}

std::optional<ContentRules> parseContentRules(const std::string& text, std::string& error) {
    ContentRules rules;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A '#' starts a comment anywhere in the line, so no rule can contain one.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto w = words(line);
        if (w.empty()) continue;
        if (w[0] == "userkey") {
            bool stem = w.size() == 5 && w[3] == "stem";
            // A bare "@" is refused, because it would leave the attribute empty, which
            // checkUserDataKeys takes for a stem rule.
            bool attribute = w.size() == 5 && w[3].size() > 1 && w[3][0] == '@';
            if ((!stem && !attribute) || (w[4] != "key" && w[4] != "suffix")) {
                error = "line " + std::to_string(number) + ": bad userkey rule";
                return std::nullopt;
            }
            rules.userKeys.push_back({w[1], w[2], attribute ? w[3].substr(1) : "", w[4] == "key"});
        } else if (w[0] == "macro") {
            for (size_t i = 1; i < w.size(); ++i) {
                size_t eq = w[i].find('=');
                // Splits at the first '=', so a value may hold further ones but no spaces. A macro
                // without '=' is defined as empty.
                rules.programMacros[w[i].substr(0, eq)] = eq == std::string::npos ? "" : w[i].substr(eq + 1);
            }
        } else if (w[0] == "sound") {
            rules.codeSounds.insert(rules.codeSounds.end(), w.begin() + 1, w.end());
        } else if (w[0] == "frame" || w[0] == "file") {
            // With `from` the names come from an attribute in a data file, with `names` from a
            // comma list whose empty entries are dropped. The exact word counts refuse a line with
            // a missing or extra word.
            const bool fromFile = w.size() == 7 && w[3] == "from" && w[6].size() > 1 && w[6][0] == '@';
            const bool listed = w.size() == 5 && w[3] == "names";
            if (!fromFile && !listed) {
                error = "line " + std::to_string(number) + ": bad " + w[0] + " rule";
                return std::nullopt;
            }
            ComposedFrameRule rule{w[1], w[2], "", "", "", {}};
            if (fromFile) {
                rule.file = w[4];
                rule.elementPath = w[5];
                rule.attribute = w[6].substr(1);
            } else {
                std::istringstream names(w[4]);
                for (std::string name; std::getline(names, name, ',');)
                    if (!name.empty()) rule.names.push_back(name);
            }
            (w[0] == "frame" ? rules.composedFrames : rules.composedFiles).push_back(rule);
        } else if (w[0] == "languages") {
            rules.languages.insert(rules.languages.end(), w.begin() + 1, w.end());
        } else {
            error = "line " + std::to_string(number) + ": unknown rule [" + w[0] + "]";
            return std::nullopt;
        }
    }
    return rules;
}

std::optional<ContentRules> loadContentRules(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read [" + path + "]";
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    return parseContentRules(text.str(), error);
}

}  // namespace kav::check
