#include "base/RandomHelper.h"

NS_CC_BEGIN

namespace {
// The classic linear congruential generator with a 15-bit output.
unsigned int g_crtSeed = 1;
}  // namespace

int crtRand() {
    g_crtSeed = g_crtSeed * 214013u + 2531011u;
    return static_cast<int>((g_crtSeed >> 16) & 0x7fffu);
}

void crtSrand(unsigned int seed) { g_crtSeed = seed; }

std::mt19937& RandomHelper::getEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

NS_CC_END
