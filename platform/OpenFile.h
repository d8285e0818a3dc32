// Opening companion files (a .url beside the program) and starting companion programs.
// Nothing here goes through a shell: each argument reaches the program exactly as given.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts `program` (a path, or a name looked up in PATH) with `arguments` as separate argv entries and
// does not wait for it. The child is detached, so no zombie is left. False when the program cannot be
// found or started.
bool launchDetached(const std::string& program, const std::vector<std::string>& arguments);

// Opens an existing file with the desktop's default application (xdg-open). False, doing nothing,
// when the file is missing or no opener is installed.
bool openWithDefaultApplication(const std::string& path);

}  // namespace platform
