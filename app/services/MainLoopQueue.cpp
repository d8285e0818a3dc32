#include "app/services/MainLoopQueue.h"

#include <algorithm>
#include <utility>

#include "cocos2d.h"

// Owned by the scheduler's copy of the drain callback: when the scheduler lets the drain go (the end of
// the main loop unschedules everything, a director that goes takes its scheduler along), the entries go
// with it, unrun.
class MainLoopQueue::Registration {
public:
    explicit Registration(std::weak_ptr<State> state) : _state(std::move(state)) {}
    ~Registration() {
        if (auto state = _state.lock()) {
            state->registered = false;
            std::vector<Entry> dropped;
            dropped.swap(state->entries);
        }
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    std::weak_ptr<State> _state;
};

MainLoopQueue::MainLoopQueue() : _state(std::make_shared<State>()) {}

// The director may already be gone at exit: nothing here reaches it. A registration still held by a
// scheduler finds the state gone and does nothing.
MainLoopQueue::~MainLoopQueue() = default;

void MainLoopQueue::post(Milliseconds delay, Task task) {
    if (!task) return;
    _state->entries.push_back({now() + delay, _state->nextOrder++, std::move(task)});
    registerDrain();
}

void MainLoopQueue::registerDrain() {
    if (_state->registered) return;
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    auto registration = std::make_shared<Registration>(_state);
    _state->registered = true;
    scheduler->schedulePerFrame([registration, this](float) { drain(); }, _state.get(), 0, false);
}

void MainLoopQueue::drain() {
    const Milliseconds time = now();
    const std::uint64_t postedBefore = _state->nextOrder;
    // One entry at a time: a task may post, or drop everything, and the next pick sees that.
    for (;;) {
        auto& entries = _state->entries;
        auto next = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->due > time || it->order >= postedBefore) continue;
            if (next == entries.end() || it->due < next->due ||
                (it->due == next->due && it->order < next->order))
                next = it;
        }
        if (next == entries.end()) return;
        Task task = std::move(next->task);
        entries.erase(next);
        task();
    }
}

void MainLoopQueue::dropAll() {
    std::vector<Entry> dropped;
    dropped.swap(_state->entries);
}

std::size_t MainLoopQueue::pending() const {
    return _state->entries.size();
}

bool MainLoopQueue::isDrainRegistered() const {
    return _state->registered;
}

MainLoopQueue::Milliseconds MainLoopQueue::now() const {
    if (_state->clock) return _state->clock();
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void MainLoopQueue::setClock(Clock clock) {
    _state->clock = std::move(clock);
}
