/*
 * Drives state changes from events. An event id is resolved to the machine's own Event object, the
 * current state is asked for the id of a target, and the exit callbacks of the old state run
 * before the entry callbacks of the new one. Those callbacks may push events themselves, so
 * transitions can nest on the call stack. States and events must be added before the transitions
 * that use them, and the XML loader relies on that too, as it finds them by name.
 */
#include "framework/behaviour/FiniteState.h"

#include <algorithm>

NS_CC_BEGIN

namespace FiniteState {

namespace {

// One placeholder of each kind for the whole process; a miss resets it, so callers may not keep changes.
State* placeholderState() {
    // The null machine marks a miss: the loader compares it with its own machine, and
    // addTransition on the placeholder returns at once.
    static State state(nullptr);
    state.id = -1;
    state.name = "dummy";
    return &state;
}

Event* placeholderEvent() {
    static Event event;
    event.machine = nullptr;
    event.id = -1;
    event.name = "dummy";
    return &event;
}

}  // namespace

State::State(Machine* owner, const Callback& onActivate) : machine(owner) {
    addOnActivate(onActivate);
}

void State::addTransition(int eventId, int stateId) {
    if (!machine) return;
    Event* event = machine->getEvent(eventId);
    State* target = machine->getState(stateId);
    if (!event || !target) return;
    // The key is the Event's address, and pushEvent and queueEvent resolve an id through the same
    // first-match lookup, so both sides meet on one object even when an id is repeated.
    _transitions.emplace(event, target->id);  // keeps an earlier transition of the same event
}

void State::addIncludedState(int stateId) {
    if (stateId == id) {
        log("FiniteState::State::addIncludedState: state includes itself [%s]", name.c_str());
        return;
    }
    // The id is not looked up here, so the included state may be added later; findTransition skips
    // it until it exists.
    _includedStates.push_back(stateId);
}

int State::getTransition(const Event* event) const {
    std::vector<const State*> path;
    return findTransition(event, path);
}

// Searches depth first. The path holds only the states being descended, not every state visited,
// so each return after the push must pop. If A includes B and C, and both include D, then D is
// searched twice and no loop is reported.
int State::findTransition(const Event* event, std::vector<const State*>& path) const {
    auto own = _transitions.find(event);
    if (own != _transitions.end()) return own->second;
    if (!machine) return -1;
    path.push_back(this);
    for (int includedId : _includedStates) {
        const State* included = machine->getState(includedId);
        if (!included) continue;
        if (std::find(path.begin(), path.end(), included) != path.end()) {
            if (machine->_inclusionLoopLogged) continue;
            machine->_inclusionLoopLogged = true;
            // With A including B and B including A, the chain reads "A > B > A".
            std::string chain;
            for (const State* step : path)
                chain += step->name + " > ";
            chain += included->name;
            log("FiniteState::State::getTransition: included states form a loop [%s]", chain.c_str());
            continue;
        }
        int answer = included->findTransition(event, path);
        if (answer != -1) {
            path.pop_back();
            return answer;
        }
    }
    path.pop_back();
    return -1;
}

void State::update(float dt) {
    if (_onUpdate) _onUpdate(dt);
}

void State::onActivate() {
    // By index: a callback may add another one.
    for (size_t i = 0; i < _onActivate.size(); ++i) {
        // Copied because a callback that adds another may reallocate the vector and destroy the
        // function while it runs. The size is read again each round, so the added one runs in this
        // same pass.
        Callback callback = _onActivate[i];
        callback();
    }
}

void State::onDeactivate() {
    for (size_t i = 0; i < _onDeactivate.size(); ++i) {
        Callback callback = _onDeactivate[i];
        callback();
    }
}

void State::addOnActivate(const Callback& callback) {
    if (callback) _onActivate.push_back(callback);
}

void State::addOnDeactivate(const Callback& callback) {
    if (callback) _onDeactivate.push_back(callback);
}

State* Machine::addState(int id, const State::Callback& onActivate) {
    // Held by pointer so that a state keeps its address as the list grows; _current and the
    // pointers given to callers depend on it.
    _states.push_back(std::make_unique<State>(this, onActivate));
    _states.back()->id = id;
    return _states.back().get();
}

Event* Machine::addEvent(int id) {
    auto event = std::make_unique<Event>();
    event->machine = this;
    event->id = id;
    _events.push_back(std::move(event));
    return _events.back().get();
}

Machine::States::const_iterator Machine::findState(int id) const {
    return std::find_if(_states.begin(), _states.end(), [id](const auto& state) { return state->id == id; });
}

State* Machine::getState(int id) const {
    auto found = findState(id);
    return found == _states.end() ? nullptr : found->get();
}

State* Machine::getState(const std::string& name) const {
    for (const auto& state : _states)
        if (state->name == name) return state.get();
    return placeholderState();
}

Event* Machine::getEvent(const std::string& name) const {
    for (const auto& event : _events)
        if (event->name == name) return event.get();
    return placeholderEvent();
}

Event* Machine::getEvent(int id) const {
    for (const auto& event : _events)
        if (event->id == id) return event.get();
    return nullptr;
}

void Machine::changeState(State* state) {
    // During the exit callbacks getCurrentState() still gives the old state, during the entry
    // callbacks the new one.
    if (_current) _current->onDeactivate();
    _current = state;
    _current->onActivate();
}

// Needs no transition, so it can enter the first state; until there is a current state, take()
// ignores events.
void Machine::setState(int id) {
    if (State* state = getState(id)) changeState(state);
}

void Machine::pushEvent(int id) {
    Event* event = getEvent(id);
    if (!event) return;
    // Events already waiting go first: with 1 queued, pushing 2 takes 1, then 2.
    if (!_queue.empty()) {
        _queue.push_back(event);
        process();
        return;
    }
    // Alone in the queue it would be taken at once: take it without queueing (nothing to allocate).
    take(event);
}

void Machine::queueEvent(int id) {
    if (Event* event = getEvent(id)) _queue.push_back(event);
}

void Machine::process() {
    // Units process every frame, mostly with nothing or one event queued: the queue keeps its storage.
    if (_queue.empty()) return;
    if (_queue.size() == 1) {
        Event* event = _queue.front();
        // Emptied before the event is taken, or a callback that pushes an event would take this
        // one again.
        _queue.clear();
        take(event);
        return;
    }
    std::vector<Event*> batch;
    // Swapped out so that callbacks find an empty queue. With 1 and 2 queued, if entering on 1
    // pushes 3, the order is 1, 3, 2; if it only queues 3, that waits for a later push or
    // process().
    batch.swap(_queue);
    for (Event* event : batch)
        take(event);
}

void Machine::take(Event* event) {
    if (!_current) return;
    // An unanswered event gives -1, which counts as no state as long as none is added with that
    // id.
    State* next = getState(_current->getTransition(event));
    if (!next) return;
    // Counts depth, not total: 32 transitions may be open inside each other and the next is
    // refused, while transitions made one after another return the count to 0.
    if (_nestedTransitions >= kMaxNestedTransitions) {
        // The chain stops here, with what it queued: the machine stays where the chain left it.
        _queue.clear();
        if (_nestingLogged) return;
        _nestingLogged = true;
        log("FiniteState::Machine: transitions re-enter each other without end, the chain stops [%s] [%s]",
            machineName().c_str(), event->name.c_str());
        return;
    }
    ++_nestedTransitions;
    changeState(next);
    --_nestedTransitions;
}

}  // namespace FiniteState

void MachineExt::load(const pugi::xml_node& element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string tag = child.name();
        if (tag == "transitions")
            loadTransitions(child);
        else if (tag == "params")
            loadParams(child);
        else
            loadXmlEntity(child);
    }
    // Read after all children, so the entry callbacks of the start state already find the
    // transitions and parameters loaded.
    const std::string start = element.attribute("start_state").as_string();
    if (start.empty()) return;
    // The named state itself: an earlier state may carry the same id.
    FiniteState::State* state = getState(start);
    if (state->machine == this) changeState(state);
}

void MachineExt::loadTransitions(const pugi::xml_node& element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        // Only the first attribute counts: an element "idle" with go="walk" leads from idle to
        // walk on the event go.
        pugi::xml_attribute first = child.first_attribute();
        if (!first) continue;
        FiniteState::State* source = getState(std::string(child.name()));
        FiniteState::Event* event = getEvent(std::string(first.name()));
        FiniteState::State* target = getState(std::string(first.value()));
        // A name the machine lacks would resolve to the placeholder, and the transition could never fire.
        if (source->machine != this) log("MachineExt: transition from an unknown state [%s]", child.name());
        if (event->machine != this) log("MachineExt: transition on an unknown event [%s]", first.name());
        if (target->machine != this) log("MachineExt: transition to an unknown state [%s]", first.value());
        if (source->machine != this || event->machine != this || target->machine != this) continue;
        source->addTransition(event->id, target->id);
    }
}

void MachineExt::loadParams(const pugi::xml_node&) {}

void MachineExt::loadXmlEntity(const pugi::xml_node&) {}

NS_CC_END
