#include "renderer/BandWorkers.h"

#include <algorithm>
#include <utility>

NS_CC_BEGIN

BandWorkers::BandWorkers(int threads) {
    for (int i = 1; i < std::max(threads, 1); ++i)
        _threads.emplace_back([this] { work(); });
}

BandWorkers::~BandWorkers() {
    wait();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _threads)
        t.join();
}

void BandWorkers::takeBands() {
    for (int band = _nextBand.fetch_add(1); band < _bands; band = _nextBand.fetch_add(1))
        _job(band);
}

void BandWorkers::run(int bands, std::function<void(int band)> job) {
    start(bands, std::move(job));
    wait();
}

void BandWorkers::start(int bands, std::function<void(int band)> job) {
    wait();
    if (_threads.empty() || bands <= 1) {
        for (int band = 0; band < bands; ++band)
            job(band);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _job = std::move(job);
        _bands = bands;
        _nextBand.store(0);
        _running = static_cast<int>(_threads.size());
        ++_generation;
    }
    _started = true;
    _wake.notify_all();
}

void BandWorkers::wait() {
    if (!_started) return;
    takeBands();
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _running == 0; });
    _job = nullptr;
    _started = false;
}

void BandWorkers::work() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || _generation != seen; });
        if (_stop) return;
        seen = _generation;
        lock.unlock();
        takeBands();
        lock.lock();
        if (--_running == 0) _done.notify_one();
    }
}

NS_CC_END
