/*
 * Puts the FMS into a ready-for-takeoff state for tests: prepare writes the engine type preference
 * before the first tick, and apply, after it, copies the performance values into both records,
 * marks the FMS position valid at the runway, sets a runway built from the fields as the modified
 * flight plan's origin and sets the takeoff flaps.
 */
#include "tests/support/TakeoffSetup.h"

#include <string>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "nav/Runway.h"
#include "tests/support/TestBed.h"

const TakeoffSetup& TakeoffSetup::prepare(TestBed& bed) const {
    bed.preference("Engines", "derate", std::to_string(engineType));
    return *this;
}

const TakeoffSetup& TakeoffSetup::apply(Fms& fms) const {
    // Writing both records keeps them equal whichever one the code under test reads.
    for (PerfData* perf : {&fms.modPerf, &fms.actPerf}) {
        perf->zeroFuelWeight = zeroFuelWeight;
        perf->reserves = reserves;
        perf->costIndex = costIndex;
        perf->cruiseAltitude = cruiseAltitude;
    }
    // fmsPosition and takeoffData are not reached through fms, which is why apply can change them
    // while const.
    fmsPosition.valid = 1;
    fmsPosition.latitude = runwayLatitude;
    fmsPosition.longitude = runwayLongitude;

    Runway runway;
    runway.ident = "RW09";
    runway.aptIdent = "XORG";
    runway.latitude = runwayLatitude;
    runway.longitude = runwayLongitude;
    runway.rwData.trueHeading = runwayHeading;
    runway.rwData.magneticHeading = runwayHeading;
    runway.rwData.length = runwayLength;
    fms.route.modFpl.setOriginRunway(runway);
    takeoffData.flaps = flaps;
    return *this;
}
