// The director: the scene stack, the frame loop step and the engine's shared services.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/CCGeometry.h"
#include "math/Mat4.h"

NS_CC_BEGIN

class Scene;
class Node;
class GLView;
class Scheduler;
class ActionManager;
class EventDispatcher;
class TextureCache;
class Renderer;

enum class MATRIX_STACK_TYPE { MATRIX_STACK_MODELVIEW, MATRIX_STACK_PROJECTION, MATRIX_STACK_TEXTURE };

class Director : public Ref {
public:
    static Director* getInstance();
    // Purges the running scenes and releases the shared services (end of the program, and tests).
    static void destroyInstance();

    // Scene stack. Switches take effect in the next frame, after the scheduler step and before drawing;
    // until then getRunningScene() returns the old scene.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Popping the last scene ends the program.
    void popScene();
    void popToRootScene();
    // Pops until the stack holds `level` scenes (0 ends the program).
    void popToSceneStackLevel(int level);
    Scene* getRunningScene() const { return _runningScene; }
    ssize_t getSceneStackSize() const { return _scenesStack.size(); }

    // Ends the loop at the next frame.
    void end();
    bool isEndRequested() const { return _purgeDirectorInNextLoop; }
    // Runs the scene exits and cleanups and empties the stack (called once the loop has ended).
    void purgeDirector();

    // One frame with the given dt (the loop measures wall time; tests pass a fixed dt).
    void drawScene(float dt);
    // One frame with dt measured from the clock (0 on the first frame and after startAnimation).
    void mainLoop();
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return _invalid; }
    void setAnimationInterval(double interval) { _animationInterval = interval; }
    double getAnimationInterval() const { return _animationInterval; }
    // Replaces the wall clock (seconds), for tests.
    void setClock(std::function<double()> clock) { _clock = std::move(clock); }

    bool isPaused() const { return _paused; }
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }

    GLView* getOpenGLView() const { return _openGLView; }
    void setOpenGLView(GLView* view);
    // With SHOW_ALL both equal the design resolution size. Without a view (headless tests): 1366x768.
    static constexpr float DEFAULT_DESIGN_WIDTH = 1366.0f;
    static constexpr float DEFAULT_DESIGN_HEIGHT = 768.0f;
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSizeInPixels() const { return getWinSize(); }
    float getContentScaleFactor() const { return 1.0f; }
    void setContentScaleFactor(float) {}
    void setDisplayStats(bool) {}
    bool isDisplayStats() const { return false; }
    void setProjection(int) {}
    void setDepthTest(bool) {}

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    TextureCache* getTextureCache() const { return _textureCache; }
    Renderer* getRenderer() const { return _renderer; }

    // Model-view bookkeeping; drawing takes its transforms from the visit arguments.
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;

    // Design points: y-up <-> y measured from the top of the design area.
    Vec2 convertToGL(const Vec2& uiPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // Called after rendering, before the pool drains; the window's back end presents here.
    void setPresentHandler(std::function<void()> handler) { _present = std::move(handler); }

protected:
    Director();
    ~Director() override;

    void setNextScene();
    // Once the frame after a scene left the stack has drained the pool: what only it held goes.
    void releaseLeftScene();

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    TextureCache* _textureCache = nullptr;
    Renderer* _renderer = nullptr;
    GLView* _openGLView = nullptr;

    std::vector<Scene*> _scenesStack;  // each retained
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;

    bool _sceneLeft = false;
    bool _purgeDirectorInNextLoop = false;
    bool _invalid = false;
    bool _paused = false;
    bool _nextDeltaTimeZero = true;
    double _animationInterval = 1.0 / 60.0;
    double _lastUpdate = 0;
    float _deltaTime = 0;
    unsigned int _totalFrames = 0;
    std::function<double()> _clock;
    std::function<void()> _present;

    std::vector<Mat4> _modelViewStack{Mat4::IDENTITY};
    std::vector<Mat4> _projectionStack{Mat4::IDENTITY};
    std::vector<Mat4> _textureStack{Mat4::IDENTITY};
};

NS_CC_END
