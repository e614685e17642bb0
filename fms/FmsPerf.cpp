#include "fms/FmsPerf.h"

#include <cstdio>

#include "platform/os/Paths.h"

void FmsPerf::loadTables() {
    if (path.empty()) return;
    std::FILE* file = platform::os::openFile(path, "rb");
    if (!file) return;
    // The tables' layout is read here once the performance model defines it.
    std::fclose(file);
}

void FmsPerf::saveTables() {}
