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
#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/AtomicFile.h"
#include "framework/mlUserData.h"

class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-documents-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = std::filesystem::path(pattern);
        previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(root);

        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        previousRoot = files->getDefaultResourceRootPath();
        files->setDefaultResourceRootPath(root.string() + "/");
        files->setSearchPaths({"Resources/"});
        files->setWritablePath(root.string() + "/save/");
        cocos2d::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        cocos2d::mlUserData::unload();
    }

    void TearDown() override {
        cocos2d::mlUserData::unload();
        cocos2d::setFileWriteFault({});
        cocos2d::setLogSink({});
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(previousRoot);
        files->setSearchPaths({});
        files->purgeCachedEntries();
        std::filesystem::current_path(previousDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string path(const std::string& relative) const { return (root / relative).string(); }

    void writeFile(const std::string& relative, const std::string& content) const {
        std::filesystem::path target = root / relative;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    }
    void writeBytes(const std::string& relative, const std::vector<unsigned char>& bytes) const {
        writeFile(relative, std::string(bytes.begin(), bytes.end()));
    }
    std::string readFile(const std::string& relative) const {
        std::ifstream in(root / relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<unsigned char> readBytes(const std::string& relative) const {
        std::string text = readFile(relative);
        return std::vector<unsigned char>(text.begin(), text.end());
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(root / relative); }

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

    bool logged(const std::string& text) const {
        for (const std::string& line : logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root;
    std::filesystem::path previousDirectory;
    std::string previousRoot;
    std::vector<std::string> logLines;
};
