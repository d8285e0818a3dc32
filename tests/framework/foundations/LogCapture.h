// Collects the engine log lines written while it lives.
#pragma once

#include <string>
#include <vector>

#include "../support/LogLines.h"
#include "cocos2d.h"

using LogCapture = kavtest::LogCapture;
