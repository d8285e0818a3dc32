/*
 * Keeps one process-wide handler, which each set call replaces, and passes notifications to it;
 * without one they do nothing.
 */
#include "renderer/ccGLStateCallbacks.h"

NS_CC_BEGIN

namespace {
std::function<void(GLView*)>& handler() {
    static std::function<void(GLView*)> h;
    return h;
}
}  // namespace

void setScissorChangedHandler(std::function<void(GLView*)> h) {
    handler() = std::move(h);
}

void notifyScissorChanged(GLView* view) {
    if (handler()) handler()(view);
}

NS_CC_END
