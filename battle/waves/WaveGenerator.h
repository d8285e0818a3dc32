// The waves of the level: announces each, waits for its start, and releases its units on their delays.
#pragma once

#include <list>

#include <pugixml.hpp>

#include "battle/waves/WaveInfo.h"

#include "cocos2d.h"
#include "framework/foundations/Observer.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class GameBoard;

class WaveGenerator : public Singlton<WaveGenerator> {
public:
    void load(const pugi::xml_node& waves);
    // One cycle step per call.
    void update(float dt);
    // Leaves the running flag as it is.
    void reset();
    void start();
    bool isRunning() const { return _running; }
    void setRunning(bool running) { _running = running; }
    int getWaveIndex() const;
    int getWavesCount() const;
    float getHealthFactor() const;
    void setHealthFactor(float factor);
    // (wave index, wave count).
    Observer<int, int>& getObservers() { return _observers; }

protected:
    friend class Singlton<WaveGenerator>;
    WaveGenerator() = default;

private:
    GameBoard* board() const;

    Observer<int, int> _observers;
    int _waveIndex = 0;
    int _waveCount = 0;
    float _healthFactor = 1.0f;
    // The waves not finished yet; the current one is always the first.
    std::list<WaveInfo> _waves;
    bool _hasCurrent = false;
    float _defaultDelay = 0;
    bool _announced = true;
    bool _running = true;
};

NS_CC_END
