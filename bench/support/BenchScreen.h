// The screen a benchmark of one of the game's screens stands on: a program folder entered with its saves
// inside, the log silenced, the staged game data in the search paths, a fresh save store, a 1366 x 768
// offscreen view on the director and the language's texts. A setup that cannot be made aborts the run.
#pragma once

#include <initializer_list>
#include <string>

#include "cocos2d.h"
#include "framework/support/ProgramFolder.h"

namespace kavbench {

class BenchScreen {
public:
    // `name` names the folder ("<name>-bench") and the view; with `programFirst` the folder's own
    // "Resources/" stands in front of the staged data.
    BenchScreen(const std::string& name, bool programFirst);
    // Closes the view if that is not done yet; then the save store is forgotten and the log is back.
    ~BenchScreen();
    BenchScreen(const BenchScreen&) = delete;
    BenchScreen& operator=(const BenchScreen&) = delete;

    // The director goes with its scenes and the view, then the sheets: call it first where what the
    // screen's owner puts back must not reach a running scene.
    void closeView();

    // Frames of 1/60 s.
    static void frames(int count);

    // The sheets "images/<name>.plist", each under its name, in place of every sheet loaded before.
    static void loadSheets(std::initializer_list<const char*> names);

private:
    kavtest::ProgramFolder _folder;
    cocos2d::GLViewImpl* _view = nullptr;
};

}  // namespace kavbench
