#pragma once
// Finding the sprite-frame names ("alias::frame.png") that a value of a node description names,
// either directly or through an animation description (folder:, frames:, indexes:).
#include <string>
#include <vector>

namespace kav::check {

// Every name of the form alias::frame in `value`; names whose alias is empty, or that
// still hold a macro, are left out.
std::vector<std::string> frameNamesIn(const std::string& value);

// The frame names of one animation description, "[folder:f/,indexes:walk.png,1:6]" style.
std::vector<std::string> animationFrameNames(const std::string& description);

}  // namespace kav::check
