// What a battle's draws hang on: one seed given to srand replays every draw of the game's rules (chances,
// lanes, ranges in data), and writing a save or a cache in the middle of a battle draws nothing from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cocos2d.h"
#include "framework/documents/DatFile.h"
#include "framework/foundations/TextConvert.h"
#include "framework/support/ProgramTest.h"

using namespace cocos2d;

namespace {

// A battle's mixture: rand() for chances and lanes, crtRand and the data's ranges for the rest.
std::vector<float> battleDraws() {
    std::vector<float> draws;
    for (int i = 0; i < 50; ++i) {
        draws.push_back(static_cast<float>(std::rand() % 3));
        draws.push_back(static_cast<float>(crtRand()));
        draws.push_back(strToFloat("0.9..1.2"));
    }
    return draws;
}

class RandomSources : public kavtest::ProgramTest {};

}  // namespace

TEST_F(RandomSources, OneSeedReplaysRandCrtRandAndTheDataRanges) {
    std::srand(3);
    const std::vector<float> first = battleDraws();
    // Whatever ran in between, another seed first.
    std::srand(4);
    const std::vector<float> other = battleDraws();
    std::srand(3);
    EXPECT_EQ(battleDraws(), first);
    EXPECT_NE(other, first);
    // crtSrand seeds the same state.
    crtSrand(3);
    EXPECT_EQ(battleDraws(), first);
}

TEST_F(RandomSources, WritingASaveOrACacheDrawsNothingFromTheBattlesSequence) {
    ASSERT_NO_FATAL_FAILURE(openProgramFolder("random-sources", {.enter = true, .savesInside = true}));
    std::srand(11);
    const std::vector<float> expected = battleDraws();
    std::srand(11);
    encodeDatBlock(stringToBytes("<root/>"));
    ASSERT_TRUE(writeDatFile((root / "cache.dat").string(), "ini/a.xml", stringToBytes("<a/>")));
    EXPECT_EQ(battleDraws(), expected);
}
