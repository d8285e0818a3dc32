// The engine's umbrella header. Each area has its own umbrella; game code includes this one.
#pragma once

#include "base/ccBase.h"
#include "desktop/ccDesktop.h"
#include "renderer/ccRendering.h"
#include "2d/ccSceneGraph.h"
#include "2d/ccText.h"
