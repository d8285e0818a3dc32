// The game's data as the build stages it (KAV_RESOURCES_DIR), for the tests and benchmarks that show the
// shipped screens: search paths and links the start-up would make, the sheets the screens draw from, and
// their frames drawn at half size against reference pictures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/support/ImageTest.h"
#include "framework/behaviour/SmartScene.h"

namespace kavtest {

// The staged data's folder, and whether its art was staged at all (a build without the tools has none).
std::filesystem::path stagedData();
bool stagedArt();

// The cards of the field guide as the shipped guide lists them, in its order: every Murk, every tower and
// the glim cart, so that the tests of the guide need no edit for a new unit.
std::vector<std::string> guideCards();

// Every staged file and folder but "pc" linked into <root>/Resources, so that a program folder holds the
// game as the start-up finds it; the file lookups forget what they found before.
void linkStagedData(const std::filesystem::path& root);

// The start-up's search paths for a language: its own folder in front of the staged data (behind the
// program folder's "Resources/" with `programFirst`); the files and fonts found before are forgotten and
// the language's texts read anew.
void useStagedLanguage(const std::string& code, bool programFirst = false);

// Back to the program folder's "Resources/" alone, no font cached from the staged data.
void useProgramResources();

// The sheets "images/<name>.plist", each under its name, in place of every sheet loaded before.
void loadSheets(std::initializer_list<const char*> names);

// The 1366 x 768 design drawn at half size, as the reference pictures of the game's screens are.
std::unique_ptr<OffscreenStage> halfSizeStage();

// `seconds` of frames of `dt` on the stage.
void runFor(OffscreenStage& stage, float seconds, float dt = 1.0f / 60.0f);

// A scene over the picture, scaled to the design's width and standing at the bottom.
IntrusivePtr<cocos2d::SmartScene> pictureScene(const std::string& image);

// The frame against the reference, compared from `directory`: a differing frame is written beside the
// test's own, not into the program folder the test works in.
::testing::AssertionResult matchesReferenceFrom(const std::filesystem::path& directory,
                                                cocos2d::GLViewImpl* view, const std::string& area,
                                                const std::string& name, int tolerance = 8,
                                                double maxDifferingFraction = 0.001);

}  // namespace kavtest
