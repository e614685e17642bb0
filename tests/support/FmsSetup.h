#pragma once

#include <initializer_list>
#include <string>

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"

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

// The CDU's message list holds the text.
inline bool messageShown(const Fms& fms, const std::string& text) {
    for (const CduMessage& m : fms.messages)
        if (m.text == text) return true;
    return false;
}
