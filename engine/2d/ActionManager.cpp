/*
 * Files running actions under their targets and steps them. addAction puts an action in its
 * target's Element and starts it; update steps the filed actions and takes out those that are
 * done. While _updating is set, removal only nulls slots and marks elements dead, and purge clears
 * them away after the step, so the indices and pointers held by update stay valid. References to
 * drop are collected and released last, once the lists are consistent.
 */
#include "2d/ActionManager.h"

#include <algorithm>

#include "2d/Action.h"
#include "2d/Node.h"
#include "base/Console.h"

NS_CC_BEGIN

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    // removeAllActions lets go of actions and targets but leaves the emptied Element structs in
    // the list, so they are deleted here.
    for (Element* element : _elements)
        delete element;
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::releaseAll(std::vector<Ref*>& releases) {
    // Releasing may destroy nodes and actions whose destructors call back into the manager, so the
    // manager's state is settled before this runs.
    std::vector<Ref*> list;
    list.swap(releases);
    for (Ref* r : list)
        r->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: null action or target [%p]", static_cast<void*>(target));
        return;
    }
    Element* element = find(target);
    if (!element) {
        element = new Element();
        element->target = target;
        element->paused = paused;
        // One reference per element, however many actions it holds; dropIfEmpty or purge gives it
        // back.
        target->retain();
        _elements.push_back(element);
        _byTarget[target] = element;
    } else if (element->dead) {
        // Emptied earlier in this step and not purged yet: it lives again with its target still retained.
        element->dead = false;
        element->paused = paused;
    }
    // Checked before the retain, so the early return leaves the reference count as it was.
    for (const Slot& slot : element->actions) {
        if (slot.action == action) {
            log("ActionManager::addAction: the action is already running [%d]", action->getTag());
            return;
        }
    }
    action->retain();
    // During a step the serial is at least 1, so 0 never matches it and an action added between
    // steps runs in the next update.
    element->actions.push_back(Slot{action, _updating ? _stepSerial : 0});
    // Called last, so that if the start calls back into the manager, the action is already filed.
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element* element, size_t index, std::vector<Ref*>& releases) {
    Action* action = element->actions[index].action;
    if (!action) return;
    if (_updating) {
        // Erasing would shift the slots that update is walking through. The release waits as well,
        // because this may be the action whose step is still on the call stack.
        element->actions[index].action = nullptr;
        _deferredRelease.push_back(action);
        bool any = false;
        for (const Slot& s : element->actions)
            any = any || s.action;
        // A dead element is skipped by update and by the lookups until purge deletes it or
        // addAction revives it.
        if (!any) element->dead = true;
    } else {
        element->actions.erase(element->actions.begin() + static_cast<std::ptrdiff_t>(index));
        releases.push_back(action);
    }
}

void ActionManager::dropIfEmpty(Element* element, std::vector<Ref*>& releases) {
    // Only detaches the element and leaves the deletion to purge, since removeAllActions calls
    // this while looping over _elements.
    if (_updating || !element->target || !element->actions.empty()) return;
    // The map entry goes at once, so a later addAction for this node creates a new element and
    // does not find the detached one.
    _byTarget.erase(element->target);
    releases.push_back(element->target);
    element->target = nullptr;
    element->dead = true;
    _hasDeadElements = true;
}

void ActionManager::purge() {
    std::vector<Ref*> releases;
    releases.swap(_deferredRelease);
    if (_hasDeadElements || !releases.empty()) {
        for (size_t i = 0; i < _elements.size();) {
            Element* element = _elements[i];
            auto& actions = element->actions;
            actions.erase(
                std::remove_if(actions.begin(), actions.end(), [](const Slot& s) { return !s.action; }),
                actions.end());
            if (actions.empty() || element->dead) {
                for (const Slot& s : actions)
                    releases.push_back(s.action);
                // A null target means dropIfEmpty has already erased the map entry and passed on
                // the reference. The map may by now hold a newer element for the same node, which
                // must stay.
                if (element->target) {
                    _byTarget.erase(element->target);
                    releases.push_back(element->target);
                }
                delete element;
                _elements.erase(_elements.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // Cleared before the releases, because a destructor that removes actions can set it again
        // for the next purge.
        _hasDeadElements = false;
    }
    releaseAll(releases);
}

void ActionManager::removeAllActions() {
    std::vector<Ref*> releases;
    for (Element* element : _elements) {
        if (!element->target) continue;
        // Outside a step removeSlot shrinks the list, so this takes the last slot until none is
        // left. Inside a step the list keeps its length, and the loop below goes by index.
        while (!element->actions.empty() && !_updating)
            removeSlot(element, element->actions.size() - 1, releases);
        for (size_t i = 0; _updating && i < element->actions.size(); ++i)
            removeSlot(element, i, releases);
        element->dead = true;
        dropIfEmpty(element, releases);
    }
    releaseAll(releases);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    std::vector<Ref*> releases;
    if (_updating) {
        for (size_t i = 0; i < element->actions.size(); ++i)
            removeSlot(element, i, releases);
        element->dead = true;
    } else {
        for (const Slot& s : element->actions)
            releases.push_back(s.action);
        element->actions.clear();
        dropIfEmpty(element, releases);
    }
    releaseAll(releases);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    std::vector<Ref*> releases;
    auto removeFrom = [&](Element* element) {
        for (size_t i = 0; i < element->actions.size(); ++i) {
            if (element->actions[i].action == action) {
                removeSlot(element, i, releases);
                dropIfEmpty(element, releases);
                return true;
            }
        }
        return false;
    };
    // The action's own target normally leads straight to its element; all elements are searched
    // only if that fails.
    Element* element = find(action->getOriginalTarget());
    if (!element || !removeFrom(element)) {
        for (Element* e : _elements)
            if (e->target && removeFrom(e)) break;
    }
    releaseAll(releases);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    std::vector<Ref*> releases;
    // Removes just the first match in order of adding; slots nulled earlier in the step are passed
    // over.
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* a = element->actions[i].action;
        if (a && a->getTag() == tag) {
            removeSlot(element, i, releases);
            break;
        }
    }
    dropIfEmpty(element, releases);
    releaseAll(releases);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    std::vector<Ref*> releases;
    // Runs backwards, because outside a step removeSlot erases the slot and moves the later ones
    // down; the indices still to visit stay correct.
    for (size_t i = element->actions.size(); i-- > 0;) {
        Action* a = element->actions[i].action;
        if (a && a->getTag() == tag) removeSlot(element, i, releases);
    }
    dropIfEmpty(element, releases);
    releaseAll(releases);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    // An element emptied during the step stays in the map until purge, so finding it does not mean
    // it has actions.
    if (!element || element->dead) return nullptr;
    for (const Slot& s : element->actions)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element || element->dead) return 0;
    ssize_t n = 0;
    for (const Slot& s : element->actions)
        if (s.action) ++n;
    return n;
}

ssize_t ActionManager::getNumberOfRunningActions() const {
    ssize_t n = 0;
    for (Element* element : _elements) {
        if (element->dead) continue;
        for (const Slot& s : element->actions)
            if (s.action) ++n;
    }
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // The flag lives in the element, so pausing a node without actions leaves no trace;
    // addAction's paused argument covers that case.
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    if (_updating) return;  // a step that steps the manager again would run actions twice
    ++_stepSerial;
    ++_updating;
    // Elements and actions added during this step wait for the next one.
    size_t elementCount = _elements.size();
    for (size_t e = 0; e < elementCount; ++e) {
        Element* element = _elements[e];
        for (size_t i = 0; i < element->actions.size(); ++i) {
            // Tested before each action, so a step that pauses its target or removes its actions
            // also holds back the rest in this frame.
            if (element->dead || element->paused) break;
            // A copy, since a step that adds an action may reallocate the vector and leave a
            // reference dangling.
            Slot slot = element->actions[i];
            if (!slot.action || slot.added == _stepSerial) continue;
            Action* action = slot.action;
            action->step(dt);
            // The step may have removed this action (its slot is null then); the vector may have grown.
            if (element->actions[i].action == action && action->isDone()) {
                // Called here for finished actions only; the remove functions do not call stop. It
                // may itself remove the action, hence the second slot check below.
                action->stop();
                // Stays empty: during a step removeSlot puts the reference in _deferredRelease.
                std::vector<Ref*> none;
                if (element->actions[i].action == action) removeSlot(element, i, none);
            }
        }
    }
    // Must come before purge, so that calls made by destructors during the releases count as
    // outside a step and remove at once.
    --_updating;
    purge();
}

NS_CC_END
