// File checks that know the data cache, and the one outside resource the game may open.
#pragma once

#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

// A data file "ini/<x>.xml" counts as present when its cache "dat/<x>.dat" exists, so a build shipped with
// caches only still finds its data; any other path is looked up as it is.
bool isFileExist(const std::string& path);

// Web addresses open only on the mobile platforms; on the desktop this does nothing.
void openUrl(const std::string& address);

NS_CC_END
