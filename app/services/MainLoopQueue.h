// The delayed answers of the service emulations: (due time, task) entries that the main loop runs once
// their time has come. No thread is involved: the queue is drained every frame through the engine's
// scheduler, so every answer changes counters, user data and screens on the main thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/foundations/Singlton.h"

class MainLoopQueue : public Singlton<MainLoopQueue> {
public:
    using Milliseconds = std::chrono::milliseconds;
    // A monotonic clock. Wall-clock changes and the battle's speed (the scheduler's time scale) do not
    // touch it, so a delay is always the same real time.
    using Clock = std::function<Milliseconds()>;
    using Task = std::function<void()>;

    // The task runs on the first frame at or after now + delay. The drain is registered with the current
    // director's scheduler if it is not already.
    void post(Milliseconds delay, Task task);

    // Runs, in due order (equal times in posting order), every entry already due when the drain starts;
    // what those tasks post waits for a later drain. Called by the scheduler every frame.
    void drain();

    // Forgets every waiting entry without running it. Also happens by itself when the scheduler drops
    // the drain, which is what the end of the main loop does: an answer never outlives its loop.
    void dropAll();

    std::size_t pending() const;
    bool isDrainRegistered() const;

    Milliseconds now() const;
    // Tests drive time by hand; an empty clock puts back the steady clock.
    void setClock(Clock clock);

private:
    friend class Singlton<MainLoopQueue>;
    MainLoopQueue();
    ~MainLoopQueue();

    struct Entry {
        Milliseconds due;
        std::uint64_t order;
        Task task;
    };
    // Shared with the drain's registration, which must not reach the queue after it is gone.
    struct State {
        std::vector<Entry> entries;  // unsorted; the drain picks the due ones
        std::uint64_t nextOrder = 0;
        bool registered = false;
        Clock clock;
    };
    class Registration;

    void registerDrain();

    std::shared_ptr<State> _state;
};
