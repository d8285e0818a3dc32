/*
 * Fills SVG templates with colours, words and computed numbers. Assignments from a manifest are
 * split into ordered pairs, then resolved one after another into a map of texts, and that map
 * feeds the template's ${...} places. Values stay strings throughout; whether one is a number is
 * decided by whether its whole text parses as one.
 */
#include "artkit/Template.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "artkit/Expr.h"

namespace kavart {
namespace {

Variables numericValues(const TemplateValues& values) {
    Variables vars;
    for (const auto& [k, v] : values) {
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        // The whole text has to be a number: "12" becomes a variable, "12px" stays a word.
        if (!v.empty() && end && *end == '\0') vars[k] = d;
    }
    return vars;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

}  // namespace

std::string expandTemplate(const std::string& text, const TemplateValues& values, const Palette& palette) {
    const Variables vars = numericValues(values);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        size_t open = text.find("${", pos);
        if (open == std::string::npos) break;
        size_t close = text.find('}', open);
        if (close == std::string::npos) throw std::runtime_error("unclosed ${ in template");
        out.append(text, pos, open - pos);
        std::string key = trim(text.substr(open + 2, close - open - 2));

        // A value holding a colour word, possibly with a tone: ${face} or ${face.shade}.
        std::string head = key, tone;
        // A digit after the dot marks a decimal, so "w*0.5" stays whole as a formula, while
        // "face.shade" splits into "face" and ".shade".
        if (auto dot = key.find('.');
            dot != std::string::npos && !std::isdigit(static_cast<unsigned char>(key[dot + 1]))) {
            head = key.substr(0, dot);
            tone = key.substr(dot);
        }
        std::string colourName = key;
        // With face=timber, "face.shade" turns into "timber.shade" for the palette. Numeric values
        // are left out, as they belong to formulas.
        if (auto it = values.find(head); it != values.end() && !vars.count(head))
            colourName = it->second + tone;
        // The order settles clashes: a palette colour wins over a word value, and a word value
        // over a formula.
        if (auto rgb = palette.resolve(colourName)) {
            out += rgb->hex();
        } else if (auto it = values.find(key); it != values.end() && !vars.count(key)) {
            out += it->second;  // a plain word, e.g. a text of the logo
        } else if (auto v = evaluate(key, vars)) {
            out += formatNumber(*v);
        } else {
            throw std::runtime_error("cannot fill ${" + key + "}");
        }
        // Scanning goes on behind the brace, so inserted text is not itself expanded.
        pos = close + 1;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

TemplateValues resolveValues(const std::vector<std::pair<std::string, std::string>>& ordered,
                             TemplateValues base) {
    // The numbers are gathered anew for each pair so that it sees the results before it: with i =
    // 3, "a=i*2;b=a+1" gives 6 and 7. A repeated name overwrites the earlier value.
    for (const auto& [k, v] : ordered) {
        if (auto d = evaluate(v, numericValues(base)))
            base[k] = formatNumber(*d);
        else
            base[k] = v;
    }
    return base;
}

std::vector<std::pair<std::string, std::string>> parseAssignments(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::stringstream ss(text);
    std::string item;
    // Parts without "=" are dropped, which makes a trailing semicolon harmless. Only the first "="
    // splits, so a value may contain more.
    while (std::getline(ss, item, ';')) {
        auto eq = item.find('=');
        if (eq == std::string::npos) continue;
        out.emplace_back(trim(item.substr(0, eq)), trim(item.substr(eq + 1)));
    }
    return out;
}

// An empty file gives an empty string; failing to open it throws.
std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read [" + path + "]");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace kavart
