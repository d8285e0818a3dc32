// Timers and per-frame updates, stepped once per frame by the director with dt x timeScale, or in fixed
// steps of scaled time while a fixed step is set.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

typedef std::function<void(float)> ccSchedulerFunc;

class ActionManager;

class Scheduler : public Ref {
public:
    // Priority of the action manager's step: before every other update.
    static const int PRIORITY_SYSTEM;
    static const int PRIORITY_NON_SYSTEM_MIN;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // One frame: dt is scaled by the time scale, then the action step, per-frame updates
    // (priority < 0, = 0, > 0, each in registration order), timers, and the cross-thread queue. With a
    // fixed step set, the scaled time is gathered and that pass runs once per whole step it holds, with
    // the step as its dt (none in a short frame, two at double speed), so what runs does not depend on the
    // frame length; a frame of no time runs once with dt 0. A frame runs at most kMaxStepsPerFrame steps:
    // the rest of a long stall is dropped.
    void update(float dt);

    static constexpr int kMaxStepsPerFrame = 30;
    // 0 (the default) steps once per frame. Setting a new step starts gathering half a step ahead, so
    // frames as long as the step, give or take a little, run one step each.
    void setFixedStep(float seconds);
    float getFixedStep() const { return _fixedStep; }
    // The fixed steps run so far.
    unsigned long long getStepsRun() const { return _stepsRun; }

    // Keyed timers. Scheduling an existing key+target again only updates its interval.
    // repeat = 0 fires once; CC_REPEAT_FOREVER repeats until unscheduled.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    // Selector timers on Ref targets.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    // Per-frame update calling target->update(dt).
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused);

    // Unscheduling from inside the running callback is safe: the callable is destroyed after it returns.
    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    bool isScheduled(const std::string& key, void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: the queue is drained on the main thread once per frame, in FIFO order.
    void performFunctionInCocosThread(std::function<void()> function);
    // Drops every queued cross-thread task (at exit).
    void removeAllFunctionsToBePerformedInCocosThread();

    // The action manager's step runs first in every update, before any per-frame update or timer.
    // A template so that this header needs no definition of ActionManager: the caller's does.
    template <class Manager>
    void setActionManager(Manager* manager) {
        _actionManager = manager;
        _actionStep = nullptr;
        if (manager) _actionStep = [](void* m, float dt) { static_cast<Manager*>(m)->update(dt); };
    }
    void setActionManager(std::nullptr_t) {
        _actionManager = nullptr;
        _actionStep = nullptr;
    }

private:
    struct Entry;
    struct Timer;
    struct UpdateEntry;
    struct TargetState;

    TargetState& stateFor(void* target, bool paused);
    TargetState* findState(void* target) const;
    Timer* findTimer(void* target, const std::string& key, SEL_SCHEDULE selector) const;
    void addTimer(const ccSchedulerFunc& callback, void* target, const std::string& key,
                  SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay, bool paused);
    void unscheduleEntry(Entry& entry, std::vector<ccSchedulerFunc>& released);
    void runPass(float dt);
    void runUpdates(float dt);
    void runTimers(float dt);
    void runFunctionsFromOtherThreads();
    void mergePending();
    void purgeDeadEntries();

    float _timeScale = 1.0f;
    float _fixedStep = 0;
    double _gathered = 0;  // scaled time not yet stepped
    unsigned long long _stepsRun = 0;
    void* _actionManager = nullptr;
    void (*_actionStep)(void*, float) = nullptr;

    // The lists own the entries. Entries are destroyed only between frames, so a running callable survives
    // its own unscheduling; what a frame schedules joins the lists after it and starts with the next frame.
    std::vector<std::unique_ptr<UpdateEntry>> _updates;  // sorted by priority, stable
    std::vector<std::unique_ptr<Timer>> _timers;         // in scheduling order
    std::vector<std::unique_ptr<UpdateEntry>> _pendingUpdates;
    std::vector<std::unique_ptr<Timer>> _pendingTimers;
    std::unordered_map<void*, std::unique_ptr<TargetState>> _targets;
    bool _updating = false;
    bool _hasDeadEntries = false;

    std::mutex _performMutex;
    std::vector<std::function<void()>> _functionsToPerform;
};

NS_CC_END
