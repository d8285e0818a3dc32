// The listener list: callables keyed by an int id, called in ascending id order.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "cocos2d.h"

// Listeners may add and remove listeners (themselves included) while being notified, and may notify the
// same list again: changes made during a notification are held back and applied when the outermost
// notification ends, the last change for an id winning: a remove cancels a pending add, and an add after a
// remove leaves the new callback registered. A listener removed during a notification
// is not called again by it, and one added during a notification is first called by the next one.
template <typename R, typename... Args>
class BasicObserver {
public:
    using Callback = std::function<R(Args...)>;

    void add(int id, Callback callback) {
        if (!callback) {
            cocos2d::log("Observer: empty listener ignored, id [%d]", id);
            return;
        }
        if (_depth > 0)
            _pendingAdditions[id] = std::move(callback);
        else
            _listeners[id] = std::move(callback);
    }

    void remove(int id) {
        if (_depth == 0) {
            _listeners.erase(id);
            return;
        }
        _pendingAdditions.erase(id);
        if (_listeners.count(id)) _pendingRemovals.insert(id);
    }

    bool has(int id) const {
        if (_pendingAdditions.count(id)) return true;
        return _listeners.count(id) && !_pendingRemovals.count(id);
    }
    bool empty() const { return _listeners.empty() && _pendingAdditions.empty(); }
    // The listeners registered once pending changes apply (every pending removal names a live listener); a
    // pending addition of a live id replaces it and adds nothing.
    size_t size() const {
        size_t count = _listeners.size() - _pendingRemovals.size();
        for (const auto& entry : _pendingAdditions)
            if (!_listeners.count(entry.first) || _pendingRemovals.count(entry.first)) ++count;
        return count;
    }

protected:
    // Calls every live listener; `each` receives the listener and calls it (collecting results if any).
    template <typename Call>
    void forEachListener(Call&& each) {
        DepthGuard guard(*this);
        for (auto& [id, listener] : _listeners) {
            if (_pendingRemovals.count(id)) continue;
            each(listener);
        }
    }

private:
    struct DepthGuard {
        explicit DepthGuard(BasicObserver& o) : owner(o) { ++owner._depth; }
        ~DepthGuard() {
            if (--owner._depth == 0) owner.applyPending();
        }
        BasicObserver& owner;
    };

    // Removals first: a pending addition for the same id was made after the removal (a later remove
    // would have cancelled it), so it has to win.
    void applyPending() {
        for (int id : _pendingRemovals)
            _listeners.erase(id);
        _pendingRemovals.clear();
        for (auto& [id, callback] : _pendingAdditions)
            _listeners[id] = std::move(callback);
        _pendingAdditions.clear();
    }

    int _depth = 0;
    std::map<int, Callback> _listeners;
    std::map<int, Callback> _pendingAdditions;
    std::set<int> _pendingRemovals;
};

// Observer<int, float> calls void(int, float) listeners; Observer<bool(int)> calls listeners that answer
// with a bool and collects the answers in call order.
template <typename... Args>
class Observer : public BasicObserver<void, Args...> {
public:
    void notify(Args... args) {
        this->forEachListener([&](auto& listener) { listener(args...); });
    }
};

template <typename R, typename... Args>
class Observer<R(Args...)> : public BasicObserver<R, Args...> {
public:
    std::vector<R> notify(Args... args) {
        std::vector<R> results;
        this->forEachListener([&](auto& listener) { results.push_back(listener(args...)); });
        return results;
    }
};
