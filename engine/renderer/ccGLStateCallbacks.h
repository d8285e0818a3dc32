// Hook through which the active back end learns that the view's clip state changed, so the
// clip takes effect between the queued draws that come before and after it.
#pragma once

#include <functional>

#include "base/ccMacros.h"

NS_CC_BEGIN

class GLView;

void setScissorChangedHandler(std::function<void(GLView*)> handler);
void notifyScissorChanged(GLView* view);

NS_CC_END
