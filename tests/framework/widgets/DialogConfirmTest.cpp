/*
 * Checks which codes a confirmation dialog sends to its listeners, when it closes, and when its
 * "don't ask" choice is remembered. The fixture writes a small dialog description, generates its
 * button images and creates a user data store; open() puts a dialog on the scene with a listener
 * that records into `codes`, and press() works its buttons or the back key. The listener's return
 * value decides whether a confirmation is accepted. Remembered choices lie in the store under the
 * dialog's name, so tests that share a store between dialogs need distinct names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../loader/LoaderFixture.h"
#include "WidgetFixture.h"
#include "cocos2d.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/foundations/Macroses.h"
#include "framework/widgets/mlMenuItem.h"
#include "framework/documents/mlUserData.h"

using namespace cocos2d;

namespace {

// The node names are what press() looks up. The box's visibility comes from a macro that has to be
// set while the description loads, and its on and off parameters name the images it switches
// between.
const char* kDialogFile = R"(<node type="layerext" name="confirm">
  <children>
    <node type="menu" name="menu">
      <children>
        <node type="menuitem" name="ok" imageN="dlg/button" callback="ok"/>
        <node type="menuitem" name="cancel" imageN="dlg/button" callback="cancel"/>
        <node type="menuitem" name="dontask" imageN="dlg/off" callback="dontask"
              visible="##dontask_visible##">
          <paramcollection><on value="dlg/on"/><off value="dlg/off"/></paramcollection>
        </node>
      </children>
    </node>
  </children>
</node>)";

class DialogConfirmTest : public loadertest::LoaderTest {
protected:
    // The writable path is set before the store is made, so that saving and reading back stay in
    // the test's own folder. The user data of an earlier test is unloaded first, or its remembered
    // answers could show up here.
    void SetUp() override {
        LoaderTest::SetUp();
        FileUtils::getInstance()->setWritablePath(root.string() + "/save/");
        mlUserData::unload();
        store = std::make_unique<mlUserData>();
        frames.add("dlg/button", 40, 20, Color4B(90, 160, 90, 255));
        frames.add("dlg/on", 20, 20, Color4B(200, 200, 60, 255));
        frames.add("dlg/off", 20, 20, Color4B(60, 60, 60, 255));
        writeFile("ini/confirm.xml", kDialogFile);
    }
    // The store goes before the base fixture is torn down, the reverse of the order in SetUp.
    void TearDown() override {
        store.reset();
        mlUserData::unload();
        LoaderTest::TearDown();
    }

    // A dialog on the scene whose listener records the codes and answers with `reply`.
    IntrusivePtr<DialogConfirm> open(const std::string& name, std::function<bool(int)> reply) {
        IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create("ini/confirm.xml", name, true);
        // ASSERT_TRUE can't be used in a function that returns a value, so the failure is recorded
        // here and the empty pointer handed to the caller, who asserts on it.
        EXPECT_TRUE(dialog);
        if (!dialog) return dialog;
        // An empty `reply` adds no listener at all, which is a different case from a listener that
        // refuses.
        if (reply)
            dialog->getAnswerListeners().add(1, [this, reply](int code) {
                // Recorded before the reply is asked for, so a refused answer shows up in `codes`
                // too.
                codes.push_back(code);
                return reply(code);
            });
        scene->addChild(dialog);
        frame();
        return dialog;
    }

    // A button of the dialog's menu, or "back" for the back key.
    void press(DialogConfirm* dialog, const std::string& button) {
        if (button == "back") {
            // False marks a key release: the dialog is expected to answer to the release of the
            // key, not to its press.
            EventKeyboard released(EventKeyboard::KeyCode::KEY_ESCAPE, false);
            director->getEventDispatcher()->dispatchEvent(&released);
            return;
        }
        auto* menu = dynamic_cast<Menu*>(dialog->getChildByName("menu"));
        ASSERT_TRUE(menu);
        auto* item = dynamic_cast<MenuItem*>(menu->getChildByName(button));
        ASSERT_TRUE(item);
        // Calling activate() goes past the menu's own touch handling, where a disabled menu
        // ignores input, so that check is repeated here.
        if (menu->isEnabled()) item->activate();
    }

    widgettest::GeneratedFrames frames;
    std::unique_ptr<mlUserData> store;
    std::vector<int> codes;
};

// One row of the table: what is pressed, in order, and the state expected afterwards. `codes`
// lists every call of the listener, and `remembered` tells whether the name is stored as not to be
// asked again.
struct AnswerCase {
    const char* name;
    bool withListener;
    bool (*reply)(int code);
    bool tick;
    std::vector<std::string> presses;
    std::vector<int> codes;
    bool closed;
    bool remembered;
};

// Every caller acts on 1 alone: a confirmed answer reaches the listeners as 1 then 2, a cancelled one as 2
// twice, the back key as 2 once.
TEST_F(DialogConfirmTest, AnswersReachTheListenersAndCloseTheDialog) {
    auto always = [](int) { return true; };
    auto never = [](int) { return false; };
    // Refuses a confirmation but accepts a cancel. With "ok" then "cancel" the listener gets 1 and
    // refuses, so the dialog stays and no closing 2 follows; the cancel then brings 2 and, once
    // accepted, the closing 2, together {1, 2, 2}.
    auto onlyCancel = [](int code) { return code == DialogConfirm::kCancelled; };
    // A ticked box raises the first code by 4, so "ok" gives 5 and "cancel" 6, while the closing
    // code stays 2. The back key closes the dialog even though its listener refuses.
    const AnswerCase cases[] = {
        {"back key", true, never, false, {"back"}, {2}, true, false},
        {"no listener, ok", false, nullptr, false, {"ok"}, {}, true, false},
        {"no listener, cancel", false, nullptr, false, {"cancel"}, {}, true, false},
        {"confirmed", true, always, false, {"ok"}, {1, 2}, true, false},
        {"cancelled", true, always, false, {"cancel"}, {2, 2}, true, false},
        {"ok refused, then cancel", true, onlyCancel, false, {"ok", "cancel"}, {1, 2, 2}, true, false},
        {"ok refused stays open", true, onlyCancel, false, {"ok"}, {1}, false, false},
        {"ticked, confirmed", true, always, true, {"ok"}, {5, 2}, true, true},
        // A ticked cancel must not turn later dialogs of the name into silent confirmations.
        {"ticked, cancelled", true, always, true, {"cancel"}, {6, 2}, true, false},
    };
    int index = 0;
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        codes.clear();
        // The store outlives each case, so each gets its own name: the choice remembered for
        // "upgrade8" must not reach the case after it.
        const std::string name = "upgrade" + std::to_string(++index);
        IntrusivePtr<DialogConfirm> dialog =
            open(name, c.withListener ? std::function<bool(int)>(c.reply) : std::function<bool(int)>());
        ASSERT_TRUE(dialog);
        if (c.tick) press(dialog.get(), "dontask");
        for (const std::string& button : c.presses)
            press(dialog.get(), button);
        // Frames for a closing dialog to leave the scene before its parent is checked.
        frame();
        frame();
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(dialog->getParent() == nullptr, c.closed);
        EXPECT_EQ(DialogConfirm::isDontAsk(name), c.remembered);
        EXPECT_EQ(store->get(DialogConfirm::dontAskKey(name)), c.remembered ? "yes" : "");
        // A dialog that refused its answer is still on the scene; it must not stay there to
        // receive the next case's input.
        dialog->removeFromParent();
    }
}

// No frame runs between the two presses, so it is the disabled menu, not the dialog's removal,
// that has to stop the second answer.
TEST_F(DialogConfirmTest, NoSecondAnswerOnceTheDialogLeaves) {
    IntrusivePtr<DialogConfirm> dialog = open("repeat", [](int) { return true; });
    ASSERT_TRUE(dialog);
    press(dialog.get(), "ok");
    auto* menu = dynamic_cast<Menu*>(dialog->getChildByName("menu"));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->isEnabled());
    press(dialog.get(), "ok");
    EXPECT_EQ(codes, (std::vector<int>{1, 2}));
}

TEST_F(DialogConfirmTest, DescriptionThatCannotBeLoadedGivesNoDialog) {
    writeFile("ini/broken.xml", "no description here");
    // In turn a file that does not exist, one that holds no XML, and an empty path.
    for (const char* path : {"ini/none.xml", "ini/broken.xml", ""}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(DialogConfirm::create(path, "missing", true));
        // Macros are global, so a failed creation must erase its own too, or descriptions loaded
        // later would see it.
        EXPECT_EQ(xmlLoader::macros.count("dontask_visible"), 0u);
    }
}

TEST_F(DialogConfirmTest, DontAskBoxTogglesItsImageAndFollowsTheMacro) {
    IntrusivePtr<DialogConfirm> dialog = open("toggle", nullptr);
    ASSERT_TRUE(dialog);
    auto* box = dynamic_cast<mlMenuItem*>(dialog->getChildByName("menu")->getChildByName("dontask"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    // The macro is needed only while the description loads; the box above kept the visibility it
    // was given.
    EXPECT_EQ(xmlLoader::macros.count("dontask_visible"), 0u);

    press(dialog.get(), "dontask");
    EXPECT_TRUE(dialog->isDontAskTicked());
    EXPECT_EQ(box->getImageNormal(), "dlg/on");
    press(dialog.get(), "dontask");
    EXPECT_FALSE(dialog->isDontAskTicked());
    EXPECT_EQ(box->getImageNormal(), "dlg/off");

    // The last argument decides whether the box is offered. The new dialog starts unticked
    // although it shares the name of the one toggled above.
    IntrusivePtr<DialogConfirm> hidden = DialogConfirm::create("ini/confirm.xml", "toggle", false);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->getChildByName("menu")->getChildByName("dontask")->isVisible());
    EXPECT_FALSE(hidden->isDontAskTicked());
}

TEST_F(DialogConfirmTest, RememberedChoiceSurvivesASave) {
    IntrusivePtr<DialogConfirm> dialog = open("expand", [](int) { return true; });
    ASSERT_TRUE(dialog);
    press(dialog.get(), "dontask");
    press(dialog.get(), "ok");
    store->save();
    // Both the store and the loaded user data are dropped, so the answer below can come only from
    // what save() wrote.
    store.reset();
    mlUserData::unload();
    store = std::make_unique<mlUserData>();
    EXPECT_TRUE(DialogConfirm::isDontAsk("expand"));
    // The choice holds for its own name alone.
    EXPECT_FALSE(DialogConfirm::isDontAsk("other"));
}

}  // namespace
