/*
 * Steps the level's waves through a cycle: announce, start, release units on their delays, remove.
 * The current wave is the front of _waves while _hasCurrent is set. load appends to the list and
 * start takes its size as the wave count, so load comes first. Calls to the board can change the
 * list, so references into it are taken again afterwards.
 */
#include "battle/waves/WaveGenerator.h"

#include <algorithm>

#include "battle/board/GameBoard.h"
#include "app/data/LevelSchema.h"
#include "framework/documents/SchemaReader.h"
#include "battle/screen/GameLayer.h"

NS_CC_BEGIN

GameBoard* WaveGenerator::board() const {
    return GameLayer::current ? &GameLayer::current->getBoard() : nullptr;
}

void WaveGenerator::load(const pugi::xml_node& waves) {
    const GameBoard* level = board();
    const SchemaReader reader(kav::data::kLevelSchema,
                              "ini/maps/map" + std::to_string(level ? level->getLevelIndex() : -1));
    _defaultDelay =
        reader.number(waves, std::string_view(waves.name()) == "waves_hard" ? "waves_hard" : "waves",
                      "defaultdelayonewave");
    int number = 0;
    for (pugi::xml_node wave = waves.child("wave"); wave; wave = wave.next_sibling()) {
        if (wave.type() != pugi::node_element) continue;
        // Skipped before numbering, so a dev wave leaves no gap: with the second of three marked,
        // the others are 0 and 1.
        if (reader.flag(wave, "wave", "dev")) continue;
        WaveInfo& info = _waves.emplace_back();
        info.waveNumber = number++;
        info.load(wave);
    }
}

void WaveGenerator::update(float dt) {
    if (!_running) return;
    // A wave is removed on the call after its last name is gone, and the next announcement waits
    // for another call.
    if (_hasCurrent && _waves.front().names.empty()) {
        _waves.pop_front();
        _hasCurrent = false;
        if (GameBoard* target = board()) {
            target->setWaveSpawned(true);
            if (_waves.empty()) target->setAllWavesSpawned(true);
        }
        return;
    }
    if (_hasCurrent) {
        WaveInfo& wave = _waves.front();
        wave.timer -= dt;
        if (wave.timer <= 0) {
            wave.releaseNext();
            // The release may have cleared the level (and this list) through the board.
            if (!_hasCurrent || _waves.empty()) return;
            WaveInfo& after = _waves.front();
            if (!after.delays.empty()) {
                // The timer is 0 or below here, so adding it carries the overshoot: a delay of 0.5
                // after -0.02 gives 0.48. Once the delays run out, the last interval repeats.
                after.timer = after.delays.front() + after.timer;
                after.nextInterval = after.timer;
            } else {
                after.timer = after.nextInterval;
            }
        }
        return;
    }
    if (!_announced) {
        _announced = true;
        if (!_waves.empty())
            if (GameBoard* target = board())
                target->announceWave(_waves.front(), _waveIndex == 0 ? 0 : _defaultDelay);
        return;
    }
    _announced = false;
    if (_waves.empty()) return;
    _hasCurrent = true;
    WaveInfo& wave = _waves.front();
    // The index shown counts from 1 once a wave starts, and never passes the count.
    _waveIndex = std::min(_waveIndex + 1, _waveCount);
    _observers.notify(_waveIndex, _waveCount);
    if (GameBoard* target = board()) target->onWaveStarted(wave);
    // Starting may have emptied the list, which would leave the earlier reference dangling.
    if (_waves.empty() || !_hasCurrent) return;
    WaveInfo& started = _waves.front();
    started.timer = started.delays.empty() ? 0 : started.delays.front();
    started.nextInterval = started.timer;
}

void WaveGenerator::reset() {
    _waveIndex = 0;
    _waveCount = 0;
    // Any factor set earlier is lost here, so set it after a reset.
    _healthFactor = 1.0f;
    _waves.clear();
    _hasCurrent = false;
    _defaultDelay = 0;
    _announced = false;
    _observers.notify(0, 0);
}

void WaveGenerator::start() {
    _hasCurrent = false;
    _waveIndex = 0;
    // Fixed at the start, because the list shrinks as waves finish.
    _waveCount = static_cast<int>(_waves.size());
    _announced = false;
    _running = true;
    _observers.notify(0, _waveCount);
}

int WaveGenerator::getWaveIndex() const {
    return _waveIndex;
}

int WaveGenerator::getWavesCount() const {
    return _waveCount;
}

float WaveGenerator::getHealthFactor() const {
    return _healthFactor;
}

void WaveGenerator::setHealthFactor(float factor) {
    _healthFactor = factor;
}

NS_CC_END
