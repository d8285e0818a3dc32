/*
 * Checks a factory that builds reference-counted objects from string keys. A test registers
 * classes or functions under keys, builds by key and looks at the type, the reference count and
 * the captured log. The factory is one shared instance, so registrations outlive the test that
 * made them. Test keys therefore start with "test_", and the check of the framework's own keys
 * skips that prefix. Objects that went through autorelease() stay referenced by the current pool,
 * so some tests clear it at the end.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "framework/foundations/Factory.h"

USING_NS_CC;

namespace {

// Counts living Widgets, including derived ones, whose construction and destruction pass through
// Widget. A test compares it before and after a build to find a leaked object.
int g_alive = 0;

struct Widget : Ref {
    Widget() { ++g_alive; }
    ~Widget() override { --g_alive; }
    virtual bool init() { return true; }
};
// Adds nothing but a type of its own: a Gadget passes as a Widget, while a plain Widget fails a
// cast to Gadget.
struct Gadget : Widget {};
// Its init() fails, so a build must give an empty pointer without logging anything.
struct Broken : Widget {
    bool init() override { return false; }
};
// An engine-style class: its own create() gives an autoreleased object.
struct Autoreleased : Ref {
    // The new object's first reference is left to the current pool, which drops it when cleared.
    static Autoreleased* create() {
        auto* object = new Autoreleased();
        object->autorelease();
        return object;
    }
};
// Inherits a create() that makes a base object: it must still be built as itself.
struct InheritsCreate : Autoreleased {
    // With an init() of its own beside the inherited create(), the class must not be built through
    // that create(), which would return a plain Autoreleased.
    bool init() { return true; }
};
struct TakesPointer : Ref {
    static TakesPointer* create(Ref* part) {
        auto* object = new TakesPointer();
        object->withPart = part != nullptr;
        object->autorelease();
        return object;
    }
    // Starts as true, so a false value after a build proves that create() ran and was given a null
    // pointer.
    bool withPart = true;
};

TEST(Factory, BuildsRegisteredClassesByExactKey) {
    Factory* factory = Factory::getInstance();
    factory->registerType<Widget>("test_widget");
    factory->registerType<Broken>("test_broken");
    factory->registerType<Autoreleased>("test_engine");
    factory->registerType<InheritsCreate>("test_inherits");
    factory->registerType<TakesPointer, Factory::ObjectPointer<TakesPointer>>("test_pointer");

    IntrusivePtr<Ref> widget = factory->build("test_widget");
    EXPECT_NE(dynamic_cast<Widget*>(widget.get()), nullptr);
    // The caller holds the only reference, so this object was not left in the autorelease pool.
    EXPECT_EQ(widget->getReferenceCount(), 1u);

    IntrusivePtr<Ref> engine = factory->build("test_engine");
    EXPECT_EQ(engine->getReferenceCount(), 2u);  // the pool's and ours
    EXPECT_NE(dynamic_cast<InheritsCreate*>(factory->build("test_inherits").get()), nullptr);

    IntrusivePtr<TakesPointer> pointer = factory->build<TakesPointer>("test_pointer");
    ASSERT_TRUE(pointer);
    EXPECT_FALSE(pointer->withPart);

    // Capturing starts only here, so the empty log speaks for the failed init alone.
    LogCapture log;
    EXPECT_FALSE(factory->build("test_broken"));
    EXPECT_TRUE(log.lines.empty());  // a failed init is not logged
    // Drops the pool's references now, so the autoreleased objects do not live on into other
    // tests.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(Factory, UnknownKeysAreLoggedAndGiveNothing) {
    // The keys differ from the registered one by a capital letter, by being empty and by a
    // trailing space, so lookup neither folds case nor trims.
    for (const char* key : {"Test_widget", "", "test_widget "}) {
        LogCapture log;
        // The key is registered again on each pass while the log is captured. The exact comparison
        // below thus also shows that repeating a registration logs nothing.
        Factory::getInstance()->registerType<Widget>("test_widget");
        EXPECT_FALSE(Factory::getInstance()->build(key));
        EXPECT_EQ(log.lines,
                  std::vector<std::string>{"Factory say: type [" + std::string(key) + "] not registred"});
    }
}

TEST(Factory, TypedBuildOfAnotherClassReleasesTheObject) {
    Factory* factory = Factory::getInstance();
    factory->registerType<Widget>("test_widget");
    int before = g_alive;
    // The Widget is built first and then fails the cast to Gadget. The returned pointer is empty,
    // so unless the factory releases the object the count stays one too high.
    EXPECT_FALSE(factory->build<Gadget>("test_widget"));
    EXPECT_EQ(g_alive, before);
}

TEST(Factory, RegisteringAKeyAgainKeepsTheSecondClass) {
    Factory* factory = Factory::getInstance();
    factory->registerType<Widget>("test_twice");
    factory->registerType<Gadget>("test_twice");
    // A Widget would fail this typed build, so success means that the second registration won.
    EXPECT_TRUE(factory->build<Gadget>("test_twice"));
}

// A key made by a function gets the argument it is built with (none: empty), replaces a class under
// the same key, and is replaced by one; a class's key ignores the argument.
TEST(Factory, MadeKeysGetTheirArgument) {
    Factory* factory = Factory::getInstance();
    std::vector<std::string> arguments;
    factory->registerType<Widget>("test_made");
    // The function refers to a local vector but is stored in the shared factory. Registering a
    // class under the same key further down also removes it before the vector is gone.
    factory->registerMaker("test_made", [&arguments](const std::string& argument) {
        arguments.push_back(argument);
        // Both branches are wrapped in the same pointer type because the conditional operator
        // needs a common type.
        return argument == "none" ? IntrusivePtr<Ref>() : IntrusivePtr<Ref>(make<Gadget>());
    });
    EXPECT_TRUE(factory->build<Gadget>("test_made", "ini/a.xml"));
    EXPECT_TRUE(factory->build<Gadget>("test_made"));
    LogCapture log;
    EXPECT_FALSE(factory->build("test_made", "none"));
    EXPECT_TRUE(log.lines.empty());  // the function's own choice, as a failed init
    EXPECT_EQ(arguments, (std::vector<std::string>{"ini/a.xml", "", "none"}));

    factory->registerType<Widget>("test_made");
    EXPECT_FALSE(factory->build<Gadget>("test_made", "ini/a.xml"));
    EXPECT_TRUE(factory->build<Widget>("test_made", "ini/a.xml"));
    // Still three calls: the two builds after the class took over the key did not reach the
    // replaced function.
    EXPECT_EQ(arguments.size(), 3u);
}

TEST(Factory, FrameworkKeys) {
    // The framework's own keys registered so far; the rest join as their classes are written.
    const std::vector<std::string> expected = {
        "action",      "bmlabel",   "createnode",    "layer",         "layerext",   "menu",
        "menuext",     "menuitem",  "node",          "nodeext",       "panel",      "paralax",
        "particle",    "playsound", "progresstimer", "runaction",     "scenestack", "scrollmenu",
        "setproperty", "sprite",    "statistic_accumulate", "stopaction",    "stopallaction", "text"};
    std::vector<std::string> keys;
    for (const std::string& key : Factory::getInstance()->getRegisteredKeys())
        if (key.rfind("test_", 0) != 0) keys.push_back(key);
    // Comparing vectors also compares order, so the expected names must stay in alphabetical order
    // when one is added.
    EXPECT_EQ(keys, expected);
    for (const std::string& key : expected)
        EXPECT_TRUE(Factory::getInstance()->build(key)) << key;
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(Factory, EngineKeysBuildTheirClasses) {
    Factory* factory = Factory::getInstance();
    EXPECT_TRUE(factory->build<Sprite>("sprite"));
    EXPECT_TRUE(factory->build<Layer>("layer"));
    EXPECT_TRUE(factory->build<Menu>("menu"));
    EXPECT_TRUE(factory->build<ParallaxNode>("paralax"));
    EXPECT_TRUE(factory->build<ParticleSystemQuad>("particle"));
    IntrusivePtr<ProgressTimer> timer = factory->build<ProgressTimer>("progresstimer");
    ASSERT_TRUE(timer);
    // The timer is made without a sprite, so whoever builds it by key has to supply one.
    EXPECT_EQ(timer->getSprite(), nullptr);
    EXPECT_FALSE(factory->build<Sprite>("layer"));
    LogCapture log;
    // "node" is registered but "Node" is not, as keys are case-sensitive.
    EXPECT_FALSE(factory->build("Node"));
    EXPECT_TRUE(log.contains("Factory say: type [Node] not registred"));
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
