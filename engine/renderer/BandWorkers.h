// A small fixed crew of threads that runs one job over the bands of a frame: run(bands, job) calls
// job(band) once for every band, the caller and the workers each taking the next band left until
// none is, and returns when every band is done. A job is done when its bands are, not when every
// worker has come by: a worker the system set aside, still asleep or woken late, holds nothing but
// the band it may be drawing, and one that comes too late finds the job over and sleeps again.
// start(bands, job) hands the job to the workers alone and returns at once, so the caller can go on
// with other work; wait() then takes the bands still left and returns when all are done. The threads
// are made once and wait between jobs. A crew survives fork(): the parent waits for the workers'
// current job first, and the child, which has none of their threads, makes its own at its first job.
// A job given a commit as well is one whose bands a worker draws aside (draw(band, true): into a
// buffer of the job's, not the frame) and then commits (copies into the frame); the caller draws its
// own bands in place (draw(band, false)). Then a worker set aside in the middle of a band does not hold
// the job either: once its band has taken much longer than the job's bands do, the caller takes it
// over and draws it in place, and the worker, when it comes back, finds its band gone and commits
// nothing. Only the caller writes a band taken over; a worker late in reading it writes nowhere.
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
    // Bands drawn aside by the workers and committed: see above.
    void run(int bands, std::function<void(int band, bool aside)> draw, std::function<void(int band)> commit);
    void start(int bands, std::function<void(int band, bool aside)> draw,
               std::function<void(int band)> commit);
    void wait();
    bool busy() const { return _started; }
    // False while a worker whose band was taken over may still be drawing it aside, reading what its
    // job reads: the caller keeps that (the draws, the textures, the aside buffer) until then.
    bool lateWorkersGone();
    // Whether the caller took over a band of the job last waited for.
    bool lastJobTakenOver() const { return _lastTakenOver; }

private:
    // One job: a worker keeps it as long as it works on it, so one that wakes late reads a job that is
    // whole, finds no band left in it and touches nothing else.
    struct Job {
        std::function<void(int)> work;
        std::function<void(int, bool)> draw;  // with commit: the bands a worker draws aside
        std::function<void(int)> commit;
        int bands = 0;
        std::atomic<int> next{0};
        std::atomic<int> done{0};
        // With commit, each band's state (kBand...) and when a worker began it (steady ns).
        std::unique_ptr<std::atomic<int>[]> state;
        std::unique_ptr<std::atomic<int64_t>[]> since;
        std::atomic<int64_t> drawnNs{0};  // the time the bands finished took, and how many
        std::atomic<int> drawn{0};
        int64_t began = 0;
        std::atomic<int> inside{0};  // workers taking bands of it
        bool takenOver = false;      // the caller took over a band of it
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
    static bool takeBands(Job& job, bool worker);
    // Takes over the bands workers have held past what the job's bands take; true when none is left.
    static bool takeOverLateBands(Job& job);
    void startJob(std::shared_ptr<Job> job);
    Crew& crew();
    static void beforeFork();
    static void afterForkInParent();
    static void afterForkInChild();

    const int _workers;
    std::unique_ptr<Crew> _crew;
    std::shared_ptr<Job> _job;                    // the job started, not yet waited for
    std::vector<std::shared_ptr<Job>> _lateJobs;  // waited for, a band taken over
    bool _started = false;
    bool _lastTakenOver = false;
};

NS_CC_END
