// Unit skills: the medic's cycle and choice of patients, the timed task runner's count, carry-over and
// standing, and a unit description that brings its skills with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "../support/RecordingGameLayer.h"
#include "../support/UnitStage.h"
#include "battle/units/UnitSkills.h"
#include "framework/foundations/Factory.h"

using namespace cocos2d;
using battletest::RecordingGameLayer;
using battletest::UnitStage;

namespace {

// One frame at 60 per second; being above 0, it is already strictly past a frequence of 0.
constexpr float kFrame = 1.0f / 60.0f;

// Counts its runs in a process-wide tally: event lists are built through the factory.
class TickEvent : public EventBase {
public:
    // Static because the factory builds the events inside a skill, where a test has no handle on
    // them.
    static int ticks;
    void execute(NodeExt*) override { ++ticks; }
    std::string getParam(const std::string&) override { return {}; }
};
int TickEvent::ticks = 0;

// Sets a skill's update against a recorded game layer: patient puts units on the layer's board,
// walker gives a unit whose state shows stops and resumes, and skill builds the object under test
// from an XML string. The tests call update by hand with chosen time steps, so the timing does not
// depend on a clock.
class Skills : public UnitStage {
protected:
    void SetUp() override {
        UnitStage::SetUp();
        // The name is the XML tag under which an eventlist finds this event.
        Factory::getInstance()->registerType<TickEvent>("skilltick");
        // The tally outlives a test, so it starts again from 0 here.
        TickEvent::ticks = 0;
        layer = RecordingGameLayer::make();
    }
    void TearDown() override {
        // The layer is let go while the stage it was made on still stands, the reverse of the
        // order in SetUp.
        layer.reset();
        UnitStage::TearDown();
    }

    // A unit of the given name on the board; `health` of 100.
    IntrusivePtr<Unit> patient(const std::string& name, Vec2 position, float health) {
        // A fatal ASSERT needs a function returning void, so a failed creation is reported with
        // EXPECT here and in walker.
        IntrusivePtr<Unit> unit = create<Unit>("blank.xml");
        EXPECT_TRUE(unit);
        unit->setName(name);
        // Gives the maximum at which heals stop; the current health is set after it.
        unit->setProperty("health", "100");
        unit->setPosition(position);
        unit->setHealth(health);
        // Units join the board in call order, and that is the order in which the medic goes
        // through its patients.
        layer->getBoard().addUnit(unit);
        return unit;
    }

    // A walking unit with stop and move both ways, to watch pauses and resumes.
    IntrusivePtr<Unit> walker() {
        IntrusivePtr<Unit> unit = create<Unit>("walker.xml");
        EXPECT_TRUE(unit);
        return unit;
    }

    // Builds a skill from XML text. The document is a member so that its nodes outlive this call,
    // but the next call parses over it: finish with one skill before making another.
    template <typename T>
    IntrusivePtr<T> skill(const std::string& xml) {
        document.load_string(xml.c_str());
        return create<T>(document.document_element());
    }

    // Gives 0 for a unit without a current state instead of following a null pointer.
    static int state(const IntrusivePtr<Unit>& unit) {
        return unit->getCurrentState() ? unit->getCurrentState()->id : 0;
    }

    pugi::xml_document document;
    IntrusivePtr<RecordingGameLayer> layer;
};

}  // namespace

// The first listed unit decides when maxtargets is missing: at full health it leaves nobody
// healed, damaged it lets the whole list be healed. With maxtargets 2 a full unit is passed over
// without using up a place, so 50 becomes 70 and 95 stops at 100 instead of 115.
TEST_F(Skills, MedicHealsListedDamagedUnitsInBoardOrderUpToItsTargets) {
    const struct {
        const char* what;
        const char* maxTargets;
        std::vector<float> before;  // grub, grub, grub, then an unlisted "rat" at 10
        std::vector<float> after;
    } cases[] = {
        {"maxtargets 2: the first two damaged", R"(maxtargets="2")", {50, 100, 95, 60}, {70, 100, 100, 60}},
        {"no maxtargets, first listed full: nobody", "", {100, 50, 60, 10}, {100, 50, 60, 10}},
        {"no maxtargets, first listed damaged: all", "", {50, 60, 95, 10}, {70, 80, 100, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new layer empties both the board and the recorded calls, so neither patients nor
        // counts carry over from the case before.
        layer = RecordingGameLayer::make();
        IntrusivePtr<Unit> medic = walker();
        medic->setPosition(Vec2(500, 400));
        std::vector<IntrusivePtr<Unit>> units;
        for (size_t i = 0; i < 3; ++i)
            units.push_back(patient("grub", Vec2(520 + 10 * i, 400), c.before[i]));
        // The rat is damaged and nearest to the medic, 10 away, so only its missing name in the
        // list keeps it from being healed.
        units.push_back(patient("rat", Vec2(510, 400), c.before[3]));
        patient("grub", Vec2(700, 400), 10);  // out of range
        // The doubled and the trailing comma in units leave empty names, which must do no harm. A
        // frequence of 0 lets one frame trigger the heal, and a duration of 1 keeps the medic
        // standing long enough to be seen.
        IntrusivePtr<UnitSkillMedic> medicSkill = skill<UnitSkillMedic>(
            std::string(
                R"(<medic radius="100" frequence="0" health="20" duration="1" units="grub,,bogmedic," )") +
            c.maxTargets + R"( effect_description="type:heal"/>)");
        ASSERT_TRUE(medicSkill);
        listen(medic.get(), {"on_healing"});
        // Drops whatever was noted during the set-up, so that the count below belongs to the one
        // update.
        journal.clear();
        medicSkill->update(kFrame, medic.get());
        for (size_t i = 0; i < units.size(); ++i)
            EXPECT_FLOAT_EQ(units[i]->getHealth(), c.after[i]) << "unit " << i;
        const bool healed = c.after != c.before;
        // One event for the whole round, however many patients it had; with nobody to heal there
        // is no event and no stop.
        EXPECT_EQ(ran("on_healing"), healed ? 1 : 0);
        EXPECT_EQ(state(medic), healed ? MachineUnit::STATE_STOP : MachineUnit::STATE_MOVE);
        int changed = 0;
        for (size_t i = 0; i < units.size(); ++i)
            changed += c.after[i] != c.before[i];
        // One effect for each unit healed. The grub out of range has no health check of its own,
        // but an effect on it would break this count.
        EXPECT_EQ(layer->count("addShootsEffects"), changed);
        if (changed) {
            EXPECT_EQ(layer->callsOf("addShootsEffects")[0].args, "walker > grub type:heal");
        }
    }
}

TEST_F(Skills, MedicCycleWaitsForItsFrequencyStandsForItsDurationThenWalksOn) {
    IntrusivePtr<Unit> medic = walker();
    medic->setPosition(Vec2(500, 400));
    IntrusivePtr<Unit> grub = patient("grub", Vec2(510, 400), 10);
    IntrusivePtr<UnitSkillMedic> medicSkill = skill<UnitSkillMedic>(
        R"(<medic radius="50" frequence="0.5" health="5" duration="0.25" units="grub"/>)");
    ASSERT_TRUE(medicSkill);
    // 0.5 s is not strictly past the frequency: nothing yet.
    medicSkill->update(0.5f, medic.get());
    EXPECT_FLOAT_EQ(grub->getHealth(), 10);
    medicSkill->update(0.1f, medic.get());
    EXPECT_FLOAT_EQ(grub->getHealth(), 15);
    EXPECT_EQ(state(medic), MachineUnit::STATE_STOP);
    // Standing: no second heal in the same cycle.
    medicSkill->update(0.1f, medic.get());
    medicSkill->update(0.1f, medic.get());
    EXPECT_FLOAT_EQ(grub->getHealth(), 15);
    EXPECT_EQ(state(medic), MachineUnit::STATE_STOP);
    // The healing frame does not count towards standing: the two updates before make 0.2, still
    // below 0.25, and this one makes 0.3.
    medicSkill->update(0.1f, medic.get());
    EXPECT_EQ(state(medic), MachineUnit::STATE_MOVE);
    // The next cycle starts from nothing.
    medicSkill->update(0.5f, medic.get());
    EXPECT_FLOAT_EQ(grub->getHealth(), 15);
    // The first heal came at 0.6, that is 0.1 late. Had that surplus been kept, the 0.5 just
    // before would have healed already; the medic drops it, unlike the task runner.
    medicSkill->update(0.1f, medic.get());
    EXPECT_FLOAT_EQ(grub->getHealth(), 20);

    // Frequence 0 and duration 0: heals on its first frame and walks on in the same frame; never past
    // the maximum.
    grub->setHealth(98);
    // A second skill on the same medic with a timer of its own. The heal of 5 on 98 stops at 100.
    IntrusivePtr<UnitSkillMedic> quick =
        skill<UnitSkillMedic>(R"(<medic radius="50" frequence="0" health="5" duration="0" units="grub"/>)");
    quick->update(kFrame, medic.get());
    EXPECT_FLOAT_EQ(grub->getHealth(), 100);
    EXPECT_EQ(state(medic), MachineUnit::STATE_MOVE);
}

TEST_F(Skills, TaskRunnerKeepsItsCountAndCarriesSurplusTime) {
    IntrusivePtr<Unit> unit = walker();
    // The unknown tag in the list is skipped without costing its neighbours, so one run adds 2 to
    // the tally.
    IntrusivePtr<UnitSkillRunTasksByTime> runner = skill<UnitSkillRunTasksByTime>(
        R"(<runeventsbytime frequence="1" count="3"><eventlist><skilltick/><nosuchevent/><skilltick/>
           </eventlist></runeventsbytime>)");
    ASSERT_TRUE(runner);
    // One 2.5 s frame runs once and keeps 1.5 s: the next small frame runs again.
    runner->update(2.5f, unit.get());
    EXPECT_EQ(TickEvent::ticks, 2);
    EXPECT_EQ(state(unit), MachineUnit::STATE_MOVE);
    // 1.5 + 0.1 = 1.6 runs again and leaves 0.6; the next 0.3 gives 0.9, too little, and 0.2 more
    // gives 1.1 for the third and last run.
    runner->update(0.1f, unit.get());
    EXPECT_EQ(TickEvent::ticks, 4);
    runner->update(0.3f, unit.get());
    EXPECT_EQ(TickEvent::ticks, 4);
    runner->update(0.2f, unit.get());
    EXPECT_EQ(TickEvent::ticks, 6);
    // Count used up: only the resume goes on.
    for (int i = 0; i < 5; ++i)
        runner->update(1.1f, unit.get());
    EXPECT_EQ(TickEvent::ticks, 6);
    EXPECT_EQ(state(unit), MachineUnit::STATE_MOVE);

    // Without a count the runs never end.
    IntrusivePtr<UnitSkillRunTasksByTime> endless = skill<UnitSkillRunTasksByTime>(
        R"(<runeventsbytime frequence="0.5"><eventlist><skilltick/></eventlist></runeventsbytime>)");
    TickEvent::ticks = 0;
    // Each 0.6 passes the 0.5 period and leaves 0.1 over. The growing surplus never adds a second
    // run to an update, so 100 updates give exactly 100.
    for (int i = 0; i < 100; ++i)
        endless->update(0.6f, unit.get());
    EXPECT_EQ(TickEvent::ticks, 100);
}

TEST_F(Skills, StandingTaskRunnerStopsForItsDurationAroundTheTasks) {
    IntrusivePtr<Unit> unit = walker();
    IntrusivePtr<UnitSkillRunTasksByTime> runner = skill<UnitSkillRunTasksByTime>(
        R"(<runeventsbytime frequence="1" stopunit="yes" stopduration="0.25">
           <eventlist><skilltick/></eventlist></runeventsbytime>)");
    ASSERT_TRUE(runner);
    // Exactly one period is not yet past it; the tasks wait for the 0.1 that follows.
    runner->update(1.0f, unit.get());
    EXPECT_EQ(TickEvent::ticks, 0);
    runner->update(0.1f, unit.get());
    EXPECT_EQ(TickEvent::ticks, 1);
    EXPECT_EQ(state(unit), MachineUnit::STATE_STOP);
    runner->update(0.1f, unit.get());
    runner->update(0.1f, unit.get());
    EXPECT_EQ(state(unit), MachineUnit::STATE_STOP);
    // Standing time reaches 0.3 and passes 0.25; the two updates before had brought it to 0.2.
    runner->update(0.1f, unit.get());
    EXPECT_EQ(state(unit), MachineUnit::STATE_MOVE);
    EXPECT_EQ(TickEvent::ticks, 1);
    // The timer began anew: a whole period before the next run.
    runner->update(0.9f, unit.get());
    EXPECT_EQ(TickEvent::ticks, 1);
    runner->update(0.2f, unit.get());
    EXPECT_EQ(TickEvent::ticks, 2);
}

TEST_F(Skills, DescriptionSkillsRunInTheUnitsFrame) {
    IntrusivePtr<Unit> medic = create<Unit>("bogmedic.xml");
    ASSERT_TRUE(medic);
    // An unknown skill in the description is told in the log and does not keep the unit from being
    // made.
    EXPECT_TRUE(log.contains("[unknownskill]"));
    medic->setPosition(Vec2(300, 300));
    layer->getBoard().addUnit(medic);
    medic->pushEventMove();
    IntrusivePtr<Unit> grub = patient("grub", Vec2(330, 300), 40);
    listen(medic.get(), {"on_healing"});
    // 61 frames are just over one second. The skill is driven through the unit's own update here,
    // and one round of healing takes the grub from 40 to 55.
    for (int frame = 0; frame < 61; ++frame)
        medic->update(kFrame);
    EXPECT_FLOAT_EQ(grub->getHealth(), 55);
    EXPECT_EQ(ran("on_healing"), 1);
}
