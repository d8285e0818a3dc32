/*
 * Turns pairs of 32-bit numbers into unreadable pairs and back, with a key packed once from fixed
 * text and held in file-level state. A value goes in beside a constant marker, and reading it back
 * succeeds only if the marker returns. Both directions share one mixing function and must visit
 * the same sums in opposite order.
 */
#include "framework/foundations/Cipher.h"

#include <cstring>

NS_CC_BEGIN

namespace {

// Part of the save format, like a file signature: counters written under one key text cannot be read
// under another, so it never changes. Only the first 16 characters make the key.
constexpr char kSaveCounterKeyText[] = "Lw7glimQuiet3Thaw9Murk2Warden5Bg";
static_assert(sizeof(kSaveCounterKeyText) - 1 == 32);

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr int kRounds = 32;

uint32_t g_key[4] = {0, 0, 0, 0};
bool g_keyReady = false;

// Adds three terms, where textbook XTEA xors two sums, so a standard XTEA routine cannot read
// these blocks.
uint32_t mix(uint32_t x, uint32_t sum, uint32_t key) {
    return ((x << 4) ^ (x >> 5)) + key + (x ^ sum);
}

}  // namespace

void initCipherKey() {
    size_t length = std::strlen(kSaveCounterKeyText);
    for (size_t word = 0; word < 4; ++word) {
        uint32_t value = 0;
        for (size_t byte = 0; byte < 4; ++byte) {
            size_t position = word * 4 + byte;
            uint32_t c = position < length ? static_cast<unsigned char>(kSaveCounterKeyText[position]) : 0;
            // The first character lands in the lowest bits, giving the same key whatever the
            // machine's byte order.
            value |= c << (8 * byte);
        }
        g_key[word] = value;
    }
    g_keyReady = true;
}

void encipherBlock(CipherBlock& block) {
    if (!g_keyReady) initCipherKey();
    uint32_t y = block.first, z = block.second, sum = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Round one uses key word 0; the sum then becomes 0x9E3779B9, whose bits 11 and 12 select
        // word 3.
        y += mix(z, sum, g_key[sum & 3]);
        sum += kDelta;
        z += mix(y, sum, g_key[(sum >> 11) & 3]);
    }
    block = {y, z};
}

void decipherBlock(CipherBlock& block) {
    if (!g_keyReady) initCipherKey();
    // Starts at the sum enciphering ended on: the product wraps to 0xC6EF3720.
    uint32_t y = block.first, z = block.second, sum = kDelta * kRounds;
    for (int round = 0; round < kRounds; ++round) {
        z -= mix(y, sum, g_key[(sum >> 11) & 3]);
        sum -= kDelta;
        y -= mix(z, sum, g_key[sum & 3]);
    }
    block = {y, z};
}

CipherBlock encipherBlock(uint32_t first, uint32_t second) {
    CipherBlock block{first, second};
    encipherBlock(block);
    return block;
}

CipherBlock decipherBlock(uint32_t first, uint32_t second) {
    CipherBlock block{first, second};
    decipherBlock(block);
    return block;
}

namespace {
constexpr uint32_t kValueMarker = 1;
}  // namespace

CipherBlock encipherValue(uint32_t value) {
    return encipherBlock(value, kValueMarker);
}

std::optional<uint32_t> decipherValue(uint32_t first, uint32_t second) {
    const CipherBlock block = decipherBlock(first, second);
    // A damaged block still passes by chance about once in 2^32.
    if (block.second != kValueMarker) return std::nullopt;
    return block.first;
}

NS_CC_END
