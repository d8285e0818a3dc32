#include "renderer/BandWorkers.h"

#include <algorithm>

NS_CC_BEGIN

BandWorkers::BandWorkers(int bands) {
    for (int band = 1; band < std::max(bands, 1); ++band)
        _threads.emplace_back([this, band] { work(band); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _threads)
        t.join();
}

void BandWorkers::run(const std::function<void(int band)>& job) {
    if (_threads.empty()) {
        job(0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _job = &job;
        _running = static_cast<int>(_threads.size());
        ++_generation;
    }
    _wake.notify_all();
    job(0);
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _running == 0; });
    _job = nullptr;
}

void BandWorkers::work(int band) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || _generation != seen; });
        if (_stop) return;
        seen = _generation;
        const std::function<void(int)>* job = _job;
        lock.unlock();
        (*job)(band);
        lock.lock();
        if (--_running == 0) _done.notify_one();
    }
}

NS_CC_END
