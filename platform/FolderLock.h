// One process at a time on a folder: an advisory lock on the folder itself, which the system drops when
// the process ends however it ends, so a killed program never locks the next start out.
#pragma once

#include <string>

namespace platform {

enum class FolderLockState { Held, Busy, Unavailable };

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Held: this process has it now (again, if it held it already). Busy: another process holds it.
    // Unavailable: the folder cannot be opened, so there is nothing to hold. A lock held on another
    // folder is let go first.
    FolderLockState lock(const std::string& folder);
    void unlock();
    bool held() const { return _fd >= 0; }

private:
    int _fd = -1;
    std::string _folder;
};

}  // namespace platform
