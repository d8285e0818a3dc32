/*
 * Copies a fixture level into a private program folder once, then plays it again for one input
 * after another. Each play swaps a single file for the input bytes, runs the board for a fixed
 * number of frames and then resets the process-wide singletons and saves that the battle may have
 * changed.
 */
#include "fuzz/support/FixtureLevelFuzz.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/data/ScoreCounter.h"
#include "battle/board/GameBoard.h"
#include "battle/support/RecordingGameLayer.h"
#include "battle/waves/WaveGenerator.h"
#include "cocos2d.h"
#include "framework/documents/mlUserData.h"
#include "framework/scrolling/Scroller.h"
#include "framework/support/LogLines.h"

using namespace cocos2d;

namespace fuzztest {

FixtureLevelFuzz::FixtureLevelFuzz(const std::string& name, std::initializer_list<const char*> removed)
    : _folder(name, {.enter = true, .savesInside = true, .inMemory = true}) {
    if (!_folder.ok()) std::abort();
    kavtest::silenceLog();
    const std::filesystem::path source =
        std::filesystem::path(KAV_TESTS_DIR) / "battle" / "fixtures" / "maps";
    std::filesystem::copy(
        source, _folder.root() / "Resources",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    for (const char* file : removed)
        _folder.remove(file);
}

void FixtureLevelFuzz::play(const std::string& file, const uint8_t* data, size_t size) {
    // The byte that picks the mode stays part of the file: '<' is 0x3C, even, so plain XML plays
    // mode 0, while a leading tab (0x09) gives mode 1. Empty input gives 0 without touching data.
    const int mode = size > 0 && (data[0] & 1) ? 1 : 0;
    _folder.writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    std::filesystem::remove_all(_folder.root() / "dat");
    // A fixed seed repeats the same rand() sequence for each input.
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
    // The store leaves memory before its folder is deleted, and the counters reload last, when no
    // save is left.
    mlUserData::unload();
    std::filesystem::remove_all(_folder.root() / "save");
    ScoreCounter::getInstance()->reload();
}

}  // namespace fuzztest
