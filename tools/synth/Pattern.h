#pragma once
// A music loop: tempo, a chord per bar and tracks of notes, read from a small pattern file.
//
//   tempo 92              beats per minute
//   beats 4               beats per bar
//   key D                 tonic of the scale degrees
//   bars 16
//   peak -4dB
//   chords D Bm G,A ...   one chord per bar; "G,A" splits a bar evenly
//   track <name> [drum]
//     steps 8             steps per bar, or "chord" for one note per chord
//     degrees chord       chord tones (1 3 5 7 8 ...) or "scale" degrees of the key (b3, #4 ...)
//     gain -6dB
//     <voice line>        see Voice.h; pitched voices take the note's frequency
//     play 1-8 octave=4: 3 - 5 6 | ...    "." rest, "-" hold, "1+3+5" a stack, "b7," an octave down;
//                                          drums: "x" soft, "X" loud, 1-9 levels
// The loop is rendered with one bar of pre-roll (the last bar played before the first) and cut
// at the bar boundary, so its end joins its start sample-exactly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "synth/Voice.h"

namespace kav::synth {

struct Chord {
    int root = 0;  // pitch class, C = 0
    int third = 4;
    int fifth = 7;
    int seventh = 10;
};

struct TrackPlay {
    int firstBar = 0;  // 0-based, inclusive
    int lastBar = 0;
    int octave = 4;
    int center = -1;  // note number around which the root is placed; -1: use the octave
    std::vector<std::string> tokens;
};

struct Track {
    std::string name;
    bool drum = false;
    int steps = 4;  // 0: one step per chord
    bool scaleDegrees = false;
    double gain = 1;
    std::vector<VoiceSpec> voices;
    std::vector<TrackPlay> plays;
};

struct Pattern {
    double tempo = 120;
    int beats = 4;
    int tonic = 0;
    int bars = 0;
    double peakGain = 0.6309573444801932;  // -4 dBFS
    uint64_t seed = 1;
    std::vector<std::vector<Chord>> chords;  // per bar
    std::vector<Track> tracks;
};

std::optional<Pattern> parsePattern(const std::string& text, const std::string& name, std::string& error);
std::optional<Chord> parseChord(const std::string& symbol);

double barSeconds(const Pattern& pattern);
// Samples of the whole loop, and the first sample of a bar (bars before 0 and past the end
// repeat the loop).
long loopSampleCount(const Pattern& pattern);
long barStartSample(const Pattern& pattern, int bar);

// The unscaled mix of bars [firstBar, endBar), with the notes of `prerollBars` earlier bars
// sounding into it.
std::vector<double> renderWindow(const Pattern& pattern, int firstBar, int endBar, int prerollBars);

// The finished loop, scaled to the pattern's peak.
std::vector<double> renderLoop(const Pattern& pattern);

}  // namespace kav::synth
