// The learned performance file (Kovrant\PerfDB\737.perf): whatever the file
// holds, the tables taken are whole, finite and not negative, the look-ups
// answer finite numbers, and a save reads back as it was.
#include <cmath>
#include <cstring>
#include <string>

#include "fms/FmsPerf.h"
#include "fuzz/FuzzBed.h"
#include "fuzz/FuzzInput.h"

namespace {

using Tables = float[PERF_TABLE_COUNT][PERF_TABLE_CELLS];

// Every table cell must be finite. Cells in the first row (cell < PERF_TABLE_COLUMNS) or the first
// column (cell a multiple of PERF_TABLE_COLUMNS) are the axes and may be negative. Every other
// cell must also be at least 0. With four columns, say, cells 0–3, 4, 8 and 12 are axes.
void checkTables() {
    for (int t = 0; t < PERF_TABLE_COUNT; ++t)
        for (int cell = 0; cell < PERF_TABLE_CELLS; ++cell) {
            const float v = perfTables[t][cell];
            const bool axis = cell < PERF_TABLE_COLUMNS || cell % PERF_TABLE_COLUMNS == 0;
            // Written as a negation so that a NaN, which fails every comparison, is reported too.
            if (!(std::isfinite(v) && (axis || v >= 0.0f)))
                fuzzFail("table " + std::to_string(t) + " cell " + std::to_string(cell) + " is " + std::to_string(v));
        }
}

// Asks 18 points (2 weights × 3 speeds × 3 altitudes). The outputs start at 0, so a look-up that
// leaves them untouched still passes.
void checkLookUps(const FmsPerf& perf) {
    for (float weight : {90000.0f, 140000.0f})
        for (float speed : {100.0f, 250.0f, 340.0f})
            for (float altitude : {0.0f, 10000.0f, 37000.0f}) {
                float fuel = 0, time = 0;
                perf.climbTimeFuel(weight, speed, altitude, 4000.0f, fuel, time);
                const float flow = perf.cruiseFuelFlow(weight, speed, altitude);
                fuzzCheck(std::isfinite(fuel) && std::isfinite(time) && std::isfinite(flow),
                          "a look-up at " + std::to_string(speed) + " kt " + std::to_string(altitude) +
                              " ft is not finite");
            }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sharedBed();  // the simulator folder
    static Tables kept;
    std::memcpy(kept, perfTables, sizeof kept);

    const std::string path = writeSimFile("Kovrant/PerfDB/fuzz.perf", bytesText(data, size));
    // Cleared first, so anything the checks see can only have come from the fuzzed file.
    clearPerfTables();
    {
        FmsPerf perf;
        perf.path = path;
        perf.loadTables();
        checkTables();
        checkLookUps(perf);
        // After learning, the tables are checked again: learning must keep the same limits as
        // loading.
        perf.learnClimb(120000.0f, 280.0f, 8000.0f, 400.0f, 90.0f);
        perf.learnCruiseFuelFlow(120000.0f, 280.0f, 8000.0f, 90.0f);
        perf.learnDescent(120000.0f, 280.0f, 8000.0f, 40.0f);
        checkTables();
        perf.saveTables();
    }
    // The tables as they were saved, cleared and read back. memcmp compares bit patterns, so the
    // reload must reproduce each float exactly.
    static Tables saved;
    std::memcpy(saved, perfTables, sizeof saved);
    clearPerfTables();
    {
        FmsPerf again;
        again.path = path;
        again.loadTables();
        fuzzCheck(std::memcmp(saved, perfTables, sizeof saved) == 0, "the saved tables read back otherwise");
    }
    std::memcpy(perfTables, kept, sizeof kept);
    return 0;
}
