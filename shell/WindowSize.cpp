/*
 * Works out window and design sizes by plain arithmetic and keeps one desktop size for the
 * process, 0 x 0 until recordDesktopSize is called. Measuring does not record; the caller passes
 * the result on.
 */
#include "shell/WindowSize.h"

#include "platform/DesktopSize.h"

NS_CC_BEGIN

namespace {

constexpr float kDesignHeight = 768.0f;
constexpr float kMaxDesignWidth = 1366.0f;

PixelSize s_desktop;

}  // namespace

PixelSize windowSizeForDesktop(PixelSize desktop) {
    // Both sides must fit: a 1920 x 720 desktop falls through to 800 x 600.
    if (desktop.width >= 1366 && desktop.height >= 768) return {1366, 768};
    if (desktop.width >= 1024 && desktop.height >= 768) return {1024, 768};
    return {800, 600};
}

Size designSizeForFrame(const Size& frame) {
    if (frame.width <= 0 || frame.height <= 0) return Size(kMaxDesignWidth, kDesignHeight);
    // 800 x 600 gives 1024; 2560 x 1080 gives about 1820, cut to 1366.
    float width = frame.width / frame.height * kDesignHeight;
    if (width > kMaxDesignWidth) width = kMaxDesignWidth;
    return Size(width, kDesignHeight);
}

PixelSize recordedDesktopSize() {
    return s_desktop;
}

void recordDesktopSize(PixelSize desktop) {
    s_desktop = desktop;
}

PixelSize measureDesktopSize() {
    platform::DesktopSize platformSize = platform::desktopSize();
    if (platformSize.width > 0 && platformSize.height > 0) return {platformSize.width, platformSize.height};
    Size display = GLViewImpl::getDesktopSize();
    return {static_cast<int>(display.width), static_cast<int>(display.height)};
}

NS_CC_END
