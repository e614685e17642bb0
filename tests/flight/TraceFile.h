#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/Simulator.h"
#include "tests/support/TestBed.h"

// With LOGIC_TRACE_DIR set, the flight from here on is written as a trace
// (DIR/NAME.csv, a row a second) for scripts/plot; nothing otherwise.
inline void traceFlight(TestBed& bed, const std::string& name) {
    const char* dir = std::getenv("LOGIC_TRACE_DIR");
    if (dir == nullptr || *dir == '\0') return;
    std::string file;
    for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    std::string error;
    bed.sim().worldBinding().trace.setEvery(1);
    if (!bed.sim().worldBinding().trace.open(std::string(dir) + "/" + file + ".csv", error))
        std::fprintf(stderr, "no trace: %s\n", error.c_str());
}
