/*
 * The content size is read from the Director once, in init, so the window size must be known
 * before create.
 */
#include "2d/Scene.h"

#include "base/Director.h"

NS_CC_BEGIN

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene* Scene::create() {
    auto* scene = new Scene();
    return initialisedOrNull(scene, scene->init());
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

NS_CC_END
