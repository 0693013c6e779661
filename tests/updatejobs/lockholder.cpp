// Stands in for a running catalogue program: holds the shared lock on its own file, as every
// kavrin.exe does, says so on its output and runs until it is asked to end.
#include "common/platform.h"

#include <cstdio>
#include <unistd.h>

int main() {
    kavrin::platform::holdProgramFileLock();
    std::puts("locked");
    std::fflush(stdout);
    for (int i = 0; i < 600; ++i)
        ::sleep(1);
    return 0;
}
