// Nodes, scenes, layers, actions, events, menus.
#pragma once

#include "2d/Action.h"
#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/ActionManager.h"
#include "2d/Layer.h"
#include "2d/Menu.h"
#include "2d/MenuItem.h"
#include "2d/Node.h"
#include "2d/ParallaxNode.h"
#include "2d/Scene.h"
