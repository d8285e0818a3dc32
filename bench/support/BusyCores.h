// A machine kept busy beside a benchmark: processes of their own, each spinning on a processor, for as
// long as the object lives. They are separate programs to the system's scheduler, as a build or a
// browser beside the game would be, not threads of the benchmark.
#pragma once

#include <sys/types.h>

#include <vector>

namespace kavbench {

class BusyCores {
public:
    // `count` spinning processes; 0 or less starts none.
    explicit BusyCores(int count);
    ~BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    int count() const { return static_cast<int>(_children.size()); }

    // All the processors this process may use but one: what "the machine kept busy" means here.
    static int allButOne();

private:
    std::vector<pid_t> _children;
};

}  // namespace kavbench
