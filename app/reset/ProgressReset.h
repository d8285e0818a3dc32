// The progress reset (UserData::resetProgress) reaches every store of progress in a fixed order. Two of
// its steps belong to classes built above the player data, the battle's tutorials and the campaign's
// quests: they put their reset in its place here at start-up, and the reset runs it in its turn.
#pragma once

#include <functional>

#include "cocos2d.h"

NS_CC_BEGIN

namespace ProgressReset {

// In the order the reset runs them: after the gear, before the achievements.
enum class Step { Tutorials, Quests };

// Replaces what runs in that step; an empty action leaves the step doing nothing.
void setStep(Step step, std::function<void()> action);

}  // namespace ProgressReset

NS_CC_END
