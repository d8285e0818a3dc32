// Precompiled for the test suites (option KAV_PCH): the standard library, the engine's umbrella header
// and GoogleTest, which nearly every test file reads and which cost most of their compile time. Test
// files still include what they use; with KAV_PCH=OFF they build alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "cocos2d.h"
