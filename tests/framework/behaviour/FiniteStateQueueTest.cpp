// Queuing an event without processing it, and the log of loaded transitions that name what the machine
// lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/LogLines.h"
#include "framework/behaviour/FiniteState.h"

using cocos2d::MachineExt;
using namespace cocos2d::FiniteState;

namespace {

// Ids run from 1 without gaps, so the constructor can loop over them and take names at id - 1.
enum { kIdle = 1, kWalk, kHalt };
enum { kGo = 1, kStop };

// Starts in idle; go leads to walk, stop from walk to halt, and go from halt back to walk.
class QueueMachine : public MachineExt {
public:
    QueueMachine() {
        const char* states[] = {"idle", "walk", "halt"};
        for (int id = kIdle; id <= kHalt; ++id)
            addState(id)->name = states[id - 1];
        addEvent(kGo)->name = "go";
        addEvent(kStop)->name = "stop";
        getState(kIdle)->addTransition(kGo, kWalk);
        getState(kWalk)->addTransition(kStop, kHalt);
        getState(kHalt)->addTransition(kGo, kWalk);
        setState(kIdle);
    }
    std::string current() const { return getCurrentState()->name; }
};

}  // namespace

TEST(FiniteStateQueue, QueueEventWaitsForTheNextProcess) {
    QueueMachine machine;
    machine.queueEvent(kGo);
    machine.queueEvent(99);  // unknown: nothing is queued
    EXPECT_EQ(machine.current(), "idle");
    machine.process();
    EXPECT_EQ(machine.current(), "walk");
    // The queue is empty by now, so a further call changes nothing.
    machine.process();
    EXPECT_EQ(machine.current(), "walk");

    // Queued by an entry callback while processing: left for the next call, unlike pushEvent.
    QueueMachine chained;
    chained.getState(kWalk)->addOnActivate([&chained] { chained.queueEvent(kStop); });
    chained.queueEvent(kGo);
    // Handles go and enters walk, whose callback queues stop; that event stays queued until the
    // second call.
    chained.process();
    EXPECT_EQ(chained.current(), "walk");
    chained.process();
    EXPECT_EQ(chained.current(), "halt");

    QueueMachine pushed;
    pushed.getState(kWalk)->addOnActivate([&pushed] { pushed.pushEvent(kStop); });
    // One call goes through walk to halt, because the event pushed on entry is handled before the
    // outer push returns.
    pushed.pushEvent(kGo);
    EXPECT_EQ(pushed.current(), "halt");
}

TEST(FiniteStateQueue, LoadedTransitionsNamingWhatTheMachineLacksAreLogged) {
    std::vector<std::string> lines;
    kavtest::recordLog(lines);
    QueueMachine machine;
    pugi::xml_document document;
    // In turn: an unknown event, an unknown state, an unknown destination, and a line whose names
    // all exist and which must not be logged.
    ASSERT_TRUE(document.load_string(
        "<m><transitions><idle fly='walk'/><nest go='walk'/><idle stop='nowhere'/><idle go='halt'/>"
        "</transitions></m>"));
    machine.load(document.document_element());
    // Ends the recording into the local list before the checks.
    kavtest::stopLog();
    EXPECT_TRUE(kavtest::anyLineHas(lines, "[fly]"));
    EXPECT_TRUE(kavtest::anyLineHas(lines, "[nest]"));
    EXPECT_TRUE(kavtest::anyLineHas(lines, "[nowhere]"));
    EXPECT_FALSE(kavtest::anyLineHas(lines, "[halt]"));
    // The refused line left idle without a transition for stop, so the machine stays.
    machine.pushEvent(kStop);
    EXPECT_EQ(machine.current(), "idle");
}
