#pragma once

#include <cstdint>

#include "fms/PerfData.h"
#include "fms/VnavPath.h"
#include "nav/FlightPlanLeg.h"

// What a performance page (CLB, CRZ, DES and their kin, PROGRESS) shows this
// frame: the record and VNAV path, whether the data are complete, and the
// leg the aircraft is on.
struct PerfPageView {
    // The phase flag whose being set makes a page's data incomplete.
    enum class PhaseTerm { None, Cruise, Descent };

    bool showsActive = false;  // the ACTIVE record and path, else the MODIFIED ones
    PerfData* data = nullptr;
    VnavPath* path = nullptr;
    bool complete = false;
    std::int32_t legIndex = -1;  // of modFpl; -1 while incomplete
    // That leg, or a default one while incomplete: pointed at, not copied,
    // since a leg carries its path and the pages render every frame.
    const FlightPlanLeg* leg = nullptr;
    VnavRecord legVnav;  // the leg's constraints, as the page may narrow them
};

// The limit speed L of a page and why it holds (the first reason that
// applies, in the speed-limit line's order).
struct PerfSpeedLimit {
    enum class Reason { None, Flaps, Hold, Constraint, Restriction };
    float speed = 0.0f;  // kt
    Reason reason = Reason::None;
};
