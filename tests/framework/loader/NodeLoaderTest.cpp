// Building node trees from descriptions: templates and reuse, children and their z order, parallax
// children, events, node types, and descriptions that must not take the loader down.
#include <functional>

#include "LoaderFixture.h"

using namespace cocos2d;
using loadertest::journal;
using loadertest::LoaderTest;

namespace {

// The panel sets x but no y, and the title y but no x, so a test can tell which values came from
// here. "deep" sits two levels down, so it is reached by the path "body/deep" and not by looking
// among the panel's direct children.
const char* kPanelTemplate = R"(<node type="node" name="panel" x="5">
  <children>
    <node type="sprite" name="title" y="1"/>
    <node type="node" name="body"><children><node type="node" name="deep"/></children></node>
  </children>
</node>)";

}  // namespace

// The title entry carries no type, so it can only work by finding the template's child by name.
// That child ends at (3, 1): x 3 from the entry, y 1 kept from the template. The three children
// expected are title, body and extra.
TEST_F(LoaderTest, RootTemplateIsBuiltFirstAndTheElementAppliesOverIt) {
    writeFile("ini/panel.xml", kPanelTemplate);
    IntrusivePtr<Node> node =
        loadText("ini/screen.xml", R"(<node template="ini/panel.xml" name="screen" y="7">
  <children><node name="title" x="3"/><node type="node" name="extra"/></children>
</node>)");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getName(), "screen");
    EXPECT_EQ(node->getPositionX(), 5);  // from the template
    EXPECT_EQ(node->getPositionY(), 7);  // from the element
    // The entry named like the template's child modifies it instead of adding a second one.
    ASSERT_EQ(node->getChildrenCount(), 3);
    Node* title = node->getChildByName("title");
    // Being a Sprite proves this is the template's own child, since the entry that modified it
    // states no type to build from.
    ASSERT_TRUE(dynamic_cast<Sprite*>(title));
    EXPECT_EQ(title->getPositionX(), 3);
    EXPECT_EQ(title->getPositionY(), 1);
    EXPECT_TRUE(node->getChildByName("extra"));
}

// Each entry carries its own tag, so the checks can tell which node it landed on. Entries 11 and
// 12 must find nodes the template already made, while 13 and 14 must make new ones although 13 has
// the name of an existing child.
TEST_F(LoaderTest, ChildReuseOrder_TemplateThenPathThenNameThenType) {
    writeFile("ini/panel.xml", kPanelTemplate);
    writeFile("ini/badge.xml", R"(<node type="sprite" name="badge"/>)");
    // Macros are set on the loader itself and not passed to a load, so a test that sets one also
    // erases it, or later loads would still expand it.
    xmlLoader::set_macro("badgefile", "badge");
    IntrusivePtr<Node> node = loadText("ini/screen.xml", R"(<node template="ini/panel.xml">
  <children>
    <node path="body/deep" name="deep" tag="11"/>
    <node path="body/missing" name="title" tag="12"/>
    <node template="ini/##badgefile##.xml" name="title" tag="13"/>
    <node type="node" name="fresh" tag="14"/>
  </children>
</node>)");
    ASSERT_TRUE(node);
    xmlLoader::erase_macro("badgefile");
    ASSERT_TRUE(node->getChildByName("body"));
    ASSERT_TRUE(node->getChildByName("body")->getChildByName("deep"));
    // The node is looked up through "body" on purpose: reuse by path modifies it where it is and
    // does not move it up to the element's parent.
    EXPECT_EQ(node->getChildByName("body")->getChildByName("deep")->getTag(), 11);  // path wins over name
    EXPECT_EQ(node->getChildByName("title")->getTag(), 12);  // the path found nothing: the name did
    // A template wins over reuse: a new node named "title" joins beside the old one.
    Node* badge = node->getChildByTag(13);
    // The entry has no type, so the Sprite can only come from badge.xml. Its name was "badge"
    // there, and the entry's own attribute then replaced it with "title".
    ASSERT_TRUE(dynamic_cast<Sprite*>(badge));
    EXPECT_EQ(badge->getName(), "title");
    EXPECT_TRUE(node->getChildByTag(14));
    EXPECT_EQ(node->getChildrenCount(), 4);
}

// The badge file exists under the expanded name, so a null result shows that the root's template
// path was taken as written. The template of a child entry is expanded, as the reuse test above
// relies on.
TEST_F(LoaderTest, RootTemplatePathIsNotMacroExpanded) {
    writeFile("ini/badge.xml", R"(<node type="sprite" name="badge"/>)");
    xmlLoader::set_macro("badgefile", "badge");
    IntrusivePtr<Node> node = loadText("ini/screen.xml", R"(<node template="ini/##badgefile##.xml"/>)");
    xmlLoader::erase_macro("badgefile");
    EXPECT_FALSE(node);
}

// The chain is c, then b.xml, then a.xml, applied from the far end: a gives (1, 1), b changes x to
// 2, and c adds only its name. In the reverse order a.xml would win and leave x at 1.
TEST_F(LoaderTest, TemplateChainsApplyOldestFirst) {
    writeFile("ini/a.xml", R"(<node type="node" x="1" y="1" name="a"/>)");
    writeFile("ini/b.xml", R"(<node template="ini/a.xml" x="2" name="b"/>)");
    IntrusivePtr<Node> host = loadText("ini/host.xml", R"(<node type="node"><children>
  <node type="node" template="ini/b.xml" name="c"/>
</children></node>)");
    ASSERT_TRUE(host);
    Node* c = host->getChildByName("c");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getPosition(), Vec2(2, 1));

    // Applied to an existing node, the template chain comes before the element's own attributes.
    IntrusivePtr<Node> existing(Node::create());
    pugi::xml_document doc;
    doc.load_string(R"(<node template="ini/b.xml" y="9"/>)");
    xmlLoader::load(existing, doc.document_element(), false);
    // x is 2 from b.xml over the 1 of a.xml, and y is the element's 9 over the 1 of a.xml. The
    // name stays "b" because the element gives none.
    EXPECT_EQ(existing->getPosition(), Vec2(2, 9));
    EXPECT_EQ(existing->getName(), "b");
}

TEST_F(LoaderTest, ZOrderIsSetBeforeTheChildIsAdded) {
    // A parent that notes each child's z order at the moment it joins.
    class NotingParent : public Node {
    public:
        using Node::addChild;
        // It reads the child's own z order, not the argument, and does so before the base call,
        // because Node::addChild stores the argument in the child and would hide a z order that
        // was set too late.
        void addChild(Node* child, int localZOrder, const std::string& name) override {
            joined.push_back(name + ":" + std::to_string(child->getLocalZOrder()));
            Node::addChild(child, localZOrder, name);
        }
        std::vector<std::string> joined;
    };
    IntrusivePtr<NotingParent> parent = make<NotingParent>();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<node>
  <children>
    <node type="node" name="top" z="5"/>
    <node type="node" name="bottom" z="-3"/>
    <node type="node" name="middle"/>
  </children>
</node>)"));
    xmlLoader::load(parent, doc.document_element(), false);
    EXPECT_EQ(parent->joined, (std::vector<std::string>{"top:5", "bottom:-3", "middle:0"}));
    // Adding a child only marks the list as unsorted. Cocos sorts it on the next visit, and no
    // frame runs here, so the test sorts by hand before reading the order.
    parent->sortAllChildren();
    std::vector<std::string> order;
    for (Node* child : parent->getChildren())
        order.push_back(child->getName() + ":" + std::to_string(child->getLocalZOrder()));
    EXPECT_EQ(order, (std::vector<std::string>{"bottom:-3", "middle:0", "top:5"}));
}

// Adding a child to a running node calls its onEnter at once, inside addChild. If the loader added
// the layer before reading its children and events, the appearance list would be missing or would
// not find "inner".
TEST_F(LoaderTest, ChildEntersAfterItsWholeDescriptionIsApplied) {
    // A running parent: the child's "appearance" (run in onEnter) sees its children and events already.
    IntrusivePtr<Node> parent(Node::create());
    scene->addChild(parent);
    frame();
    writeFile("ini/child.xml", R"(<node><children>
  <node type="layerext" name="late">
    <children><node type="node" name="inner"/></children>
    <events><list name="appearance"><test_mark label="seen" target="inner"/></list></events>
  </node>
</children></node>)");
    XmlDocumentPtr doc = loadXmlDocument("ini/child.xml");
    xmlLoader::load(parent, doc->document_element(), false);
    // No frame runs between the load and this check, so the event must have fired during the load
    // itself, and exactly once.
    EXPECT_EQ(journal(), (std::vector<std::string>{"seen@inner"}));
}

TEST_F(LoaderTest, ParallaxChildrenOfAnyTagGetTheirRatioAndOffset) {
    IntrusivePtr<Node> node = loadText("ini/parallax.xml", R"(<node type="paralax">
  <children>
    <far type="node" name="far" ratio="0.5x0" offset="10x20" z="-1"/>
    <near type="sprite" name="near" ratio="1x1"/>
  </children>
</node>)");
    auto* parallax = dynamic_cast<ParallaxNode*>(node.get());
    ASSERT_TRUE(parallax);
    ASSERT_EQ(parallax->getChildrenCount(), 2);
    Node* far = parallax->getChildByName("far");
    ASSERT_TRUE(far);
    // The parallax node is still at the origin, so the ratio contributes nothing and the child's
    // place is the bare offset.
    EXPECT_EQ(far->getPosition(), Vec2(10, 20));
    EXPECT_EQ(far->getLocalZOrder(), -1);
    scene->addChild(parallax);
    parallax->setPosition(100, 0);
    // ParallaxNode works out its children's places when it is visited, so the new position shows
    // in them only after a frame.
    frame();
    // On screen the far child moved half as far as the parallax node, the near one all the way.
    EXPECT_FLOAT_EQ(parallax->getPositionX() + far->getPositionX(), 10 + 50);
    EXPECT_FLOAT_EQ(parallax->getPositionX() + parallax->getChildByName("near")->getPositionX(), 100);
}

// Entry "a" has a type nobody registered, and "b" has no type, no template and no existing node to
// reuse. Both are dropped with a log line, while "c" after them is still built, so one bad entry
// does not cost its siblings.
TEST_F(LoaderTest, UnknownTypesAndTagsAreSkippedAndLoadingGoesOn) {
    IntrusivePtr<Node> node = loadText("ini/bad.xml", R"(<node type="node" nosuchproperty="1">
  <children>
    <node type="nosuchtype" name="a"/>
    <node name="b"/>
    <node type="node" name="c"/>
  </children>
  <nosuchtag/>
  <actions><a name="x" value="Show[]"/></actions>
</node>)");
    ASSERT_TRUE(node);
    EXPECT_TRUE(logged("Factory say: type [nosuchtype] not registred"));
    EXPECT_TRUE(logged("xmlLoader (getorbuild_node): empty type. xml node path: [/node/children/node]"));
    ASSERT_EQ(node->getChildrenCount(), 1);
    EXPECT_TRUE(node->getChildByName("c"));
}

// A load that cannot produce a node returns null, whether the type, the file or the XML is at
// fault, so callers have to check the result.
TEST_F(LoaderTest, RootWithoutTypeOrFileGivesNothing) {
    EXPECT_FALSE(loadText("ini/notype.xml", R"(<node x="1"/>)"));
    EXPECT_TRUE(logged("xmlLoader (load_node): empty type. xml node path: [/node]"));
    EXPECT_FALSE(xmlLoader::load_node("ini/missing.xml"));
    EXPECT_FALSE(loadText("ini/empty.xml", ""));
    EXPECT_FALSE(loadText("ini/garbage.xml", "<<<not xml"));
    EXPECT_FALSE(xmlLoader::load_node<Sprite>(std::string("ini/notype.xml")));
    writeFile("ini/layer.xml", R"(<node type="layerext"/>)");
    EXPECT_TRUE(xmlLoader::load_node<LayerExt>("ini/layer.xml"));
    // The typed load also returns null when a node was built but is of another class: the same
    // file gives a LayerExt on request, but no Sprite.
    EXPECT_FALSE(xmlLoader::load_node<Sprite>("ini/layer.xml"));
}

TEST_F(LoaderTest, TemplateAndIncludeCyclesLogThePathAndStop) {
    // Roots naming each other as templates.
    writeFile("ini/a.xml", R"(<node template="ini/b.xml"/>)");
    writeFile("ini/b.xml", R"(<node template="ini/a.xml"/>)");
    // No file in the cycle states a type, so once the repeat is refused there is nothing to build.
    // The log lists the files in the order they were entered, with the repeated one last.
    EXPECT_FALSE(xmlLoader::load_node("ini/a.xml"));
    EXPECT_TRUE(logged("[ini/a.xml > ini/b.xml > ini/a.xml]"));
    // Asking for the type walks the templates separately from building, so it needs its own stop
    // and logs its own message.
    EXPECT_EQ(xmlLoader::get_node_type("ini/a.xml"), "");
    EXPECT_TRUE(logged("template cycle [ini/a.xml]"));

    // A file that includes itself as a child: the repeat is skipped, the rest of the file loads.
    logLines.clear();
    IntrusivePtr<Node> self = loadText("ini/self.xml", R"(<node type="node" name="outer"><children>
  <node template="ini/self.xml" name="again"/><node type="node" name="after"/>
</children></node>)");
    ASSERT_TRUE(self);
    EXPECT_TRUE(logged("description includes itself [ini/self.xml > ini/self.xml]"));
    EXPECT_FALSE(self->getChildByName("again"));
    EXPECT_TRUE(self->getChildByName("after"));

    // Another spelling of the same file is the same file.
    logLines.clear();
    // The three spellings differ as text but lead to the same file. Were they compared as written,
    // each would pass as a new file and be entered again. The log still shows the spelling used in
    // the description.
    IntrusivePtr<Node> spelled = loadText("ini/spelled.xml", R"(<node type="node"><children>
  <node template="ini//spelled.xml" name="a"/><node template="ini/./spelled.xml" name="b"/>
  <node template="ini/../ini/spelled.xml" name="c"/>
</children></node>)");
    ASSERT_TRUE(spelled);
    EXPECT_EQ(spelled->getChildrenCount(), 0);
    EXPECT_TRUE(logged("description includes itself [ini/spelled.xml > ini//spelled.xml]"));

    // A template chain applied to an existing node.
    writeFile("ini/c.xml", R"(<node template="ini/c.xml" x="4"/>)");
    IntrusivePtr<Node> existing(Node::create());
    pugi::xml_document doc;
    doc.load_string(R"(<node template="ini/c.xml" y="2"/>)");
    // c.xml names itself as its template. It is applied once, giving x 4, the repeat is refused,
    // and the element's own y 2 comes last, so a cycle does not lose the values already found.
    xmlLoader::load(existing, doc.document_element(), false);
    EXPECT_EQ(existing->getPosition(), Vec2(4, 2));
}

TEST_F(LoaderTest, DeepNestingIsCutOffWithAMessage) {
    std::string xml;
    for (int i = 0; i < 400; ++i)
        xml += R"(<node type="node"><children>)";
    for (int i = 0; i < 400; ++i)
        xml += "</children></node>";
    IntrusivePtr<Node> node = loadText("ini/deep.xml", xml);
    ASSERT_TRUE(node);
    EXPECT_TRUE(logged("elements nested too deep"));
    int depth = 0;
    // Each level holds at most one child, so following the first child walks the whole tree, and
    // depth counts the steps below the root.
    for (Node* n = node; n->getChildrenCount() > 0; n = n->getChildren().at(0))
        ++depth;
    // The cut drops what lies below the limit and keeps what was built above it, so an ordinary
    // depth of nesting still loads.
    EXPECT_GT(depth, 50);
    EXPECT_LT(depth, 400);
}

// No cycle, yet files that each use the next ten times multiply the tree by ten per file: one load
// builds a bounded number of nodes, logs the file it began with, and what it built stands.
TEST_F(LoaderTest, FilesThatFanOutStopAtTheNodesOfOneLoad) {
    // Files 0 to files-1 each use the next one ten times, and the last is a single bare node that
    // ends the chain. The files differ in name all the way down, so the check for cycles has
    // nothing to catch.
    auto writeChain = [this](const std::string& stem, int files) {
        for (int k = 0; k < files; ++k) {
            std::string xml = R"(<node type="node"><children>)";
            for (int i = 0; i < 10; ++i)
                xml += R"(<node template="ini/)" + stem + std::to_string(k + 1) + R"(.xml"/>)";
            writeFile("ini/" + stem + std::to_string(k) + ".xml", xml + "</children></node>");
        }
        writeFile("ini/" + stem + std::to_string(files) + ".xml", R"(<node type="node"/>)");
    };
    // A lambda held by auto cannot name itself in its own body, so it is kept in a std::function
    // and captured by reference.
    std::function<int(Node*)> countNodes = [&countNodes](Node* node) {
        int count = 1;
        for (Node* child : node->getChildren())
            count += countNodes(child);
        return count;
    };

    writeChain("small", 3);
    IntrusivePtr<Node> small = xmlLoader::load_node("ini/small0.xml");
    ASSERT_TRUE(small);
    // Three files that fan out give 1 + 10 + 100 + 1000 = 1111 nodes, which must load whole and
    // without a message.
    EXPECT_EQ(countNodes(small), 1111);
    EXPECT_FALSE(logged("nodes"));

    // Nine files that fan out would give over 1.1 billion nodes, so without a bound this load
    // would not finish in any useful time or memory.
    writeChain("fan", 9);
    IntrusivePtr<Node> fan = xmlLoader::load_node("ini/fan0.xml");
    ASSERT_TRUE(fan);
    EXPECT_TRUE(logged("one load of [ini/fan0.xml] builds more than"));
    // The two bounds frame the limit without fixing it: more nodes than the small tree needs, and
    // no more than 10000.
    EXPECT_GT(countNodes(fan), 1111);
    EXPECT_LE(countNodes(fan), 10000);

    // The next load counts from nothing.
    logLines.clear();
    // This load follows one that ran into the limit. A count carried over from it would cut this
    // tree short of its 1111 nodes.
    small = xmlLoader::load_node("ini/small0.xml");
    EXPECT_EQ(countNodes(small), 1111);
    EXPECT_FALSE(logged("nodes"));
}

TEST_F(LoaderTest, PathsThatNameAnAncestorAreNotAdopted) {
    // A new child is not in the tree yet while its children load: "." is the child itself.
    IntrusivePtr<Node> node = loadText("ini/loop.xml", R"(<node type="node" name="root"><children>
  <node type="node" name="child"><children><node path="." x="3"/><node path="/" tag="77"/></children></node>
</children></node>)");
    ASSERT_TRUE(node);
    Node* child = node->getChildByName("child");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->getPositionX(), 3);  // reused and modified in place
    EXPECT_EQ(child->getChildrenCount(), 0);
    // Had either path led the loader to put the root under its own descendant, the root would now
    // have a parent and the tree would be a loop.
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_TRUE(logged("cannot become a child of itself"));

    // Applied to a node already in a tree, ".." reaches the root, which stays where it is.
    logLines.clear();
    pugi::xml_document doc;
    doc.load_string(R"(<node><children><node path=".." y="4"/></children></node>)");
    // The child has a parent by now, so ".." leads to the root. The root takes y 4 like any reused
    // node, but it is not moved under the child.
    xmlLoader::load(child, doc.document_element(), false);
    EXPECT_EQ(node->getPositionY(), 4);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(child->getChildrenCount(), 0);
    EXPECT_TRUE(logged("cannot become a child of itself"));
}

// unit.xml has no type and mid.xml an empty one, which counts as none, so the search goes on to
// base.xml and finds "sprite". In own.xml the file's own type wins and its template is not
// consulted for it.
TEST_F(LoaderTest, NodeTypeFollowsRootTemplates) {
    writeFile("ini/base.xml", R"(<node type="sprite"/>)");
    writeFile("ini/mid.xml", R"(<node template="ini/base.xml" type=""/>)");
    writeFile("ini/unit.xml", R"(<node template="ini/mid.xml"/>)");
    writeFile("ini/own.xml", R"(<node type="menuext" template="ini/base.xml"/>)");
    writeFile("ini/neither.xml", R"(<node x="1"/>)");
    EXPECT_EQ(xmlLoader::get_node_type("ini/unit.xml"), "sprite");
    EXPECT_EQ(xmlLoader::get_node_type("ini/own.xml"), "menuext");
    EXPECT_EQ(xmlLoader::get_node_type("ini/neither.xml"), "");
    EXPECT_EQ(xmlLoader::get_node_type("ini/missing.xml"), "");
}

TEST_F(LoaderTest, EventsAreBuiltByTagWithExpandedParameters) {
    xmlLoader::set_macro("who", "me");
    pugi::xml_document doc;
    doc.load_string(R"(<test_mark label="hi-##who##" targettags="1,2"><sub/><sub2/></test_mark>)");
    IntrusivePtr<EventBase> event = xmlLoader::load_event(doc.document_element());
    xmlLoader::erase_macro("who");
    ASSERT_TRUE(event);
    // The macro in the label is expanded first, giving "hi-me", and the names of the two child
    // elements follow in document order.
    EXPECT_EQ(event->getParam("label"), "hi-me+sub+sub2");
    EXPECT_EQ(event->getTargetTags(), (std::vector<int>{1, 2}));

    // Loading new text destroys the old tree and makes handles into it invalid, so the document
    // element is fetched again for each case.
    doc.load_string(R"(<sprite/>)");
    EXPECT_FALSE(xmlLoader::load_event(doc.document_element()));  // a key that builds no event
    doc.load_string(R"(<nosuchevent/>)");
    EXPECT_FALSE(xmlLoader::load_event(doc.document_element()));
    EXPECT_TRUE(logged("Factory say: type [nosuchevent] not registred"));
}

// The misspelt property stands on both the root and its child, which makes the second one the
// repeat that must stay silent. The root has no name, hence the empty brackets in the messages.
TEST_F(LoaderTest, ChildTagsAndPropertiesNoClassTakesAreToldOncePerFile) {
    const char* text = R"(<node type="sprite" scael="2x2">
  <events><list name="e"><test_mark label="x"/></list></events>
  <items><a name="i"/></items><somethingelse/>
  <children><node type="sprite" name="a" scael="1x1"/></children>
</node>)";
    IntrusivePtr<Node> node = loadText("ini/plain.xml", text);
    ASSERT_TRUE(node);
    EXPECT_TRUE(logged("ini/plain.xml: no class of node [] reads the element [events]"));
    EXPECT_TRUE(logged("ini/plain.xml: no class of node [] reads the element [somethingelse]"));
    EXPECT_TRUE(logged("ini/plain.xml: no class of node [] takes the property [scael]"));
    // Lines are counted by the property alone, because a message about the child would carry the
    // name "a" and slip past a search for the root's full line.
    int told = 0;
    for (const std::string& line : logLines)
        if (line.find("[scael]") != std::string::npos) ++told;
    EXPECT_EQ(told, 1);
}
