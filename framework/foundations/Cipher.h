// The block cipher that keeps the counters of the save file unreadable at a glance: a 64-bit block of the
// TEA family, 32 rounds, 128-bit key. It obscures values; it protects nothing, since the key ships with
// the program.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "cocos2d.h"

NS_CC_BEGIN

// The two halves of a block, first and second, enciphered in place.
using CipherBlock = std::pair<uint32_t, uint32_t>;

// Builds the process-wide key from the save format's key text; idempotent. The block operations run it
// themselves when it has not run yet, so no block is ever made with an unset key.
void initCipherKey();

void encipherBlock(CipherBlock& block);
void decipherBlock(CipherBlock& block);
CipherBlock encipherBlock(uint32_t first, uint32_t second);
CipherBlock decipherBlock(uint32_t first, uint32_t second);

// A stored value: the value in the first half and the marker 1 in the second, enciphered together.
CipherBlock encipherValue(uint32_t value);
// Empty when the second half does not decipher to the marker: a block edited by hand or damaged, which
// would otherwise decipher to some arbitrary number.
std::optional<uint32_t> decipherValue(uint32_t first, uint32_t second);

NS_CC_END
