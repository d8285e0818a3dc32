// A machine kept busy beside a benchmark by another program: processes spinning each on a processor, for
// as long as the object lives, apart from the benchmark to the system's scheduler as a build or a browser
// beside the game would be.
#pragma once

#include <sys/types.h>

namespace kavbench {

class BusyCores {
public:
    // `count` spinning processes; 0 or less starts none.
    explicit BusyCores(int count);
    ~BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    int count() const { return _count; }

    // All the processors this process may use but one: what "the machine kept busy" means here.
    static int allButOne();

private:
    pid_t _shell = 0;
    int _count = 0;
};

}  // namespace kavbench
