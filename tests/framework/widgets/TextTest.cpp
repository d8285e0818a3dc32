#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "cocos2d.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/Macroses.h"
#include "framework/resources/Language.h"
#include "framework/widgets/LocalisedText.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/WidgetServices.h"
#include "framework/widgets/mlMenuItem.h"
#include "framework/loader/xmlLoader.h"

using namespace cocos2d;

namespace {

const std::string kFont = std::string(KAV_RESOURCES_DIR) + "/fonts/DejaVuSans.ttf";

// A two-language table: ids map to the current language's text, anything else translates to itself.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgets::setTranslator([this](const std::string& id) {
            auto found = table[language].find(id);
            return found == table[language].end() ? id : found->second;
        });
    }
    void TearDown() override {
        widgets::setTranslator(nullptr);
        xmlLoader::erase_macro("which");
    }
    void switchLanguage(const std::string& code) {
        language = code;
        widgets::notifyLanguageChanged();
    }

    std::map<std::string, std::map<std::string, std::string>> table = {
        {"en", {{"menu_play", "Play"}, {"menu_quit", "Quit"}}},
        {"ru", {{"menu_play", "Play the whole campaign"}, {"menu_quit", "Leave"}}},
    };
    std::string language = "en";
};

IntrusivePtr<Text> loadText(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    return IntrusivePtr<Text>(xmlLoader::load_node(doc.first_child()));
}

TEST_F(TextTest, LoadedIdIsTranslatedAgainAfterALanguageSwitchAndRefitted) {
    xmlLoader::set_macro("which", "play");
    auto text = loadText(R"(<node type="text" fontttf=")" + kFont +
                         R"(" fontsize="20" strech="100x30:min" text="menu_##which##"/>)");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getString(), "Play");
    // The id as written: its macros are expanded anew at each translation.
    EXPECT_EQ(text->getSourceText(), "menu_##which##");
    const float englishScale = text->getScaleX();

    switchLanguage("ru");
    EXPECT_EQ(text->getString(), "Play the whole campaign");
    // Refitted: the longer text is scaled down further to stay within 100 points.
    EXPECT_LT(text->getScaleX(), englishScale);
    EXPECT_FLOAT_EQ(text->getScaleX(), text->getScaleY());
    EXPECT_LE(text->getContentSize().width * text->getScaleX(), 100.5f);

    switchLanguage("en");
    EXPECT_EQ(text->getString(), "Play");
    xmlLoader::set_macro("which", "quit");
    switchLanguage("ru");
    EXPECT_EQ(text->getString(), "Leave");
}

TEST_F(TextTest, FactoryKeysBuildLabelsThatFollowTheLanguage) {
    for (const char* key : {"text", "bmlabel"}) {
        SCOPED_TRACE(key);
        IntrusivePtr<Text> text = Factory::getInstance()->build<Text>(key);
        ASSERT_TRUE(text);
        EXPECT_TRUE(widgets::hasLanguageListener(static_cast<int>(text->getObjectId())));
    }
}

TEST_F(TextTest, TextSetInCodeAndLabelsNotListeningKeepTheirText) {
    auto translated = create<Text>();
    translated->setString("Play");  // already translated: no id, so it translates to itself
    EXPECT_EQ(translated->getSourceText(), "Play");

    auto deaf = loadText(R"(<node type="text" text="menu_quit" hotlocalisation="no"/>)");
    ASSERT_TRUE(deaf);
    EXPECT_EQ(deaf->getString(), "Quit");
    EXPECT_FALSE(widgets::hasLanguageListener(static_cast<int>(deaf->getObjectId())));

    switchLanguage("ru");
    EXPECT_EQ(translated->getString(), "Play");
    EXPECT_EQ(deaf->getString(), "Quit");
}

TEST_F(TextTest, ANumberWrittenOverALoadedIdKeepsItsNumberAndAnIdSetInCodeIsTranslatedAgain) {
    // A counter: loaded with an id, then written by its screen.
    auto counter = loadText(R"(<node type="text" text="menu_play"/>)");
    ASSERT_TRUE(counter);
    counter->setString("315");
    counter->setString("@645");
    auto caption = create<Text>();
    setLabelTextId(caption.get(), "menu_quit");
    EXPECT_EQ(caption->getString(), "Quit");
    auto plain = create<Label>();
    setLabelTextId(plain, "menu_quit");
    EXPECT_EQ(plain->getString(), "Quit");

    for (const char* code : {"ru", "en"}) {
        SCOPED_TRACE(code);
        switchLanguage(code);
        EXPECT_EQ(counter->getString(), "@645");
        EXPECT_EQ(caption->getString(), table[code]["menu_quit"]);
    }
}

TEST_F(TextTest, ButtonCaptionsFollowALanguageSwitch) {
    widgettest::GeneratedFrames frames;
    frames.add("tt/normal", 200, 40, Color4B(0, 160, 0, 255));
    frames.add("tt/off", 200, 40, Color4B(90, 90, 90, 255));
    pugi::xml_document doc;
    const std::string xml = R"(<node type="menuitem" imageN="tt/normal" imageD="tt/off" fontttf=")" + kFont +
                            R"(" text="menu_play"/>)";
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    IntrusivePtr<mlMenuItem> loaded(dynamic_cast<mlMenuItem*>(xmlLoader::load_node(doc.first_child()).get()));
    ASSERT_TRUE(loaded);
    // A caption set in code from an id follows as well; a plain text stays as written.
    IntrusivePtr<mlMenuItem> coded = mlMenuItem::create("tt/normal", "", "tt/off", "", "", nullptr);
    IntrusivePtr<mlMenuItem> plain = mlMenuItem::create("tt/normal", "", "tt/off", "", "50.99 emu.", nullptr);
    ASSERT_TRUE(coded && plain);
    setCaptionId(coded.get(), "menu_quit", "Quit");

    for (const char* code : {"ru", "en"}) {
        SCOPED_TRACE(code);
        switchLanguage(code);
        for (Text* label : {loaded->getLabelNormal().get(), loaded->getLabelDisabled().get()}) {
            ASSERT_TRUE(label);
            EXPECT_EQ(label->getString(), table[code]["menu_play"]);
        }
        EXPECT_EQ(loaded->getText(), table[code]["menu_play"]);
        EXPECT_EQ(coded->getLabelNormal()->getString(), table[code]["menu_quit"]);
        EXPECT_EQ(plain->getLabelNormal()->getString(), "50.99 emu.");
    }
    // A rebuild after the switch keeps the new language.
    switchLanguage("ru");
    loaded->setFontSize(20);
    EXPECT_EQ(loaded->getLabelNormal()->getString(), "Play the whole campaign");
}

TEST_F(TextTest, DyingLabelLeavesTheLanguageList) {
    // The labels are on the language's own list, which every language switch notifies.
    Observer<>& languageList = Language::getInstance()->changeListeners();
    int id = 0;
    {
        auto text = create<Text>();
        id = static_cast<int>(text->getObjectId());
        EXPECT_TRUE(languageList.has(id));
        text->setHotLocalisation(false);
        EXPECT_FALSE(languageList.has(id));
        text->setHotLocalisation(true);
        text->setHotLocalisation(true);  // registering again replaces the entry
        EXPECT_TRUE(languageList.has(id));
    }
    EXPECT_FALSE(languageList.has(id));
    switchLanguage("ru");  // would reach a dead label if it were still listed
}

TEST_F(TextTest, StretchAppliesOnTextChangesOnly) {
    auto text = create<Text>();
    text->setString("a fairly long caption");
    EXPECT_FLOAT_EQ(text->getScaleX(), 1);  // the default stretch leaves the scale alone
    EXPECT_FLOAT_EQ(text->getScaleY(), 1);

    StrechInfo strech;
    strech.mode = STRECH_MIN;
    strech.boundingSize = Size(50, 50);
    text->setStrech(strech);
    EXPECT_FLOAT_EQ(text->getScaleX(), 1);  // takes effect at the next text
    text->setString("a fairly long caption");
    const Size content = text->getContentSize();
    const float expected = std::min(50 / content.width, 50 / content.height);
    EXPECT_FLOAT_EQ(text->getScaleX(), expected);
    EXPECT_FLOAT_EQ(text->getScaleY(), expected);
}

TEST_F(TextTest, AStretchShrinksALabelButGrowsItOnlyAsFarAsItsLimitsAllow) {
    struct Case {
        const char* strech;
        float largest;  // the growth the stretch allows
    };
    const Case cases[] = {
        {"600x200:min", 1},              // room to spare: the font's own size
        {"600x200:xy", 1},               // on each axis alike
        {"600x200:min[max:1.5]", 1.5f},  // a limit lets it grow that far
        {"90x200:min[max:9]", 9},        // and up to the box
        {"30x200:min", 1},               // too narrow: shrunk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strech);
        auto text = loadText(R"(<node type="text" fontttf=")" + kFont + R"(" fontsize="20" strech=")" +
                             c.strech + R"(" text="Wave"/>)");
        ASSERT_TRUE(text);
        const Size box = strToStrech(c.strech).boundingSize;
        const Size content = text->getContentSize();
        const float fit = std::min(box.width / content.width, box.height / content.height);
        EXPECT_FLOAT_EQ(text->getScaleX(), std::min(fit, c.largest));
        EXPECT_FLOAT_EQ(text->getScaleY(), std::min(fit, c.largest));
    }
}

// The room a text needs depends on its font: a font named after the text, in a description or in code,
// refits it as one named before does.
TEST_F(TextTest, AFontSetAfterTheTextRefitsIt) {
    // The staged fonts by their names in the game's folder, as descriptions name them.
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> previousSearchPaths = files->getSearchPaths();
    files->setSearchPaths({std::string(KAV_RESOURCES_DIR) + "/"});
    files->purgeCachedEntries();
    const std::string large = "fonts/ui26.fnt";
    const std::string small = "fonts/body20.fnt";
    const std::string fitting = R"(strech="100x30:min" text="Complete the errands")";
    struct Case {
        const char* what;
        std::string xml;
    };
    const Case cases[] = {
        {"font first", R"(<node type="text" font=")" + small + R"(" )" + fitting + "/>"},
        {"font last", R"(<node type="text" )" + fitting + R"( font=")" + small + R"("/>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto text = loadText(c.xml);
        ASSERT_TRUE(text);
        ASSERT_EQ(text->getBMFontFilePath(), small);
        const Size content = text->getContentSize();
        ASSERT_GT(content.width, 100) << "the text must need shrinking to show the fault";
        const float fit = std::min(1.0f, std::min(100 / content.width, 30 / content.height));
        EXPECT_FLOAT_EQ(text->getScaleX(), fit);
        EXPECT_FLOAT_EQ(text->getScaleY(), fit);
        EXPECT_FLOAT_EQ(text->getFitScale(), fit);
    }
    // In code, from the small font to the large one: shrunk further, still inside its room.
    auto text = loadText(cases[0].xml);
    ASSERT_TRUE(text);
    const float before = text->getScaleX();
    text->setBMFontFilePath(large);
    EXPECT_LT(text->getScaleX(), before);
    EXPECT_LE(text->getContentSize().width * text->getScaleX(), 100.01f);
    EXPECT_EQ(text->getString(), "Complete the errands");
    files->setSearchPaths(previousSearchPaths);
    files->purgeCachedEntries();
}

TEST_F(TextTest, FontSizeAloneKeepsTheFontFileAndRendersTheTextAgain) {
    auto text = create<Text>();
    EXPECT_EQ(text->getFontSize(), 50);
    text->setFontTTF(kFont);
    text->setString("Wave 3");
    const float tall = text->getContentSize().height;
    text->setFontSize(20);
    EXPECT_EQ(text->getFontTTF(), kFont);
    EXPECT_EQ(text->getTTFConfig().fontFilePath, kFont);
    EXPECT_FLOAT_EQ(text->getTTFConfig().fontSize, 20);
    EXPECT_EQ(text->getString(), "Wave 3");
    EXPECT_LT(text->getContentSize().height, tall);
}

}  // namespace
