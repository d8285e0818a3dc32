// Files, the window and view, and the application.
#pragma once

#include "desktop/FileUtils.h"
#include "desktop/GLView.h"
