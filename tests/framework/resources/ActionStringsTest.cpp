/*
 * Checks that action texts such as "MoveTo[1,10,20]" are turned by xmlLoader into matching cocos2d
 * actions, and that unreadable or extreme texts end in null, a log line or a capped action. The
 * usual path is to load a text, check the type and duration of the result, run it on a fresh
 * sprite through makeTarget and runToEnd, and compare the sprite's end state. Macros and log lines
 * outlive a single load, so tests that set macros erase them, and loops that check the log clear
 * it for each row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "cocos2d.h"
#include "framework/resources/ActionEnable.h"
#include "framework/resources/ActionStrings.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Macroses.h"
#include "ResourcesFixture.h"

using namespace cocos2d;

namespace {

// Runs the action on the node until it is done (or a long time has passed, for endless actions).
void runToEnd(Action* action, Node* node) {
    // cocos2d ignores the time passed to an interval action's first step and only starts its clock
    // there, so the zero step uses that one up. An instant action is already done after it.
    action->startWithTarget(node);
    action->step(0);
    // 2000 steps of 0.01 s are 20 s of action time. A 3 s action leaves after about 300 steps, a
    // RepeatForever leaves by the count.
    for (int i = 0; i < 2000 && !action->isDone(); ++i)
        action->step(0.01f);
}

// The start at 5,5 tells the two kinds of move apart: with arguments 10,20 a MoveTo ends at 10,20
// and a MoveBy at 15,25.
IntrusivePtr<Sprite> makeTarget() {
    IntrusivePtr<Sprite> sprite(Sprite::create());
    sprite->setPosition(Vec2(5, 5));
    return sprite;
}

// A null action gives -1 too, since dynamic_cast of null is null. The durations expected in the
// table are zero or more, so -1 fails the comparison there.
float durationOf(Action* action) {
    auto* timed = dynamic_cast<FiniteTimeAction*>(action);
    return timed ? timed->getDuration() : -1.0f;
}

struct Case {
    const char* text;
    // A type_index, because type_info itself can't be copied into a row. It is compared with the
    // exact dynamic type, so a plain FadeTo fails where a FadeIn is expected, although FadeIn
    // derives from FadeTo.
    std::type_index type;
    float duration;
    // What the node shows once the action has run (positions start at 5,5; scale 1; opacity 255).
    std::function<void(Sprite*)> after;
};

class ActionStringsTest : public restest::ResourcesTest {};

}  // namespace

// A text is a name followed by comma-separated arguments in brackets. Blanks, tabs and line breaks
// around arguments are dropped, and text after the closing bracket, like "xyz", is ignored. An
// unknown element in a Sequence is left out: with Foo[2] between DelayTime[1] and Hide[] the total
// stays 1 s and the sprite still ends up hidden.
TEST_F(ActionStringsTest, TableOfStringsBuildsTheirActions) {
    // Expected values follow from the start state. TintBy adds to white, so -10,-20,-255 leaves
    // 245,235,0. Three repeats of a 0.5 s move by 10 last 1.5 s and end at x = 5 + 3 * 10 = 35.
    // Rows with nullptr check only type and duration.
    const std::vector<Case> cases = {
        {"DelayTime[0.5]", typeid(DelayTime), 0.5f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(5, 5)); }},
        {"MoveTo[1,10,20]", typeid(MoveTo), 1.0f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(10, 20)); }},
        {"MoveTo[ 1 ,\n10 ,\t20\r]", typeid(MoveTo), 1.0f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(10, 20)); }},
        {"MoveBy[1,10,20]xyz", typeid(MoveBy), 1.0f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(15, 25)); }},
        // A missing argument reads as the empty text, that is 0.
        {"MoveTo[2,10]", typeid(MoveTo), 2.0f, [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(10, 0)); }},
        {"ScaleTo[0.5,2,3]", typeid(ScaleTo), 0.5f,
         [](Sprite* s) {
             EXPECT_FLOAT_EQ(s->getScaleX(), 2);
             EXPECT_FLOAT_EQ(s->getScaleY(), 3);
         }},
        {"ScaleBy[0.5,2,3]", typeid(ScaleBy), 0.5f,
         [](Sprite* s) {
             EXPECT_FLOAT_EQ(s->getScaleX(), 2);
             EXPECT_FLOAT_EQ(s->getScaleY(), 3);
         }},
        {"SkewTo[1,10,20]", typeid(SkewTo), 1.0f,
         [](Sprite* s) {
             EXPECT_FLOAT_EQ(s->getSkewX(), 10);
             EXPECT_FLOAT_EQ(s->getSkewY(), 20);
         }},
        {"SkewBy[1,5,-5]", typeid(SkewBy), 1.0f,
         [](Sprite* s) {
             EXPECT_FLOAT_EQ(s->getSkewX(), 5);
             EXPECT_FLOAT_EQ(s->getSkewY(), -5);
         }},
        {"RotateTo[1,90]", typeid(RotateTo), 1.0f, [](Sprite* s) { EXPECT_FLOAT_EQ(s->getRotation(), 90); }},
        {"RotateBy[2,360]", typeid(RotateBy), 2.0f,
         [](Sprite* s) { EXPECT_FLOAT_EQ(s->getRotation(), 360); }},
        {"JumpTo[1,10,20,30,2]", typeid(JumpTo), 1.0f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(10, 20)); }},
        {"JumpBy[1,10,20,30,2]", typeid(JumpBy), 1.0f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(15, 25)); }},
        {"Blink[1,3]", typeid(Blink), 1.0f, [](Sprite* s) { EXPECT_TRUE(s->isVisible()); }},
        {"FadeTo[0.5,128]", typeid(FadeTo), 0.5f, [](Sprite* s) { EXPECT_EQ(s->getOpacity(), 128); }},
        // Opacities are bytes: 256 wraps to 0 as the engine's byte argument does.
        {"FadeTo[0.5,300]", typeid(FadeTo), 0.5f, [](Sprite* s) { EXPECT_EQ(s->getOpacity(), 300 - 256); }},
        {"FadeOut[0.2]", typeid(FadeOut), 0.2f, [](Sprite* s) { EXPECT_EQ(s->getOpacity(), 0); }},
        {"FadeIn[0.2]", typeid(FadeIn), 0.2f, [](Sprite* s) { EXPECT_EQ(s->getOpacity(), 255); }},
        {"TintTo[1,255,0,128]", typeid(TintTo), 1.0f,
         [](Sprite* s) { EXPECT_EQ(s->getColor(), Color3B(255, 0, 128)); }},
        {"TintBy[1,-10,-20,-255]", typeid(TintBy), 1.0f,
         [](Sprite* s) { EXPECT_EQ(s->getColor(), Color3B(245, 235, 0)); }},
        {"Sequence[DelayTime[1],Foo[2],Hide[]]", typeid(Sequence), 1.0f,
         [](Sprite* s) { EXPECT_FALSE(s->isVisible()); }},
        {"Sequence[MoveBy[0.5,10,0],MoveBy[0.25,0,10]]", typeid(Sequence), 0.75f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(15, 15)); }},
        {"Spawn[MoveBy[1,10,0],FadeTo[2,0]]", typeid(Spawn), 2.0f,
         [](Sprite* s) {
             // A Spawn lasts as long as its longest member, here max(1, 2) = 2 s. The move is over
             // after 1 s and its result stays.
             EXPECT_EQ(s->getPosition(), Vec2(15, 5));
             EXPECT_EQ(s->getOpacity(), 0);
         }},
        {"Repeat[Blink[1,3],2]", typeid(Repeat), 2.0f, [](Sprite* s) { EXPECT_TRUE(s->isVisible()); }},
        {"Repeat[MoveBy[0.5,10,0],3]", typeid(Repeat), 1.5f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(35, 5)); }},
        {"EaseIn[MoveTo[1,10,0],2]", typeid(EaseIn), 1.0f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(10, 0)); }},
        {"EaseOut[MoveTo[1,10,0],2]", typeid(EaseOut), 1.0f, nullptr},
        {"EaseInOut[MoveTo[1,10,0],2]", typeid(EaseInOut), 1.0f, nullptr},
        {"BounceIn[MoveTo[1,10,0]]", typeid(EaseBounceIn), 1.0f, nullptr},
        {"BounceOut[MoveTo[1,10,0]]", typeid(EaseBounceOut), 1.0f, nullptr},
        {"BounceInOut[MoveTo[1,10,0]]", typeid(EaseBounceInOut), 1.0f, nullptr},
        {"BackIn[MoveTo[1,10,0]]", typeid(EaseBackIn), 1.0f, nullptr},
        {"BackOut[MoveTo[1,10,0]]", typeid(EaseBackOut), 1.0f, nullptr},
        {"BackInOut[MoveTo[1,10,0]]", typeid(EaseBackInOut), 1.0f, nullptr},
        {"SineIn[MoveTo[1,10,0]]", typeid(EaseSineIn), 1.0f, nullptr},
        {"SineOut[MoveTo[1,10,0]]", typeid(EaseSineOut), 1.0f, nullptr},
        {"SineInOut[MoveTo[3,10,0]]", typeid(EaseSineInOut), 3.0f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(10, 0)); }},
        {"Show[]", typeid(Show), 0.0f, [](Sprite* s) { EXPECT_TRUE(s->isVisible()); }},
        {"Hide[]", typeid(Hide), 0.0f, [](Sprite* s) { EXPECT_FALSE(s->isVisible()); }},
        {"Enable[]", typeid(ActionEnable), 0.0f, nullptr},
        {"Disable[]", typeid(ActionDisable), 0.0f, nullptr},
        // An unclosed bracket reads to the end of the text.
        {"MoveTo[1,10,20", typeid(MoveTo), 1.0f,
         [](Sprite* s) { EXPECT_EQ(s->getPosition(), Vec2(10, 20)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IntrusivePtr<Action> action = xmlLoader::load_action(c.text);
        ASSERT_TRUE(action);
        EXPECT_EQ(std::type_index(typeid(*action.get())), c.type);
        EXPECT_FLOAT_EQ(durationOf(action), c.duration);
        IntrusivePtr<Sprite> target = makeTarget();
        // A new sprite is opaque and visible, which is already the end state of FadeIn and Show.
        // Starting from the opposite makes those rows fail if the action does nothing.
        if (c.type == std::type_index(typeid(FadeIn))) target->setOpacity(0);
        if (c.type == std::type_index(typeid(Show))) target->setVisible(false);
        runToEnd(action, target);
        if (c.after) c.after(target);
    }
}

TEST_F(ActionStringsTest, EaseRatesAndEndlessRepeatsKeepTheirInnerActions) {
    IntrusivePtr<EaseIn> ease(xmlLoader::load_action("EaseIn[RotateBy[2,90],2.5]"));
    ASSERT_TRUE(ease);
    EXPECT_FLOAT_EQ(ease->getRate(), 2.5f);
    EXPECT_TRUE(dynamic_cast<RotateBy*>(ease->getInnerAction()));

    IntrusivePtr<RepeatForever> forever(xmlLoader::load_action("RepeatForever[RotateBy[2,360]]"));
    ASSERT_TRUE(forever);
    ASSERT_TRUE(dynamic_cast<RotateBy*>(forever->getInnerAction()));
    EXPECT_FLOAT_EQ(forever->getInnerAction()->getDuration(), 2.0f);
    IntrusivePtr<Sprite> target = makeTarget();
    runToEnd(forever, target);
    EXPECT_FALSE(forever->isDone());
}

TEST_F(ActionStringsTest, TextsThatNameNoActionYieldNullAndLogTheName) {
    // The logged name is the text before the first bracket. "[1,2]" has nothing before its bracket
    // and "Show" has no bracket at all, so both log [].
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Show", "[]"},                 // no brackets: no name
        {"", "[]"},                     // empty text
        {"Foo[1,2]", "[Foo]"},          // unknown name
        {"moveTo[1,2,3]", "[moveTo]"},  // names are case-sensitive
        {"[1,2]", "[]"},
    };
    for (const auto& [text, logLine] : cases) {
        SCOPED_TRACE(text);
        logLines.clear();
        EXPECT_FALSE(xmlLoader::load_action(text));
        EXPECT_TRUE(logged(std::string("undefinited action type ") + logLine))
            << (logLines.empty() ? "" : logLines[0]);
    }
}

// A wrapper without a usable inner action becomes null itself, and this passes outwards: Foo[] is
// unknown, so Sequence[Foo[]] is null, and so is the RepeatForever around it. RepeatForever and
// the eases also refuse Show and Hide, because cocos2d wraps only interval actions there and these
// are instant.
TEST_F(ActionStringsTest, OuterActionsWithoutAUsableInnerActionYieldNull) {
    for (const char* text : {"RepeatForever[Foo[1]]", "Repeat[Foo[1],2]", "EaseIn[Bar[],2]", "BounceOut[]",
                             "RepeatForever[Show[]]", "SineIn[Hide[]]", "Sequence[Foo[],Bar[]]", "Spawn[]",
                             "RepeatForever[Sequence[Foo[]]]"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(xmlLoader::load_action(text));
    }
    // An instant inside a repeat is still a finite action.
    EXPECT_TRUE(xmlLoader::load_action("Repeat[Show[],2]"));
}

// A macro is replaced as text before the brackets are parsed, so its value may be a whole action
// with commas of its own. The sequence below is read as Sequence[MoveBy[1, 10, 20],Hide[]] and
// takes the sprite from 5,5 to 15,25.
TEST_F(ActionStringsTest, MacrosAreExpandedBeforeReading) {
    xmlLoader::set_macro("res_test_duration", "0.75");
    xmlLoader::set_macro("res_test_move", "MoveBy[1, 10, 20]");
    IntrusivePtr<Action> delay = xmlLoader::load_action("DelayTime[##res_test_duration##]");
    ASSERT_TRUE(delay);
    EXPECT_FLOAT_EQ(durationOf(delay), 0.75f);

    IntrusivePtr<Action> sequence = xmlLoader::load_action("Sequence[##res_test_move##,Hide[]]");
    ASSERT_TRUE(dynamic_cast<Sequence*>(sequence.get()));
    IntrusivePtr<Sprite> target = makeTarget();
    runToEnd(sequence, target);
    EXPECT_EQ(target->getPosition(), Vec2(15, 25));
    EXPECT_FALSE(target->isVisible());
    // Macros are kept outside the fixture and would still be set for tests that run later.
    xmlLoader::erase_macro("res_test_duration");
    xmlLoader::erase_macro("res_test_move");
}

TEST_F(ActionStringsTest, RangesAreDrawnAtEveryRead) {
    // A fixed seed keeps the draws, and with them the set checks at the end, the same from run to
    // run.
    crtSrand(7);
    std::set<int> opacities;
    // Holds repeat counts, not blinks: a Repeat of a 1 s delay lasts as many seconds as it has
    // rounds.
    std::set<int> blinks;
    for (int i = 0; i < 200; ++i) {
        // Loaded afresh in each round because the value is drawn while the text is read; a FadeTo
        // that is already built keeps its opacity.
        IntrusivePtr<Action> fade = xmlLoader::load_action("FadeTo[0.5,0..255]");
        IntrusivePtr<Sprite> target = makeTarget();
        runToEnd(fade, target);
        opacities.insert(target->getOpacity());

        IntrusivePtr<Action> move = xmlLoader::load_action("MoveBy[1,-20..20,0]");
        target = makeTarget();
        runToEnd(move, target);
        EXPECT_GE(target->getPositionX(), 5 - 20.0f);
        EXPECT_LE(target->getPositionX(), 5 + 20.0f);

        IntrusivePtr<Action> delay = xmlLoader::load_action("DelayTime[1..2]");
        EXPECT_GE(durationOf(delay), 1.0f);
        EXPECT_LE(durationOf(delay), 2.0f);

        // Whole numbers truncate toward zero, so the upper end almost never comes out.
        IntrusivePtr<Action> repeat = xmlLoader::load_action("Repeat[DelayTime[1],1..4]");
        // Durations are floats, so rounding gets the count back. A draw of 3.7 becomes 3 rounds
        // and a duration of about 3 s.
        blinks.insert(static_cast<int>(std::lround(durationOf(repeat))));
    }
    // 200 draws from 256 values should give well over 100 different ones, so 50 leaves room for
    // chance and still catches a value that is drawn once and reused.
    EXPECT_GT(opacities.size(), 50u);
    EXPECT_EQ(blinks, (std::set<int>{1, 2, 3}));
}

TEST_F(ActionStringsTest, FrameNamesFromFoldersListsAndIndexes) {
    using Names = std::vector<std::string>;
    std::string longList = "[frames:";
    for (int i = 0; i < 5000; ++i)
        longList += "f" + std::to_string(i) + ".png,";
    // Without this the trailing comma would leave an empty name at the end, and the log is
    // expected to speak of exactly 5000.
    longList.pop_back();
    struct Row {
        std::string description;
        Names names;
        const char* logged = nullptr;  // a line the log must hold
    };
    // An index goes before the last dot of the template: a.b.png with 1 becomes a.b1.png. A range
    // includes both ends, runs downwards when the first is larger, and is padded with zeros to the
    // wider end, so 8:10 gives 08, 09, 10 and 01:03 gives 01, 02, 03. A comma list keeps its
    // order. Descriptions that can't be read give an empty list.
    const std::vector<Row> cases = {
        {"[folder:units/archer/,frames:a1.png,a2.png,a3.png]",
         {"units/archer/a1.png", "units/archer/a2.png", "units/archer/a3.png"}},
        {"folder:fx/,frames:x.png", {"fx/x.png"}},
        {"[frames:a.png,b.png]", {"a.png", "b.png"}},
        {"[indexes:f.png,8:10]", {"f08.png", "f09.png", "f10.png"}},
        {"[indexes:walk.png,3,1,2]", {"walk3.png", "walk1.png", "walk2.png"}},
        {"[indexes:f.png,3:1]", {"f3.png", "f2.png", "f1.png"}},
        {"[folder:boom/,indexes:boom_.png,01:03]",
         {"boom/boom_01.png", "boom/boom_02.png", "boom/boom_03.png"}},
        {"[indexes:a.b.png,1,2]", {"a.b1.png", "a.b2.png"}},
        {"[nothing:here]", {}},
        {"[folder:no_comma]", {}},             // folder without a comma
        {"[indexes:nodot,1:2]", {}},           // template without a "."
        {"[indexes:f.png,000000000001]", {}},  // index text wider than an int
        {"[indexes:f.png,0:99999999]",
         {},
         "more than [4096] frames [0:99999999]"},  // far beyond any animation
    };
    for (const Row& row : cases) {
        SCOPED_TRACE(row.description);
        logLines.clear();
        EXPECT_EQ(xmlLoader::animation_frame_names(row.description), row.names);
        if (row.logged) {
            EXPECT_TRUE(logged(row.logged));
        }
    }
    logLines.clear();
    Names cut = xmlLoader::animation_frame_names(longList);
    // Names f0 to f4095 stay and the rest is dropped. An index range over the limit is treated
    // differently: the last row above gets no names at all.
    ASSERT_EQ(cut.size(), 4096u);
    EXPECT_EQ(cut.back(), "f4095.png");
    EXPECT_TRUE(logged("animation frame list cut at [4096] frames of [5000]"));
    Names many = xmlLoader::animation_frame_names("[indexes:boom_.png,01:12]");
    ASSERT_EQ(many.size(), 12u);
    EXPECT_EQ(many.front(), "boom_01.png");
    EXPECT_EQ(many.back(), "boom_12.png");
}

TEST_F(ActionStringsTest, AnimateFromFilesAndFromSpriteFrames) {
    for (const char* name : {"anim/a.png", "anim/b.png", "anim/c.png", "anim/d.png"})
        writePng(name, 4, 4);
    // The first argument is the time for the whole animation, so four frames over 1 s get 1 / 4 =
    // 0.25 s each.
    IntrusivePtr<Animate> fromFiles(
        xmlLoader::load_action("Animate[1,[folder:anim/,frames:a.png,b.png,c.png,d.png]]"));
    ASSERT_TRUE(fromFiles);
    EXPECT_FLOAT_EQ(fromFiles->getDuration(), 1.0f);
    ASSERT_EQ(fromFiles->getAnimation()->getFrames().size(), 4u);
    EXPECT_FLOAT_EQ(fromFiles->getAnimation()->getDelayPerUnit(), 0.25f);

    writeSheet("sheets/walk", {"w1.png", "w2.png", "w3.png"});
    ImageManager::getInstance()->load("sheets/walk.plist", "walker");
    IntrusivePtr<Animate> fromFrames(xmlLoader::load_action("Animate[0.9,[indexes:walker::w.png,1:3]]"));
    ASSERT_TRUE(fromFrames);
    const auto& frames = fromFrames->getAnimation()->getFrames();
    ASSERT_EQ(frames.size(), 3u);
    // Compares pointers: the animation must use the frame that ImageManager holds, not a copy.
    EXPECT_EQ(frames.at(1)->getSpriteFrame(), ImageManager::getInstance()->getSpriteFrame("walker::w2.png"));
    EXPECT_FLOAT_EQ(fromFrames->getAnimation()->getDelayPerUnit(), 0.3f);

    IntrusivePtr<Sprite> target(Sprite::create());
    runToEnd(fromFrames, target);
    EXPECT_EQ(target->getSpriteFrame()->getRect(), frames.at(2)->getSpriteFrame()->getRect());
}

// One missing file makes the whole animation null, wherever it stands: second in the text, first
// in the direct call below. The log gives the path with its folder, not the bare name.
TEST_F(ActionStringsTest, AnimateWithAMissingFrameYieldsNullAndLogsThePath) {
    writePng("anim/a.png", 4, 4);
    EXPECT_FALSE(xmlLoader::load_action("Animate[1,[folder:anim/,frames:a.png,missing.png]]"));
    EXPECT_TRUE(logged("cannot create animation. Path [anim/missing.png]."));
    EXPECT_FALSE(createAnimation(1.0f, {"missing.png", "anim/a.png"}));

    // An empty list is not a failure. It gives an animation without frames, so a non-null result
    // does not mean there is something to show.
    IntrusivePtr<Animation> empty = createAnimation(1.0f, {});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->getFrames().empty());
}

// Both actions are instant, so the zero step in runToEnd already switches the menu. Reversing
// gives the opposite class in both directions, and cloning keeps the class.
TEST_F(ActionStringsTest, EnableAndDisableSwitchAMenuAndReverseEachOther) {
    IntrusivePtr<Menu> menu(Menu::create());
    IntrusivePtr<Action> disable = xmlLoader::load_action("Disable[]");
    runToEnd(disable, menu);
    EXPECT_FALSE(menu->isEnabled());
    IntrusivePtr<Action> enable(disable->reverse());
    EXPECT_TRUE(dynamic_cast<ActionEnable*>(enable.get()));
    runToEnd(enable, menu);
    EXPECT_TRUE(menu->isEnabled());
    IntrusivePtr<Action> copy(enable->clone());
    EXPECT_TRUE(dynamic_cast<ActionEnable*>(copy.get()));
    EXPECT_TRUE(dynamic_cast<ActionDisable*>(IntrusivePtr<Action>(copy->reverse()).get()));
}

TEST_F(ActionStringsTest, RemoveSelfTakesTheNodeOffItsParent) {
    IntrusivePtr<Node> parent(Node::create());
    // The test's own pointer keeps the child alive after the parent lets go of it, so getParent
    // can still be called.
    IntrusivePtr<Sprite> child = makeTarget();
    parent->addChild(child);
    IntrusivePtr<Action> remove = xmlLoader::load_action("Sequence[DelayTime[0.1],RemoveSelf[]]");
    runToEnd(remove, child);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(ActionStringsTest, ActionsFromElementsAndFiles) {
    pugi::xml_document doc;
    // For an element, the action text is its value attribute. Element b has none and gives null.
    doc.load_string("<a value='DelayTime[2]'/><b/>");
    EXPECT_FLOAT_EQ(durationOf(xmlLoader::load_action(doc.child("a"))), 2.0f);
    EXPECT_FALSE(xmlLoader::load_action(doc.child("b")));

    writeFile("ini/actions/pulse.xml", "<action value='Sequence[ScaleTo[0.5,2,2],ScaleTo[0.5,1,1]]'/>");
    IntrusivePtr<Action> fromFile = xmlLoader::load_action_from_file("ini/actions/pulse.xml");
    ASSERT_TRUE(dynamic_cast<Sequence*>(fromFile.get()));
    EXPECT_FLOAT_EQ(durationOf(fromFile), 1.0f);
    EXPECT_FALSE(xmlLoader::load_action_from_file("ini/actions/none.xml"));
}

// The cap counts the updates of nested levels together, up to 1000000. Two inner repeats of 1000
// use all of it (1000 * 1000), so the outer 1000 is cut to 1. In the last row one move plus 999999
// repeats make 1000000 per round, which again leaves one round. A count of -1 is treated as a huge
// one and cut to 1000000.
TEST_F(ActionStringsTest, RepeatsOfInstantsAreCappedAtAMillionUpdates) {
    IntrusivePtr<Sprite> target = makeTarget();
    IntrusivePtr<Action> few = xmlLoader::load_action("Repeat[MoveBy[0,1,0],5]");
    runToEnd(few, target);
    EXPECT_FLOAT_EQ(target->getPositionX(), 10);

    // All of them would run within the first frame; each cap is logged with the count as written.
    for (const auto& [text, capped] : std::vector<std::pair<const char*, const char*>>{
             {"Repeat[MoveBy[0,1,0],-1]", "Repeat count [-1] capped at [1000000]"},
             {"Repeat[Repeat[Repeat[MoveBy[0,1,0],1000],1000],1000]", "Repeat count [1000] capped at [1]"},
             {"Repeat[Sequence[MoveBy[0,1,0],Repeat[MoveBy[0,0,0],999999]],999999]",
              "Repeat count [999999] capped at [1]"}}) {
        SCOPED_TRACE(text);
        logLines.clear();
        target = makeTarget();
        IntrusivePtr<Action> many = xmlLoader::load_action(text);
        ASSERT_TRUE(many);
        runToEnd(many, target);
        EXPECT_TRUE(many->isDone());
        EXPECT_LE(target->getPositionX(), 5 + 1e6f);
        EXPECT_TRUE(logged(capped)) << (logLines.empty() ? "" : logLines[0]);
    }
}

TEST_F(ActionStringsTest, LongStringsRunWithoutDeepRecursionAndLogOnce) {
    // A generated string of a few hundred thousand moves: building, stepping and freeing it stays
    // within the stack.
    constexpr int kMoves = 300000;
    std::string text = "Sequence[";
    for (int i = 0; i < kMoves; ++i)
        text += "MoveBy[0.001,1,0],";
    text.back() = ']';
    {
        IntrusivePtr<Action> moves = xmlLoader::load_action(text);
        ASSERT_TRUE(moves);
        IntrusivePtr<Sprite> target = makeTarget();
        moves->startWithTarget(target);
        moves->step(0);
        // 300000 moves of 0.001 s last 300 s, so after 100 s a third of them has run and x is near
        // 5 + 100000. The tolerance of 2 takes up float rounding.
        moves->step(100.0f);
        EXPECT_NEAR(target->getPositionX(), 5 + kMoves / 3.0f, 2.0f);
        moves->step(1000.0f);
        EXPECT_TRUE(moves->isDone());
        EXPECT_NEAR(target->getPositionX(), 5 + kMoves, 2.0f);
    }

    // A hundred thousand unknown elements are one log line, not a hundred thousand.
    std::string unknown = "Sequence[";
    for (int i = 0; i < 100000; ++i)
        unknown += "Foo[1],";
    // One known member at the end keeps the sequence from being empty, which would give null.
    unknown += "DelayTime[1]]";
    logLines.clear();
    EXPECT_TRUE(xmlLoader::load_action(unknown));
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(logged("undefinited action type [Foo]"));
}

TEST_F(ActionStringsTest, HostileTextsNeitherCrashNorHang) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "Sequence[";
    // An unclosed bracket reads to the end of the text, so this is 5000 levels deep. The loader
    // stops at a depth limit, logs it and returns null instead of recursing further.
    EXPECT_FALSE(xmlLoader::load_action(deep));
    EXPECT_TRUE(logged("action string nested too deep ["));

    // Null and an action are both accepted here. An action that is returned must run within
    // runToEnd's step limit and have a finite duration, even for arguments such as nan, inf or
    // 1e40.
    for (const char* text : {"]]]]", "Sequence[,,,]", "MoveTo[nan,inf,-inf]", "Repeat[DelayTime[1],-5]",
                             "JumpBy[1e40,1e40,1e40,1e40,99999999999999]", "Blink[1,1e30..1e31]",
                             "Animate[,]", "Animate[1,[indexes:.png,-5:-3]]", "TintBy[1,70000,-70000,1]"}) {
        SCOPED_TRACE(text);
        IntrusivePtr<Action> action = xmlLoader::load_action(text);
        if (action) {
            IntrusivePtr<Sprite> target = makeTarget();
            runToEnd(action, target);
            if (auto* timed = dynamic_cast<FiniteTimeAction*>(action.get())) {
                EXPECT_TRUE(std::isfinite(timed->getDuration()));
            }
        }
    }
}
