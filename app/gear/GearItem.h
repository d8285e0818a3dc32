// One gear: its kind, level, the tower type it is attached to, and the timer of the two operations that
// take time (an upgrade, and taking the gear off its tower).
#pragma once

#include <cstdint>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Observer.h"

NS_CC_BEGIN

// The kind number of a gear name, used for sorting: "power" 1, "rate" 2, "radius" 3, "crit" 4,
// "critvalue" 5, any other name 0.
int gearKindNumber(const std::string& name);

class GearItem : public Ref {
public:
    enum State { Idle = 0, Upgrading = 1, Extracting = 2 };

    // A new idle gear with that id: empty name, level 0, on no tower, all times 0.
    explicit GearItem(int id = 0) : id(id) {}

    // One line, fields separated by one blank: id, name, level, state, tower name or "none", remaining,
    // total, start, spare.
    std::string toString() const;
    // Reads the text form. Every gear read has a total of at least 1, and an idle one runs a one-second
    // timer; a text cut short leaves the fields after the cut as they were.
    void fromString(const std::string& text);
    void updateKind() { kind = gearKindNumber(name); }
    const std::string& getTowerName() const { return towerName; }
    bool isOnTower() const { return !towerName.empty(); }
    bool isIdle() const { return state == Idle; }

    // Both take one second and begin now; the upgrade raises the level at once.
    void startUpgrade();
    void startExtract();
    // One timer step on the wall clock; the end of an operation tells the inventory, which saves.
    void update();

    std::string name;
    unsigned int level = 0;
    int kind = 0;
    float spare = 0;
    // Called with the remaining seconds at every step of a running operation.
    Observer<float> timerListeners;
    int id = 0;
    int state = Idle;
    std::string towerName;
    int64_t remaining = 0;
    // Wall-clock seconds when the running operation began; 0 until the first step sets it.
    int64_t start = 0;
    // The operation's length in seconds; 0 when nothing runs.
    int64_t total = 0;
};

using GearItemPtr = IntrusivePtr<GearItem>;

NS_CC_END
