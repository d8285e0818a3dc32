/*
 * Assembles a battle from a game layer and the counters drawn over it, and swaps those parts when
 * the level is replayed. init and restart both add the counters before loadLevel, because the
 * counters learn of waves only through notices. A restart keeps this scene, so the sprite frames
 * scoped to the level stay loaded; they are dropped in the destructor. The static current lets
 * restart work without a scene argument.
 */
#include "battle/screen/GameScene.h"

#include <algorithm>
#include <cstdlib>

#include "app/services/ScreenKeys.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/ScoresNode.h"
#include "battle/tutorials/TutorialManager.h"
#include "framework/resources/AudioEngine.h"
#include "framework/resources/ImageManager.h"

NS_CC_BEGIN

namespace {

float designHeight() {
    // Without a GL view the director's window size stands in for the design resolution.
    Director* director = Director::getInstance();
    if (GLView* view = director->getOpenGLView()) return view->getDesignResolutionSize().height;
    return director->getWinSize().height;
}

}  // namespace

GameScene* GameScene::current = nullptr;

GameScene::GameScene() {
    current = this;
}

GameScene::~GameScene() {
    // A newer battle scene may already have put itself in current, and that pointer must survive
    // this destructor.
    if (current == this) current = nullptr;
    _hud.reset();
    _gameLayer.reset();
    ImageManager::getInstance()->dropLevelScopes();
}

bool GameScene::init(int level, int mode) {
    _level = level;
    _mode = mode;
    _gameLayer = ::make<GameLayer>();
    if (!_gameLayer->init()) return false;
    if (!SmartScene::init(_gameLayer)) return false;
    setShadowImage("game::square.png");
    addHud();
    if (GameLayer* layer = GameLayer::current) layer->getBoard().loadLevel(level, mode);
    playBattleMusic();
    return true;
}

void GameScene::addHud() {
    _hud = ::create<ScoresNode>();
    if (!_hud) {
        log("cannot create battle counters [%s]", "ini/gamescene/scorenode.xml");
        return;
    }
    // The scene's origin is the bottom left corner, so this puts the counters' origin at the top
    // left.
    _hud->setPosition(Vec2(0, designHeight()));
    addChild(_hud, kHudZOrder);
}

void GameScene::playBattleMusic() {
    AudioEngine::getInstance()->playMusic(std::rand() % 2 == 0 ? "##music_battle2##" : "##music_battle1##");
}

void GameScene::restart() {
    GameScene* scene = current;
    if (!scene || !scene->_gameLayer) return;
    TutorialManager::getInstance()->reset();

    IntrusivePtr<GameLayer> old = scene->_gameLayer;
    const int level = old->getBoard().getLevelIndex();
    const int mode = old->getBoard().getGameMode();
    // The total was counted by the loading scene, which a restart does not run again, so it is
    // carried over to the new layer.
    const int creeps = old->getCreepTotal();
    // Also ends the old board, so nothing it leaves behind can reset the new level's waves.
    old->clearLevel();
    // The scene, its member and the local pointer each hold the old layer; all three let go before
    // a new one is made.
    scene->resetMainLayer(nullptr);
    scene->_gameLayer.reset();
    old.reset();
    if (scene->_hud) {
        scene->_hud->removeFromParentAndCleanup(true);
        scene->_hud.reset();
    }

    scene->_gameLayer = ::make<GameLayer>();
    // The counters first, so they hear the new level's start and show its wave count at once.
    scene->addHud();
    scene->_gameLayer->getBoard().loadLevel(level, mode);
    scene->resetMainLayer(scene->_gameLayer);
    scene->_gameLayer->setCreepTotal(creeps);
    if (!scene->_gameLayer->init()) {
        log("cannot restart level [%d]", level);
        goToMap();
        return;
    }
    playBattleMusic();
}

void GameScene::goToMap() {
    IntrusivePtr<Scene> map = createMapScene();
    if (!map) {
        log("cannot create map scene [%s]", "map");
        return;
    }
    Director::getInstance()->replaceScene(map);
}

void GameScene::showEndLayer(IntrusivePtr<Layer> layer) {
    if (!layer) return;
    pushLayer(layer, true);
    // With the counters at 1, a layer at 0 is raised to 2, while one already at 5 stays there.
    layer->setLocalZOrder(
        std::max(layer->getLocalZOrder(), (_hud ? _hud->getLocalZOrder() : kHudZOrder) + 1));
}

GameLayer* GameScene::getGameLayer() const {
    return _gameLayer;
}

ScoresNode* GameScene::getHud() const {
    return _hud;
}

NS_CC_END
