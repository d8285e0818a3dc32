// Object model, containers, scheduler, director, log and random numbers.
#pragma once

#include "base/AutoreleasePool.h"
#include "base/Console.h"
#include "base/Data.h"
#include "base/Director.h"
#include "base/Map.h"
#include "base/RandomHelper.h"
#include "base/Ref.h"
#include "base/Scheduler.h"
#include "base/UserDefault.h"
#include "base/Vector.h"
#include "base/ccMacros.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
