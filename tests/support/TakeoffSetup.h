#pragma once

#include <cstdint>

class Fms;
class TestBed;

// The FMS as a crew leaves it ready for takeoff: PERF INIT complete in both
// performance records, the FMS position valid at the runway, the departure
// runway as the route's origin and the takeoff flaps. The engine type
// ("Engines"/"derate") is a preference: prepare writes it before the first
// tick, apply sets the rest after it.
struct TakeoffSetup {
    std::int32_t engineType = 0;
    double zeroFuelWeight = 90000.0;  // lb
    double reserves = 6000.0;         // lb
    std::int32_t costIndex = 30;
    std::int32_t cruiseAltitude = 33000;  // ft
    std::int32_t flaps = 5;
    double runwayLatitude = 47.0;  // degrees, the threshold
    double runwayLongitude = 8.0;
    float runwayHeading = 90.0f;        // degrees, true and magnetic alike
    std::int32_t runwayLength = 10000;  // ft

    const TakeoffSetup& prepare(TestBed& bed) const;
    const TakeoffSetup& apply(Fms& fms) const;
};
