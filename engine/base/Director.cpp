/*
 * Runs the frame loop and owns the scene stack and the engine services. Scene calls such as push,
 * replace and pop only edit the stack and note a pending scene; drawScene() makes the actual
 * switch in setNextScene(), between the scheduler update and the drawing. The stack holds one
 * reference to each entry and _runningScene holds another, so a scene taken off the stack survives
 * until its exit callbacks have run. end() likewise only sets a flag, and the next mainLoop() does
 * the purge.
 */
#include "base/Director.h"

#include <algorithm>
#include <chrono>

#include "2d/ActionManager.h"
#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/Console.h"
#include "base/EventDispatcher.h"
#include "base/InputInjection.h"
#include "base/Scheduler.h"
#include "desktop/GLView.h"
#include "platform/FreedMemory.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

static Director* s_director = nullptr;

static double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Director* Director::getInstance() {
    if (!s_director) s_director = new Director();
    return s_director;
}

void Director::destroyInstance() {
    if (!s_director) return;
    Director* director = s_director;
    // Purging comes before the pointer is cleared, so scene callbacks run by it still reach this
    // director through getInstance().
    director->purgeDirector();
    s_director = nullptr;
    director->release();
}

Director::Director() {
    // getInstance() must already answer while the services are built (they may
    // ask for the director).
    s_director = this;
    platform::returnLargeBlocksAtOnce();
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _scheduler->setActionManager(_actionManager);
    _eventDispatcher = new EventDispatcher();
    _renderer = new Renderer();
    _textureCache = new TextureCache();
    _clock = steadySeconds;
}

Director::~Director() {
    for (Scene* scene : _scenesStack)
        scene->release();
    _scenesStack.clear();
    CC_SAFE_RELEASE_NULL(_runningScene);
    // The texture cache is told to finish before its reference is dropped.
    if (_textureCache) _textureCache->waitForQuit();
    CC_SAFE_RELEASE_NULL(_textureCache);
    // The scheduler outlives the action manager here, so it has to let go of it first.
    if (_scheduler) _scheduler->setActionManager(nullptr);
    CC_SAFE_RELEASE_NULL(_actionManager);
    CC_SAFE_RELEASE_NULL(_eventDispatcher);
    CC_SAFE_RELEASE_NULL(_scheduler);
    delete _renderer;
    _renderer = nullptr;
    CC_SAFE_RELEASE_NULL(_openGLView);
}

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView) return;
    // The new view is retained before the old one is released and the pointer replaced.
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(_openGLView);
    _openGLView = view;
}

Size Director::getWinSize() const {
    if (_openGLView) {
        const Size& design = _openGLView->getDesignResolutionSize();
        // An unset design size falls through to the window's frame size, and without a usable view
        // to the default constants.
        if (design.width > 0 && design.height > 0) return design;
        const Size& frame = _openGLView->getFrameSize();
        if (frame.width > 0 && frame.height > 0) return frame;
    }
    return Size(DEFAULT_DESIGN_WIDTH, DEFAULT_DESIGN_HEIGHT);
}

Size Director::getVisibleSize() const {
    if (_openGLView) {
        Size visible = _openGLView->getVisibleSize();
        if (visible.width > 0 && visible.height > 0) return visible;
    }
    return getWinSize();
}

Vec2 Director::getVisibleOrigin() const {
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

Vec2 Director::convertToGL(const Vec2& uiPoint) const {
    // Flips the y axis between a top and a bottom origin: with a height of 640, y = 100 becomes
    // 540. The same formula converts back in convertToUI().
    return Vec2(uiPoint.x, getWinSize().height - uiPoint.y);
}
Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return Vec2(glPoint.x, getWinSize().height - glPoint.y);
}

// ---- scene stack ----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene [%p]", static_cast<void*>(scene));
        return;
    }
    if (_runningScene || !_scenesStack.empty()) {
        log("Director::runWithScene: a scene is already running [%d]", static_cast<int>(_scenesStack.size()));
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: null scene [%p]", static_cast<void*>(scene));
        return;
    }
    scene->retain();
    _scenesStack.push_back(scene);
    // Not retained separately: the stack's reference keeps the pending scene alive until the
    // switch.
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene [%p]", static_cast<void*>(scene));
        return;
    }
    if (!_runningScene && _scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    // Asking again for the scene already pending changes nothing.
    if (scene == _nextScene) return;
    if (_nextScene && _nextScene != _runningScene) {
        // A switch still pending is dropped: the scene it would have shown never
        // runs.
        if (_nextScene->isRunning()) _nextScene->onExit();
        _nextScene->cleanup();
    }
    _nextScene = nullptr;
    // Retained before the old entry is released, so replacing a scene by itself cannot destroy it.
    scene->retain();
    Scene* old = _scenesStack.back();
    _scenesStack.back() = scene;
    old->release();
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenesStack.empty()) {
        log("Director::popScene: the scene stack is empty [%d]", 0);
        return;
    }
    Scene* top = _scenesStack.back();
    _scenesStack.pop_back();
    // Drops the stack's reference only. If this scene is running, _runningScene still keeps it
    // until setNextScene() has called its exit callbacks.
    top->release();
    if (_scenesStack.empty()) {
        end();
    } else {
        _nextScene = _scenesStack.back();
    }
}

void Director::popToRootScene() {
    popToSceneStackLevel(1);
}

void Director::popToSceneStackLevel(int level) {
    if (level <= 0) {
        end();
        return;
    }
    // A stack no deeper than the requested level is left alone. With scenes A, B, C and level 1, C
    // and B are removed and A becomes pending.
    if (static_cast<size_t>(level) >= _scenesStack.size()) return;
    if (_scenesStack.back() == _runningScene) {
        // The running scene exits and is cleaned up in the switch.
        _scenesStack.back()->release();
        _scenesStack.pop_back();
    }
    while (_scenesStack.size() > static_cast<size_t>(level)) {
        Scene* current = _scenesStack.back();
        if (current->isRunning()) current->onExit();
        current->cleanup();
        _scenesStack.pop_back();
        current->release();
    }
    _nextScene = _scenesStack.back();
}

void Director::setNextScene() {
    Scene* next = _nextScene;
    // Cleared before the callbacks below, so a scene change requested from onExit or onEnter is
    // kept for the next frame.
    _nextScene = nullptr;
    // A push and a pop in one frame leave the running scene on top: nothing switches.
    if (next == _runningScene) return;
    // This is the running reference, separate from the one held by the stack.
    next->retain();
    Scene* old = _runningScene;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        // Cleaned up only when it left the stack (replace, pop); a scene pushed over stays intact,
        // even when the push was followed by a replace in the same frame.
        bool stillStacked = std::find(_scenesStack.begin(), _scenesStack.end(), old) != _scenesStack.end();
        if (!stillStacked) {
            old->cleanup();
            _sceneLeft = true;
        }
    }
    // Set before onEnter(), so the new scene is already the running one when its callbacks ask.
    // The release then drops the old scene's running reference, after its last callback.
    _runningScene = next;
    CC_SAFE_RELEASE(old);
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

// ---- loop ----

void Director::end() {
    _purgeDirectorInNextLoop = true;
}

void Director::purgeDirector() {
    // Touches are cancelled while the scenes still exist.
    InputInjection::cancelAllTouches();
    if (_runningScene) {
        if (_runningScene->isRunning()) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
        }
        _runningScene->cleanup();
    }
    // Scenes left beneath on the stack lose their (paused) actions and schedules
    // too, so that the action manager lets go of their nodes.
    for (Scene* scene : _scenesStack)
        if (scene != _runningScene) scene->cleanup();
    CC_SAFE_RELEASE_NULL(_runningScene);
    _nextScene = nullptr;
    std::vector<Scene*> stack;
    // The member stack is emptied before the releases, so code run by a scene's destructor does
    // not meet entries that are being released.
    stack.swap(_scenesStack);
    for (Scene* scene : stack)
        scene->release();
    if (_actionManager) _actionManager->removeAllActions();
    if (_scheduler) {
        _scheduler->unscheduleAll();
        _scheduler->removeAllFunctionsToBePerformedInCocosThread();
    }
    stopAnimation();
    // Comes last, so that objects autoreleased during the teardown are let go too.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::mainLoop() {
    if (_purgeDirectorInNextLoop) {
        purgeDirector();
        return;
    }
    double now = _clock ? _clock() : steadySeconds();
    float dt = 0;
    // The first frame after startAnimation() gets a step of 0; otherwise the time spent stopped
    // would reach the scheduler as one large step.
    if (_nextDeltaTimeZero) {
        _nextDeltaTimeZero = false;
    } else {
        // Subtracting in double before narrowing keeps small steps exact: 5000.016 minus 5000.0
        // gives about 0.016. A clock that runs backwards gives 0.
        dt = static_cast<float>(now - _lastUpdate);
        if (dt < 0) dt = 0;
    }
    _lastUpdate = now;
    drawScene(dt);
}

void Director::drawScene(float dt) {
    if (_invalid) {
        // Stopped: no updates, actions or drawing, but the window still answers.
        PoolManager::getInstance()->getCurrentPool()->clear();
        if (_openGLView) _openGLView->pollEvents();
        return;
    }
    _deltaTime = dt;
    // Pausing stops only the scheduler update; scene switches, drawing and event polling go on.
    if (!_paused) _scheduler->update(dt);
    // Scheduled code has run by now, so a scene it requested is entered and drawn in this same
    // frame.
    if (_nextScene) setNextScene();
    if (_runningScene) _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
    _renderer->render();
    if (_present) _present();
    ++_totalFrames;
    // Drained after rendering, so autoreleased objects stay usable for the whole frame.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Must follow the drain: objects in the pool may still hold textures, which would then not
    // count as unused.
    if (_sceneLeft) releaseLeftScene();
    if (_openGLView) _openGLView->pollEvents();
}

void Director::releaseLeftScene() {
    _sceneLeft = false;
    // The pictures only the scene that went used (a map's backdrop, a splash) would stay decoded in the
    // cache, and the allocator would keep the pages of everything the scene freed.
    _textureCache->removeUnusedTextures();
    platform::returnFreedMemory();
}

void Director::stopAnimation() {
    _invalid = true;
}

void Director::startAnimation() {
    _invalid = false;
    _nextDeltaTimeZero = true;
}

// ---- matrix stacks (bookkeeping: drawing takes its transforms from the visit
// arguments) ----

static std::vector<Mat4>& stackFor(MATRIX_STACK_TYPE type, std::vector<Mat4>& mv, std::vector<Mat4>& proj,
                                   std::vector<Mat4>& tex) {
    switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
            return proj;
        case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
            return tex;
        // Any other value selects the model-view stack.
        default:
            return mv;
    }
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    auto& s = stackFor(type, _modelViewStack, _projectionStack, _textureStack);
    // Copies the top, so later changes affect the copy and popMatrix() brings back the earlier
    // matrix.
    s.push_back(s.back());
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    auto& s = stackFor(type, _modelViewStack, _projectionStack, _textureStack);
    // The last matrix is never removed, because the other matrix calls read back() without
    // checking.
    if (s.size() > 1) {
        s.pop_back();
    } else {
        log("Director::popMatrix: the matrix stack is empty [%d]", static_cast<int>(type));
    }
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    stackFor(type, _modelViewStack, _projectionStack, _textureStack).back() = mat;
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) {
    loadMatrix(type, Mat4::IDENTITY);
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    auto& top = stackFor(type, _modelViewStack, _projectionStack, _textureStack).back();
    // The new matrix goes on the right-hand side; the order matters, as matrix products do not
    // commute.
    top = top * mat;
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    // The cast only lets stackFor() be shared; nothing is modified. The returned reference can
    // become invalid on the next push or pop of that stack.
    auto& self = const_cast<Director&>(*this);
    return stackFor(type, self._modelViewStack, self._projectionStack, self._textureStack).back();
}

NS_CC_END
