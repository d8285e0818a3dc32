// The bodies of battle classes that are still to be written say once, each, what was asked of them, and
// answer with an empty value, so the whole tree links while the battle is built piece by piece.
#pragma once

#include "cocos2d.h"

#define KAV_NOT_BUILT(member)                         \
    do {                                              \
        static bool kavSaid = false;                  \
        if (!kavSaid) {                               \
            kavSaid = true;                           \
            cocos2d::log("%s not built yet", member); \
        }                                             \
    } while (false)
