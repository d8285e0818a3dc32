/*
 * Runs a window that offers resume, restart, quit and the two sound switches. init loads the
 * layout from the given path and keeps the switch items and captions it finds by path; the loaded
 * items reach their actions through getCallback, by name. Each switch action first changes the
 * shared AudioEngine and then calls refreshSwitches, which reads the state back, so the window
 * holds no copy of it. Restart and quit hand over to other scenes.
 */
#include "battle/menus/GamePauseLayer.h"

#include "SimpleAudioEngine.h"
#include "app/data/LevelParams.h"
#include "app/data/ScoreCounter.h"
#include "app/services/ScreenKeys.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/resources/AudioEngine.h"
#include "framework/widgets/Text.h"

NS_CC_BEGIN

namespace {

template <typename T>
IntrusivePtr<T> nodeAt(Node* root, const std::string& path) {
    return IntrusivePtr<T>(getNodeByPath<T>(root, path));
}

void show(Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

// Textures count as unused once nothing retains them, so the children are released before the
// sweep.
GamePauseLayer::~GamePauseLayer() {
    removeAllChildrenWithCleanup(true);
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

bool GamePauseLayer::init(const std::string& path) {
    if (!LayerExt::init()) return false;
    // Escape resumes; the base's back key would only close the window.
    setDispatchKey(false);
    auto* keys = EventListenerKeyboard::create();
    // The listener is tied to this node's place in the scene graph, and isRunning() ignores the
    // key once the window has left the stage.
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
        if (key == EventKeyboard::KeyCode::KEY_ESCAPE && isRunning()) resume();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    const Size visible = Director::getInstance()->getVisibleSize();
    // With a size of zero and the position at the middle of the screen, the layout's coordinates
    // count from the screen's centre.
    setPosition(Vec2(visible.width / 2, visible.height / 2));
    setContentSize(Size::ZERO);
    NodeExt::load(path);

    _musicOn = nodeAt<MenuItem>(this, "menu/music_on");
    _musicOff = nodeAt<MenuItem>(this, "menu/music_off");
    _soundOn = nodeAt<MenuItem>(this, "menu/sound_on");
    _soundOff = nodeAt<MenuItem>(this, "menu/sound_off");
    _musicOnText = nodeAt<Text>(this, "text_music_on");
    _musicOffText = nodeAt<Text>(this, "text_music_off");
    _soundOnText = nodeAt<Text>(this, "text_sound_on");
    _soundOffText = nodeAt<Text>(this, "text_sound_off");
    if (auto* cost = getNodeByPath<Label>(this, "menu/restart/cost"))
        cost->setString(std::to_string(restartCost()));
    refreshSwitches();
    return true;
}

ccMenuCallback GamePauseLayer::getCallback(const std::string& description) {
    if (description == "resume") return [this](Ref*) { resume(); };
    if (description == "restart") return [this](Ref*) { restart(); };
    if (description == "quit") return [this](Ref*) { quit(); };
    // An item shows the state it is in and switches to the other.
    if (description == "music_on") return [this](Ref*) { setMusic(false); };
    if (description == "music_off") return [this](Ref*) { setMusic(true); };
    if (description == "sound_on") return [this](Ref*) { setSound(false); };
    if (description == "sound_off") return [this](Ref*) { setSound(true); };
    return LayerExt::getCallback(description);
}

// Gives 0 when no battle runs, so the label then reads 0 and restart's fuel test compares against
// 0.
int GamePauseLayer::restartCost() const {
    GameLayer* layer = GameLayer::current;
    if (!layer) return 0;
    const GameBoard& board = layer->getBoard();
    return LevelParams::getInstance()->getFuelCost(board.getLevelIndex(), board.getGameMode() == 1);
}

void GamePauseLayer::resume() {
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeAllEffects();
    disappear(false);
}

void GamePauseLayer::restart() {
    if (_restarting) return;
    if (ScoreCounter::getInstance()->get(ScoreCounter::kFuel) >= restartCost()) {
        // Set before the action is queued: a second tap in the same frame would otherwise queue
        // another restart. It is not cleared, as the window goes away.
        _restarting = true;
        // Captured by the callback, this reference keeps the window alive after removeFromParent
        // gives up the parent's.
        IntrusivePtr<GamePauseLayer> self(this);
        runAction(CallFunc::create([self] {
            self->removeFromParent();
            GameScene::restart();
        }));
        return;
    }
    IntrusivePtr<Layer> shop = createCurrencyShop(ShopMode::FreeGold);
    if (!shop) return;
    if (auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene()))
        scene->pushLayer(IntrusivePtr<Layer>(shop.get()), true);
}

void GamePauseLayer::quit() {
    // If no map scene can be made, the present scene simply stays.
    if (IntrusivePtr<Scene> map = createMapScene()) Director::getInstance()->replaceScene(map.get());
}

void GamePauseLayer::setMusic(bool enabled) {
    AudioEngine::getInstance()->setMusicEnabled(enabled);
    refreshSwitches();
}

void GamePauseLayer::setSound(bool enabled) {
    AudioEngine::getInstance()->setSoundEnabled(enabled);
    refreshSwitches();
}

void GamePauseLayer::refreshSwitches() {
    const bool music = AudioEngine::isMusicEnabled();
    const bool sound = AudioEngine::isSoundEnabled();
    show(_soundOn, sound);
    show(_soundOff, !sound);
    show(_musicOn, music);
    show(_musicOff, !music);
    // Captions change as a pair: a layout that has just one of the two keeps it as loaded, rather
    // than blanking it in one of the states.
    if (_musicOnText && _musicOffText) {
        show(_musicOnText, music);
        show(_musicOffText, !music);
    }
    if (_soundOnText && _soundOffText) {
        show(_soundOnText, sound);
        show(_soundOffText, !sound);
    }
}

NS_CC_END
