#pragma once
// 16-bit mono PCM WAV files at the synthesizer's rate.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kav::synth {

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::vector<int16_t> samples;
};

// Rounds to the nearest step and clips at full scale.
std::vector<int16_t> quantize(const std::vector<double>& samples);
// The bytes of a canonical 44-byte-header WAV file.
std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples);
bool writeWav(const std::string& path, const std::vector<int16_t>& samples);
// Reads a PCM WAV; nullopt when the file is missing or not 16-bit PCM.
std::optional<WavData> readWav(const std::string& path);

}  // namespace kav::synth
