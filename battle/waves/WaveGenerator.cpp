#include "battle/waves/WaveGenerator.h"

#include "battle/NotBuiltYet.h"

NS_CC_BEGIN

void WaveGenerator::load(const pugi::xml_node&) {
    KAV_NOT_BUILT("WaveGenerator::load");
}

void WaveGenerator::update(float) {
    KAV_NOT_BUILT("WaveGenerator::update");
}

void WaveGenerator::reset() {
    KAV_NOT_BUILT("WaveGenerator::reset");
}

void WaveGenerator::start() {
    KAV_NOT_BUILT("WaveGenerator::start");
}

int WaveGenerator::getWaveIndex() const {
    KAV_NOT_BUILT("WaveGenerator::getWaveIndex");
    return 0;
}

int WaveGenerator::getWavesCount() const {
    KAV_NOT_BUILT("WaveGenerator::getWavesCount");
    return 0;
}

float WaveGenerator::getHealthFactor() const {
    KAV_NOT_BUILT("WaveGenerator::getHealthFactor");
    return 0;
}

void WaveGenerator::setHealthFactor(float) {
    KAV_NOT_BUILT("WaveGenerator::setHealthFactor");
}

NS_CC_END
