/*
 * Checks the platform helpers against the real operating system, using temporary folders, scripts
 * that stand in for launched programs, forked processes and the thread's own affinity mask. The
 * working directory, PATH and the affinity are shared by the tests in this process, so a test that
 * changes one puts it back at its end. Launched scripts report through files and lock holders
 * through pipes, which lets a test wait for a definite sign instead of a guessed delay.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "framework/support/WaitFor.h"
#include "platform/DesktopSize.h"
#include "platform/FileTimes.h"
#include "platform/FolderLock.h"
#include "platform/OpenFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UsableCores.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the unique name over the X's in place, so the pattern must be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "kavplatform-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void writeFile(const fs::path& p, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on file before a
    // caller reads, stamps or runs it.
    std::ofstream(p, std::ios::binary) << text;
}

// Waits for the ".done" marker rather than the output itself: the shell creates the output before
// it writes the first argument, so its existence alone could mean a half-written file.
std::string readWhenWritten(const fs::path& p) {
    // The launched program runs on its own; give it time to write.
    kavtest::stepUntil([&] { return fs::exists(p.string() + ".done"); }, nullptr,
                       std::chrono::milliseconds(10));
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A stand-in program that writes each of its arguments on a line of its own.
fs::path makeRecorder(const fs::path& dir, const std::string& name, const fs::path& out) {
    fs::path script = dir / name;
    // "$@" keeps an argument with blanks whole, and the redirect covers the whole loop, so the
    // output is complete before the marker is made. The script needs only shell built-ins and the
    // absolute /bin/sh, so it still runs when PATH is narrowed to its own folder.
    writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.string() +
                          "'\n: > '" + out.string() + ".done'\n");
    ::chmod(script.c_str(), 0755);
    return script;
}

}  // namespace

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
    std::string exe = platform::executablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(fs::path(exe).filename(), "platform_tests");
    std::string dir = platform::executableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir + "platform_tests", exe);
}

TEST(ProgramFolder, EnteringItMakesItTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    TempDir elsewhere;
    // Starting from another folder makes the call do real work even when the tests are launched
    // from the executable's own folder.
    fs::current_path(elsewhere.path());
    ASSERT_TRUE(platform::enterExecutableDirectory());
    // Both sides are made canonical because either may pass through a symbolic link.
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(platform::executableDirectory()));
    fs::current_path(before);
}

TEST(FileTimes, MissingFileHasNoTime) {
    EXPECT_FALSE(platform::fileLastWriteTime("/nonexistent/kavrinth/file").has_value());
    EXPECT_FALSE(platform::fileLastWriteTime("").has_value());
}

TEST(FileTimes, KeepsTheFull64BitValueAndOrdersFiles) {
    TempDir dir;
    fs::path older = dir.path() / "older.xml", newer = dir.path() / "newer.dat";
    writeFile(older, "a");
    writeFile(newer, "b");
    // Seconds beyond 32 bits, then one nanosecond apart: neither may be lost.
    const time_t farFuture = static_cast<time_t>(5000000000LL);
    // Entry 0 is the access time and entry 1 the modification time. The access times are equal, so
    // only the modification times, 100 and 101 nanoseconds past the second, can order the files.
    timespec t1[2] = {{farFuture, 0}, {farFuture, 100}};
    timespec t2[2] = {{farFuture, 0}, {farFuture, 101}};
    ASSERT_EQ(::utimensat(AT_FDCWD, older.c_str(), t1, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, newer.c_str(), t2, 0), 0);
    auto a = platform::fileLastWriteTime(older.string());
    auto b = platform::fileLastWriteTime(newer.string());
    ASSERT_TRUE(a && b);
    // The value is in nanoseconds: 5000000000 seconds give 5 * 10^18, plus 100, which still fits
    // the signed 64-bit limit of about 9.2 * 10^18.
    EXPECT_EQ(*a, 5000000000LL * 1000000000LL + 100);
    EXPECT_LT(*a, *b);
}

TEST(DesktopSize, IsEitherUnknownOrPositive) {
    auto size = platform::desktopSize();
    // A machine without a display may report 0 by 0, but a half-known size such as 1920 by 0
    // fails.
    EXPECT_TRUE((size.width == 0 && size.height == 0) || (size.width > 0 && size.height > 0));
}

TEST(LaunchDetached, PassesEveryArgumentUnchangedWithoutAShell) {
    TempDir dir;
    fs::path out = dir.path() / "args.txt";
    fs::path recorder = makeRecorder(dir.path(), "recorder", out);
    // This file appears only if a shell interprets the argument, through the semicolon or the
    // $(...) part.
    const fs::path canary = dir.path() / "pwned";
    const std::string tricky = "a b; touch " + canary.string() + " $(touch " + canary.string() + ") 'q\" `x`";
    ASSERT_TRUE(platform::launchDetached(recorder.string(), {tricky, "-second"}));
    EXPECT_EQ(readWhenWritten(out), tricky + "\n-second\n");
    // Checked after the wait above, when the recorder has finished.
    EXPECT_FALSE(fs::exists(canary));
}

TEST(LaunchDetached, FailsForMissingOrNonExecutablePrograms) {
    TempDir dir;
    fs::path plain = dir.path() / "plain";
    // The content is a valid script, so the missing execute permission is what must make the
    // launch fail.
    writeFile(plain, "#!/bin/sh\n");
    EXPECT_FALSE(platform::launchDetached(plain.string(), {}));
    EXPECT_FALSE(platform::launchDetached((dir.path() / "missing").string(), {}));
    EXPECT_FALSE(platform::launchDetached("kavrinth-no-such-program-anywhere", {}));
    EXPECT_FALSE(platform::launchDetached("", {}));
}

// Replaces PATH with a folder whose only program is a recorder named xdg-open, so opening a file
// reaches the script and not the desktop's real opener.
class OpenWithDefaultApplication : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        makeRecorder(bin_.path(), "xdg-open", out_);
        ::setenv("PATH", bin_.path().c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", savedPath_.c_str(), 1); }

    TempDir bin_;
    // Kept apart from bin_, so that a test can point PATH here to have no opener.
    TempDir files_;
    // Initialised from bin_, which must therefore stay declared above it.
    fs::path out_ = bin_.path() / "opened.txt";
    std::string savedPath_;
};

TEST_F(OpenWithDefaultApplication, HandsTheFileToTheOpenerAsOneArgument) {
    fs::path url = files_.path() / "play me.url";
    writeFile(url, "[InternetShortcut]\nURL=https://example.invalid/\n");
    ASSERT_TRUE(platform::openWithDefaultApplication(url.string()));
    // If the blank split the name, the recorder would write two lines, one ending in "play" and
    // one reading "me.url".
    EXPECT_EQ(readWhenWritten(out_), url.string() + "\n");
}

TEST_F(OpenWithDefaultApplication, RelativeNameStartingWithADashIsNotAnOption) {
    const fs::path before = fs::current_path();
    fs::current_path(files_.path());
    writeFile("-website.url", "x");
    ASSERT_TRUE(platform::openWithDefaultApplication("-website.url"));
    // The "./" in front names the same file but keeps the opener from reading the dash as an
    // option.
    EXPECT_EQ(readWhenWritten(out_), "./-website.url\n");
    fs::current_path(before);
}

TEST_F(OpenWithDefaultApplication, DoesNothingForAMissingFileOrWithoutAnOpener) {
    // Here the opener exists and the file does not; below it is the other way round, so each cause
    // is tested alone.
    EXPECT_FALSE(platform::openWithDefaultApplication((files_.path() / "missing.url").string()));
    fs::path url = files_.path() / "website.url";
    writeFile(url, "x");
    ::setenv("PATH", files_.path().c_str(), 1);  // no xdg-open there
    EXPECT_FALSE(platform::openWithDefaultApplication(url.string()));
    EXPECT_FALSE(fs::exists(out_));
}

// The cores counted are the ones the thread may run on, as taskset narrows them: one, two, or all it had.
TEST(UsableCores, AreTheOnesTheAffinityAllows) {
    cpu_set_t had;
    ASSERT_EQ(::sched_getaffinity(0, sizeof(had), &had), 0);
    // Holds the CPU numbers themselves, since the allowed ones need not start at 0 or be
    // consecutive: with 4 and 6 allowed, a count of 1 narrows to CPU 4.
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &had)) allowed.push_back(cpu);
    ASSERT_FALSE(allowed.empty());
    for (size_t count : {size_t{1}, size_t{2}, allowed.size()}) {
        // With one core allowed, the count of 2 is skipped, as the mask can't be widened to meet
        // it.
        if (count > allowed.size()) continue;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (size_t i = 0; i < count; ++i)
            CPU_SET(allowed[i], &narrowed);
        ASSERT_EQ(::sched_setaffinity(0, sizeof(narrowed), &narrowed), 0);
        EXPECT_EQ(platform::usableCores(), static_cast<int>(count));
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof(had), &had), 0);
}

namespace {

// A process that holds the folder until it is told to let go (a byte on `release`) or is killed.
struct Holder {
    // Stays -1 when no holder could be started, which the test checks before it signals or waits.
    pid_t pid = -1;
    int release = -1;  // a byte here lets go
    int told = -1;     // the holder's words: 'H' held, 'U' let go
};

// Forks a child that takes the lock, and returns only once the child has said it holds it. The
// pipes are made before the fork so that both processes share them: `told` carries the child's
// words, `release` the byte that ends its hold.
Holder holdInChild(const fs::path& folder) {
    int told[2], release[2];
    if (::pipe(told) != 0 || ::pipe(release) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Created after the fork, so the lock belongs to the child and ends with it.
        platform::FolderLock lock;
        const char state = lock.lock(folder.string()) == platform::FolderLockState::Held ? 'H' : 'N';
        (void)!::write(told[1], &state, 1);
        // Blocks here, still holding the folder, until the test writes a byte or kills the
        // process.
        char byte = 0;
        (void)!::read(release[0], &byte, 1);
        // Unlocking comes before the 'U', so whoever reads that word can count on the folder being
        // free.
        lock.unlock();
        (void)!::write(told[1], "U", 1);
        ::_exit(0);
    }
    ::close(told[1]);
    ::close(release[0]);
    // The parent has closed its own writing end, so if the child dies without a word the read
    // below returns 0 instead of blocking.
    char state = 0;
    // Waits for the child's word, however long a busy machine takes to run it.
    if (::read(told[0], &state, 1) != 1 || state != 'H') {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return {};
    }
    return Holder{pid, release[1], told[0]};
}

}  // namespace

TEST(FolderLock, OneProcessHoldsAFolderUntilItLetsGoOrDies) {
    enum class End { Killed, Unlocked };
    struct Case {
        const char* name;
        End end;
    } cases[] = {{"the holder is killed", End::Killed}, {"the holder lets go", End::Unlocked}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Holder holder = holdInChild(dir.path());
        ASSERT_GT(holder.pid, 0);
        {
            platform::FolderLock second;
            EXPECT_EQ(second.lock(dir.path().string()), platform::FolderLockState::Busy);
            EXPECT_FALSE(second.held());
        }
        if (c.end == End::Killed) {
            ::kill(holder.pid, SIGKILL);
        } else {
            (void)!::write(holder.release, "x", 1);
            // Waits for the holder's word, so the lock attempt below can't run ahead of the
            // unlock.
            char word = 0;
            EXPECT_EQ(::read(holder.told, &word, 1), 1);
            EXPECT_EQ(word, 'U');
        }
        int status = 0;
        // Also needed after a kill: the signal is only sent by then, and the lock goes when the
        // process has really ended.
        ASSERT_EQ(::waitpid(holder.pid, &status, 0), holder.pid);
        ::close(holder.release);
        ::close(holder.told);
        platform::FolderLock next;
        EXPECT_EQ(next.lock(dir.path().string()), platform::FolderLockState::Held);
        // Locking again through the object that already holds the folder succeeds and keeps the
        // hold.
        EXPECT_EQ(next.lock(dir.path().string()), platform::FolderLockState::Held) << "held already";
        // A second holder in the same process is turned away as another process would be.
        platform::FolderLock other;
        EXPECT_EQ(other.lock(dir.path().string()), platform::FolderLockState::Busy);
    }
}

TEST(FolderLock, AFolderThatCannotBeOpenedHasNothingToHold) {
    TempDir dir;
    std::ofstream(dir.path() / "file") << "x";
    // A missing path and a plain file both give Unavailable, which a caller can tell from Busy,
    // where another holder exists.
    for (const fs::path& folder : {dir.path() / "missing", dir.path() / "file"}) {
        SCOPED_TRACE(folder.string());
        platform::FolderLock lock;
        EXPECT_EQ(lock.lock(folder.string()), platform::FolderLockState::Unavailable);
        EXPECT_FALSE(lock.held());
    }
}
