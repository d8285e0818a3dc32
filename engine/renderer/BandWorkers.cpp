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
    if (_workers == 0 || bands <= 1) {
        for (int band = 0; band < bands; ++band)
            job(band);
        return;
    }
    Crew& workers = crew();
    {
        std::lock_guard<std::mutex> lock(workers.mutex);
        _job = std::move(job);
        _bands = bands;
        _nextBand.store(0);
        workers.running = _workers;
        ++workers.generation;
    }
    _started = true;
    workers.wake.notify_all();
}

void BandWorkers::wait() {
    if (!_started) return;
    takeBands();
    std::unique_lock<std::mutex> lock(_crew->mutex);
    _crew->done.wait(lock, [this] { return _crew->running == 0; });
    _job = nullptr;
    _started = false;
}

void BandWorkers::work(Crew& crew) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(crew.mutex);
    for (;;) {
        crew.wake.wait(lock, [&] { return crew.stop || crew.generation != seen; });
        if (crew.stop) return;
        seen = crew.generation;
        lock.unlock();
        takeBands();
        lock.lock();
        // The owner and a forking thread may both be waiting.
        if (--crew.running == 0) crew.done.notify_all();
    }
}

// The workers finish the job they are on and are held at their lock, so that no state is half changed
// when the process is copied.
void BandWorkers::beforeFork() {
    liveLock().lock();
    for (BandWorkers* workers : live()) {
        if (!workers->_crew) continue;
        std::unique_lock<std::mutex> lock(workers->_crew->mutex);
        workers->_crew->done.wait(lock, [workers] { return workers->_crew->running == 0; });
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
