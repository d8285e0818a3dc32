// Loadable nodes: event lists and actions by name, parameters, property links, callback descriptions
// answered over the loading stack, loading by folder, and the event base's targets.
#include "LoaderFixture.h"

using namespace cocos2d;
using loadertest::journal;
using loadertest::LoaderTest;

TEST_F(LoaderTest, EventListsRunByNameOnTheirTargets) {
    // The two "show" lists add up to one, run in file order, and the unknown event in the second
    // is left out without costing the list its other events. targettags="1,2" steps from the owner
    // to its child tagged 1 and on to that node's child tagged 2, which is b; it wins over
    // target="a" on the same event.
    IntrusivePtr<Node> node = loadText("ini/events.xml", R"(<node type="nodeext" name="owner">
  <children>
    <node type="node" name="a" tag="1"><children><node type="node" name="b" tag="2"/></children></node>
  </children>
  <events>
    <list name="show"><test_mark label="self"/><test_mark label="path" target="a/b"/></list>
    <list name="show"><test_mark label="tags" targettags="1,2" target="a"/><nosuchevent/></list>
    <list name="missing"><test_mark label="nowhere" target="a/zzz"/></list>
    <list name=""><test_mark label="unnamed"/></list>
    <list name="broken"><nosuchevent/></list>
  </events>
</node>)");
    auto* ext = dynamic_cast<NodeExt*>(node.get());
    ASSERT_TRUE(ext);
    EXPECT_TRUE(ext->runEvent("show"));
    EXPECT_EQ(journal(), (std::vector<std::string>{"self@owner", "path@b", "tags@b"}));
    journal().clear();
    // The return value says whether a list was found, not whether its events had a target: this
    // list runs with a null one.
    EXPECT_TRUE(ext->runEvent("missing"));
    EXPECT_TRUE(ext->runEvent(""));
    EXPECT_EQ(journal(), (std::vector<std::string>{"nowhere@null", "unnamed@owner"}));
    EXPECT_FALSE(ext->runEvent("nosuchlist"));
    EXPECT_FALSE(ext->runEvent("broken"));  // every event failed: no list
}

TEST_F(LoaderTest, EventTargetsByTagsAndPaths) {
    IntrusivePtr<NodeExt_> owner = create<NodeExt_>();
    Node* a = Node::create();
    a->setTag(1);
    a->setName("a");
    owner->addChild(a);
    Node* b = Node::create();
    b->setTag(2);
    a->addChild(b);

    IntrusivePtr<loadertest::EventMark> held = make<loadertest::EventMark>();
    loadertest::EventMark& event = *held;
    EXPECT_EQ(event.getTarget(owner), owner.get());
    event.setParam("targettags", "1");
    // Each setParam adds a tag to the path, whereas setTargetTags replaces the whole path.
    event.setParam("targettags", "2");
    EXPECT_EQ(event.getTargetTags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(event.getTarget(owner), b);
    event.setTargetTags({1, 7});
    // Tag 1 finds a, but a has no child tagged 7. A broken path must give null and not the last
    // node reached.
    EXPECT_EQ(event.getTarget(owner), nullptr);
    event.setTargetTags({});
    event.setParam("target", "a");
    EXPECT_EQ(event.getTarget(owner), a);
    EXPECT_EQ(event.getTarget(nullptr), nullptr);

    // A step that is no tag is told, and the event then has no target: tag 0 (the old reading of a
    // non-number) or the remaining steps would lead to another node.
    const struct {
        const char* tags;
        const char* told;
    } bad[] = {
        {"x", "event targettags: whole count [x]"},
        {"1,x", "[x]"},
        {"1,,2", "a step without its tag [1,,2]"},
        {"1,nan", "[nan]"},
        {"1,1e12", "[1e12]"},
    };
    // Nodes tagged 0 where the old reading would have led.
    Node* zeroUnderOwner = Node::create();
    zeroUnderOwner->setTag(0);
    owner->addChild(zeroUnderOwner);
    Node* zeroUnderA = Node::create();
    zeroUnderA->setTag(0);
    a->addChild(zeroUnderA);
    for (const auto& c : bad) {
        SCOPED_TRACE(c.tags);
        // The event is used again for each row, and setParam appends, so the tags of the row
        // before must be cleared; the path is emptied as well, leaving the bad tags as the only
        // description.
        event.setTargetTags({});
        event.setParam("target", "");
        event.setParam("targettags", c.tags);
        // For "1,x", reading x as 0 would lead to zeroUnderA, and dropping the step would lead to
        // a; both are wrong, so null is expected.
        EXPECT_EQ(event.getTarget(owner), nullptr);
        EXPECT_TRUE(logged(c.told)) << c.told;
        // Tags set again find their node.
        event.setTargetTags({1});
        EXPECT_EQ(event.getTarget(owner), a);
    }
}

TEST_F(LoaderTest, ParametersAndPropertyLinks) {
    // speed has both an attribute and a text, and the attribute wins; without one the text is
    // taken. The links give a child's property a name on the outer node: one reaches its label,
    // one has no target, and one points back at its own node.
    IntrusivePtr<Node> node = loadText("ini/params.xml", R"(<node type="nodeext">
  <children><node type="node" name="inner"><children><node type="node" name="label"/></children></node></children>
  <paramcollection>
    <speed value="3">ignored</speed><title>Hello ##x##</title><empty value=""/><speed2>4</speed2>
  </paramcollection>
  <propertylinks>
    <link name="caption_pos" target="inner/label" property="pos"/>
    <link name="lost" target="inner/none" property="pos"/>
    <link name="self" target="." property="self"/>
  </propertylinks>
</node>)");
    auto* ext = dynamic_cast<NodeExt*>(node.get());
    ASSERT_TRUE(ext);
    const ParamCollection& params = ext->getParamCollection();
    EXPECT_EQ(params.get("speed"), "3");
    EXPECT_EQ(params.get("title"), "Hello ##x##");  // as written
    EXPECT_TRUE(params.count("empty"));
    EXPECT_EQ(params.get("speed2"), "4");
    EXPECT_EQ(params.get("none", "dflt"), "dflt");

    EXPECT_FALSE(xmlLoader::set_property(node, "caption_pos", "5x6"));  // forwarded, still false
    // The return value cannot show that the link worked, so the moved label is the proof.
    EXPECT_EQ(node->getChildByName("inner")->getChildByName("label")->getPosition(), Vec2(5, 6));
    EXPECT_FALSE(xmlLoader::set_property(node, "lost", "5x6"));
    // A link onto itself ends with a message instead of recursing forever.
    EXPECT_FALSE(xmlLoader::set_property(node, "self", "1"));
    EXPECT_TRUE(logged("property link loops [self]"));
}

TEST_F(LoaderTest, CallbackDescriptions) {
    IntrusivePtr<NodeExt_> owner = create<NodeExt_>();
    pugi::xml_document doc;
    doc.load_string(R"(<node><events><l name="show"><test_mark label="shown"/></l>
        <l name=""><test_mark label="blank"/></l></events></node>)");
    // owner has no name, so the marks below end in a bare "@".
    owner->load(doc.document_element());

    ccMenuCallback show = owner->getCallback("runevent:show");
    ASSERT_TRUE(show);
    show(nullptr);
    // Nothing after the colon means the list whose name is empty, so this runs "blank".
    ASSERT_TRUE(owner->getCallback("runevent:"));
    owner->getCallback("runevent:")(nullptr);
    EXPECT_EQ(journal(), (std::vector<std::string>{"shown@", "blank@"}));

    for (const char* address : {"openurl:https://example.org/?a=1;rm -rf /", "openurl", "openurl:"}) {
        ccMenuCallback open = owner->getCallback(address);
        ASSERT_TRUE(open) << address;
        open(nullptr);  // the desktop opens nothing
    }
    EXPECT_FALSE(owner->getCallback("close"));  // only layers close
    EXPECT_FALSE(owner->getCallback("nonsense"));
}

TEST_F(LoaderTest, CallbacksAreAnsweredByTheInnermostLoadingObject) {
    EXPECT_FALSE(xmlLoader::get_callback("runevent:x"));  // empty stack

    // Both files have a list "hit", so the mark tells which object answered: "inner" for the inner
    // node, "outerhit" for the outer one. "outer" exists only in the outer file, so its click
    // tests whether a name unknown inside is passed outwards; it is not.
    writeFile("ini/inner.xml", R"(<node type="nodeext" name="inner">
  <events><l name="hit"><test_mark label="inner"/></l></events>
  <children><node type="test_item" name="button" callback="runevent:hit"/>
            <node type="test_item" name="outerbutton" callback="runevent:outer"/></children>
</node>)");
    IntrusivePtr<Node> node = loadText("ini/outer.xml", R"(<node type="nodeext" name="outer">
  <events><l name="outer"><test_mark label="outer"/></l><l name="hit"><test_mark label="outerhit"/></l></events>
  <children><node template="ini/inner.xml"/></children>
</node>)");
    ASSERT_TRUE(node);
    Node* inner = node->getChildByName("inner");
    ASSERT_TRUE(inner);
    auto* button = dynamic_cast<MenuItem*>(inner->getChildByName("button"));
    auto* outerButton = dynamic_cast<MenuItem*>(inner->getChildByName("outerbutton"));
    ASSERT_TRUE(button && outerButton);
    button->activate();
    outerButton->activate();
    // The inner file's root was on the stack while its items loaded, and "runevent:" answers every name:
    // both items run lists of the inner node, which has no "outer".
    EXPECT_EQ(journal(), (std::vector<std::string>{"inner@inner"}));
}

TEST_F(LoaderTest, LoadByFolderAndFile) {
    // The two files share a name and differ in x, so the position read tells which one was loaded:
    // 5 from the folder, 9 from the top.
    writeFile("ini/a.xml", R"(<node x="5"/>)");
    writeFile("a.xml", R"(<node x="9"/>)");
    IntrusivePtr<NodeExt_> node = create<NodeExt_>();
    EXPECT_TRUE(node->load("ini", "a.xml"));
    EXPECT_EQ(node->getPositionX(), 5);
    // Reset so that the 5 below can only come from the second load, which checks that a slash at
    // the end of the folder is accepted.
    node->setPositionX(0);
    EXPECT_TRUE(node->load("ini/", "a.xml"));
    EXPECT_EQ(node->getPositionX(), 5);
    EXPECT_TRUE(node->load("", "a.xml"));
    EXPECT_EQ(node->getPositionX(), 9);
    EXPECT_FALSE(node->load("ini", "none.xml"));
    // A load that fails must also leave nothing on the stack, or later callbacks would be answered
    // by the wrong object.
    EXPECT_TRUE(xmlLoader::loading_stack.empty());
    // The object keeps its class whatever type the file names.
    writeFile("ini/typed.xml", R"(<node type="sprite" y="2"/>)");
    EXPECT_TRUE(node->load(std::string("ini/typed.xml")));
    EXPECT_EQ(node->getPositionY(), 2);
}

TEST_F(LoaderTest, ObjectIsTopOfTheStackWhileItLoads) {
    // A class that loads its own description in its init sees itself on top of the stack.
    struct SelfLoading : NodeExt_ {
        bool init() override {
            if (!NodeExt_::init()) return false;
            pugi::xml_document doc;
            doc.load_string(
                R"(<node><children><node type="test_item" name="b" callback="runevent:me"/></children>
                <events><l name="me"><test_mark label="me"/></l></events></node>)");
            // load puts this object on the loading stack while the children are made, so the
            // item's "runevent:me" is answered by it. The list stands after the item in the file,
            // which does not matter because the click comes when loading is over.
            load(doc.document_element());
            return true;
        }
    };
    IntrusivePtr<SelfLoading> node = create<SelfLoading>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getReferenceCount(), 1u);  // the stack's reference was given back
    static_cast<MenuItem*>(node->getChildByName("b"))->activate();
    EXPECT_EQ(journal(), (std::vector<std::string>{"me@"}));
}

TEST_F(LoaderTest, StoredActionsAreKeptByNameAndRunByEvents) {
    IntrusivePtr<Node> node = loadText("ini/actions.xml", R"(<node type="layerext" name="panel">
  <actions>
    <action name="slide" value="MoveBy[1,100,0]"/>
    <action name="slide" value="MoveBy[1,40,0]"/>
    <action name="broken" value="NoSuchAction[1]"/>
    <action name="spin" value="RotateBy[2, 90]"/>
  </actions>
  <children><node type="node" name="arrow"/></children>
  <events><l name="appearance"><runaction action="slide"/><runaction action="spin" target="arrow"/></l></events>
</node>)");
    auto* ext = dynamic_cast<NodeExt*>(node.get());
    ASSERT_TRUE(ext);
    ASSERT_TRUE(ext->getAction("slide"));
    EXPECT_FLOAT_EQ(static_cast<FiniteTimeAction*>(ext->getAction("slide").get())->getDuration(), 1);
    EXPECT_TRUE(ext->getActions().count("broken"));  // kept under its name, empty
    EXPECT_FALSE(ext->getAction("broken"));
    EXPECT_FALSE(ext->getAction("missing"));

    scene->addChild(node);  // the appearance runs the stored actions
    // 12 frames of 0.25 make 3 seconds, enough for the 1 second slide and the 2 second spin.
    frames(12, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40);  // the later "slide" replaced the first
    EXPECT_FLOAT_EQ(node->getChildByName("arrow")->getRotation(), 90);
}

TEST_F(LoaderTest, ActionAndAnimationPropertiesRunAtOnce) {
    // "Nonsense" yields no action but does not stop the node's other properties, so c still gets x
    // = 3.
    IntrusivePtr<Node> node = loadText("ini/run.xml", R"(<node type="node"><children>
  <node type="node" name="a" action="MoveTo[1,##far##,0]"/>
  <node type="node" name="b" animation="Sequence[DelayTime[0.5],Hide[]]"/>
  <node type="node" name="c" action="Nonsense" x="3"/>
</children></node>)");
    ASSERT_TRUE(node);
    scene->addChild(node);
    // 2 seconds cover the 1 second move and the 0.5 second delay before Hide.
    frames(4, 0.5f);
    // The macro was not defined: its bare name is no number.
    EXPECT_FLOAT_EQ(node->getChildByName("a")->getPositionX(), 0);
    EXPECT_FALSE(node->getChildByName("b")->isVisible());
    EXPECT_EQ(node->getChildByName("c")->getPositionX(), 3);

    xmlLoader::set_macro("far", "80");
    IntrusivePtr<Node> again =
        loadText("ini/run2.xml", R"(<node type="node" action="MoveTo[1,##far##,0]"/>)");
    // The macro is erased before the first frame, yet the node ends at 80: macros are replaced
    // while the file loads, not when the action runs.
    xmlLoader::erase_macro("far");
    scene->addChild(again);
    frames(3, 0.5f);
    EXPECT_FLOAT_EQ(again->getPositionX(), 80);
}
