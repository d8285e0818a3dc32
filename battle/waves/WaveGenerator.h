// The waves of the level: announces each, waits for its start, and releases its units on their delays.
#pragma once

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/foundations/Observer.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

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
    bool _running = false;
    Observer<int, int> _observers;
};

NS_CC_END
