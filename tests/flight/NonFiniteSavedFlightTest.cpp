#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/SavedBlock.h"
#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "host/FlightDocument.h"
#include "systems/Adc.h"
#include "systems/Baro.h"
#include "systems/Battery.h"
#include "systems/Electric.h"
#include "systems/FuelSystem.h"
#include "systems/Hydraulic.h"
#include "systems/Irs.h"
#include "systems/JetEngine.h"
#include "systems/Pneumatic.h"
#include "systems/Pressure.h"
#include "tests/support/SavedReals.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"
#include "tests/systems/FlightBlocks.h"

// A flight saved level at 5000 ft under CMD A with a route, then damaged:
// - non-finite-reals.flt: NaN and infinities in the air data (the pressure
//   altitude, the smoothed speeds, the static air temperature, the captured
//   thrust and the idle fuel-flow scalar), both generators' blocks, both
//   hydraulic pressures, engine 1's N1, a tank, the autopilot's pitch command
//   and MCP speed, the cabin altitude and IRS 1's position and vertical speed
//   (packed blocks), the FMS's LNAV state, a route fix's latitude, a hold's
//   leg time and a localizer course;
// - every-block-0xff.flt: every byte of every raw block 0xFF, so every float
//   and double NaN, every number -1 and every flag set.
namespace {

std::string fixture(const char* name) { return std::string(LOGIC_TEST_DATA) + "/flights/" + name; }

template <class T>
bool finite(T value) {
    return std::isfinite(value);
}

// Loads the flight into an aircraft level at 5000 ft, flies a minute and
// saves it again.
void flyOn(const std::string& flight) {
    TestBed bed;
    bed.inAir(250, 5000, 0);
    ASSERT_TRUE(runScenario(bed, "fly 5000 250 0 47.0 8.0\n").ok);
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    bed.start().runFor(60);
    Aircraft* a = bed.aircraft();
    // Hydraulic A came back as built, without pressure, so CMD A let go
    // until the engine pump brought it up: the aircraft flies on by hand.
    const double knots = bed.sim().world().indicatedAirspeed();
    const double feet = bed.sim().world().flight.state.altitude;
    ASSERT_GT(feet, 2000);

    const Adc& adc = *a->adc();
    EXPECT_NEAR(adc.iasSmoothed, knots, 10) << "not NaN for good";
    EXPECT_TRUE(finite(adc.tasSmoothed));
    EXPECT_NEAR(adc.pressureAltitude, feet, 100) << "the standard day's altitude";
    EXPECT_NEAR(adc.sat, 5, 20) << "some 5 °C at 5000 ft";
    EXPECT_TRUE(finite(adc.capturedThrust) && finite(adc.idleFuelFlowScalar));
    EXPECT_TRUE(finite(bed.sim().aircraftData().staticThrust));
    EXPECT_TRUE(finite(bed.sim().aircraftData().fuelFlowScalar));
    EXPECT_NEAR(a->baro()->pressureAltitude, feet, 100);

    for (int side : {0, 1}) {
        const Generator& g = a->electric()->generator(side);
        EXPECT_TRUE(finite(g.driveTemperature) && g.driveTemperature > -60 && g.driveTemperature < 200)
            << "generator " << side + 1 << ": " << g.driveTemperature;
        EXPECT_TRUE(finite(g.temperatureRise)) << side + 1;
    }
    EXPECT_EQ(a->hydraulic1()->getPressure(), 3000.0f) << "the engine pumps hold 3000 psi";
    EXPECT_EQ(a->hydraulic2()->getPressure(), 3000.0f);
    EXPECT_GT(a->engine1()->getN1(), 20.0f);
    EXPECT_GT(a->fuelSystem()->getTank1Lb(), 0.0f);

    const Autopilot& ap = *a->autopilot();
    EXPECT_TRUE(finite(ap.pitchCommand));
    EXPECT_TRUE(ap.mcpIas >= 110 && ap.mcpIas <= 340) << ap.mcpIas;
    EXPECT_TRUE(finite(a->pressure()->cabinAltitude));
    EXPECT_TRUE(finite(a->irs1()->latitude) && finite(a->irs1()->verticalSpeed));

    const Fms& fms = *a->fms();
    EXPECT_TRUE(finite(fms.lnavState.alongTrack));
    const FlightPlan& plan = fms.route.actFpl;
    ASSERT_EQ(plan.legCount(), 3);
    EXPECT_TRUE(finite(plan.legs[1].wpt.latitude));
    EXPECT_EQ(plan.legs[0].holding.legTime, 1.0) << "as built";
    EXPECT_TRUE(finite(plan.totalDistance));
    EXPECT_TRUE(finite(plan.destIls.crs));

    // Saved again, the damaged blocks hold finite reals throughout.
    TempFolder files;
    const std::string again = files.path() + "/again.flt";
    ASSERT_TRUE(bed.sim().saveFlight(again, error)) << error;
    host::FlightDocument doc;
    ASSERT_TRUE(doc.load(again, error)) << error;
    for (const SavedRealBlock& r : SAVED_REAL_BLOCKS) {
        ASSERT_TRUE(doc.has(r.section, r.key)) << r.section << " " << r.key;
        EXPECT_TRUE(r.check(doc.value(r.section, r.key))) << r.section << " " << r.key;
    }
}

}  // namespace

TEST(NonFiniteSavedFlight, LoadsAndFliesOnWithSaneValues) {
    for (const char* name : {"non-finite-reals.flt", "every-block-0xff.flt"}) {
        SCOPED_TRACE(name);
        flyOn(fixture(name));
    }
}

// Parked with the battery on and the engines stopped: the generators' drive
// temperatures follow the static air temperature, which a damaged flight
// held as NaN; the battery's charge and temperature, the fuel temperature and
// a zone temperature were damaged too.
TEST(NonFiniteSavedFlight, ParkedItWarmsAndCoolsWithTheAir) {
    TestBed bed;
    bed.parked();
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(fixture("parked-non-finite-reals.flt"), error)) << error;
    bed.start().runFor(30);
    Aircraft* a = bed.aircraft();
    const float sat = a->adc()->sat;
    EXPECT_TRUE(finite(sat) && sat > -60 && sat < 60) << sat;
    EXPECT_TRUE(finite(a->adc()->oat));
    for (int side : {0, 1}) {
        const Generator& g = a->electric()->generator(side);
        EXPECT_NEAR(g.driveTemperature, sat, 30) << "generator " << side + 1;
        EXPECT_TRUE(finite(g.temperatureRise)) << side + 1;
    }
    const Battery& battery = a->electric()->battery;
    EXPECT_TRUE(battery.charge > 0 && battery.charge <= 100) << battery.charge;
    EXPECT_TRUE(finite(battery.temperature));
    EXPECT_TRUE(finite(a->fuelSystem()->fuelTemperature));
    EXPECT_TRUE(finite(a->pneumatic()->zoneTemperature[2]));
}
