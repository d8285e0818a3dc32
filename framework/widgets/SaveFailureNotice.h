// The player hears when progress cannot be saved: a notice naming the save folder, shown once for each
// stretch of failed saves (the game plays on and tries again at every save).
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class DialogConfirm;

// From here on every first failure of a stretch shows the notice on the running screen.
void watchSaveFailures();
void stopWatchingSaveFailures();
// The notice naming `folder` on the running screen now; empty, with a log line, when no screen can hold it.
IntrusivePtr<DialogConfirm> showSaveFailureNotice(const std::string& folder);

NS_CC_END
