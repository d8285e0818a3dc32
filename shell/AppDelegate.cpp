/*
 * Starts the game and ties its settings, services and scenes together. Start-up goes from the save
 * folder's lock through user data, search paths, macros, factory types and services to the window,
 * the design resolution and the first scene; a busy save folder or a missing view ends it early.
 * The sound, music and fullscreen choices are kept in the user data, which the listeners write and
 * the hooks read. After start-up the class works through callbacks: language changes, the end of
 * the splash, dialog answers and moves to and from the background.
 */
#include "shell/AppDelegate.h"

#include <map>

#include "SimpleAudioEngine.h"
#include "app/data/ScoreCounter.h"
#include "app/services/ProductTable.h"
#include "app/services/ServiceEmulations.h"
#include "app/services/ServicePlugin.h"
#include "app/services/Store.h"
#include "app/services/mlStatistic.h"
#include "campaign/title/TitleLayer.h"
#include "framework/behaviour/Events.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/mlUserData.h"
#include "platform/FolderLock.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/Macroses.h"
#include "framework/resources/AudioEngine.h"
#include "framework/resources/Language.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/SaveFailureNotice.h"
#include "framework/widgets/mlMenuItem.h"
#include "shell/CompanionFiles.h"
#include "shell/Milestones.h"
#include "shell/SplashScene.h"
#include "shell/StartupRegistry.h"
#include "shell/WindowSize.h"

NS_CC_BEGIN

namespace {

// Each listener list has its own ids, so one number serves for several lists; the destructor
// removes the language listener by it.
constexpr int kListenerId = 0;
constexpr int kRestartListenerId = 1;
constexpr int kPersistentCurrency = 1;

// Which provider serves which kind of service; the first of a kind is the one used.
void fillServiceProviders() {
    ServicePlugin* services = ServicePlugin::getInstance();
    services->addProvider(ServicePlugin::kAnalytics, ServicePlugin::kAnalyticsProvider);
    services->addProvider(ServicePlugin::kLoadingScreenAdvert, ServicePlugin::kAdvertisingA);
    // Two providers are given for this kind, so the order of these two lines decides:
    // kAdvertisingB is the one used.
    services->addProvider(ServicePlugin::kInterstitial, ServicePlugin::kAdvertisingB);
    services->addProvider(ServicePlugin::kInterstitial, ServicePlugin::kAdvertisingA);
    services->addProvider(ServicePlugin::kRewardedVideo, ServicePlugin::kAdcolony);
}

bool useFullscreen() {
    return gameUserData().get<bool>("use_fullscreen", true);
}

}  // namespace

// initServices sets _listening once the language listener is added, so a start that ended at the
// save folder has nothing to remove. The language object may also be gone by now, and is then not
// asked for again.
AppDelegate::~AppDelegate() {
    if (_listening && !Language::isShutDown()) Language::getInstance()->changeListeners().remove(kListenerId);
    stopWatchingSaveFailures();
    runExitLaunchers();
}

// Null when the engine's application object is of another type.
AppDelegate* AppDelegate::current() {
    return dynamic_cast<AppDelegate*>(Application::getInstance());
}

// The order carries dependencies: the window needs the language for its title and the user data
// for the fullscreen choice, the design resolution needs the window's frame size, and the first
// scene needs a view to be shown in.
bool AppDelegate::applicationDidFinishLaunching() {
    // Before the first read of the save, which refreshes its backup: a second copy writes nothing.
    if (!holdSaveFolder()) return false;
    gameUserData();
    setupSearchPaths();
    setupAudioAndMacros();
    registerFactoryTypes();
    initServices();
    if (!createWindow()) {
        log("Application: no view to show the game in [%s]",
            Language::getInstance()->string("Kavrinth").c_str());
        return false;
    }
    applyDesignResolution();
    Director::getInstance()->setDisplayStats(false);
    runFirstScene();
    watchMilestones();
    watchSaveFailures();
    return true;
}

bool AppDelegate::holdSaveFolder() {
    // One lock for the process: a start that runs again (tests) holds what it held.
    static platform::FolderLock lock;
    FileUtils* files = FileUtils::getInstance();
    const std::string folder = files->getWritablePath();
    // Created before locking, because the lock opens the folder itself: on a first start a folder
    // not yet there would give Unavailable, and the game would go on without holding it.
    files->createDirectory(folder);
    // A folder that cannot be opened cannot be saved in either: the save's own notice tells of that.
    if (lock.lock(folder) != platform::FolderLockState::Busy) return true;
    log("Application: the game is already running on the save folder [%s]", folder.c_str());
    // The texts are not loaded yet: both languages at once.
    MessageBox(("Kavrinth is already running. This copy closes without saving.\n"
                "Кавринт уже запущен. Эта копия закроется, ничего не сохранив.\n\n" +
                folder)
                   .c_str(),
               "Kavrinth");
    return false;
}

// Runs at start-up and again from onLanguageChanged, so that the paths are rebuilt after each
// change of language.
void AppDelegate::setupSearchPaths() {
    // The localisation files are found under "Resources/" before the language is known.
    FileUtils::getInstance()->addSearchPath("Resources/");
    Language::getInstance()->rebuildSearchPaths();
}

void AppDelegate::setupAudioAndMacros() {
    std::map<std::string, std::string> sounds;
    xmlLoader::load_map(sounds, "ini/sounds.xml");
    for (const auto& [name, value] : sounds)
        xmlLoader::set_macro(name, value);
    xmlLoader::set_macro("sound_dir", "audio/sound_wav/");
    xmlLoader::set_macro("sound_ext", ".wav");
    xmlLoader::set_macro("music_dir", "audio/music_wav/");
    xmlLoader::set_macro("music_ext", ".wav");
    xmlLoader::set_macro("MOBILE_visible", "no");
    xmlLoader::set_macro("PLATFORM_PC", "yes");
    xmlLoader::set_macro("PLATFORM_MOBILE", "no");
    // Taken from the saved choice here and set again by toggleFullscreen, so that the macro
    // follows the setting.
    xmlLoader::set_macro("fullscreen", useFullscreen() ? "on" : "off");
    setBonusItemMacros();
}

void AppDelegate::registerFactoryTypes() {
    registerStartupTypes(*Factory::getInstance());
}

// Several callbacks set here capture this, so the delegate has to stay alive for as long as they
// can be called; main keeps it on its stack while the main loop runs.
void AppDelegate::initServices() {
    createStartupSingletons();
    EventScene::sceneFactory = &createSceneByName;
    fillServiceProviders();
    // The statistics collector takes the data-driven statistics events from the start on.
    mlStatistic::getInstance();
    tapjoy::pointsCallback = [this](int amount) { onTapPoints(amount); };

    // Each setting has two directions: the listener stores a change in the user data, and the hook
    // below answers from there.
    AudioEngine::soundSettingListeners().add(kListenerId, [this](bool on) { storeSoundEnabled(on); });
    AudioEngine::musicSettingListeners().add(kListenerId, [this](bool on) { storeMusicEnabled(on); });
    AudioEngine::setSoundOnHook([this] { return isSoundEnabled(); });
    AudioEngine::setMusicOnHook([this] { return isMusicEnabled(); });

    playservices::addConnectedListener([this] { onPlayServicesConnected(); });
    for (const std::string& product : inapp::getStartupProducts())
        inapp::requestDetails(product, {});

    Language::getInstance()->changeListeners().add(kListenerId, [this] { onLanguageChanged(); });
    _listening = true;
}

bool AppDelegate::createWindow() {
    UserDefault::getInstance()->flush();
    Director* director = Director::getInstance();
    // A view that exists already is kept, so a start that runs again opens no second window.
    if (director->getOpenGLView()) return true;

    const std::string title = Language::getInstance()->string("Kavrinth", 10);
    GLViewImpl* view = nullptr;
    if (useFullscreen()) {
        view = GLViewImpl::createWithFullScreen(title);
    } else {
        // The desktop size was recorded in main, before the application object existed.
        const PixelSize window = windowSizeForDesktop(recordedDesktopSize());
        view = GLViewImpl::createWithRect(
            title, Rect(0, 0, static_cast<float>(window.width), static_cast<float>(window.height)), 1.0f);
    }
    if (!view) return false;
    view->setIcon(kWindowIcon);
    // applyDesignResolution gets the view back from the director, so it must be handed over here
    // first.
    director->setOpenGLView(view);
    return true;
}

void AppDelegate::applyDesignResolution() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    const Size design = designSizeForFrame(view->getFrameSize());
    // SHOW_ALL scales by the smaller of the two ratios, so the whole design stays visible and the
    // rest of the frame is left as bars. A 1000x500 design in a 2000x1500 frame is scaled by 2,
    // not 3, and leaves 500 of the height unused.
    view->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::SHOW_ALL);
    // Screen-relative points are read against the design size, which is only now known.
    resetScreenSizeOfPoints();
}

// The splash calls onSplashFinished when it is done. If it cannot be created, the title scene
// takes its place as the first scene.
void AppDelegate::runFirstScene() {
    IntrusivePtr<Scene> scene(create<SplashScene>(kSplashFolder, [this] { onSplashFinished(); }));
    if (!scene) scene = createTitleScene();
    if (scene) Director::getInstance()->runWithScene(scene);
}

IntrusivePtr<Scene> createTitleScene() {
    IntrusivePtr<TitleLayer> title = create<TitleLayer>();
    if (!title) return nullptr;
    return IntrusivePtr<Scene>(create<SmartScene>(IntrusivePtr<Layer>(title)));
}

void AppDelegate::onLanguageChanged() {
    setupSearchPaths();
}

// pushScene leaves the splash scene on the director's stack beneath the title. If no title scene
// can be made, the splash stays the running scene.
void AppDelegate::onSplashFinished() {
    if (IntrusivePtr<Scene> title = createTitleScene()) Director::getInstance()->pushScene(title);
}

// Saves the opposite choice and leaves the present window as it is: createWindow reads the setting
// only when it opens a window, hence the restart dialog. The choice is saved before the question
// is put, so it holds for the next start whatever the answer.
void AppDelegate::toggleFullscreen(mlMenuItem* item) {
    const bool now = !useFullscreen();
    gameUserData().set<bool>("use_fullscreen", now);
    saveGameUserData();
    xmlLoader::set_macro("fullscreen", now ? "on" : "off");
    // The item carries the image names for both states as its parameters "on" and "off". With
    // fullscreen saved as true, a press makes now false and the "off" image is set.
    if (item) item->setImageNormal(item->getParamCollection().get(now ? "on" : "off"));

    IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(kRestartDialog, "use_fullscreen", false);
    if (!dialog) return;
    dialog->getAnswerListeners().add(kRestartListenerId,
                                     [this](int answer) { return onRestartDialogAnswer(answer); });
    // The dialog needs a SmartScene to be pushed on; over any other scene it is not shown, though
    // the new choice is already saved.
    if (auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene()))
        scene->pushLayer(IntrusivePtr<Layer>(dialog), true);
}

bool AppDelegate::onRestartDialogAnswer(int answer) {
    // The answer is tested as a set of bits, so other flags beside kConfirmed do not matter.
    // Ending the director closes the game, and the next start opens the window in the chosen mode.
    if (answer & DialogConfirm::kConfirmed) Director::getInstance()->end();
    return true;
}

void AppDelegate::onTapPoints(int amount) {
    // Overwritten, not summed: after amounts of 30 and then 20 it reads 20, while both amounts are
    // also passed to the score counter.
    gameUserData().set<int>("tappoints", amount);
    // Saves the store, so that "tappoints" is kept even when nothing was paid.
    ScoreCounter::getInstance()->add(kPersistentCurrency, amount, true);
}

void AppDelegate::onPlayServicesConnected() {
    // The key is part of the saved data; spelled in another way, it would not find a flag saved
    // before.
    gameUserData().set<bool>("playServesesIsWasConnected", true);
    saveGameUserData();
}

// Called by the listener from initServices; saving at once keeps the choice even if the program
// ends abruptly.
void AppDelegate::storeSoundEnabled(bool on) {
    gameUserData().set<bool>("sound_enabled", on);
    saveGameUserData();
}

void AppDelegate::storeMusicEnabled(bool on) {
    gameUserData().set<bool>("music_enabled", on);
    saveGameUserData();
}

// A save without the key counts as on, so a new player hears sound.
bool AppDelegate::isSoundEnabled() {
    return gameUserData().get<bool>("sound_enabled", true);
}

bool AppDelegate::isMusicEnabled() {
    return gameUserData().get<bool>("music_enabled", true);
}

// Statistics are flushed first, since a program in the background can be ended without further
// notice. Animation, effects and music are then halted until applicationWillEnterForeground starts
// them again.
void AppDelegate::applicationDidEnterBackground() {
    mlStatistic::getInstance()->flush();
    Director::getInstance()->stopAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseAllEffects();
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    mlStatistic::getInstance();
    Director::getInstance()->startAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeAllEffects();
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}

NS_CC_END
