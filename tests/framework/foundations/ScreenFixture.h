// Gives the director a view with a known design resolution, as the start-up does, so the screen-relative
// point texts have a screen to refer to.
#pragma once

#include <gtest/gtest.h>

#include "cocos2d.h"
#include "framework/GraphicsConvert.h"

class ScreenFixture : public ::testing::Test {
protected:
    static constexpr float W = 1000.0f;
    static constexpr float H = 800.0f;

    void SetUp() override {
        struct DesignView : cocos2d::GLView {};
        auto* view = new DesignView();
        view->setFrameSize(W, H);
        view->setDesignResolutionSize(W, H, cocos2d::ResolutionPolicy::SHOW_ALL);
        cocos2d::Director::getInstance()->setOpenGLView(view);
        view->release();
        cocos2d::resetScreenSizeOfPoints();
    }
    void TearDown() override { cocos2d::resetScreenSizeOfPoints(); }
};
