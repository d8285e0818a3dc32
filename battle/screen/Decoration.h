// A prop on the map, optionally tapped for gold.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class Decoration : public Sprite, public NodeExt {
public:
    Decoration() = default;
    bool init() override;
    Node* asNode() override { return this; }

    // Keeps the action and runs a clone of it, so the kept one can be cloned again. Empty runs nothing.
    void setAction(IntrusivePtr<Action> action);
    IntrusivePtr<Action> getAction() const { return _action; }
    // interactive, touches, scores; the rest goes to the base.
    using NodeExt::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    // One tap listener, however often "interactive" is given.
    void enableTouches();
    bool isTouchable() const { return _listener != nullptr; }
    // The taps: "touch" on each that leaves some to go; the last pays "scores", shows the award, counts
    // for the lumberjack quest, tells the tutorials and removes the decoration. Ignored while the battle
    // takes no input.
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    int getTouches() const { return _touches; }
    int getScores() const { return _scores; }
    const std::string& getActionText() const;
    void setActionText(const std::string& text);
    const Vec2& getMapPosition() const;
    void setMapPosition(const Vec2& position);

private:
    IntrusivePtr<Action> _action;
    int _touches = 0;
    int _scores = 0;
    std::string _actionText;
    Vec2 _mapPosition;
    IntrusivePtr<EventListenerTouchAllAtOnce> _listener;
};

NS_CC_END
