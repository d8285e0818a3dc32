/*
 * Gives back a default-built size, so width and height are both 0.
 */
#include "platform/DesktopSize.h"

namespace platform {

DesktopSize desktopSize() {
    return {};
}

}  // namespace platform
