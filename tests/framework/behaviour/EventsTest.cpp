/*
 * Builds events from XML snippets, executes them on a context node in a small running scene and
 * checks what they did to nodes, sounds, the scene stack and the log. A snippet goes through
 * xmlLoader::load_event, and its target is a path from the context: "child" lies below it,
 * "../hint" beside it. Time moves by drawn frames of a given dt, so delays and durations are
 * counted in frames. The sound player, the scene factory and the macros are shared beyond a single
 * test: TearDown puts back the first two, and tests that set a macro erase it themselves.
 */
#include <string>
#include <utility>
#include <vector>

#include "cocos2d.h"
#include "framework/behaviour/Events.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Macroses.h"
#include "framework/loader/NodeExt.h"
#include "framework/behaviour/BehaviourFixture.h"
#include "framework/loader/xmlLoader.h"

using namespace cocos2d;

namespace {

// A context that claims the property "flavour" by name.
class FlavourNode : public Node, public NodeExt {
public:
    bool init() override { return Node::init(); }
    Node* asNode() override { return this; }
    using NodeExt::setProperty;
    // Returning true marks the property as handled; other names go on to NodeExt, so the ordinary
    // properties keep working.
    bool setProperty(const std::string& name, const std::string& value) override {
        if (name != "flavour") return NodeExt::setProperty(name, value);
        flavour = value;
        return true;
    }
    std::string flavour;
};

// The tree is scene > context > child, with the sibling named "hint" directly under the scene. The
// context stands at (10, 20), which the expected positions of created nodes build on.
class EventsTest : public behaviourtest::BehaviourTest {
protected:
    void SetUp() override {
        BehaviourTest::SetUp();
        scene = Scene::create();
        director->runWithScene(scene);
        // A frame of zero length lets the director take up the scene without moving time.
        frame(0);
        context = create<FlavourNode>();
        context->setName("context");
        context->setPosition(Vec2(10, 20));
        scene->addChild(context);
        child = Node::create();
        child->setName("child");
        context->addChild(child);
        sibling = Node::create();
        sibling->setName("hint");
        scene->addChild(sibling);
        // The stored action that events look up by the name "move". The test that runs it draws no
        // frames, so its clones cannot finish and stay countable.
        context->getActions()["move"] = IntrusivePtr<Action>(MoveBy::create(5.0f, Vec2(50, 0)));
    }
    void TearDown() override {
        // Players set by tests capture locals by reference, and those are gone when the test body
        // has ended.
        EventPlaySound::player() = savedPlayer;
        EventScene::sceneFactory = {};
        context.reset();
        BehaviourTest::TearDown();
    }

    // Parses the text and builds the event from its first element. A failure is recorded but does
    // not stop the test, so the result can be null. The document is reused: nodes of the previous
    // snippet are gone after the next call.
    IntrusivePtr<EventBase> event(const std::string& xml) {
        document.reset();
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        IntrusivePtr<EventBase> built = xmlLoader::load_event(document.first_child());
        EXPECT_TRUE(built) << xml;
        return built;
    }

    pugi::xml_document document;
    Scene* scene = nullptr;
    IntrusivePtr<FlavourNode> context;
    Node* child = nullptr;
    Node* sibling = nullptr;
    // Copied while the fixture is constructed, before a test can replace the player.
    EventPlaySound::Player savedPlayer = EventPlaySound::player();
};

}  // namespace

TEST_F(EventsTest, ActionEventsRunAndStopTaggedClones) {
    struct Case {
        std::vector<std::string> events;  // executed in order on the context
        ssize_t running;                  // actions left on the child
    };
    // A run adds a clone beside the earlier ones, so two runs count 2. A stopaction takes away one
    // (2 - 1 = 1), a stopallaction takes both and pays no heed to the action name. A plain action
    // element without a state starts nothing, while runaction runs unless its state says stop.
    const std::vector<Case> cases = {
        {{R"(<action action="move" target="child"/>)"}, 0},
        {{R"(<action action="move" state="run" target="child"/>)"}, 1},
        {{R"(<runaction action="move" target="child"/>)", R"(<runaction action="move" target="child"/>)"}, 2},
        {{R"(<runaction action="move" target="child"/>)", R"(<runaction action="move" target="child"/>)",
          R"(<stopaction action="move" target="child"/>)"},
         1},
        {{R"(<runaction action="move" target="child"/>)",
          R"(<runaction action="move" state="stop" target="child"/>)"},
         0},
        {{R"(<runaction action="move" target="child"/>)", R"(<runaction action="move" target="child"/>)",
          R"(<stopallaction target="child" action="ignored"/>)"},
         0},
    };
    // Clones carry the object id of the stored action as their tag; this is how a stop finds them.
    const int tag = static_cast<int>(context->getAction("move")->getObjectId());
    for (const Case& c : cases) {
        for (const std::string& xml : c.events)
            if (IntrusivePtr<EventBase> e = event(xml)) e->execute(context);
        EXPECT_EQ(child->getNumberOfRunningActions(), c.running) << c.events.back();
        if (c.running) {
            EXPECT_NE(child->getActionByTag(tag), nullptr);
        }
        // The child is shared by all cases, so leftovers would add to the next count.
        child->stopAllActions();
    }
    EXPECT_EQ(context->getAction("move")->getTarget(), nullptr);  // the stored action itself never runs
    EXPECT_EQ(event(R"(<runaction action="move"/>)")->getParam("action"), "move");
}

TEST_F(EventsTest, ActionEventsLogWhatIsMissing) {
    // Both names are wrong on purpose: a missing target does not end the execution early, so the
    // action is looked up and logged as well.
    event(R"(<runaction action="none" target="nobody"/>)")->execute(context);
    EXPECT_EQ(logLines,
              (std::vector<std::string>{
                  "EventAction::execute: cannot find target. context: [context], path: [nobody]",
                  "EventAction::execute: cannot find action. context: [context], action name: [none]"}));
    event(R"(<stopallaction target="nobody"/>)")->execute(context);  // silent
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(EventsTest, SetPropertyByTableOrByName) {
    // The macro has to exist before the event is built and executed; ##no_word## then reads as
    // "no".
    xmlLoader::set_macro("no_word", "no");
    event(R"(<setproperty property="visible" value="##no_word##" target="../hint"/>)")->execute(context);
    EXPECT_FALSE(sibling->isVisible());
    // Without a target the context itself is meant. Its own setProperty claims this name.
    event(R"(<setproperty property="flavour" value="mint"/>)")->execute(context);
    EXPECT_EQ(context->flavour, "mint");
    event(R"(<setproperty property="visible" value="no" target="missing"/>)")->execute(context);  // silent
    xmlLoader::erase_macro("no_word");
}

TEST_F(EventsTest, PlaySoundWithDelayAndDuration) {
    std::vector<std::string> played;
    std::vector<int> stopped;
    // The ids handed out tell the sounds apart: the delayed one gets 7, the two loops 8 and 9.
    int nextId = 7;
    EventPlaySound::player() = {[&](const std::string& name, bool looped) {
                                    played.push_back(name + (looped ? " loop" : ""));
                                    return nextId++;
                                },
                                [&](int id) { stopped.push_back(id); }};
    xmlLoader::set_macro("sound_open", "sounds/open.ogg");

    IntrusivePtr<EventBase> delayed = event(R"(<playsound sound="##sound_open##" predelay="0.5"/>)");
    // The count with one holder, used as the baseline for both events below.
    const unsigned int references = delayed->getReferenceCount();
    // Three executions within 0.3 s while the start is pending. The four frames after them bring
    // the total to 0.7 s, and one sound has played, not three.
    for (int i = 0; i < 3; ++i) {
        delayed->execute(context);
        frame(0.1f);
    }
    EXPECT_TRUE(played.empty());
    frames(4, 0.1f);
    EXPECT_EQ(played, std::vector<std::string>{"sounds/open.ogg"});
    EXPECT_EQ(delayed->getReferenceCount(), references);  // held only while the start was pending

    played.clear();
    IntrusivePtr<EventBase> loop = event(R"(<playsound sound="sounds/rain.ogg" looped="yes" duration="2"/>)");
    loop->execute(context);
    EXPECT_EQ(played, std::vector<std::string>{"sounds/rain.ogg loop"});
    // 1.9 s of the 2 s duration, so the stop is still to come.
    frames(19, 0.1f);
    EXPECT_TRUE(stopped.empty());
    loop->execute(context);  // again while the first loop plays: both loops are stopped
    // Now 2.1 s since the first start. Id 9 has played for just 0.2 s, yet it stops together with
    // id 8: the stop is timed from the first execution.
    frames(2, 0.1f);
    EXPECT_EQ(stopped, (std::vector<int>{8, 9}));
    EXPECT_EQ(static_cast<EventPlaySound*>(loop.get())->getLastEffectId(), 9);
    EXPECT_EQ(loop->getReferenceCount(), references);
    // Three more seconds would bring out a second stop, had the repeated execution scheduled one.
    frames(30, 0.1f);
    EXPECT_EQ(stopped.size(), 2u);

    EXPECT_EQ(loop->getParam("looped"), "yes");
    EXPECT_EQ(loop->getParam("duration"), "2");
    IntrusivePtr<EventBase> panned =
        event(R"(<playsound sound="a" panoram="0.25" predelay="1.5" target="x"/>)");
    EXPECT_EQ(panned->getParam("panoram"), "0.25");
    EXPECT_EQ(panned->getParam("predelay"), "1.5");
    EXPECT_EQ(panned->getParam("target"), "");
    xmlLoader::erase_macro("sound_open");
}

TEST_F(EventsTest, PendingSoundLetsGoOfTheEventWhenTheScheduleGoesFirst) {
    EventPlaySound::player() = {[](const std::string&, bool) { return 3; }, [](int) {}};
    // The first sound waits for its start, the second already plays and waits for its stop; both
    // waits hold the event.
    for (const char* xml :
         {R"(<playsound sound="a" predelay="5"/>)", R"(<playsound sound="a" looped="yes" duration="5"/>)"}) {
        SCOPED_TRACE(xml);
        IntrusivePtr<EventBase> sound = event(xml);
        const unsigned int references = sound->getReferenceCount();
        sound->execute(context);
        frame();
        EXPECT_GT(sound->getReferenceCount(), references);
        // Drops the pending callbacks without running them. The reference they held must go too,
        // or the event would leak.
        director->getScheduler()->unscheduleAll();
        EXPECT_EQ(sound->getReferenceCount(), references);
    }
}

TEST_F(EventsTest, SoundThatCannotPlaySchedulesNoStop) {
    std::vector<int> stopped;
    // A negative id reports that nothing plays.
    EventPlaySound::player() = {[](const std::string&, bool) { return -1; },
                                [&](int id) { stopped.push_back(id); }};
    IntrusivePtr<EventBase> loop = event(R"(<playsound sound="missing" looped="yes" duration="0"/>)");
    const unsigned int references = loop->getReferenceCount();
    loop->execute(context);
    // An unchanged count right after execution shows that no stop is pending; the frames below
    // confirm that none arrives.
    EXPECT_EQ(loop->getReferenceCount(), references);
    frames(3);
    EXPECT_TRUE(stopped.empty());
    EXPECT_EQ(static_cast<EventPlaySound*>(loop.get())->getLastEffectId(), -1);
}

TEST_F(EventsTest, SceneStackThroughTheFactory) {
    std::vector<std::string> asked;
    // Records each name asked for and knows just "map"; other names give a null scene.
    EventScene::sceneFactory = [&asked](const std::string& name) {
        asked.push_back(name);
        return name == "map" ? IntrusivePtr<Scene>(Scene::create()) : IntrusivePtr<Scene>();
    };
    event(R"(<scenestack action="push" scene="map"/>)")->execute(context);
    // Changes of the scene stack are checked after a frame has been drawn, since the director
    // switches scenes there.
    frame();
    EXPECT_EQ(director->getSceneStackSize(), 2);
    Scene* pushed = director->getRunningScene();
    EXPECT_NE(pushed, scene);

    // A replace swaps the top scene, so the size stays 2.
    event(R"(<scenestack action="replace" scene="map"/>)")->execute(context);
    frame();
    EXPECT_EQ(director->getSceneStackSize(), 2);
    EXPECT_NE(director->getRunningScene(), scene);

    // The factory is asked for "nowhere" and gives null, so nothing is pushed. The unknown action
    // "jump" does not even ask, which is why the asked list ends with "nowhere".
    event(R"(<scenestack action="push" scene="nowhere"/>)")->execute(context);
    event(R"(<scenestack action="jump" scene="map"/>)")->execute(context);
    frame();
    EXPECT_EQ(director->getSceneStackSize(), 2);

    // Needs no scene name and asks the factory nothing; the size goes from 2 to 1 and the first
    // scene runs again.
    event(R"(<scenestack action="pop"/>)")->execute(context);
    frame();
    EXPECT_EQ(director->getSceneStackSize(), 1);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(asked, (std::vector<std::string>{"map", "map", "nowhere"}));
}

TEST_F(EventsTest, CreateNodeFromElementOnceAndFromFileEveryTime) {
    writeFile("ini/puff.xml", R"(<node type="node" name="puff" pos="0x100"/>)");
    // Mixes an inline node, a node from a file and an element of unknown name, which is skipped.
    IntrusivePtr<EventBase> creator =
        event(R"(<createnode posinfo_offset="5x0" additionalzorder="5" target="child">
        <node type="node" name="kept" pos="1x100"/>
        <path file="ini/puff.xml"/>
        <unknown/>
    </createnode>)");
    creator->execute(context);
    creator->execute(context);
    // Two executions give one "kept" and two "puff", so 3 children.
    ASSERT_EQ(child->getChildrenCount(), 3);
    Node* kept = child->getChildByName("kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getPosition(), Vec2(16, 120));  // context (10, 20) + offset (5, 0) + own (1, 100)
    // The z-order is additionalzorder minus the final y, 5 - 120 = -115, so nodes lower on the
    // screen are drawn in front.
    EXPECT_EQ(kept->getLocalZOrder(), 5 - 120);
    int puffs = 0;
    for (Node* node : child->getChildren())
        if (node->getName() == "puff") ++puffs;
    EXPECT_EQ(puffs, 2);
    // Loading the file must leave the stack balanced, or later relative lookups would start from
    // the wrong place.
    EXPECT_TRUE(xmlLoader::loading_stack.empty());

    kept->removeFromParent();
    creator->execute(context);  // the kept node returns once it was removed
    EXPECT_NE(child->getChildByName("kept"), nullptr);

    // The nodes may also sit inside a nodes element. With no target they go to the executing node
    // itself. The x in pos parts the two numbers: 0x1e30 is x 0 and y 1e30, not a hex number.
    IntrusivePtr<EventBase> plain = event(R"(<createnode additionalzorder="5"><nodes>
        <node type="node" name="low" pos="0x100"/>
        <node type="node" name="far" pos="0x1e30"/>
        <node type="node" name="deep" pos="0x-1e30"/>
    </nodes></createnode>)");
    IntrusivePtr<NodeExt_> bare = create<NodeExt_>();
    plain->execute(bare);
    // additionalzorder - y; a place past any screen is refused and the node left at 0.
    const std::pair<const char*, int> zOrders[] = {{"low", -95}, {"far", 5}, {"deep", 5}};
    for (const auto& [name, z] : zOrders) {
        Node* created = bare->getChildByName(name);
        ASSERT_NE(created, nullptr) << name;
        EXPECT_EQ(created->getLocalZOrder(), z) << name;
    }
}

// A sound's numbers out of their bound: a delay or a length that is NaN, below 0 or past an hour is
// refused (the sound as if it were not written), a pan past the sides is cut to the side.
TEST_F(EventsTest, SoundNumbersOutOfTheirBoundAreRefusedOrCut) {
    struct Case {
        const char* name;
        const char* written;
        const char* read;
    } cases[] = {
        {"predelay", "1.5", "1.5"}, {"predelay", "nan", "0"},    {"predelay", "-3", "0"},
        {"predelay", "1e9", "0"},   {"duration", "inf", "0"},    {"duration", "2", "2"},
        {"panoram", "5", "1"},      {"panoram", "-0.5", "-0.5"},
    };
    // The sounds are not executed: the bound already shows in what getParam returns. For example
    // 1e9 seconds is past an hour and reads 0, while a pan of 5 reads 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.written);
        IntrusivePtr<EventBase> sound =
            event(std::string(R"(<playsound sound="a" )") + c.name + "=\"" + c.written + "\"/>");
        EXPECT_EQ(sound->getParam(c.name), c.read);
    }
}
