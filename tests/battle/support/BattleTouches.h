// Touches a test gives the battle: a tap sent through the director's event dispatcher as the window sends
// touches, so whatever would swallow a real tap (a tutorial, a modal layer) swallows this one; and taps and
// drags handed to the battle's layer itself, as its touch listener hands them on.
#pragma once

#include "battle/screen/GameLayer.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/scrolling/Scroller.h"

namespace battletest {

// A finger down and up at a screen point in the same moment. Each phase is an event of its own, as the
// window sends them: a listener that stops the beginning does not stop the end.
inline void dispatchTap(const cocos2d::Vec2& point, int id = 0) {
    using namespace cocos2d;
    IntrusivePtr<Touch> touch = ::make<Touch>();
    touch->setTouchInfo(id, point.x, point.y);
    for (EventTouch::EventCode code : {EventTouch::EventCode::BEGAN, EventTouch::EventCode::ENDED}) {
        EventTouch event;
        event.setTouches({touch.get()});
        event.setEventCode(code);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
}

// A tap on the map at a point of the map.
inline void tapMap(cocos2d::GameLayer* game, const cocos2d::Vec2& mapPoint) {
    using namespace cocos2d;
    const Vec2 at = game->getScroller()->convertToWorldSpace(mapPoint);
    IntrusivePtr<Touch> touch = ::make<Touch>();
    touch->setTouchInfo(1, at.x, at.y);
    game->onTouchesBegan({touch.get()}, nullptr);
    game->onTouchesEnded({touch.get()}, nullptr);
}

// A finger dragging the map by `by` screen points from the middle of the 1366 x 768 screen, in ten
// moves, as a player looks along the map.
inline void dragMap(cocos2d::GameLayer* game, const cocos2d::Vec2& by, int id) {
    using namespace cocos2d;
    const Vec2 from(683, 384);
    IntrusivePtr<Touch> touch = ::make<Touch>();
    touch->setTouchInfo(id, from.x, from.y);
    game->onTouchesBegan({touch.get()}, nullptr);
    for (int i = 1; i <= 10; ++i) {
        const Vec2 at = from + by * (static_cast<float>(i) / 10);
        touch->setTouchInfo(id, at.x, at.y);
        game->onTouchesMoved({touch.get()}, nullptr);
    }
    game->onTouchesEnded({touch.get()}, nullptr);
}

}  // namespace battletest
