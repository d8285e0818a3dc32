// The program's sound and music: one looping music track and any number of effects, named by sound
// names that may be macros, with the on/off switches for each. An effect plays at most once per frame,
// and a looping effect asked for by several users plays until the last of them stops it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/Observer.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class mlUserData;

class AudioEngine : public Singlton<AudioEngine> {
public:
    // Applies the initial switches from the hooks and starts the per-frame reset.
    void onCreate() override;
    virtual ~AudioEngine();

    void setSoundEnabled(bool on);
    void setMusicEnabled(bool on);
    static bool isSoundEnabled();
    static bool isMusicEnabled();

    // Loops the track; the track already playing is not restarted. While music is off the name is kept
    // and plays when music is turned on.
    void playMusic(const std::string& name);
    // The engine's effect id, or -1 when nothing was started (sound off, already played this frame,
    // no such file).
    int playEffect(const std::string& name, bool looped = false);
    void stopEffect(int id);

    const std::string& getCurrentMusic() const { return _currentMusic; }

    // Asked once, at creation, for the initial switches; true without a hook.
    static void setSoundOnHook(std::function<bool()> hook);
    static void setMusicOnHook(std::function<bool()> hook);
    // Told the new value at every setSoundEnabled / setMusicEnabled.
    static Observer<bool>& soundSettingListeners();
    static Observer<bool>& musicSettingListeners();

    // Keeps the switches in the user data's "sound_enabled" and "music_enabled" (default on): the hooks
    // read them and listeners under the given id write them (not saved: the caller saves).
    static void bindSettings(mlUserData* userData, int listenerId = 0);

private:
    friend class Singlton<AudioEngine>;
    AudioEngine() = default;

    // Empties the effects played this frame at every frame of the director's scheduler.
    void scheduleFrameReset();

    std::string _currentMusic;
    std::set<std::string> _playedThisFrame;
};

NS_CC_END
