// A small fixed crew of threads that runs one job over the bands of a frame: run(bands, job) calls
// job(band) once for every band, the caller and the workers each taking the next band left until
// none is, and returns when every band is done. A job is done when its bands are, not when every
// worker has come by: a worker the system set aside, still asleep or woken late, holds nothing but
// the band it may be drawing, and one that comes too late finds the job over and sleeps again.
// start(bands, job) hands the job to the workers alone and returns at once, so the caller can go on
// with other work; wait() then takes the bands still left and returns when all are done. The threads
// are made once and wait between jobs.
// A job of pieces (start(pieces)) is drawn so that a worker set aside in the middle of a piece holds
// nothing either: each thread draws a piece into a buffer of its own and only the first to finish it
// writes it out, so the caller, once no piece is left to take, draws again those a worker took and has
// not written out yet, and returns when every piece is written. A late worker then finds its piece
// written, drops its buffer and writes nothing; it may still be reading what its draw reads, so what
// that is stays whole until waitIdle() says no worker is inside a job. A crew survives fork(): the parent
// waits for the workers' current job first, and the child, which has none of their threads, makes its own at
// its first job.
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

    // What a thread draws a piece into: its own, kept between pieces.
    using Buffer = std::vector<uint32_t>;
    // A piece's state, which its draw may read to stop early: another thread wrote it out.
    using PieceState = std::atomic<int>;
    static bool written(const PieceState& state) { return state.load(std::memory_order_acquire) & kWritten; }
    struct Pieces {
        int count = 0;
        // Fills the buffer with what the piece starts from (this may read what commit writes: never while
        // the piece is written out, nor after).
        std::function<void(int piece, Buffer& buffer)> begin;
        // Draws the piece into the buffer; it may stop as soon as written(state).
        std::function<void(int piece, Buffer& buffer, const PieceState& state)> draw;
        // Writes the piece out: once a piece, by the first thread that finished drawing it.
        std::function<void(int piece, const Buffer& buffer)> commit;
    };

    int threads() const { return _workers + 1; }
    void run(int bands, std::function<void(int band)> job);
    void run(Pieces pieces);
    // A job started before is waited for first.
    void start(int bands, std::function<void(int band)> job);
    void start(Pieces pieces);
    void wait();
    bool busy() const { return _started; }
    // Waits, after wait(), for the workers still inside a finished job (one set aside in the middle of a
    // piece drawn again by another): what their draws read may go or change after this.
    void waitIdle();
    // No worker inside a job now (one that comes later finds the finished job has nothing left).
    bool idle();

private:
    // One job: a worker keeps it as long as it works on it, so one that wakes late reads a job that is
    // whole, finds no band left in it and touches nothing else.
    struct Job {
        std::function<void(int)> work;  // a plain job's
        Pieces pieces;                  // or a job of pieces
        std::unique_ptr<PieceState[]> states;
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
    // Draws a piece and writes it out unless another thread did first; true when it wrote the job's last.
    static bool drawPiece(Job& job, int piece);
    void launch(std::shared_ptr<Job> job);
    // A piece's state: the threads reading what it starts from, and whether it is written out.
    static constexpr int kWritten = 1 << 30;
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
