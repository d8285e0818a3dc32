#pragma once
// What the content checker must know about the program: which data names become user-data keys,
// which macros the program sets itself, which sounds the code plays, and the languages.
//
//   userkey <file glob> <element path> <@attribute | stem> <key | suffix>
//   macro <name>[=<value>] ...
//   sound <macro> ...
//   languages <code> ...
//   frame <prefix> <suffix> from <file> <element path> <@attribute>
//   frame <prefix> <suffix> names <name>,<name>,...
//   file <prefix> <suffix> from <file> <element path> <@attribute>
//   file <prefix> <suffix> names <name>,<name>,...
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kav::check {

struct UserKeyRule {
    std::string fileGlob;     // relative to Resources/, '*' within a folder, '**' across folders
    std::string elementPath;  // "/*/*": the children of the root; "-" with "stem"
    std::string attribute;    // empty: the file's stem is the name
    bool wholeKey = false;    // true: the name is a key by itself and must begin like one
};

// A sprite frame the code composes from a name: prefix + name + suffix ("uniticons::" + tower + ".png"),
// the names read from a data file or listed in the rule.
struct ComposedFrameRule {
    std::string prefix;
    std::string suffix;
    std::string file;  // relative to Resources/; empty when the names are listed
    std::string elementPath;
    std::string attribute;
    std::vector<std::string> names;
};

// A data file the code reads by a composed name: "ini/shop/" + product + ".xml"; the same two forms.
using ComposedFileRule = ComposedFrameRule;

struct ContentRules {
    std::vector<UserKeyRule> userKeys;
    std::map<std::string, std::string> programMacros;  // name -> value ("" when unknown)
    std::vector<std::string> codeSounds;
    std::vector<std::string> languages;
    std::vector<ComposedFrameRule> composedFrames;
    std::vector<ComposedFileRule> composedFiles;
};

std::optional<ContentRules> parseContentRules(const std::string& text, std::string& error);
std::optional<ContentRules> loadContentRules(const std::string& path, std::string& error);

// '*' matches within one folder, '**' any number of folders.
bool globMatches(const std::string& glob, const std::string& path);

}  // namespace kav::check
