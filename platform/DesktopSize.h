// The size of the desktop the window opens on.
#pragma once

namespace platform {

struct DesktopSize {
    int width = 0;
    int height = 0;
};

// The POSIX build has no window-system dependency and returns 0x0: the engine then asks SDL for the
// desktop display mode (SDL_GetDesktopDisplayMode), which needs an initialised video subsystem.
DesktopSize desktopSize();

}  // namespace platform
