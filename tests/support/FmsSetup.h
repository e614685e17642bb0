#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "tests/support/ScenarioRun.h"

// What a crew enters on PERF INIT.
struct PerfInitEntry {
    int costIndex = 50;
    int cruiseAltitude = 35000;  // ft
    double reserves = 5000;      // lb
};

// PERF INIT complete in the MODIFIED and the ACTIVE record, as after EXEC:
// the zero-fuel weight is the one that makes the FMS's gross weight (the
// tanks plus the zero-fuel weight) that of the air data, which the learning
// asks of them.
inline void completePerfInit(Aircraft* aircraft, const PerfInitEntry& entry = {}) {
    Fms& fms = *aircraft->fms();
    const double weight = grossWeight(aircraft);
    for (PerfData* data : {&fms.modPerf, &fms.actPerf}) {
        data->zeroFuelWeight = weight - fuelOnBoardLb(aircraft);
        data->reserves = entry.reserves;
        data->costIndex = entry.costIndex;
        data->cruiseAltitude = entry.cruiseAltitude;
        data->referenceGrossWeight = weight;
    }
}

// PERF INIT's keys as the flight tests' crews type them, with the zero-fuel
// weight that makes the FMS's gross weight (the tanks plus it) the air
// data's.
inline std::string perfInitKeysForWeightFlown(const Aircraft* aircraft, const std::string& cruise) {
    char zfw[32];
    std::snprintf(zfw, sizeof zfw, "%.1f", (grossWeight(aircraft) - fuelOnBoardLb(aircraft)) / 1000.0);
    return perfInitKeys(cruise, 45, zfw);
}

// The CDU's message list holds the text.
inline bool messageShown(const Fms& fms, const std::string& text) {
    for (const CduMessage& m : fms.messages)
        if (m.text == text) return true;
    return false;
}
