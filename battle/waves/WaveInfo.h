// One wave: six queues that advance together, one entry per unit to release.
#pragma once

#include <deque>
#include <string>

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/foundations/UnitTypes.h"

NS_CC_BEGIN

struct WaveInfo {
    // A damaged level file may ask for billions of units: a wave holds at most this many.
    static constexpr size_t kMaxUnits = 10000;
    // A unit's reward: far above any shipped one (tens of coins); ten thousand of them stay in an int.
    static constexpr int kMaxScore = 10000;

    std::deque<std::string> names;
    std::deque<float> delays;
    std::deque<unsigned> scores;
    std::deque<int> routeSubTypes, routeIndexes;
    std::deque<float> healthRates;
    int routeType = UNIT_LAYER_ANY;
    int waveNumber = -1;
    float timer = 0, nextInterval = 0;

    // A template, a uniform group or a listed one; units past kMaxUnits are dropped with a log line.
    void load(const pugi::xml_node& wave);
    // spawnWaveUnit(..., rate x health factor), then pop.
    void releaseNext();
};

NS_CC_END
