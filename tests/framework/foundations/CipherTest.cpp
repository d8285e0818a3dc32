#include <gtest/gtest.h>

#include "framework/foundations/Cipher.h"

USING_NS_CC;

namespace {

// Fixed vectors under the save format's key: a change here makes every existing save unreadable.
struct Vector {
    uint32_t y, z, encY, encZ;
};
const Vector kVectors[] = {
    {0x0u, 0x0u, 0x3a37976fu, 0x517763a7u},
    {0x0u, 0x1u, 0x358fe116u, 0x6131dea8u},
    {0xfau, 0x1u, 0x982775cbu, 0x8b89915fu},
    {0xffffffffu, 0xffffffffu, 0xe6370597u, 0x441d0ca0u},
    {0x12345678u, 0x9abcdef0u, 0xbf20025eu, 0x9544670bu},
    {0x1u, 0x0u, 0x653a0b35u, 0x5b8b43eau},
};

TEST(Cipher, FixedVectorsRoundTrip) {
    initCipherKey();
    initCipherKey();  // idempotent
    for (const Vector& v : kVectors) {
        CipherBlock block{v.y, v.z};
        encipherBlock(block);
        EXPECT_EQ(block, CipherBlock(v.encY, v.encZ)) << v.y << "," << v.z;
        decipherBlock(block);
        EXPECT_EQ(block, CipherBlock(v.y, v.z));
        EXPECT_EQ(decipherBlock(v.encY, v.encZ), CipherBlock(v.y, v.z));
    }
}

TEST(Cipher, TheEncipheredZeroIsNotZeroAndDiffersFromAZeroKey) {
    CipherBlock zero = encipherBlock(0, 0);
    EXPECT_NE(zero, CipherBlock(0, 0));
    // The same block under an all-zero key (worked out from the round function by hand).
    EXPECT_NE(zero, CipherBlock(0xe59622aau, 0x45f3616cu));
}

TEST(Cipher, IsNotPlainXtea) {
    // XTEA combines its terms with exclusive or; the program's variant adds them.
    uint32_t k[4] = {0x6737774cu, 0x516d696cu, 0x74656975u, 0x61685433u};
    uint32_t y = 0, z = 0, sum = 0;
    for (int i = 0; i < 32; ++i) {
        y += (((z << 4) ^ (z >> 5)) + z) ^ (sum + k[sum & 3]);
        sum += 0x9E3779B9u;
        z += (((y << 4) ^ (y >> 5)) + y) ^ (sum + k[(sum >> 11) & 3]);
    }
    EXPECT_NE(encipherBlock(0, 0), CipherBlock(y, z));
}

TEST(Cipher, ManyBlocksRoundTrip) {
    uint32_t seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        CipherBlock block{seed, seed ^ 0xa5a5a5a5u};
        CipherBlock original = block;
        encipherBlock(block);
        EXPECT_NE(block, original);
        decipherBlock(block);
        ASSERT_EQ(block, original);
    }
}

}  // namespace
