/*
 * Plays one music track and many overlapping effects through SDL_mixer. The singleton opens the
 * device when it is built, and the public calls check ready() or liveChannel() before they touch
 * the mixer, so without a device they only keep ids and volumes. An effect call goes from path to
 * cached chunk to mixer channel; the id handed out is tied to that channel by two records,
 * channels and channelOfId, which must agree for the id to count as live. Music has its own single
 * slot, identified by the path it was loaded from.
 */
#include "SimpleAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Console.h"
#include "desktop/FileUtils.h"

namespace CocosDenshion {

namespace {

SimpleAudioEngine* s_instance = nullptr;

constexpr int kInitialChannels = 32;
// Enough for every effect a busy battle starts at once; beyond it new effects are dropped.
constexpr int kMaxChannels = 512;

int toMixVolume(float v) {
    // Adding 0.5 rounds to the nearest step. With the mixer's maximum of 128, 0.7 gives 89.6 + 0.5
    // and so 90.
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

std::string resolve(const char* filePath) {
    if (!filePath || !*filePath) return {};
    return cocos2d::FileUtils::getInstance()->fullPathForFilename(filePath);
}

}  // namespace

struct SimpleAudioEngine::Impl {
    struct Channel {
        unsigned int id = 0;  // the effect the channel was last given
        float gain = 1.0f;
    };

    bool open = false;
    // Set only when this object started the SDL audio subsystem; otherwise closing must leave it
    // running for whoever did.
    bool ownsSubsystem = false;
    unsigned int nextId = 1;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;

    std::unordered_map<std::string, Mix_Chunk*> chunks;  // null: the file failed to load
    // Indexed by mixer channel number, so its size has to follow each Mix_AllocateChannels call.
    std::vector<Channel> channels;
    // May hold ids of effects that have ended; liveChannel() filters them and forgetFinished()
    // removes them.
    std::unordered_map<unsigned int, int> channelOfId;

    Mix_Music* music = nullptr;
    std::string musicPath;

    // SDL may have been shut down underneath us (static destructors at exit).
    bool ready() const { return open && SDL_WasInit(SDL_INIT_AUDIO) != 0; }

    void openDevice() {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                cocos2d::log("SimpleAudioEngine: no audio device [%s], sound is off", SDL_GetError());
                return;
            }
            ownsSubsystem = true;
        }
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            cocos2d::log("SimpleAudioEngine: cannot open audio [%s], sound is off", Mix_GetError());
            if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ownsSubsystem = false;
            return;
        }
        open = true;
        // Sized by what the mixer reports as allocated, not by what was requested.
        channels.resize(Mix_AllocateChannels(kInitialChannels));
    }

    void closeDevice() {
        // Playback stops first, because the music and chunks freed below may still be in use by
        // the mixer.
        if (ready()) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
        }
        if (music) Mix_FreeMusic(music);
        music = nullptr;
        for (auto& [path, chunk] : chunks)
            if (chunk) Mix_FreeChunk(chunk);
        chunks.clear();
        if (open) Mix_CloseAudio();
        open = false;
        if (ownsSubsystem && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem = false;
    }

    Mix_Chunk* chunkFor(const char* filePath) {
        std::string key = filePath ? filePath : "";
        auto it = chunks.find(key);
        // A null entry is returned as well, so a file that failed to load is neither read nor
        // logged again until unloadEffect() removes the entry. The key is the path as passed in,
        // not the resolved one.
        if (it != chunks.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        std::string full = resolve(filePath);
        if (!full.empty()) chunk = Mix_LoadWAV(full.c_str());
        if (!chunk) cocos2d::log("SimpleAudioEngine: cannot load sound [%s]", key.c_str());
        chunks.emplace(key, chunk);
        return chunk;
    }

    // The channel that still plays (or holds paused) the effect, or -1.
    int liveChannel(unsigned int id) const {
        if (!ready()) return -1;
        auto it = channelOfId.find(id);
        if (it == channelOfId.end()) return -1;
        int c = it->second;
        // Channels are reused, so the map alone is not enough. If effect 5 ended on channel 0 and
        // effect 9 now plays there, channels[0].id is 9 and a lookup of 5 gives -1. Mix_Playing
        // also reports paused channels.
        if (c >= static_cast<int>(channels.size()) || channels[c].id != id || !Mix_Playing(c)) return -1;
        return c;
    }

    int playOnFreeChannel(Mix_Chunk* chunk, int loops) {
        int c = Mix_PlayChannel(-1, chunk, loops);
        // Each failure doubles the channel count, from 32 through 64, 128 and 256 to 512, and
        // tries again; at the limit the -1 is returned and the effect is dropped.
        while (c < 0 && static_cast<int>(channels.size()) < kMaxChannels) {
            channels.resize(Mix_AllocateChannels(std::min<int>(channels.size() * 2, kMaxChannels)));
            c = Mix_PlayChannel(-1, chunk, loops);
        }
        return c;
    }

    void forgetFinished() {
        // Keeps the id map from growing with effects that ended on their own.
        if (channelOfId.size() < channels.size() * 4) return;
        for (auto it = channelOfId.begin(); it != channelOfId.end();) {
            if (liveChannel(it->first) < 0)
                it = channelOfId.erase(it);
            else
                ++it;
        }
    }
};

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (!s_instance) s_instance = new SimpleAudioEngine();
    return s_instance;
}

void SimpleAudioEngine::end() {
    delete s_instance;
    s_instance = nullptr;
}

SimpleAudioEngine::SimpleAudioEngine() : _impl(std::make_unique<Impl>()) {
    _impl->openDevice();
}

SimpleAudioEngine::~SimpleAudioEngine() {
    _impl->closeDevice();
}

bool SimpleAudioEngine::isAudioAvailable() const {
    return _impl->ready();
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath) {
    if (!_impl->ready() || !filePath) return;
    if (_impl->music && _impl->musicPath == filePath) return;
    // The new file is loaded before the old music is halted, so a failed load leaves the current
    // track playing.
    std::string full = resolve(filePath);
    Mix_Music* m = full.empty() ? nullptr : Mix_LoadMUS(full.c_str());
    if (!m) {
        cocos2d::log("SimpleAudioEngine: cannot load music [%s]", filePath);
        return;
    }
    Mix_HaltMusic();
    if (_impl->music) Mix_FreeMusic(_impl->music);
    _impl->music = m;
    _impl->musicPath = filePath;
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    if (!_impl->ready() || !filePath) return;
    preloadBackgroundMusic(filePath);
    // Detects a failed preload: the slot then still holds the earlier track, whose path differs,
    // and that track must not be restarted in place of the requested one.
    if (!_impl->music || _impl->musicPath != filePath) return;
    Mix_VolumeMusic(toMixVolume(_impl->musicVolume));
    Mix_PlayMusic(_impl->music, loop ? -1 : 0);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!_impl->ready()) return;
    Mix_HaltMusic();
    // Without releaseData the track stays loaded, and playing the same path again needs no file
    // access.
    if (releaseData && _impl->music) {
        Mix_FreeMusic(_impl->music);
        _impl->music = nullptr;
        _impl->musicPath.clear();
    }
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (_impl->ready()) Mix_PauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (_impl->ready()) Mix_ResumeMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    if (_impl->ready() && Mix_PlayingMusic()) Mix_RewindMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic() const {
    // Tells whether a track is loaded, not whether it is playing.
    return _impl->ready() && _impl->music != nullptr;
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic stays true while the music is paused, hence the second test.
    return _impl->ready() && Mix_PlayingMusic() && !Mix_PausedMusic();
}

float SimpleAudioEngine::getBackgroundMusicVolume() const {
    return _impl->musicVolume;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    _impl->musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_impl->ready()) Mix_VolumeMusic(toMixVolume(_impl->musicVolume));
}

float SimpleAudioEngine::getEffectsVolume() const {
    return _impl->effectsVolume;
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _impl->effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!_impl->ready()) return;
    // Each channel keeps its own gain: an effects volume of 0.5 and a gain of 0.5 give 0.25. Idle
    // channels are set too, which does no harm since playEffect() sets the volume again.
    for (int c = 0; c < static_cast<int>(_impl->channels.size()); ++c)
        Mix_Volume(c, toMixVolume(_impl->effectsVolume * _impl->channels[c].gain));
}

unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float /*pitch*/, float /*pan*/,
                                           float gain) {
    // The id is taken before anything can fail, so callers get one in every case. Zero is skipped
    // when the counter wraps.
    unsigned int id = _impl->nextId++;
    if (_impl->nextId == 0) _impl->nextId = 1;
    if (!_impl->ready()) return id;
    Mix_Chunk* chunk = _impl->chunkFor(filePath);
    if (!chunk) return id;
    int c = _impl->playOnFreeChannel(chunk, loop ? -1 : 0);
    if (c < 0) return id;
    _impl->forgetFinished();
    auto& channel = _impl->channels[c];
    channel.id = id;
    channel.gain = std::clamp(gain, 0.0f, 1.0f);
    // A mixer channel keeps the volume of its previous effect, so it must be set on each play.
    Mix_Volume(c, toMixVolume(_impl->effectsVolume * channel.gain));
    _impl->channelOfId[id] = c;
    return id;
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId) {
    int c = _impl->liveChannel(soundId);
    if (c >= 0) Mix_Pause(c);
}

void SimpleAudioEngine::pauseAllEffects() {
    if (_impl->ready()) Mix_Pause(-1);
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId) {
    int c = _impl->liveChannel(soundId);
    if (c >= 0) Mix_Resume(c);
}

void SimpleAudioEngine::resumeAllEffects() {
    if (_impl->ready()) Mix_Resume(-1);
}

void SimpleAudioEngine::stopEffect(unsigned int soundId) {
    int c = _impl->liveChannel(soundId);
    if (c >= 0) Mix_HaltChannel(c);
    _impl->channelOfId.erase(soundId);
}

void SimpleAudioEngine::stopAllEffects() {
    if (_impl->ready()) Mix_HaltChannel(-1);
    _impl->channelOfId.clear();
}

bool SimpleAudioEngine::isEffectPlaying(unsigned int soundId) const {
    return _impl->liveChannel(soundId) >= 0;
}

float SimpleAudioEngine::getEffectVolume(unsigned int soundId) const {
    int c = _impl->liveChannel(soundId);
    // Passing -1 queries without changing. The result comes in steps of 1/128, so a volume of 0.3
    // reads back as 38/128, about 0.297.
    return c < 0 ? 0.0f : static_cast<float>(Mix_Volume(c, -1)) / MIX_MAX_VOLUME;
}

void SimpleAudioEngine::preloadEffect(const char* filePath) {
    if (_impl->ready()) _impl->chunkFor(filePath);
}

void SimpleAudioEngine::unloadEffect(const char* filePath) {
    if (!filePath) return;
    auto it = _impl->chunks.find(filePath);
    if (it == _impl->chunks.end()) return;
    if (it->second && _impl->ready()) {
        // A chunk must not be freed while a channel plays it.
        for (int c = 0; c < static_cast<int>(_impl->channels.size()); ++c)
            if (Mix_GetChunk(c) == it->second) Mix_HaltChannel(c);
        Mix_FreeChunk(it->second);
    }
    // Also drops a null entry, after which the next use of the path tries the file again.
    _impl->chunks.erase(it);
}

size_t SimpleAudioEngine::getCachedEffectCount() const {
    return _impl->chunks.size();
}

}  // namespace CocosDenshion
