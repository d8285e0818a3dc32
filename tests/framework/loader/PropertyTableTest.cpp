// The property table: every group of built-in properties on the classes they apply to, the id and name
// hooks of loadable nodes, and the table's own bookkeeping.
#include "LoaderFixture.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "engine/support/Corpus.h"
#include "framework/documents/mlUserData.h"
#include "framework/resources/ImageManager.h"
#include "framework/widgets/Text.h"

using namespace cocos2d;
using loadertest::ClaimingNode;
using loadertest::LoaderTest;

namespace {

IntrusivePtr<Node> nodeWith(const std::string& name, const std::string& value) {
    IntrusivePtr<Node> node(Node::create());
    node->setContentSize(Size(10, 20));
    EXPECT_TRUE(xmlLoader::set_property(node, name, value)) << name << "=" << value;
    return node;
}

}  // namespace

TEST_F(LoaderTest, PositionsWithScreenPrefixesOffsetsAndRanges) {
    struct Case {
        const char* name;
        const char* value;
        Vec2 expected;
    };
    const Case cases[] = {
        {"pos", "12x34", Vec2(12, 34)},
        {"pos", "right:frame:0x0.5", Vec2(W, H / 2)},
        {"pos", "right:-10x20", Vec2(W - 10, 20)},
        {"pos", "top:5x-5", Vec2(5, H - 5)},
        {"pos", "frame:0.5x0.5:add:3x4", Vec2(W / 2 + 3, H / 2 + 4)},
        {"pos", "12", Vec2(0, 0)},
        {"posinterval", "100x200", Vec2(100, 200)},
        {"posinterval", "5..1x0", Vec2(5, 0)},
        {"posradius", "radius:10,circlepos:1,circlecount:4,pos:100x100", Vec2(100, 110)},
        {"posradius", "radius:10,circlepos:0,circlecount:4,scale:2x1", Vec2(20, 0)},
    };
    for (const Case& c : cases) {
        IntrusivePtr<Node> node = nodeWith(c.name, c.value);
        EXPECT_NEAR(node->getPositionX(), c.expected.x, 1e-3) << c.name << "=" << c.value;
        EXPECT_NEAR(node->getPositionY(), c.expected.y, 1e-3) << c.name << "=" << c.value;
    }
    IntrusivePtr<Node> node = nodeWith("x", "7");
    xmlLoader::set_property(node, "y", "8");
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));

    for (int i = 0; i < 20; ++i) {
        IntrusivePtr<Node> drawn = nodeWith("posinterval", "10..20x5");
        EXPECT_GE(drawn->getPositionX(), 10);
        EXPECT_LE(drawn->getPositionX(), 20);
        EXPECT_EQ(drawn->getPositionY(), 5);
    }
    // A value without "x", and a circle index outside the circle, change nothing.
    EXPECT_EQ(nodeWith("posinterval", "15")->getPosition(), Vec2::ZERO);
    EXPECT_EQ(nodeWith("posradius", "radius:10,circlepos:4,circlecount:4")->getPosition(), Vec2::ZERO);
    EXPECT_EQ(nodeWith("posradius", "radius:10")->getPosition(), Vec2::ZERO);
}

TEST_F(LoaderTest, TransformSizeVisibilityAndOrderProperties) {
    EXPECT_EQ(nodeWith("scale", "2x3")->getScaleX(), 2);
    EXPECT_EQ(nodeWith("scale", "2x3")->getScaleY(), 3);
    EXPECT_EQ(nodeWith("scale", "2")->getScaleY(), 0);  // a single number is no point
    EXPECT_EQ(nodeWith("rotation", "45")->getRotation(), 45);
    EXPECT_EQ(nodeWith("size", "30x40")->getContentSize(), Size(30, 40));
    EXPECT_EQ(nodeWith("center", "0x1")->getAnchorPoint(), Vec2(0, 1));
    EXPECT_FALSE(nodeWith("visible", "no")->isVisible());
    EXPECT_TRUE(nodeWith("visible", "yes")->isVisible());
    EXPECT_EQ(nodeWith("z", "-4")->getLocalZOrder(), -4);
    EXPECT_EQ(nodeWith("globalzorder", "3")->getGlobalZOrder(), 3.0f);
    EXPECT_EQ(nodeWith("tag", "17")->getTag(), 17);
    EXPECT_EQ(nodeWith("name", "hero")->getName(), "hero");
    EXPECT_TRUE(nodeWith("cascadecolor", "yes")->isCascadeColorEnabled());
    EXPECT_TRUE(nodeWith("cascadeopacity", "true")->isCascadeOpacityEnabled());
    EXPECT_EQ(nodeWith("opacity", "128")->getOpacity(), 128);
    EXPECT_EQ(nodeWith("opacity", "300")->getOpacity(), 255);  // cut to a byte's top, not wrapped round
    EXPECT_EQ(nodeWith("color", "ff8000")->getColor(), Color3B(255, 128, 0));
    EXPECT_EQ(nodeWith("color", "")->getColor(), Color3B::WHITE);

    // Stretch: the content of 10 x 20 fitted to 100 x 100, uniformly by the smaller factor.
    IntrusivePtr<Node> fitted = nodeWith("strech", "100x100:min");
    EXPECT_FLOAT_EQ(fitted->getScaleX(), 5);
    EXPECT_FLOAT_EQ(fitted->getScaleY(), 5);
    IntrusivePtr<Node> both = nodeWith("strech", "100x100:xy");
    EXPECT_FLOAT_EQ(both->getScaleX(), 10);
    EXPECT_FLOAT_EQ(both->getScaleY(), 5);
    EXPECT_FLOAT_EQ(nodeWith("strech", "100x40")->getScaleX(), 1);  // no mode: unchanged
}

// A number property out of its bound is cut to it, or refused and the node left as it was, with a log line
// naming the file, the property and the value.
TEST_F(LoaderTest, PlacesSizesScalesAndAnchorsThatAreNoFiniteNumberAreRefused) {
    // Before, a place of "nanx3" put the node at NaN, where it was never drawn nor touched again.
    struct Case {
        const char* name;
        const char* value;
        Vec2 (*read)(const Node&);
        Vec2 expected;
        const char* told;  // the coordinate refused, as the log shows it
    };
    auto pos = [](const Node& node) { return node.getPosition(); };
    auto size = [](const Node& node) {
        return Vec2(node.getContentSize().width, node.getContentSize().height);
    };
    auto scale = [](const Node& node) { return Vec2(node.getScaleX(), node.getScaleY()); };
    auto anchor = [](const Node& node) { return node.getAnchorPoint(); };
    const Vec2 anchorBefore = Node::create()->getAnchorPoint();
    const Case cases[] = {
        {"pos", "12x-30", pos, Vec2(12, -30), nullptr},
        {"pos", "nanx3", pos, Vec2(0, 0), "[nan]"},
        // the coordinate as the setter holds it, a float
        {"pos", "4x1e30", pos, Vec2(0, 0), "[1.00000002e+30]"},
        {"size", "100x-96", size, Vec2(100, -96), nullptr},
        {"size", "infx5", size, Vec2(10, 20), "[inf]"},
        {"scale", "0.75x0.75", scale, Vec2(0.75f, 0.75f), nullptr},
        {"scale", "nanxnan", scale, Vec2(1, 1), "[nan]"},
        {"scale", "1e9x1", scale, Vec2(1, 1), "[1e+09]"},
        // a shade is one pixel drawn this large
        {"scale", "4000x4000", scale, Vec2(4000, 4000), nullptr},
        {"center", "0.5x1", anchor, Vec2(0.5f, 1), nullptr},
        {"center", "0.5xnan", anchor, anchorBefore, "[nan]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        logLines.clear();
        IntrusivePtr<Node> node = nodeWith(c.name, c.value);
        EXPECT_FLOAT_EQ(c.read(*node).x, c.expected.x);
        EXPECT_FLOAT_EQ(c.read(*node).y, c.expected.y);
        const std::string line = std::string("screen point ") + c.name + ": number";
        EXPECT_EQ(logged(line), c.told != nullptr);
        if (c.told) {
            EXPECT_TRUE(logged(line + " " + c.told));
        }
    }
}

TEST_F(LoaderTest, NumberPropertiesOutOfTheirBoundAreCutOrRefused) {
    struct Case {
        const char* name;
        const char* value;
        float (*read)(const Node&);
        float expected;
        bool logs;
    };
    auto x = [](const Node& node) { return node.getPositionX(); };
    auto rotation = [](const Node& node) { return node.getRotation(); };
    auto opacity = [](const Node& node) { return static_cast<float>(node.getOpacity()); };
    auto z = [](const Node& node) { return static_cast<float>(node.getLocalZOrder()); };
    auto tag = [](const Node& node) { return static_cast<float>(node.getTag()); };
    const Case cases[] = {
        {"x", "12", x, 12, false},
        {"x", "nan", x, 0, true},
        {"x", "1e30", x, 0, true},
        {"rotation", "inf", rotation, 0, true},
        // written to a byte, 300 wrapped round to 44
        {"opacity", "300", opacity, 255, true},
        {"opacity", "-5", opacity, 0, true},
        {"z", "1e12", z, 1e6f, true},
        // read whole, not cut off at the exponent
        {"opacity", "2e2", opacity, 200, false},
        {"z", "3.5e1", z, 35, false},
        {"tag", "4294967297", tag, -1, true},
        {"tag", "7", tag, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        logLines.clear();
        IntrusivePtr<Node> node = nodeWith(c.name, c.value);
        EXPECT_FLOAT_EQ(c.read(*node), c.expected);
        EXPECT_EQ(logged(std::string("screen ") + c.name + ": number") ||
                      logged(std::string("screen ") + c.name + ": whole count"),
                  c.logs);
        EXPECT_EQ(logged(std::string("[") + c.value + "]"), c.logs);

        // By id, as an event's "setproperty" sets it, the same row holds.
        logLines.clear();
        IntrusivePtr<Node> byId(Node::create());
        EXPECT_TRUE(xmlLoader::set_property(byId, xmlLoader::properties.at(c.name), c.value));
        EXPECT_FLOAT_EQ(c.read(*byId), c.expected);
        EXPECT_EQ(logged(std::string("[") + c.value + "]"), c.logs);
    }

    // A font size past any screen's would draw its glyphs without bound: refused, the size as it was.
    logLines.clear();
    IntrusivePtr<Node> text = loadText("ini/big.xml", R"(<node type="text" fontsize="100000" text="x"/>)");
    auto* label = dynamic_cast<Text*>(text.get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getFontSize(), 50);
    EXPECT_TRUE(logged("ini/big.xml fontsize: whole count [100000]"));
}

// The numbers inside "posinterval" and "posradius" are held to the screen as "x" is: refused, the node
// stays where it was; a radius past the screen is cut to its edge.
TEST_F(LoaderTest, DrawnAndCirclePositionsAreHeldToTheScreen) {
    const struct {
        const char* name;
        const char* value;
        Vec2 expected;
        const char* logs;
    } cases[] = {
        {"posinterval", "nanx5", Vec2::ZERO, "posinterval coordinate: number [nan]"},
        {"posinterval", "1e30..1e31x0", Vec2::ZERO, "[1e30..1e31]"},
        {"posinterval", "3x0..inf", Vec2::ZERO, "[0..inf]"},
        {"posinterval", "3x2junk", Vec2::ZERO, "[2junk]"},
        {"posradius", "radius:nan,circlepos:0,circlecount:4", Vec2::ZERO, "posradius radius: number [nan]"},
        {"posradius", "radius:1e30,circlepos:0,circlecount:4", Vec2(1e5f, 0), "[1e30]"},
        // an int's wrap would make 2^32 + 1 points one
        {"posradius", "radius:10,circlepos:0,circlecount:4294967297", Vec2::ZERO, "[4294967297]"},
        {"posradius", "radius:10,circlepos:-4294967295,circlecount:4", Vec2::ZERO, "[-4294967295]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        logLines.clear();
        IntrusivePtr<Node> node = nodeWith(c.name, c.value);
        EXPECT_NEAR(node->getPositionX(), c.expected.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), c.expected.y, 1e-3);
        EXPECT_TRUE(logged(c.logs)) << ::testing::PrintToString(logLines);
    }
}

TEST_F(LoaderTest, MacrosAreExpandedInValues) {
    xmlLoader::set_macro("px", "42");
    IntrusivePtr<Node> node = nodeWith("x", "##px##");
    xmlLoader::erase_macro("px");
    EXPECT_EQ(node->getPositionX(), 42);
}

TEST_F(LoaderTest, SpriteImagesFramesBlendingAndAlias) {
    writeImage("images/box.png", 8, 6);
    IntrusivePtr<Node> sprite = loadText("ini/sprite.xml", R"(<node type="sprite" image="images/box.png"
        blending="additive" alias="yes"/>)");
    auto* s = dynamic_cast<Sprite*>(sprite.get());
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->getTexture());
    EXPECT_EQ(s->getContentSize(), Size(8, 6));
    EXPECT_EQ(s->getBlendFunc().src, BlendFunc::ADDITIVE.src);
    EXPECT_EQ(s->getBlendFunc().dst, BlendFunc::ADDITIVE.dst);

    // A name known as a sprite frame takes the frame.
    writeSheet("images/sheet", {"a.png", "b.png"});
    ImageManager::getInstance()->reset();
    ImageManager::getInstance()->load("images/sheet.plist", "test");
    IntrusivePtr<Node> framed = loadText("ini/framed.xml", R"(<node type="sprite" image="test::b.png"/>)");
    ASSERT_TRUE(framed);
    EXPECT_EQ(static_cast<Sprite*>(framed.get())->getTextureRect(), Rect(8, 0, 8, 8));
    ImageManager::getInstance()->reset();

    // Sprite-only properties on another node are handled and change nothing.
    IntrusivePtr<Node> plain(Node::create());
    EXPECT_TRUE(xmlLoader::set_property(plain, "image", "images/box.png"));
    EXPECT_TRUE(xmlLoader::set_property(plain, "blending", "additive"));
    EXPECT_TRUE(xmlLoader::set_property(plain, "alias", "yes"));
    EXPECT_TRUE(xmlLoader::set_property(plain, "percent", "50"));

    // A missing image file leaves the sprite without a texture, and loading goes on.
    IntrusivePtr<Node> missing =
        loadText("ini/missing.xml", R"(<node type="sprite" image="images/none.png" x="3"/>)");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->getPositionX(), 3);

    // An empty name, as a macro for a row with nothing to show gives, is no image and no fault.
    logLines.clear();
    IntrusivePtr<Node> empty = loadText("ini/empty.xml", R"(<node type="sprite" image="" x="4"/>)");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(static_cast<Sprite*>(empty.get())->getTexture());
    EXPECT_EQ(empty->getPositionX(), 4);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(LoaderTest, ProgressTimerProperties) {
    writeImage("images/bar.png", 20, 4);
    IntrusivePtr<Node> node = loadText("ini/timer.xml", R"(<node type="progresstimer" image="images/bar.png"
        progresstype="bar" midpoint="0x0.5" barrate="1x0" percent="40"/>)");
    auto* timer = dynamic_cast<ProgressTimer*>(node.get());
    ASSERT_TRUE(timer);
    ASSERT_TRUE(timer->getSprite());
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::BAR);
    EXPECT_EQ(timer->getMidpoint(), Vec2(0, 0.5f));
    EXPECT_EQ(timer->getBarChangeRate(), Vec2(1, 0));
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
    xmlLoader::set_property(node, "progresstype", "Bar");
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::RADIAL);
}

TEST_F(LoaderTest, AliasAppliesOnlyInAWindow) {
    writeImage("images/box.png", 8, 6);
    FileUtils::getInstance()->setWritablePath(root.string() + "/save/");
    mlUserData::unload();
    auto store = std::make_unique<mlUserData>();
    const struct {
        const char* fullscreen;
        const char* alias;
        bool antiAlias;
    } cases[] = {{"no", "yes", false}, {"no", "no", true}, {"no", "yes", false},
                 {"yes", "no", false}, {"no", "no", true}, {"yes", "yes", true}};
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("use_fullscreen=") + c.fullscreen + " alias=" + c.alias);
        store->set("use_fullscreen", c.fullscreen);
        IntrusivePtr<Node> node =
            loadText("ini/alias" + std::to_string(++row) + ".xml",
                     std::string(R"(<node type="sprite" image="images/box.png" alias=")") + c.alias + "\"/>");
        auto* sprite = dynamic_cast<Sprite*>(node.get());
        ASSERT_TRUE(sprite && sprite->getTexture());
        EXPECT_EQ(sprite->getTexture()->isAntiAlias(), c.antiAlias);
    }
    store.reset();
    mlUserData::unload();
}

TEST_F(LoaderTest, ParticleResourceReloadsTheSystem) {
    KAV_SKIP_WITHOUT_CORPUS();
    // Data names its files inside the resource folders: the corpus file is copied there.
    std::ifstream corpus(std::string(KAV_CORPUS_DIR) + "/particles/Comet.plist", std::ios::binary);
    writeFile("particles/Comet.plist", std::string(std::istreambuf_iterator<char>(corpus), {}));
    IntrusivePtr<Node> node =
        loadText("ini/fx.xml", "<node type=\"particle\" resource=\"particles/Comet.plist\"/>");
    auto* particles = dynamic_cast<ParticleSystem*>(node.get());
    ASSERT_TRUE(particles);
    // Comet.plist's own values, none of them a default system's.
    EXPECT_EQ(particles->getTotalParticles(), 1000);
    EXPECT_FLOAT_EQ(particles->getDuration(), -1);
    EXPECT_FLOAT_EQ(particles->getAngle(), 46.85f);
    EXPECT_FLOAT_EQ(particles->getLife(), 0.1974f);
    EXPECT_FLOAT_EQ(particles->getStartSize(), 41.68f);
    // Another file, or none, on the same system: handled, and nothing breaks.
    EXPECT_TRUE(xmlLoader::set_property(node, "resource", "particles/none.plist"));
    scene->addChild(node);
    frames(3);
}

TEST_F(LoaderTest, MenusAndMenuItemsTakeEnabledAndCallback) {
    IntrusivePtr<Node> menu = loadText("ini/menu.xml", R"(<node type="menu" enabled="no">
  <children><node type="test_item" name="item" enabled="no" callback="nobody knows this"/></children>
</node>)");
    ASSERT_TRUE(dynamic_cast<Menu*>(menu.get()));
    EXPECT_FALSE(static_cast<Menu*>(menu.get())->isEnabled());
    auto* item = dynamic_cast<MenuItem*>(menu->getChildByName("item"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isEnabled());
    xmlLoader::set_property(menu, "enabled", "yes");
    EXPECT_TRUE(static_cast<Menu*>(menu.get())->isEnabled());
}

TEST_F(LoaderTest, TypeTemplateAndUnknownNames) {
    IntrusivePtr<Node> node(Node::create());
    EXPECT_TRUE(xmlLoader::set_property(node, "type", "sprite"));
    EXPECT_FALSE(xmlLoader::set_property(node, "template", "ini/a.xml"));
    EXPECT_FALSE(xmlLoader::set_property(node, "path", "a/b"));
    EXPECT_FALSE(xmlLoader::set_property(node, "duration", "1"));
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);

    EXPECT_FALSE(xmlLoader::set_property(node, "never_heard_of", "1"));
    ASSERT_TRUE(xmlLoader::properties.count("never_heard_of"));
    EXPECT_EQ(xmlLoader::properties["never_heard_of"], 0);
    EXPECT_FALSE(xmlLoader::set_property(nullptr, "pos", "1x1"));

    // An added name keeps the id it was first given, built-ins included.
    xmlLoader::add_property("test_extra", 90);
    xmlLoader::add_property("test_extra", 91);
    xmlLoader::add_property("pos", 99);
    EXPECT_EQ(xmlLoader::properties["test_extra"], 90);
    EXPECT_EQ(xmlLoader::properties["pos"], xmlLoader::kPropertyPos);
    EXPECT_EQ(xmlLoader::get_property_name(xmlLoader::kPropertyStrech), "strech");
}

TEST_F(LoaderTest, LoadableNodesClaimByIdAndByName) {
    writeImage("images/box.png", 8, 6);
    IntrusivePtr<Node> node = loadText("ini/claim.xml", R"(<node type="test_claiming" image="images/box.png"
        flavour="##f##" x="2" mystery="1"><extras value="a"/><extras value="b"/></node>)");
    auto* claiming = dynamic_cast<ClaimingNode*>(node.get());
    ASSERT_TRUE(claiming);
    EXPECT_EQ(claiming->claimedImage, "images/box.png");
    EXPECT_EQ(claiming->flavour, "##f##");  // the name hook gets the value as written
    EXPECT_EQ(claiming->getPositionX(), 2);
    EXPECT_EQ(claiming->extras, "ab");
    EXPECT_FALSE(xmlLoader::set_property(node, "mystery", "1"));
    EXPECT_TRUE(xmlLoader::set_property(node, "flavour", "x"));
}
