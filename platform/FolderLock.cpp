#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FolderLock::~FolderLock() {
    unlock();
}

FolderLockState FolderLock::lock(const std::string& folder) {
    if (_fd >= 0 && folder == _folder) return FolderLockState::Held;
    unlock();
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FolderLockState::Unavailable;
    // flock, not fcntl: a record lock would be dropped by closing any descriptor of the folder in the
    // process, and a lock on the folder needs no file in it that a read-only folder could not hold.
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? FolderLockState::Busy : FolderLockState::Unavailable;
    }
    _fd = fd;
    _folder = folder;
    return FolderLockState::Held;
}

void FolderLock::unlock() {
    if (_fd < 0) return;
    ::close(_fd);
    _fd = -1;
}

}  // namespace platform
