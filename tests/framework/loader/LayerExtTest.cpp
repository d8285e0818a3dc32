// Loadable layers: appearance on the first entry, closing with and without a disappearance, the back key
// while the layer is on the stage, and the layer callbacks written in its own description.
#include "LoaderFixture.h"

#include "base/InputInjection.h"

using namespace cocos2d;
using loadertest::journal;
using loadertest::LoaderTest;

namespace {

// The appearance list marks the journal, and the three items carry one callback each: a plain
// "close", the same word with a trailing space, and a "pushlayer:" with its file.
const char* kDialog = R"(<node type="layerext" name="dialog">
  <events>
    <l name="appearance"><test_mark label="appear"/></l>
  </events>
  <children>
    <node type="menu" name="menu">
      <children>
        <node type="test_item" name="ok" callback="close"/>
        <node type="test_item" name="blank" callback="close "/>
        <node type="test_item" name="more" callback="pushlayer:ini/other.xml"/>
      </children>
    </node>
  </children>
</node>)";

// Layers act on the key's release; the press is sent separately in the back key test and must do
// nothing.
void releaseEscape() {
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
}

}  // namespace

TEST_F(LoaderTest, LayerAppearsOnceOnItsFirstEntry) {
    writeFile("ini/dialog.xml", kDialog);
    IntrusivePtr<LayerExt> layer = xmlLoader::load_node<LayerExt>("ini/dialog.xml");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getContentSize(), Size::ZERO);
    // Loading alone must not run the appearance; it waits for the layer to enter the running
    // scene.
    EXPECT_TRUE(journal().empty());
    scene->addChild(layer);
    EXPECT_EQ(journal(), (std::vector<std::string>{"appear@dialog"}));
    layer->removeFromParent();
    scene->addChild(layer);
    // The second entry adds no mark, so the size stays 1.
    EXPECT_EQ(journal().size(), 1u);
}

TEST_F(LoaderTest, LayerWithoutDisappearanceIsRemovedOneActionStepLater) {
    IntrusivePtr<LayerExt> layer = create<LayerExt>();
    layer->disappear(false);  // not running: nothing
    scene->addChild(layer);
    frame();
    ASSERT_EQ(layer->getParent(), scene);
    // The removal goes through an action, so the parent is still set right after the call and is
    // gone after the next frame.
    layer->disappear(false);
    EXPECT_EQ(layer->getParent(), scene);
    frame();
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(LoaderTest, DisappearanceListRunsInsteadOfTheRemoval) {
    IntrusivePtr<Node> node = loadText("ini/fading.xml", R"(<node type="layerext" name="fading">
  <events><l name="disappearance"><test_mark label="bye"/></l></events>
</node>)");
    auto* layer = dynamic_cast<LayerExt*>(node.get());
    ASSERT_TRUE(layer);
    layer->disappear(false);  // off stage
    EXPECT_TRUE(journal().empty());
    // With true the list runs even off stage, while false needs a running layer. This gives the
    // first of the two marks counted below; the second comes from the call on the scene.
    layer->disappear(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"bye@fading"}));
    scene->addChild(layer);
    layer->disappear(false);
    frames(2);
    EXPECT_EQ(journal().size(), 2u);
    EXPECT_EQ(layer->getParent(), scene);  // it must remove itself in the list

    IntrusivePtr<Node> removing = loadText("ini/removing.xml", R"(<node type="layerext">
  <events><l name="disappearance"><test_remove/></l></events>
</node>)");
    scene->addChild(removing);
    // test_remove takes the layer off its parent while its own list is running, so no frame is
    // needed before the check. The removing pointer keeps the layer alive through it.
    static_cast<LayerExt*>(removing.get())->disappear(false);
    EXPECT_EQ(removing->getParent(), nullptr);
}

TEST_F(LoaderTest, BackKeyClosesOnlyTheLayersOnTheStage) {
    IntrusivePtr<LayerExt> lower = create<LayerExt>();
    IntrusivePtr<LayerExt> upper = create<LayerExt>();
    IntrusivePtr<Node> group(Node::create());
    scene->addChild(group);
    group->addChild(lower);
    frame();
    // A modal layer takes the group beneath it off the stage.
    group->onExit();
    scene->addChild(upper);
    frame();

    // Neither another key's release nor the press of the back key may close a layer.
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ENTER);
    InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
    frame();
    EXPECT_EQ(upper->getParent(), scene);

    releaseEscape();
    frame();
    EXPECT_EQ(upper->getParent(), nullptr);
    // lower was in the tree all along but had left the stage through onExit, so the same key
    // release passed it by.
    EXPECT_EQ(lower->getParent(), group.get());

    group->onEnter();
    // Back on the stage, lower would close on the next release; switching its key dispatch off
    // holds it until it is switched on again.
    lower->setDispatchKey(false);
    releaseEscape();
    frame();
    EXPECT_EQ(lower->getParent(), group.get());
    lower->setDispatchKey(true);
    EXPECT_TRUE(lower->getDispatchKey());
    releaseEscape();
    frame();
    EXPECT_EQ(lower->getParent(), nullptr);
}

TEST_F(LoaderTest, LayerAnswersCloseAndPushLayerFromItsOwnFile) {
    writeFile("ini/dialog.xml", kDialog);
    writeFile("ini/other.xml", R"(<node type="layerext" name="other"/>)");
    IntrusivePtr<LayerExt> layer = xmlLoader::load_node<LayerExt>("ini/dialog.xml");
    ASSERT_TRUE(layer);
    scene->addChild(layer);
    frame();
    Node* menu = layer->getChildByName("menu");
    ASSERT_TRUE(menu);

    // "pushlayer:" loads the file on every click; without a layer stack on the scene nothing is pushed.
    static_cast<MenuItem*>(menu->getChildByName("more"))->activate();
    frame();
    EXPECT_EQ(scene->getChildrenCount(), 1);
    // A callback is returned even for a file that does not exist; calling it must then do nothing.
    EXPECT_TRUE(layer->getCallback("pushlayer:ini/none.xml"));
    layer->getCallback("pushlayer:ini/none.xml")(nullptr);

    static_cast<MenuItem*>(menu->getChildByName("blank"))->activate();  // "close " is no description
    frame();
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_FALSE(layer->getCallback("close "));

    // ok comes last because it removes the layer the other clicks rely on.
    static_cast<MenuItem*>(menu->getChildByName("ok"))->activate();
    frame();
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(LoaderTest, CallbacksOfAContextThatIsGoneDoNothing) {
    // The context's "spawn" list makes buttons that answer to it but sit beside it, on the scene.
    writeFile("ini/buttons.xml", R"(<node type="menu" name="buttons"><children>
  <node type="test_item" name="show" callback="runevent:show"/>
  <node type="test_item" name="close" callback="close"/>
</children></node>)");
    writeFile("ini/context.xml", R"(<node type="layerext" name="context">
  <events>
    <l name="spawn"><createnode target=".."><path file="ini/buttons.xml"/></createnode></l>
    <l name="show"><test_mark label="show"/></l>
  </events>
</node>)");
    IntrusivePtr<LayerExt> context = xmlLoader::load_node<LayerExt>("ini/context.xml");
    ASSERT_TRUE(context);
    scene->addChild(context);
    frame();
    context->runEvent("spawn");
    // This reference keeps the menu usable after the context has gone.
    IntrusivePtr<Node> buttons(scene->getChildByName("buttons"));
    ASSERT_TRUE(buttons);
    auto press = [&](const char* name) { static_cast<MenuItem*>(buttons->getChildByName(name))->activate(); };
    press("show");
    EXPECT_EQ(journal(), std::vector<std::string>{"show@context"});

    context->removeFromParent();
    frame();
    // A count of 1 proves that the button callbacks do not keep the context alive, so reset
    // destroys it here. The frame before lets references held for that frame go first.
    ASSERT_EQ(context->getReferenceCount(), 1u);
    context.reset();
    press("show");
    press("close");
    frame();
    // The presses came after the context was destroyed, so the journal must keep its single entry
    // and the menu its parent.
    EXPECT_EQ(journal(), std::vector<std::string>{"show@context"});
    EXPECT_EQ(buttons->getParent(), scene);
}
