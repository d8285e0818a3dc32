// The wave creep's tint: which colour pulses for which status effect, resistance, the hand-over between
// effects, and a pulse that overruns its end staying white instead of wrapping to black.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <pugixml.hpp>

#include "../support/UnitStage.h"
#include "battle/units/UnitWithFadeEffects.h"

using namespace cocos2d;

namespace {

class FadeEffects : public battletest::UnitStage {
protected:
    IntrusivePtr<UnitWithFadeEffects> creepWith(const std::string& xml) {
        IntrusivePtr<UnitWithFadeEffects> creep = create<UnitWithFadeEffects>("blank.xml");
        EXPECT_TRUE(creep);
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str()));
        creep->load(document.document_element());
        return creep;
    }
    // Puts the status totals on the unit for a long time, as hits would.
    static void afflict(Unit* unit, float fire, float ice, float electro) {
        UnitEffects& effects = unit->getEffects();
        effects.extendedDamageTimeLeft = 100;
        effects.fireTotal = fire;
        effects.iceTotal = ice;
        effects.electroTotal = electro;
    }
};

}  // namespace

TEST_F(FadeEffects, ColoursFromTheDescription) {
    const struct {
        const char* xml;
        Color3B fire, ice, electro;
    } cases[] = {
        {"<unit/>", {255, 0, 0}, {0, 255, 255}, {255, 255, 0}},
        {"<unit color_fire='FF2000' color_ice='3070FF' color_electro='A0A0FF'/>",
         {255, 32, 0},
         {48, 112, 255},
         {160, 160, 255}},
        // An empty colour is white, which shows nothing.
        {"<unit color_ice=''/>", {255, 0, 0}, {255, 255, 255}, {255, 255, 0}},
        // One that is no colour is white too, and told (it was read as far as it went, the rest black).
        {"<unit color_fire='FF20' color_ice='3070FG' color_electro='A0A0FF00'/>",
         {255, 255, 255},
         {255, 255, 255},
         {255, 255, 255}},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        IntrusivePtr<UnitWithFadeEffects> creep = creepWith(c.xml);
        if (std::string(c.xml).find("FF20'") != std::string::npos) {
            EXPECT_TRUE(log.contains("unit color_fire: colour [FF20]")) << testing::PrintToString(log.lines);
            EXPECT_TRUE(log.contains("[A0A0FF00]"));
        }
        EXPECT_EQ(creep->getFireColor(), c.fire) << c.xml;
        EXPECT_EQ(creep->getIceColor(), c.ice) << c.xml;
        EXPECT_EQ(creep->getElectroColor(), c.electro) << c.xml;
    }
    // A creep from a file: the colours cascade to its sprites.
    IntrusivePtr<UnitWithFadeEffects> grub = create<UnitWithFadeEffects>("grub.xml");
    ASSERT_TRUE(grub);
    EXPECT_TRUE(grub->isCascadeColorEnabled());
    EXPECT_EQ(grub->getIceColor(), Color3B(48, 112, 255));
    // The file's colours are properties the creep takes, so its load tells no dropped name.
    EXPECT_FALSE(log.contains("takes the property [color_"));
}

TEST_F(FadeEffects, TintAtHalfAPulsePerEffectAndResistance) {
    const struct {
        const char* what;
        float fire, ice, electro;
        const char* resist;
        Color3B colour;
    } cases[] = {
        {"burning", 5, 0, 0, "", {255, 0, 0}},
        {"frozen", 0, 5, 0, "", {0, 255, 255}},
        {"electric", 0, 0, 5, "", {255, 255, 0}},
        {"fire resisted", 5, 0, 0, "fireResist='1.5'", {255, 255, 255}},
        {"ice resisted, fire shows", 5, 5, 0, "iceResist='2'", {255, 0, 0}},
        {"nothing pending", 0, 0, 0, "", {255, 255, 255}},
    };
    for (const auto& c : cases) {
        IntrusivePtr<UnitWithFadeEffects> creep =
            creepWith(std::string("<unit><effects><positive ") + c.resist + "/></effects></unit>");
        afflict(creep, c.fire, c.ice, c.electro);
        // Half a second: the top of the pulse.
        for (int i = 0; i < 4; ++i)
            creep->update(0.125f);
        EXPECT_EQ(creep->getColor(), c.colour) << c.what;
    }
}

TEST_F(FadeEffects, ElectricityAloneForThreeSecondsPulsesThreeTimes) {
    IntrusivePtr<UnitWithFadeEffects> creep = creepWith("<unit/>");
    afflict(creep, 0, 0, 1);
    creep->getEffects().extendedDamageTimeLeft = 3;
    int pulses = 0;
    bool atTop = false;
    for (int frame = 0; frame < 240; ++frame) {
        creep->update(1.0f / 60);
        const bool top = creep->getColor().b < 20;
        if (top && !atTop) ++pulses;
        atTop = top;
    }
    EXPECT_EQ(pulses, 3);
    // The effect is over: the normal colours again.
    EXPECT_EQ(creep->getColor(), Color3B::WHITE);
}

TEST_F(FadeEffects, FireHandsOverAndAnOverrunPulseStaysWhite) {
    IntrusivePtr<UnitWithFadeEffects> creep = creepWith("<unit/>");
    afflict(creep, 5, 5, 0);
    creep->update(0.35f);
    creep->update(0.35f);
    EXPECT_EQ(creep->getColor().r, 255);
    EXPECT_LT(creep->getColor().g, 255);
    // The fire phase runs to 1.05: its triangle goes below 0 and every channel past 255, clamped.
    creep->update(0.35f);
    EXPECT_EQ(creep->getColor(), Color3B::WHITE);
    // Ice takes the turn and keeps it: cyan pulses, red never comes back.
    int reddest = 255;
    for (int i = 0; i < 10; ++i) {
        creep->update(0.35f);
        EXPECT_EQ(creep->getColor().g, 255) << "frame " << i;
        EXPECT_EQ(creep->getColor().b, 255) << "frame " << i;
        reddest = std::min<int>(reddest, creep->getColor().r);
    }
    EXPECT_LT(reddest, 60);
}
