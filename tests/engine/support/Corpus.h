// The shared corpus of real-world sprite sheets, fonts and particle files sits beside the project
// (KAV_CORPUS_DIR). A clone of the project alone has none: the tests that read it skip.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace kavtest {

inline bool hasCorpus() {
    static const bool present =
        std::filesystem::is_regular_file(std::filesystem::path(KAV_CORPUS_DIR) / "expected.json");
    return present;
}

}  // namespace kavtest

#define KAV_SKIP_WITHOUT_CORPUS() \
    if (!kavtest::hasCorpus()) GTEST_SKIP() << "no corpus at [" KAV_CORPUS_DIR "]"
