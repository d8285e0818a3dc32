// Entry point: the desktop size, the application delegate, the random seed, the engine's main loop.
#include <cstdlib>
#include <ctime>

#include "platform/ProgramFolder.h"
#include "shell/AppDelegate.h"
#include "shell/WindowSize.h"

int main() {
    // The cache and save paths are opened relative to the working directory: make it the program's folder.
    platform::enterExecutableDirectory();
    cocos2d::recordDesktopSize(cocos2d::measureDesktopSize());
    cocos2d::AppDelegate app;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return app.run();
}
