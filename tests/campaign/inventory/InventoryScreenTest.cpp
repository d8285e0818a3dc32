// The inventory screen as the player uses it: the layout's nodes, the buttons and their prices, the
// grid's stacks, empty cells and selection, selling and upgrading, the panel's statistics and preview,
// attaching by a drop and taking off.
#include "InventoryFixture.h"

#include <functional>

#include "app/data/UserData.h"
#include "framework/support/GeneratedArt.h"
#include "campaign/map/MapNeighbours.h"
#include "campaign/quests/QuestManager.h"

using namespace cocos2d;

namespace {

using inventorytest::InventoryTest;

// Two nodes are cut from the layout in one go, so both names must turn up in the log of a single
// creation: the check goes on after the first missing node. Both the layer built from its layout
// and the whole scene must then refuse to be created.
TEST_F(InventoryTest, LayoutWithoutANodeNamesEachMissingOneAndMakesNoScreen) {
    std::string layout = folder().readFile("Resources/ini/inventory/layer.xml");
    // Erases from the first occurrence of `from` up to the next `to`, which itself stays in the
    // text. The gtest ASSERT macros return from the function they stand in, so this lambda has to
    // return nothing.
    auto cut = [&layout](const std::string& from, const std::string& to) {
        const size_t begin = layout.find(from);
        const size_t end = layout.find(to, begin);
        ASSERT_NE(begin, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        layout.erase(begin, end - begin);
    };
    // The grid's node goes and the text resumes at the tower list's tag, so the grid has to stand
    // before that list in the layout file.
    cut("<node type=\"gearlist\"", "<node type=\"unitlist\"");
    cut("<node type=\"node\" name=\"inventorycounter\"", "</children>\n</node>");
    folder().writeFile("Resources/ini/inventory/layer.xml", layout);
    forgetCaches();

    EXPECT_FALSE(create<InventoryLayer>(InventoryLayer::kLayoutPath));
    EXPECT_TRUE(logged("[gearlist]"));
    EXPECT_TRUE(logged("[inventorycounter/value]"));
    // The tower list was left in place, so its name in the log would mean that nodes which are
    // present get reported too.
    EXPECT_FALSE(logged("[unitlist]"));
    EXPECT_FALSE(create<InventoryScene>());
    // The plain layer of the factory loads nothing and needs nothing.
    EXPECT_TRUE(create<InventoryLayer>());
}

TEST_F(InventoryTest, TheLayersSwitchesNeitherYesNorNoStayOnAndAreTold) {
    // Before, any text but yes turned the switch off without a word.
    const struct {
        // The property name also picks the getter that is compared below.
        const char* name;
        const char* value;
        // The state expected of the switch after the property is set.
        bool on;
        // Whether a log line about the value is expected; the words yes and no must pass silently.
        bool told;
    } cases[] = {
        {"showdialogs", "no", false, false}, {"showdialogs", "yes", true, false},
        {"showdialogs", "sure", true, true}, {"dispatchkey", "no", false, false},
        {"dispatchkey", "yes", true, false}, {"dispatchkey", "sure", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        logLines.clear();
        // A new layer for each case, so the value one case sets cannot pass for the result of the
        // next.
        IntrusivePtr<InventoryLayer> plain = create<InventoryLayer>();
        ASSERT_TRUE(plain);
        plain->setProperty(c.name, c.value);
        const std::string name = c.name;
        // Whatever name is not showdialogs is read through getDispatchKey, so a third switch in
        // the table would need its own branch here.
        EXPECT_EQ(name == "showdialogs" ? plain->getShowDialogs() : plain->getDispatchKey(), c.on);
        // Comparing with `told` checks both directions: a missing line for "sure" fails, and so
        // does an unwanted one for "yes" or "no".
        EXPECT_EQ(logged("ini/inventory/layer.xml node " + name + ": flag [" + c.value + "]"), c.told);
    }
}

// Nothing is clicked before the first checks: the first tower type, the first stack and their
// texts must be in place from opening alone.
TEST_F(InventoryTest, OpensOnTheFirstTowerTypeWithItsStatistics) {
    addGears("power", 1, 2);
    ASSERT_TRUE(openScreen());
    EXPECT_EQ(units()->getItems().size(), 3u);
    EXPECT_EQ(units()->getItems()[0]->getName(), "bolter");
    EXPECT_TRUE(node("unitlist/bolter/normal/selected")->isVisible());
    EXPECT_FALSE(node("unitlist/coil/normal/selected")->isVisible());
    EXPECT_EQ(panel()->getTowerName(), "bolter");
    // No gear is attached yet, so these four show the bare base of 100%, while the critical chance
    // counts up from 0%.
    for (const char* kind : {"power", "rate", "radius", "critvalue"})
        EXPECT_EQ(text(std::string("unitdetails/stats/") + kind), "100%") << kind;
    EXPECT_EQ(text("unitdetails/stats/crit"), "0%");
    // The counter counts cells, not gears: the two power gears share one stack and so use 1 of the
    // 100.
    EXPECT_EQ(text("inventorycounter/value"), "1/100");
    // The first stack starts selected, with its prices.
    ASSERT_TRUE(grid()->getSelectedIcon());
    EXPECT_EQ(grid()->getSelectedIcon()->getCount(), 2);
    EXPECT_EQ(text("gearbuttonsmenu/sell/normal/cost"), "@10");
    EXPECT_EQ(text("gearbuttonsmenu/upgrade/normal/cost"), "@40");
    // The stack selected on opening does not take over the info path, which still points at the
    // tower. It takes a click on a stack to change it, as the next test shows.
    EXPECT_EQ(layer->getUnitInfoPath(), "ini/unitinfo/bolter.xml");

    // A name that no item carries must clear the old highlight and light no other, so bolter loses
    // its mark as well.
    units()->select(nullptr, "nobody");
    for (const auto& item : units()->getItems())
        EXPECT_FALSE(getNodeByPath(item, "normal/selected")->isVisible()) << item->getName();
}

// Four stacks cover the combinations of count, level and state that decide the two buttons. Each
// is clicked in turn, and both the enabled flags and the texts must change with it.
TEST_F(InventoryTest, ButtonsFollowTheSelectedStack) {
    addGears("power", 1, 1);
    addGears("rate", 5, 2);
    addGears("crit", 2, 1);
    // This takes the last gear of the list, so it must run right after the crit gear is added and
    // before the radius pair goes in.
    inventory()->gears.back()->startUpgrade();
    addGears("radius", 1, 2);
    // Enough for the radius pair at 40 and too little for the 400 of the top level, whose button
    // would be disabled in any case.
    setCrystals(100);
    ASSERT_TRUE(openScreen());

    struct Case {
        const char* gear;
        // Whether each button must answer a tap while this stack is selected.
        bool sell, upgrade;
        const char* sellPrice;
        // Holds a price or, for a lone gear, the text that takes the place of one.
        const char* upgradePrice;
    };
    const Case cases[] = {
        // One gear: greyed, and it says what it lacks where its price would be.
        {"power", true, false, "@10", "Needs two"},
        {"rate", true, false, "@110", "@400"},       // the top level: disabled, its price still shown
        {"crit", false, false, "@40", "Needs two"},  // busy and alone: what it lacks first
        {"radius", true, true, "@10", "@40"},        // a pair the glimmers cover
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gear);
        // Looking up by kind finds the right stack because this test has one stack of each kind.
        auto* icon = dynamic_cast<GearIcon*>(grid()->getItemByName(c.gear));
        ASSERT_TRUE(icon);
        icon->activate();
        EXPECT_EQ(enabled("gearbuttonsmenu/sell"), c.sell);
        EXPECT_EQ(enabled("gearbuttonsmenu/upgrade"), c.upgrade);
        EXPECT_EQ(text("gearbuttonsmenu/sell/normal/cost"), c.sellPrice);
        EXPECT_EQ(text("gearbuttonsmenu/upgrade/normal/cost"), c.upgradePrice);
        // A greyed button keeps the price of the gear it would act on.
        EXPECT_EQ(text("gearbuttonsmenu/sell/disabled/cost"), c.sellPrice);
        EXPECT_EQ(text("gearbuttonsmenu/upgrade/disabled/cost"), c.upgradePrice);
        // A click on a stack turns the info path from the tower to the gear's own description.
        EXPECT_EQ(layer->getUnitInfoPath(), std::string("ini/unitinfo/levelaward_") + c.gear + ".xml");
    }

    // A stale tap on the lone gear's button still says why instead of acting.
    dynamic_cast<GearIcon*>(grid()->getItemByName("power"))->activate();
    // Calling the layer directly goes round the disabled button, so the upgrade itself has to
    // count the gears again and refuse with a dialog.
    layer->upgrade();
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getName(), "dialog_failupgrade_gears");
    answerTop(true);
    // Confirming the refusal takes nothing: the 1 + 2 + 1 + 2 gears are still there, and so are
    // the 100 crystals.
    EXPECT_EQ(inventory()->getGears().size(), 6u);
    EXPECT_EQ(crystals(), 100);
}

// Whether an upgrade needs a free cell depends on the size of the stack. Two of the three rate
// gears would merge and leave one behind, so the result needs a third cell. The power pair empties
// its own cell, which the result can take.
TEST_F(InventoryTest, FullInventoryUpgradesAPairButOffersSlotsForAThree) {
    inventory()->capacity = 2;
    addGears("power", 1, 2);
    // With the power pair this makes two stacks, which fill the capacity of 2 although there are
    // five gears.
    addGears("rate", 1, 3);
    setCrystals(1000);
    ASSERT_TRUE(openScreen());
    // Used equals capacity: one empty cell still stands.
    EXPECT_EQ(grid()->getItems().size(), 3u);

    dynamic_cast<GearIcon*>(grid()->getItemByName("rate"))->activate();
    layer->upgrade();
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getName(), "dialog_expandinventory");
    answerTop(false);

    dynamic_cast<GearIcon*>(grid()->getItemByName("power"))->activate();
    layer->upgrade();
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getName(), "dialog_upgradegear");
    EXPECT_EQ(getNodeByPath<Label>(topDialog(), "question")->getString(), "dialog_upgradegear 40");
    answerTop(true);
    // The 40 named in the question is taken once the answer is yes: 1000 - 40 = 960.
    EXPECT_EQ(crystals(), 960);
    // The selection moves to the upgraded gear, which stands alone in a new stack because stacks
    // are split by level.
    ASSERT_EQ(grid()->getStack(grid()->getSelectedIcon()).size(), 1u);
    EXPECT_EQ(grid()->getSelectedIcon()->getGear()->level, 2u);
    // The quest counters carry the level reached, 2, and not the level started from. One counts
    // this kind and one counts upgrades of any kind.
    EXPECT_EQ(store()->get<int>("QuestTaskGearUpgradepower2", 0), 1);
    EXPECT_EQ(store()->get<int>("QuestTaskGearUpgradeany2", 0), 1);
    EXPECT_EQ(onDisk("QuestTaskGearUpgradeany2"), "1");

    // Used above capacity: still one empty cell.
    inventory()->capacity = 1;
    // Two stacks against a capacity of 1 would give minus one free cell. The grid still shows two
    // stacks and one empty cell, hence 3 items.
    grid()->rebuild();
    EXPECT_EQ(grid()->getItems().size(), 3u);
}

// The state checked when the question opens can be out of date when it is answered, so the upgrade
// has to look for the second gear again before it takes crystals, raises the level or counts for a
// quest.
TEST_F(InventoryTest, UpgradeWhoseTwinIsGoneCostsNothing) {
    addGears("radius", 2, 2);
    setCrystals(500);
    ASSERT_TRUE(openScreen());
    // Kept in a smart pointer, so its level can still be read after the list of gears has changed.
    GearItemPtr first = grid()->getStack(grid()->getSelectedIcon()).front();
    grid()->upgradeSelected();
    ASSERT_TRUE(topDialog());
    // The twin leaves while the question stands.
    inventory()->removeGear(inventory()->getGears().back() == first ? inventory()->getGears().front()
                                                                    : inventory()->getGears().back());
    answerTop(true);
    EXPECT_EQ(crystals(), 500);
    EXPECT_EQ(first->level, 2u);
    // The key ends in 3 because a level 2 pair would have reached level 3.
    EXPECT_EQ(store()->get<int>("QuestTaskGearUpgradeany3", 0), 0);
}

// The price is compared with the crystals before the question is asked, so a player who cannot pay
// is led to the market at once and no dialog opens.
TEST_F(InventoryTest, AnUpgradeTooDearOpensTheMarketAndChangesNothing) {
    addGears("radius", 2, 2);
    setCrystals(79);
    ASSERT_TRUE(openScreen());
    GearItemPtr first = grid()->getStack(grid()->getSelectedIcon()).front();
    // Counting starts after the set-up, so writes made by adding gears or setting crystals are not
    // charged to the upgrade.
    countSaves();
    grid()->upgradeSelected();
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_TRUE(topMarket());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(crystals(), 79);
    EXPECT_EQ(first->level, 2u);
    // Both gears are still together in the selected stack: neither was used up.
    EXPECT_EQ(grid()->getStack(grid()->getSelectedIcon()).size(), 2u);
}

TEST_F(InventoryTest, SelectionSurvivesRebuildsAndSellingSelectsTheFirstStack) {
    addGears("power", 1, 1);
    addGears("rate", 2, 2);
    // Starting from nothing makes the crystals after the sale equal to the price, 20.
    setCrystals(0);
    ASSERT_TRUE(openScreen());
    auto* rate = dynamic_cast<GearIcon*>(grid()->getItemByName("rate"));
    rate->activate();
    // Adding a gear changes the grid without a call from the test, so the icon held in `rate` is
    // not used from here on and the grid is asked for its selection again.
    inventory()->addGear("crit", 1);
    ASSERT_TRUE(grid()->getSelectedIcon());
    EXPECT_EQ(grid()->getSelectedIcon()->getGear()->name, "rate");
    EXPECT_TRUE(getNodeByPath(grid()->getSelectedIcon(), "normal/selection")->isVisible());

    // The handler is fetched by its name in the layout and run without a sender, just as it has to
    // work for a button.
    layer->getCallback("sell")(nullptr);
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(getNodeByPath<Label>(topDialog(), "question")->getString(), "dialog_sellgear 20");
    answerTop(true);
    EXPECT_EQ(crystals(), 20);
    // One gear is sold and not the whole stack: 1 + 2 + 1 = 4 gears become 3.
    EXPECT_EQ(inventory()->getGears().size(), 3u);
    ASSERT_TRUE(grid()->getSelectedIcon());
    // One rate gear is left, yet the selection does not stay on its stack but returns to the front
    // of the grid.
    EXPECT_EQ(grid()->getSelectedIcon(), grid()->getItems().front());
    EXPECT_EQ(grid()->getSelectedIcon()->getGear()->name, "power");
}

// Without a gear the buttons are disabled, and the handlers behind them must cope with an empty
// selection too, since they can be called directly.
TEST_F(InventoryTest, SellAndUpgradeWithNothingSelectedDoNothing) {
    inventory()->capacity = 100;
    setCrystals(1000);
    ASSERT_TRUE(openScreen());
    EXPECT_FALSE(grid()->getSelectedIcon());
    EXPECT_FALSE(enabled("gearbuttonsmenu/sell"));
    EXPECT_FALSE(enabled("gearbuttonsmenu/upgrade"));
    // With no gear there is no price to grey: the buttons show none, not a zero.
    for (const char* button : {"sell", "upgrade"})
        for (const char* state : {"normal", "disabled"})
            EXPECT_EQ(text(std::string("gearbuttonsmenu/") + button + "/" + state + "/cost"), "")
                << button << " " << state;
    layer->getCallback("sell")(nullptr);
    layer->getCallback("upgrade")(nullptr);
    // The grid's own entry is tried as well, because it can be reached without passing through the
    // layer's handler.
    grid()->upgradeSelected();
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_EQ(crystals(), 1000);
    // A click on an empty cell offers more slots.
    grid()->getItems().front()->activate();
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getName(), "dialog_expandinventoryrequest");
}

// The grid is put into a plain layer, so it has no inventory layer to ask whether dialogs are
// wanted. It must then take the careful way and ask.
TEST_F(InventoryTest, ListWithoutAnInventoryLayerAsksBeforeUpgrading) {
    addGears("power", 1, 2);
    setCrystals(100);
    scene = create<SmartScene>(IntrusivePtr<Layer>(create<LayerExt>()));
    IntrusivePtr<InventoryGearList> list = create<InventoryGearList>();
    ASSERT_TRUE(list);
    scene->getMainLayer()->addChild(list);
    director->runWithScene(scene);
    frames(1);
    // There is no screen around the list here, so the test fills it by hand before reading the
    // selection.
    list->rebuild();
    ASSERT_TRUE(list->getSelectedIcon());
    list->upgradeSelected();
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getName(), "dialog_upgradegear");
    // Its empty cells offer nothing.
    topDialog()->answer(false);
    // Gives the declined dialog time to leave, so that the last check speaks for the empty cell
    // alone.
    frames(30);
    // Stacks come before empty cells in the grid, so the last item is an empty one.
    list->getItems().back()->activate();
    EXPECT_EQ(topDialog(), nullptr);
}

// The shown figures fit a step of 5% of the base for each power level: level 3 gives 115%, level 4
// would give 120%, level 1 gives 105%. The preview is the difference from what is shown now, not
// the gear's own bonus.
TEST_F(InventoryTest, StatisticsInPercentAndThePreviewOfTheSelectedKind) {
    addGears("rate", 3, 1);
    addGears("power", 3, 1);
    addGears("power", 4, 1);
    addGears("power", 1, 1);
    addGears("crit", 1, 1);
    ASSERT_TRUE(openScreen());
    // Finds a gear that is still free, skipping those on a tower, and gives an empty pointer when
    // there is none.
    auto gearOf = [&](const std::string& name, unsigned int level) {
        for (const GearItemPtr& gear : inventory()->getGears())
            if (gear->name == name && gear->level == level && !gear->isOnTower()) return gear;
        return GearItemPtr();
    };
    // Attaching through the equipment, not the panel, must still refresh the panel's texts and
    // slot icons.
    equipment()->attachGear("bolter", gearOf("rate", 3));
    equipment()->attachGear("bolter", gearOf("power", 3));
    EXPECT_EQ(text("unitdetails/stats/rate"), "112.5%");
    EXPECT_EQ(text("unitdetails/stats/power"), "115%");
    EXPECT_EQ(panel()->getSlotIcons().size(), 2u);

    panel()->showGearPreview(gearOf("power", 4));
    auto* preview = node<Label>("unitdetails/stats/gearpower");
    EXPECT_TRUE(preview->isVisible());
    // Level 4 would show 120% where level 3 now shows 115%, hence +5%, in green as a gain.
    EXPECT_EQ(preview->getString(), "+5%");
    EXPECT_EQ(preview->getColor(), Color3B::GREEN);
    for (const char* other : {"gearrate", "gearradius", "gearcrit", "gearcritvalue"})
        EXPECT_FALSE(node(std::string("unitdetails/stats/") + other)->isVisible()) << other;

    panel()->showGearPreview(gearOf("power", 1));
    // Level 1 would bring 115% down to 105%, hence -10%, in red as a loss.
    EXPECT_EQ(preview->getString(), "-10%");
    EXPECT_EQ(preview->getColor(), Color3B::RED);

    // A shown 0% is read as the base value.
    node<Label>("unitdetails/stats/power")->setString("0%");
    panel()->showGearPreview(gearOf("power", 4));
    // With the base of 100% in place of the shown zero, the same gear gives 120% - 100% = +20%.
    EXPECT_EQ(preview->getString(), "+20%");
    panel()->showGearPreview(gearOf("crit", 1));
    EXPECT_EQ(node<Label>("unitdetails/stats/gearcrit")->getString(), "+2%");

    // A new tower type hides the preview.
    units()->select(nullptr, "coil");
    EXPECT_FALSE(node("unitdetails/stats/gearcrit")->isVisible());
    // The gears were attached to bolter, so coil shows its bare base again.
    EXPECT_EQ(text("unitdetails/stats/rate"), "100%");
}

// The drop is judged by its distance from the centre of the slot, and each tower takes one gear of
// a kind. A successful drop has to reach the quests, the save and the statistics in one go.
TEST_F(InventoryTest, DropAttachesWithinTheCellRadiusOnce) {
    addGears("power", 2, 2);
    ASSERT_TRUE(openScreen());
    // With dialogs off the gear is attached at once, without the question that the next test
    // checks.
    layer->setShowDialogs(false);
    const GearItemPtr gear = grid()->getSelectedIcon()->getGear();
    const Vec2 slot = slotInWorld("power");
    const float radius = panel()->getCellRadius();
    ASSERT_GT(radius, 0);

    // Just beyond the radius the drop is refused and changes nothing.
    EXPECT_FALSE(panel()->onGearDropped(slot + Vec2(radius + 0.01f, 0), gear));
    EXPECT_FALSE(equipment()->hasGearKind("bolter", "power"));
    countSaves();
    int questUpdates = 0;
    // The listener refers to a local counter, so it must be removed under the same number before
    // the test ends, or the manager would keep a dangling reference.
    QuestManager::getInstance()->listeners.add(881, [&questUpdates] { ++questUpdates; });
    // A drop at exactly the radius still counts as inside.
    panel()->onGearDropped(slot + Vec2(0, radius), gear);
    QuestManager::getInstance()->listeners.remove(881);
    EXPECT_TRUE(equipment()->hasGearKind("bolter", "power"));
    EXPECT_EQ(questUpdates, 1);
    EXPECT_GE(saves, 1);
    EXPECT_NE(onDisk("InventoryGear_data").find("bolter"), std::string::npos);
    // Two levels of 5% on the base of 100%.
    EXPECT_EQ(text("unitdetails/stats/power"), "110%");

    // The attached gear left its stack, so nothing is selected now; a second gear of the kind is refused.
    EXPECT_FALSE(grid()->getSelectedIcon());
    const std::vector<GearItemPtr> rest =
        grid()->getStack(dynamic_cast<GearIcon*>(grid()->getItems().front().get()));
    ASSERT_EQ(rest.size(), 1u);
    const GearItemPtr second = rest.front();
    // Guards the steps below: they prove nothing unless this is the other gear of the pair.
    ASSERT_NE(second, gear);
    // The result tells that the drop landed on the slot, not that the gear was attached: here it
    // is true, yet the gear stays free.
    EXPECT_TRUE(panel()->onGearDropped(slot, second));
    EXPECT_FALSE(second->isOnTower());
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getName(), "dialog_slottaken");
    EXPECT_EQ(equipment()->getGears("bolter")->size(), 1u);
}

TEST_F(InventoryTest, AttachAsksFirstAndTakingOffFromAFullInventoryOffersSlots) {
    inventory()->capacity = 1;
    addGears("crit", 1, 1);
    ASSERT_TRUE(openScreen());
    const GearItemPtr gear = grid()->getSelectedIcon()->getGear();
    // Dialogs are left on, so the drop asks first and the gear goes onto the tower after the yes.
    panel()->onGearDropped(slotInWorld("crit"), gear);
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getName(), "dialog_attachgear");
    answerTop(true);
    ASSERT_TRUE(gear->isOnTower());
    ASSERT_EQ(panel()->getSlotIcons().size(), 1u);

    // Another gear fills the one cell; taking the first off needs a cell.
    inventory()->addGear("rate", 1);
    // A click on a slot icon starts taking the gear off; the free cell is checked before the
    // question about the removal is asked.
    panel()->getSlotIcons().front()->activate();
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getName(), "dialog_expandinventory");
    answerTop(false);

    inventory()->capacity = 5;
    panel()->getSlotIcons().front()->activate();
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->getName(), "dialog_extractgear");
    answerTop(true);
    // Taking off is not done at once: the gear enters a waiting state, and the save goes on naming
    // its tower meanwhile.
    EXPECT_EQ(gear->state, GearItem::Extracting);
    EXPECT_NE(onDisk("InventoryGear_data").find(" 2 bolter"), std::string::npos);
}

// A save may hold a kind or a level the data does not know. Such gears must stay visible and be
// kept, while whatever they lack is named in the log.
TEST_F(InventoryTest, BadSavedGearsAndMissingLevelsAreLoggedAndShown) {
    store()->set("InventoryGear_data",
                 gearText(1, "hammer", 1, 0, "", 0, 1, 0) + gearText(2, "power", 99, 0, "", 0, 1, 0));
    store()->set("InventoryGear_lastid", "2");
    // The text has to be in the store before the gears are read from it, and both before the
    // screen opens.
    loadGear();
    ASSERT_TRUE(openScreen());
    auto* hammer = dynamic_cast<GearIcon*>(grid()->getItemByName("hammer"));
    auto* strong = dynamic_cast<GearIcon*>(grid()->getItemByName("power"));
    ASSERT_TRUE(hammer);
    ASSERT_TRUE(strong);
    strong->activate();
    // A level without an entry has no price, so zero is shown and upgrading is shut.
    EXPECT_EQ(text("gearbuttonsmenu/sell/normal/cost"), "@0");
    EXPECT_FALSE(enabled("gearbuttonsmenu/upgrade"));
    EXPECT_TRUE(logged("[99]"));
    hammer->activate();
    // The price follows the level and not the kind, so an unknown kind at level 1 still sells for
    // 10.
    EXPECT_EQ(text("gearbuttonsmenu/sell/normal/cost"), "@10");
    // Dropping it right on a valid slot shows that the refusal is due to the kind and not to the
    // distance.
    panel()->onGearDropped(slotInWorld("power"), hammer->getGear());
    EXPECT_FALSE(hammer->getGear()->isOnTower());
    EXPECT_TRUE(logged("[hammer]"));
    // Nothing lost: the save still holds both.
    inventory()->save();
    EXPECT_NE(onDisk("InventoryGear_data").find("hammer"), std::string::npos);
}

TEST_F(InventoryTest, OpenedFromTheMapItsDialogsGetTheBackdrop) {
    // The map's bag button and the launch dialog's open it this way.
    ASSERT_TRUE(kavtest::writeSolidPng(root / "Resources/images/square.png", 8, 8, 255));
    forgetCaches();
    IntrusivePtr<Scene> opened = mapNeighbours::inventoryScene();
    // The neighbour function hands out a plain scene pointer, so the cast also proves that the
    // right screen was made.
    auto* inventory = dynamic_cast<InventoryScene*>(opened.get());
    ASSERT_TRUE(inventory);
    director->runWithScene(opened);
    frames(2);
    inventory->pushLayer(IntrusivePtr<Layer>(create<LayerExt>()), true);
    // Time for the backdrop to reach its resting opacity of 128, about half of 255.
    frames(30);
    ASSERT_FALSE(inventory->getShadows().empty());
    ASSERT_TRUE(inventory->getShadows().back());
    EXPECT_EQ(inventory->getShadows().back()->getOpacity(), 128);
}

TEST_F(InventoryTest, CloseAndTheBackKeyPopTheScene) {
    ASSERT_TRUE(openScreen());
    // A second screen goes on top, since popping the last scene would leave nothing to count.
    director->pushScene(
        create<SmartScene>(IntrusivePtr<Layer>(create<InventoryLayer>(InventoryLayer::kLayoutPath))));
    // A pushed scene starts running with the next frame, and it has to be running to hear the key.
    frames(2);
    EXPECT_EQ(director->getSceneStackSize(), 2);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    frames(2);
    EXPECT_EQ(director->getSceneStackSize(), 1);
    director->pushScene(create<InventoryScene>());
    frames(2);
    EXPECT_EQ(director->getSceneStackSize(), 2);
    // The handler belongs to the first screen's layer, yet it is the top of the stack that goes,
    // so the count drops from 2 to 1.
    layer->getCallback("close")(nullptr);
    frames(2);
    EXPECT_EQ(director->getSceneStackSize(), 1);
}

}  // namespace

namespace {

// Each piece of data the screen can do without: what goes missing, what the screen then lacks, and the
// log line that names it.
TEST_F(InventoryTest, MissingPiecesOfDataAreNamedInTheLog) {
    struct Case {
        const char* what;
        // Damages the program folder. It is given the folder as an argument because each case gets
        // a new one.
        std::function<void(const kavtest::ProgramFolder&)> spoil;
        // Tells whether the opened screen goes without the piece; it looks the nodes up anew
        // through the fixture, as the old ones are gone by then.
        std::function<bool()> lacks;
        const char* logged;
    };
    const Case cases[] = {
        {"no empty cell layout",
         [](const kavtest::ProgramFolder& f) { f.remove("Resources/ini/inventory/emptyspace.xml"); },
         [this] { return grid()->getItems().size() == 1; }, "[ini/inventory/emptyspace.xml]"},
        {"no item template",
         [](const kavtest::ProgramFolder& f) {
             std::string layout = f.readFile("Resources/ini/inventory/layer.xml");
             const std::string param = "<itemtemplate value=\"ini/inventory/unititem.xml\"/>";
             layout.erase(layout.find(param), param.size());
             f.writeFile("Resources/ini/inventory/layer.xml", layout);
         },
         [this] { return units()->getItems().empty(); }, "[itemtemplate]"},
        {"no portrait of a tower type",
         [](const kavtest::ProgramFolder& f) {
             // A single tower without a picture replaces the list, so the screen opens on it and
             // has to ask for the missing portrait.
             f.writeFile(
                 "Resources/ini/towers.xml",
                 "<towers><tower name=\"ghost\"><cost value=\"1\"/><minlevel value=\"0\"/></tower></towers>");
         },
         [this] { return panel()->getTowerName() == "ghost"; }, "[uniticons::ghost.png]"},
        {"no sprite to drag",
         [](const kavtest::ProgramFolder& f) {
             std::string gear = f.readFile("Resources/ini/inventory/gear.xml");
             // Nine characters are swapped for nine: the node stays in the layout but can no
             // longer be found by its name.
             gear.replace(gear.find("name=\"bg\""), 9, "name=\"bx\"");
             f.writeFile("Resources/ini/inventory/gear.xml", gear);
         },
         [this] {
             const Vec2 from = cellCentre(0);
             InputInjection::touchBegan(1, from);
             InputInjection::touchMoved(1, from + Vec2(30, 0));
             InputInjection::touchMoved(1, from + Vec2(40, 0));
             const bool still = !grid()->isDragging();
             // The touch is ended before the answer is given, so no finger is left down for
             // whatever runs next.
             InputInjection::touchEnded(1, from + Vec2(40, 0));
             return still;
         },
         "[normal/bg]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest prepares the fixture once per test, so it is torn down and set up by hand to give
        // each case undamaged files.
        TearDown();
        SetUp();
        inventory()->capacity = 1;
        addGears("power", 1, 1);
        // The order matters: damage the files, drop what was cached from them, read the towers
        // again, and then empty the log so that the lines found come from opening the screen.
        c.spoil(folder());
        forgetCaches();
        mlTowersInfo::getInstance()->clear();
        mlTowersInfo::getInstance()->load();
        logLines.clear();
        ASSERT_TRUE(openScreen());
        EXPECT_TRUE(c.lacks());
        EXPECT_TRUE(logged(c.logged));
    }
}

}  // namespace

namespace {

// A dialog's button over the grid takes its touch alone: the cell beneath is not clicked with it.
TEST_F(InventoryTest, TouchesOnADialogDoNotReachTheGridBeneath) {
    addGears("power", 1, 2);
    ASSERT_TRUE(openScreen());
    // Pressing and lifting at one point makes a click and not a drag; the frames after it let a
    // dialog come or go.
    auto tap = [this](const Vec2& at) {
        InputInjection::touchBegan(1, at);
        InputInjection::touchEnded(1, at);
        frames(30);
    };
    Node* sell = node("gearbuttonsmenu/sell");
    tap(sell->getParent()->convertToWorldSpace(sell->getPosition()));
    ASSERT_TRUE(topDialog());
    Node* ok = getNodeByPath(topDialog(), "menu/ok");
    const Vec2 at = ok->getParent()->convertToWorldSpace(ok->getPosition());
    // Makes sure the button really lies over the grid, without which the tap could not tell
    // whether the touch went through.
    ASSERT_TRUE(checkPointInNode(grid(), grid()->getParent()->convertToNodeSpace(at)));
    tap(at);
    // The tap sold one gear of the pair, so the dialog did receive it.
    EXPECT_EQ(inventory()->getGears().size(), 1u);
    // A touch that also reached an empty cell beneath would have opened the offer of more slots.
    EXPECT_EQ(topDialog(), nullptr);
}

}  // namespace
