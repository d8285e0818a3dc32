// Render queue, textures, images and the GL-named shims.
#pragma once

#include "renderer/Renderer.h"
