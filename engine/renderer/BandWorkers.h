// A small fixed crew of threads that runs one job over the bands of a frame: run(bands, job) calls
// job(band) once for every band, the caller and the workers each taking the next band left until
// none is, and returns when every band is done. A job is done when its bands are, not when every
// worker has come by: a worker the system set aside, still asleep or woken late, holds nothing but
// the band it may be drawing, and one that comes too late finds the job over and sleeps again.
// start(bands, job) hands the job to the workers alone and returns at once, so the caller can go on
// with other work; wait() then takes the bands still left and returns when all are done. The threads
// are made once and wait between jobs. A crew survives fork(): the parent waits for the workers'
// current job first, and the child, which has none of their threads, makes its own at its first job.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/ccMacros.h"

NS_CC_BEGIN

class BandWorkers {
public:
    // `threads` counts the caller: 1 runs every job on the caller alone.
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int threads() const { return _workers + 1; }
    void run(int bands, std::function<void(int band)> job);
    // A job started before is waited for first.
    void start(int bands, std::function<void(int band)> job);
    void wait();
    bool busy() const { return _started; }

private:
    // One job: a worker keeps it as long as it works on it, so one that wakes late reads a job that is
    // whole, finds no band left in it and touches nothing else.
    struct Job {
        std::function<void(int)> work;
        int bands = 0;
        std::atomic<int> next{0};
        std::atomic<int> done{0};
    };
    // The threads and what they wait on: what a forked child drops, since the threads are not in it.
    struct Crew {
        std::vector<std::thread> threads;
        std::mutex mutex;
        std::condition_variable wake, done;
        uint64_t generation = 0;
        std::shared_ptr<Job> job;
        int working = 0;  // workers inside a job
        bool stop = false;
    };

    void work(Crew& crew);
    // Takes bands of the job until none is left; true when it finished the job's last one.
    static bool takeBands(Job& job);
    Crew& crew();
    static void beforeFork();
    static void afterForkInParent();
    static void afterForkInChild();

    const int _workers;
    std::unique_ptr<Crew> _crew;
    std::shared_ptr<Job> _job;  // the job started, not yet waited for
    bool _started = false;
};

NS_CC_END
