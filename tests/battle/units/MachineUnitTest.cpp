/*
 * Drives a MachineUnit frame by frame and checks which state it enters, in which frame, and how
 * often its hooks run. A journaling subclass overrides the hooks and writes each call down with
 * the number of the current frame. The tests load transitions and timings from short XML texts or
 * fixture files, start the machine with a state or an event, run frames and then read the journal.
 * Pushed events act at once, queued ones wait for the next processing, and timers count down in
 * the update of the current state.
 */
#include "battle/units/MachineUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/BattleLog.h"
#include "../support/UnitFixtures.h"
#include "battle/units/Unit.h"

using namespace cocos2d;

namespace {

// A machine whose hooks journal what happened in which frame.
class JournalMachine : public MachineUnit {
public:
    // init runs here rather than in a base constructor, so the overridden hooks are already in
    // force and the journal exists. Entering sleep is therefore the first entry, with frame number
    // 0.
    JournalMachine() { init(); }

    // One frame as the owner runs it: the queue, then the current state's update.
    void frame(float dt) {
        // Counted up before any work, so everything the queue and the update cause carries this
        // frame's number. Entries made between frames, as by setState in a test, carry the number
        // of the frame before.
        ++frameIndex;
        process();
        getCurrentState()->update(dt);
    }
    std::string current() const { return getCurrentState()->name; }
    // Counts over the whole journal, so for "sleep" the entry made by init is included.
    int count(const std::string& entry) const {
        int found = 0;
        for (const std::string& line : journal)
            if (line == entry) ++found;
        return found;
    }

    // Shots go to a list of their own and leave the journal to the state hooks.
    void shoot(int index) override { shots.push_back({index, frameIndex}); }
    void onSleep(float) override { note("sleep"); }
    void onCocking(float) override { note("cocking"); }
    void onRelaxation(float) override { note("relaxation"); }
    void onReadyFire(float) override { note("readyfire"); }
    void onCharging(float) override { note("charging"); }
    void onWaitTarget(float) override { note("waittarget"); }
    void onMove() override {
        note("move");
        // Queued, not pushed: the stop stays in the queue while the machine is still entering
        // move, which lets a test see how many passes the caller makes.
        if (queueStopOnMove) queueEvent(EVENT_STOP);
    }
    void onStop() override { note("stop"); }
    void onDie() override { note("die"); }
    void onDieFinish() override { note("diefinish"); }
    void updateMove(float) override {
        note("updatemove");
        // Read inside the call, because runAlwaysMove changes the flag only for as long as the
        // walking lasts.
        alwaysMoveDuringMove.push_back(getAlwaysMove());
    }
    void updateReadyFire(float) override { ++readyFireUpdates; }

    // The index of the shot within its volley, and the frame in which it was fired.
    struct Shot {
        int index;
        int frame;
    };
    std::vector<Shot> shots;
    std::vector<std::string> journal;
    std::vector<int> frames;  // the frame of each journal entry
    std::vector<bool> alwaysMoveDuringMove;
    int frameIndex = 0;
    int readyFireUpdates = 0;
    // When set, each entry into move queues a stop event.
    bool queueStopOnMove = false;

private:
    // The one place that writes journal and frames, so entry i of one always belongs to entry i of
    // the other.
    void note(const std::string& entry) {
        journal.push_back(entry);
        frames.push_back(frameIndex);
    }
};

// The frame of the first journal entry after the start.
int frameOf(const JournalMachine& machine, const std::string& entry, size_t from = 0) {
    for (size_t i = from; i < machine.journal.size(); ++i)
        if (machine.journal[i] == entry) return machine.frames[i];
    // Frame numbers start at 0, so -1 cannot be mistaken for one, and a missing entry fails the
    // comparison in the test.
    return -1;
}

// An ASSERT only leaves this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to end
// the test as well. The document dies on return, so a machine must not hold on to its nodes after
// load.
void loadMachine(JournalMachine& machine, const std::string& xml) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str()));
    machine.load(document.document_element());
}

}  // namespace

TEST(MachineUnit, StatesAndEventsHaveTheirIdsAndNamesAndSleepIsCurrent) {
    JournalMachine machine;
    const std::vector<std::string> states = {"sleep",      "cocking", "relaxation", "readyfire", "charging",
                                             "waittarget", "move",    "stop",       "death"};
    const std::vector<std::string> events = {"seetarget", "ready", "charge", "notarget", "relax",
                                             "sleep",     "move",  "stop",   "die"};
    // Ids run from 1 to 9 without a gap, in the order of the two lists, hence the index id - 1.
    for (int id = 1; id <= 9; ++id) {
        ASSERT_NE(machine.getState(id), nullptr);
        EXPECT_EQ(machine.getState(id)->name, states[id - 1]);
        ASSERT_NE(machine.getEvent(id), nullptr);
        EXPECT_EQ(machine.getEvent(id)->name, events[id - 1]);
    }
    EXPECT_EQ(machine.current(), "sleep");
    EXPECT_EQ(machine.journal, std::vector<std::string>{"sleep"});
    // A second init succeeds and leaves nine states instead of adding another nine.
    EXPECT_TRUE(machine.init());
    EXPECT_EQ(machine.getStates().size(), 9u);
}

// A volley of `volume` shots `delay` apart: each shot falls in the frame that holds its time, with the
// timer's remainder carried over so the frame length does not make the rhythm drift.
TEST(MachineUnit, VolleyShotsFallInTheFramesOfTheirTimes) {
    struct Case {
        int volume;
        float delay;
        float dt;
        std::vector<int> shotFrames;  // frame 1 is the first frame in readyfire
        int chargeFrame;
    };
    // The first shot falls at time 0, the others one delay apart, and charge follows one delay
    // after the last. With 0.5 s at dt 1/7 the times 0.5, 1.0 and 1.5 are 3.5, 7 and 10.5 frames,
    // which gives frames 4, 7 and 11. A volume of 0 fires nothing and charges in the first frame.
    const std::vector<Case> cases = {
        {3, 0.5f, 1.0f / 60, {1, 30, 60}, 90},
        {3, 0.5f, 1.0f / 7, {1, 4, 7}, 11},  // frame n spans ((n - 1) dt, n dt]
        {1, 0.25f, 0.1f, {1}, 3},
        {0, 0.5f, 1.0f / 60, {}, 1},
    };
    IntrusivePtr<Unit> target = make<Unit>();
    for (const Case& c : cases) {
        SCOPED_TRACE("volume " + std::to_string(c.volume) + ", dt " + std::to_string(c.dt));
        JournalMachine machine;
        ASSERT_NO_FATAL_FAILURE(loadMachine(machine, R"(<machine_unit><transitions>
            <readyfire charge="charging"/></transitions></machine_unit>)"));
        machine.setChargeVolume(c.volume);
        machine.setShotDelay(c.delay);
        // Far longer than the frames run here, so the end of charging plays no part.
        machine.setChargingDuration(100);
        machine.setNeedsTarget(true);
        // Set while the machine still sleeps: the event this raises has no transition there, and
        // readyfire then starts with its target in place.
        machine.setTarget(target);
        machine.setState(MachineUnit::STATE_READYFIRE);
        // The slowest case leaves readyfire in frame 90; the limit of 200 only ends the loop
        // should the machine never leave.
        for (int i = 0; i < 200 && machine.current() == "readyfire"; ++i)
            machine.frame(c.dt);
        std::vector<int> frames, indexes;
        for (const auto& shot : machine.shots) {
            frames.push_back(shot.frame);
            indexes.push_back(shot.index);
        }
        EXPECT_EQ(frames, c.shotFrames);
        std::vector<int> expectedIndexes;
        // Shots are numbered from 0 within the volley, in firing order.
        for (int i = 0; i < c.volume; ++i)
            expectedIndexes.push_back(i);
        EXPECT_EQ(indexes, expectedIndexes);
        EXPECT_EQ(frameOf(machine, "charging"), c.chargeFrame);
    }
}

TEST(MachineUnit, ReadyFireWithoutATargetAsksForOneUnlessItNeedsNone) {
    struct Case {
        const char* params;
        std::string expectedState;
        int expectedShots;
    };
    // Both machines get the same 10 frames of 0.05 s. The first lacks a target and leaves without
    // a shot; the second does not ask for one, fires its two shots 0.1 s apart and is charging
    // after 0.2 s.
    const std::vector<Case> cases = {
        {"<state_readyfire charge_volume='2' delay='0.1'/>", "relaxation", 0},
        {"<state_readyfire charge_volume='2' delay='0.1' havetarget='no'/>", "charging", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        JournalMachine machine;
        // Two readyfire elements, one transition each, because load takes only the first attribute
        // of an element.
        ASSERT_NO_FATAL_FAILURE(
            loadMachine(machine, std::string("<m><transitions><readyfire notarget='relaxation'/><readyfire "
                                             "charge='charging'/></transitions><params>") +
                                     c.params + "</params></m>"));
        // Sleep has no notarget transition, so this event is lost. The one that leads to
        // relaxation must come from readyfire itself.
        machine.setTarget(nullptr);
        machine.setState(MachineUnit::STATE_READYFIRE);
        for (int i = 0; i < 10; ++i)
            machine.frame(0.05f);
        EXPECT_EQ(machine.current(), c.expectedState);
        EXPECT_EQ(static_cast<int>(machine.shots.size()), c.expectedShots);
        EXPECT_GT(machine.readyFireUpdates, 0);
    }
}

// The waiting states fire at 1/120 s left, the death timer only at 0; each raises its own event.
TEST(MachineUnit, TimersRaiseTheirEventsInTheirFrame) {
    struct Case {
        const char* state;
        int stateId;
        const char* event;
        float duration;
        int expectedFrame;
    };
    const float dt = 1.0f / 60;
    // At 0.03 s one frame leaves 0.0133, more than 1/120 (0.0083), so the event comes in frame 2.
    // The margin also keeps 0.5 s at frame 30, even if thirty subtractions of 1/60 leave a tiny
    // rest above 0. Death has no margin: 0.02 s leaves 0.0033 after one frame and so needs a
    // second.
    const std::vector<Case> cases = {
        {"cocking", MachineUnit::STATE_COCKING, "ready", 0.005f, 1},
        {"cocking", MachineUnit::STATE_COCKING, "ready", 0.02f, 1},  // 0.0033 left: within 1/120
        {"cocking", MachineUnit::STATE_COCKING, "ready", 0.03f, 2},
        {"relaxation", MachineUnit::STATE_RELAXATION, "sleep", 0.5f, 30},
        {"charging", MachineUnit::STATE_CHARGING, "ready", 0.1f, 6},
        {"waittarget", MachineUnit::STATE_WAITTARGET, "relax", 0, 1},
        {"death", MachineUnit::STATE_DEATH, "stop", 0, 1},
        {"death", MachineUnit::STATE_DEATH, "stop", 0.02f, 2},  // death waits for 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.duration));
        JournalMachine machine;
        // Each case is wired to the same goal, the stop state. The first one reads <cocking
        // ready='stop'/> with <state_cocking duration='0.005000'/>, so the frame of the stop entry
        // is the frame in which the timer fired.
        ASSERT_NO_FATAL_FAILURE(loadMachine(machine, std::string("<m><transitions><") + c.state + " " +
                                                         c.event + "='stop'/></transitions><params><state_" +
                                                         c.state + " duration='" +
                                                         std::to_string(c.duration) + "'/></params></m>"));
        machine.setState(c.stateId);
        for (int i = 0; i < 100 && machine.current() != "stop"; ++i)
            machine.frame(dt);
        EXPECT_EQ(frameOf(machine, "stop"), c.expectedFrame);
    }
}

TEST(MachineUnit, ATimerWithoutATransitionRaisesItsEventEveryFrame) {
    JournalMachine machine;
    ASSERT_NO_FATAL_FAILURE(loadMachine(machine, "<m><params><state_cocking duration='0.05'/></params></m>"));
    machine.setState(MachineUnit::STATE_COCKING);
    // The timer of 0.05 s is spent in the first frame; the other three raise ready again, and with
    // no transition for it the machine stays where it is.
    for (int i = 0; i < 4; ++i)
        machine.frame(0.05f);
    EXPECT_EQ(machine.current(), "cocking");
    // The spent timer is not reset: once a transition exists, the next frame takes it.
    machine.getState(MachineUnit::STATE_COCKING)
        ->addTransition(MachineUnit::EVENT_READY, MachineUnit::STATE_STOP);
    machine.frame(0.05f);
    EXPECT_EQ(machine.current(), "stop");
}

TEST(MachineUnit, SetTargetRaisesSeetargetOnEveryCallAndNotargetForNone) {
    JournalMachine machine;
    ASSERT_NO_FATAL_FAILURE(loadMachine(
        machine, "<m><transitions><sleep seetarget='sleep'/><sleep notarget='cocking'/></transitions></m>"));
    IntrusivePtr<Unit> target = make<Unit>();
    // No frame is run in this test: setTarget raises its event and the transition is taken before
    // the call returns. The same target given again is not filtered out.
    machine.setTarget(target);
    machine.setTarget(target);
    EXPECT_EQ(machine.count("sleep"), 3);  // the first entry and two re-entries
    EXPECT_TRUE(machine.hasTarget());
    machine.setTarget(nullptr);
    EXPECT_EQ(machine.current(), "cocking");
    EXPECT_FALSE(machine.hasTarget());
}

TEST(MachineUnit, MoveAndStopProcessTwiceSoEventsOfTheFirstPassRun) {
    const char* transitions =
        "<m><transitions><sleep move='move'/><move stop='stop'/><stop move='move'/>"
        "</transitions></m>";
    {
        JournalMachine machine;
        ASSERT_NO_FATAL_FAILURE(loadMachine(machine, transitions));
        machine.queueStopOnMove = true;
        // The first pass enters move, whose hook queues the stop; the second pass takes that stop
        // before the call returns.
        machine.pushEventMove();
        EXPECT_EQ(machine.current(), "stop");
    }
    {
        // A plain push processes once: the stop queued by the move's entry waits.
        JournalMachine machine;
        ASSERT_NO_FATAL_FAILURE(loadMachine(machine, transitions));
        machine.queueStopOnMove = true;
        machine.pushEvent(MachineUnit::EVENT_MOVE);
        EXPECT_EQ(machine.current(), "move");
        machine.process();
        EXPECT_EQ(machine.current(), "stop");
    }
    {
        JournalMachine machine;
        ASSERT_NO_FATAL_FAILURE(loadMachine(machine, transitions));
        // queueStopOnMove is false here, so the stop can come only from pushEventStop.
        machine.setState(MachineUnit::STATE_MOVE);
        machine.pushEventStop();
        EXPECT_EQ(machine.current(), "stop");
    }
}

TEST(MachineUnit, AlwaysMoveWalksInEveryStateAndReadsFalseWhileWalking) {
    JournalMachine machine;
    ASSERT_NO_FATAL_FAILURE(loadMachine(machine,
                                        "<m><transitions><sleep move='move'/></transitions><params>"
                                        "<state_move alwaysmove='yes'/></params></m>"));
    EXPECT_TRUE(machine.getAlwaysMove());
    machine.pushEventMove();
    machine.frame(0.1f);  // the move state leaves the walking to the owner
    EXPECT_EQ(machine.count("updatemove"), 0);
    // The flag is lowered for the length of the walk and raised again afterwards, so walking code
    // that asks for it sees false, as in a plain move.
    machine.runAlwaysMove(0.1f);
    EXPECT_EQ(machine.count("updatemove"), 1);
    EXPECT_EQ(machine.alwaysMoveDuringMove, std::vector<bool>{false});
    EXPECT_TRUE(machine.getAlwaysMove());

    // Without the flag the roles are swapped: runAlwaysMove does nothing and the move state walks
    // in its own update. In both kinds of machine just one of the two walks in a frame, so no step
    // is doubled.
    JournalMachine plain;
    ASSERT_NO_FATAL_FAILURE(loadMachine(plain, "<m><transitions><sleep move='move'/></transitions></m>"));
    plain.runAlwaysMove(0.1f);
    EXPECT_EQ(plain.count("updatemove"), 0);
    plain.pushEventMove();
    plain.frame(0.1f);
    EXPECT_EQ(plain.count("updatemove"), 1);
}

// The content's three machines, loaded from their descriptions.
TEST(MachineUnit, FixtureMachinesRunTheirLives) {
    // One document serves all three blocks; loading the next fixture replaces its content, so each
    // machine is loaded before that happens.
    pugi::xml_document document;
    IntrusivePtr<Unit> target = make<Unit>();
    {
        SCOPED_TRACE("tower");
        ASSERT_NO_FATAL_FAILURE(battletest::loadUnitFixture(document, "tower.xml"));
        JournalMachine tower;
        tower.load(document.document_element().child("machine_unit"));
        EXPECT_EQ(tower.getChargeVolume(), 3);
        EXPECT_FLOAT_EQ(tower.getShotDelay(), 0.5f);
        EXPECT_TRUE(tower.getNeedsTarget());
        // Targeting tells it every frame; it cocks, fires three shots, recharges and relaxes without one.
        for (int i = 0; i < 60; ++i) {
            tower.setTarget(target);
            tower.frame(1.0f / 30);
        }
        EXPECT_EQ(tower.shots.size(), 3u);
        EXPECT_EQ(tower.current(), "charging");
        // Three frames without a target are enough to bring the tower from charging to relaxation.
        for (int i = 0; i < 3; ++i) {
            tower.setTarget(nullptr);
            tower.frame(1.0f / 30);
        }
        EXPECT_EQ(tower.current(), "relaxation");
        // Taken at once from relaxation; no frame is needed for the death state to be entered.
        tower.pushEvent(MachineUnit::EVENT_DIE);
        EXPECT_EQ(tower.current(), "death");
    }
    {
        SCOPED_TRACE("creep");
        ASSERT_NO_FATAL_FAILURE(battletest::loadUnitFixture(document, "creep.xml"));
        JournalMachine creep;
        creep.load(document.document_element().child("machine_unit"));
        creep.pushEventMove();
        creep.frame(0.1f);
        creep.frame(0.1f);
        EXPECT_EQ(creep.count("updatemove"), 2);
        // A kill: stop, then die; the death timer of 0.5 s raises stop, which leaves death.
        creep.pushEventStop();
        creep.pushEvent(MachineUnit::EVENT_DIE);
        EXPECT_EQ(creep.current(), "death");
        // 0.125 is exact in binary, so three frames leave exactly 0.125 of the 0.5 s and the
        // fourth reaches exactly 0, with no rounding to blur the frame.
        for (int i = 0; i < 3; ++i)
            creep.frame(0.125f);
        EXPECT_EQ(creep.count("diefinish"), 0);
        creep.frame(0.125f);
        EXPECT_EQ(creep.count("diefinish"), 1);
        EXPECT_EQ(creep.current(), "sleep");
    }
    {
        SCOPED_TRACE("bullet");
        ASSERT_NO_FATAL_FAILURE(battletest::loadUnitFixture(document, "bullet.xml"));
        JournalMachine bullet;
        bullet.load(document.document_element().child("machine_unit"));
        // No event was pushed: loading alone brings this machine out of sleep into readyfire.
        EXPECT_EQ(bullet.current(), "readyfire");
        EXPECT_FALSE(bullet.getNeedsTarget());
        for (int i = 0; i < 5; ++i)
            bullet.frame(0.1f);
        // It flies with no target and no shot; charge has nowhere to go.
        EXPECT_EQ(bullet.readyFireUpdates, 5);
        EXPECT_TRUE(bullet.shots.empty());
        EXPECT_EQ(bullet.current(), "readyfire");
        // Death is entered at once, and a single frame of 0.1 s is enough to spend its timer, call
        // onDieFinish and lead on to sleep.
        bullet.pushEvent(MachineUnit::EVENT_DIE);
        bullet.frame(0.1f);
        EXPECT_EQ(bullet.current(), "sleep");
        EXPECT_EQ(bullet.count("diefinish"), 1);
    }
}

TEST(MachineUnit, UnknownNamesAreLoggedAndAddNothing) {
    // Created before the load, since the lines it looks for are written while the description is
    // read.
    battletest::LogCapture log;
    pugi::xml_document document;
    ASSERT_NO_FATAL_FAILURE(battletest::loadUnitFixture(document, "bad.xml"));
    JournalMachine machine;
    machine.load(document.document_element().child("machine_unit"));
    EXPECT_TRUE(log.contains("[fly]"));
    EXPECT_TRUE(log.contains("[hover]"));
    EXPECT_TRUE(log.contains("[nowhere]"));
    // Only the first attribute of an element counts: die leads to death, move goes nowhere.
    machine.pushEvent(MachineUnit::EVENT_MOVE);
    EXPECT_EQ(machine.current(), "sleep");
    machine.pushEvent(MachineUnit::EVENT_DIE);
    EXPECT_EQ(machine.current(), "death");
    // Values that are no numbers read 0.
    EXPECT_EQ(machine.getChargeVolume(), 0);
    EXPECT_FLOAT_EQ(machine.getShotDelay(), 0);
    EXPECT_FLOAT_EQ(machine.getDeathDuration(), 0);
}
