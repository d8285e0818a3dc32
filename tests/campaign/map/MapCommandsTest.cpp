// The map's commands, its exit dialog, the promotion offers and their stored form.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "campaign/map/MapOffer.h"
#include "framework/documents/AtomicFile.h"
#include "framework/widgets/DialogConfirm.h"

using namespace cocos2d;
using maptest::MapTest;
using maptest::RecordingMap;

// Each callback runs against a RecordingMap, which logs the actions it is asked for as text in
// `calls`; the table pairs a command's name with the text expected there.
TEST_F(MapTest, EveryCommandNameReachesItsAction) {
    writeLayer(3);
    RecordingMap* map = showMap();
    ASSERT_TRUE(map);
    map->realShop = false;
    map->realExit = false;
    const std::pair<const char*, const char*> table[] = {
        {"back", "back"},
        {"garage", "garage"},
        {"shop", "shop"},
        {"game", "flag -1"},
        {"wiki", "wiki"},
        {"shopgear", "shopgear"},
        {"showunitinfo", "showunitinfo"},
        {"itemshop", "itemshop ini/layers/itemshop_upgrade.xml"},
        {"itemshop2", "itemshop ini/layers/itemshop.xml"},
        {"exit", "exit"},
        {"clearud", "clearud"},
        {"settings", "settings"},
        {"credits", "credits"},
        {"rateme", "rateme"},
        {"lang_ru", "lang ru"},
        {"quest_up", "quests 1"},
        {"quest_down", "quests -1"},
        {"openalllevels", "openalllevels"},
        {"screenmode", "screenmode"},
        {"records", "records"},
        {"advertisers", "advertisers"},
    };
    for (const auto& [name, action] : table) {
        SCOPED_TRACE(name);
        // Without the clear, front() would still return the first command's entry on every later
        // pass.
        map->calls.clear();
        ccMenuCallback callback = map->getCallback(name);
        ASSERT_TRUE(callback);
        callback(nullptr);
        ASSERT_FALSE(map->calls.empty());
        // Only the first recorded call is compared, so an action may record others after it.
        EXPECT_EQ(map->calls.front(), action);
        // The "game" command opens the launch dialog on top; take it away again.
        while (scene->getGroups().size() > 1) {
            // Takes the top layer of the last group and draws a frame, until only the map's own
            // group is left; otherwise the next command would run beneath an open dialog.
            scene->getGroups().back().back()->removeFromParent();
            director->drawScene(kFrame);
        }
    }
    // The base descriptions still answer; the rest are unknown.
    EXPECT_TRUE(map->getCallback("close"));
    // Names are matched by case: "back" is in the table above, "Back" is not.
    EXPECT_FALSE(map->getCallback("Back"));
}

TEST_F(MapTest, LanguageOpenAllLevelsAndOneShop) {
    writeLayer(3);
    folder().writeFile("Resources/lang/lang.xml", "<lang default=\"en\"/>");
    // The table lists en and ru only, so "lang_xx" below asks for a language that does not exist
    // and the current one, en, has to stay.
    folder().writeFile("Resources/lang/languages.xml",
                       "<texts><row><k>id</k><c>en</c><c>ru</c></row></texts>");
    Language::getInstance()->onCreate();
    RecordingMap* map = showMap();
    ASSERT_TRUE(map);
    map->realLanguage = true;
    // With the file gone beforehand, finding it after the command proves that the command itself
    // wrote it.
    folder().remove("save/savedata.dat");
    map->getCallback("lang_xx")(nullptr);
    EXPECT_EQ(Language::getInstance()->getLanguage(), "en");
    EXPECT_TRUE(folder().exists("save/savedata.dat"));  // saved at once

    // The count is the same before and after the command: opening the levels changes the picture
    // of a flag already there, from flag0_nonactive to flag0, and adds none.
    EXPECT_EQ(map->getFlagsMenu()->getItems().size(), 3u);
    EXPECT_EQ(flag(map, 2)->getName(), "flag0_nonactive");
    map->getCallback("openalllevels")(nullptr);
    EXPECT_EQ(store().get("level_passed"), "30");
    EXPECT_EQ(flag(map, 2)->getName(), "flag0");
    EXPECT_EQ(map->getFlagsMenu()->getItems().size(), 3u);
    // Dropping the store from memory makes the next read show what the saved data holds.
    mlUserData::unload();
    EXPECT_EQ(store().get("level_passed"), "");  // not saved

    // A shop on the scene already: the second press only disables the map's menu.
    auto* menu = dynamic_cast<Menu*>(map->getChildByName("menu"));
    ASSERT_TRUE(menu);
    IntrusivePtr<Layer> shop = ::create<LayerExt>();
    shop->setName("shop");
    scene->addChild(shop);
    // Counted after the layer named "shop" is added, so an equal count later means that no second
    // shop was opened.
    const size_t groups = scene->getGroups().size();
    map->getCallback("shop")(nullptr);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(scene->getGroups().size(), groups);
}

TEST_F(MapTest, ExitQuitsOnlyOnAConfirmingAnswer) {
    writeLayer(3);
    RecordingMap* map = showMap();
    ASSERT_TRUE(map);
    for (int answer : {1, 2, 5, 6}) {
        SCOPED_TRACE(answer);
        map->quits = 0;
        EXPECT_TRUE(map->onExitAnswer(answer));
        // The low bit of the answer decides: 5 & 1 is 1, so one quit is expected, while 6 & 1 is 0
        // and the map stays. Both kinds of answer are reported as handled.
        EXPECT_EQ(map->quits, answer & 1);
    }
    // Escape on the map asks; "no" closes the dialog and the map is as it was.
    map->quits = 0;
    InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    auto* dialog = topLayer<DialogConfirm>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getName(), "ini/dialogs/gameexit.xml");
    dialog->answer(false);
    // A few frames let the closed dialog leave the scene before the groups are counted.
    runFor(3 * kFrame);
    EXPECT_EQ(map->quits, 0);
    EXPECT_EQ(scene->getGroups().size(), 1u);
    EXPECT_TRUE(map->isRunning());
    // The back key while the dialog is up closes it (answer 2) and does not quit.
    map->getCallback("exit")(nullptr);
    // The dialog has to be looked up again, since the earlier pointer belongs to the one already
    // closed.
    dialog = topLayer<DialogConfirm>();
    ASSERT_TRUE(dialog);
    InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
    runFor(3 * kFrame);
    EXPECT_EQ(map->quits, 0);
    EXPECT_EQ(scene->getGroups().size(), 1u);
}

TEST(MapOffer, TextRoundTripAndTextsThatHoldNoOffer) {
    appgratis::Offer offer;
    offer.id = 7;
    offer.name = "ACTIVATE_PROMO";
    offer.amounts = {{"GOLD", 5000}, {"GEM", 2500}};
    offer.params.parse("a:1");
    const std::string text = offerToText(offer);
    // The text is the name, the number of amounts, the key:amount pairs and then the params. The
    // pairs come in the map's key order, so GEM precedes GOLD although GOLD was given first. The
    // id is not written, which is why 7 reads back as 0.
    EXPECT_EQ(text, "ACTIVATE_PROMO 2 GEM:2500 GOLD:5000 a:1");
    appgratis::Offer back;
    ASSERT_TRUE(offerFromText(back, text));
    EXPECT_EQ(back.id, 0);
    EXPECT_EQ(back.name, offer.name);
    EXPECT_EQ(back.amounts, offer.amounts);
    EXPECT_EQ(back.params.toString(), "a:1");

    // A repeated key still counts towards the announced 2, but the first amount is kept. `back`
    // held "a:1" from the previous read, so the empty params also show that old contents are
    // replaced.
    ASSERT_TRUE(offerFromText(back, "X 2 K:1 K:2"));
    EXPECT_EQ(back.amounts, (std::map<std::string, int>{{"K", 1}}));
    EXPECT_TRUE(back.params.empty());

    std::vector<std::string> lines;
    setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // The announced count must be a number that fits and has that many pairs behind it: "3 GEM:1"
    // promises three and brings one. An amount must be digits to its end, so "12abc" is refused
    // whole and not read as 12.
    for (const char* bad : {"", "ACTIVATE_PROMO", "ACTIVATE_PROMO 3 GEM:1", "ACTIVATE_PROMO x",
                            "ACTIVATE_PROMO 99999999999999999999 A:1", "ACTIVATE_PROMO 1 GEM",
                            // amounts no pack grants: none taken away, none past an int
                            "P 1 GEM:-5000", "P 1 GOLD:99999999999", "P 1 GEM:12abc", "P 1 GEM:abc"}) {
        SCOPED_TRACE(bad);
        appgratis::Offer untouched;
        // The marker name shows that a refused text leaves the caller's offer as it was.
        untouched.name = "keep";
        EXPECT_FALSE(offerFromText(untouched, bad));
        EXPECT_EQ(untouched.name, "keep");
    }
    // The sink holds a reference to the local `lines`, so it must be removed before the test
    // returns.
    setLogSink({});
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("[P 1 GEM:abc]"), std::string::npos);
}

TEST_F(MapTest, OffersGrantOnceEarlyAndStoreThePromotion) {
    writeLayer(3);
    // The macros stand in the nodes' names, so the values put in for them can be checked by
    // looking up children of the window.
    folder().writeFile("Resources/ini/layers/appgratis_resource.xml",
                       "<node type=\"layerext\"><children><node type=\"node\" name=\"##resource_type##\"/>"
                       "<node type=\"node\" name=\"count_##resource_count##\"/></children></node>");
    RecordingMap* map = showMap();
    ASSERT_TRUE(map);
    ScoreCounter* counters = ScoreCounter::getInstance();
    const int gold = counters->get(ScoreCounter::kGold);

    appgratis::Offer award;
    award.name = "KAVRINTH";
    award.amounts = {{"GOLD", 5000}};
    map->onOfferArrived(award);
    EXPECT_EQ(counters->get(ScoreCounter::kGold), gold);  // only on the main loop
    int saves = 0;
    // The hook only counts: it answers true to every step, and one rename is taken as one finished
    // save.
    setFileWriteFault([&saves](FileWriteStep step) {
        if (step == FileWriteStep::Rename) ++saves;
        return true;
    });
    director->drawScene(kFrame);
    setFileWriteFault({});
    EXPECT_EQ(counters->get(ScoreCounter::kGold), gold + 5000);
    EXPECT_EQ(saves, 1);  // the gift and its glimmers in one save
    auto* window = topLayer<Layer>();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->getChildByName("\\"));
    EXPECT_TRUE(window->getChildByName("count_5000"));
    // The macro must be gone once the window is built, or it would carry over into layouts loaded
    // later.
    EXPECT_EQ(xmlLoader::macros.count("resource_type"), 0u);

    // With level_passed at 2 the same award gives no gold and opens no window.
    store().set("level_passed", "2");
    const size_t groups = scene->getGroups().size();
    map->handleOffer(award);
    EXPECT_EQ(counters->get(ScoreCounter::kGold), gold + 5000);
    EXPECT_EQ(scene->getGroups().size(), groups);

    appgratis::Offer promo;
    promo.name = "ACTIVATE_PROMO";
    promo.amounts = {{"GEM", 2500}, {"GOLD", 5000}};
    promo.params.parse("a:1");
    // This offer is stored as text for later and grants nothing now: the gold below stays at the
    // one earlier gift. Unloading before the read shows that the text was saved.
    map->handleOffer(promo);
    mlUserData::unload();
    EXPECT_EQ(store().get("appgratiscurrentoffer"), "ACTIVATE_PROMO 2 GEM:2500 GOLD:5000 a:1");
    EXPECT_EQ(counters->get(ScoreCounter::kGold), gold + 5000);

    // An offer for a map that has gone is dropped.
    map->onOfferArrived(award);
    // The scene is released after the offer arrives but before any frame is drawn, so the delivery
    // is still pending when the map goes.
    scene.reset();
    director->replaceScene(Scene::create());
    runFor(3 * kFrame);
    EXPECT_EQ(counters->get(ScoreCounter::kGold), gold + 5000);
}

TEST_F(MapTest, StoredOfferThatReadsBackToNothingIsEmptied) {
    folder().writeFile("Resources/ini/mapscene/layer.xml",
                       "<node><children><node type=\"sprite\" name=\"map\" image=\"images/map.png\""
                       " size=\"2000x1600\"/><node type=\"scrollmenu\" name=\"promomenu\"/></children>"
                       "<locations><l pos=\"10x10\"/></locations></node>");
    // Nine amounts are announced and one follows, so the text cannot be read. It has to be stored
    // before the map is created, because creation is what reads and empties it.
    store().set("appgratiscurrentoffer", "ACTIVATE_PROMO 9 GEM:1");
    IntrusivePtr<MapLayer> map = ::create<MapLayer>();
    ASSERT_TRUE(map);
    EXPECT_EQ(store().get("appgratiscurrentoffer"), "");
    EXPECT_TRUE(logged("[ACTIVATE_PROMO 9 GEM:1]"));
}
