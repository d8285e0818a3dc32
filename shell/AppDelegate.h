// The program's application object. When the engine has finished launching it prepares the game in a
// fixed order (user data, search paths, sound names and platform macros, type registrations, singletons
// and service hooks, window, design resolution) and runs the splash scene; it answers the background and
// foreground notifications, toggles full-screen mode for the next start, and opens the companion files
// when the program ends.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class mlMenuItem;

class AppDelegate : public Application {
public:
    AppDelegate() = default;
    // Drops its language listener, then runs the exit launchers.
    ~AppDelegate() override;

    // The running program's delegate; null when there is none.
    static AppDelegate* current();

    // The start-up; false, with a log line, when no view can be had.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The save folder held for this process; false, told to the player, when another copy holds it.
    bool holdSaveFolder();
    void setupSearchPaths();
    void setupAudioAndMacros();
    void registerFactoryTypes();
    void initServices();
    // Opens the window unless the director has a view already; false when it still has none.
    bool createWindow();
    void applyDesignResolution();
    void runFirstScene();

    void onLanguageChanged();
    void onSplashFinished();

    // The settings action: flips and saves "use_fullscreen" and asks to restart. item shows the setting
    // by its "on" and "off" parameters; it may be null.
    void toggleFullscreen(mlMenuItem* item);
    // A confirmed answer ends the program; the dialog closes whatever the answer.
    bool onRestartDialogAnswer(int answer);

    // Service callbacks, on the main loop.
    void onTapPoints(int amount);
    void onPlayServicesConnected();

    // The audio switches, kept in the user data and saved at once.
    void storeSoundEnabled(bool on);
    void storeMusicEnabled(bool on);
    bool isSoundEnabled();
    bool isMusicEnabled();

    static constexpr const char* kSplashFolder = "publisher";
    static constexpr const char* kRestartDialog = "ini/dialogs/restart_app.xml";
    static constexpr const char* kWindowIcon = "images/icon.png";

private:
    bool _listening = false;
};

// A new title layer wrapped as the main layer of a new scene; null when either cannot be made.
IntrusivePtr<Scene> createTitleScene();

NS_CC_END
