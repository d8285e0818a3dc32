// Gives the director a view with a known design resolution, as the start-up does, so the screen-relative
// point texts have a screen to refer to.
#pragma once

#include <gtest/gtest.h>

#include "../support/ProgramTest.h"
#include "cocos2d.h"
#include "framework/foundations/GraphicsConvert.h"

class ScreenFixture : public kavtest::ProgramTest {
protected:
    void SetUp() override { showDesignView(DirectorUse::Current); }
};
