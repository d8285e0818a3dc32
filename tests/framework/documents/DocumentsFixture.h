// A private program folder for each test: resources, cache and save files live in a fresh temporary
// folder that is also the working directory, as the program's own folder is at run time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../support/ProgramTest.h"
#include "cocos2d.h"
#include "framework/documents/AtomicFile.h"
#include "framework/documents/mlUserData.h"

class DocumentsTest : public kavtest::ProgramTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openProgramFolder("documents", {.enter = true, .savesInside = true}));
        captureLog();
        freshUserData();
    }

    void TearDown() override {
        cocos2d::setFileWriteFault({});
        ProgramTest::TearDown();
    }

    // All under the program folder itself.
    std::string path(const std::string& relative) const { return folder().path(relative); }

    void writeFile(const std::string& relative, const std::string& content) const {
        folder().writeFile(relative, content);
    }
    void writeBytes(const std::string& relative, const std::vector<unsigned char>& bytes) const {
        writeFile(relative, std::string(bytes.begin(), bytes.end()));
    }
    std::string readFile(const std::string& relative) const { return folder().readFile(relative); }
    std::vector<unsigned char> readBytes(const std::string& relative) const {
        std::string text = readFile(relative);
        return std::vector<unsigned char>(text.begin(), text.end());
    }
    bool exists(const std::string& relative) const { return folder().exists(relative); }

    // Moves a file's last-write time relative to now, to the nanosecond.
    void setAge(const std::string& relative, std::chrono::nanoseconds age) const {
        std::filesystem::last_write_time(root / relative,
                                         std::filesystem::file_time_type::clock::now() - age);
    }
    void setSameTime(const std::string& relative, const std::string& like,
                     std::chrono::nanoseconds offset) const {
        std::filesystem::last_write_time(root / relative,
                                         std::filesystem::last_write_time(root / like) + offset);
    }
};

// A store of the player's data over the folder's "save/", read as each run of the program reads it.
class SaveStoreTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        std::filesystem::create_directories(root / "save");
    }

    // A new run of the program: the process-wide document is dropped and a store is built afresh.
    void restart() {
        store.reset();
        cocos2d::mlUserData::unload();
        store = std::make_unique<cocos2d::mlUserData>();
    }

    std::unique_ptr<cocos2d::mlUserData> store;
};
