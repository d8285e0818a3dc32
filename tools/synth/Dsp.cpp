/*
 * Supplies the seeded randomness, filtering and curve shapes that voices are computed from. The
 * generator and the filter carry state from call to call, so their results depend on call order,
 * while the other functions depend on their arguments alone.
 */
#include "synth/Dsp.h"

#include <algorithm>
#include <cmath>

namespace kav::synth {

uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The two arguments are treated differently, so their order matters when calls are nested.
uint64_t mixSeed(uint64_t a, uint64_t b) {
    Rng rng(a * 0x100000001B3ull ^ (b + 0x632BE59BD9B4E019ull));
    return rng.next();
}

double StateVariableFilter::process(double input, double cutoffHz) {
    // The tangent is costly, so the coefficients are kept until the requested cutoff changes; the
    // initial -1 forces the first computation for real cutoffs.
    if (cutoffHz != lastCutoff_) {
        // The upper limit, 19845 Hz, stays below half the sample rate, where the tangent blows up.
        double fc = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
        double g = std::tan(kPi * fc / kSampleRate);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
        lastCutoff_ = cutoffHz;
    }
    double v3 = input - ic2_;
    double v1 = a1_ * ic1_ + a2_ * v3;
    double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode_) {
        case Mode::LowPass:
            return v2;
        case Mode::HighPass:
            return input - k_ * v1 - v2;
        case Mode::BandPass:
            return k_ * v1;  // unity gain at the centre, whatever the q
    }
    return v2;
}

double polyBlep(double phase, double dt) {
    if (phase < dt) {
        double t = phase / dt;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - dt) {
        double t = (phase - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double fallCurve(double x, double steepness) {
    x = std::clamp(x, 0.0, 1.0);
    if (steepness <= 0.0) return 1.0 - x;
    // Subtracting the end value and rescaling makes the curve reach exactly 0 at x = 1.
    double floor = std::exp(-steepness);
    return (std::exp(-steepness * x) - floor) / (1.0 - floor);
}

double logInterpolate(double from, double to, double x) {
    if (from == to) return from;
    x = std::clamp(x, 0.0, 1.0);
    if (from <= 0 || to <= 0) return from + (to - from) * x;
    return from * std::pow(to / from, x);
}

}  // namespace kav::synth
