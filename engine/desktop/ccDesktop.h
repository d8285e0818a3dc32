// Files, the window and view, and the application.
#pragma once

#include "desktop/Application.h"
#include "desktop/FileUtils.h"
#include "desktop/GLView.h"
#include "desktop/GLViewImpl.h"
