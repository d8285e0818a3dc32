/*
 * Runs CompanionFiles against real files in a temporary folder, with an opener that stores each
 * address in place of launching a browser. Each fixture test writes its shortcuts or program,
 * calls a fresh object from files(), then checks the returned value together with what was
 * recorded, logged or left on disk. The last test needs no folder, since it gives shortcut text
 * straight to the static parser.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/support/LogLines.h"
#include "shell/CompanionFiles.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {

// A program folder whose path holds spaces and shell characters, and an opener that only records.
class CompanionFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer, and base is set only afterwards.
        std::string pattern = (fs::temp_directory_path() / "kav-companion-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        base = pattern;
        // A shell given this path unquoted would split it at the semicolon and run the touch,
        // leaving a file named pwned as evidence.
        folder = base / "My Games; $(touch pwned) 'Kav' & \"rinth\"";
        fs::create_directories(folder);
    }

    void TearDown() override {
        // The overload taking an error code keeps a failed removal from throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }

    void write(const fs::path& path, const std::string& text) const {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Every call builds a new object, but all of them append to the same opened list. The opener
    // always reports success, so a false from openShortcut means the shortcut was turned down
    // before reaching it.
    CompanionFiles files() {
        return CompanionFiles(folder.string() + "/", [this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
    }

    fs::path base;
    fs::path folder;
    std::vector<std::string> opened;
};

TEST_F(CompanionFilesTest, ShortcutOpensItsWebAddressAsOneArgument) {
    write(folder / "play.url", "[InternetShortcut]\r\nURL=https://kavrinth.example/play?from=game&x=1\r\n");
    write(folder / "website.url", "[InternetShortcut]\nurl=http://kavrinth.example/\n");
    EXPECT_TRUE(files().openShortcut("play.url"));
    EXPECT_TRUE(files().openShortcut("website.url"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://kavrinth.example/play?from=game&x=1",
                                                "http://kavrinth.example/"}));
    // A stray touch would write to the working directory of whichever process ran it, so both the
    // program folder and the test's own directory are checked.
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(CompanionFilesTest, ShortcutWithoutAWebAddressOpensNothing) {
    // In order: a local file, a script, a space inside the address, a scheme with no host, a web
    // address under another key, and an empty file.
    const std::vector<std::string> shortcuts = {
        "[InternetShortcut]\nURL=file:///etc/passwd\n",
        "[InternetShortcut]\nURL=javascript:alert(1)\n",
        "[InternetShortcut]\nURL=https://kavrinth.example/a b\n",
        "[InternetShortcut]\nURL=https://\n",
        "[InternetShortcut]\nIconFile=https://kavrinth.example/icon.ico\n",
        "",
    };
    kavtest::LogCapture log;
    for (const std::string& text : shortcuts) {
        write(folder / "play.url", text);
        EXPECT_FALSE(files().openShortcut("play.url")) << text;
    }
    EXPECT_TRUE(opened.empty());
    // The log holds the resolved path, so the expected text goes through canonical too; a
    // temporary folder reached by a link would otherwise not match.
    EXPECT_TRUE(log.contains("holds no web address [" + fs::canonical(folder / "play.url").string() + "]"));
}

TEST_F(CompanionFilesTest, OnlyRegularFilesInsideTheFolderCount) {
    EXPECT_EQ(files().findFile("play.url"), "");
    EXPECT_FALSE(files().openShortcut("play.url"));

    // The file sits beside the program folder, and is tried both through a link inside the folder
    // and through a relative path that climbs out.
    write(base / "outside.url", "URL=https://kavrinth.example/\n");
    fs::create_symlink(base / "outside.url", folder / "play.url");
    EXPECT_EQ(files().findFile("play.url"), "");
    EXPECT_EQ(files().findFile("../outside.url"), "");
    fs::create_directory(folder / "website.url");
    EXPECT_EQ(files().findFile("website.url"), "");

    // A link is judged by where it ends: this one stays inside the folder, so it is accepted and
    // the target's path comes back, not the link's.
    write(folder / "links" / "real.url", "URL=https://kavrinth.example/\n");
    fs::create_symlink(folder / "links" / "real.url", folder / "inside.url");
    EXPECT_EQ(files().findFile("inside.url"), fs::canonical(folder / "links" / "real.url").string());
    EXPECT_TRUE(files().openShortcut("inside.url"));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(CompanionFilesTest, WindowsProgramIsLoggedAndNeverStarted) {
    kavtest::LogCapture log;
    EXPECT_FALSE(files().startWindowsProgram("fscommand\\qorvane.exe"));
    EXPECT_TRUE(log.lines.empty());

    write(folder / "fscommand" / "qorvane.exe", "#!/bin/sh\ntouch \"$0.ran\"\n");
    fs::permissions(folder / "fscommand" / "qorvane.exe", fs::perms::owner_all);
    EXPECT_FALSE(files().startWindowsProgram("fscommand\\qorvane.exe"));
    EXPECT_TRUE(log.contains("[" + fs::canonical(folder / "fscommand" / "qorvane.exe").string() + "]"));
    EXPECT_FALSE(fs::exists(folder / "fscommand" / "qorvane.exe.ran"));
    EXPECT_TRUE(opened.empty());
}

TEST(CompanionShortcut, AddressIsTheFirstUrlLine) {
    EXPECT_EQ(
        CompanionFiles::shortcutAddress("[InternetShortcut]\n  URL=https://a.example/x  \nURL=http://b/\n"),
        "https://a.example/x");
    EXPECT_EQ(CompanionFiles::shortcutAddress("URL=HTTPS://A.example/"), "HTTPS://A.example/");
    // The first URL line decides even when it is unusable: the ftp address gives an empty result
    // and the https line after it is not tried.
    EXPECT_EQ(CompanionFiles::shortcutAddress("URL=ftp://a.example/\nURL=https://b.example/"), "");
    EXPECT_EQ(CompanionFiles::shortcutAddress("URL=https://a.example/\x01"), "");
}

}  // namespace
