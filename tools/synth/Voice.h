#pragma once
// One voice line of a recipe or of a music track: an oscillator with its modulation, filters,
// envelope and echo, written as "<wave> key=value ...".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kav::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise, Brown, Pluck, Dust, Grains };

// A value that may move from `from` to `to` over a time; equal ends hold still.
struct Ramp {
    double from = 0;
    double to = 0;
    bool set = false;
};

// One frequency of a voice's list: fixed (possibly gliding), or drawn from [from, to] per instance.
struct FrequencyChoice {
    double from = 0;
    double to = 0;
    bool random = false;
};

struct VoiceSpec {
    Wave wave = Wave::Sine;
    std::vector<FrequencyChoice> frequencies;  // empty: the note's frequency (music) or 440 Hz
    double ratio = 1;                          // multiplies the note's frequency
    double detuneCents = 0;
    double bend = 1;    // frequency factor reached at the end of the glide
    double glide = -1;  // glide time; negative: the whole instance
    double glideDelay = 0;
    double duty = 0.5;
    double gain = 1;
    // Envelope: A, D towards S, S held for H (or until the gate), R after the gate.
    double attack = 0.001;
    double decay = 0;
    double sustain = 1;
    double hold = -1;
    double release = -1;  // negative: 5 ms when a sustained level must be released
    double curve = 5;     // steepness of the D and R segments (0 = linear)
    double gate = -1;     // fixed key-on time, overriding the note's
    // Placement of the instances.
    double at = 0;
    double every = 0;
    double spread = 0;
    int repeat = 1;
    // Filters in the order high-pass, band-pass, low-pass.
    Ramp highPass, bandPass, lowPass;
    double q = 0.7071;
    double bandQ = 2.0;
    double sweep = -1;           // filter and FM index ramp time; negative: the whole instance
    double wobbleRate = 0;       // a slow sine that moves every cutoff ...
    double wobbleOctaves = 0.5;  // ... by this much up and down
    // Modulation.
    double fmRatio = 0;
    Ramp fmIndex;
    double amRate = 0;
    double amDepth = 1;
    double ringHz = 0;
    double vibratoRate = 0;
    double vibratoCents = 30;
    double jitter = 0;
    double jitterRate = 0;
    // Echo taps behind the dry sound.
    double echoDelay = 0;
    double echoGain = 0.5;
    int echoCount = 1;
    // Event density of dust and grains, grain length, pluck damping.
    double rate = 40;
    double grainLength = 0.008;
    double damping = 0.996;
};

// Reads "<wave> key=value ..."; on failure the message names the offending word.
std::optional<VoiceSpec> parseVoice(const std::vector<std::string>& words, std::string& error);

struct VoiceInstance {
    double start = 0;  // seconds, on the caller's timeline
    double fromHz = 0;
    double toHz = 0;
    uint64_t seed = 0;
};

// Where a recipe voice sounds: one instance per frequency of its list (or per repeat).
std::vector<VoiceInstance> planInstances(const VoiceSpec& voice, uint64_t seed);

// The frequencies of an instance that plays a note of `noteHz` (music tracks).
VoiceInstance noteInstance(const VoiceSpec& voice, double noteHz, double start, uint64_t seed);

// Key-on time and whole length of an instance, given the note's key-on time (negative: none)
// and the room it may fill (negative: unbounded).
double instanceGate(const VoiceSpec& voice, double noteGate, double room);
double instanceLength(const VoiceSpec& voice, double noteGate, double room);

// The samples of one instance, at the voice's gain times `velocity`.
std::vector<double> renderInstance(const VoiceSpec& voice, const VoiceInstance& instance, double noteGate,
                                   double room, double velocity = 1.0);

}  // namespace kav::synth
