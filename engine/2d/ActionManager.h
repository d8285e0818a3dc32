// Steps every running action once per frame (before the other scheduled updates). It retains each
// target while the target has actions, and tolerates a step that stops actions or removes or destroys
// nodes. Actions added during a step are first stepped in the next frame.
#pragma once

#include <unordered_map>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Retains the action and the target; calls startWithTarget. A new target starts paused when asked.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    ssize_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Slot {
        Action* action;            // retained; null once removed during a step
        unsigned long long added;  // the step during which it was added (skipped in that step)
    };
    struct Element {
        Node* target = nullptr;  // retained while the element has actions
        std::vector<Slot> actions;
        bool paused = false;
        bool dead = false;
    };

    Element* find(const Node* target) const;
    // Removes one action: at once outside a step, deferred (slot nulled) inside one.
    void removeSlot(Element* element, size_t index, std::vector<Ref*>& releases);
    // Outside a step: lets go of an element without actions (its target is released).
    void dropIfEmpty(Element* element, std::vector<Ref*>& releases);
    // After a step: drops emptied slots and elements, and releases what was removed.
    void purge();
    static void releaseAll(std::vector<Ref*>& releases);

    std::vector<Element*> _elements;  // in order of first action
    std::unordered_map<const Node*, Element*> _byTarget;
    std::vector<Ref*> _deferredRelease;
    bool _hasDeadElements = false;
    unsigned long long _stepSerial = 0;
    int _updating = 0;
};

NS_CC_END
