// The currency glyphs of the fonts are the sheet's own icons at cap height: a price label drawn in a
// tint of its own would tint the crystal too, and the player would meet two crystals, an orange one in
// the dialogs and the glim-gold one of the counters bar.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <string>

#include "framework/support/StagedGame.h"

namespace {

namespace fs = std::filesystem;

bool showsAPrice(const pugi::xml_node& node) {
    const std::string name = node.attribute("name").as_string();
    const std::string text = node.attribute("text").as_string();
    return name == "price" || name == "cost" || text.rfind('@', 0) == 0;
}

bool tinted(const pugi::xml_node& node) {
    const std::string colour = node.attribute("color").as_string();
    return !colour.empty() && colour != "FFFFFF" && colour != "ffffff";
}

TEST(CurrencyGlyphs, NoPriceLabelTintsTheCrystal) {
    const fs::path ini = kavtest::stagedData() / "ini";
    if (!fs::is_directory(ini)) GTEST_SKIP() << "the game's data is not staged";
    int prices = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ini)) {
        if (entry.path().extension() != ".xml") continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(entry.path().c_str())) << entry.path();
        for (const pugi::xpath_node& found : doc.select_nodes("//node[@type='text']")) {
            const pugi::xml_node node = found.node();
            if (!showsAPrice(node)) continue;
            ++prices;
            EXPECT_FALSE(tinted(node))
                << fs::relative(entry.path(), ini).string() << ": " << node.attribute("name").as_string()
                << " in colour [" << node.attribute("color").as_string() << "]";
        }
    }
    EXPECT_GT(prices, 0) << "no price label found under " << ini;
}

}  // namespace
