// Placeholder: the scene-graph work replaces this with the full director.
#include "base/Director.h"

#include "desktop/GLView.h"

NS_CC_BEGIN

static Director* s_director = nullptr;

Director* Director::getInstance() {
    if (!s_director) s_director = new Director();
    return s_director;
}

void Director::destroyInstance() {
    if (s_director) s_director->release();
    s_director = nullptr;
}

Director::Director() = default;
Director::~Director() { CC_SAFE_RELEASE(_openGLView); }

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView) return;
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(_openGLView);
    _openGLView = view;
}

NS_CC_END
