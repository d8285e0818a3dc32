// The checker tests' data: a folder of their own for each test, and the findings as one text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "contentcheck/ContentChecker.h"

namespace checktest {

// The findings, one "file: message" a line.
inline std::string joined(const std::vector<kav::check::Finding>& findings) {
    std::string text;
    for (const auto& f : findings)
        text += f.file + ": " + f.message + "\n";
    return text;
}

// The text as the whole file at `path`, the folders on the way made.
inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A fixture whose `root_` is a fresh folder named after the kind of data, the run's seed and the test (so
// that parallel and repeated runs keep apart), removed again after the test.
class CheckFolderTest : public ::testing::Test {
protected:
    explicit CheckFolderTest(const std::string& kind)
        : root_(std::filesystem::temp_directory_path() /
                ("kav_" + kind + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
};

}  // namespace checktest
