/*
 * Writes a play's result as one tab-separated row beneath a matching header. The header's columns
 * and the row's fields are two separate lists, so a column added to one needs its partner at the
 * same position in the other.
 */
#include "PlayReport.h"

#include <cstdio>

namespace playertest {

namespace {

const char* strategyName(Strategy strategy) {
    switch (strategy) {
        case Strategy::Build:
            return "build";
        case Strategy::Veteran:
            return "veteran";
        case Strategy::Novice:
            return "novice";
        case Strategy::Idle:
            break;
    }
    return "idle";
}

}  // namespace

std::string PlayReport::header() {
    return "level\tmode\tplay\tseed\tresult\tlanterns\tstars\twaves\ttowers\tupgrades\tseconds\tdeaf\tbuilt\t"
           "items";
}

std::string PlayReport::line() const {
    char text[320];
    // An unfinished play is reported as such before its win flag is looked at. Output beyond 319
    // characters is cut off.
    std::snprintf(text, sizeof text, "L%d\t%s\t%s%s\t%u\t%s\t%d\t%d\t%d/%d\t%d\t%d\t%.0f\t%.1f\t%s\t%d",
                  level, mode == 0 ? "normal" : "hard", strategyName(strategy), fast ? " x2" : "", seed,
                  !finished ? "unfinished"
                  : won     ? "won"
                            : "lost",
                  lives, stars, wavesReached, waves, towersBuilt, upgrades, seconds, deafSeconds,
                  towers.c_str(), itemsUsed);
    return text;
}

}  // namespace playertest
