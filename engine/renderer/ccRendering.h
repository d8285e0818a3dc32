// Render queue, images, textures, sprites, sprite sheets and the GL-named shims.
#pragma once

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
