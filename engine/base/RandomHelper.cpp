#include "base/RandomHelper.h"

#include <cstdlib>

NS_CC_BEGIN

static_assert(RAND_MAX >= 0x7fffffff, "crtRand takes 15 bits from a 31-bit rand()");

int crtRand() {
    // The top 15 bits of the C library's generator: the battle's other draws come from it too, so the one
    // seed that the start-up (or a replay) gives srand sets every draw of a battle.
    return static_cast<int>(static_cast<unsigned>(std::rand()) >> 16) & CRT_RAND_MAX;
}

void crtSrand(unsigned int seed) {
    std::srand(seed);
}

std::mt19937& RandomHelper::getEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

NS_CC_END
