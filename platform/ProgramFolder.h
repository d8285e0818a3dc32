// Where the program itself lives. The resources are staged beside the executable, so this folder,
// not the working directory at launch, is the root of everything the game reads.
#pragma once

#include <string>

namespace platform {

// The absolute path of the running executable; "" when it cannot be found.
std::string executablePath();
// The executable's folder, ending in "/"; "" when it cannot be found.
std::string executableDirectory();
// Makes the executable's folder the working directory, so paths relative to the working directory
// resolve against the program's folder. Called once at start-up; false (and no change) on failure.
bool enterExecutableDirectory();

}  // namespace platform
