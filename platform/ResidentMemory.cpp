/*
 * Multiplies the second number of /proc/self/statm, the resident pages, by the page size: 25600
 * pages of 4096 bytes give 100 MB.
 */
#include "platform/ResidentMemory.h"

#include <cstdio>

#include <unistd.h>

namespace platform {

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace platform
