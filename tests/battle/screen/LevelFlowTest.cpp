// The level's flow on the real game layer: wave icons and their bonus, input opened after the first icon
// (or at once without one), the shipped bases that open no menu, chests rolled, drawn whatever their
// weights, dropped and opened, the result shown once, the result screen's awards, and the pause window's
// switches, restart and back key.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>

#include "ScreenFixture.h"
#include "app/awards/QuestAward.h"
#include "app/data/UserData.h"
#include "app/gear/InventoryGear.h"
#include "battle/items/BoxMenu.h"
#include "battle/items/ChestIcon.h"
#include "battle/menus/GamePauseLayer.h"
#include "battle/menus/VictoryMenu.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameScene.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveIcon.h"
#include "battle/waves/WaveInfo.h"
#include "framework/documents/AtomicFile.h"
#include "framework/documents/DatFile.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/AudioEngine.h"
#include "framework/scrolling/Scroller.h"

using namespace cocos2d;
using screentest::ScreenTest;

namespace {

// A chest award that counts what is given, by the name of its element.
class CountedAward : public QuestAward {
public:
    static std::map<std::string, int> drawn, given;
    void load(const pugi::xml_node& element) override {
        _name = element.name();
        ++drawn[_name];
    }
    bool give() override {
        ++given[_name];
        return true;
    }
    unsigned getAmount() const override { return 7; }
    bool hasCrystalOrGold() const override { return true; }

private:
    std::string _name;
};
std::map<std::string, int> CountedAward::drawn, CountedAward::given;

class LevelFlow : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Factory::getInstance()->registerType<CountedAward>("countedaward");
        CountedAward::drawn.clear();
        CountedAward::given.clear();
    }
    void TearDown() override {
        scene.reset();
        ScreenTest::TearDown();
    }

    GameLayer* open(int level) {
        scene = ::create<GameScene>(level, 0);
        if (!scene) return nullptr;
        director->runWithScene(scene.get());
        frames(1);
        return scene->getGameLayer();
    }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            director->drawScene(dt);
    }

    // The level's base, tapped: no "Upgrade" for nothing and no sale of the base.
    void tapTheBase(int level, const std::string& name) {
        GameLayer* layer = open(level);
        ASSERT_TRUE(layer);
        Unit* base = nullptr;
        for (Node* child : layer->getObjects()->getChildren())
            if (auto* unit = dynamic_cast<Unit*>(child); unit && unit->getUnitType() == UNIT_TYPE_BASE)
                base = unit;
        ASSERT_TRUE(base);
        EXPECT_EQ(base->getName(), name);
        IntrusivePtr<Touch> touch = ::make<Touch>();
        const Vec2 at = layer->getScroller()->convertToWorldSpace(base->getPosition() + Vec2(0, 10));
        touch->setTouchInfo(5, at.x, at.y);
        layer->onTouchesBegan({touch.get()}, nullptr);
        layer->onTouchesEnded({touch.get()}, nullptr);
        frames(30);
        EXPECT_TRUE(layer->getUpgradeMenu()->isHidden());
        EXPECT_FALSE(layer->getSelectedUnit());
    }

    IntrusivePtr<GameScene> scene;
};

}  // namespace

TEST_F(LevelFlow, WaveIconShowsAfterItsCooldownWithItsRingAndCallsBackAtItsDelay) {
    Scene* stage = Scene::create();
    director->runWithScene(stage);
    frames(1);
    struct Call {
        float elapsed = -1, delay = -1;
        int count = 0;
    } call;
    auto callback = [&call](WaveIcon*, float elapsed, float delay) {
        call.elapsed = elapsed;
        call.delay = delay;
        ++call.count;
    };
    // The level's first wave: shown from its second frame with a full ring, it waits for a tap.
    IntrusivePtr<WaveIcon> first = ::create<WaveIcon>(Vec2(500, 400), callback, 0.0f, 20.0f);
    ASSERT_TRUE(first);
    stage->addChild(first);
    EXPECT_FALSE(first->isVisible());
    frames(1);
    EXPECT_FALSE(first->isVisible());
    frames(1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FLOAT_EQ(first->getRing()->getPercentage(), 100);
    frames(600);
    EXPECT_EQ(call.count, 0);
    first->onClick(nullptr);
    EXPECT_EQ(call.count, 1);
    EXPECT_FLOAT_EQ(call.delay, 0);
    first->removeFromParent();

    // Delay 30, cooldown 20: hidden until 20 s, then two thirds full; the call comes at 30 s.
    call = Call();
    IntrusivePtr<WaveIcon> later = ::create<WaveIcon>(Vec2(500, 400), callback, 30.0f, 20.0f);
    stage->addChild(later);
    frames(60 * 20 - 5, 1.0f / 60);
    EXPECT_FALSE(later->isVisible());
    frames(10);
    EXPECT_TRUE(later->isVisible());
    EXPECT_NEAR(later->getRing()->getPercentage(), 66.7, 0.5);
    frames(60 * 10 - 10);
    EXPECT_EQ(call.count, 0);
    frames(10);
    EXPECT_EQ(call.count, 1);
    EXPECT_NEAR(call.elapsed, 30, 0.1);
    EXPECT_FLOAT_EQ(call.delay, 30);
    later->removeFromParent();

    // Off-screen entrances pin the icon inside the edge, the arrow toward them.
    const Size screen = director->getVisibleSize();
    const struct {
        Vec2 entrance;
        Vec2 pinned;
        float rotation;
    } pins[] = {{{-300, 400}, {150, 400}, 180}, {{500, 2000}, {500, screen.height - 100}, -90}};
    for (const auto& pin : pins) {
        IntrusivePtr<WaveIcon> icon = ::create<WaveIcon>(pin.entrance, callback, 5.0f, 5.0f);
        EXPECT_EQ(icon->getPosition(), pin.pinned);
        EXPECT_NEAR(std::abs(icon->getArrowHolder()->getRotation()), std::abs(pin.rotation), 1e-3);
        if (pin.rotation < 0) {
            EXPECT_NEAR(icon->getArrowHolder()->getRotation(), pin.rotation, 1e-3);
        }
    }
}

TEST_F(LevelFlow, FirstIconOpensInputAfterASecondAndAnEarlyTapPaysForTheTimeLeft) {
    GameLayer* layer = open(0);
    ASSERT_TRUE(layer);
    // The first wave is announced at the board's first frame.
    int waited = 0;
    while (layer->getWaveIcons().empty() && waited < 5) {
        frames(1);
        ++waited;
    }
    ASSERT_EQ(layer->getWaveIcons().size(), 1u);
    EXPECT_FALSE(layer->getMenu()->isEnabled());
    frames(55 - waited);
    EXPECT_FALSE(layer->getMenu()->isEnabled());
    frames(10);
    EXPECT_TRUE(layer->getMenu()->isEnabled());

    const int gold = counter(ScoreCounter::kBattleMoney);
    // The first wave waits for its tap and pays nothing.
    layer->startWaveFromIcon(layer->getWaveIcons().front(), 3.0f, 0.0f);
    EXPECT_EQ(counter(ScoreCounter::kBattleMoney), gold);
    EXPECT_TRUE(layer->getWaveIcons().empty());
    EXPECT_TRUE(generator()->isRunning());
    // A later wave tapped a quarter into its countdown: trunc(0.75 x 30).
    layer->startWaveFromIcon(nullptr, 7.5f, 30.0f);
    EXPECT_EQ(counter(ScoreCounter::kBattleMoney), gold + 22);
    EXPECT_NE(layer->getInterface()->getChildByName("gearforwave"), nullptr);
    frames(90);
    EXPECT_EQ(layer->getInterface()->getChildByName("gearforwave"), nullptr)
        << "the award rises, fades and goes";
    // A completed ring pays nothing.
    layer->startWaveFromIcon(nullptr, 30.0f, 30.0f);
    EXPECT_EQ(counter(ScoreCounter::kBattleMoney), gold + 22);
}

TEST_F(LevelFlow, AFirstWaveWithoutAnIconOpensInputAndTheButtonsAtOnce) {
    // Flyers on a level of one earth road: no route takes the first unit, so no icon waits for a tap.
    writeResource("ini/maps/map8.xml", R"(<map><normal startscore="10" healths="5"/>
      <routes><route name="0" type="earth"><main><p x="0" y="300"/><p x="1024" y="300"/></main></route></routes>
      <waves><wave name="flyer" count="2" healthrate="1"/></waves></map>)");
    GameLayer* layer = open(8);
    ASSERT_TRUE(layer);
    frames(3);
    EXPECT_TRUE(layer->getWaveIcons().empty());
    EXPECT_TRUE(generator()->isRunning());
    EXPECT_TRUE(layer->isInputAllowed());
    EXPECT_TRUE(layer->getMenu()->isEnabled()) << "pause, shop and speed stay dead";
}

// Staged levels that the fixtures do not shadow, one with each base.
TEST_F(LevelFlow, TheShippedHearthOpensNoMenuWhenTapped) {
    tapTheBase(5, "hearth");
}

TEST_F(LevelFlow, TheShippedGreatHearthOpensNoMenuWhenTapped) {
    tapTheBase(29, "greathearth");
}

TEST_F(LevelFlow, ChestKillsAreRolledWithinTheCreepTotalAndDropNothingOnTheFirstLevel) {
    GameLayer* layer = open(0);
    ASSERT_TRUE(layer);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RandomHelper::getEngine().seed(seed);
        std::srand(seed);
        layer->setCreepTotal(40);
        layer->rollChestKills();
        const std::vector<int>& kills = layer->getChestKills();
        ASSERT_FALSE(kills.empty());
        EXPECT_LE(kills.size(), 2u);
        for (int kill : kills) {
            EXPECT_GE(kill, 10) << seed;
            EXPECT_LE(kill, 30) << seed;
        }
        EXPECT_TRUE(std::is_sorted(kills.begin(), kills.end()));
    }
    layer->setCreepTotal(0);
    layer->rollChestKills();
    for (int kill : layer->getChestKills())
        EXPECT_EQ(kill, 0);
    // Level 0: no chest, whatever the kills.
    IntrusivePtr<Unit> creep = make<Unit>();
    creep->setUnitType(UNIT_TYPE_CREEP);
    for (int i = 0; i < 5; ++i)
        layer->onUnitKilled(creep);
    EXPECT_TRUE(layer->getChests().empty());
}

TEST_F(LevelFlow, ChestsDrawByWeightFlyInsideTheMapAndGiveOnce) {
    writeResource("ini/chest.xml", R"(<chest><awards>
        <first type="countedaward" probability="1"/><second type="countedaward" probability="1"/>
        <third type="countedaward" probability="2"/></awards></chest>)");
    std::srand(9);
    for (int i = 0; i < 400; ++i)
        ::create<ChestIcon>(Vec2(300, 300));
    EXPECT_NEAR(CountedAward::drawn["third"] / 400.0, 0.5, 0.08);
    EXPECT_NEAR(CountedAward::drawn["first"] / 400.0, 0.25, 0.08);

    EXPECT_EQ(ChestIcon::chestTarget(Vec2(50, 700), Size(1500, 768)), Vec2(100, 650));
    EXPECT_EQ(ChestIcon::chestTarget(Vec2(700, 120), Size(1500, 768)), Vec2(700, 100));

    IntrusivePtr<ChestIcon> chest = ::create<ChestIcon>(Vec2(300, 300));
    CountedAward::given.clear();
    chest->open();
    chest->open();
    int given = 0;
    for (const auto& entry : CountedAward::given)
        given += entry.second;
    EXPECT_EQ(given, 1);

    // No weight, or no kind the registry knows: an empty chest, said once each.
    writeResource("ini/chest.xml", R"(<chest><awards><a type="countedaward"/></awards></chest>)");
    FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(::create<ChestIcon>(Vec2::ZERO)->getAward(), nullptr);
    writeResource("ini/chest.xml",
                  R"(<chest><awards><a type="nosuchaward" probability="3"/></awards></chest>)");
    EXPECT_EQ(::create<ChestIcon>(Vec2::ZERO)->getAward(), nullptr);
    EXPECT_TRUE(logged("[nosuchaward]"));
}

TEST_F(LevelFlow, AChestDrawEndsWhateverItsWeights) {
    const struct {
        const char* what;
        const char* weights;  // of "first" and "second"
        const char* refused;  // logged, or null
        bool firstCanWin, secondCanWin;
    } cases[] = {
        {"two weights whose sum is infinite", R"(probability="3e38")", nullptr, true, true},
        {"an infinite weight", R"(probability="inf")", "[inf]", false, true},
        {"a weight past the float range", R"(probability="1e39")", "[1e39]", false, true},
        {"no number", R"(probability="nan")", "[nan]", false, true},
        {"a negative weight", R"(probability="-5")", "[-5]", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string second = c.firstCanWin ? c.weights : R"(probability="3e38")";
        writeResource("ini/chest.xml", std::string(R"(<chest><awards><first type="countedaward" )") +
                                           c.weights + R"(/><second type="countedaward" )" + second +
                                           "/></awards></chest>");
        FileUtils::getInstance()->purgeCachedEntries();
        logLines.clear();
        CountedAward::drawn.clear();
        std::srand(3);
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(::create<ChestIcon>(Vec2(300, 300))->getAward());
        EXPECT_EQ(CountedAward::drawn["first"] > 0, c.firstCanWin);
        EXPECT_EQ(CountedAward::drawn["second"] > 0, c.secondCanWin);
        if (c.refused) {
            EXPECT_TRUE(logged(c.refused));
        }
    }
}

TEST_F(LevelFlow, AGearThatDoesNotFitStaysInItsChest) {
    writeResource("ini/chest.xml", R"(<chest><awards>
        <spyglass type="awardgear" name="radius" level="1" count="1" probability="1"/></awards></chest>)");
    Factory::getInstance()->registerType<QuestAwardGear>("awardgear");
    InventoryGear* inventory = InventoryGear::getInstance();
    const int capacity = inventory->capacity;
    inventory->capacity = inventory->getUsedSlots();
    IntrusivePtr<ChestIcon> chest = ::create<ChestIcon>(Vec2(300, 300));
    ASSERT_NE(chest->getAward(), nullptr);
    const size_t gears = inventory->getGears().size();
    chest->open();
    EXPECT_NE(chest->getAward(), nullptr);
    EXPECT_EQ(inventory->getGears().size(), gears);
    inventory->capacity = capacity + 10;
    chest->open();
    EXPECT_EQ(chest->getAward(), nullptr);
    inventory->capacity = capacity;
}

TEST_F(LevelFlow, TheResultIsShownOnceWithItsStars) {
    GameLayer* layer = open(0);
    ASSERT_TRUE(layer);
    LevelResult result;
    result.livesAtEnd = 3;
    result.stars = 3;
    layer->finishLevel(result);
    layer->finishLevel(result);
    EXPECT_FALSE(layer->getMenu()->isEnabled());
    EXPECT_EQ(mlUserData::current()->get("lastgameresult", std::string()), "2");
    frames(70);
    int menus = 0;
    VictoryMenu* shown = nullptr;
    for (Node* child : scene->getChildren())
        if (auto* menu = dynamic_cast<VictoryMenu*>(child)) {
            ++menus;
            shown = menu;
        }
    EXPECT_EQ(menus, 1);
    ASSERT_TRUE(shown);
    Node* stars = shown->getChildByName("star3");
    ASSERT_TRUE(stars);
    EXPECT_TRUE(stars->isVisible());
    EXPECT_LE(shown->getScale(), 1.0f);
}

// A result screen comes up by itself over play, maybe under fingers already down: a touch that began
// before it presses none of the buttons it brought under the finger; the next touch does.
TEST_F(LevelFlow, AResultScreenIgnoresATouchBegunBeforeItCameUp) {
    auto send = [this](Touch* touch, EventTouch::EventCode code) {
        EventTouch event;
        event.setTouches({touch});
        event.setEventCode(code);
        director->getEventDispatcher()->dispatchEvent(&event);
    };
    const std::vector<std::string> buttons{"close", "restart"};
    GameLayer* layer = open(0);
    ASSERT_TRUE(layer);
    // Where the screen's buttons will stand: the same screen shows them in the same places.
    std::vector<IntrusivePtr<Touch>> early;
    {
        IntrusivePtr<VictoryMenu> probe = ::create<VictoryMenu>(true, 10, 3);
        ASSERT_TRUE(probe);
        scene->addChild(probe);
        for (const std::string& button : buttons) {
            Node* item = getNodeByPath(probe, "menu/" + button);
            ASSERT_TRUE(item);
            const Vec2 at = item->getParent()->convertToWorldSpace(item->getPosition());
            early.push_back(::make<Touch>());
            early.back()->setTouchInfo(static_cast<int>(early.size()), at.x, at.y);
        }
        probe->removeFromParent();
    }
    for (const IntrusivePtr<Touch>& touch : early)
        send(touch.get(), EventTouch::EventCode::BEGAN);

    LevelResult result;
    result.livesAtEnd = 3;
    result.stars = 3;
    layer->finishLevel(result);
    VictoryMenu* shown = nullptr;
    for (int i = 0; i < 600 && !shown; ++i) {
        frames(1);
        for (Node* child : scene->getChildren())
            if (auto* menu = dynamic_cast<VictoryMenu*>(child)) shown = menu;
    }
    ASSERT_TRUE(shown);
    frames(30);  // popped in under the fingers
    for (size_t b = 0; b < buttons.size(); ++b) {
        SCOPED_TRACE(buttons[b]);
        auto* item = getNodeByPath<MenuItem>(shown, "menu/" + buttons[b]);
        ASSERT_TRUE(item);
        send(early[b].get(), EventTouch::EventCode::MOVED);
        EXPECT_FALSE(item->isSelected());
        send(early[b].get(), EventTouch::EventCode::ENDED);
        EXPECT_EQ(shown->getAction(), VictoryMenu::kNone);
        // A touch begun over the screen presses the same button.
        IntrusivePtr<Touch> fresh = ::make<Touch>();
        fresh->setTouchInfo(9, early[b]->getLocation().x, early[b]->getLocation().y);
        send(fresh.get(), EventTouch::EventCode::BEGAN);
        EXPECT_TRUE(item->isSelected());
        send(fresh.get(), EventTouch::EventCode::CANCELLED);
        EXPECT_EQ(shown->getAction(), VictoryMenu::kNone);
    }
}

// A finger that came down on a HUD button just before the level ended, and lifts after it, presses nothing:
// the end turned the buttons off while it was down. The same press and lift within play does press.
TEST_F(LevelFlow, AHudButtonHeldOverTheLevelsEndPressesNothing) {
    auto send = [this](Touch* touch, EventTouch::EventCode code) {
        EventTouch event;
        event.setTouches({touch});
        event.setEventCode(code);
        director->getEventDispatcher()->dispatchEvent(&event);
    };
    const struct {
        const char* name;
        bool inSatchel;
    } buttons[] = {{"pause", false}, {"shop", false}, {"toggle_open", true}};
    for (const auto& button : buttons)
        for (bool ends : {false, true}) {
            SCOPED_TRACE(std::string(button.name) + (ends ? ", the level ending" : ", in play"));
            GameLayer* layer = open(0);
            ASSERT_TRUE(layer);
            ASSERT_FALSE(layer->getBoxMenus().empty());
            BoxMenu* box = layer->getBoxMenus().front().get();
            for (int i = 0; i < 600 && !(layer->getMenu()->isEnabled() && box->isEnabled()); ++i)
                frames(1);
            ASSERT_TRUE(layer->getMenu()->isEnabled() && box->isEnabled());
            Node* item =
                (button.inSatchel ? static_cast<Node*>(box) : layer->getMenu())->getChildByName(button.name);
            ASSERT_TRUE(item);
            const Size size = item->getContentSize();
            IntrusivePtr<Touch> finger = ::make<Touch>();
            const Vec2 at = item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
            finger->setTouchInfo(3, at.x, at.y);
            const auto layers = scene->getChildrenCount();
            send(finger.get(), EventTouch::EventCode::BEGAN);
            if (ends) {
                LevelResult result;
                result.livesAtEnd = 3;
                result.stars = 3;
                layer->finishLevel(result);
            }
            send(finger.get(), EventTouch::EventCode::ENDED);
            const bool pressed = button.inSatchel ? box->getStateId() != BoxMenu::kStateClose
                                                  : scene->getChildrenCount() > layers;
            EXPECT_EQ(pressed, !ends);
            director->purgeDirector();
            scene.reset();
        }
}

TEST_F(LevelFlow, ResultAwardsFollowTheScreensAndCountWhatIsHandedOut) {
    using Awards = std::vector<std::pair<std::string, int>>;
    auto awards = [](const VictoryMenu& menu) {
        Awards out;
        for (const VictoryMenu::Award& award : menu.getShownAwards())
            out.emplace_back(award.name, award.level);
        return out;
    };
    UserData* user = UserData::getInstance();
    InventoryGear* inventory = InventoryGear::getInstance();
    inventory->capacity = 100;
    // The first screen ever, even a defeat without stars.
    IntrusivePtr<VictoryMenu> first = ::create<VictoryMenu>(false, 0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(awards(*first), (Awards{{"rate", 3}, {"radius", 1}, {"radius", 1}}));
    EXPECT_TRUE(first->getPendingAwards().empty());
    // Counted as handed out: all three.
    EXPECT_EQ(user->get<int>("QuestTaskGearFindradius", 0), 2);
    EXPECT_EQ(user->get<int>("QuestTaskGearFindrate3", 0), 1);

    IntrusivePtr<VictoryMenu> second = ::create<VictoryMenu>(true, 50, 2);
    EXPECT_EQ(awards(*second), (Awards{{"power", 3}, {"rate", 3}}));
    // Later screens: one random gear per star at most (as the drop tables give), none without stars.
    IntrusivePtr<VictoryMenu> later = ::create<VictoryMenu>(true, 50, 3);
    EXPECT_LE(later->getShownAwards().size(), 3u);
    IntrusivePtr<VictoryMenu> lost = ::create<VictoryMenu>(false, 0, 0);
    EXPECT_TRUE(lost->getShownAwards().empty());
    EXPECT_EQ(user->get<int>("VictoryMenu_generateAward", 0), 4);

    // A second screen again, with a full inventory and a new kind of gear: it stays pending and is not
    // counted; once room is made, the next way out hands it out and counts it.
    user->set<int>("VictoryMenu_generateAward", 1);
    inventory->capacity = inventory->getUsedSlots();
    const int counted = user->get<int>("QuestTaskGearFindpower3", 0);
    IntrusivePtr<VictoryMenu> full = ::create<VictoryMenu>(true, 50, 1);
    ASSERT_EQ(full->getPendingAwards().size(), inventory->hasGear("power", 3) ? 0u : 1u);
    if (!full->getPendingAwards().empty()) {
        EXPECT_FALSE(full->canKeepAwards());
        EXPECT_EQ(user->get<int>("QuestTaskGearFindpower3", 0), counted);
        inventory->capacity += 1;
        EXPECT_TRUE(full->tryLeave());
        EXPECT_TRUE(full->getPendingAwards().empty());
        EXPECT_EQ(user->get<int>("QuestTaskGearFindpower3", 0), counted + 1);
    }
}

// The gears a result screen hands out reach the save in one go: a kill between two of them would keep
// some and show the others again as still to come.
TEST_F(LevelFlow, TheAwardsHandedOutAreSavedOnce) {
    InventoryGear* inventory = InventoryGear::getInstance();
    inventory->capacity = 100;
    int saves = 0;
    setFileWriteFault([&saves](FileWriteStep step) {
        if (step == FileWriteStep::Rename) ++saves;
        return true;
    });
    const size_t before = inventory->getGears().size();
    IntrusivePtr<VictoryMenu> first = ::create<VictoryMenu>(false, 0, 0);
    setFileWriteFault({});
    ASSERT_TRUE(first);
    ASSERT_EQ(first->getShownAwards().size(), 3u);
    EXPECT_TRUE(first->getPendingAwards().empty());
    EXPECT_EQ(inventory->getGears().size(), before + 3);
    EXPECT_EQ(saves, 1);
}

// A level's result and the gears it gives reach the disk in one save at the level's end: a kill, or
// the game ended, in the second before the result screen must not keep a win without its gears.
TEST_F(LevelFlow, TheResultAndItsGearsAreSavedTogetherAtTheLevelsEnd) {
    GameLayer* layer = open(0);
    ASSERT_TRUE(layer);
    InventoryGear* inventory = InventoryGear::getInstance();
    inventory->capacity = 100;
    const size_t before = inventory->getGears().size();
    const std::string saveFile = FileUtils::getInstance()->getWritablePath() + "savedata.dat";
    int saves = 0;
    setFileWriteFault([&saves](FileWriteStep step) {
        if (step == FileWriteStep::Rename) ++saves;
        return true;
    });
    // The last life lost ends the level at the board's next step; the first result ever gives its three
    // gears whatever the outcome.
    layer->getBoard().startGame();
    WaveInfo first;
    layer->getBoard().onWaveStarted(first);
    ScoreCounter* counters = ScoreCounter::getInstance();
    counters->add(ScoreCounter::kLives, -counters->get(ScoreCounter::kLives));
    layer->getBoard().update(kFrame);
    setFileWriteFault({});
    ASSERT_TRUE(layer->isLevelFinished());
    EXPECT_EQ(saves, 1);
    const std::string onDisk = readDatFile(saveFile, "savedata.xml");
    EXPECT_NE(onDisk.find("<lastgameresult value=\"1\""), std::string::npos) << onDisk;
    EXPECT_NE(onDisk.find("<QuestTaskGearFindrate3 value=\"1\""), std::string::npos) << onDisk;
    EXPECT_EQ(inventory->getGears().size(), before + 3);

    // The result screen shows what was decided and hands out nothing more.
    VictoryMenu* shown = nullptr;
    for (int frame = 0; frame < 3000 && !shown; ++frame) {
        frames(1);
        for (Node* child : scene->getChildren())
            if (auto* menu = dynamic_cast<VictoryMenu*>(child)) shown = menu;
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getShownAwards().size(), 3u);
    EXPECT_TRUE(shown->getPendingAwards().empty());
    EXPECT_EQ(inventory->getGears().size(), before + 3);
}

TEST_F(LevelFlow, EveryAwardSlotShowsItsGearOrStandsEmptyWithTheEmptyPage) {
    ImageManager::getInstance()->load("images/images.plist", "images");
    ImageManager::getInstance()->load("images/inv.plist", "inv");
    ASSERT_TRUE(ImageManager::getInstance()->getSpriteFrame("inv::gear/empty.png"));
    InventoryGear::getInstance()->capacity = 100;
    GameLayer* layer = open(0);
    ASSERT_TRUE(layer);
    struct Case {
        int screensBefore;
        bool victory;
        int stars;
        std::vector<std::string> slots;     // the gear of each slot, "empty" where none was won
        std::vector<std::string> captions;  // what the number under each slot says
    };
    const Case cases[] = {
        // The first screen hands out three whatever the stars.
        {0, false, 0, {"rate", "radius", "radius"}, {"Level 3", "Level 1", "Level 1"}},
        {1, true, 1, {"power", "empty", "empty"}, {"Level 3", "", ""}},
        {1, true, 2, {"power", "rate", "empty"}, {"Level 3", "Level 3", ""}},
        {5, false, 0, {"empty", "empty", "empty"}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.screensBefore << (c.victory ? " victory " : " defeat ") << c.stars);
        UserData::getInstance()->set<int>("VictoryMenu_generateAward", c.screensBefore);
        logLines.clear();
        IntrusivePtr<VictoryMenu> menu = ::create<VictoryMenu>(c.victory, 10, c.stars);
        ASSERT_TRUE(menu);
        scene->pushLayer(IntrusivePtr<Layer>(menu.get()), true);
        // No slot asks for a picture by a macro's own name, and no macro outlives the screen's file.
        EXPECT_FALSE(logged("gear/gear"));
        EXPECT_EQ(xmlLoader::expand_macros("##gear3##|##gearvisible1##"), "gear3|gearvisible1");
        // The gears shown stand about the middle of the sheet, at the description's spacing (a slot and
        // room for its gear's name).
        std::vector<float> shownAt;
        for (int i = 0; i < 3; ++i)
            if (Node* item = getNodeByPath(menu.get(), "window/awards/award" + std::to_string(i + 1));
                item && item->isVisible())
                shownAt.push_back(item->getPositionX());
        for (size_t i = 0; i < shownAt.size(); ++i)
            EXPECT_NEAR(shownAt[i], 210.0f * (static_cast<float>(i) - (shownAt.size() - 1) / 2.0f), 0.01f)
                << "slot " << i + 1 << " of " << shownAt.size();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i + 1);
            const std::string slot = "window/awards/award" + std::to_string(i + 1);
            auto* item = getNodeByPath<MenuItemSprite>(menu.get(), slot);
            ASSERT_TRUE(item);
            // A result shows only what it gives: no bare frame.
            EXPECT_EQ(item->isVisible(), c.slots[i] != "empty");
            auto* gear = getNodeByPath<Sprite>(menu.get(), slot + "/gear");
            ASSERT_TRUE(gear);
            SpriteFrame* frame =
                ImageManager::getInstance()->getSpriteFrame("inv::gear/" + c.slots[i] + ".png");
            ASSERT_TRUE(frame);
            EXPECT_EQ(gear->getTexture(), frame->getTexture());
            EXPECT_EQ(gear->getTextureRect(), frame->getRect());
            // Framed as the inventory's cells: a full one for a gear, the empty one for none.
            auto* cell = dynamic_cast<Sprite*>(item->getNormalImage());
            ASSERT_TRUE(cell);
            SpriteFrame* expectedCell = ImageManager::getInstance()->getSpriteFrame(
                c.slots[i] == "empty" ? "inv::cell_empty.png" : "inv::cell.png");
            ASSERT_TRUE(expectedCell);
            EXPECT_EQ(cell->getTextureRect(), expectedCell->getRect());
            auto* level = getNodeByPath<Label>(menu.get(), slot + "/level");
            ASSERT_TRUE(level);
            EXPECT_EQ(level->getString(), c.captions[i]);
            // The slot's tap opens its gear's page, or the empty one.
            menu->getCallback("info" + std::to_string(i + 1))(item);
            Layer* page = scene->getGroups().back().back().get();
            EXPECT_EQ(page->getName(), "levelaward_" + c.slots[i]);
            page->removeFromParent();
        }
        menu->removeFromParent();
    }
    // Nor a count of no glimmers; a victory shows its count, whatever it is.
    for (const bool victory : {false, true})
        for (const int score : {0, 10}) {
            SCOPED_TRACE(testing::Message() << (victory ? "victory " : "defeat ") << score);
            IntrusivePtr<VictoryMenu> menu = ::create<VictoryMenu>(victory, score, 0);
            ASSERT_TRUE(menu);
            ASSERT_TRUE(menu->getChildByName("score"));
            EXPECT_EQ(menu->getChildByName("score")->isVisible(), victory || score > 0);
        }
}

TEST_F(LevelFlow, PauseSwitchesShowTheirStateAndEscapeResumes) {
    AudioEngine::getInstance()->setMusicEnabled(false);
    AudioEngine::getInstance()->setSoundEnabled(true);
    IntrusivePtr<GamePauseLayer> pause = ::create<GamePauseLayer>(std::string("ini/gamescene/pause.xml"));
    ASSERT_TRUE(pause);
    auto visible = [&](const char* path) {
        Node* node = getNodeByPath(pause, path);
        return node && node->isVisible();
    };
    EXPECT_TRUE(visible("menu/music_off"));
    EXPECT_FALSE(visible("menu/music_on"));
    EXPECT_TRUE(visible("text_music_off"));
    EXPECT_FALSE(visible("text_music_on"));
    EXPECT_TRUE(visible("menu/sound_on"));
    pause->getCallback("music_off")(nullptr);
    EXPECT_TRUE(AudioEngine::isMusicEnabled());
    EXPECT_TRUE(visible("menu/music_on"));
    EXPECT_TRUE(visible("text_music_on"));
    EXPECT_FALSE(visible("text_music_off"));

    // Escape closes the window like "resume".
    Scene* stage = Scene::create();
    director->runWithScene(stage);
    stage->addChild(pause);
    frames(2);
    EventKeyboard escape(EventKeyboard::KeyCode::KEY_ESCAPE, false);
    director->getEventDispatcher()->dispatchEvent(&escape);
    frames(2);
    EXPECT_EQ(pause->getParent(), nullptr);
}

TEST_F(LevelFlow, PauseRestartLeavesOneGameLayerOrOpensTheShopWithoutFuel) {
    GameLayer* layer = open(0);
    ASSERT_TRUE(layer);
    IntrusivePtr<GamePauseLayer> pause = ::create<GamePauseLayer>(std::string("ini/gamescene/pause.xml"));
    scene->pushLayer(IntrusivePtr<Layer>(pause.get()), true);
    frames(1);
    IntrusivePtr<GameLayer> before(GameLayer::current);
    pause->restart();
    // Not inside the button's callback: on the next frame.
    EXPECT_EQ(GameLayer::current, before.get());
    frames(2);
    ASSERT_NE(GameLayer::current, nullptr);
    EXPECT_NE(GameLayer::current, before.get());
    int layers = 0;
    for (Node* child : scene->getChildren())
        if (dynamic_cast<GameLayer*>(child)) ++layers;
    EXPECT_EQ(layers, 1);
    EXPECT_EQ(pause->getParent(), nullptr);
}
