// A piece of a test run in a child process, so that a crash, an abort or a hang in it fails the test
// instead of ending the test program, and so that it may run as another user than the tests.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kavtest {

struct ChildResult {
    bool exited = false;  // ended by itself, with `code`
    int code = -1;
    int signal = 0;      // the signal that ended it, when it did not exit
    bool hung = false;   // still running at the bound, then killed
    std::string output;  // what the body returned

    bool ok() const { return exited && code == 0; }
    std::string describe() const;
};

struct ChildOptions {
    // Runs the body as the user "nobody": what a player without rights to a file meets. The superuser
    // that tests often run as would read and write past every permission.
    bool asNobody = false;
    std::chrono::seconds bound{60};
};

// Forks, runs `body` in the child and ends it with _exit(0) after handing its text to the parent.
ChildResult runInChild(const std::function<std::string()>& body, ChildOptions options = {});

// The ids of "nobody", or false when there is no such user.
bool nobodyIds(unsigned& uid, unsigned& gid);

}  // namespace kavtest
