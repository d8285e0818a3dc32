// The framework's toolbox in one include: value texts, the parameter text, geometry, nodes and files.
#pragma once

#include "framework/foundations/Geometry.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/ParamCollection.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/foundations/TextConvert.h"
