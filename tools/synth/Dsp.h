#pragma once
// The few signal building blocks every voice is made of. Everything is computed in double and
// seeded explicitly, so a render is the same on every run.
#include <cstdint>

namespace kav::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// splitmix64: a tiny generator whose stream depends on the seed alone.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double bipolar() { return unit() * 2.0 - 1.0; }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    uint64_t state_;
};

// Mixes several values into one seed, so that each note or instance has its own stream.
uint64_t mixSeed(uint64_t a, uint64_t b);

// Topology-preserving state-variable filter; the cutoff may change every sample.
class StateVariableFilter {
public:
    enum class Mode { LowPass, HighPass, BandPass };
    StateVariableFilter(Mode mode, double q) : mode_(mode), k_(1.0 / q) {}
    double process(double input, double cutoffHz);

private:
    Mode mode_;
    double k_;
    double ic1_ = 0, ic2_ = 0;
    double lastCutoff_ = -1, a1_ = 0, a2_ = 0, a3_ = 0;
};

// Band-limited step correction for the saw and square oscillators.
double polyBlep(double phase, double phaseStep);

// A segment that falls from 1 to 0 as x goes from 0 to 1; steepness 0 is a straight line.
double fallCurve(double x, double steepness);

// Exponential (pitch-linear) interpolation between two positive values.
double logInterpolate(double from, double to, double x);

}  // namespace kav::synth
