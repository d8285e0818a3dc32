#include "framework/documents/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cocos2d.h"

namespace cocos2d {

namespace {

FileWriteFault& faultHook() {
    static FileWriteFault hook;
    return hook;
}

bool stepAllowed(FileWriteStep step) {
    const FileWriteFault& hook = faultHook();
    return !hook || hook(step);
}

bool writeAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A rename is durable only once the folder that holds the name is on the disk too.
bool syncFolder(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

void setFileWriteFault(FileWriteFault fault) {
    faultHook() = std::move(fault);
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    // Closes the temporary file on every way out, a test's simulated crash included.
    struct Descriptor {
        int fd = -1;
        ~Descriptor() {
            if (fd >= 0) ::close(fd);
        }
    } file;
    auto fail = [&]() {
        if (file.fd >= 0) ::close(file.fd);
        file.fd = -1;
        ::unlink(temporary.c_str());
        log("cannot write file [%s]", path.c_str());
        return false;
    };

    if (!stepAllowed(FileWriteStep::Open)) return fail();
    file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file.fd < 0) return fail();
    if (!stepAllowed(FileWriteStep::Write)) {
        // A refused write stops half way, as a full disk would.
        writeAll(file.fd, bytes.substr(0, bytes.size() / 2));
        return fail();
    }
    if (!writeAll(file.fd, bytes)) return fail();
    if (!stepAllowed(FileWriteStep::Sync) || ::fsync(file.fd) != 0) return fail();
    if (!stepAllowed(FileWriteStep::Close)) return fail();
    int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0) return fail();
    if (!stepAllowed(FileWriteStep::Rename) || std::rename(temporary.c_str(), path.c_str()) != 0)
        return fail();
    // The new content is in place; a folder that cannot be synced only weakens durability.
    if (!stepAllowed(FileWriteStep::SyncFolder) || !syncFolder(path)) {
        log("cannot sync the folder of file [%s]", path.c_str());
    }
    return true;
}

}  // namespace cocos2d
