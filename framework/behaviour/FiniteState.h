// A small event-driven state machine owned by stateful objects (units, cooldown buttons, item boxes):
// numbered, named states and events, per-state transitions that states may inherit from others,
// activation, deactivation and update callbacks, and a queue processed depth first.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "cocos2d.h"

NS_CC_BEGIN

namespace FiniteState {

class Machine;

struct Event {
    Machine* machine = nullptr;
    std::string name;
    int id = -1;
};

class State {
public:
    using Callback = std::function<void()>;
    using UpdateCallback = std::function<void(float)>;

    explicit State(Machine* machine, const Callback& onActivate = {});
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The first transition added for an event wins; an event or state id the machine lacks adds nothing.
    virtual void addTransition(int eventId, int stateId);
    // A state never includes itself: that is logged and refused.
    virtual void addIncludedState(int stateId);
    // Own transitions first, then the included states in order (recursively); -1 when none answers.
    virtual int getTransition(const Event* event) const;
    virtual void update(float dt);
    virtual void onActivate();
    virtual void onDeactivate();

    // Empty callbacks are ignored.
    void addOnActivate(const Callback& callback);
    void addOnDeactivate(const Callback& callback);
    void setOnUpdate(const UpdateCallback& callback) { _onUpdate = callback; }

    Machine* machine;
    std::string name;
    int id = -1;

private:
    // Included states already on the way down are skipped (and the loop logged), so a cycle in the data
    // cannot recurse without end.
    int findTransition(const Event* event, std::vector<const State*>& path) const;

    std::map<const Event*, int> _transitions;
    std::vector<int> _includedStates;
    std::vector<Callback> _onActivate;
    std::vector<Callback> _onDeactivate;
    UpdateCallback _onUpdate;
};

class Machine {
public:
    using States = std::vector<std::unique_ptr<State>>;
    using Events = std::vector<std::unique_ptr<Event>>;

    Machine() = default;
    virtual ~Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // A repeated id is accepted; lookups find the first.
    State* addState(int id, const State::Callback& onActivate = {});
    Event* addEvent(int id);

    // Null for an id this machine never added.
    State* getState(int id) const;
    // The shared placeholder (id -1, "dummy") when no state or event has the name; never null.
    State* getState(const std::string& name) const;
    Event* getEvent(const std::string& name) const;
    Event* getEvent(int id) const;
    States::const_iterator findState(int id) const;
    const States& getStates() const { return _states; }
    const Events& getEvents() const { return _events; }
    State* getCurrentState() const { return _current; }

    // Leaves the current state (even when it is the same one) and enters the state with the id; an
    // unknown id changes nothing.
    void setState(int id);
    // Queues the first event with the id and processes the queue at once; unknown ids are ignored.
    void pushEvent(int id);
    // Only appends the first event with the id to the queue; the next process() takes it. Unknown ids are
    // ignored.
    void queueEvent(int id);
    // Events pushed while processing are handled at once, before the rest of the outer queue.
    void process();

    // Transitions taken inside the entry or exit of another, nested this deep, stop there: a state whose
    // entry raises an event that leads back into it would recurse without end.
    static constexpr int kMaxNestedTransitions = 32;

protected:
    void changeState(State* state);
    // Who owns the machine, for its log lines; empty here.
    virtual std::string machineName() const { return {}; }

private:
    friend class State;
    // The current state's transition on the event, if any.
    void take(Event* event);

    State* _current = nullptr;
    // A loop of included states is reported once per machine, not at every lookup; so is a chain of
    // transitions cut off.
    bool _inclusionLoopLogged = false;
    bool _nestingLogged = false;
    int _nestedTransitions = 0;
    States _states;
    Events _events;
    std::vector<Event*> _queue;
};

}  // namespace FiniteState

// A machine that loads its transitions and start state from an XML element; the owner names its states
// and events first and fills the two hooks.
class MachineExt : public FiniteState::Machine {
public:
    // Children in order: "transitions", "params" (loadParams), anything else (loadXmlEntity); then the
    // attribute "start_state" when not empty.
    void load(const pugi::xml_node& element);
    // Each child: its tag names the source state, its first attribute the event and the target state.
    void loadTransitions(const pugi::xml_node& element);

protected:
    // The owner's hooks; nothing here.
    virtual void loadParams(const pugi::xml_node& element);
    virtual void loadXmlEntity(const pugi::xml_node& element);
};

NS_CC_END
