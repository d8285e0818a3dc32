/*
 * Plays music and effects through SimpleAudioEngine. The switches, hooks, listeners and counts of
 * looping effects live in one function-local static, so the static methods can use them before the
 * singleton exists; the instance itself holds just the current track name and the effects played
 * this frame. A name passes the on/off switch, macro expansion and playable() before it reaches
 * the engine. Hooks must be installed before the singleton is created, because onCreate reads them
 * once.
 */
#include "framework/resources/AudioEngine.h"

#include <set>

#include "SimpleAudioEngine.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/documents/mlUserData.h"

NS_CC_BEGIN

namespace {

constexpr float kVolumeOn = 0.8f;
const char* const kFrameResetKey = "AudioEngine";

// A looping effect under its expanded path: count is how many successful playEffect calls still
// hold id. At 0 the entry stays in the map but its id is stale.
struct LoopedEffect {
    unsigned int id = 0;
    int count = 0;
};

// One per program, shared by the hooks the start-up installs before the first access.
struct AudioSettings {
    bool soundOn = true;
    bool musicOn = true;
    std::function<bool()> soundOnHook;
    std::function<bool()> musicOnHook;
    Observer<bool> soundListeners;
    Observer<bool> musicListeners;
    std::map<std::string, LoopedEffect> looped;
    std::set<std::string> missing;  // files named but not shipped, logged once each
};

AudioSettings& settings() {
    static AudioSettings instance;
    return instance;
}

CocosDenshion::SimpleAudioEngine* engine() {
    return CocosDenshion::SimpleAudioEngine::getInstance();
}

// Whether the expanded name is a file that can be played. Data naming a sound that was not shipped is
// told once, not at every shot that would play it.
bool playable(const std::string& path) {
    if (!checkResourceName(path)) return false;
    if (FileUtils::getInstance()->isFileExist(path)) return true;
    // insert reports true just for a path not yet in the set, which limits the log line to the
    // first request.
    if (settings().missing.insert(path).second)
        log("AudioEngine: no such sound or music file [%s]", path.c_str());
    return false;
}

}  // namespace

void AudioEngine::onCreate() {
    AudioSettings& s = settings();
    // Going through the setters also sets the engine volume and tells the listeners, so once
    // bindSettings has run, creation writes the starting values back to the user data.
    setSoundEnabled(s.soundOnHook ? s.soundOnHook() : true);
    setMusicEnabled(s.musicOnHook ? s.musicOnHook() : true);
    scheduleFrameReset();
}

// Destroyed with the other singletons after the main loop has ended, when no frame calls it any more.
AudioEngine::~AudioEngine() = default;

void AudioEngine::scheduleFrameReset() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // The scheduler knows a callback by target and key, so the repeated calls from playEffect add
    // no second one.
    if (scheduler->isScheduled(kFrameResetKey, this)) return;
    // A director made anew (tests, a restart of the loop) has lost the reset: the set starts over with it.
    _playedThisFrame.clear();
    scheduler->schedule([this](float) { _playedThisFrame.clear(); }, this, 0.0f, false, kFrameResetKey);
}

void AudioEngine::setSoundEnabled(bool on) {
    AudioSettings& s = settings();
    engine()->setEffectsVolume(on ? kVolumeOn : 0.0f);
    // Listeners run before the stored switch changes: isSoundEnabled() asked inside one still
    // gives the old value. Music works the same way.
    s.soundListeners.notify(on);
    s.soundOn = on;
    if (!on) {
        engine()->stopAllEffects();
        // The loops have just been stopped, so their counts must go too; a leftover count would
        // make the next looped request return a dead id without starting anything.
        s.looped.clear();
    }
}

void AudioEngine::setMusicEnabled(bool on) {
    AudioSettings& s = settings();
    engine()->setBackgroundMusicVolume(on ? kVolumeOn : 0.0f);
    s.musicListeners.notify(on);
    s.musicOn = on;
    if (!on) {
        engine()->stopBackgroundMusic(false);
    } else if (!_currentMusic.empty()) {
        // musicOn is already true here, otherwise playMusic would merely store the name again. The
        // stored name is emptied first, or playMusic would take the track for one already playing
        // and return. Switching on while music is on therefore restarts the track.
        std::string name = std::move(_currentMusic);
        _currentMusic.clear();
        playMusic(name);
    }
}

bool AudioEngine::isSoundEnabled() {
    return settings().soundOn;
}

bool AudioEngine::isMusicEnabled() {
    return settings().musicOn;
}

void AudioEngine::playMusic(const std::string& name) {
    if (!settings().musicOn) {
        _currentMusic = name;
        return;
    }
    // Names are compared as given, before macros are expanded.
    if (name == _currentMusic) return;
    _currentMusic = name;
    std::string path = xmlLoader::expand_macros(name);
    if (!playable(path)) return;
    path = FileUtils::getInstance()->fullPathForFilename(path);
    engine()->stopBackgroundMusic(false);
    engine()->playBackgroundMusic(path.c_str(), true);
}

int AudioEngine::playEffect(const std::string& name, bool looped) {
    AudioSettings& s = settings();
    if (!s.soundOn) return -1;
    scheduleFrameReset();
    std::string path = xmlLoader::expand_macros(name);
    // The path is entered before the file test and for looping effects too. A second request in
    // the same frame gets -1 and adds nothing to the count, so that caller has no share to give
    // back.
    if (!_playedThisFrame.insert(path).second) return -1;
    if (!playable(path)) return -1;

    if (!looped) return static_cast<int>(engine()->playEffect(path.c_str(), false, 1.0f, 0.0f, 1.0f));

    LoopedEffect& effect = s.looped[path];
    // Two users in different frames: the first starts the loop, say id 7, with count 1; the second
    // gets 7 again with count 2. The first stopEffect(7) leaves 1 and the sound goes on, the
    // second reaches 0 and stops it.
    if (effect.count == 0) effect.id = engine()->playEffect(path.c_str(), true, 1.0f, 0.0f, 1.0f);
    ++effect.count;
    return static_cast<int>(effect.id);
}

void AudioEngine::stopEffect(int id) {
    for (auto& [path, effect] : settings().looped) {
        // Entries at 0 are skipped because their id is old. An id that matches no held loop, such
        // as that of a one-shot effect, goes straight to the engine below.
        if (static_cast<int>(effect.id) != id || effect.count == 0) continue;
        if (--effect.count == 0) engine()->stopEffect(effect.id);
        return;
    }
    engine()->stopEffect(static_cast<unsigned int>(id));
}

void AudioEngine::setSoundOnHook(std::function<bool()> hook) {
    settings().soundOnHook = std::move(hook);
}

void AudioEngine::setMusicOnHook(std::function<bool()> hook) {
    settings().musicOnHook = std::move(hook);
}

Observer<bool>& AudioEngine::soundSettingListeners() {
    return settings().soundListeners;
}

Observer<bool>& AudioEngine::musicSettingListeners() {
    return settings().musicListeners;
}

// The hooks and listeners keep the bare pointer inside the static settings, so userData must
// outlive every later switch change. A null pointer leaves the earlier hooks in place.
void AudioEngine::bindSettings(mlUserData* userData, int listenerId) {
    if (!userData) return;
    setSoundOnHook([userData] { return userData->get<bool>("sound_enabled", true); });
    setMusicOnHook([userData] { return userData->get<bool>("music_enabled", true); });
    soundSettingListeners().add(listenerId,
                                [userData](bool on) { userData->set<bool>("sound_enabled", on); });
    musicSettingListeners().add(listenerId,
                                [userData](bool on) { userData->set<bool>("music_enabled", on); });
}

NS_CC_END
