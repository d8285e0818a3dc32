/*
 * Runs a function in a forked child and passes its text back through a pipe. The parent reads
 * until end of file or the bound, then reaps the child and sorts its ending into hung, exited or
 * signalled.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kavtest {

std::string ChildResult::describe() const {
    if (hung) return "hung, killed at the bound";
    if (exited) return "exited with " + std::to_string(code) + (output.empty() ? "" : ": " + output);
    return "ended by signal " + std::to_string(signal);
}

bool nobodyIds(unsigned& uid, unsigned& gid) {
    const passwd* user = ::getpwnam("nobody");
    if (!user) return false;
    uid = user->pw_uid;
    gid = user->pw_gid;
    return true;
}

ChildResult runInChild(const std::function<std::string()>& body, ChildOptions options) {
    ChildResult result;
    int ends[2];
    // Without a pipe or a child the result keeps its defaults, so ok() is false.
    if (::pipe(ends) != 0) return result;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return result;
    }
    if (child == 0) {
        ::close(ends[0]);
        if (options.asNobody && ::geteuid() == 0) {
            unsigned uid = 0, gid = 0;
            // Groups go before the user, because after setuid() the process no longer has the
            // right to change them. A failed step exits with 125, which ok() rejects, and the body
            // never runs.
            if (!nobodyIds(uid, gid) || ::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 ||
                ::setuid(uid) != 0)
                ::_exit(125);
        }
        const std::string text = body();
        size_t done = 0;
        while (done < text.size()) {
            // A pipe may take only part of the text, so the loop goes on from `done`.
            ssize_t n = ::write(ends[1], text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    const auto deadline = std::chrono::steady_clock::now() + options.bound;
    char buffer[4096];
    bool open = true;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.hung = true;
            break;
        }
        pollfd reading{ends[0], POLLIN, 0};
        int ready = ::poll(&reading, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A timeout goes back to the deadline check, which then marks the child as hung.
        if (ready <= 0) continue;
        ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Zero means that no write end is open any more; the parent closed its own copy above, or
        // this would never come.
        if (n <= 0)
            open = false;
        else
            result.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(ends[0]);
    if (result.hung) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A killed child also gets SIGKILL as its signal, which is why describe() looks at `hung`
    // first.
    if (!result.hung && WIFEXITED(status)) {
        result.exited = true;
        result.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace kavtest
