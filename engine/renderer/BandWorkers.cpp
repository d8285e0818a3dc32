#include "renderer/BandWorkers.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

NS_CC_BEGIN

namespace {
// Every crew alive, for the fork handlers; the lock is held across a fork. Never destroyed: a crew held
// by a static of its own goes at exit, after statics made later than it, such as these.
std::mutex& liveLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::vector<BandWorkers*>& live() {
    static auto* all = new std::vector<BandWorkers*>;
    return *all;
}
}  // namespace

BandWorkers::BandWorkers(int threads) : _workers(std::max(threads, 1) - 1) {
    static std::once_flag handlers;
    std::call_once(handlers, [] { ::pthread_atfork(&beforeFork, &afterForkInParent, &afterForkInChild); });
    {
        std::lock_guard<std::mutex> lock(liveLock());
        live().push_back(this);
    }
    if (_workers > 0) crew();
}

BandWorkers::~BandWorkers() {
    wait();
    {
        std::lock_guard<std::mutex> lock(liveLock());
        live().erase(std::find(live().begin(), live().end(), this));
    }
    if (!_crew) return;
    {
        std::lock_guard<std::mutex> lock(_crew->mutex);
        _crew->stop = true;
    }
    _crew->wake.notify_all();
    for (std::thread& t : _crew->threads)
        t.join();
}

BandWorkers::Crew& BandWorkers::crew() {
    if (!_crew) {
        _crew = std::make_unique<Crew>();
        for (int i = 0; i < _workers; ++i)
            _crew->threads.emplace_back([this, crew = _crew.get()] { work(*crew); });
    }
    return *_crew;
}

bool BandWorkers::takeBands(Job& job) {
    bool last = false;
    for (int band = job.next.fetch_add(1); band < job.bands; band = job.next.fetch_add(1)) {
        if (job.states) {
            last = drawPiece(job, band) || last;
            continue;
        }
        job.work(band);
        last = job.done.fetch_add(1) + 1 == job.bands;
    }
    return last;
}

bool BandWorkers::drawPiece(Job& job, int piece) {
    PieceState& state = job.states[static_cast<size_t>(piece)];
    // What the piece starts from is read only while it is not written out.
    int seen = state.load(std::memory_order_acquire);
    do {
        if (seen & kWritten) return false;
    } while (
        !state.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel, std::memory_order_acquire));
    thread_local Buffer buffer;
    job.pieces.begin(piece, buffer);
    state.fetch_sub(1, std::memory_order_release);
    job.pieces.draw(piece, buffer, state);
    for (;;) {
        int open = 0;
        if (state.compare_exchange_weak(open, kWritten, std::memory_order_acq_rel, std::memory_order_acquire))
            break;
        if (open & kWritten) return false;
        // Another thread is reading what the piece starts from: a copy of a few rows.
        if (open != 0) std::this_thread::yield();
    }
    job.pieces.commit(piece, buffer);
    return job.done.fetch_add(1, std::memory_order_acq_rel) + 1 == job.bands;
}

void BandWorkers::run(int bands, std::function<void(int band)> job) {
    start(bands, std::move(job));
    wait();
}

void BandWorkers::run(Pieces pieces) {
    start(std::move(pieces));
    wait();
}

void BandWorkers::start(int bands, std::function<void(int band)> job) {
    wait();
    if (_workers == 0 || bands <= 1) {
        for (int band = 0; band < bands; ++band)
            job(band);
        return;
    }
    auto next = std::make_shared<Job>();
    next->work = std::move(job);
    next->bands = bands;
    launch(std::move(next));
}

void BandWorkers::start(Pieces pieces) {
    wait();
    auto next = std::make_shared<Job>();
    next->bands = std::max(pieces.count, 0);
    next->pieces = std::move(pieces);
    next->states = std::make_unique<PieceState[]>(static_cast<size_t>(next->bands));
    if (_workers == 0 || next->bands <= 1) {
        for (int piece = 0; piece < next->bands; ++piece)
            drawPiece(*next, piece);
        return;
    }
    launch(std::move(next));
}

void BandWorkers::launch(std::shared_ptr<Job> next) {
    Crew& workers = crew();
    {
        std::lock_guard<std::mutex> lock(workers.mutex);
        workers.job = next;
        ++workers.generation;
    }
    _job = std::move(next);
    _started = true;
    workers.wake.notify_all();
}

void BandWorkers::wait() {
    if (!_started) return;
    Job& job = *_job;
    takeBands(job);
    // The pieces workers took and have not written out, oldest first: one whose worker the system set
    // aside is drawn again here, and whichever thread finishes first writes it.
    for (int piece = 0; job.states && piece < job.bands && job.done.load() < job.bands; ++piece)
        if (!written(job.states[static_cast<size_t>(piece)])) drawPiece(job, piece);
    if (job.done.load() < job.bands) {
        // Only bands a worker is drawing (or, of pieces, writing out) now are left.
        std::unique_lock<std::mutex> lock(_crew->mutex);
        _crew->done.wait(lock, [&job] { return job.done.load() >= job.bands; });
    }
    // The crew keeps the finished job until the next: a worker that wakes for it late finds no band left,
    // and the caller takes no lock a worker set aside might hold.
    _job = nullptr;
    _started = false;
}

void BandWorkers::waitIdle() {
    wait();
    if (!_crew) return;
    std::unique_lock<std::mutex> lock(_crew->mutex);
    _crew->done.wait(lock, [this] { return _crew->working == 0; });
}

bool BandWorkers::idle() {
    if (!_crew) return true;
    std::lock_guard<std::mutex> lock(_crew->mutex);
    return _crew->working == 0;
}

void BandWorkers::work(Crew& crew) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(crew.mutex);
    for (;;) {
        crew.wake.wait(lock, [&] { return crew.stop || crew.generation != seen; });
        if (crew.stop) return;
        seen = crew.generation;
        std::shared_ptr<Job> job = crew.job;
        if (!job) continue;
        ++crew.working;
        lock.unlock();
        const bool last = takeBands(*job);
        job = nullptr;
        lock.lock();
        --crew.working;
        // The owner and a forking thread may both be waiting.
        if (last || crew.working == 0) crew.done.notify_all();
    }
}

// The started jobs are finished and the workers held at their lock, so that no state is half changed
// when the process is copied.
void BandWorkers::beforeFork() {
    liveLock().lock();
    for (BandWorkers* workers : live()) {
        if (!workers->_crew) continue;
        std::unique_lock<std::mutex> lock(workers->_crew->mutex);
        Crew& crew = *workers->_crew;
        crew.done.wait(lock, [&crew] {
            return crew.working == 0 && (!crew.job || crew.job->done.load() >= crew.job->bands);
        });
        lock.release();
    }
}

void BandWorkers::afterForkInParent() {
    for (BandWorkers* workers : live())
        if (workers->_crew) workers->_crew->mutex.unlock();
    liveLock().unlock();
}

// The child has the crews' memory but not their threads: a thread object of one cannot be joined nor
// destroyed, and its condition variables count waiters that are not there, so each crew is left as it
// is and a new one made at the next job. A job started before the fork was finished by the workers.
void BandWorkers::afterForkInChild() {
    for (BandWorkers* workers : live()) {
        if (!workers->_crew) continue;
        (void)workers->_crew.release();
        workers->_job = nullptr;
        workers->_started = false;
    }
    liveLock().unlock();
}

NS_CC_END
