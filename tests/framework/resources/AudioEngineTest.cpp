/*
 * Checks how AudioEngine plays effects and music on top of cocos2d's SimpleAudioEngine, using wav
 * files and macros that SetUp creates. Tests ask audio() to play, stop or switch and then look at
 * the returned ids, the volumes and the playing state of device(). Both engines are singletons and
 * the setting hooks and listeners are static, so TearDown puts them back for the next test. A file
 * can start only once per frame, and tick() begins a new one. Checks of what is really playing
 * depend on the device being available, because ids are handed out without one too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ResourcesFixture.h"
#include "SimpleAudioEngine.h"
#include "cocos2d.h"
#include "framework/resources/AudioEngine.h"
#include "framework/foundations/Macroses.h"
#include "framework/documents/mlUserData.h"
#include "framework/support/LogLines.h"

using namespace cocos2d;
using CocosDenshion::SimpleAudioEngine;

namespace {

class AudioEngineTest : public restest::ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        writeWav("audio/sound_wav/click.wav", 1500);
        writeWav("audio/sound_wav/hum.wav", 300);
        writeWav("audio/music_wav/theme.wav", 1500);
        writeWav("audio/music_wav/battle.wav", 1500);
        xmlLoader::set_macro("sound_click", "audio/sound_wav/click.wav");
        xmlLoader::set_macro("sound_hum", "audio/sound_wav/hum.wav");
        xmlLoader::set_macro("music_theme", "audio/music_wav/theme.wav");
        xmlLoader::set_macro("music_battle", "audio/music_wav/battle.wav");
        // The switches live in a singleton, so both are turned on here whatever the test before
        // left behind.
        audio()->setSoundEnabled(true);
        audio()->setMusicEnabled(true);
        // Starts a new frame, so that a play in the previous test does not block the same effect
        // in this one.
        tick();
    }

    void TearDown() override {
        // Must come before the switches are toggled below: a test may have bound them to a store
        // that was a local of its body and is gone by now.
        AudioEngine::soundSettingListeners().remove(kListener);
        AudioEngine::musicSettingListeners().remove(kListener);
        AudioEngine::setSoundOnHook(nullptr);
        AudioEngine::setMusicOnHook(nullptr);
        // Forgets the looped effects and the track of this test.
        audio()->setSoundEnabled(false);
        audio()->setMusicEnabled(false);
        audio()->playMusic("");
        audio()->setSoundEnabled(true);
        audio()->setMusicEnabled(true);
        SimpleAudioEngine::getInstance()->stopAllEffects();
        for (const char* name : {"sound_click", "sound_hum", "music_theme", "music_battle"})
            xmlLoader::erase_macro(name);
        ResourcesTest::TearDown();
    }

    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    static SimpleAudioEngine* device() { return SimpleAudioEngine::getInstance(); }
    std::string full(const std::string& relative) const {
        return FileUtils::getInstance()->fullPathForFilename(relative);
    }

    // Without an audio device the engine still hands out ids but nothing plays.
    static bool audible() { return device()->isAudioAvailable(); }

    // The key for the listeners in both lists. bindSettings registers under it, and the removals
    // must use the same number.
    static constexpr int kListener = 31337;
};

}  // namespace

TEST_F(AudioEngineTest, AnEffectPlaysAtMostOncePerFrame) {
    int first = audio()->playEffect("##sound_click##");
    EXPECT_GE(first, 0);
    EXPECT_EQ(audio()->playEffect("##sound_click##"), -1);
    // The same file under its plain name is the same effect.
    EXPECT_EQ(audio()->playEffect("audio/sound_wav/click.wav"), -1);
    // The limit is per file, so a different effect may start in the same frame.
    EXPECT_GE(audio()->playEffect("##sound_hum##"), 0);

    tick();
    int next = audio()->playEffect("##sound_click##");
    EXPECT_GE(next, 0);
    EXPECT_NE(next, first);
    if (device()->isAudioAvailable()) {
        EXPECT_TRUE(device()->isEffectPlaying(first));
        EXPECT_TRUE(device()->isEffectPlaying(next));
    }
}

TEST_F(AudioEngineTest, MissingFilesAndSoundOffPlayNothing) {
    EXPECT_EQ(audio()->playEffect("##sound_none##"), -1);
    EXPECT_EQ(audio()->playEffect("audio/sound_wav/none.wav"), -1);
    audio()->setSoundEnabled(false);
    EXPECT_FALSE(AudioEngine::isSoundEnabled());
    EXPECT_EQ(audio()->playEffect("##sound_click##"), -1);
    EXPECT_FLOAT_EQ(device()->getEffectsVolume(), 0.0f);
    audio()->setSoundEnabled(true);
    EXPECT_FLOAT_EQ(device()->getEffectsVolume(), 0.8f);
    // There is no tick since the play at the top of the test that was refused while sound was off,
    // so such a refusal does not use up the effect's turn in the frame.
    EXPECT_GE(audio()->playEffect("##sound_click##"), 0);
}

// Requests for a loop that already runs share it. The second play returns the same id and counts
// as a second user, so two stopEffect calls are needed: the first leaves the loop running, the
// second ends it.
TEST_F(AudioEngineTest, LoopedEffectRunsUntilItsLastUserStopsIt) {
    int first = audio()->playEffect("##sound_hum##", true);
    ASSERT_GE(first, 0);
    tick();
    EXPECT_EQ(audio()->playEffect("##sound_hum##", true), first);
    if (audible()) {
        EXPECT_TRUE(device()->isEffectPlaying(first));
    }

    audio()->stopEffect(first);
    if (audible()) {
        EXPECT_TRUE(device()->isEffectPlaying(first));
    }
    audio()->stopEffect(first);
    if (audible()) {
        EXPECT_FALSE(device()->isEffectPlaying(first));
    }

    // Stopped by all, it starts anew for the next user.
    tick();
    int again = audio()->playEffect("##sound_hum##", true);
    EXPECT_GE(again, 0);
    EXPECT_NE(again, first);
    if (audible()) {
        EXPECT_TRUE(device()->isEffectPlaying(again));
    }
}

TEST_F(AudioEngineTest, TurningSoundOffStopsLoopsAndForgetsThem) {
    int looped = audio()->playEffect("##sound_hum##", true);
    ASSERT_GE(looped, 0);
    audio()->setSoundEnabled(false);
    if (audible()) {
        EXPECT_FALSE(device()->isEffectPlaying(looped));
    }
    audio()->setSoundEnabled(true);
    tick();
    int fresh = audio()->playEffect("##sound_hum##", true);
    // The new loop needs an id of its own, because the old user may still call stopEffect with the
    // one it was given.
    EXPECT_NE(fresh, looped);
    // The old user's stop reaches nothing that plays.
    audio()->stopEffect(looped);
    if (audible()) {
        EXPECT_TRUE(device()->isEffectPlaying(fresh));
    }
}

TEST_F(AudioEngineTest, MusicFollowsTheSwitchAndIsNotRestarted) {
    audio()->playMusic("##music_theme##");
    // The name is kept as it was asked for, with the macro unexpanded.
    EXPECT_EQ(audio()->getCurrentMusic(), "##music_theme##");
    if (audible()) {
        EXPECT_TRUE(device()->isBackgroundMusicPlaying());
    }
    audio()->playMusic("##music_theme##");
    EXPECT_EQ(audio()->getCurrentMusic(), "##music_theme##");

    audio()->setMusicEnabled(false);
    EXPECT_FLOAT_EQ(device()->getBackgroundMusicVolume(), 0.0f);
    if (audible()) {
        EXPECT_FALSE(device()->isBackgroundMusicPlaying());
    }
    // Asked for while off: kept, and played when music comes back.
    audio()->playMusic("##music_battle##");
    EXPECT_EQ(audio()->getCurrentMusic(), "##music_battle##");
    if (audible()) {
        EXPECT_FALSE(device()->isBackgroundMusicPlaying());
    }
    audio()->setMusicEnabled(true);
    EXPECT_FLOAT_EQ(device()->getBackgroundMusicVolume(), 0.8f);
    EXPECT_EQ(audio()->getCurrentMusic(), "##music_battle##");
    if (audible()) {
        EXPECT_TRUE(device()->isBackgroundMusicPlaying());
    }

    // A track that does not exist leaves the playing one on.
    audio()->playMusic("##music_none##");
    if (audible()) {
        EXPECT_TRUE(device()->isBackgroundMusicPlaying());
    }
}

TEST_F(AudioEngineTest, SettingsComeFromAndGoToTheUserData) {
    mlUserData::unload();
    {
        mlUserData store;
        store.set<bool>("sound_enabled", false);
        AudioEngine::bindSettings(&store, kListener);
        // A fresh start reads the switches through the hooks.
        audio()->onCreate();
        EXPECT_FALSE(AudioEngine::isSoundEnabled());
        // Only sound_enabled was set above; music has no stored value here and falls back to on.
        EXPECT_TRUE(AudioEngine::isMusicEnabled());

        audio()->setSoundEnabled(true);
        audio()->setMusicEnabled(false);
        // The defaults passed to get are the opposite of the expected values, so a key that was
        // not written fails the check.
        EXPECT_TRUE(store.get<bool>("sound_enabled", false));
        EXPECT_FALSE(store.get<bool>("music_enabled", true));
        store.save();
        // The listeners were bound to store, which is destroyed at the end of this block.
        AudioEngine::soundSettingListeners().remove(kListener);
        AudioEngine::musicSettingListeners().remove(kListener);
    }
    // Unloading makes the second object read what save() wrote instead of data still in memory.
    mlUserData::unload();
    mlUserData reloaded;
    EXPECT_TRUE(reloaded.get<bool>("sound_enabled", false));
    EXPECT_FALSE(reloaded.get<bool>("music_enabled", true));
    AudioEngine::bindSettings(&reloaded, kListener);
    audio()->onCreate();
    EXPECT_TRUE(AudioEngine::isSoundEnabled());
    EXPECT_FALSE(AudioEngine::isMusicEnabled());
    AudioEngine::setSoundOnHook(nullptr);
    AudioEngine::setMusicOnHook(nullptr);
}

TEST_F(AudioEngineTest, ANewDirectorKeepsTheOncePerFrameRule) {
    EXPECT_GE(audio()->playEffect("##sound_click##"), 0);
    // The next use of Director creates a fresh one that counts its frames from the start. The
    // first play after that is accepted without a tick, the second in the same frame is refused,
    // so the rule must not rest on a frame number remembered from the old Director.
    Director::destroyInstance();
    EXPECT_GE(audio()->playEffect("##sound_click##"), 0);
    EXPECT_EQ(audio()->playEffect("##sound_click##"), -1);
    tick();
    EXPECT_GE(audio()->playEffect("##sound_click##"), 0);
}

// Data naming a file that was not shipped plays nothing and says so once, whatever plays it and however
// often (a battle plays the same shot sound many times a second).
TEST_F(AudioEngineTest, AMissingFileIsLoggedOnceByItsName) {
    xmlLoader::set_macro("sound_lost", "audio/sound_wav/lost.wav");
    xmlLoader::set_macro("music_lost", "audio/music_wav/lost.wav");
    // Three ways to reach a missing file: a one-shot effect by macro, a looped effect by path and
    // music by macro. The file field is the expanded path that the log line must show.
    const struct {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> play;
    } cases[] = {
        {"##sound_lost##", "audio/sound_wav/lost.wav", [](const std::string& n) { audio()->playEffect(n); }},
        {"audio/sound_wav/gone.wav", "audio/sound_wav/gone.wav",
         [](const std::string& n) { audio()->playEffect(n, true); }},
        {"##music_lost##", "audio/music_wav/lost.wav", [](const std::string& n) { audio()->playMusic(n); }},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count covers only that case's three rounds.
        kavtest::LogCapture log;
        for (int i = 0; i < 3; ++i) {
            c.play(c.name);
            // Puts another track between two requests for the lost one, so each of those asks for
            // a change of music.
            audio()->playMusic("##music_theme##");
            // Without a new frame the once-per-frame rule could refuse the repeats by itself, and
            // a single log line would prove little.
            tick();
        }
        const std::string line = std::string("[") + c.file + "]";
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [&line](const std::string& l) { return l.find(line) != std::string::npos; }),
                  1)
            << c.name;
    }
    // A file that is there says nothing.
    kavtest::LogCapture log;
    EXPECT_GE(audio()->playEffect("##sound_click##"), 0);
    EXPECT_TRUE(log.lines.empty());
    xmlLoader::erase_macro("sound_lost");
    xmlLoader::erase_macro("music_lost");
}
