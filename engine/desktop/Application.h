// The application object: the program's delegate derives from it and calls run() from main.
#pragma once

#include <string>

#include "base/ccMacros.h"

NS_CC_BEGIN

// Numeric values are part of the interface (the game stores them).
enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN
};

class ApplicationProtocol {
public:
    enum class Platform {
        OS_WINDOWS,
        OS_LINUX,
        OS_MAC,
        OS_ANDROID,
        OS_IPHONE,
        OS_IPAD,
        OS_BLACKBERRY,
        OS_NACL,
        OS_EMSCRIPTEN,
        OS_TIZEN,
        OS_WINRT,
        OS_WP8
    };

    virtual ~ApplicationProtocol() = default;

    // Called once the loop is ready; false ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual void setAnimationInterval(double interval) = 0;
    virtual void initGLContextAttrs() {}
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

class Application : public ApplicationProtocol {
public:
    // Registers the instance.
    Application();
    ~Application() override;

    static Application* getInstance();

    // initGLContextAttrs, applicationDidFinishLaunching, then the frame loop until the window closes
    // or the director ends; purges the director and returns the exit code.
    int run();

    void setAnimationInterval(double interval) override;
    // From the system's preferred locales.
    LanguageType getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override;
    // Does nothing here; the program never opens links from the engine.
    bool openURL(const std::string& url) override;

    // Window minimised / restored (called by the view).
    void notifyEnterBackground();
    void notifyEnterForeground();
    bool isInBackground() const { return _inBackground; }

    // Runs at most this many frames, then returns from run() (0 = no limit; for tests and demos).
    void setFrameLimit(unsigned int frames) { _frameLimit = frames; }

private:
    double _animationInterval = 1.0 / 60.0;
    bool _inBackground = false;
    unsigned int _frameLimit = 0;
    std::string _languageCode;
};

NS_CC_END
