#include "base/Scheduler.h"

#include <algorithm>
#include <climits>
#include <cmath>

NS_CC_BEGIN

const int Scheduler::PRIORITY_SYSTEM = INT_MIN;
const int Scheduler::PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;

namespace {
// Frame times arrive as floats; without a little slack, sixty steps of 1/60 can fall short of one second.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct Scheduler::TargetState {
    bool paused = false;
    int live = 0;  // entries not unscheduled yet
    UpdateEntry* update = nullptr;
    std::vector<Timer*> timers;
};

struct Scheduler::Entry {
    virtual ~Entry() = default;
    void* target = nullptr;
    TargetState* state = nullptr;
    ccSchedulerFunc callback;
    bool dead = false;
};

struct Scheduler::UpdateEntry : Entry {
    int priority = 0;
};

struct Scheduler::Timer : Entry {
    std::string key;
    SEL_SCHEDULE selector = nullptr;
    float interval = 0;
    unsigned int repeat = 0;
    float delay = 0;
    bool forever = false;
    bool useDelay = false;
    unsigned int timesFired = 0;
    double elapsed = 0;    // towards the next firing; the overshoot carries over so the rate holds
    double sinceLast = 0;  // what the callback is given
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Callables destroyed here may call back (an object's destructor unscheduling itself): they find
    // empty lists.
    auto updates = std::move(_updates);
    auto timers = std::move(_timers);
    auto pendingUpdates = std::move(_pendingUpdates);
    auto pendingTimers = std::move(_pendingTimers);
    auto targets = std::move(_targets);
    _updates.clear();
    _timers.clear();
    _pendingUpdates.clear();
    _pendingTimers.clear();
    _targets.clear();
    removeAllFunctionsToBePerformedInCocosThread();
}

Scheduler::TargetState* Scheduler::findState(void* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : it->second.get();
}

Scheduler::TargetState& Scheduler::stateFor(void* target, bool paused) {
    auto& slot = _targets[target];
    if (!slot) slot = std::make_unique<TargetState>();
    // A target keeps its pause state while it has schedules; a fresh one takes the caller's.
    if (slot->live == 0) slot->paused = paused;
    return *slot;
}

Scheduler::Timer* Scheduler::findTimer(void* target, const std::string& key, SEL_SCHEDULE selector) const {
    TargetState* state = findState(target);
    if (!state) return nullptr;
    for (Timer* t : state->timers) {
        if (t->dead) continue;
        if (selector ? t->selector == selector : (t->selector == nullptr && t->key == key)) return t;
    }
    return nullptr;
}

void Scheduler::addTimer(const ccSchedulerFunc& callback, void* target, const std::string& key,
                         SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (interval < 0) interval = 0;
    if (Timer* existing = findTimer(target, key, selector)) {
        existing->interval = interval;
        return;
    }
    TargetState& state = stateFor(target, paused);
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->state = &state;
    timer->callback = callback;
    timer->key = key;
    timer->selector = selector;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay > 0 ? delay : 0;
    timer->useDelay = delay > 0;
    timer->forever = repeat == CC_REPEAT_FOREVER;
    state.timers.push_back(timer.get());
    ++state.live;
    (_updating ? _pendingTimers : _timers).push_back(std::move(timer));
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    addTimer(callback, target, key, nullptr, interval, repeat, delay, paused);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    addTimer(callback, target, key, nullptr, interval, CC_REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!selector || !target) return;
    addTimer([target, selector](float dt) { (target->*selector)(dt); }, target, std::string(), selector,
             interval, repeat, delay, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, CC_REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused) {
    std::vector<ccSchedulerFunc> released;
    if (TargetState* state = findState(target); state && state->update && !state->update->dead) {
        if (state->update->priority == priority) return;
        // A new priority replaces the entry; the target keeps its pause state.
        paused = state->paused;
        unscheduleEntry(*state->update, released);
    }
    TargetState& state = stateFor(target, paused);
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->state = &state;
    entry->callback = callback;
    entry->priority = priority;
    state.update = entry.get();
    ++state.live;
    if (_updating) {
        _pendingUpdates.push_back(std::move(entry));
    } else {
        auto at =
            std::upper_bound(_updates.begin(), _updates.end(), priority,
                             [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
        _updates.insert(at, std::move(entry));
    }
}

void Scheduler::unscheduleEntry(Entry& entry, std::vector<ccSchedulerFunc>& released) {
    if (entry.dead) return;
    entry.dead = true;
    --entry.state->live;
    _hasDeadEntries = true;
    // Between frames nothing is running, so the callable (and what it holds) goes now; during a frame
    // it lives on until the frame is over.
    if (!_updating) {
        released.push_back(std::move(entry.callback));
        entry.callback = nullptr;
    }
}

void Scheduler::unschedule(const std::string& key, void* target) {
    std::vector<ccSchedulerFunc> released;
    if (Timer* t = findTimer(target, key, nullptr)) unscheduleEntry(*t, released);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (!selector) return;
    std::vector<ccSchedulerFunc> released;
    if (Timer* t = findTimer(target, std::string(), selector)) unscheduleEntry(*t, released);
}

void Scheduler::unscheduleUpdate(void* target) {
    std::vector<ccSchedulerFunc> released;
    TargetState* state = findState(target);
    if (state && state->update) unscheduleEntry(*state->update, released);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    std::vector<ccSchedulerFunc> released;
    TargetState* state = findState(target);
    if (!state) return;
    if (state->update) unscheduleEntry(*state->update, released);
    for (Timer* t : state->timers)
        unscheduleEntry(*t, released);
}

void Scheduler::unscheduleAll() {
    std::vector<ccSchedulerFunc> released;
    for (auto& e : _updates)
        unscheduleEntry(*e, released);
    for (auto& e : _pendingUpdates)
        unscheduleEntry(*e, released);
    for (auto& t : _timers)
        unscheduleEntry(*t, released);
    for (auto& t : _pendingTimers)
        unscheduleEntry(*t, released);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return findTimer(target, key, nullptr) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    return selector && findTimer(target, std::string(), selector) != nullptr;
}

void Scheduler::pauseTarget(void* target) {
    if (TargetState* state = findState(target)) state->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TargetState* state = findState(target)) state->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    TargetState* state = findState(target);
    return state && state->live > 0 && state->paused;
}

void Scheduler::performFunctionInCocosThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
}

void Scheduler::removeAllFunctionsToBePerformedInCocosThread() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        dropped.swap(_functionsToPerform);
    }
}

void Scheduler::setFixedStep(float seconds) {
    const float step = seconds > 0 && std::isfinite(seconds) ? seconds : 0.0f;
    if (step == _fixedStep) return;
    _fixedStep = step;
    _gathered = step / 2;
}

void Scheduler::update(float dt) {
    if (_updating) return;  // a callback stepping the scheduler again would run everything twice
    dt *= _timeScale;
    // A frame of no time (the first after a scene change, or a caller settling the layout) still runs
    // once, with dt 0, as without a fixed step.
    if (_fixedStep <= 0 || dt == 0) {
        runPass(dt);
        return;
    }
    _gathered += dt;
    // A pass may set another step or none (the battle left): the loop reads it every time.
    for (int steps = 0; _fixedStep > 0 && _gathered + kTimeEpsilon >= _fixedStep; ++steps) {
        if (steps == kMaxStepsPerFrame) {
            _gathered = std::fmod(_gathered, static_cast<double>(_fixedStep));
            break;
        }
        _gathered -= _fixedStep;
        ++_stepsRun;
        runPass(_fixedStep);
    }
}

void Scheduler::runPass(float dt) {
    purgeDeadEntries();
    _updating = true;
    if (_actionStep) _actionStep(_actionManager, dt);
    runUpdates(dt);
    runTimers(dt);
    runFunctionsFromOtherThreads();
    _updating = false;
    mergePending();
    purgeDeadEntries();
}

void Scheduler::runUpdates(float dt) {
    // Nothing is added to or removed from the list while the frame runs, so indices stay valid.
    for (size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry* e = _updates[i].get();
        if (e->dead || e->state->paused) continue;
        e->callback(dt);
    }
}

void Scheduler::runTimers(float dt) {
    for (size_t i = 0; i < _timers.size(); ++i) {
        Timer* t = _timers[i].get();
        if (t->dead || t->state->paused) continue;
        t->elapsed += dt;
        t->sinceLast += dt;
        const double due = t->useDelay ? t->delay : t->interval;
        if (t->elapsed + kTimeEpsilon < due) continue;

        // One firing per frame at most, given the time since the previous one; after a long frame the
        // overshoot is kept only up to one interval so no burst of catch-up firings follows.
        const float passed = static_cast<float>(t->sinceLast);
        t->sinceLast = 0;
        t->elapsed = std::max(0.0, t->elapsed - due);
        if (t->interval <= 0)
            t->elapsed = 0;
        else if (t->elapsed >= t->interval)
            t->elapsed = std::fmod(t->elapsed, static_cast<double>(t->interval));
        t->useDelay = false;
        ++t->timesFired;
        // The last firing retires the timer first, so its callback may schedule the same key anew.
        if (!t->forever && t->timesFired > t->repeat) {
            std::vector<ccSchedulerFunc> released;
            unscheduleEntry(*t, released);
        }
        t->callback(passed);
    }
}

void Scheduler::runFunctionsFromOtherThreads() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        functions.swap(_functionsToPerform);
    }
    // Tasks queued by these tasks wait for the next frame.
    for (auto& f : functions)
        if (f) f();
}

void Scheduler::mergePending() {
    if (!_pendingUpdates.empty()) {
        auto pending = std::move(_pendingUpdates);
        _pendingUpdates.clear();
        for (auto& entry : pending) {
            const int priority = entry->priority;
            auto at = std::upper_bound(
                _updates.begin(), _updates.end(), priority,
                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
            _updates.insert(at, std::move(entry));
        }
    }
    if (!_pendingTimers.empty()) {
        for (auto& t : _pendingTimers)
            _timers.push_back(std::move(t));
        _pendingTimers.clear();
    }
}

void Scheduler::purgeDeadEntries() {
    if (!_hasDeadEntries) return;
    _hasDeadEntries = false;

    std::vector<std::unique_ptr<Entry>> doomed;
    auto sweep = [&doomed](auto& list) {
        auto keep = list.begin();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->dead)
                doomed.push_back(std::move(*it));
            else
                *keep++ = std::move(*it);
        }
        list.erase(keep, list.end());
    };
    sweep(_updates);
    sweep(_timers);

    for (auto& e : doomed) {
        TargetState* state = e->state;
        if (state->update == e.get()) state->update = nullptr;
        auto& timers = state->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [&e](Timer* t) { return static_cast<Entry*>(t) == e.get(); }),
                     timers.end());
    }
    for (auto& e : doomed) {
        auto it = _targets.find(e->target);
        if (it != _targets.end() && !it->second->update && it->second->timers.empty()) _targets.erase(it);
    }
    // The lists are consistent again before any callable is destroyed: a destructor may schedule.
    doomed.clear();
}

NS_CC_END
