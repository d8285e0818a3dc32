// A small fixed crew of threads that runs one job over the bands of a frame: run(job) calls job(band)
// once for every band, the caller taking band 0 and each worker one other, and returns when all are
// done. The threads are made once and wait between jobs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/ccMacros.h"

NS_CC_BEGIN

class BandWorkers {
public:
    // `bands` counts the caller: 1 runs every job on the caller alone.
    explicit BandWorkers(int bands);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int bands() const { return static_cast<int>(_threads.size()) + 1; }
    void run(const std::function<void(int band)>& job);

private:
    void work(int band);

    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    const std::function<void(int)>* _job = nullptr;
    uint64_t _generation = 0;
    int _running = 0;
    bool _stop = false;
};

NS_CC_END
