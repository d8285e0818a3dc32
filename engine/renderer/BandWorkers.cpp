#include "renderer/BandWorkers.h"

#include "platform/ThreadPriority.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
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

namespace {
// A band of a job with a commit: taken by a worker and drawn aside, being committed by it, finished, or
// taken over by the caller.
constexpr int kBandFree = 0, kBandDrawing = 1, kBandCommitting = 2, kBandFinished = 3, kBandTakenOver = 4;
// A band a worker holds is late once it has taken this many times the job's finished bands on average,
// and at least kLateFloorNs: sooner, the caller would only draw again what the worker is about to give.
constexpr int64_t kLateTimes = 3;
constexpr int64_t kLateFloorNs = 500000;
// Nice steps a worker stands below the caller.
constexpr int kWorkerPriorityBelow = 4;

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

bool BandWorkers::takeBands(Job& job, bool worker) {
    bool last = false;
    job.inside.fetch_add(1);
    for (int band = job.next.fetch_add(1); band < job.bands; band = job.next.fetch_add(1)) {
        if (!job.commit) {
            job.work(band);
            last = job.done.fetch_add(1) + 1 == job.bands;
            continue;
        }
        const int64_t began = steadyNs();
        if (!worker) {
            job.draw(band, false);
            job.state[band].store(kBandFinished);
        } else {
            job.since[band].store(began);
            int free = kBandFree;
            // Taken over before it was begun: the worker was set aside as it took it.
            if (!job.state[band].compare_exchange_strong(free, kBandDrawing)) continue;
            job.draw(band, true);
            int drawing = kBandDrawing;
            // Taken over meanwhile: the caller drew it in place.
            if (!job.state[band].compare_exchange_strong(drawing, kBandCommitting)) continue;
            job.commit(band);
            job.state[band].store(kBandFinished);
        }
        job.drawnNs.fetch_add(steadyNs() - began);
        job.drawn.fetch_add(1);
        last = job.done.fetch_add(1) + 1 == job.bands;
    }
    job.inside.fetch_sub(1);
    return last;
}

bool BandWorkers::takeOverLateBands(Job& job) {
    const int drawn = job.drawn.load();
    const int64_t mean = drawn > 0 ? job.drawnNs.load() / drawn : 0;
    const int64_t late = std::max(kLateFloorNs, kLateTimes * mean);
    for (int band = 0; band < job.bands; ++band) {
        // A band still free here was taken by a worker that has not begun it since the job began.
        int state = job.state[band].load();
        if (state != kBandDrawing && state != kBandFree) continue;
        const int64_t began = state == kBandDrawing ? job.since[band].load() : job.began;
        if (steadyNs() - began < late) continue;
        if (!job.state[band].compare_exchange_strong(state, kBandTakenOver)) continue;
        job.takenOver = true;
        job.draw(band, false);
        job.done.fetch_add(1);
    }
    return job.done.load() >= job.bands;
}

void BandWorkers::run(int bands, std::function<void(int band)> job) {
    start(bands, std::move(job));
    wait();
}

void BandWorkers::run(int bands, std::function<void(int band, bool aside)> draw,
                      std::function<void(int band)> commit) {
    start(bands, std::move(draw), std::move(commit));
    wait();
}

void BandWorkers::start(int bands, std::function<void(int band)> job) {
    wait();
    _lastTakenOver = false;
    if (_workers == 0 || bands <= 1) {
        for (int band = 0; band < bands; ++band)
            job(band);
        return;
    }
    auto next = std::make_shared<Job>();
    next->work = std::move(job);
    next->bands = bands;
    startJob(std::move(next));
}

void BandWorkers::start(int bands, std::function<void(int band, bool aside)> draw,
                        std::function<void(int band)> commit) {
    wait();
    _lastTakenOver = false;
    if (_workers == 0 || bands <= 1) {
        for (int band = 0; band < bands; ++band)
            draw(band, false);
        return;
    }
    auto next = std::make_shared<Job>();
    next->draw = std::move(draw);
    next->commit = std::move(commit);
    next->bands = bands;
    next->state.reset(new std::atomic<int>[static_cast<size_t>(bands)]());
    next->since.reset(new std::atomic<int64_t>[static_cast<size_t>(bands)]());
    next->began = steadyNs();
    startJob(std::move(next));
}

void BandWorkers::startJob(std::shared_ptr<Job> next) {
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
    takeBands(job, false);
    if (job.done.load() < job.bands) {
        // Only bands a worker is drawing now are left.
        std::unique_lock<std::mutex> lock(_crew->mutex);
        if (!job.commit) {
            _crew->done.wait(lock, [&job] { return job.done.load() >= job.bands; });
        } else {
            // Looked at again now and then: a worker set aside tells nothing.
            while (!_crew->done.wait_for(lock, std::chrono::microseconds(250),
                                         [&job] { return job.done.load() >= job.bands; })) {
                lock.unlock();
                const bool over = takeOverLateBands(job);
                lock.lock();
                if (over) break;
            }
        }
    }
    // The crew keeps the finished job until the next: a worker that wakes for it late finds no band left,
    // and the caller takes no lock a worker set aside might hold.
    _lastTakenOver = job.takenOver;
    if (job.takenOver) _lateJobs.push_back(std::move(_job));
    _job = nullptr;
    _started = false;
}

bool BandWorkers::lateWorkersGone() {
    // Every band of a late job is taken, so a worker not inside it now never draws any of it.
    _lateJobs.erase(std::remove_if(_lateJobs.begin(), _lateJobs.end(),
                                   [](const std::shared_ptr<Job>& job) { return job->inside.load() == 0; }),
                    _lateJobs.end());
    return _lateJobs.empty();
}

void BandWorkers::work(Crew& crew) {
    // Behind the caller when the processors are all taken: the caller draws its own bands and takes
    // over a late worker's, so a worker left waiting holds nothing while the caller is held up whole.
    platform::lowerThisThreadPriority(kWorkerPriorityBelow);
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
        const bool last = takeBands(*job, true);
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
