/*
 * Builds a wave's countdown button and keeps it placed on the screen. init assembles the button,
 * the turning arrow and the ring, starts their actions and looks up the road that begins at the
 * entrance. update then turns the map-space entrance into a screen point, has waveIconPlacement
 * find a free spot and aims the arrow back at the entrance. Two clocks run side by side: the
 * ring's action, and _elapsed, which update advances and which decides when the icon shows. A tap
 * and the ring's end reach the owner through the same callback.
 */
#include "battle/waves/WaveIcon.h"

#include <algorithm>
#include <cmath>

#include "battle/board/GameBoard.h"
#include "battle/screen/GameLayer.h"
#include "battle/waves/WaveIconPlacement.h"
#include "framework/resources/ImageManager.h"
#include "framework/scrolling/Scroller.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

namespace {

const char* const kButtonImage = "game::wave_direction1.png";
const char* const kArrowImage = "game::wave_direction2.png";
const char* const kRingImage = "game::wave_direction3.png";

Sprite* sprite(const char* name) {
    Sprite* made = createSpriteFromFrameOrFile(name);
    if (!made) log("Sprite with resource [%s] not created.", name);
    return made;
}

// Each half is eased on its own. The second must undo the first, or a relative move would drift
// further with every round.
ActionInterval* easedForever(ActionInterval* there, ActionInterval* back) {
    return RepeatForever::create(
        Sequence::create(EaseInOut::create(there, 2.0f), EaseInOut::create(back, 2.0f), nullptr));
}

}  // namespace

WaveIcon::~WaveIcon() = default;

bool WaveIcon::init(Vec2 position, Callback callback, float delay, float waveCooldown) {
    if (!Menu::init()) return false;
    setPosition(Vec2::ZERO);
    _callback = std::move(callback);
    _delay = delay;
    // The icon hides for the shorter of the two times: a delay of 20 with a cooldown of 5 gives 5,
    // a delay of 3 gives 3.
    _appearanceTime = std::min(delay, waveCooldown);

    _button = mlMenuItem::create(kButtonImage, [this](Ref* sender) { onClick(sender); });
    // The item can exist without its picture; dropping it here makes the check below fail as it
    // does for a button that was not made.
    if (_button && _button->getNormalImage() == nullptr) {
        log("Sprite with resource [%s] not created.", kButtonImage);
        _button.reset();
    }
    _arrowHolder = Node::create();
    Sprite* arrow = sprite(kArrowImage);
    Sprite* ringSprite = sprite(kRingImage);
    if (ringSprite) _ring = ProgressTimer::create(ringSprite);
    // Checked before the first addChild, so a failed init leaves a bare menu with no countdown and
    // no scheduled update.
    if (!_button || !_arrowHolder || !arrow || !_ring) return false;
    _button->setName("icon");

    _entrance = position;
    if (GameLayer* layer = GameLayer::current)
        for (const Route& route : layer->getBoard().getRoutes())
            if (!route.main.empty() && route.main.front().position == position) {
                // The route is recognised by its first main point being equal to the position.
                // With no match _road stays empty and update works from the entrance alone.
                for (const RoutePoint& point : route.main)
                    _road.push_back(point.position);
                break;
            }
    addChild(_button);
    const Vec2 centre(_button->getContentSize().width / 2, _button->getContentSize().height / 2);
    _button->addChild(_arrowHolder, -1);
    _arrowHolder->setPosition(centre);
    _arrowHolder->addChild(arrow);
    // Set off from the holder's centre, so turning the holder carries the arrow round the button.
    arrow->setPosition(Vec2(waveIconPlacement::kArrowOut, 0));
    _button->addChild(_ring, 1);
    _ring->setPosition(centre);

    const float swing = waveIconPlacement::kArrowSwing;
    arrow->runAction(
        easedForever(MoveBy::create(0.5f, Vec2(swing, 0)), MoveBy::create(0.5f, Vec2(-swing, 0))));
    // Arrow and ring are the button's children and swell with it, which is why kRadius has to
    // allow for kPulse.
    _button->runAction(
        easedForever(ScaleTo::create(0.5f, waveIconPlacement::kPulse), ScaleTo::create(0.5f, 1.0f)));

    if (delay == 0) {
        // The level's first wave waits for a tap.
        _ring->setPercentage(100);
    } else {
        _ring->setPercentage(0);
        _ring->runAction(Sequence::create(ProgressTo::create(delay, 100), CallFunc::create([this] {
                                              if (_callback) _callback(this, _elapsed, _delay);
                                          }),
                                          nullptr));
    }
    setVisible(false);
    // Gives the icon its place before the first scheduled update; a step of 0 leaves _elapsed
    // unchanged.
    update(0);
    scheduleUpdate();
    return true;
}

void WaveIcon::update(float dt) {
    Vec2 screen = _entrance;
    const Size visible = Director::getInstance()->getVisibleSize();
    if (GameLayer* layer = GameLayer::current)
        if (Node* map = layer->getScroller()) {
            screen = map->convertToWorldSpace(_entrance);
            // On a map larger than the screen the icon stands where the road comes into view.
            if (!_road.empty()) {
                std::vector<Vec2> road;
                for (const Vec2& point : _road)
                    road.push_back(map->convertToWorldSpace(point));
                screen = waveIconPlacement::roadEntrance(road, visible);
            }
        }
    // Placed anew every frame: the map pans under it, the HUD's speed button changes its face, towers
    // rise on the pads, new-creature icons come and go, and a tower's menu opens. The menu keeps its
    // buttons off an icon on show, so one that comes up while the menu is open is the one that keeps off.
    std::vector<Rect> kept = waveIconPlacement::battleHud();
    for (const std::vector<Rect>& boxes :
         {waveIconPlacement::battleField(), waveIconPlacement::newCreatureIcons(),
          waveIconPlacement::openTowerMenuButtons()})
        kept.insert(kept.end(), boxes.begin(), boxes.end());
    const Vec2 pinned = waveIconPlacement::place(screen, visible, kept);
    setPosition(pinned);
    const Vec2 towards = screen - pinned;
    // Cocos2d-x turns clockwise in degrees while atan2 counts counter-clockwise in radians, hence
    // the minus. An entrance straight above gives 90 degrees and a rotation of -90, which swings
    // the arrow from the right to the top. An icon standing right on its entrance gets atan2(0, 0)
    // = 0 and points right.
    _arrowHolder->setRotation(-180.0f / static_cast<float>(M_PI) * std::atan2(towards.y, towards.x));
    // Tested before dt is added and with a strict comparison, so an appearance time of 0 still
    // keeps the icon hidden through init's own update.
    setVisible(_elapsed > _appearanceTime);
    _elapsed += dt;
}

void WaveIcon::onClick(Ref*) {
    if (_callback) _callback(this, _elapsed, _delay);
}

NS_CC_END
