/*
 * Parses one-line voice descriptions and renders them sample by sample. parseVoice fills a
 * VoiceSpec through a table of setters; planInstances or noteInstance turns that into a start, a
 * pitch range and a seed; renderInstance makes the samples. There the signal runs from the
 * oscillator through ring and amplitude modulation, the filters and the envelope, and finally the
 * echoes. Random draws come from the seeds in a fixed order, so adding, removing or moving a draw
 * changes the sound. Negative hold, gate, release and room values mean that none is given.
 */
#include "synth/Voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "synth/Dsp.h"
#include "synth/TextValues.h"

namespace kav::synth {

namespace {

std::optional<Wave> parseWave(const std::string& name) {
    static const std::map<std::string, Wave> kWaves = {
        {"sine", Wave::Sine},         {"square", Wave::Square}, {"saw", Wave::Saw},
        {"triangle", Wave::Triangle}, {"noise", Wave::Noise},   {"brown", Wave::Brown},
        {"pluck", Wave::Pluck},       {"dust", Wave::Dust},     {"grains", Wave::Grains}};
    auto it = kWaves.find(name);
    if (it == kWaves.end()) return std::nullopt;
    return it->second;
}

// "800>200" ramps between the two values, while a single value gives a ramp with equal ends. The
// final true marks the ramp as set, which is what switches the filter on in renderInstance.
std::optional<Ramp> parseFrequencyRamp(const std::string& text) {
    auto parts = split(text, '>');
    if (parts.size() > 2) return std::nullopt;
    auto from = parseFrequency(parts[0]);
    auto to = parts.size() == 2 ? parseFrequency(parts[1]) : from;
    if (!from || !to) return std::nullopt;
    return Ramp{*from, *to, true};
}

// Unlike the frequency form, this allows zero and negative ends, so an index can ramp down to 0.
std::optional<Ramp> parseNumberRamp(const std::string& text) {
    auto parts = split(text, '>');
    if (parts.size() > 2) return std::nullopt;
    auto from = parseNumber(parts[0]);
    auto to = parts.size() == 2 ? parseNumber(parts[1]) : from;
    if (!from || !to) return std::nullopt;
    return Ramp{*from, *to, true};
}

// "200..400" is a range to draw one pitch from; "400>200" is a glide with both ends fixed. The
// same two fields hold either pair, and the flag tells planInstances which is meant.
std::optional<FrequencyChoice> parseFrequencyChoice(const std::string& text) {
    size_t dots = text.find("..");
    if (dots != std::string::npos) {
        auto lo = parseFrequency(text.substr(0, dots));
        auto hi = parseFrequency(text.substr(dots + 2));
        if (!lo || !hi) return std::nullopt;
        return FrequencyChoice{*lo, *hi, true};
    }
    auto ramp = parseFrequencyRamp(text);
    if (!ramp) return std::nullopt;
    return FrequencyChoice{ramp->from, ramp->to, false};
}

using Setter = std::function<bool(VoiceSpec&, const std::string&)>;

// The member pointer is captured by value, so one function serves many fields. Refused text leaves
// the field untouched.
Setter seconds(double VoiceSpec::*field) {
    return [field](VoiceSpec& s, const std::string& v) {
        auto t = parseSeconds(v);
        if (t) s.*field = *t;
        return t.has_value();
    };
}

// Both bounds are inclusive.
Setter number(double VoiceSpec::*field, double lo, double hi) {
    return [field, lo, hi](VoiceSpec& s, const std::string& v) {
        auto n = parseNumber(v);
        if (!n || *n < lo || *n > hi) return false;
        s.*field = *n;
        return true;
    };
}

Setter frequency(double VoiceSpec::*field) {
    return [field](VoiceSpec& s, const std::string& v) {
        auto f = parseFrequency(v);
        if (f) s.*field = *f;
        return f.has_value();
    };
}

Setter filter(Ramp VoiceSpec::*field) {
    return [field](VoiceSpec& s, const std::string& v) {
        auto r = parseFrequencyRamp(v);
        if (r) s.*field = *r;
        return r.has_value();
    };
}

// Accepts whole numbers from 1 to 64, so "2.5" is refused instead of rounded. The upper bound also
// limits how many instances or echoes a line can ask for.
Setter count(int VoiceSpec::*field) {
    return [field](VoiceSpec& s, const std::string& v) {
        auto n = parseNumber(v);
        if (!n || *n < 1 || *n > 64 || *n != std::floor(*n)) return false;
        s.*field = static_cast<int>(*n);
        return true;
    };
}

const std::map<std::string, Setter>& setters() {
    // Built once, on first use. Setters run in the order of the words on the line, which matters
    // where one changes a field that another also sets.
    static const std::map<std::string, Setter> kSetters = {
        {"freq",
         [](VoiceSpec& s, const std::string& v) {
             // A repeated freq replaces the earlier list. A bad piece leaves the list half filled,
             // but parseVoice then discards the voice.
             s.frequencies.clear();
             for (const auto& piece : split(v, ',')) {
                 auto choice = parseFrequencyChoice(piece);
                 if (!choice) return false;
                 s.frequencies.push_back(*choice);
             }
             return true;
         }},
        {"ratio", number(&VoiceSpec::ratio, 0.001, 64)},
        {"detune", number(&VoiceSpec::detuneCents, -2400, 2400)},
        {"bend",
         [](VoiceSpec& s, const std::string& v) {
             auto b = parseBend(v);
             if (b) s.bend = *b;
             return b.has_value();
         }},
        {"glide", seconds(&VoiceSpec::glide)},
        {"glide_at", seconds(&VoiceSpec::glideDelay)},
        {"duty", number(&VoiceSpec::duty, 0.01, 0.99)},
        {"gain",
         [](VoiceSpec& s, const std::string& v) {
             auto g = parseGain(v);
             if (g) s.gain = *g;
             return g.has_value();
         }},
        {"a", seconds(&VoiceSpec::attack)},
        {"d",
         [](VoiceSpec& s, const std::string& v) {
             auto t = parseSeconds(v);
             if (!t) return false;
             s.decay = *t;
             // Sees only the words to its left: an earlier h= or s=0.5 keeps its sustain, and an
             // s= after d= overrides the zero set here.
             if (s.hold < 0 && s.sustain == 1) s.sustain = 0;  // a bare D falls to silence
             return true;
         }},
        {"exp",
         [](VoiceSpec& s, const std::string& v) {
             auto t = parseSeconds(v);
             if (!t) return false;
             s.decay = *t;
             // Set whatever came before, so a later s= or curve= is needed to change the shape.
             s.sustain = 0;
             s.curve = 6.9;  // -60 dB at the end, then exactly zero
             return true;
         }},
        {"s", number(&VoiceSpec::sustain, 0, 1)},
        {"h", seconds(&VoiceSpec::hold)},
        {"r", seconds(&VoiceSpec::release)},
        {"curve", number(&VoiceSpec::curve, 0, 20)},
        {"dur", seconds(&VoiceSpec::gate)},
        {"at", seconds(&VoiceSpec::at)},
        {"every", seconds(&VoiceSpec::every)},
        {"spread", seconds(&VoiceSpec::spread)},
        {"repeat", count(&VoiceSpec::repeat)},
        {"hp", filter(&VoiceSpec::highPass)},
        {"bp", filter(&VoiceSpec::bandPass)},
        {"lp", filter(&VoiceSpec::lowPass)},
        {"q", number(&VoiceSpec::q, 0.3, 40)},
        {"bq", number(&VoiceSpec::bandQ, 0.3, 40)},
        {"sweep", seconds(&VoiceSpec::sweep)},
        {"fwob", frequency(&VoiceSpec::wobbleRate)},
        {"fwob_depth", number(&VoiceSpec::wobbleOctaves, 0, 4)},
        {"fm", number(&VoiceSpec::fmRatio, 0, 32)},
        {"index",
         [](VoiceSpec& s, const std::string& v) {
             auto r = parseNumberRamp(v);
             if (r) s.fmIndex = *r;
             return r.has_value();
         }},
        {"am", frequency(&VoiceSpec::amRate)},
        {"am_depth", number(&VoiceSpec::amDepth, 0, 1)},
        {"ring", frequency(&VoiceSpec::ringHz)},
        {"vib", frequency(&VoiceSpec::vibratoRate)},
        {"vib_depth", number(&VoiceSpec::vibratoCents, 0, 1200)},
        {"jitter", number(&VoiceSpec::jitter, 0, 0.5)},
        {"jitter_rate", number(&VoiceSpec::jitterRate, 0, 2000)},
        {"echo", seconds(&VoiceSpec::echoDelay)},
        {"echo_gain",
         [](VoiceSpec& s, const std::string& v) {
             auto g = parseGain(v);
             // Below 1, so that each echo is quieter than the one before.
             if (!g || *g >= 1) return false;
             s.echoGain = *g;
             return true;
         }},
        {"echo_count", count(&VoiceSpec::echoCount)},
        {"rate", number(&VoiceSpec::rate, 0.1, 20000)},
        {"grain", seconds(&VoiceSpec::grainLength)},
        {"damp", number(&VoiceSpec::damping, 0.5, 1)},
    };
    return kSetters;
}

// A voice still sounding at its gate gets 5 ms to fall, because stopping at once would click. One
// that has decayed to zero needs no release.
double releaseOf(const VoiceSpec& s) {
    if (s.release >= 0) return s.release;
    return s.sustain > 0 ? 0.005 : 0.0;
}

// The level while the voice is held: a linear attack to 1, a fall to the sustain level, then flat.
// The comparisons also protect the divisions, since a zero attack or decay never enters its
// branch.
double envelopeBeforeGate(const VoiceSpec& s, double t) {
    if (t < s.attack) return t / s.attack;
    t -= s.attack;
    if (t < s.decay) return s.sustain + (1.0 - s.sustain) * fallCurve(t / s.decay, s.curve);
    return s.sustain;
}

double envelope(const VoiceSpec& s, double t, double gate, double release) {
    if (t < gate) return envelopeBeforeGate(s, t);
    if (release <= 0) return 0.0;
    // The release starts from the level reached at the gate, not from the sustain. With a 10 ms
    // attack and a 5 ms gate it falls from 0.5, so there is no jump.
    return envelopeBeforeGate(s, gate) * fallCurve((t - gate) / release, s.curve);
}

// Grains: short Hann-windowed sine bursts scattered in time.
struct Grain {
    // A step of 0 marks a free slot.
    double phase = 0, step = 0, age = 0;
};

}  // namespace

// The first word names the wave and the others must be key=value, applied from left to right. The
// first problem ends the parse with the offending word in the error.
std::optional<VoiceSpec> parseVoice(const std::vector<std::string>& words, std::string& error) {
    if (words.empty()) {
        error = "empty voice";
        return std::nullopt;
    }
    auto wave = parseWave(words[0]);
    if (!wave) {
        error = "unknown wave [" + words[0] + "]";
        return std::nullopt;
    }
    VoiceSpec voice;
    voice.wave = *wave;
    for (size_t i = 1; i < words.size(); ++i) {
        // Splits at the first '='; a word without one is reported as an unknown setting even if
        // its key exists.
        size_t eq = words[i].find('=');
        std::string key = eq == std::string::npos ? words[i] : words[i].substr(0, eq);
        auto it = setters().find(key);
        if (eq == std::string::npos || it == setters().end()) {
            error = "unknown setting [" + words[i] + "]";
            return std::nullopt;
        }
        if (!it->second(voice, words[i].substr(eq + 1))) {
            error = "bad value [" + words[i] + "]";
            return std::nullopt;
        }
    }
    // An attack of one sample makes the envelope start at exactly 0 instead of jumping to full
    // level.
    if (voice.attack <= 0) voice.attack = 1.0 / kSampleRate;
    return voice;
}

// Makes one instance per listed frequency, or more if repeat is larger, going round the list
// again: 3 frequencies with repeat=5 play 0, 1, 2, 0, 1. An empty list counts as one entry at 440
// Hz.
std::vector<VoiceInstance> planInstances(const VoiceSpec& voice, uint64_t seed) {
    size_t listed = std::max<size_t>(voice.frequencies.size(), 1);
    size_t n = std::max<size_t>(listed, static_cast<size_t>(voice.repeat));
    std::vector<VoiceInstance> out;
    for (size_t i = 0; i < n; ++i) {
        VoiceInstance inst;
        inst.seed = mixSeed(seed, i);
        // A generator of its own for planning, so that the draws here do not use up those
        // renderInstance makes from inst.seed.
        Rng rng(mixSeed(inst.seed, 0xF00D));
        FrequencyChoice choice{440, 440, false};
        if (!voice.frequencies.empty()) choice = voice.frequencies[i % voice.frequencies.size()];
        if (choice.random) {
            // Both ends get the same drawn pitch, so a random choice glides only if a bend is set.
            inst.fromHz = inst.toHz = logInterpolate(choice.from, choice.to, rng.unit());
        } else {
            inst.fromHz = choice.from;
            inst.toHz = choice.to;
        }
        // Despite its name this is a factor: a detune of 1200 gives 2.
        double cents = std::pow(2.0, voice.detuneCents / 1200.0);
        inst.fromHz *= cents;
        // The bend moves only the end of the glide: from 440 Hz, "+12st" arrives at 880 Hz.
        inst.toHz *= cents * voice.bend;
        // With at=50ms and every=100ms, the third instance starts at 0.25 s, plus a random part of
        // spread. This draw comes after the pitch draw, so the order of the two matters.
        inst.start = voice.at + static_cast<double>(i) * voice.every +
                     (voice.spread > 0 ? rng.unit() * voice.spread : 0);
        out.push_back(inst);
    }
    return out;
}

// A fixed first frequency wins over the note, and then the ratio is not applied either. With no
// frequency, or a random one, the voice follows the note: 440 Hz at ratio 2 sounds at 880 Hz.
// Further listed frequencies are not used here.
VoiceInstance noteInstance(const VoiceSpec& voice, double noteHz, double start, uint64_t seed) {
    VoiceInstance inst;
    inst.seed = seed;
    inst.start = start + voice.at;
    if (!voice.frequencies.empty() && !voice.frequencies[0].random) {
        inst.fromHz = voice.frequencies[0].from;
        inst.toHz = voice.frequencies[0].to;
    } else {
        inst.fromHz = inst.toHz = noteHz * voice.ratio;
    }
    double cents = std::pow(2.0, voice.detuneCents / 1200.0);
    inst.fromHz *= cents;
    inst.toHz *= cents * voice.bend;
    return inst;
}

// The first rule that applies wins: an explicit hold, a fall to silence, the voice's own gate, the
// note's gate, then the room. With a=10ms d=50ms h=100ms the gate is at 160 ms however long the
// note is. With nothing to go by, the voice ends after its decay.
double instanceGate(const VoiceSpec& s, double noteGate, double room) {
    if (s.hold >= 0) return s.attack + s.decay + s.hold;
    if (s.sustain <= 0) return s.attack + s.decay;
    if (s.gate >= 0) return s.gate;
    if (noteGate >= 0) return noteGate;
    return room >= 0 ? room : s.attack + s.decay;
}

// Each echo adds one delay to the tail: 3 echoes at 0.2 s add 0.6 s. A given room caps the total,
// as the resize at the end of renderInstance does.
double instanceLength(const VoiceSpec& s, double noteGate, double room) {
    double dry = instanceGate(s, noteGate, room) + releaseOf(s);
    double total = dry + (s.echoDelay > 0 ? s.echoDelay * s.echoCount : 0.0);
    return room >= 0 ? std::min(total, room) : total;
}

std::vector<double> renderInstance(const VoiceSpec& s, const VoiceInstance& inst, double noteGate,
                                   double room, double velocity) {
    const double gate = instanceGate(s, noteGate, room);
    const double release = releaseOf(s);
    const double dryLength = gate + release;
    const size_t dryCount = static_cast<size_t>(std::ceil(dryLength * kSampleRate));
    // Without times of their own, the filter and index ramps and the glide are spread over the dry
    // length, release included but echoes left out.
    const double rampTime = s.sweep > 0 ? s.sweep : dryLength;
    const double glideTime = s.glide > 0 ? s.glide : dryLength;
    const double dt = 1.0 / kSampleRate;

    Rng rng(inst.seed);
    StateVariableFilter hp(StateVariableFilter::Mode::HighPass, s.q);
    StateVariableFilter bp(StateVariableFilter::Mode::BandPass, s.bandQ);
    StateVariableFilter lp(StateVariableFilter::Mode::LowPass, s.q);

    double phase = 0, modPhase = 0, ringPhase = 0, amPhase = 0, vibPhase = 0;
    // Drawn even when jitter is 0, which keeps later draws in place. With a jitterRate of 0 this
    // value stays for the whole instance, as a fixed detune.
    double jitterFactor = 1.0 + s.jitter * rng.bipolar();
    double jitterClock = 0;
    double brown = 0, click = 0;
    std::vector<double> pluck;
    size_t pluckAt = 0;
    if (s.wave == Wave::Pluck) {
        // The buffer holds one period, so its length sets the pitch: 440 Hz at 48000 samples per
        // second would need 109. The floor of 20 Hz limits its size. Only fromHz counts, so glide,
        // vibrato and jitter do not reach a pluck.
        size_t n =
            std::max<size_t>(2, static_cast<size_t>(std::lround(kSampleRate / std::max(inst.fromHz, 20.0))));
        pluck.resize(n);
        for (auto& v : pluck)
            v = rng.bipolar();
    }
    std::array<Grain, 24> grains{};

    std::vector<double> out(dryCount, 0.0);
    for (size_t n = 0; n < dryCount; ++n) {
        const double t = static_cast<double>(n) * dt;
        if (s.jitterRate > 0) {
            jitterClock += s.jitterRate * dt;
            if (jitterClock >= 1.0) {
                // Subtracting 1 instead of resetting keeps the remainder, so the average rate
                // stays right when it does not divide the sample rate.
                jitterClock -= 1.0;
                jitterFactor = 1.0 + s.jitter * rng.bipolar();
            }
        }
        double glideX = t < s.glideDelay ? 0.0 : (t - s.glideDelay) / glideTime;
        double hz = logInterpolate(inst.fromHz, inst.toHz, glideX) * jitterFactor;
        if (s.vibratoRate > 0) {
            // A depth of 1200 cents swings the pitch between half and double.
            hz *= std::pow(2.0, s.vibratoCents / 1200.0 * std::sin(2.0 * kPi * vibPhase));
            vibPhase += s.vibratoRate * dt;
        }
        // Keeps the step below half a cycle per sample, the highest frequency that sampled sound
        // can hold.
        const double step = std::min(hz * dt, 0.49);
        double x = 0;
        switch (s.wave) {
            case Wave::Sine: {
                double index = 0;
                if (s.fmRatio > 0 && s.fmIndex.set) {
                    index = s.fmIndex.from + (s.fmIndex.to - s.fmIndex.from) * std::min(t / rampTime, 1.0);
                }
                // The modulator shifts the phase of the carrier and runs at fmRatio times its
                // step, so it follows glide and vibrato. With no index set, this is a plain sine.
                x = std::sin(2.0 * kPi * phase + index * std::sin(2.0 * kPi * modPhase));
                modPhase += step * s.fmRatio;
                modPhase -= std::floor(modPhase);
                break;
            }
            case Wave::Square: {
                x = phase < s.duty ? 1.0 : -1.0;
                // polyBlep rounds off the upward jump at phase 0 and, subtracted below, the
                // downward jump at duty; hard edges would alias.
                x += polyBlep(phase, step);
                // The phase measured from the falling edge and wrapped into 0 to 1: at duty 0.25,
                // phase 0.1 becomes 0.85.
                double shifted = phase - s.duty + (phase < s.duty ? 1.0 : 0.0);
                x -= polyBlep(shifted, step);
                break;
            }
            case Wave::Saw:
                // The saw drops from 1 to -1 at the wrap, hence the minus sign.
                x = 2.0 * phase - 1.0 - polyBlep(phase, step);
                break;
            case Wave::Triangle: {
                // The offset makes the wave start at 0 instead of at a peak. It has corners but no
                // jumps, so it goes without polyBlep.
                double p = phase + 0.75;
                p -= std::floor(p);
                x = 1.0 - 4.0 * std::abs(p - 0.5);
                break;
            }
            case Wave::Noise:
                x = rng.bipolar();
                break;
            case Wave::Brown:
                // A random walk with a leak: the factor 0.995 pulls it back towards 0, so it
                // cannot drift off, and the clamp cuts the rare large swings.
                brown = brown * 0.995 + rng.bipolar() * 0.1;
                x = std::clamp(brown * 1.6, -1.0, 1.0);
                break;
            case Wave::Pluck: {
                size_t next = (pluckAt + 1) % pluck.size();
                x = pluck[pluckAt];
                // Replacing each sample by the average with its neighbour wears down high partials
                // first, as in a plucked string. A damping below 1 shortens the ring further.
                pluck[pluckAt] = s.damping * 0.5 * (pluck[pluckAt] + pluck[next]);
                pluckAt = next;
                break;
            }
            case Wave::Dust:
                // The chance per sample is rate * dt, which averages to rate clicks per second.
                // Each click then shrinks by 0.55 per sample and is below 1% after 8.
                if (rng.unit() < s.rate * dt) click = (rng.unit() < 0.5 ? -1.0 : 1.0) * rng.between(0.4, 1.0);
                x = click;
                click *= 0.55;
                break;
            case Wave::Grains: {
                if (rng.unit() < s.rate * dt) {
                    // Takes the first free slot. When all 24 are sounding the new grain is
                    // dropped, which caps the density.
                    for (auto& g : grains) {
                        if (g.step == 0) {
                            double f = hz * (1.0 + 0.25 * rng.bipolar());
                            g = Grain{0.0, f * dt, 0.0};
                            break;
                        }
                    }
                }
                for (auto& g : grains) {
                    if (g.step == 0) continue;
                    // The window is 0 at both ends of a grain, so grains start and stop without
                    // clicks.
                    double w = 0.5 - 0.5 * std::cos(2.0 * kPi * g.age / s.grainLength);
                    x += w * std::sin(2.0 * kPi * g.phase);
                    g.phase += g.step;
                    g.age += dt;
                    if (g.age >= s.grainLength) g = Grain{};
                }
                break;
            }
        }
        phase += step;
        phase -= std::floor(phase);

        if (s.ringHz > 0) {
            x *= std::sin(2.0 * kPi * ringPhase);
            ringPhase += s.ringHz * dt;
            ringPhase -= std::floor(ringPhase);
        }
        if (s.amRate > 0) {
            // Starts at full level and dips by the depth: 0.5 swings between 1 and 0.5, and 1
            // reaches silence.
            x *= 1.0 - s.amDepth * (0.5 - 0.5 * std::cos(2.0 * kPi * amPhase));
            amPhase += s.amRate * dt;
            amPhase -= std::floor(amPhase);
        }
        const double rampX = std::min(t / rampTime, 1.0);
        // Moves the cutoffs in octaves around the ramp, so a depth of 1 swings between half and
        // double. All three filters share it.
        const double wobble =
            s.wobbleRate > 0 ? std::pow(2.0, s.wobbleOctaves * std::sin(2.0 * kPi * s.wobbleRate * t)) : 1.0;
        // The filters carry state from sample to sample, so they must see the samples in order.
        if (s.highPass.set) x = hp.process(x, wobble * logInterpolate(s.highPass.from, s.highPass.to, rampX));
        if (s.bandPass.set) x = bp.process(x, wobble * logInterpolate(s.bandPass.from, s.bandPass.to, rampX));
        if (s.lowPass.set) x = lp.process(x, wobble * logInterpolate(s.lowPass.from, s.lowPass.to, rampX));
        // Applied after the filters, so their ringing also ends with the envelope.
        out[n] = x * envelope(s, t, gate, release) * s.gain * velocity;
    }

    if (s.echoDelay > 0) {
        const size_t delay = static_cast<size_t>(std::lround(s.echoDelay * kSampleRate));
        std::vector<double> wet(dryCount + delay * s.echoCount, 0.0);
        std::copy(out.begin(), out.end(), wet.begin());
        double g = 1.0;
        for (int k = 1; k <= s.echoCount; ++k) {
            g *= s.echoGain;
            // Echoes are summed from the dry signal into a separate buffer, so they are not echoed
            // again. With a gain of 0.5 the copies come at 0.5, 0.25 and 0.125.
            for (size_t n = 0; n < dryCount; ++n)
                wet[n + delay * k] += g * out[n];
        }
        out.swap(wet);
    }
    if (room >= 0) {
        // Cuts off whatever passes the room, echoes included. Without a room the whole tail is
        // returned, which mixRecipe needs to wrap it round a loop.
        size_t limit = static_cast<size_t>(std::ceil(room * kSampleRate));
        if (out.size() > limit) out.resize(limit);
    }
    return out;
}

}  // namespace kav::synth
