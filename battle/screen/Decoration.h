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

    void setAction(IntrusivePtr<Action> action);
    // interactive, touches, scores; the rest goes to the base.
    using NodeExt::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    void enableTouches();
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    const std::string& getActionText() const;
    void setActionText(const std::string& text);
    const Vec2& getMapPosition() const;
    void setMapPosition(const Vec2& position);

private:
    std::string _actionText;
    Vec2 _mapPosition;
};

NS_CC_END
