// The one way input enters the engine: the window layer translates its events into these calls and
// tests call them directly. Locations are design points, y-up. Each call dispatches at once through
// the director's event dispatcher.
#pragma once

#include "base/EventKeyboard.h"
#include "math/Vec2.h"

NS_CC_BEGIN

class InputInjection {
public:
    // A touch id names one gesture: began while the id is active is ignored, moved/ended/cancelled
    // of an unknown id are ignored. The same Touch object is delivered from began to ended.
    static void touchBegan(int id, const Vec2& location);
    static void touchMoved(int id, const Vec2& location);
    static void touchEnded(int id, const Vec2& location);
    static void touchCancelled(int id, const Vec2& location);
    // Cancels every active touch (focus loss, director purge).
    static void cancelAllTouches();

    static void mouseMove(const Vec2& location);
    static void mouseDown(const Vec2& location, int button);
    static void mouseUp(const Vec2& location, int button);
    // scrollY follows the engine's sign: a notch away from the user is -1.
    static void mouseScroll(const Vec2& location, float scrollX, float scrollY);

    static void keyPressed(EventKeyboard::KeyCode keyCode);
    static void keyReleased(EventKeyboard::KeyCode keyCode);

    // Touches currently held (for tests).
    static int activeTouchCount();
};

NS_CC_END
