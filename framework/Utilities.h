// The framework's toolbox in one include: value texts, the parameter text, geometry, nodes and files.
#pragma once

#include "framework/Geometry.h"
#include "framework/GraphicsConvert.h"
#include "framework/NodeUtils.h"
#include "framework/ParamCollection.h"
#include "framework/ResourceFiles.h"
#include "framework/TextConvert.h"
