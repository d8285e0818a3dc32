// The factory keys that the battle's shipped data names, registered as the game's start-up registers
// them: a test that loads a shipped battle screen calls this first, so what it loads and draws does not
// hang on which tests of the run happened to register a key before it.
#pragma once

namespace battletest {

// The events the Murk's skills run.
void registerBattleEvents();

// The bonus items' cooldown button, the Murk skills' events and the awards of the chests and the victory.
void registerGameTypes();

}  // namespace battletest
