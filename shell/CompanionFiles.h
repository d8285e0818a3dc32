// The companion files that may lie beside the program: "play.url" opened when the program ends,
// "website.url" opened from the world map's menu, and the Windows program "fscommand\qorvane.exe".
// Only regular files inside the program's folder count (a link leading out of it does not). A shortcut
// opens nothing but the http or https address on its "URL=" line, handed whole as one argument to the
// desktop's default application; no shell ever sees it. The Windows program is never started here.
#pragma once

#include <functional>
#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

class CompanionFiles {
public:
    // Receives the address to open; true when an application took it.
    using Opener = std::function<bool(const std::string& address)>;

    // folder: the program's folder, with or without a trailing separator.
    CompanionFiles(std::string folder, Opener opener);
    // The running program's folder, with the desktop's default application as opener.
    static CompanionFiles forProgram();

    // The file's full path when it is a regular file inside the folder; empty otherwise.
    std::string findFile(const std::string& relative) const;
    // Opens the shortcut's address; false when the file is missing or holds no http(s) address.
    bool openShortcut(const std::string& relative) const;
    // Logs the path of a Windows program that is there, and never starts it; always false.
    bool startWindowsProgram(const std::string& relative) const;

    // The address on the shortcut text's first "URL=" line when it is a plain http or https address.
    static std::string shortcutAddress(const std::string& text);

private:
    std::string _folder;
    Opener _opener;
};

bool launchPlayUrl();
bool launchFscommandExe();
bool launchWebsiteUrl();
// launchPlayUrl, then launchFscommandExe.
void runExitLaunchers();

NS_CC_END
