/*
 * Builds the two bars from one image, tinted and stretched alike, and joins them to the node only
 * once both exist, so a failed init leaves no half-made indicator.
 */
#include "battle/units/IndicatorNode.h"

#include "framework/resources/ImageManager.h"

NS_CC_BEGIN

namespace {

const char* const kBarImage = "images/square.png";

Sprite* makeBar(const Color3B& colour) {
    Sprite* bar = createSpriteFromFrameOrFile(kBarImage);
    if (!bar) return nullptr;
    bar->setAnchorPoint(Vec2::ZERO);
    bar->setScale(30, 4);
    bar->setColor(colour);
    return bar;
}

}  // namespace

bool IndicatorNode::init() {
    if (!Node::init()) return false;
    Sprite* background = makeBar(Color3B(220, 0, 0));
    Sprite* foreground = makeBar(Color3B(0, 192, 0));
    if (!background || !foreground) return false;
    _background = background;
    _foreground = foreground;
    // The negative order draws the red behind the green, which hides it at full width.
    addChild(_background, -1);
    addChild(_foreground, 1);
    setName("health_indicator");
    return true;
}

Sprite* IndicatorNode::getForeground() const {
    return _foreground;
}

NS_CC_END
