// Random sources. The program's formulas assume a 15-bit rand() (0..32767); crtRand provides it from
// the C library's rand(), the one state behind the battle's draws, so that std::srand(seed) replays a battle.
#pragma once

#include <random>

#include "base/ccMacros.h"

NS_CC_BEGIN

constexpr int CRT_RAND_MAX = 32767;

// 0..32767 from rand(); crtSrand is srand (the start-up seeds it from the clock).
int crtRand();
void crtSrand(unsigned int seed);

class RandomHelper {
public:
    // One shared engine, seeded once from std::random_device.
    static std::mt19937& getEngine();

    template <typename T>
    static T random_real(T min, T max) {
        std::uniform_real_distribution<T> dist(min, max);
        return dist(getEngine());
    }
    template <typename T>
    static T random_int(T min, T max) {
        std::uniform_int_distribution<T> dist(min, max);
        return dist(getEngine());
    }
};

template <typename T>
inline T random(T min, T max) {
    return RandomHelper::random_int<T>(min, max);
}
template <>
inline float random(float min, float max) {
    return RandomHelper::random_real(min, max);
}
template <>
inline double random(double min, double max) {
    return RandomHelper::random_real(min, max);
}
inline float rand_0_1() {
    return RandomHelper::random_real(0.0f, 1.0f);
}
inline float rand_minus1_1() {
    return RandomHelper::random_real(-1.0f, 1.0f);
}

NS_CC_END
