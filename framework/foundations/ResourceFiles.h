// File checks that know the data cache, and the one outside resource the game may open.
#pragma once

#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

// A data file "ini/<x>.xml" counts as present when its cache "dat/<x>.dat" exists, so a build shipped with
// caches only still finds its data; any other path is looked up as it is.
bool isFileExist(const std::string& path);

// Whether a file name taken from data stays inside the folders the game reads and writes: a relative
// name whose ".." parts never climb above the folder it is looked up in, or an absolute name inside a
// search path or the writable folder. Checked by spelling only, the file need not exist.
bool staysInResourceFolders(const std::string& name);
// The same, with the log line "resource name leaves the resource folders [%s]" when it does not; every
// loader of files named by data asks this before it opens anything.
bool checkResourceName(const std::string& name);
// Whether a relative name stays inside the folder it is relative to ("a/../b" does, "a/../../b" does not);
// an absolute name never does.
bool staysInFolder(const std::string& relative);

// Web addresses open only on the mobile platforms; on the desktop this does nothing.
void openUrl(const std::string& address);

NS_CC_END
