/*
 * Builds a small scene of units in different states for a picture, and takes it apart afterwards.
 * build() creates the units, returns early if one is missing, then applies the hits, places the
 * units and schedules their updates. The caller runs the scene and calls clear() when done.
 */
#include "UnitsShowcase.h"

#include <initializer_list>

#include "framework/resources/ImageManager.h"

using namespace cocos2d;

namespace battletest {

UnitsShowcase UnitsShowcase::build() {
    UnitsShowcase show;
    ImageManager::getInstance()->load("images/game.plist", "game");

    show.tower = create<Unit>("showcase_gunner.xml", nullptr);
    show.burning = create<UnitWithFadeEffects>("showcase_creep.xml");
    show.frozen = create<UnitWithFadeEffects>("showcase_creep.xml");
    show.hurt = create<UnitWithFadeEffects>("showcase_creep.xml");
    show.torch = create<Unit>("blank.xml");
    show.frost = create<Unit>("blank.xml");
    // Checked before the scene is made, so a null scene marks the failure.
    if (!show.tower || !show.burning || !show.frozen || !show.hurt || !show.torch || !show.frost) return show;

    show.scene = Scene::create();
    if (Sprite* field = createSpriteFromFrameOrFile("images/square.png")) {
        field->setAnchorPoint(Vec2::ZERO);
        field->setScale(kWidth, kHeight);
        field->setColor(Color3B(58, 82, 52));
        show.scene->addChild(field, -10000);
    }

    // Long effects, so the pulse runs at any frame the picture is taken.
    show.torch->getEffects().fireRate = 1;
    show.torch->getEffects().fireTime = 30;
    show.frost->getEffects().iceRate = 1;
    show.frost->getEffects().iceTime = 30;
    // The effects must be set before these hits, as each hit passes its attacker along.
    show.burning->damage(1, show.torch);
    show.frozen->damage(1, show.frost);
    // With a maximum of 50, health becomes 20.
    show.hurt->setHealth(show.hurt->getMaxHealth() * 0.4f);

    const struct {
        Unit* unit;
        Vec2 position;
    } places[] = {{show.tower, {80, 90}},
                  {show.burning, {210, 170}},
                  {show.frozen, {210, 70}},
                  {show.hurt, {320, 120}}};
    for (const auto& place : places) {
        place.unit->placeAt(place.position);
        show.scene->addChild(place.unit);
        place.unit->scheduleUpdate();
    }
    return show;
}

void UnitsShowcase::clear() {
    // Null units are skipped, so a showcase that build() left incomplete can be cleared too.
    for (Unit* unit : std::initializer_list<Unit*>{tower.get(), burning.get(), frozen.get(), hurt.get()})
        if (unit) {
            unit->unscheduleUpdate();
            unit->clear();
        }
}

}  // namespace battletest
