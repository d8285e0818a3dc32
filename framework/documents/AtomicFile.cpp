#include "framework/documents/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>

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

// The file a name stands for: a link is followed to where it points (a player's save linked to another
// disk stays there), a name that is no link stands for itself. Empty for a loop of links.
std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char target[PATH_MAX];
        ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return std::string();
        std::string next(target, static_cast<size_t>(length));
        current = next[0] == '/' ? next : folderOf(current) + "/" + next;
    }
    return std::string();
}

// A temporary file of its own beside `path`, created new and never through a link, so that nothing
// standing at a temporary name (a link, a folder, another writer's file) is opened or blocks the save.
int createTemporary(const std::string& path, std::string& temporary) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Its own random source: a save in the middle of a battle must not move the game's sequence.
    thread_local std::minstd_rand names{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".tmp-";
        for (int i = 0; i < 8; ++i)
            temporary += kLetters[names() % (sizeof kLetters - 1)];
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

void setFileWriteFault(FileWriteFault fault) {
    faultHook() = std::move(fault);
}

bool writeFileAtomically(const std::string& named, const std::string& bytes) {
    const std::string path = followLinks(named);
    std::string temporary;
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
        if (!temporary.empty()) ::unlink(temporary.c_str());
        log("cannot write file [%s]", named.c_str());
        return false;
    };

    if (path.empty() || !stepAllowed(FileWriteStep::Open)) return fail();
    file.fd = createTemporary(path, temporary);
    if (file.fd < 0) {
        temporary.clear();
        return fail();
    }
    // The file keeps the permissions the player gave it.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(file.fd, old.st_mode & 07777);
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
        log("cannot sync the folder of file [%s]", named.c_str());
    }
    return true;
}

}  // namespace cocos2d
