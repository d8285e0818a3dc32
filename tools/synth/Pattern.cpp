/*
 * Reads a text pattern of chords, tracks and plays, and renders it to samples. Parsing checks the
 * text and stores each play as a row of tokens; rendering walks the bars of each track, turns
 * tokens into notes with absolute sample positions, and adds every voice of every note into one
 * mix. Bar numbers may lie outside the pattern: they wrap to a bar inside it, and the loop they
 * fall in shifts the position. Note seeds come from the wrapped bar, so each pass of the loop
 * sounds the same. Rendering relies on what parsing enforces, such as a positive bar count and one
 * chord list per bar.
 */
#include "synth/Pattern.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "synth/Dsp.h"
#include "synth/Recipe.h"
#include "synth/TextValues.h"

namespace kav::synth {

namespace {

constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};

// Rounds toward minus infinity, where plain division rounds toward zero. Bar -1 of a 4-bar pattern
// must belong to loop -1, not loop 0. The divisor must be positive.
long floorDiv(long a, long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int positiveMod(int a, int b) {
    return ((a % b) + b) % b;
}

// The table runs from A to G, counting semitones from C. Accidentals add up and the result wraps,
// so "Cb" gives 11. On success, used tells the caller where the rest of the text begins: "Bbm7"
// gives 10 with used = 2, leaving "m7" as the chord quality.
std::optional<int> parsePitchClass(const std::string& text, size_t& used) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};
    if (text.empty() || text[0] < 'A' || text[0] > 'G') return std::nullopt;
    int pc = kSemitone[text[0] - 'A'];
    used = 1;
    while (used < text.size() && (text[used] == '#' || text[used] == 'b')) {
        pc += text[used] == '#' ? 1 : -1;
        ++used;
    }
    return positiveMod(pc, 12);
}

// Bars "all", "5" or "1-8" (1-based) as a 0-based inclusive range.
bool parseBars(const std::string& text, int bars, int& first, int& last) {
    if (text == "all") {
        first = 0;
        last = bars - 1;
        return true;
    }
    auto parts = split(text, '-');
    if (parts.size() > 2) return false;
    auto a = parseNumber(parts[0]);
    auto b = parts.size() == 2 ? parseNumber(parts[1]) : a;
    if (!a || !b || *a < 1 || *b < *a || *b > bars) return false;
    first = static_cast<int>(*a) - 1;
    last = static_cast<int>(*b) - 1;
    return true;
}

// A dot is a rest, a dash holds the note before it, and a bar line is only for reading. None of
// them starts a note.
bool isNoteToken(const std::string& token) {
    return token != "." && token != "-" && token != "|";
}

// Semitones above the root of a degree such as "b3", "#4", "8" or "b7," (an octave down).
std::optional<int> degreeInterval(std::string token, const Chord* chord) {
    size_t i = 0;
    int accidental = 0;
    while (i < token.size() && (token[i] == 'b' || token[i] == '#'))
        accidental += token[i++] == '#' ? 1 : -1;
    // A trailing ',' takes the degree an octave down, a trailing '\'' an octave up.
    int shift = 0;
    while (!token.empty() && (token.back() == ',' || token.back() == '\'')) {
        shift += token.back() == ',' ? -12 : 12;
        token.pop_back();
    }
    // What is left between the accidentals and the octave marks must be a whole number from 1 to
    // 22, which is three octaves above the root.
    auto d = parseNumber(token.substr(i));
    if (!d || *d < 1 || *d > 22 || *d != std::floor(*d)) return std::nullopt;
    int degree = static_cast<int>(*d) - 1;
    int octave = degree / 7;
    int index = degree % 7;
    int interval = kMajorScale[index];
    // A chord replaces the major scale's third, fifth and seventh with its own, also in higher
    // octaves, and the accidental is applied on top. Over a minor chord "3" is therefore already 3
    // semitones, and "b3" would be 2. Without a chord, "b7," gives 11 - 1 - 12 = -2.
    if (chord) {
        if (index == 2) interval = chord->third;
        if (index == 4) interval = chord->fifth;
        if (index == 6) interval = chord->seventh;
    }
    return interval + accidental + 12 * octave + shift;
}

// Digits scale linearly up to full strength: "9" equals "X", and "3" is a third of it. An empty
// result marks a token that is no drum hit, which the parser uses to reject it.
std::optional<double> drumVelocity(const std::string& token) {
    if (token == "X") return 1.0;
    if (token == "x") return 0.6;
    if (token.size() == 1 && token[0] >= '1' && token[0] <= '9') return (token[0] - '0') / 9.0;
    return std::nullopt;
}

// Drum notes keep the default hz, and pitched notes keep the default velocity.
struct Note {
    long onset = 0;   // absolute sample
    double gate = 0;  // seconds
    double hz = 440;
    double velocity = 1;
    uint64_t seed = 0;
};

// With a centre, the root goes to the one octave from center - 6 to center + 5, so successive
// chords stay close together instead of leaping. For centre 60 and pitch class 7, low is 54 and
// the result 55. A negative centre leaves the choice to the octave, where octave 4 and pitch class
// 0 give 60.
int baseNote(const TrackPlay& play, int pitchClass) {
    if (play.center >= 0) {
        int low = play.center - 6;
        return low + positiveMod(pitchClass - low, 12);
    }
    return (play.octave + 1) * 12 + pitchClass;
}

// Appends the notes that start in one bar of one track. The bar may be negative or past the end. A
// note held into later bars is appended only with the bar it starts in, so a caller that begins
// later does not get it.
void collectNotes(const Pattern& p, size_t trackIndex, int bar, std::vector<Note>& out) {
    const Track& track = p.tracks[trackIndex];
    const int loopBar = positiveMod(bar, p.bars);
    const double barLength = barSeconds(p);
    // Whole loops are counted in their rounded sample length, so every repeat starts exactly one
    // loop length after the last and rounding does not build up.
    const long loopStart = floorDiv(bar, p.bars) * loopSampleCount(p);
    const auto& chords = p.chords[static_cast<size_t>(loopBar)];
    for (const TrackPlay& play : track.plays) {
        if (loopBar < play.firstBar || loopBar > play.lastBar || play.tokens.empty()) continue;
        // Zero steps means one step for each chord of the bar, and each such step plays the first
        // token.
        const int steps = track.steps > 0 ? track.steps : static_cast<int>(chords.size());
        const size_t rangeTokens = static_cast<size_t>((play.lastBar - play.firstBar + 1) * steps);
        const size_t base = static_cast<size_t>((loopBar - play.firstBar) * steps);
        for (int step = 0; step < steps; ++step) {
            // Tokens are counted from the start of the play's range, not of the pattern, and
            // repeat when the range is longer than the row. With 8 steps and 16 tokens, the third
            // bar of the range starts at index 16 and so reads token 0 again.
            const size_t index = base + static_cast<size_t>(step);
            const std::string& token =
                track.steps > 0 ? play.tokens[index % play.tokens.size()] : play.tokens[0];
            if (!isNoteToken(token)) continue;
            int held = 1;
            // Each dash lengthens the note by one step, across bar lines and into the row's
            // repeat, but not past the end of the range. With 4 steps, "1 - - ." lasts three
            // quarters of a bar.
            if (track.steps > 0 && !track.drum) {
                while (index + static_cast<size_t>(held) < rangeTokens &&
                       play.tokens[(index + static_cast<size_t>(held)) % play.tokens.size()] == "-") {
                    ++held;
                }
            }
            const double position = static_cast<double>(step) / steps;
            Note note;
            note.onset = loopStart + std::lround((loopBar + position) * barLength * kSampleRate);
            note.gate = held * barLength / steps;
            // The wrapped bar goes into the seed, not the absolute one. A note rendered in the
            // pre-roll is then identical to the same note at the end of the loop, which the loop's
            // join depends on.
            uint64_t stepSeed = mixSeed(mixSeed(mixSeed(p.seed, trackIndex), static_cast<uint64_t>(loopBar)),
                                        static_cast<uint64_t>(step));
            if (track.drum) {
                note.velocity = drumVelocity(token).value_or(0.0);
                note.seed = stepSeed;
                out.push_back(note);
                continue;
            }
            // The bar is divided evenly among its chords: with two chords and 8 steps, steps 0 to
            // 3 use the first and 4 to 7 the second. The minimum keeps the index inside the list.
            const Chord& chord =
                chords[std::min(chords.size() - 1, static_cast<size_t>(position * chords.size()))];
            const int root = baseNote(play, track.scaleDegrees ? p.tonic : chord.root);
            auto parts = split(token, '+');
            // Degrees joined by "+" become separate notes with the same onset and gate. Each has
            // its own seed, so their random streams differ.
            for (size_t k = 0; k < parts.size(); ++k) {
                auto interval = degreeInterval(parts[k], track.scaleDegrees ? nullptr : &chord);
                if (!interval) continue;
                note.hz = noteToFrequency(root + *interval);
                note.seed = mixSeed(stepSeed, k);
                out.push_back(note);
            }
        }
    }
}

}  // namespace

std::optional<Chord> parseChord(const std::string& symbol) {
    size_t used = 0;
    auto root = parsePitchClass(symbol, used);
    if (!root) return std::nullopt;
    std::string quality = symbol.substr(used);
    Chord c;
    c.root = *root;
    // The empty branches keep the intervals a new Chord starts with, so a plain name and "7" give
    // the same chord, as do "m" and "m7". An unknown quality is refused instead of being read as
    // major.
    if (quality == "") {
    } else if (quality == "m") {
        c.third = 3;
    } else if (quality == "7") {
    } else if (quality == "m7") {
        c.third = 3;
    } else if (quality == "maj7") {
        c.seventh = 11;
    } else if (quality == "dim") {
        c.third = 3;
        c.fifth = 6;
        c.seventh = 9;
    } else if (quality == "aug") {
        c.fifth = 8;
    } else if (quality == "sus2") {
        c.third = 2;
    } else if (quality == "sus4") {
        c.third = 5;
    } else {
        return std::nullopt;
    }
    return c;
}

// Four beats at tempo 120 last 2 seconds, or 88200 samples.
double barSeconds(const Pattern& p) {
    return p.beats * 60.0 / p.tempo;
}

long loopSampleCount(const Pattern& p) {
    return std::lround(p.bars * barSeconds(p) * kSampleRate);
}

// Each start is rounded from its loop's beginning, not added up bar by bar. Bar p.bars lands
// exactly on loopSampleCount, and with 4 bars of 2 seconds bar -1 starts at -352800 + 264600 =
// -88200.
long barStartSample(const Pattern& p, int bar) {
    const long q = floorDiv(bar, p.bars);
    const int r = positiveMod(bar, p.bars);
    return q * loopSampleCount(p) + std::lround(r * barSeconds(p) * kSampleRate);
}

// Works in two passes: the first reads settings, tracks and voices and sets plays aside, the
// second checks chords and plays against the final bar and step counts. The first problem stops
// it, with an empty result and the reason in error.
std::optional<Pattern> parsePattern(const std::string& text, const std::string& name, std::string& error) {
    Pattern p;
    // The name gives a repeatable default seed, which a seed line replaces.
    p.seed = hashName(name);
    std::vector<std::string> chordWords;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    Track* track = nullptr;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    // Plays are read after the header, so the bar count is known; keep them with their line.
    struct PendingPlay {
        size_t track;
        int line;
        std::string text;
    };
    // Plays refer to their track by index because adding a track can move the vector's elements.
    // The track pointer is likewise set anew after every push.
    std::vector<PendingPlay> pending;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::string body = stripComment(line);
        auto words = splitWords(body);
        if (words.empty()) continue;
        const std::string& key = words[0];
        // Gives a value only when exactly one word follows the key, so extra words fail as a bad
        // value.
        auto single = [&]() { return words.size() == 2 ? parseNumber(words[1]) : std::nullopt; };
        if (key == "tempo") {
            auto n = single();
            if (!n || *n < 20 || *n > 400) return fail("bad tempo");
            p.tempo = *n;
        } else if (key == "beats") {
            auto n = single();
            if (!n || *n < 1 || *n > 16) return fail("bad beats");
            p.beats = static_cast<int>(*n);
        } else if (key == "bars") {
            auto n = single();
            if (!n || *n < 1 || *n > 256) return fail("bad bars");
            p.bars = static_cast<int>(*n);
        } else if (key == "key") {
            size_t used = 0;
            auto pc = words.size() == 2 ? parsePitchClass(words[1], used) : std::nullopt;
            if (!pc || used != words[1].size()) return fail("bad key");
            p.tonic = *pc;
        } else if (key == "peak") {
            auto g = words.size() == 2 ? parseGain(words[1]) : std::nullopt;
            if (!g || *g <= 0 || *g > 1) return fail("bad peak");
            p.peakGain = *g;
        } else if (key == "seed") {
            auto n = single();
            if (!n || *n < 0) return fail("bad seed");
            p.seed = static_cast<uint64_t>(*n);
        } else if (key == "chords") {
            // Several chords lines add up. Each word is one bar, and commas inside it divide the
            // bar, so "C,G" is one bar of two chords.
            for (size_t i = 1; i < words.size(); ++i) {
                if (words[i] != "|") chordWords.push_back(words[i]);
            }
        } else if (key == "track") {
            if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && words[2] != "drum")) {
                return fail("bad track");
            }
            p.tracks.push_back(Track{});
            track = &p.tracks.back();
            track->name = words[1];
            track->drum = words.size() == 3;
            if (track->drum) track->steps = 16;
        } else if (!track) {
            return fail("[" + key + "] outside a track");
        } else if (key == "steps") {
            if (words.size() == 2 && words[1] == "chord") {
                track->steps = 0;
            } else {
                auto n = single();
                if (!n || *n < 1 || *n > 64) return fail("bad steps");
                track->steps = static_cast<int>(*n);
            }
        } else if (key == "degrees") {
            if (words.size() != 2 || (words[1] != "chord" && words[1] != "scale")) return fail("bad degrees");
            track->scaleDegrees = words[1] == "scale";
        } else if (key == "gain") {
            auto g = words.size() == 2 ? parseGain(words[1]) : std::nullopt;
            if (!g) return fail("bad gain");
            track->gain = *g;
        } else if (key == "play") {
            pending.push_back({p.tracks.size() - 1, lineNumber, body.substr(body.find("play") + 4)});
        } else {
            // Any other key inside a track is taken as a voice, so a misspelt setting is reported
            // by the voice parser.
            std::string voiceError;
            auto voice = parseVoice(words, voiceError);
            if (!voice) return fail(voiceError);
            track->voices.push_back(*voice);
        }
    }
    if (p.bars <= 0) return fail("no bars");
    if (static_cast<int>(chordWords.size()) != p.bars) {
        return fail("chords give " + std::to_string(chordWords.size()) + " bars, not " +
                    std::to_string(p.bars));
    }
    for (const auto& word : chordWords) {
        std::vector<Chord> bar;
        for (const auto& symbol : split(word, ',')) {
            auto chord = parseChord(symbol);
            if (!chord) return fail("bad chord [" + symbol + "]");
            bar.push_back(*chord);
        }
        p.chords.push_back(bar);
    }
    for (const auto& pend : pending) {
        // Makes fail name the line the play was written on, not the last line of the text.
        lineNumber = pend.line;
        Track& t = p.tracks[pend.track];
        size_t colon = pend.text.find(':');
        if (colon == std::string::npos) return fail("play without ':'");
        auto head = splitWords(pend.text.substr(0, colon));
        if (head.empty()) return fail("play without bars");
        TrackPlay play;
        if (!parseBars(head[0], p.bars, play.firstBar, play.lastBar))
            return fail("bad bars [" + head[0] + "]");
        for (size_t i = 1; i < head.size(); ++i) {
            if (head[i].rfind("octave=", 0) == 0) {
                auto n = parseNumber(head[i].substr(7));
                if (!n || *n < 0 || *n > 8) return fail("bad octave");
                play.octave = static_cast<int>(*n);
            } else if (head[i].rfind("center=", 0) == 0) {
                auto note = parseNoteNumber(head[i].substr(7));
                if (!note) return fail("bad center");
                play.center = *note;
            } else {
                return fail("unknown play setting [" + head[i] + "]");
            }
        }
        for (const auto& word : splitWords(pend.text.substr(colon + 1))) {
            if (word == "|") continue;
            // Drum rows accept only rests and hits, so a dash is an error there. Pitched rows also
            // accept dashes, and every part of a joined note must be a valid degree. Checking
            // without a chord is enough, since the chord changes a degree's pitch but not whether
            // it is valid.
            if (t.drum ? (word != "." && !drumVelocity(word)) : (isNoteToken(word) && [&] {
                    for (const auto& part : split(word, '+')) {
                        if (!degreeInterval(part, nullptr)) return true;
                    }
                    return false;
                }())) {
                return fail("bad note [" + word + "]");
            }
            play.tokens.push_back(word);
        }
        if (play.tokens.empty()) return fail("play without notes");
        // A row must fill whole bars, or its repeats would drift against the bar lines: with 8
        // steps, 16 tokens pass and 12 do not. The step count is the track's final one, even if
        // its steps line came after the play.
        if (t.steps > 0 && play.tokens.size() % static_cast<size_t>(t.steps) != 0) {
            return fail("notes are not whole bars of " + std::to_string(t.steps) + " steps");
        }
        t.plays.push_back(play);
    }
    for (const auto& t : p.tracks) {
        if (t.voices.empty()) {
            error = "track [" + t.name + "] has no voice";
            return std::nullopt;
        }
    }
    return p;
}

// Mixes the bars from firstBar up to but not including endBar, without normalizing. The pre-roll
// bars before the window are rendered only for the sound that rings into it. An empty or reversed
// range gives an empty mix.
std::vector<double> renderWindow(const Pattern& p, int firstBar, int endBar, int prerollBars) {
    const long windowStart = barStartSample(p, firstBar);
    const long windowEnd = barStartSample(p, endBar);
    std::vector<double> mix(static_cast<size_t>(std::max(0L, windowEnd - windowStart)), 0.0);
    for (size_t t = 0; t < p.tracks.size(); ++t) {
        const Track& track = p.tracks[t];
        for (int bar = firstBar - prerollBars; bar < endBar; ++bar) {
            std::vector<Note> notes;
            collectNotes(p, t, bar, notes);
            for (const Note& note : notes) {
                for (size_t v = 0; v < track.voices.size(); ++v) {
                    const VoiceSpec& voice = track.voices[v];
                    // Every voice of the track sounds for every note, each with a seed of its own
                    // so that layered voices do not share one random stream.
                    VoiceInstance inst = noteInstance(voice, note.hz, 0.0, mixSeed(note.seed, v));
                    auto part = renderInstance(voice, inst, note.gate, -1, note.velocity * track.gain);
                    const long at = note.onset + std::lround(voice.at * kSampleRate) - windowStart;
                    for (size_t i = 0; i < part.size(); ++i) {
                        long n = at + static_cast<long>(i);
                        // Cuts off what falls before the window, such as the start of a pre-roll
                        // note, and tails that run past its end.
                        if (n >= 0 && n < static_cast<long>(mix.size()))
                            mix[static_cast<size_t>(n)] += part[i];
                    }
                }
            }
        }
    }
    return mix;
}

std::vector<double> renderLoop(const Pattern& p) {
    // The one pre-roll bar is the pattern's last bar, shifted to just before the start. Its tails
    // ring into the opening just as they would on a repeat, making up for those cut off at the
    // end. The peak is set afterwards, on the finished sum.
    auto mix = renderWindow(p, 0, p.bars, 1);
    normalizePeak(mix, p.peakGain);
    return mix;
}

}  // namespace kav::synth
