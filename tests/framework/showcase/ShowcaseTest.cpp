// The framework showcase: one screen built from its node description (showcase.xml beside this file)
// with the game's sheets and fonts, put on a running scene and driven by injected touches: drags over the
// clipped list clamp and snap it, a tap on a ware runs its event list and stored action, a tap on a button
// runs the layer's event list. The last frame is compared with a reference image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/InputInjection.h"
#include "cocos2d.h"
#include "engine/support/ImageTest.h"
#include "framework/resources/ImageManager.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/resources/Language.h"
#include "framework/loader/LayerExt.h"
#include "framework/widgets/Panel.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/WidgetServices.h"
#include "framework/widgets/mlMenuItem.h"
#include "framework/loader/xmlLoader.h"

using namespace cocos2d;

namespace {

const std::string kShowcaseDir = std::string(KAV_TESTS_DIR) + "/framework/showcase/";

class ShowcaseTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        ASSERT_NE(stage.view(), nullptr);
        FileUtils* files = FileUtils::getInstance();
        previousSearchPaths = files->getSearchPaths();
        // The screen and its texts from here, the art and the fonts from the staged resources.
        files->setSearchPaths({kShowcaseDir, std::string(KAV_RESOURCES_DIR) + "/"});
        files->purgeCachedEntries();
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        widgets::setEffectPlayer([](const std::string&) {});
        ImageManager* images = ImageManager::getInstance();
        images->reset();
        images->load("images/images.plist", "images");
        images->load("images/title.plist", "title");
        ASSERT_TRUE(images->getSpriteFrame("images::btn/s_n.png")) << "the game's art is not staged";
        Language::getInstance()->onCreate();
        ASSERT_EQ(Language::getInstance()->getLanguage(), "en");

        layer = xmlLoader::load_node<LayerExt>("showcase.xml");
        ASSERT_TRUE(layer);
        Scene* scene = Scene::create();
        scene->addChild(layer);
        stage.run(scene, 30);

        list = dynamic_cast<ScrollMenu*>(layer->getChildByName("list"));
        info = layer->getChildByName("info");
        ASSERT_TRUE(list);
        ASSERT_TRUE(info);
        status = dynamic_cast<Text*>(info->getChildByName("status"));
        ASSERT_TRUE(status);
    }

    void TearDown() override {
        layer.reset();
        widgets::setEffectPlayer({});
        ImageManager::getInstance()->reset();
        FileUtils* files = FileUtils::getInstance();
        files->setSearchPaths(previousSearchPaths);
        files->purgeCachedEntries();
        Language::getInstance()->onCreate();  // back to no table
        xmlLoader::erase_macro("LOCALE");
        xmlLoader::erase_macro("LOCALE_DIR");
        setLogSink({});
    }

    void frames(int count) { stage.run(nullptr, count, kFrame); }

    // A finger pressed at `from`, moved to `to` in steps of 10 points with a frame after each, lifted there.
    void drag(const Vec2& from, const Vec2& to) {
        InputInjection::touchBegan(1, from);
        Vec2 at = from;
        while (at.distance(to) > 10) {
            at += (to - at).getNormalized() * 10;
            InputInjection::touchMoved(1, at);
            frames(1);
        }
        InputInjection::touchMoved(1, to);
        frames(1);
        InputInjection::touchEnded(1, to);
    }

    void tap(const Vec2& point) {
        InputInjection::touchBegan(1, point);
        frames(2);
        InputInjection::touchEnded(1, point);
    }

    static Vec2 worldPosition(const Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    mlMenuItem* ware(int number) const { return list->getItems()[static_cast<size_t>(number - 1)]; }

    kavtest::OffscreenStage stage{800, 600};
    std::vector<std::string> previousSearchPaths;
    std::vector<std::string> logLines;
    IntrusivePtr<LayerExt> layer;
    ScrollMenu* list = nullptr;
    Node* info = nullptr;
    Text* status = nullptr;
};

TEST_F(ShowcaseTest, ScreenIsBuiltFromItsDescription) {
    // Labels in both kinds of font, translated from the screen's own table.
    auto* title = dynamic_cast<Text*>(layer->getChildByName("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getString(), "Warden's Armoury");
    EXPECT_EQ(title->getBMFontFilePath(), "fonts/mkavrinthfont2.fnt");
    EXPECT_GT(title->getContentSize().width, 200);
    EXPECT_EQ(status->getString(), "Nothing yet");
    EXPECT_EQ(status->getFontTTF(), "fonts/DejaVuSans.ttf");
    EXPECT_EQ(status->getFontSize(), 28);
    EXPECT_GT(status->getContentSize().width, 100);

    // Twenty wares from one template, two to a row, each with its caption.
    ASSERT_EQ(list->getItems().size(), 20u);
    EXPECT_EQ(ware(7)->getName(), "ware07");
    EXPECT_EQ(ware(7)->getText(), "Lantern 7");
    EXPECT_EQ(ware(7)->getFont(), "fonts/small16.fnt");
    EXPECT_EQ(ware(7)->getContentSize(), Size(120, 56));
    EXPECT_EQ(ware(1)->getPosition(), Vec2(72.5f, 319));
    EXPECT_EQ(ware(4)->getPosition(), Vec2(217.5f, 257));
    EXPECT_TRUE(list->isScissorEnabled());
    EXPECT_EQ(list->getScissorRect(), Rect(0, 0, 290, 350));

    // The nine-piece panels have every piece; the bar starts a quarter full.
    for (const char* name : {"background", "shelf", "info"}) {
        auto* panel = dynamic_cast<Panel*>(layer->getChildByName(name));
        ASSERT_TRUE(panel) << name;
        ASSERT_EQ(panel->getPieces().size(), 9u) << name;
        for (int i = 1; i <= 9; ++i)
            EXPECT_TRUE(panel->getPiece(i)) << name << " " << i;
    }
    auto* bar = dynamic_cast<ProgressTimer*>(layer->getChildByName("bar"));
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 25);
    EXPECT_EQ(bar->getType(), ProgressTimer::Type::BAR);

    // The appearance list ran the stored "enter" action: the info panel slid in from the right.
    EXPECT_EQ(info->getPosition(), Vec2(380, 250));
    EXPECT_FALSE(info->getChildByName("star")->isVisible());

    // Every image, font, text, action and event of the description was found.
    for (const std::string& line : logLines)
        ADD_FAILURE() << line;
}

TEST_F(ShowcaseTest, DragsClampAndSnapTheListAndATapRunsTheWaresEvents) {
    const float top = ware(1)->getPositionY();
    const float farEnd = list->getContentSize().height - list->getScissorRect().size.height;
    ASSERT_FLOAT_EQ(farEnd, 264);

    // Up by 180: the first 25 points only start the drag, the rest scroll; released 2.4 rows up, the
    // list settles on whole rows. The press on the ware it started on is cancelled.
    const Vec2 start = worldPosition(ware(5));
    drag(start, start + Vec2(0, 180));
    frames(30);
    EXPECT_FLOAT_EQ(list->getScrollOffset().y, 124);
    EXPECT_FLOAT_EQ(ware(1)->getPositionY(), top + 124);
    EXPECT_EQ(list->getScrollOffset().x, 0);
    EXPECT_EQ(status->getString(), "Nothing yet");
    EXPECT_FALSE(ware(5)->isSelected());

    // Far beyond the end: held at the far end while dragging, and it stays there on release.
    drag(start, start + Vec2(0, 600));
    EXPECT_FLOAT_EQ(list->getScrollOffset().y, farEnd);
    frames(30);
    EXPECT_FLOAT_EQ(list->getScrollOffset().y, farEnd);
    EXPECT_FLOAT_EQ(ware(1)->getPositionY(), top + farEnd);

    // Back down a little: snapped to three rows.
    drag(start, start + Vec2(0, -90));
    frames(30);
    EXPECT_FLOAT_EQ(list->getScrollOffset().y, 186);
    EXPECT_FLOAT_EQ(ware(1)->getPositionY(), top + 186);
    EXPECT_EQ(status->getString(), "Nothing yet");

    // The first ware lies above the window now: a tap where it is drawn, outside the clip, takes nothing.
    const Vec2 hidden = worldPosition(ware(1));
    ASSERT_GT(hidden.y, list->convertToWorldSpace(Vec2(0, 350)).y);
    tap(hidden);
    frames(30);
    EXPECT_EQ(status->getString(), "Nothing yet");
    EXPECT_EQ(ware(1)->getColor(), Color3B::WHITE);

    // A tap on the first ware of the window's fourth row: its own list names it on the info panel, the
    // template's list shows the star and tints the ware with the stored action.
    tap(worldPosition(ware(13)));
    frames(30);
    EXPECT_EQ(status->getString(), "Lantern 13");
    EXPECT_TRUE(info->getChildByName("star")->isVisible());
    EXPECT_EQ(ware(13)->getColor(), Color3B(255, 196, 80));
    EXPECT_EQ(ware(12)->getColor(), Color3B::WHITE);

    // The refill button runs the layer's list: the bar and its caption change.
    Node* refill = layer->getChildByName("buttons")->getChildByName("refill");
    ASSERT_TRUE(refill);
    tap(worldPosition(refill));
    frames(30);
    auto* bar = static_cast<ProgressTimer*>(layer->getChildByName("bar"));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80);
    EXPECT_EQ(static_cast<Text*>(layer->getChildByName("bar_caption"))->getString(), "Oil topped up");

    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "../framework/showcase", "showcase"));
}

}  // namespace
