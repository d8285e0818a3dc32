// Fuzzes a wave template: the bytes become "ini/waves/pair.xml", the template that the fixture level's
// last wave repeats; the level is loaded in the mode the first byte picks, started, and played for 300
// frames on a recording game layer that starts every wave at once. Nothing in a wave file may crash, hang
// or leak.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/data/ScoreCounter.h"
#include "battle/board/GameBoard.h"
#include "battle/support/RecordingGameLayer.h"
#include "battle/waves/WaveGenerator.h"
#include "cocos2d.h"
#include "framework/documents/mlUserData.h"
#include "framework/scrolling/Scroller.h"
#include "framework/support/LogLines.h"
#include "framework/support/ProgramFolder.h"

using namespace cocos2d;

namespace {

// The fixture level's units and template under "Resources/", read from the tests' fixtures.
struct Program {
    kavtest::ProgramFolder folder{"waves-fuzz", {.enter = true, .savesInside = true, .inMemory = true}};

    Program() {
        if (!folder.ok()) std::abort();
        kavtest::silenceLog();
        const std::filesystem::path source =
            std::filesystem::path(KAV_TESTS_DIR) / "battle" / "fixtures" / "maps";
        std::filesystem::copy(
            source, folder.root() / "Resources",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Program program;
    const int mode = size > 0 && (data[0] & 1) ? 1 : 0;
    program.folder.writeFile("Resources/ini/waves/pair.xml",
                             std::string_view(reinterpret_cast<const char*>(data), size));
    std::filesystem::remove_all(program.folder.root() / "dat");
    srand(1);
    {
        IntrusivePtr<battletest::RecordingGameLayer> layer = battletest::RecordingGameLayer::make();
        if (layer->getScroller()) layer->getScroller()->setContentSize(Size(1024, 768));
        GameBoard& board = layer->getBoard();
        board.loadLevel(0, mode);
        board.startGame();
        for (int frame = 0; frame < 300; ++frame)
            board.update(1.0f / 30.0f);
    }
    WaveGenerator::getInstance()->reset();
    WaveGenerator::getInstance()->setRunning(true);
    // The next input starts from the same player data.
    mlUserData::unload();
    std::filesystem::remove_all(program.folder.root() / "save");
    ScoreCounter::getInstance()->reload();
    return 0;
}
