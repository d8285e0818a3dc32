/*
 * Checks the sound synthesizer from recipe and pattern text through to 16-bit samples and WAV
 * files. The recipe tests send text through parseRecipe and then mixRecipe or renderRecipe; the
 * pattern tests use parsePattern and renderWindow. Results are judged by measured length, peak,
 * zero crossings, energy or loop seam, so these checks need no stored reference audio. Two tests
 * also compare the game's own sources with the WAV files staged in the resources directory, and
 * tolerate files that were not built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "synth/Dsp.h"
#include "synth/Pattern.h"
#include "synth/Recipe.h"
#include "synth/WavFile.h"

namespace fs = std::filesystem;
using namespace kav::synth;

namespace {

const fs::path kSoundSources = KAV_SOUND_SOURCES;
// The factor is 10^(-3/20); times 32767 it rounds to 23197, the exact largest sample the recipe
// tests expect after quantize.
const int kPeakStep = static_cast<int>(std::lround(0.7079457843841379 * 32767.0));  // -3 dBFS

std::string readFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Directory iteration has no defined order, so the paths are sorted to keep runs and their failure
// traces in a stable order. A missing directory makes the iterator throw, which fails the calling
// test.
std::vector<fs::path> sourcesWith(const std::string& extension) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(kSoundSources)) {
        if (entry.path().extension() == extension) out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// ASSERT macros need a void function, so a parse failure is recorded with EXPECT and an empty
// Recipe is returned. The test has failed by then but still runs on through its own checks.
Recipe parseOrFail(const std::string& text) {
    std::string error;
    auto recipe = parseRecipe(text, "test", error);
    EXPECT_TRUE(recipe) << error;
    return recipe.value_or(Recipe{});
}

Pattern patternOrFail(const std::string& text) {
    std::string error;
    auto pattern = parsePattern(text, "test", error);
    EXPECT_TRUE(pattern) << error;
    return pattern.value_or(Pattern{});
}

// The samples are widened to int because the magnitude of -32768 is 32768, which int16_t cannot
// hold. An empty buffer gives 0.
int peakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Frequency from rising zero crossings over the middle half of a buffer.
double measuredFrequency(const std::vector<double>& samples) {
    // Leaving out the first and last quarter keeps the count away from the attack and the ending.
    // In 22050 samples the window runs from 5512 to 16537.
    size_t from = samples.size() / 4, to = samples.size() * 3 / 4;
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    // One period needs two crossings. The 0 returned here then misses whatever pitch the caller
    // expects.
    if (crossings < 2) return 0;
    // n crossings enclose n - 1 periods: 11 crossings spread over 441 samples are 10 periods in 10
    // ms, or 1000 Hz.
    return (crossings - 1) * static_cast<double>(kSampleRate) / static_cast<double>(last - first);
}

// The yardstick for a loop seam: a jump from the last sample to the first that is no larger than
// this does not stand out from the sound itself. Fewer than two samples give 0.
double largestStep(const std::vector<double>& samples) {
    double step = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        step = std::max(step, std::abs(samples[i] - samples[i - 1]));
    return step;
}

}  // namespace

TEST(SynthRecipe, LengthPeakAndFadeFollowTheRecipe) {
    struct Case {
        const char* text;
        size_t samples;
    };
    // The sample counts are seconds times 44100: 60 ms gives 2646 and 350 ms gives 15435.
    const Case cases[] = {
        {"length 60ms\nsine freq=880 a=2ms d=40ms\nsquare freq=1760 gain=-12dB a=2ms d=40ms\n", 2646},
        {"length 1.0s\nsaw freq=196 bend=+2st glide=100ms lp=1.2k a=120ms s=0.8 h=450ms r=400ms\n", 44100},
        {"length 350ms\nsquare freq=2000..2600 repeat=5 every=50ms a=1ms d=40ms\n", 15435},
        // A voice longer than the recipe is cut at the recipe's length.
        {"length 10ms\nbrown a=1ms d=900ms\n", 441},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto samples = quantize(renderRecipe(parseOrFail(c.text)));
        // ASSERT rather than EXPECT, since back() below needs at least one sample.
        ASSERT_EQ(samples.size(), c.samples);
        EXPECT_EQ(peakOf(samples), kPeakStep);
        EXPECT_EQ(samples.back(), 0);  // the 5 ms fade ends in silence
    }
}

TEST(SynthRecipe, OscillatorsSoundAtTheirFrequency) {
    struct Case {
        const char* voice;
        double hz;
    };
    const Case cases[] = {{"sine freq=1000", 1000},     {"square freq=A4 duty=0.5", 440},
                          {"saw freq=220", 220},        {"triangle freq=C5", 523.251},
                          {"sine freq=500 lp=4k", 500}, {"sine freq=300 vib=5 vib_depth=1", 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voice);
        auto mix = mixRecipe(parseOrFail(std::string("length 500ms\n") + c.voice + "\n"));
        // One percent is tight enough to tell notes apart, as neighbouring semitones differ by
        // about 6 percent.
        EXPECT_NEAR(measuredFrequency(mix), c.hz, c.hz * 0.01);
    }
}

TEST(SynthRecipe, GlideEndsAtTheBentPitch) {
    // Over the last 100 ms of a 1 s glide the pitch has reached 2 semitones above 400 Hz.
    auto mix = mixRecipe(parseOrFail("length 1.2s\nsine freq=400 bend=+2st glide=100ms\n"));
    // The target is about 448.98 Hz, and the measurement covers 0.3 s to 0.9 s of the 1.2 s
    // buffer. An unbent 400 Hz would miss by 49.
    EXPECT_NEAR(measuredFrequency(mix), 400 * std::pow(2.0, 2.0 / 12.0), 3.0);
}

TEST(SynthRecipe, EchoRepeatsTheSoundAfterItsDelay) {
    auto mix =
        mixRecipe(parseOrFail("length 100ms\nsine freq=1000 a=0.1ms d=5ms echo=30ms echo_gain=-6dB\n"));
    auto energy = [&](double from, double to) {
        double sum = 0;
        for (size_t i = static_cast<size_t>(from * kSampleRate); i < static_cast<size_t>(to * kSampleRate);
             ++i) {
            sum += mix[i] * mix[i];
        }
        return sum;
    };
    // One copy of the sound lasts about 5.1 ms (a=0.1ms plus d=5ms), so each 6 ms window holds a
    // whole copy and the gap should hold next to nothing.
    const double dry = energy(0.0, 0.006), gap = energy(0.010, 0.029), wet = energy(0.030, 0.036);
    EXPECT_LT(gap, dry * 1e-6);
    EXPECT_NEAR(wet / dry, 0.25, 0.02);  // -6 dB in amplitude is a quarter of the energy
}

TEST(SynthRecipe, RenderingIsDeterministicAndSeedsDiffer) {
    const std::string text =
        "length 200ms\nnoise bp=2k d=150ms\nsine freq=3k..6k repeat=5 spread=30ms exp=100ms\n";
    std::string error;
    // a and b share text and name, while c changes the name alone. The name must therefore feed
    // the seed behind the random parts of the sound.
    auto a = encodeWav(quantize(renderRecipe(*parseRecipe(text, "same", error))));
    auto b = encodeWav(quantize(renderRecipe(*parseRecipe(text, "same", error))));
    auto c = encodeWav(quantize(renderRecipe(*parseRecipe(text, "other", error))));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(SynthRecipe, LoopedRecipeJoinsItsStart) {
    // The parts fit the loop length: 70 Hz makes 112 whole periods in 1.6 s, and four bursts 400
    // ms apart fill it exactly.
    auto recipe = parseOrFail(
        "length 1.6s\nloop\nsaw freq=70 bp=600 bq=3 fwob=0.625\nnoise bp=1.8k repeat=4 every=400ms d=30ms\n");
    auto samples = renderRecipe(recipe);
    ASSERT_EQ(samples.size(), 70560u);
    // The step across the loop point is no larger than the steps inside the loop.
    EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep(samples));
    EXPECT_NE(samples.back(), 0.0);  // a loop is not faded out
}

TEST(SynthRecipe, BadRecipesNameTheirFault) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"sine freq=440\n", "no length"},
        {"length 1s\n", "no voice"},
        {"length 1s\nbuzz freq=440\n", "unknown wave [buzz]"},
        {"length 1s\nsine frq=440\n", "unknown setting [frq=440]"},
        {"length 1s\nsine freq=loud\n", "bad value [freq=loud]"},
        {"length 1s\nsine duty=2\n", "bad value [duty=2]"},
        {"length -1s\nsine\n", "bad length"},
        {"length 1s\npeak +3dB\nsine\n", "bad peak"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search
        // below. Matching a part of the message leaves the parser free to add more around it.
        std::string error;
        EXPECT_FALSE(parseRecipe(c.text, "bad", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(SynthRecipe, EveryGameRecipeGivesItsLengthAndPeak) {
    auto recipes = sourcesWith(".sfx");
    // With no recipes found, the loop below would pass without checking a thing. The lower bound
    // catches that and still lets recipes be added.
    ASSERT_GE(recipes.size(), 52u);
    for (const auto& path : recipes) {
        SCOPED_TRACE(path.filename().string());
        std::string error;
        // The file stem serves as the recipe's name, which can change the random parts. The
        // sample-for-sample comparison below relies on the build having rendered under the same
        // name.
        auto recipe = parseRecipe(readFile(path), path.stem().string(), error);
        ASSERT_TRUE(recipe) << error;
        auto samples = quantize(renderRecipe(*recipe));
        EXPECT_EQ(samples.size(), recipeSampleCount(*recipe));
        EXPECT_EQ(peakOf(samples), kPeakStep);
        // The file the build generated is this very render.
        auto staged =
            readWav(std::string(KAV_RESOURCES_DIR) + "/audio/sound_wav/" + path.stem().string() + ".wav");
        if (staged) {
            EXPECT_EQ(staged->sampleRate, 44100);
            EXPECT_EQ(staged->channels, 1);
            EXPECT_EQ(staged->bitsPerSample, 16);
            EXPECT_EQ(staged->samples, samples);
        }
    }
}

TEST(SynthWav, WrittenFileReadsBack) {
    // Both ends of the 16-bit range and the values around zero would show a lost sign or clipping.
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
    const fs::path path = fs::temp_directory_path() / "kav_synth_test.wav";
    ASSERT_TRUE(writeWav(path.string(), samples));
    // A 44-byte header and two bytes per sample: six samples make 56 bytes.
    EXPECT_EQ(fs::file_size(path), 44u + 2 * samples.size());
    auto wav = readWav(path.string());
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 44100);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->samples, samples);
    fs::remove(path);
    EXPECT_FALSE(readWav(path.string()));
}

TEST(SynthPattern, NotesSoundAtTheirDegree) {
    struct Case {
        const char* track;
        double hz;
    };
    // Each pitch is the root times 2^(n/12). From A4, b3 is 3 semitones up, 440 × 2^(3/12) =
    // 523.251; "5," is 7 up and 12 down, 440 × 2^(-5/12) = 329.628.
    const Case cases[] = {
        {"degrees scale\nsine\nplay all octave=4: 1", 440.0},     // A4
        {"degrees scale\nsine\nplay all octave=4: b3", 523.251},  // C5
        {"degrees scale\nsine\nplay all octave=4: 5,", 329.628},  // E4, an octave down
        {"degrees chord\nsine\nplay all octave=3: 3", 261.626},   // the minor third of Am: C4
        {"degrees chord\nsine\nplay all center=A4: 5", 659.255},  // E5 above the root A4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        // The key and the only chord both have A as root, so scale and chord degrees count from
        // the same note.
        auto p = patternOrFail(std::string("tempo 60\nkey A\nbars 1\nchords Am\ntrack t\nsteps 1\n") +
                               c.track + "\n");
        EXPECT_NEAR(measuredFrequency(renderWindow(p, 0, 1, 0)), c.hz, c.hz * 0.01);
    }
}

TEST(SynthPattern, LoopIsWholeBarsAndItsEndJoinsItsStart) {
    auto patterns = sourcesWith(".mus");
    ASSERT_EQ(patterns.size(), 3u);
    for (const auto& path : patterns) {
        SCOPED_TRACE(path.filename().string());
        std::string error;
        auto p = parsePattern(readFile(path), path.stem().string(), error);
        ASSERT_TRUE(p) << error;
        ASSERT_EQ(p->bars, 16);
        auto loop = renderWindow(*p, 0, p->bars, 1);
        const double expected = p->bars * p->beats * 60.0 / p->tempo * kSampleRate;
        EXPECT_EQ(static_cast<long>(loop.size()), loopSampleCount(*p));
        // Half a sample allows a single rounding of the whole loop. Rounding bar by bar could
        // drift by up to 8 samples over 16 bars.
        EXPECT_NEAR(static_cast<double>(loop.size()), expected, 0.5);
        // Played twice in a row, the second pass is the loop itself: the pre-roll gave the
        // loop's start exactly what its own end leaves sounding.
        auto twice = renderWindow(*p, 0, 2 * p->bars, 1);
        // ASSERT, because the comparison below indexes a full second pass in this buffer.
        ASSERT_EQ(twice.size(), 2 * loop.size());
        double worst = 0;
        for (size_t i = 0; i < loop.size(); ++i)
            worst = std::max(worst, std::abs(twice[loop.size() + i] - loop[i]));
        EXPECT_LT(worst, 1e-9);
        EXPECT_LE(std::abs(loop.front() - loop.back()), largestStep(loop));
    }
}

TEST(SynthPattern, StagedMusicIsTheLoopAtItsPeak) {
    for (const auto& path : sourcesWith(".mus")) {
        auto staged =
            readWav(std::string(KAV_RESOURCES_DIR) + "/audio/music_wav/" + path.stem().string() + ".wav");
        // GTEST_SKIP returns from the whole test, so the first staged file that cannot be read
        // also ends the check for the patterns after it.
        if (!staged) GTEST_SKIP() << "music not built";
        std::string error;
        auto p = parsePattern(readFile(path), path.stem().string(), error);
        ASSERT_TRUE(p) << error;
        EXPECT_EQ(static_cast<long>(staged->samples.size()), loopSampleCount(*p));
        // Unlike the recipes above, each pattern is held to its own peakGain: 0.5, for instance,
        // would call for 16384.
        EXPECT_EQ(peakOf(staged->samples), static_cast<int>(std::lround(p->peakGain * 32767.0)));
    }
}

TEST(SynthPattern, BadPatternsNameTheirFault) {
    // Two bars are declared here, which is what makes a single chord too few and the range 1-3 too
    // long in the cases below.
    const std::string head = "tempo 100\nkey C\nbars 2\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {head + "chords C\ntrack a\nsine\n", "chords give 1 bars, not 2"},
        {head + "chords C H\ntrack a\nsine\n", "bad chord [H]"},
        {head + "chords C G\ntrack a\nsteps 4\nsine\nplay all: 1 2 3\n", "not whole bars of 4 steps"},
        {head + "chords C G\ntrack a\nsteps 1\nsine\nplay 1-3: 1\n", "bad bars [1-3]"},
        {head + "chords C G\ntrack a\nsteps 1\nsine\nplay all: q\n", "bad note [q]"},
        {head + "chords C G\ntrack a drum\nsteps 1\nnoise\nplay all: 1+3\n", "bad note [1+3]"},
        {head + "chords C G\ntrack a\nsteps 1\nplay all: 1\n", "track [a] has no voice"},
        {head + "chords C G\nsteps 4\n", "outside a track"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parsePattern(c.text, "bad", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}
