// A private resource folder and a director with a known design resolution, running frames headless with
// a fixed dt; log lines are captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/GeneratedArt.h"
#include "../support/ProgramTest.h"
#include "cocos2d.h"
#include "framework/foundations/GraphicsConvert.h"

namespace behaviourtest {

class BehaviourTest : public kavtest::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("behaviour", {}));
        showDesignView(DirectorUse::Fresh);
        captureLog();
    }

    void writeFile(const std::string& relative, const std::string& content) const {
        folder().writeFile("Resources/" + relative, content);
    }

    void writeImage(const std::string& relative, int w, int h) const {
        kavtest::writeSolidPng(root / "Resources" / relative, w, h, 255);
    }

    void frame(float dt = 0.05f) { director->drawScene(dt); }
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }
};

}  // namespace behaviourtest
