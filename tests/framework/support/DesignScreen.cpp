/*
 * Gives a director a plain view or an empty running scene, so that code depending on a screen can
 * run without a window.
 */
#include "DesignScreen.h"

#include "cocos2d.h"
#include "framework/foundations/GraphicsConvert.h"

namespace kavtest {

void showDesignView(cocos2d::Director* director, float width, float height) {
    struct DesignView : cocos2d::GLView {};
    auto* view = new DesignView();
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(width, height, cocos2d::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    // The director holds its own reference, so the one from `new` is given up.
    view->release();
    cocos2d::resetScreenSizeOfPoints();
}

cocos2d::Scene* runEmptyScene(cocos2d::Director* director) {
    cocos2d::Scene* scene = cocos2d::Scene::create();
    director->runWithScene(scene);
    director->drawScene(0);
    return scene;
}

}  // namespace kavtest
