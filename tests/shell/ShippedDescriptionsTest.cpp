// The node descriptions and unit files the game ships, read as the loader reads them: slips that the
// loader takes without a word (an action name it does not know, a scale of one number, a ScaleTo
// without its height) leave a node unseen, so they are caught here, file by file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "framework/resources/ActionStrings.h"
#include "framework/support/LogLines.h"

namespace {

namespace fs = std::filesystem;

struct Place {
    std::string file;
    std::string text;
};

// Every XML file under the staged "ini/", relative to the staged folder.
std::vector<fs::path> shippedFiles() {
    std::vector<fs::path> files;
    const fs::path ini = fs::path(KAV_RESOURCES_DIR) / "ini";
    if (!fs::is_directory(ini)) return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ini))
        if (entry.is_regular_file() && entry.path().extension() == ".xml") files.push_back(entry.path());
    return files;
}

// Calls `visit` with every attribute of every element of every shipped file.
template <typename Visit>
void eachAttribute(Visit visit) {
    for (const fs::path& path : shippedFiles()) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str())) continue;  // the documents' own tests read every file
        const std::string file = fs::relative(path, KAV_RESOURCES_DIR).string();
        for (pugi::xpath_node found : doc.select_nodes("//*")) {
            pugi::xml_node element = found.node();
            for (pugi::xml_attribute attribute : element.attributes())
                visit(file, element, attribute);
        }
    }
}

// The number of arguments of each call of `name` in an action string (commas at the call's own depth).
std::vector<int> argumentCounts(const std::string& text, const std::string& name) {
    std::vector<int> counts;
    for (size_t at = text.find(name + "["); at != std::string::npos; at = text.find(name + "[", at + 1)) {
        if (at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]))) continue;
        int depth = 0, count = 1;
        for (size_t i = at + name.size(); i < text.size(); ++i) {
            if (text[i] == '[') ++depth;
            if (text[i] == ']' && --depth == 0) break;
            if (text[i] == ',' && depth == 1) ++count;
        }
        counts.push_back(count);
    }
    return counts;
}

TEST(ShippedDescriptions, EveryActionStringNamesKnownActionsWithAllTheirArguments) {
    if (shippedFiles().empty()) GTEST_SKIP() << "no staged data at " << KAV_RESOURCES_DIR;
    std::vector<Place> unknown, flat;
    int read = 0;
    eachAttribute([&](const std::string& file, pugi::xml_node element, pugi::xml_attribute attribute) {
        if (std::string(element.name()) != "action" || std::string(attribute.name()) != "value") return;
        const std::string text = attribute.value();
        // Macros are the game's to fill at run time.
        if (text.find("##") != std::string::npos) return;
        kavtest::LogCapture log;
        cocos2d::xmlLoader::load_action(text);
        ++read;
        if (log.contains("undefinited action type")) unknown.push_back({file, text});
        for (const char* scale : {"ScaleTo", "ScaleBy"})
            for (int count : argumentCounts(text, scale))
                if (count < 3) flat.push_back({file, text});
    });
    EXPECT_GT(read, 0);
    for (const Place& place : unknown)
        ADD_FAILURE() << place.file << ": unknown action in [" << place.text << "]";
    // A scale action reads its height from the third argument: without one the node shrinks to a line.
    for (const Place& place : flat)
        ADD_FAILURE() << place.file << ": scale without a height in [" << place.text << "]";
}

TEST(ShippedDescriptions, EveryNodeScaleIsWrittenAsAPoint) {
    if (shippedFiles().empty()) GTEST_SKIP() << "no staged data at " << KAV_RESOURCES_DIR;
    int read = 0;
    eachAttribute([&](const std::string& file, pugi::xml_node element, pugi::xml_attribute attribute) {
        if (std::string(attribute.name()) != "scale" || std::string(element.name()) != "node") return;
        const std::string text = attribute.value();
        ++read;
        // "2" reads as the point 0x0, which hides the node; macros hold points of their own.
        EXPECT_TRUE(text.find('x') != std::string::npos || text.find("##") != std::string::npos)
            << file << ": node [" << element.attribute("name").value() << "] has scale [" << text << "]";
    });
    EXPECT_GT(read, 0);
}

TEST(ShippedDescriptions, EveryUnitChildIsBuiltOrMadeByTheUnit) {
    if (shippedFiles().empty()) GTEST_SKIP() << "no staged data at " << KAV_RESOURCES_DIR;
    // A child without a type builds nothing, so whatever looks it up by name (a stuck bolt's
    // "bullet_node", an event's target) silently finds no node. Only the health bar is made by the
    // unit itself and merely placed by its description.
    int read = 0;
    for (const fs::path& path : shippedFiles()) {
        const std::string file = fs::relative(path, KAV_RESOURCES_DIR).string();
        if (file.rfind("ini/units/", 0) != 0) continue;
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str())) continue;
        for (pugi::xpath_node found : doc.select_nodes("//children/node")) {
            pugi::xml_node node = found.node();
            ++read;
            if (node.attribute("type") || node.attribute("template")) continue;
            const std::string name = node.attribute("name").value();
            EXPECT_EQ(name, "health_indicator") << file << ": child [" << name << "] has no type";
        }
    }
    EXPECT_GT(read, 0);
}

}  // namespace
