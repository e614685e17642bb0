#pragma once

#include <chrono>
#include <cstdint>

#include "fms/Fms.h"
#include "fms/FmsPerf.h"
#include "host/Simulator.h"
#include "module/Aircraft.h"

// The FMS's performance data as the benchmarks set it.
namespace bench {

// Learned-looking tables: every node filled.
inline void fillPerfTables() {
    for (int t = 0; t < PERF_TABLE_COUNT; ++t)
        for (int r = 1; r < PERF_TABLE_ROWS; ++r)
            for (int c = 1; c < PERF_TABLE_COLUMNS; ++c)
                perfTables[t][r * PERF_TABLE_COLUMNS + c] = t == PERF_CRUISE_FUEL_FLOW ? 45.0f + r : 20.0f + r + c;
}

// The FMS of a started simulator with PERF INIT complete at that cruise
// altitude in both records, and the tables filled.
inline Fms& perfInitDone(host::Simulator& sim, std::int32_t cruiseAltitude) {
    Fms& fms = *static_cast<Aircraft*>(sim.aircraft())->fms();
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
        d->zeroFuelWeight = 90000;
        d->reserves = 5000;
        d->costIndex = 40;
        d->cruiseAltitude = cruiseAltitude;
        d->referenceGrossWeight = 110000;
    }
    fillPerfTables();
    return fms;
}

// Mean seconds of one call, over at least a fifth of a second: for figures
// beside the timed loop.
template <class Call>
double secondsPerCall(Call call) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    int calls = 0;
    double seconds = 0;
    do {
        call();
        ++calls;
        seconds = std::chrono::duration<double>(clock::now() - start).count();
    } while (seconds < 0.2);
    return seconds / calls;
}

}  // namespace bench
