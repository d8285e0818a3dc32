/*
 * Exercises a finite state machine through a subclass that writes down the states it enters and
 * leaves and the hooks that loading calls. Transitions are set in code or loaded from XML; an
 * event is then pushed, the current state or the states it includes answer with a destination, and
 * the journal shows the callbacks in order. A push is handled before it returns, so results are
 * checked right after it. Lookups that miss, repeated ids and loops of included states are covered
 * too.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/behaviour/FiniteState.h"

using cocos2d::MachineExt;
using namespace cocos2d::FiniteState;

namespace {

// State and event ids are separate sets that both start at 1. kStop is state 3 while kEvStop is
// event 2, so mixing them up compiles but picks another entry.
enum StateId { kSleep = 1, kMove, kStop, kDeath };
enum EventId { kEvMove = 1, kEvStop, kEvDie, kEvWake };

// A unit-like machine whose callbacks journal "+state" on entry and "-state" on exit.
class JournalMachine : public MachineExt {
public:
    JournalMachine() {
        const char* names[] = {"sleep", "move", "stop", "death"};
        for (int id = kSleep; id <= kDeath; ++id) {
            State* state = addState(id);
            state->name = names[id - 1];
            // Captures this and the state pointer, so the machine has to stay where it was built.
            // The name is read when the callback runs.
            state->addOnActivate([this, state] { journal.push_back("+" + state->name); });
            state->addOnDeactivate([this, state] { journal.push_back("-" + state->name); });
        }
        const char* events[] = {"move", "stop", "die", "wake"};
        for (int id = kEvMove; id <= kEvWake; ++id)
            addEvent(id)->name = events[id - 1];
    }
    // Before the first setState there is no current state.
    std::string current() const { return getCurrentState() ? getCurrentState()->name : "none"; }

    std::vector<std::string> journal;
    std::vector<std::string> hooks;

protected:
    // During load the params element arrives here, and elements the machine does not know arrive
    // at loadXmlEntity. The transitions element reaches neither hook.
    void loadParams(const pugi::xml_node& element) override {
        hooks.push_back(std::string("params:") + element.name());
    }
    void loadXmlEntity(const pugi::xml_node& element) override {
        hooks.push_back(std::string("other:") + element.name());
    }
};

}  // namespace

TEST(FiniteState, TransitionsAsATable) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> sleepTransitions;  // event -> state, added in order
        std::vector<int> included;                          // states that sleep includes
        std::vector<int> pushed;
        std::string expectedState;
    };
    // The row with an included state: sleep has no transition for die, death does, and so sleep
    // moves to death. In the row after it sleep has its own transition to stop, which is found
    // first. In the last row the second event meets move, not sleep, and ends in stop.
    const std::vector<Case> cases = {
        {"a transition moves", {{kEvMove, kMove}}, {}, {kEvMove}, "move"},
        {"the first transition for an event stays",
         {{kEvMove, kMove}, {kEvMove, kStop}},
         {},
         {kEvMove},
         "move"},
        {"an event without a transition is dropped", {{kEvMove, kMove}}, {}, {kEvStop}, "sleep"},
        {"an unknown event id is ignored", {{kEvMove, kMove}}, {}, {99}, "sleep"},
        {"a transition to an unknown state is not added", {{kEvMove, 42}}, {}, {kEvMove}, "sleep"},
        {"an included state answers", {}, {kDeath}, {kEvDie}, "death"},
        {"the own transition wins over the included one", {{kEvDie, kStop}}, {kDeath}, {kEvDie}, "stop"},
        {"queued events run in order against the current state",
         {{kEvMove, kMove}},
         {},
         {kEvMove, kEvStop},
         "stop"},
    };
    for (const Case& c : cases) {
        JournalMachine machine;
        State* sleep = machine.getState(kSleep);
        // The order of the list matters: of two transitions for the same event the first is kept.
        for (auto [event, state] : c.sleepTransitions)
            sleep->addTransition(event, state);
        for (int included : c.included)
            sleep->addIncludedState(included);
        // Common to all rows; these give move and the included death something to answer with.
        machine.getState(kMove)->addTransition(kEvStop, kStop);
        machine.getState(kDeath)->addTransition(kEvDie, kDeath);
        machine.setState(kSleep);
        for (int event : c.pushed)
            machine.pushEvent(event);
        EXPECT_EQ(machine.current(), c.expectedState) << c.what;
    }
}

TEST(FiniteState, ActivationCallbacksRunInOrder) {
    JournalMachine machine;
    machine.getState(kSleep)->addTransition(kEvMove, kMove);
    machine.getState(kSleep)->addOnActivate({});  // ignored
    machine.pushEvent(kEvMove);                   // no current state yet: nothing
    EXPECT_EQ(machine.current(), "none");
    machine.setState(kSleep);
    machine.setState(kSleep);  // re-entering the current state leaves it and enters it again
    machine.pushEvent(kEvMove);
    // Two setState calls give +sleep, -sleep, +sleep; the event adds -sleep, +move. The push made
    // before there was a state left no trace.
    EXPECT_EQ(machine.journal, (std::vector<std::string>{"+sleep", "-sleep", "+sleep", "-sleep", "+move"}));
    machine.setState(77);  // unknown: nothing
    EXPECT_EQ(machine.current(), "move");

    int extra = 0;
    // The callback given to addState runs before those added later: (0 + 1) * 10 = 10, while the
    // other order would give 1.
    State* state = machine.addState(9, [&extra] { ++extra; });
    state->addOnActivate([&extra] { extra *= 10; });
    machine.setState(9);
    EXPECT_EQ(extra, 10);
}

TEST(FiniteState, EventsPushedByCallbacksRunDepthFirst) {
    JournalMachine machine;
    machine.getState(kSleep)->addTransition(kEvMove, kMove);
    machine.getState(kSleep)->addTransition(kEvWake, kDeath);
    machine.getState(kMove)->addTransition(kEvStop, kStop);
    machine.getState(kMove)->addTransition(kEvWake, kSleep);
    machine.getState(kStop)->addTransition(kEvWake, kSleep);
    // Entering move pushes stop at once; the queued wake then meets stop, not move.
    bool once = true;
    // Added after the journal's own callback, so "+move" is written before stop is pushed. The
    // flag limits the push to the first entry into move.
    machine.getState(kMove)->addOnActivate([&] {
        if (std::exchange(once, false)) machine.pushEvent(kEvStop);
    });
    machine.setState(kSleep);
    // Drops the "+sleep" of the start, so the journal begins with the event.
    machine.journal.clear();
    machine.pushEvent(kEvMove);
    EXPECT_EQ(machine.current(), "stop");
    // Both stop and move lead to sleep on wake, so the final state alone would not tell which one
    // answered; "-stop" before "+sleep" does.
    machine.pushEvent(kEvWake);
    EXPECT_EQ(machine.journal,
              (std::vector<std::string>{"-sleep", "+move", "-move", "+stop", "-stop", "+sleep"}));
}

TEST(FiniteState, UpdateAndPlaceholders) {
    JournalMachine machine;
    float seen = 0;
    machine.getState(kMove)->setOnUpdate([&seen](float dt) { seen += dt; });
    // Called on the state directly; the machine need not be in it.
    machine.getState(kMove)->update(0.25f);
    machine.getState(kSleep)->update(1.0f);  // no update callback
    EXPECT_FLOAT_EQ(seen, 0.25f);

    // A lookup that misses returns a placeholder with id -1, not null, so callers can use the
    // result unchecked.
    State* missing = machine.getState(std::string("nowhere"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->id, -1);
    EXPECT_EQ(missing->name, "dummy");
    missing->name = "scribbled";
    EXPECT_EQ(machine.getState(std::string("other"))->name, "dummy");  // reset at every miss
    Event* event = machine.getEvent(std::string("nothing"));
    EXPECT_EQ(event->id, -1);
    EXPECT_EQ(event->name, "dummy");
    // findState, in contrast, reports a miss with the end iterator.
    EXPECT_EQ(machine.findState(55), machine.getStates().end());
    EXPECT_EQ(machine.findState(kStop)->get(), machine.getState(kStop));

    machine.addState(kMove)->name = "second move";
    EXPECT_EQ(machine.getState(kMove)->name, "move");  // the first of a repeated id
}

TEST(FiniteState, IncludedStatesThatLoopStop) {
    JournalMachine machine;
    std::vector<std::string> lines;
    cocos2d::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    machine.getState(kSleep)->addIncludedState(kSleep);
    machine.getState(kSleep)->addIncludedState(kMove);
    // Together with the line above it this closes a loop; the self-inclusion before them is
    // refused at once and logged.
    machine.getState(kMove)->addIncludedState(kSleep);
    machine.setState(kSleep);
    machine.pushEvent(kEvDie);
    // Three lookups run into the loop, this one and its two neighbours, and each has to end. The
    // expected log holds a single line about the loop, so it is not reported again.
    machine.pushEvent(kEvDie);
    machine.getState(kMove)->getTransition(machine.getEvent(kEvDie));
    // The sink writes to a local list, so it is taken off before that list goes away.
    cocos2d::setLogSink({});
    EXPECT_EQ(machine.current(), "sleep");
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "FiniteState::State::addIncludedState: state includes itself [sleep]",
                  "FiniteState::State::getTransition: included states form a loop [sleep > move > sleep]"}));
}

TEST(FiniteState, LoadsTransitionsAndStartState) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<machine start_state="move">
        <params speed="3"/>
        <transitions>
            <sleep move="move"/>
            <sleep die="death" stop="stop"/>
            <move stop="stop"/>
            <move wake="nowhere"/>
            <nobody move="move"/>
            <stop unknown="sleep"/>
            <stop wake="sleep"/>
        </transitions>
        <extra/>
    </machine>)"));
    JournalMachine machine;
    machine.load(doc.child("machine"));
    EXPECT_EQ(machine.hooks, (std::vector<std::string>{"params:params", "other:extra"}));
    EXPECT_EQ(machine.current(), "move");
    // Start-up enters just the named state; the loaded transitions run no callbacks.
    EXPECT_EQ(machine.journal, std::vector<std::string>{"+move"});

    State* sleep = machine.getState(kSleep);
    EXPECT_EQ(sleep->getTransition(machine.getEvent(kEvMove)), kMove);
    EXPECT_EQ(sleep->getTransition(machine.getEvent(kEvDie)), kDeath);
    EXPECT_EQ(sleep->getTransition(machine.getEvent(kEvStop)), -1);  // only the first attribute counts
    // -1 stands for no transition: a line with an unknown destination adds none.
    EXPECT_EQ(machine.getState(kMove)->getTransition(machine.getEvent(kEvWake)), -1);
    EXPECT_EQ(machine.getState(kStop)->getTransition(machine.getEvent(kEvWake)), kSleep);
    // The placeholder took no transitions from the lines that named nothing.
    EXPECT_EQ(machine.getState(std::string("nobody"))->getTransition(machine.getEvent(kEvMove)), -1);

    pugi::xml_document missingStart;
    ASSERT_TRUE(missingStart.load_string(R"(<machine start_state="nowhere"/>)"));
    // An unknown start state leaves the machine where it was, even on a second load.
    machine.load(missingStart.child("machine"));
    EXPECT_EQ(machine.current(), "move");

    // The named state, also when an earlier state carries the same id.
    machine.addState(kMove)->name = "second move";
    pugi::xml_document sharedId;
    ASSERT_TRUE(sharedId.load_string(R"(<machine start_state="second move"/>)"));
    machine.load(sharedId.child("machine"));
    // Both states have the id kMove, and a lookup by id finds the first, so the start state must
    // be entered as found by its name.
    EXPECT_EQ(machine.current(), "second move");
}
