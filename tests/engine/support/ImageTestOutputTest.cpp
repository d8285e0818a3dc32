// A failed picture test keeps its frame in the build folder, under the name its message gives, whatever
// folder the test worked in: the picture tests of the upper suites work in temporary program folders
// that they remove before anyone reads the message.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "2d/Scene.h"
#include "engine/support/ImageTest.h"

namespace {

namespace fs = std::filesystem;

struct FailedFrameCase {
    const char* what;
    int width, height;  // the stage's frame; the "sprites" reference is 480x320
    const char* name;
};

class FailedFrame : public ::testing::TestWithParam<FailedFrameCase> {};

// The frame a failed comparison names, after the working folder of the comparison is gone.
fs::path frameNamedBy(const std::string& message) {
    const std::string marker = "the frame is in ";
    const size_t at = message.find(marker);
    return at == std::string::npos ? fs::path() : fs::path(message.substr(at + marker.size()));
}

TEST_P(FailedFrame, IsKeptUnderTheNameItsMessageGivesWhenItsWorkingFolderIsGone) {
    const FailedFrameCase& c = GetParam();
    const fs::path before = fs::current_path();
    std::string work = (fs::temp_directory_path() / "kav-failed-frame-XXXXXX").string();
    ASSERT_NE(mkdtemp(work.data()), nullptr);
    std::string message;
    {
        fs::current_path(work);
        kavtest::OffscreenStage stage(c.width, c.height);
        if (stage.view()) {
            stage.run(cocos2d::Scene::create(), 1);
            ::testing::AssertionResult result = kavtest::matchesReference(stage.view(), "render", c.name);
            EXPECT_FALSE(result);
            message = result.message();
        }
        fs::current_path(before);
    }
    fs::remove_all(work);
    ASSERT_FALSE(message.empty()) << "no offscreen view";

    const fs::path frame = frameNamedBy(message);
    ASSERT_FALSE(frame.empty()) << message;
    EXPECT_TRUE(fs::is_regular_file(frame)) << message;
    EXPECT_NE(frame.string().find("image-test-output"), std::string::npos) << message;
    // Only this test's frames go; a real failure's stay for a person to look at.
    fs::remove(frame);
    fs::remove(frame.parent_path() / (frame.stem().string() + "-diff.png"));
}

INSTANTIATE_TEST_SUITE_P(ImageTest, FailedFrame,
                         ::testing::Values(FailedFrameCase{"NoReference", 480, 320, "no-such-reference"},
                                           FailedFrameCase{"OtherSize", 240, 160, "sprites"},
                                           FailedFrameCase{"OtherPixels", 480, 320, "sprites"}),
                         [](const ::testing::TestParamInfo<FailedFrameCase>& info) {
                             return info.param.what;
                         });

}  // namespace
