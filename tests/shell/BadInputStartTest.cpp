// What a player can break by hand, met at the start of the real program: a save edited or cut short, a
// data file gone or garbled in Resources. Each case starts the game on it, and the game says which file
// (in square brackets) and stays playable: the world map opens and the first level's battle runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "StartupFixture.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "campaign/map/MapScene.h"
#include "cocos2d.h"
#include "framework/documents/DatFile.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

using namespace cocos2d;
using shelltest::inChildProcess;
using shelltest::StartedGame;

namespace {

namespace fs = std::filesystem;

const std::string kSave = "save/savedata.dat";

std::string saveDocument(const std::string& deviceId, const std::string& values) {
    return "<root><device id=\"" + deviceId + "\"/>" + values + "</root>";
}

void writeSave(const kavtest::ProgramFolder& folder, const std::string& document) {
    folder.makeFolder("save");
    ASSERT_TRUE(writeDatFile(folder.path(kSave), "savedata.xml", stringToBytes(document)));
}

// The staged data of `folder` (a link) made a folder of links, so one file of it can be left out.
void unlinkResource(const kavtest::ProgramFolder& folder, const std::string& relative) {
    const fs::path staged = fs::path(KAV_RESOURCES_DIR);
    fs::path linked = "Resources";
    fs::path from = staged;
    for (const fs::path& part : fs::path(relative)) {
        fs::path here = folder.root() / linked / part;
        from /= part;
        if (fs::is_symlink(here) && fs::is_directory(from)) {
            fs::remove(here);
            fs::create_directory(here);
            for (const fs::directory_entry& entry : fs::directory_iterator(from))
                fs::create_symlink(entry.path(), here / entry.path().filename());
        }
        linked /= part;
    }
    fs::remove(folder.root() / linked);
}

struct BadInput {
    const char* name;
    std::function<void(const kavtest::ProgramFolder&)> prepare;
    // The start's log names the file, or the value, in square brackets.
    std::function<std::string(const kavtest::ProgramFolder&)> logged;
};

void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.name;
}

std::string bracketed(const kavtest::ProgramFolder& folder, const std::string& relative) {
    return "[" + folder.path(relative) + "]";
}

const std::vector<BadInput>& badInputs() {
    static const std::vector<BadInput> cases = {
        {"save of garbage",
         [](const kavtest::ProgramFolder& f) {
             f.makeFolder("save");
             f.writeFile(kSave, std::string("\x01\xff garbage \x00\x7f", 14));
         },
         [](const kavtest::ProgramFolder& f) { return bracketed(f, kSave) + " cannot be read"; }},
        {"save of another device",
         [](const kavtest::ProgramFolder& f) {
             writeSave(f, saveDocument("SOMEONE_ELSES_DEVICE", "<level_passed value=\"5\"/>"));
         },
         [](const kavtest::ProgramFolder& f) { return bracketed(f, kSave) + " belongs to another device"; }},
        {"save cut short",
         [](const kavtest::ProgramFolder& f) {
             writeSave(
                 f, saveDocument(mlUserData::kDeviceId, "<level_passed value=\"3\"/><version value=\"2\"/>"));
             const std::string whole = f.readFile(kSave);
             f.writeFile(kSave, whole.substr(0, whole.size() / 2));
         },
         [](const kavtest::ProgramFolder& f) { return bracketed(f, kSave) + " cannot be read"; }},
        {"save with values out of range",
         [](const kavtest::ProgramFolder& f) {
             writeSave(f,
                       saveDocument(mlUserData::kDeviceId,
                                    "<version value=\"2\"/><level_passed value=\"1000000\"/>"
                                    "<level_0mode_0scores_ value=\"99\"/><inventory_capacity value=\"-4\"/>"
                                    "<scores_L1 value=\"12345\"/><scores_R1 value=\"-1\"/>"
                                    "<inventory value=\"not a gear}}\"/><userlanguage value=\"../../x\"/>"));
         },
         [](const kavtest::ProgramFolder&) { return "[1000000]"; }},
        {"garbled levels file",
         [](const kavtest::ProgramFolder& f) {
             f.writeFile("Resources/pc/ini/levels.xml", "<levels><level");
         },
         [](const kavtest::ProgramFolder&) { return "[ini/levels.xml]"; }},
        {"garbled towers file",
         [](const kavtest::ProgramFolder& f) {
             f.writeFile("Resources/pc/ini/towers.xml", "\x01\x02 not xml");
         },
         [](const kavtest::ProgramFolder&) { return "[ini/towers.xml]"; }},
        {"missing sounds file", [](const kavtest::ProgramFolder& f) { unlinkResource(f, "ini/sounds.xml"); },
         [](const kavtest::ProgramFolder&) { return "[ini/sounds.xml]"; }},
        {"missing battle parameters",
         [](const kavtest::ProgramFolder& f) { unlinkResource(f, "ini/gameparams.xml"); },
         [](const kavtest::ProgramFolder&) { return "[ini/gameparams.xml]"; }},
    };
    return cases;
}

// The counterpart: a first start on a fresh machine, through the title, the map and the first battle,
// logs only what a player or a maintainer would act on. A missing save is no fault, nor are the waves;
// a machine without an audio device is told that the sound is off.
TEST(CleanStart, LogsNothingThatReadsLikeAFault) {
    inChildProcess([] {
        kavtest::LogCapture log;
        StartedGame game;
        ASSERT_TRUE(game.started);
        Director* director = game.director();
        // The title waits for its loading thread, which a busy machine slows: frames until the map
        // comes, with the thread given real time, for at most a minute.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!dynamic_cast<MapScene*>(director->getRunningScene()) &&
               std::chrono::steady_clock::now() < until) {
            director->drawScene(StartedGame::kFrame);
            game.elapsed += StartedGame::kFrame;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(dynamic_cast<MapScene*>(director->getRunningScene())) << "no world map after the title";
        auto battle = ::create<GameScene>(0, 0);
        ASSERT_TRUE(battle) << "no battle of the first level";
        director->replaceScene(battle);
        game.runUntil(game.elapsed + 3.0f);
        ASSERT_EQ(director->getRunningScene(), battle.get());
        for (const std::string& line : log.lines)
            if (line.find("sound is off") == std::string::npos)
                ADD_FAILURE() << "logged on a clean start: " << line;
    });
}

class BadInputStart : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputStart, SaysWhichFileAndTheGameStaysPlayable) {
    const BadInput& input = GetParam();
    inChildProcess([&] {
        kavtest::LogCapture log;
        // The folder is made before the start runs, so the case can spoil it first.
        StartedGame game(683, 384, [&] { input.prepare(game.folder); });
        ASSERT_TRUE(game.started);
        Director* director = game.director();
        game.runUntil(0.5f);

        auto map = ::create<MapScene>();
        ASSERT_TRUE(map);
        director->replaceScene(map);
        game.runUntil(game.elapsed + 1.0f);
        EXPECT_EQ(director->getRunningScene(), map.get());

        auto battle = ::create<GameScene>(0, 0);
        ASSERT_TRUE(battle) << "no battle of the first level";
        director->replaceScene(battle);
        game.runUntil(game.elapsed + 3.0f);
        EXPECT_EQ(director->getRunningScene(), battle.get());
        EXPECT_NE(GameLayer::current, nullptr);
        const std::string expected = input.logged(game.folder);
        EXPECT_TRUE(log.contains(expected)) << input.name << ": nothing logged with " << expected;
    });
}

INSTANTIATE_TEST_SUITE_P(EdgesAPlayerReaches, BadInputStart, ::testing::ValuesIn(badInputs()),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
