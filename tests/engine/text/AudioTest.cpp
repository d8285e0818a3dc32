/*
 * Drives the SimpleAudioEngine singleton with small WAV files that the suite writes once into a
 * temporary folder. Each test collects the engine's log lines through a sink and stops the effects
 * when it is done. The engine itself outlives a test, so a test that changes shared settings such
 * as the effects volume, or the audio driver, has to put them back. Tests that need real playback
 * skip themselves when no audio driver is available; the missing file and missing device tests run
 * everywhere.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SimpleAudioEngine.h"
#include "base/Console.h"
#include "framework/support/WaitFor.h"

using CocosDenshion::SimpleAudioEngine;

namespace {

// A mono 16-bit PCM WAV of `ms` milliseconds of a quiet square wave.
std::string writeWav(const std::filesystem::path& path, int ms) {
    const uint32_t rate = 22050;
    // 20 ms give 441 samples and 2000 ms give 44100.
    const uint32_t samples = rate * ms / 1000;
    std::vector<int16_t> pcm(samples);
    // The sign flips every 50 samples, a period of 100, which is a tone of about 220 Hz.
    for (uint32_t i = 0; i < samples; ++i)
        pcm[i] = (i / 50) % 2 ? 2000 : -2000;
    // The bytes go out in the machine's own order, which is the one WAV wants only on a
    // little-endian host.
    auto put32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the format chunk,
    // 8 of the data chunk's header and then the samples. The 20 ms file has 882 bytes of samples,
    // so 918.
    put32(o, 36 + samples * 2);
    o.write("WAVEfmt ", 8);
    // The format chunk has 16 bytes: PCM, one channel, the sample rate, bytes per second, bytes
    // per sample frame and bits per sample. With one 16-bit channel a frame is 2 bytes, hence
    // `rate * 2`.
    put32(o, 16);
    put16(o, 1);
    put16(o, 1);
    put32(o, rate);
    put32(o, rate * 2);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, samples * 2);
    o.write(reinterpret_cast<const char*>(pcm.data()), samples * 2);
    // The stream is closed as the function returns, so the caller can load the file at once.
    return path.string();
}

class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("kav_audio_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        shortWav = writeWav(dir / "short.wav", 20);
        longWav = writeWav(dir / "long.wav", 2000);
    }
    static void TearDownTestSuite() {
        // The engine is shut down before the files it was given are deleted.
        SimpleAudioEngine::end();
        std::filesystem::remove_all(dir);
    }
    void SetUp() override {
        // The sink captures this fixture, which lives for one test only, so TearDown must remove
        // it or a later log line would write into a destroyed object.
        cocos2d::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // Stopped while the sink is still set, so whatever this logs reaches a live vector.
        SimpleAudioEngine::getInstance()->stopAllEffects();
        cocos2d::setLogSink(nullptr);
    }
    bool logged(const std::string& text) const {
        for (auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    static inline std::filesystem::path dir;
    static inline std::string shortWav, longWav;
    std::vector<std::string> logLines;
};

}  // namespace

TEST_F(AudioTest, MissingSoundPlaysNothingAndItsIdIsIgnored) {
    auto* audio = SimpleAudioEngine::getInstance();
    const std::string missing = (dir / "no_such_sound.wav").string();
    // A sound that cannot be loaded still gets an id of its own, never 0, so a caller can store it
    // and pass it on without a check. Nothing here depends on a device, hence no skip.
    unsigned a = audio->playEffect(missing.c_str());
    unsigned b = audio->playEffect(missing.c_str(), true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(logged("[" + missing + "]"));
    // There is nothing to compare after these calls; they pass by returning normally for ids that
    // never played.
    audio->stopEffect(a);
    audio->stopEffect(b);
    audio->pauseEffect(a);
    audio->resumeEffect(a);
}

TEST_F(AudioTest, EffectsHaveUniqueIdsAndStopIndividually) {
    auto* audio = SimpleAudioEngine::getInstance();
    if (!audio->isAudioAvailable()) GTEST_SKIP() << "no audio driver";
    // Looped, so neither effect can run out by itself while the test looks at it.
    unsigned a = audio->playEffect(longWav.c_str(), true);
    unsigned b = audio->playEffect(longWav.c_str(), true);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopEffect(a);  // already stopped: ignored
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->pauseAllEffects();
    EXPECT_TRUE(audio->isEffectPlaying(b)) << "a paused effect still holds its id";
    audio->resumeAllEffects();
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b));
}

TEST_F(AudioTest, StoppingAFinishedIdLeavesTheChannelsNextEffectAlone) {
    auto* audio = SimpleAudioEngine::getInstance();
    if (!audio->isAudioAvailable()) GTEST_SKIP() << "no audio driver";
    // The 20 ms sound is not looped: it has to end by itself, without a stop call, so that its id
    // goes stale.
    unsigned finished = audio->playEffect(shortWav.c_str());
    ASSERT_TRUE(kavtest::stepUntil([&] { return !audio->isEffectPlaying(finished); }, nullptr,
                                   std::chrono::milliseconds(10)));
    // The freed channel is the first free one, so the next effect lands on it.
    unsigned next = audio->playEffect(longWav.c_str(), true);
    // The stale id must not be taken for its old channel, or this would silence the effect that
    // now plays there.
    audio->stopEffect(finished);
    EXPECT_TRUE(audio->isEffectPlaying(next));
}

TEST_F(AudioTest, EffectsVolumeAppliesToPlayingEffects) {
    auto* audio = SimpleAudioEngine::getInstance();
    if (!audio->isAudioAvailable()) GTEST_SKIP() << "no audio driver";
    audio->setEffectsVolume(1.0f);
    unsigned looped = audio->playEffect(longWav.c_str(), true);
    // The last argument is the effect's own gain. What is heard is that gain times the common
    // volume: 0.5 at volume 1, and 0.4 once the volume is 0.8.
    unsigned quiet = audio->playEffect(longWav.c_str(), false, 1.0f, 0.0f, 0.5f);
    ASSERT_TRUE(audio->isEffectPlaying(looped));
    EXPECT_NEAR(audio->getEffectVolume(looped), 1.0f, 0.01f);
    EXPECT_NEAR(audio->getEffectVolume(quiet), 0.5f, 0.01f);
    // At zero the product no longer shows the gain, so raising the volume again proves that the
    // gain is stored and not worked back from the channel.
    audio->setEffectsVolume(0.0f);
    EXPECT_EQ(audio->getEffectVolume(looped), 0.0f);
    EXPECT_EQ(audio->getEffectVolume(quiet), 0.0f);
    audio->setEffectsVolume(0.8f);
    EXPECT_NEAR(audio->getEffectVolume(looped), 0.8f, 0.01f);
    EXPECT_NEAR(audio->getEffectVolume(quiet), 0.4f, 0.01f) << "the effect keeps its own gain";
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.8f);
    unsigned later = audio->playEffect(longWav.c_str(), true);
    EXPECT_NEAR(audio->getEffectVolume(later), 0.8f, 0.01f);
    // Later tests use the same engine.
    audio->setEffectsVolume(1.0f);
}

TEST_F(AudioTest, EffectDataIsCachedByPath) {
    auto* audio = SimpleAudioEngine::getInstance();
    if (!audio->isAudioAvailable()) GTEST_SKIP() << "no audio driver";
    const auto copy = dir / "cached.wav";
    writeWav(copy, 2000);
    audio->preloadEffect(copy.string().c_str());
    // With the file gone, the play below can only succeed from the data that was preloaded under
    // this path.
    std::filesystem::remove(copy);
    unsigned id = audio->playEffect(copy.string().c_str(), true);
    EXPECT_TRUE(audio->isEffectPlaying(id)) << "played from the cache, not the (gone) file";
    audio->unloadEffect(copy.string().c_str());
    EXPECT_FALSE(audio->isEffectPlaying(id)) << "unloading stops the effects using the data";
}

TEST_F(AudioTest, MusicPlaysPausesAndStops) {
    auto* audio = SimpleAudioEngine::getInstance();
    if (!audio->isAudioAvailable()) GTEST_SKIP() << "no audio driver";
    audio->setBackgroundMusicVolume(0.8f);
    audio->playBackgroundMusic(longWav.c_str(), true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    // Paused music counts as not playing, the opposite of a paused effect, which still counts as
    // playing.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->willPlayBackgroundMusic()) << "stopping without release keeps the data";
    // The argument releases the data as well, so after this there is nothing left to start again.
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
    audio->playBackgroundMusic((dir / "missing_music.wav").string().c_str(), true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(logged("[" + (dir / "missing_music.wav").string() + "]"));
}

TEST_F(AudioTest, WithoutADeviceEveryCallPlaysNothing) {
    // The running instance goes first, so that getInstance below makes a new one under the changed
    // driver name.
    SimpleAudioEngine::end();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer from getenv; afterwards `old` only tells
    // whether the variable was set.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "kav_no_such_driver", 1);
    auto* audio = SimpleAudioEngine::getInstance();
    EXPECT_FALSE(audio->isAudioAvailable());
    unsigned a = audio->playEffect(longWav.c_str(), true);
    unsigned b = audio->playEffect(longWav.c_str());
    EXPECT_NE(a, b);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    // The volume is remembered even though no channel can take it.
    audio->setEffectsVolume(0.8f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.8f);
    audio->playBackgroundMusic(longWav.c_str(), true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopEffect(a);
    audio->stopAllEffects();
    audio->stopBackgroundMusic(true);
    // Drops the instance that has no device, so the next getInstance starts afresh with the driver
    // setting restored below.
    SimpleAudioEngine::end();
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
