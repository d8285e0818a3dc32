// Render queue, images, textures, sprites, sprite sheets, animations, progress timers.
#pragma once

#include "2d/ActionAnimate.h"
#include "2d/ActionProgressTimer.h"
#include "2d/Animation.h"
#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
