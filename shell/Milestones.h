// The points a start reaches, told to whoever started the program to measure it (the release
// benchmarks start the real executable): with KAV_MILESTONES naming a file, one line
// "<milestone> <steady-clock seconds> <resident MB>" is appended as each is on screen, in order:
//   present  the first frame presented;
//   title    the title's first frame;
//   bar      the title's first frame with its loading bar;
//   loaded   the title's first frame without its bar again (every sheet of its list in);
//   map      the world map's first frame.
// With KAV_EXIT_AFTER naming one of them the program ends after it. Without KAV_MILESTONES nothing
// is watched.
#pragma once

#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

// Starts watching the director's frames when the environment asks for it; call once the first scene runs.
void watchMilestones();

// The line told for a milestone (without its end of line).
std::string milestoneLine(const std::string& milestone, double seconds, double residentMegabytes);

NS_CC_END
