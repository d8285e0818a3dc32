/*
 * Runs the program's life from launch to shutdown and answers questions about the system's
 * language. run() lets the delegate set up, takes the view from Director, then draws frames at a
 * steady pace until the window closes, the director ends or the frame limit is reached. The
 * delegate must therefore have given Director a view by the time applicationDidFinishLaunching()
 * returns. Background changes come in through the notify methods, which pass on only real changes.
 */
#include "desktop/Application.h"

#include <SDL.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>

#include "base/Console.h"
#include "base/Director.h"
#include "desktop/GLView.h"

NS_CC_BEGIN

namespace {
Application* s_application = nullptr;

struct LanguageCode {
    const char* code;
    LanguageType type;
};
// Codes are in lower case, as getCurrentLanguageCode() returns them. Norwegian appears under three
// codes.
const LanguageCode kLanguages[] = {
    {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN}, {"no", LanguageType::NORWEGIAN},
    {"nn", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},    {"tr", LanguageType::TURKISH},
    {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},  {"bg", LanguageType::BULGARIAN},
};

// A steady clock does not jump when the system time is set. Its zero point is arbitrary, so only
// differences between two readings mean anything.
double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Application::Application() {
    s_application = this;
}

Application::~Application() {
    // A later Application may have registered itself since; its entry must stay.
    if (s_application == this) s_application = nullptr;
}

Application* Application::getInstance() {
    return s_application;
}

void Application::setAnimationInterval(double interval) {
    // Zero and negative intervals are ignored. In run() this value counts only while the director
    // has no positive interval of its own.
    if (interval > 0) _animationInterval = interval;
}

int Application::run() {
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return 1;

    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        log("Application: no view was set [%s]", "run");
        director->purgeDirector();
        return 1;
    }
    // This reference keeps the view valid through purgeDirector(), so that end() can still be
    // called on it afterwards.
    view->retain();
    if (director->getAnimationInterval() > 0) _animationInterval = director->getAnimationInterval();

    // The first frame (the splash) is drawn at once, not an interval after the start.
    double next = nowSeconds();
    unsigned int frames = 0;
    while (!view->windowShouldClose() && !director->isEndRequested()) {
        const double now = nowSeconds();
        // Read anew on every pass, so a changed interval takes effect from the next frame.
        const double interval =
            director->getAnimationInterval() > 0 ? director->getAnimationInterval() : _animationInterval;
        // With an interval of 16.7 ms and a frame due at 100, waking at 103 sets the next one to
        // 116.7, not 119.7. Waking at 150 is more than an interval late, so the next is due at
        // 166.7.
        if (now >= next) {
            // Frames keep to a fixed rhythm, so that waking a little late does not make every frame
            // longer; after a stall of more than a frame the rhythm starts anew rather than catching up.
            next = now - next > interval ? now + interval : next + interval;
            // The next due time is already set, so the frame's own work counts towards the
            // interval: after 5 ms of work about 11.7 ms of sleep remain.
            director->mainLoop();
            if (_frameLimit && ++frames >= _frameLimit) break;
        } else {
            // Asleep until the next frame is due: spinning for the last bit cost a core at times.
            std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        }
    }
    director->purgeDirector();
    view->end();
    view->release();
    return 0;
}

// A language that is not in the table gives ENGLISH.
LanguageType Application::getCurrentLanguage() {
    std::string code = getCurrentLanguageCode();
    for (const auto& l : kLanguages)
        if (code == l.code) return l.type;
    return LanguageType::ENGLISH;
}

// The pointer leads into _languageCode and holds until the next call or the end of this object;
// copy the text to keep it. Without a system locale the code is "en".
const char* Application::getCurrentLanguageCode() {
    _languageCode = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) _languageCode = locales[0].language;
        SDL_free(locales);
    }
    // tolower() needs a value in the unsigned char range; a plain char may be negative.
    for (char& c : _languageCode)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return _languageCode.c_str();
}

ApplicationProtocol::Platform Application::getTargetPlatform() {
    return Platform::OS_LINUX;
}

bool Application::openURL(const std::string&) {
    return false;
}

void Application::notifyEnterBackground() {
    if (_inBackground) return;
    // The flag changes before the callback, so isInBackground() is already true inside it and a
    // repeated notice does nothing.
    _inBackground = true;
    applicationDidEnterBackground();
}

void Application::notifyEnterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    applicationWillEnterForeground();
}

NS_CC_END
