// The loader with the framework's own classes: layers pushed on a scene's layer stack by "pushlayer:",
// the back key on stacked layers, scroll menus' "items" and "children_nonscissor", and widget properties.
#include "LoaderFixture.h"

#include "base/InputInjection.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/widgets/WidgetServices.h"
#include "framework/widgets/mlMenuItem.h"

#include "framework/scrolling/ScrollMenu.h"

using namespace cocos2d;
using loadertest::journal;
using loadertest::LoaderTest;

namespace {

// Runs the loader tests on a SmartScene, whose groups form the layer stack that "pushlayer:"
// needs. The menu file offers one good target, one missing file and one file whose root is a
// sprite.
class StackedLayersTest : public LoaderTest {
protected:
    void SetUp() override {
        // The base comes first: it opens the program folder, shows the director's view and
        // registers the test types that the files below name.
        LoaderTest::SetUp();
        smart = create<SmartScene>();
        director->replaceScene(smart);
        // replaceScene takes effect at the next frame, so without this one the running scene would
        // still be the old one.
        frame();
        ASSERT_EQ(director->getRunningScene(), smart.get());
        writeFile("ini/menu.xml", R"(<node type="layerext" name="menu">
  <children><node type="menu" name="m"><children>
    <node type="test_item" name="open" callback="pushlayer:ini/dialog.xml"/>
    <node type="test_item" name="broken" callback="pushlayer:ini/none.xml"/>
    <node type="test_item" name="sprite" callback="pushlayer:ini/sprite.xml"/>
  </children></node></children>
</node>)");
        writeFile("ini/dialog.xml", R"(<node type="layerext" name="dialog">
  <events><l name="appearance"><test_mark label="appear"/></l></events>
</node>)");
        writeFile("ini/sprite.xml", R"(<node type="sprite"/>)");
    }
    void TearDown() override {
        // The member would otherwise hold the scene until the fixture is destroyed, after the base
        // TearDown.
        smart.reset();
        LoaderTest::TearDown();
    }

    // One line per group, in stack order: names joined by commas, with "-" for an empty pointer,
    // so a group of "a" and null reads "a,-".
    std::vector<std::string> groupNames() const {
        std::vector<std::string> names;
        for (const SmartScene::Group& group : smart->getGroups()) {
            std::string line;
            for (const IntrusivePtr<Layer>& layer : group)
                line += (line.empty() ? "" : ",") + (layer ? layer->getName() : std::string("-"));
            names.push_back(line);
        }
        return names;
    }

    IntrusivePtr<SmartScene> smart;
};

void releaseEscape() {
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
}

}  // namespace

TEST_F(StackedLayersTest, PushLayerLoadsAFreshLayerOnEveryClick) {
    IntrusivePtr<LayerExt> menu = xmlLoader::load_node<LayerExt>("ini/menu.xml");
    ASSERT_TRUE(menu);
    smart->resetMainLayer(menu);
    frame();
    Node* items = menu->getChildByName("m");
    ASSERT_TRUE(items);
    auto* open = static_cast<MenuItem*>(items->getChildByName("open"));
    open->activate();
    frame();
    open->activate();
    frame();
    EXPECT_EQ(journal(), (std::vector<std::string>{"appear@dialog", "appear@dialog"}));
    // The main layer's group plus one per click. The front layers must differ, which shows that
    // the loaded layer is not kept and pushed again.
    ASSERT_EQ(smart->getGroups().size(), 3u);
    EXPECT_NE(smart->getGroups()[1].front(), smart->getGroups()[2].front());

    // No file, or a file whose root is no layer: nothing is pushed.
    static_cast<MenuItem*>(items->getChildByName("broken"))->activate();
    static_cast<MenuItem*>(items->getChildByName("sprite"))->activate();
    frame();
    EXPECT_EQ(smart->getGroups().size(), 3u);
}

TEST_F(StackedLayersTest, BackKeyClosesOnlyTheTopLayer) {
    IntrusivePtr<LayerExt> menu = xmlLoader::load_node<LayerExt>("ini/menu.xml");
    smart->resetMainLayer(menu);
    frame();
    IntrusivePtr<LayerExt> first = xmlLoader::load_node<LayerExt>("ini/dialog.xml");
    IntrusivePtr<LayerExt> second = xmlLoader::load_node<LayerExt>("ini/dialog.xml");
    // Both come from the same file and are named "dialog", so they are renamed to tell their
    // groups apart.
    first->setName("first");
    second->setName("second");
    smart->pushLayer(first, true);
    smart->pushLayer(second, true);
    frames(2);
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"menu", "first", "second"}));

    // One release may close one layer only. The closed layer's group goes with it, and first then
    // becomes the top that answers the next release.
    releaseEscape();
    frames(2);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(first->getParent(), smart.get());
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"menu", "first"}));

    releaseEscape();
    frames(2);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"menu"}));

    menu->setDispatchKey(false);  // a main screen that stays
    releaseEscape();
    frames(2);
    EXPECT_EQ(menu->getParent(), smart.get());
}

TEST_F(LoaderTest, ScrollMenuItemsAreReusedOrCreatedAndAligned) {
    writeImage("images/slot.png", 40, 40);
    // Four items are listed but the third repeats the name "a", so it changes the first item
    // instead of adding one. The macro ##slot## is not defined here and reads as its bare name,
    // giving images/slot.png.
    IntrusivePtr<Node> node = loadText("ini/list.xml", R"(<node type="scrollmenu" cols="2" gridsize="50x50"
        alignstartpos="10x0" scissorrect="0x0,200x100" scissorenabled="yes" scrollenabled="yes"
        allowscrollbyy="no" enabled="no">
  <items>
    <item name="a" imageN="images/slot.png" tag="1"/>
    <item name="b" imageN="images/##slot##.png" tag="2"/>
    <item name="a" tag="3"/>
    <item name="c" imageN="images/slot.png"/>
  </items>
  <children><node type="node" name="inside"/></children>
  <children_nonscissor><node type="node" name="outside"/></children_nonscissor>
</node>)");
    auto* menu = dynamic_cast<ScrollMenu*>(node.get());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getCols(), 2);
    EXPECT_EQ(menu->getGridSize(), Size(50, 50));
    EXPECT_EQ(menu->getScissorRect().size, Size(200, 100));
    EXPECT_TRUE(menu->isScissorEnabled());
    EXPECT_TRUE(menu->isScrollEnabled());
    EXPECT_FALSE(menu->getAllowScrollByY());
    EXPECT_FALSE(menu->isEnabled());
    ASSERT_EQ(menu->getItems().size(), 3u);
    EXPECT_EQ(menu->getItemByName("a")->getTag(), 3);  // reused, not created twice
    // Item i sits at the centre of cell (i mod 2, i div 2) from the start position.
    EXPECT_EQ(menu->getItemByName("a")->getPosition(), Vec2(35, 25));
    // b is item 1: 10 + 1 * 50 + 25 = 85 for x, and 25 for y in row 0. c is item 2, back in column
    // 0 but in row 1: 10 + 25 = 35 and 50 + 25 = 75.
    EXPECT_EQ(menu->getItemByName("b")->getPosition(), Vec2(85, 25));
    EXPECT_EQ(menu->getItemByName("c")->getPosition(), Vec2(35, 75));
    // "children" go into the clipped content, "children_nonscissor" onto the menu itself.
    EXPECT_TRUE(menu->getChildByName("inside"));
    // Lookup by name on the menu reaches both kinds of child, so only getParent tells where each
    // one was put.
    Node* outside = menu->getChildByName("outside");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->getParent(), menu);
    EXPECT_NE(menu->getChildByName("inside")->getParent(), menu);
}

TEST_F(LoaderTest, MenuItemsAndLabelsFromALayerFile) {
    widgets::setTranslator([](const std::string& id) { return "T(" + id + ")"; });
    // The translator outlives the test, and a failed ASSERT returns from it at once; the
    // destructor clears the translator on every way out.
    struct ResetTranslator {
        ~ResetTranslator() { widgets::setTranslator({}); }
    } resetTranslator;
    writeImage("images/button.png", 30, 20);
    // The layer is the object that answers "runevent:buy" and "close" for the items nested in its
    // menu. "nobody knows" gets no answer and leaves that item with an empty callback.
    IntrusivePtr<Node> node = loadText("ini/shop.xml", R"(<node type="layerext" name="shop">
  <events><l name="buy"><test_mark label="bought"/></l></events>
  <children>
    <node type="menu" name="menu"><children>
      <node type="menuitem" name="buy" imageN="images/button.png" callback="runevent:buy" enabled="yes"
            text="buy_caption"/>
      <node type="menuitem" name="close" imageN="images/button.png" callback="close"/>
      <node type="menuitem" name="dead" imageN="images/button.png" callback="nobody knows"/>
    </children></node>
    <node type="text" name="caption" text="caption_##n##" textalign="right" textwidth="120"/>
  </children>
</node>)");
    ASSERT_TRUE(node);
    scene->addChild(node);
    frame();
    Node* menu = node->getChildByName("menu");
    ASSERT_TRUE(menu);
    auto* buy = dynamic_cast<MenuItem*>(menu->getChildByName("buy"));
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->getContentSize(), Size(30, 20));
    // Captions and labels take their texts from the same translator.
    ASSERT_TRUE(dynamic_cast<mlMenuItem*>(buy));
    EXPECT_EQ(dynamic_cast<mlMenuItem*>(buy)->getText(), "T(buy_caption)");
    buy->activate();
    frames(2);
    // The mark has no target of its own, so it runs on the layer that holds the list, not on the
    // clicked item.
    EXPECT_EQ(journal(), (std::vector<std::string>{"bought@shop"}));
    static_cast<MenuItem*>(menu->getChildByName("dead"))->activate();  // an empty callback does nothing
    frames(2);

    auto* caption = dynamic_cast<Label*>(node->getChildByName("caption"));
    ASSERT_TRUE(caption);
    // The undefined macro is replaced by its bare name first and the result is translated:
    // "caption_##n##" becomes "caption_n", then "T(caption_n)".
    EXPECT_EQ(caption->getString(), "T(caption_n)");
    EXPECT_EQ(caption->getMaxLineWidth(), 120);

    // Closing comes last since it takes the whole layer off the scene, and the menu with it.
    static_cast<MenuItem*>(menu->getChildByName("close"))->activate();
    frames(2);
    EXPECT_EQ(node->getParent(), nullptr);
}
