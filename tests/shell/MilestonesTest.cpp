// The milestones a start tells the program that started it: each once, in order, when on screen, and
// the program ending after the one asked for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "StartupFixture.h"
#include "campaign/map/MapScene.h"
#include "framework/support/WaitFor.h"

using namespace cocos2d;
using shelltest::inChildProcess;
using shelltest::StartedGame;

namespace {

struct Told {
    std::string milestone;
    double seconds = 0;
    double megabytes = 0;
};

// A line that lacks one of the three fields is dropped, so a garbled report shows up later as a
// wrong count of milestones.
std::vector<Told> readTold(const std::string& file) {
    std::vector<Told> told;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Told t;
        if (words >> t.milestone >> t.seconds >> t.megabytes) told.push_back(t);
    }
    return told;
}

TEST(MilestonesTest, EachIsToldOnceInOrderAndTheProgramEndsAfterTheOneAsked) {
    // The first and last cases expect the same five milestones and differ only in the ending: an
    // empty name asks for no exit, so the program must still be running at the map.
    const struct {
        const char* exitAfter;
        std::vector<std::string> told;
    } cases[] = {
        {"map", {"present", "title", "bar", "loaded", "map"}},
        {"present", {"present"}},
        {"", {"present", "title", "bar", "loaded", "map"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("exit after [") + c.exitAfter + "]");
        // The variables are set inside the child process, so one case's settings do not carry over
        // to the next, and the child's process id keeps the report files apart.
        inChildProcess([&c] {
            const std::string file = std::filesystem::temp_directory_path() /
                                     ("kav-milestones-" + std::to_string(::getpid()) + ".txt");
            ::setenv("KAV_MILESTONES", file.c_str(), 1);
            ::setenv("KAV_EXIT_AFTER", c.exitAfter, 1);
            // The reported seconds are compared with this value, so they must be readings of the
            // same steady clock, not times counted from the program's start.
            const double start =
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
            StartedGame game;
            ASSERT_TRUE(game.started);
            // Real time for the title's loading thread; the splash and the title pass in fixed frames.
            kavtest::stepUntil(
                [&] {
                    // Either condition ends the wait: with "present" the end is requested long
                    // before any map scene exists, while with an empty name only the map can stop
                    // it.
                    return game.director()->isEndRequested() ||
                           dynamic_cast<MapScene*>(game.director()->getRunningScene());
                },
                [&] { game.director()->drawScene(StartedGame::kFrame); }, std::chrono::milliseconds(1));
            // The map's own first frame, when it is there.
            game.director()->drawScene(StartedGame::kFrame);
            EXPECT_EQ(game.director()->isEndRequested(), *c.exitAfter != 0);
            const std::vector<Told> told = readTold(file);
            // The report is deleted before the size assertion, which leaves the lambda on failure
            // and would otherwise leave the file behind. That assertion in turn keeps the loop
            // from indexing past the expected names.
            std::remove(file.c_str());
            ASSERT_EQ(told.size(), c.told.size());
            // Each time becomes the lower bound for the next, starting from the moment before the
            // game was built; equal times pass.
            double last = start;
            for (size_t i = 0; i < told.size(); ++i) {
                EXPECT_EQ(told[i].milestone, c.told[i]);
                EXPECT_GE(told[i].seconds, last) << told[i].milestone;
                EXPECT_GT(told[i].megabytes, 10.0) << told[i].milestone;
                last = told[i].seconds;
            }
        });
    }
}

// An exit name alone has no effect without a report file. The name used is the first milestone,
// which the test above sees reached at the very start, so one second of game time is enough to
// show that no end is requested.
TEST(MilestonesTest, NothingIsWatchedUnlessAsked) {
    inChildProcess([] {
        ::unsetenv("KAV_MILESTONES");
        ::setenv("KAV_EXIT_AFTER", "present", 1);
        StartedGame game;
        ASSERT_TRUE(game.started);
        game.runUntil(1.0f);
        EXPECT_FALSE(game.director()->isEndRequested());
    });
}

}  // namespace
