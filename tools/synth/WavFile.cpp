/*
 * Turns floating-point samples into 16-bit mono WAV files and reads PCM WAV files back. On the way
 * out, quantize makes the integers, encodeWav builds the whole file image in memory and writeWav
 * stores it in one write. On the way in, readWav loads the whole file and walks its chunks until
 * it meets the sample data. Both directions go through small byte helpers, so the little-endian
 * layout does not depend on the host.
 */
#include "synth/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "synth/Dsp.h"

namespace kav::synth {

namespace {

// Low byte first: 0x1234 is stored as 34 12. Bits above the low 16 are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Does no bounds check; the caller must know that at + 1 lies inside the buffer.
uint32_t get16(const std::vector<uint8_t>& in, size_t at) {
    return static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8;
}

uint32_t get32(const std::vector<uint8_t>& in, size_t at) {
    return get16(in, at) | get16(in, at + 2) << 16;
}

}  // namespace

std::vector<int16_t> quantize(const std::vector<double>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767, so
        // -32768 is never produced.
        double v = std::clamp(samples[i], -1.0, 1.0) * 32767.0;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after this field: 4 bytes of WAVE, 24 of format chunk, 8 of data header,
    // then the samples. Two samples give 40 in a 48-byte file.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kSampleRate);
    put32(out, kSampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (int16_t s : samples)
        put16(out, static_cast<uint16_t>(s));
    return out;
}

bool writeWav(const std::string& path, const std::vector<int16_t>& samples) {
    auto bytes = encodeWav(samples);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::optional<WavData> readWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<uint8_t> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (in.size() < 12 || std::memcmp(in.data(), "RIFF", 4) != 0 ||
        std::memcmp(in.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    WavData wav;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= in.size()) {
        uint32_t size = get32(in, at + 4);
        size_t body = at + 8;
        // Checked before the body is touched, so a truncated chunk rejects the file.
        if (body + size > in.size()) return std::nullopt;
        // The size test keeps the read at body + 14 inside the chunk; a shorter format chunk is
        // skipped like an unknown one.
        if (std::memcmp(in.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (get16(in, body) != 1) return std::nullopt;
            wav.channels = static_cast<int>(get16(in, body + 2));
            wav.sampleRate = static_cast<int>(get32(in, body + 4));
            wav.bitsPerSample = static_cast<int>(get16(in, body + 14));
            haveFormat = true;
        } else if (std::memcmp(in.data() + at, "data", 4) == 0) {
            if (!haveFormat || wav.bitsPerSample != 16) return std::nullopt;
            // An odd last byte is dropped. Channels stay interleaved as stored.
            wav.samples.resize(size / 2);
            for (size_t i = 0; i < wav.samples.size(); ++i) {
                wav.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(get16(in, body + 2 * i)));
            }
            return wav;
        }
        // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace kav::synth
