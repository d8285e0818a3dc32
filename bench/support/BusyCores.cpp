#include "bench/support/BusyCores.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "platform/UsableCores.h"

extern char** environ;

namespace kavbench {

// One shell in a session of its own (as a build started from another terminal is, so the system shares
// the processors between it and the benchmark as between two programs), with a spinning subshell for each
// processor. Spawned, not forked: a fork would share this process's pages, and every page the benchmark
// then wrote would be copied once, in the measured frames.
BusyCores::BusyCores(int count) {
    if (count <= 0) return;
    const std::string script = "i=0; while [ $i -lt " + std::to_string(count) +
                               " ]; do (while :; do :; done) & i=$((i+1)); done; wait";
    std::string shell = "/bin/sh", flag = "-c", body = script;
    char* argv[] = {shell.data(), flag.data(), body.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    if (::posix_spawn(&_shell, shell.c_str(), nullptr, &attributes, argv, environ) == 0)
        _count = count;
    else
        _shell = 0;
    posix_spawnattr_destroy(&attributes);
}

BusyCores::~BusyCores() {
    if (_shell <= 0) return;
    // The shell leads its session's one process group: the subshells go with it.
    ::kill(-_shell, SIGKILL);
    ::waitpid(_shell, nullptr, 0);
}

int BusyCores::allButOne() {
    return std::max(platform::usableCores() - 1, 0);
}

}  // namespace kavbench
