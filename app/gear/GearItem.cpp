#include "app/gear/GearItem.h"

#include <optional>
#include <sstream>
#include <type_traits>

#include "app/gear/GearSchema.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/WallClock.h"
#include "framework/documents/SchemaReader.h"

NS_CC_BEGIN

namespace {

// The start time of an operation that begins now; 0 (set by the first step) without a clock.
int64_t startTime() {
    int64_t now = wallClockNow();
    return now < 0 ? 0 : now;
}

}  // namespace

int gearKindNumber(const std::string& name) {
    if (name == "power") return 1;
    if (name == "rate") return 2;
    if (name == "radius") return 3;
    if (name == "crit") return 4;
    if (name == "critvalue") return 5;
    return 0;
}

std::string GearItem::toString() const {
    std::ostringstream out;
    out << id << ' ' << name << ' ' << level << ' ' << state << ' '
        << (towerName.empty() ? "none" : towerName) << ' ' << remaining << ' ' << total << ' ' << start << ' '
        << spare;
    return out.str();
}

void GearItem::fromString(const std::string& text) {
    const SchemaReader reader(kav::data::kStoredGearSchema, "save InventoryGear_data");
    std::istringstream in(text);
    // Each field is kept only when it was read and in its bound, so a cut leaves the rest as it was.
    auto word = [&in](std::string& field) {
        std::string value;
        if (in >> value) field = value;
    };
    auto number = [&in, &reader](const char* attribute, auto& field) {
        std::string value;
        if (!(in >> value)) return;
        if (std::optional<double> read = reader.value("gear", attribute, value))
            field = static_cast<std::remove_reference_t<decltype(field)>>(*read);
    };
    int readState = state;
    number("id", id);
    word(name);
    number("level", level);
    number("state", readState);
    word(towerName);
    number("remaining", remaining);
    number("total", total);
    number("start", start);
    if (total == 0) total = 1;
    number("spare", spare);
    if (towerName == "none") towerName.clear();
    state = readState;
    if (state == Idle && total > 0) {
        total = 1;
        remaining = 0;
        start = 0;
    }
    updateKind();
}

void GearItem::startUpgrade() {
    total = remaining = 1;
    start = startTime();
    state = Upgrading;
    ++level;
}

void GearItem::startExtract() {
    total = remaining = 1;
    start = startTime();
    state = Extracting;
}

void GearItem::update() {
    int64_t now = wallClockNow();
    if (now < 0) return;
    if (total <= 0) return;
    // A clock set back would stretch the operation past its length: it counts from now instead.
    if (start == 0 || now < start) start = now;
    int64_t left = total - (now - start);
    remaining = left > 0 ? left : 0;
    timerListeners.notify(static_cast<float>(remaining));
    if (remaining != 0) return;
    if (state == Extracting) towerName.clear();
    total = 0;
    state = Idle;
    InventoryGear::getInstance()->onOperationEnded(this);
}

NS_CC_END
