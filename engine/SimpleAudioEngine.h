// Music and sound effects (namespace CocosDenshion) over SDL_mixer.
// Without an audio device every call still works and plays nothing.
#pragma once

#include <memory>

namespace CocosDenshion {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Stops everything, frees the cached data and closes the device; getInstance() starts anew.
    static void end();

    virtual ~SimpleAudioEngine();

    // False when no audio device could be opened: calls then play nothing.
    bool isAudioAvailable() const;

    void preloadBackgroundMusic(const char* filePath);
    void playBackgroundMusic(const char* filePath, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic() const;
    bool isBackgroundMusicPlaying() const;

    // Volumes are 0..1.
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const;
    // Applies to effects already playing as well.
    void setEffectsVolume(float volume);

    // Returns an id unique for the process. Pitch and pan are accepted and ignored. A sound that
    // cannot be loaded plays nothing and still gets an id, which the other calls ignore.
    unsigned int playEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void pauseEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int soundId);
    void resumeAllEffects();
    // An id that no longer plays is ignored.
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    bool isEffectPlaying(unsigned int soundId) const;
    // The volume (0..1) the effect plays at now: the effects volume times its gain; 0 when not playing.
    float getEffectVolume(unsigned int soundId) const;

    // Effect data is cached by path.
    void preloadEffect(const char* filePath);
    void unloadEffect(const char* filePath);
    // Effects held in the cache, for a long run's leak report.
    size_t getCachedEffectCount() const;

protected:
    SimpleAudioEngine();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace CocosDenshion
