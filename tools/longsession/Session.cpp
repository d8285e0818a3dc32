/*
 * Plays the game unattended in an offscreen view by tapping its own buttons, and reports memory
 * and engine counts along the way. run() brings the game up with start(), repeats round() until
 * the played time is used up, goes back to the map, compares readings taken there and tears
 * everything down. Waiting means running frames through frame(), which also moves the session's
 * clock, so time limits are in seconds of play and not of wall time. A step that cannot go on
 * records its reason with fail() and returns false, which travels up to run() and becomes exit
 * status 1.
 */
#include "Session.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <typeinfo>

#include "app/data/UserData.h"
#include "battle/menus/GamePauseLayer.h"
#include "battle/menus/VictoryMenu.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "battle/screen/LevelLoadingScene.h"
#include "battle/screen/TowerPlace.h"
#include "battle/tutorials/TutorialManager.h"
#include "battle/units/Unit.h"
#include "campaign/inventory/InventoryScene.h"
#include "campaign/map/LaunchGameLayer.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapScene.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/support/ProgramFolder.h"
#include "shell/AppDelegate.h"

using namespace cocos2d;

namespace longsession {

namespace {

namespace fs = std::filesystem;

// Play time is counted in frames of this fixed length. The rate of 30 is also written out in the
// constructor, settle(), until(), playSeconds() and battle(), so a change here has to be made
// there too.
constexpr float kFrame = 1.0f / 30.0f;
constexpr long kFramesPerMinute = 30 * 60;
// The finger the session taps with; the scripted player's taps carry touch id 0.
constexpr int kFinger = 7;
// The distinct log lines kept for the summary.
constexpr size_t kLogLinesKept = 2000;

// Held while the sink set in run() updates the log tally and while the summary walks it.
std::mutex g_logMutex;

// The first visible menu item of that name under root (root included) that a touch would press: it and
// its menu enabled. Searched depth first.
MenuItem* findButton(Node* root, const std::string& name) {
    // A hidden node ends the search of its whole branch, so a visible button inside a hidden
    // window is not returned.
    if (!root || !root->isVisible()) return nullptr;
    if (auto* item = dynamic_cast<MenuItem*>(root); item && item->getName() == name && item->isEnabled()) {
        // An item whose parent is no Menu counts as pressable by its own flag alone. One in a
        // disabled menu is passed over and the search goes on.
        auto* menu = dynamic_cast<Menu*>(item->getParent());
        if (!menu || menu->isEnabled()) return item;
    }
    for (Node* child : root->getChildren())
        if (MenuItem* found = findButton(child, name)) return found;
    return nullptr;
}

// The running scene's tree (names, types, the first children of each), for a failure's report.
void dumpTree(Node* node, int depth, int maxDepth) {
    if (!node || depth > maxDepth) return;
    const Vec2 at = node->convertToWorldSpace(Vec2::ZERO);
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free below. On failure the result is
    // null, which free accepts, and the raw type name is printed instead.
    char* type = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::printf("  %*s%s [%s]%s at %.0fx%.0f, %zd children\n", depth * 2, "", node->getName().c_str(),
                status == 0 ? type : typeid(*node).name(), node->isVisible() ? "" : " hidden", at.x, at.y,
                node->getChildrenCount());
    std::free(type);
    int shown = 0;
    // Children after the twelfth are left out, but the parent's line still gives the full count.
    for (Node* child : node->getChildren())
        if (++shown <= 12) dumpTree(child, depth + 1, maxDepth);
}

// Returns the first node of type T, depth first and root included. Unlike findButton() it looks
// into hidden nodes as well.
template <typename T>
T* findNode(Node* root) {
    if (!root) return nullptr;
    if (auto* found = dynamic_cast<T*>(root)) return found;
    for (Node* child : root->getChildren())
        if (T* found = findNode<T>(child)) return found;
    return nullptr;
}

// With no running scene the cast of a null pointer gives null, so the answer is false.
template <typename T>
bool sceneIs() {
    return dynamic_cast<T*>(Director::getInstance()->getRunningScene()) != nullptr;
}

}  // namespace

Session::Session(Options options)
    : _options(std::move(options)), _tracePeaks(std::getenv("KAV_SESSION_PEAKS")) {
    // frame() takes the frame number modulo this value, and zero would be a division by zero.
    if (_options.drawEvery < 1) _options.drawEvery = 1;
    // Adding 0.5 before the cast rounds to the nearest frame: half a minute is 900.5, cut to 900
    // frames.
    _limitFrames = static_cast<long>(_options.minutes * 60.0 * 30.0 + 0.5);
}

// run() has usually called teardown() already. A second call finds _app empty and skips the engine
// part.
Session::~Session() {
    teardown();
}

// ---- frames and the clock ----

void Session::frame() {
    Director* director = Director::getInstance();
    ++_frames;
    // With drawEvery at 5, frames 5, 10, 15 and so on are drawn and the others only update the
    // scheduler.
    if (_frames % _options.drawEvery == 0) {
        director->drawScene(kFrame);
    } else {
        // As the director's frame without the drawing; a scene switch waits for the next drawn frame.
        if (!director->isPaused()) director->getScheduler()->update(kFrame);
        // Autoreleased objects live until their pool is cleared. Without this they would gather
        // over the undrawn frames and look like growth.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    if (_frames % kFramesPerMinute == 0) reportMinute();
    if (_tracePeaks) {
        const double peak = peakResidentMegabytes();
        // Only a rise of more than 5 MB over the last printed peak gives a line: after 200 MB, the
        // next comes above 205.
        if (peak > _lastPeakMb + 5) {
            std::printf("peak %.0f MB at frame %ld, %s, textures %zu\n", peak, _frames, _where.c_str(),
                        director->getTextureCache()->getTextureCount());
            _lastPeakMb = peak;
        }
    }
    // Frames run back to back, but sheets load on the texture thread: while it has work, a frame leaves it
    // the wall time a real one would, so loading screens end as they do in the game.
    if (director->getTextureCache()->getPendingAsyncCount() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Runs the game for that many seconds of play, rounded to whole frames: 0.2 gives 6. It does not
// look at the session's limit, so a run may end a little past it.
void Session::settle(double seconds) {
    for (long i = 0; i < static_cast<long>(seconds * 30.0 + 0.5); ++i)
        frame();
}

// Tests the condition before each frame and once more after the last, so 5 seconds allow 150
// frames. A condition that already holds costs no frame, and on success none runs after the test
// that passed, so what it found is still current on return.
bool Session::until(const std::function<bool()>& condition, double seconds, const std::string& what) {
    for (long i = 0; i < static_cast<long>(seconds * 30.0 + 0.5); ++i) {
        if (condition()) return true;
        frame();
    }
    return condition() ||
           fail(what + " did not come within " + std::to_string(static_cast<int>(seconds)) + " s of play");
}

// Keeps only the first reason, since later failures tend to follow from it, and adds where the
// session was. It returns false so that callers can fail and return in one statement.
bool Session::fail(const std::string& what) {
    if (_failure.empty()) _failure = what + " (" + _where + ")";
    return false;
}

bool Session::timeUp() const {
    return _frames >= _limitFrames;
}

double Session::playSeconds() const {
    return static_cast<double>(_frames) / 30.0;
}

// ---- input ----

void Session::tapAt(const Vec2& point) {
    // Both events go out with no frame between them, so the game sees a short press without
    // movement.
    InputInjection::touchBegan(kFinger, point);
    InputInjection::touchEnded(kFinger, point);
}

void Session::tap(Node* node) {
    const Size size = node->getContentSize();
    // Node space starts at the lower left corner of the content, whatever the anchor: a node of
    // 100x60 is tapped at its local 50x30. The conversion then applies the position and scale of
    // the node and its parents.
    const Vec2 at = node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    if (std::getenv("KAV_SESSION_TRACE"))
        std::printf("tap %s at %.0fx%.0f (size %.0fx%.0f)\n", node->getName().c_str(), at.x, at.y, size.width,
                    size.height);
    tapAt(at);
}

void Session::backKey() {
    InputInjection::keyPressed(EventKeyboard::KeyCode::KEY_ESCAPE);
    InputInjection::keyReleased(EventKeyboard::KeyCode::KEY_ESCAPE);
}

SmartScene* Session::runningScene() {
    return dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
}

// Gives null unless the map scene is the running one, so the waits for the map use it as their
// test.
MapLayer* Session::mapLayer() {
    if (!sceneIs<MapScene>()) return nullptr;
    return dynamic_cast<MapLayer*>(runningScene()->getMainLayer().get());
}

// The first group belongs to the screen itself and each further one counts as a window: three
// groups mean two windows. A scene of another kind counts as having none.
size_t Session::windowsOpen() {
    SmartScene* scene = runningScene();
    if (!scene || scene->getGroups().empty()) return 0;
    return scene->getGroups().size() - 1;
}

// The last layer of the last group is what a player would be touching. Without groups, or with an
// empty last one, it is the scene's main layer.
Node* Session::topLayer() {
    SmartScene* scene = runningScene();
    if (!scene) return nullptr;
    if (scene->getGroups().empty() || scene->getGroups().back().empty()) return scene->getMainLayer().get();
    return scene->getGroups().back().back().get();
}

// ---- the session ----

int Session::run() {
    // Set before start(), because frames run there and a minute's row printed by them needs the
    // starting time.
    _wallStart = std::chrono::steady_clock::now();
    // The sink holds this session's pointer, so teardown() has to remove it before the session
    // goes away.
    setLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(g_logMutex);
        ++_logCount;
        // Once the map is full, a new line still raises the total but gets no entry, while lines
        // already in it go on being counted. This bounds the session's own memory, which is part
        // of what is measured.
        if (_logLines.size() < kLogLinesKept || _logLines.count(line)) ++_logLines[line];
    });
    std::printf("session: %.1f minutes of play, every %d. frame drawn, seed %u, %s speed\n", _options.minutes,
                _options.drawEvery, _options.seed, _options.fast ? "fast" : "normal");
    std::printf("minute\twall_s\t%s\tlog\twhere\n", Gauges::header().c_str());
    std::fflush(stdout);
    bool ok = start();
    if (ok) reportRow("map0", "map after the start");
    while (ok && !timeUp())
        ok = round();
    // Time may run out during a battle, in which case round() returns true with the battle still
    // on screen. Leaving it makes the last reading one of the map.
    if (ok && !sceneIs<MapScene>()) ok = leaveBattle();
    if (ok) settle(1.0);
    // Read before teardown(), which takes down the engine these counts come from.
    const Gauges last = Gauges::read();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
    std::printf("end\t%.0f\t%s\t%zu\t%s\n", wall, last.line().c_str(), _logCount, _where.c_str());
    std::printf("session: %.1f minutes of play in %.0f s of wall time, %d rounds, %d won\n",
                playSeconds() / 60.0, wall, _rounds, _won);
    // The reading after the second round is the baseline, so what the first round loads for good
    // does not count as growth. With three readings the comparison spans a single round; with
    // fewer, the growth limit is not applied.
    if (_onMap.size() >= 3) {
        const Gauges& second = _onMap[1];
        const Gauges& final = _onMap.back();
        // A leak shows in the heap in use; the resident set also holds what the allocator keeps for reuse.
        const double growth =
            second.heapMb > 0 ? final.heapMb - second.heapMb : final.residentMb - second.residentMb;
        // The counts are made signed before subtracting, so a fall from 40 textures to 35 prints
        // as -5 and does not wrap around.
        std::printf(
            "session: on the map from round 2 to round %zu: resident %+.1f MB, heap %+.1f MB, textures "
            "%+ld, nodes %+ld, objects %+ld, listeners %+ld, sounds %+ld\n",
            _onMap.size(), final.residentMb - second.residentMb, final.heapMb - second.heapMb,
            static_cast<long>(final.textures) - static_cast<long>(second.textures),
            static_cast<long>(final.nodes) - static_cast<long>(second.nodes),
            static_cast<long>(final.objects) - static_cast<long>(second.objects),
            static_cast<long>(final.listeners) - static_cast<long>(second.listeners),
            static_cast<long>(final.sounds) - static_cast<long>(second.sounds));
        // A negative limit turns the check off. With a limit of 20, growth of exactly 20 MB still
        // passes.
        if (ok && _options.maxGrowthMb >= 0 && growth > _options.maxGrowthMb)
            ok = fail("the memory on the map grew " + std::to_string(growth) + " MB");
    }
    {
        // The block ends the lock before teardown(). A line logged during shutdown still reaches
        // the sink, which takes this same mutex and would deadlock.
        std::lock_guard<std::mutex> lock(g_logMutex);
        std::vector<std::pair<int, std::string>> often;
        for (const auto& [line, count] : _logLines)
            often.emplace_back(count, line);
        // The count comes first in each pair, so sorting through reverse iterators puts the most
        // frequent line at the front.
        std::sort(often.rbegin(), often.rend());
        std::printf("session: %zu log lines, %zu distinct; the most frequent:\n", _logCount,
                    _logLines.size());
        for (size_t i = 0; i < often.size() && i < 8; ++i)
            std::printf("  %6d  %.160s\n", often[i].first, often[i].second.c_str());
    }
    if (!ok) {
        // The tree has to be printed before teardown(), while there is still a running scene.
        std::printf("session: the running scene when it failed:\n");
        dumpTree(Director::getInstance()->getRunningScene(), 0, 4);
    }
    teardown();
    if (!ok) {
        std::printf("session: FAILED: %s\n", _failure.c_str());
        std::fflush(stdout);
        return 1;
    }
    std::printf("session: ended clean\n");
    std::fflush(stdout);
    return 0;
}

bool Session::start() {
    _folder = std::make_unique<kavtest::ProgramFolder>(
        "session", kavtest::ProgramFolder::Options{.enter = true, .savesInside = true});
    if (!_folder->ok()) return fail("no program folder");
    std::error_code error;
    // The staged data is linked entry by entry, not copied. If the folder cannot be opened, the
    // iterator is at its end at once and the error is seen below.
    for (const fs::directory_entry& entry : fs::directory_iterator(_options.resources, error))
        fs::create_symlink(entry.path(), _folder->root() / "Resources" / entry.path().filename(), error);
    if (error || !fs::is_directory(fs::path(_options.resources) / "images"))
        return fail("no staged game data in [" + _options.resources + "]");
    // FileUtils remembers the full paths it has resolved, so anything looked up before the links
    // existed is forgotten here.
    FileUtils::getInstance()->purgeCachedEntries();
    GLViewImpl* view = GLViewImpl::createOffscreen("session", 1366, 768);
    if (!view) return fail("no offscreen view");
    // The director has its view before the app launches, so start-up code that asks for one gets
    // the offscreen view.
    Director::getInstance()->setOpenGLView(view);
    _app = std::make_unique<AppDelegate>();
    if (!_app->applicationDidFinishLaunching()) return fail("the start-up");
    _where = "title";
    // The splash and the title pass by themselves; the title pushes the map once its sheets are in.
    return until([] { return mapLayer() != nullptr; }, 120, "the world map");
}

bool Session::round() {
    _where = "map";
    if (!until([] { return mapLayer() != nullptr; }, 30, "the world map")) return false;
    settle(2);
    if (!dismissWindows()) return false;
    int level = 0;
    if (!launch(level)) return false;
    if (!battle(level)) return false;
    // battle() also returns true when the time ran out in the middle of a fight. There may be no
    // result screen then, and run() leaves the battle itself.
    if (timeUp()) return true;
    if (!result()) return false;
    _where = "map";
    settle(2);
    if (!dismissWindows()) return false;
    // Each round's reading is taken at the same point, on the map with its windows closed and
    // before the visits, so that the readings can be compared.
    _onMap.push_back(Gauges::read());
    reportRow("map" + std::to_string(_rounds), "map after the round");
    // The chain stops at the first visit that fails. Once the time is up, the remaining visits
    // return true at once and the round ends normally.
    const bool visited = visitWindow("shop", "the currency shop") &&
                         visitWindow("shopgear", "the gear shop") && visitInventory() && visitQuest();
    return visited;
}

bool Session::dismissWindows() {
    // A tutorial shown on a screen's own layer (the map's first hint) waits for a tap anywhere; one that
    // stays after a tap is a hint that closes by its event and lets the screen be used.
    Tutorial* tutorial = TutorialManager::getInstance()->getCurrent();
    if (tutorial && tutorial->isRunning() && windowsOpen() == 0) {
        const Size screen = Director::getInstance()->getVisibleSize();
        tapAt(Vec2(screen.width / 2, screen.height / 2));
        settle(1);
    }
    // The top layer is looked up again on each attempt, so stacked windows go one by one from the
    // top. Six attempts bound the loop when a window does not react.
    for (int attempt = 0; attempt < 6 && windowsOpen() > 0; ++attempt) {
        Node* top = topLayer();
        // The daily award is taken; other windows are closed.
        if (MenuItem* get = findButton(top, "get")) {
            tap(get);
        } else if (MenuItem* close = findButton(top, "close")) {
            tap(close);
        } else {
            // A tutorial waits for a tap anywhere; a window goes with the back key. The screen's middle
            // is tapped only for a tutorial: on a window it may press a card (the market's buy a pack).
            Tutorial* shown = TutorialManager::getInstance()->getCurrent();
            if (shown && shown->isRunning()) {
                const Size screen = Director::getInstance()->getVisibleSize();
                tapAt(Vec2(screen.width / 2, screen.height / 2));
                settle(0.2);
                // The tap may have closed the last window, and a back key sent now would go to the
                // screen underneath.
                if (windowsOpen() == 0) break;
            }
            backKey();
        }
        settle(1);
    }
    return windowsOpen() == 0 || fail("a window over the screen that neither a tap nor the back key closes");
}

bool Session::launch(int& level) {
    MapLayer* map = mapLayer();
    MenuItem* play = map ? findButton(map, "game") : nullptr;
    if (!play) return fail("the map's play button");
    tap(play);
    LaunchGameLayer* dialog = nullptr;
    // The condition stores the layer it finds in dialog, so a successful wait also delivers the
    // pointer used below.
    if (!until(
            [&dialog] {
                dialog = dynamic_cast<LaunchGameLayer*>(topLayer());
                return dialog != nullptr;
            },
            5, "the launch dialog"))
        return false;
    settle(1);
    level = static_cast<int>(dialog->getLevel());
    _where = "L" + std::to_string(level) + " loading";
    // The map's play button has the same name, so the search starts at the dialog to reach the
    // right one.
    MenuItem* start = findButton(dialog, "game");
    if (!start) return fail("the launch dialog's start button");
    tap(start);
    return until([] { return sceneIs<GameScene>() && GameLayer::current; }, 60, "the battle");
}

bool Session::battle(int level) {
    _where = "L" + std::to_string(level) + " battle";
    auto* scene = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
    // Both generators are seeded anew for each battle from the seed and the finished rounds: with
    // seed 5 the third battle starts from 7. What was drawn before the battle therefore has no
    // effect on the numbers it begins with.
    std::srand(_options.seed + static_cast<unsigned>(_rounds));
    RandomHelper::getEngine().seed(_options.seed + static_cast<unsigned>(_rounds));
    // The scripted player advances the game through this hook, so battle frames count toward the
    // clock and the minute rows like any others. The speed button is tried once per second of
    // play.
    _player.frameStep = [this](float) {
        frame();
        if (_options.fast && _frames % 30 == 0) pressSpeedButton();
    };
    // Seconds left for the battle: with a limit of 18000 frames and 17100 used, 30 remain. Loading
    // may have passed the limit already, hence the lower bound of zero in the call.
    const float remaining = static_cast<float>(_limitFrames - _frames) / 30.0f;
    const playertest::PlayReport played =
        _player.playRunning(scene, level, 0, playertest::Strategy::Build, std::max(remaining, 0.0f));
    // A battle cut off by the time limit is no failure, but it is not counted as a round either.
    if (!played.finished) return timeUp() || fail("the battle did not end");
    ++_rounds;
    if (played.won) ++_won;
    reportRound(played);
    return true;
}

void Session::pressSpeedButton() {
    // As a player would: once the button answers (after the first wave's entrance pan), with nothing
    // over the battle and no menu of the scripted player open.
    GameLayer* layer = GameLayer::current;
    // The speed factor check keeps the button from being pressed again once the battle runs fast,
    // as this is called every second.
    if (!layer || layer->getSpeedFactor() > 1 || windowsOpen() > 0 || layer->isLevelFinished()) return;
    if (layer->getSelectedTowerPlace() || layer->getSelectedUnit()) return;
    if (MenuItem* button = findButton(layer->getInterface(), "timefast")) tap(button);
}

bool Session::result() {
    _where += " result";
    VictoryMenu* menu = nullptr;
    if (!until(
            [&menu] {
                menu = findNode<VictoryMenu>(Director::getInstance()->getRunningScene());
                return menu != nullptr;
            },
            15, "the result screen"))
        return false;
    // The stars and the score count up.
    settle(4);
    if (MenuItem* close = findButton(menu, "close"))
        tap(close);
    else
        return fail("the result screen's way to the map");
    // Each wait that runs out records a failure, and fail() keeps the first. It is cleared so that
    // a question answered on the way leaves no trace, and only the last wait below may fail for
    // good.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (until([] { return sceneIs<MapScene>(); }, 3, "the map after the result")) return true;
        _failure.clear();
        // A question before leaving (the inventory's expansion when the awards do not fit) is declined.
        if (MenuItem* no = findButton(topLayer(), "no"))
            tap(no);
        else
            backKey();
    }
    return until([] { return sceneIs<MapScene>(); }, 3, "the map after the result");
}

// Opens one of the map's windows by the button's name, lets it run for three seconds and closes
// it. The text in what serves both as the session's place and as the wording of a failure.
bool Session::visitWindow(const char* button, const char* what) {
    if (timeUp()) return true;
    _where = std::string("map ") + what;
    MapLayer* map = mapLayer();
    MenuItem* item = map ? findButton(map, button) : nullptr;
    if (!item) return fail(std::string("the map's button to ") + what);
    tap(item);
    if (!until([] { return windowsOpen() > 0; }, 5, what)) return false;
    settle(3);
    return dismissWindows();
}

bool Session::visitInventory() {
    if (timeUp()) return true;
    _where = "inventory";
    MapLayer* map = mapLayer();
    MenuItem* item = map ? findButton(map, "garage") : nullptr;
    if (!item) return fail("the map's inventory button");
    tap(item);
    // The inventory is a scene of its own and not a window over the map, so the scene's type is
    // awaited here and not windowsOpen().
    if (!until([] { return sceneIs<InventoryScene>(); }, 5, "the inventory")) return false;
    settle(3);
    // Its own windows (a tutorial) first, then its close button.
    if (!dismissWindows()) return false;
    if (MenuItem* close = findButton(runningScene()->getMainLayer().get(), "close"))
        tap(close);
    else
        backKey();
    return until([] { return sceneIs<MapScene>(); }, 5, "the map after the inventory");
}

bool Session::visitQuest() {
    if (timeUp()) return true;
    _where = "map quests";
    MapLayer* map = mapLayer();
    ScrollMenu* quests = map ? map->getQuestsMenu() : nullptr;
    if (!quests || quests->getItems().empty()) return true;  // no quest is open yet
    mlMenuItem* icon = nullptr;
    for (const IntrusivePtr<mlMenuItem>& item : quests->getItems())
        if (item->isVisible() && item->isEnabled()) {
            icon = item.get();
            break;
        }
    // Having no quest that can be tapped is a normal state of the map, so the visit counts as
    // done.
    if (!icon) return true;
    tap(icon);
    if (!until([] { return windowsOpen() > 0; }, 5, "a quest's window")) return false;
    settle(2);
    // A quest done pays its award; the window then goes by itself.
    if (MenuItem* award = findButton(topLayer(), "award")) {
        tap(award);
        settle(2);
    }
    return dismissWindows();
}

bool Session::leaveBattle() {
    _where += " quit";
    GameLayer* layer = GameLayer::current;
    // Without a battle layer there is nothing to quit, and only the change to the map is awaited.
    if (!layer) return until([] { return sceneIs<MapScene>(); }, 10, "the map");
    // Whatever stands over the battle goes first (a tutorial, a result screen's question).
    if (VictoryMenu* menu = findNode<VictoryMenu>(Director::getInstance()->getRunningScene())) {
        if (MenuItem* close = findButton(menu, "close")) tap(close);
        return until([] { return sceneIs<MapScene>(); }, 10, "the map after the result");
    }
    if (!dismissWindows()) return false;
    if (!until([layer] { return findButton(layer->getInterface(), "pause"); }, 10, "the pause button"))
        return false;
    // No frame has run since the wait found the button, so this second search finds it too.
    tap(findButton(layer->getInterface(), "pause"));
    GamePauseLayer* pause = nullptr;
    if (!until(
            [&pause] {
                pause = dynamic_cast<GamePauseLayer*>(topLayer());
                return pause != nullptr;
            },
            5, "the pause window"))
        return false;
    settle(0.5);
    MenuItem* quit = findButton(pause, "quit");
    if (!quit) return fail("the pause window's quit button");
    tap(quit);
    return until([] { return sceneIs<MapScene>(); }, 10, "the map after quitting");
}

// Ends the game in dependency order: the engine's scenes go while the app object still exists,
// then the app, and the program folder only when no game code is left to use it. The log sink goes
// last, so lines logged during shutdown are still counted. It also works after a start() that
// failed halfway, since what was not created is skipped.
void Session::teardown() {
    if (_app) {
        Director* director = Director::getInstance();
        director->purgeDirector();
        director->setOpenGLView(nullptr);
        _app.reset();
    }
    _player.frameStep = nullptr;
    _folder.reset();
    setLogSink({});
}

// ---- reports ----

void Session::reportRow(const std::string& row, const std::string& where) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
    std::printf("%s\t%.0f\t%s\t%zu\t%s\n", row.c_str(), wall, Gauges::read().line().c_str(), _logCount,
                where.c_str());
    // Which textures hold the memory: the cache's list under every row on request.
    if (std::getenv("KAV_SESSION_TEXTURES"))
        std::printf("%s\n", Director::getInstance()->getTextureCache()->getCachedTextureInfo().c_str());
    // Flushed row by row, so the rows so far are kept if the process dies.
    std::fflush(stdout);
}

void Session::reportMinute() {
    // frame() calls this only on whole minutes, so the division is exact: frame 3600 gives row 2.
    reportRow(std::to_string(_frames / kFramesPerMinute), _where);
}

// battle() raises _rounds before calling this, so the first round is printed as 1.
void Session::reportRound(const playertest::PlayReport& played) {
    std::printf(
        "round %d: L%d %s, %d lanterns, %d stars, waves %d/%d, %d towers, %d upgrades, %.0f s of "
        "battle, at %.1f min\n",
        _rounds, played.level, played.won ? "won" : "lost", played.lives, played.stars, played.wavesReached,
        played.waves, played.towersBuilt, played.upgrades, played.seconds, playSeconds() / 60.0);
    std::fflush(stdout);
}

}  // namespace longsession
