// Every hint's parchment holds its text, in each language: a line that runs onto the rim, or a text that
// wraps to more lines than its box was made for, reads as a mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../screen/ScreenFixture.h"
#include "battle/tutorials/TutorialManager.h"
#include "framework/resources/ImageManager.h"
#include "framework/support/StagedGame.h"
#include "framework/widgets/Text.h"

using namespace cocos2d;
using screentest::ScreenTest;

namespace {

// The parchment's rim, its highlight and its inner line take this much of each edge.
constexpr float kRim = 14;
// How far right of the parchment's middle, as a share of its width, the footer begins.
constexpr float kFooterShare = 0.15f;

class HintBoxFit : public ScreenTest {
protected:
    void TearDown() override {
        TutorialManager::getInstance()->reset();
        kavtest::useStagedLanguage("en");
        ScreenTest::TearDown();
    }
};

// The hint files as shipped: each tutorial but the manager's list.
std::vector<std::string> hintFiles() {
    std::vector<std::string> files;
    const std::filesystem::path folder = std::filesystem::path(KAV_RESOURCES_DIR) / "ini" / "tutorial";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".xml" && entry.path().filename() != "tutorials.xml")
            files.push_back("ini/tutorial/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Each text beside a parchment panel, with the panel's box, in their parent's space.
void collectTexts(Node* node, std::vector<std::pair<Text*, Rect>>& found) {
    Node* panel = node->getChildByName("panel");
    for (Node* child : node->getChildren()) {
        if (auto* text = dynamic_cast<Text*>(child); text && panel && !text->getString().empty())
            found.emplace_back(text, panel->getBoundingBox());
        collectTexts(child, found);
    }
}

}  // namespace

TEST_F(HintBoxFit, EveryHintTextStaysInsideItsParchmentInEachLanguage) {
    const std::vector<std::string> files = hintFiles();
    ASSERT_FALSE(files.empty());
    int checked = 0;
    for (const char* language : {"en", "ru"}) {
        kavtest::useStagedLanguage(language);
        kavtest::loadSheets({"images", "game"});
        for (const std::string& file : files) {
            IntrusivePtr<Tutorial> hint = Tutorial::create(file);
            ASSERT_TRUE(hint) << file;
            std::vector<std::pair<Text*, Rect>> texts;
            collectTexts(hint.get(), texts);
            for (const auto& [text, panel] : texts) {
                SCOPED_TRACE(std::string(language) + " " + file + " " + text->getName() + ": " +
                             text->getString());
                const Rect box = text->getBoundingBox();
                EXPECT_GE(box.getMinX(), panel.getMinX() + kRim);
                EXPECT_LE(box.getMaxX(), panel.getMaxX() - kRim);
                EXPECT_GE(box.getMinY(), panel.getMinY() + kRim);
                EXPECT_LE(box.getMaxY(), panel.getMaxY() - kRim);
                // The "tap" footer is a footnote in the corner, not one more line under the text: it keeps
                // to the parchment's right part.
                if (text->getName() == "tap") {
                    EXPECT_GE(box.getMinX(), panel.getMidX() + kFooterShare * panel.size.width);
                }
                ++checked;
            }
            // Lines set one under another must not run into each other once wrapped.
            for (size_t a = 0; a < texts.size(); ++a)
                for (size_t b = a + 1; b < texts.size(); ++b) {
                    if (texts[a].first->getParent() != texts[b].first->getParent()) continue;
                    EXPECT_FALSE(
                        texts[a].first->getBoundingBox().intersectsRect(texts[b].first->getBoundingBox()))
                        << language << " " << file << " " << texts[a].first->getName() << " and "
                        << texts[b].first->getName();
                }
        }
    }
    EXPECT_GT(checked, 0);
}
