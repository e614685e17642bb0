#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fms/FmsStatics.h"
#include "core/Units.h"
#include "fms/TakeoffSpeeds.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/Pneumatic.h"
#include "tests/fms/FmsRig.h"
#include "tests/fms/RunwayBed.h"
#include "variant/Variant.h"

// The FMS's takeoff data on the aircraft: the speeds from its own inputs
// when the TAKEOFF REF page comes up, the bugs every update, and the
// altitude limits from the fuel on board.

namespace {

// A zero fuel weight that makes this gross weight with the fuel on board.
double zeroFuelFor(RunwayBed& r, double tonnes) {
    return (tonnes * 1000 + 0.5) / KG_PER_LB - fuelOnBoardLb(r.aircraft);
}

void expectComputed(int v1, int vr, int v2, const std::string& label) {
    EXPECT_EQ(takeoffData.computedV1, v1) << label;
    EXPECT_EQ(takeoffData.computedVr, vr) << label;
    EXPECT_EQ(takeoffData.computedV2, v2) << label;
}

}  // namespace

TEST(TakeoffOnAircraft, TheTakeoffRefPageComputesTheSpeedsFromTheFmsInputs) {
    RunwayBed r;
    TakeoffSetup setup;
    setup.apply(*r.fms);
    r.fms->modPerf.zeroFuelWeight = zeroFuelFor(r, 70);
    r.fms->showPage(PAGE_TAKEOFF_REF, 1);
    expectComputed(157, 162, 168, "70 t at sea level, 15 °C");

    // The entries of TAKEOFF REF 2 and an assumed temperature, as the model
    // takes them at sea level and 15 °C.
    takeoffData.flaps = 15;
    takeoffData.windDirection = 270;  // magnetic, as the runway's 090: a tailwind
    takeoffData.windSpeed = 15;
    takeoffData.runwaySlope = 1.0;
    takeoffData.wetRunway = 1;
    thrustLimits.assumedTemperatureEntered = 1;
    thrustLimits.assumedTemperature = 45;
    r.fms->modPerf.zeroFuelWeight = zeroFuelFor(r, 52);
    r.fms->computeTakeoffSpeeds();
    TakeoffConditions c;
    c.grossWeight = (52000 + 0.5) / KG_PER_LB;
    c.temperature = 45;
    c.outsideTemperature = 15;
    c.flaps = 15;
    c.windDirection = 270;
    c.windSpeed = 15;
    c.runwayHeading = 90;
    c.runwaySlope = 1.0;
    c.wetRunway = true;
    c.runwayLength = 10000;
    const VSpeeds v = takeoffSpeeds(kVariant734.takeoff, c);
    expectComputed(v.v1, v.vr, v.v2, "the FMS's entries and the aircraft's state");
    TakeoffConditions dry = c;
    dry.wetRunway = false;
    EXPECT_LT(v.v1, takeoffSpeeds(kVariant734.takeoff, dry).v1) << "the wet runway counts";

    // Both packs off: the minimum V1 rises by 3 kt.
    Pneumatic& p = *r.aircraft->pneumatic();
    while (p.getPackL() > 0) p.packLLeft();
    while (p.getPackR() > 0) p.packRLeft();
    r.bed.runFor(0.5);
    r.fms->modPerf.zeroFuelWeight = zeroFuelFor(r, 40);
    takeoffData = TakeoffData();
    thrustLimits.assumedTemperatureEntered = 0;
    r.fms->computeTakeoffSpeeds();
    expectComputed(119, 119, 137, "40 t, flaps 5, packs off");
}

TEST(TakeoffOnAircraft, TheWindIsTakenAgainstTheRunwaysMagneticHeading) {
    RunwayBed r;
    TakeoffSetup setup;
    setup.runwayHeading = 150;  // true; against it the wind would be half a tailwind
    setup.apply(*r.fms);
    r.fms->route.modFpl.orgRwy.rwData.magneticHeading = 90;
    r.fms->modPerf.zeroFuelWeight = zeroFuelFor(r, 70);
    takeoffData.windDirection = 270;
    takeoffData.windSpeed = 15;
    r.fms->computeTakeoffSpeeds();
    EXPECT_EQ(takeoffData.computedV1, 154) << "the whole 15 kt tailwind: -3 kt";
}

// Without any one of its inputs the FMS offers no speeds.
TEST(TakeoffOnAircraft, MissingInputsGiveNoSpeeds) {
    struct Case {
        const char* what;
        std::function<void(RunwayBed&)> spoil;
    };
    const Case cases[] = {
        {"position invalid", [](RunwayBed&) { fmsPosition.valid = 0; }},
        {"no zero fuel weight", [](RunwayBed& r) { r.fms->modPerf.zeroFuelWeight = 0; }},
        {"no reserves", [](RunwayBed& r) { r.fms->modPerf.reserves = 0; }},
        {"no cost index", [](RunwayBed& r) { r.fms->modPerf.costIndex = -1; }},
        {"no cruise altitude", [](RunwayBed& r) { r.fms->modPerf.cruiseAltitude = -1; }},
        {"origin not a runway",
         [](RunwayBed& r) {
             Waypoint airport;
             airport.kind = WAYPOINT_AIRPORT;
             airport.ident = "XORG";
             r.fms->route.modFpl.setOrigin(airport);
         }},
        {"only the active record complete", [](RunwayBed& r) { r.fms->modPerf = PerfData(); }},
    };
    for (const Case& c : cases) {
        RunwayBed r;
        TakeoffSetup().apply(*r.fms);
        r.fms->computeTakeoffSpeeds();
        ASSERT_GT(takeoffData.computedV1, 0) << c.what;
        c.spoil(r);
        r.fms->computeTakeoffSpeeds();
        expectComputed(0, 0, 0, c.what);
    }
}

TEST(TakeoffOnAircraft, InTheAirOnlyBeforeALiftOffIsRecorded) {
    TestBed bed;
    bed.inAir(250, 5000).start().runFor(2);
    Fms& fms = *bed.aircraft()->fms();
    TakeoffSetup().apply(fms);
    Adc& adc = *bed.aircraft()->adc();
    adc.liftOffTime = LONG_AGO;  // started flying: no lift-off seen
    fms.computeTakeoffSpeeds();
    EXPECT_GT(takeoffData.computedV1, 0);
    adc.liftOffTime = 10000;
    fms.computeTakeoffSpeeds();
    expectComputed(0, 0, 0, "after a lift-off");
}

// The bugs follow the takeoff record every update, with the FMC powered or not.
TEST(TakeoffOnAircraft, SpeedBugsUpdateWithOrWithoutPower) {
    FmsRig rig;
    rig.powerOn();
    takeoffData.bugV1 = 140;
    takeoffData.bugVr = 141;
    takeoffData.bugV2 = 150;
    rig.tick();
    ASSERT_TRUE(rig.fms.powered);
    EXPECT_EQ(rig.fms.getSpeedBug(1), 140.0f);
    EXPECT_EQ(rig.fms.getSpeedBug(2), 143.0f);
    rig.powerOff();
    ASSERT_FALSE(rig.fms.powered);
    takeoffData.bugV1 = 120;
    rig.tick();
    EXPECT_EQ(rig.fms.getSpeedBug(1), 120.0f);
    EXPECT_EQ(rig.fms.getSpeedBug(3), 165.0f);
    EXPECT_EQ(rig.fms.getSpeedBug(4), 210.0f) << "no zero fuel weight: light";
    rig.fms.modPerf.zeroFuelWeight = 140000;
    rig.tick();
    EXPECT_EQ(rig.fms.getSpeedBug(4), 230.0f);
}

// The maximum and optimum altitude of the gross weight on board, once PERF
// INIT is complete; the buffet margin from the preference.
TEST(TakeoffOnAircraft, AltitudeLimitsFromTheFuelOnBoard) {
    FmsRig rig([](TestBed& bed) { bed.fuel(8000, 8000, 4000); });
    rig.powerOn();
    Fms& fms = rig.fms;
    const double fuel = fuelOnBoardLb(rig.aircraft);
    ASSERT_NEAR(fuel, 20000, 1);
    PerfData& perf = fms.modPerf;
    EXPECT_EQ(perf.maxAltitude(), 0) << "nothing entered";
    EXPECT_EQ(perf.optimumAltitude(), 0);
    perf.zeroFuelWeight = 59999 / KG_PER_LB - fuel;  // 59.999 t on board
    perf.reserves = 5000;
    perf.costIndex = 0;
    perf.cruiseAltitude = 0;
    fms.gMarginFaa = 1;
    EXPECT_EQ(perf.maxAltitude(), 35400);
    EXPECT_EQ(perf.optimumAltitude(), 32200);
    fms.gMarginFaa = 0;
    EXPECT_EQ(perf.maxAltitude(), 33700);
    EXPECT_EQ(perf.maxAltitudeForWeight(45000 / KG_PER_LB), 37000) << "light: the ceiling";
    perf.reserves = -1;
    EXPECT_EQ(perf.maxAltitude(), 0);
    EXPECT_EQ(perf.optimumAltitude(), 0);
    EXPECT_EQ(perf.maxAltitudeForWeight(59999 / KG_PER_LB), 33700) << "no entries needed";

    perf.reserves = 5000;
    const float trim = perf.takeoffTrim(14, 5);
    EXPECT_FLOAT_EQ(trim, perf.takeoffTrim(14, 5, fuel, kVariant734.takeoff)) << "this build's table and fuel";
    EXPECT_FLOAT_EQ(trim, 4.5f);
}
