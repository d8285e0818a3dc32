/*
 * Lets the player choose normal or hard mode for one level and start it, or go to the inventory or
 * the shop. init settles the level and mode before it loads the layout, then refresh puts them on
 * the nodes; the layout's buttons come back through getCallback to the action methods. The chosen
 * mode stays in this dialog until the delayed step of startGame writes it to the user data and
 * replaces the scene.
 */
#include "campaign/map/LaunchGameLayer.h"

#include "app/data/LevelParams.h"
#include "app/data/UserData.h"
#include "battle/items/ItemShop.h"
#include "battle/screen/LevelLoadingScene.h"
#include "campaign/map/MapNeighbours.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/Language.h"
#include "framework/widgets/LocalisedText.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

namespace {

void setLabelText(Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(node)) label->setString(text);
}

}  // namespace

bool LaunchGameLayer::init(unsigned int level) {
    if (!LayerExt::init()) return false;
    _level = level;
    UserData* data = UserData::getInstance();
    _mode = static_cast<unsigned int>(data->getLaunchMode());
    // The stored mode is not kept per level, so a remembered 1 may meet a level where hard is
    // still shut: with 2 normal stars _mode falls to 0. The stored value is left as it was.
    if (data->getLevelStars(static_cast<int>(level), 0) < 3) _mode = 0;
    // The number the player sees counts from 1; the macro serves this load only.
    xmlLoader::set_macro("level_index", toStr(level + 1));
    load(kLayout);
    xmlLoader::erase_macro("level_index");
    refresh();
    return true;
}

void LaunchGameLayer::refresh() {
    const int level = static_cast<int>(_level);
    UserData* data = UserData::getInstance();
    const int stars = data->getLevelStars(level, static_cast<int>(_mode));
    // Counts the stars of the current mode only: with 2, "stars/1" and "stars/2" show and
    // "stars/3" hides. A missing node is skipped.
    for (int n = 1; n <= 3; ++n)
        if (Node* star = getNodeByPath(this, "stars/" + toStr(n))) star->setVisible(stars >= n);

    const unsigned int amount = LevelParams::getInstance()->getGoldAward(level, 3, _mode == 1);
    setLabelText(getNodeByPath(this, "award"), "@" + toStr(amount));

    if (auto* modeItem = dynamic_cast<mlMenuItem*>(getNodeByPath(this, "menu/mode"))) {
        const std::string id = _mode == 1 ? "gamemode_hard" : "gamemode_normal";
        setCaptionId(modeItem, id, Language::getInstance()->string(id));
        // Grey while shut, as the game's other locked buttons, yet still answering a tap with the reason.
        const std::string look = modeItem->getParamCollection().get(isHardModeOpen() ? "open" : "locked");
        // With no picture given for this state, the button keeps the one it has.
        if (!look.empty()) modeItem->setImageNormal(look);
    }
}

bool LaunchGameLayer::isHardModeOpen() const {
    return UserData::getInstance()->getLevelStars(static_cast<int>(_level), 0) >= 3;
}

ccMenuCallback LaunchGameLayer::getCallback(const std::string& name) {
    // Wraps a method so that a click arriving after the dialog's death does nothing: the watch is
    // tested before this is touched.
    auto guarded = [alive = _life.watch(), this](void (LaunchGameLayer::*action)()) -> ccMenuCallback {
        return [alive, this, action](Ref*) {
            if (!alive.expired()) (this->*action)();
        };
    };
    if (name == "close")
        return [alive = _life.watch(), this](Ref*) {
            if (!alive.expired()) disappear(false);
        };
    if (name == "gamemode") return guarded(&LaunchGameLayer::switchMode);
    if (name == "game") return guarded(&LaunchGameLayer::startGame);
    if (name == "garage") return guarded(&LaunchGameLayer::openInventory);
    if (name == "itemshop") return guarded(&LaunchGameLayer::openItemShop);
    // An unknown name gets a callback that does nothing rather than an empty one, so it can still
    // be called.
    return [](Ref*) {};
}

void LaunchGameLayer::switchMode() {
    if (!isHardModeOpen()) {
        IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(kModeLockedDialog, "", false);
        auto* scene = dynamic_cast<SmartScene*>(getScene());
        if (dialog && scene)
            scene->pushLayer(dialog, true);
        else
            log("LaunchGameLayer: cannot say why hard mode is shut on level [%u]", _level);
        return;
    }
    _mode = _mode == 1 ? 0 : 1;
    refresh();
}

void LaunchGameLayer::startGame() {
    Scene* scene = getScene();
    // Without a scene it returns before _starting is set, so a later call can still start the
    // level.
    if (_starting || !scene) return;
    _starting = true;
    float delay = kDefaultDelay;
    if (auto* timed = dynamic_cast<FiniteTimeAction*>(getAction("disappearance").get()))
        delay = timed->getDuration();
    // Run by the scene, so the start does not hang on the dialog staying in it.
    const int level = static_cast<int>(_level), mode = static_cast<int>(_mode);
    scene->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([level, mode] {
                                          // The closure holds copies of level and mode, not this,
                                          // as the dialog may be gone by now. The mode is stored
                                          // before the loading scene is created, so whatever reads
                                          // it from then on finds the chosen one.
                                          UserData::getInstance()->setLaunchMode(static_cast<unsigned>(mode));
                                          IntrusivePtr<LevelLoadingScene> loading =
                                              ::create<LevelLoadingScene>(level, mode);
                                          if (!loading) {
                                              log("LaunchGameLayer: no loading scene for level [%d]", level);
                                              return;
                                          }
                                          Director::getInstance()->replaceScene(loading);
                                      }),
                                      nullptr));
    disappear(false);
}

void LaunchGameLayer::openInventory() {
    runEvent("exit");
    // Pushed, not replaced: the scene with this dialog stays on the director's stack to come back
    // to.
    if (IntrusivePtr<Scene> inventory = mapNeighbours::inventoryScene())
        Director::getInstance()->pushScene(inventory);
}

void LaunchGameLayer::openItemShop() {
    IntrusivePtr<ItemShop> shop = ::create<ItemShop>();
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (shop && scene) scene->pushLayer(shop, true);
}

NS_CC_END
