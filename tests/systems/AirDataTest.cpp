/*
 * Checks the air data code in three layers: the standard-atmosphere functions as plain calls, the
 * two altimeter knobs and their readings on a SystemsRig, and the air data computer on AirDataRig
 * with every bus powered. Rig tests set simulator variables and tokens, then tick or run for a
 * time and read the computer's fields, the rig's aircraft data or which sounds play. Table-driven
 * tests keep each case in a Row array and print its inputs when a check fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/Baro.h"
#include "tests/systems/SystemsRig.h"
#include "variant/Variant.h"

// ---------------------------------------------------------------- atmosphere

TEST(Atmosphere, CasFromMachAndIsaTemperature) {
    // Mach 0.5 at sea level is 330.74 kt, Mach 0.82 at 26000 ft comes to 339.78 kt, and -2000 ft
    // gives the sea-level answer.
    struct Row {
        double mach, altitude, cas;
    } rows[] = {
        {0.5, 0, 330.74},
        {0.82, 26000, 339.78},
        {0.5, -2000, 330.74},  // below sea level counts as sea level
    };
    for (const Row& r : rows)
        EXPECT_NEAR(casFromMach(r.mach, r.altitude), r.cas, 0.01) << r.mach << " at " << r.altitude;

    // The temperature falls 0.0019812 °C per foot from 15 °C: 10000 ft gives 15 - 19.812 = -4.812,
    // 36089 ft gives -56.4995, from 36090 ft it is held at -56.5, and below sea level it is held
    // at 15.
    struct Temperature {
        double altitude;
        float celsius;
    } temperatures[] = {{0, 15.0f}, {-1000, 15.0f}, {10000, -4.812f}, {36089, -56.4995f}, {36090, -56.5f},
                        {41000, -56.5f}};
    for (const Temperature& t : temperatures)
        EXPECT_NEAR(isaTemperature(t.altitude), t.celsius, 0.001) << t.altitude;
}

TEST(Atmosphere, PressureAndAltitudeInvertEachOtherAcrossTheTropopause) {
    // Sea-level pressure, 14.69595 psi, maps back to 0 ft.
    EXPECT_NEAR(atmosphere::altitudeAtPressure(14.69595), 0.0, 1e-9);
    // At the tropopause pressure both branches give the tropopause.
    EXPECT_NEAR(atmosphere::altitudeAtPressure(atmosphere::TROPOPAUSE_PSI), 36089.24, 0.01);
    // The next smaller double below the tropopause pressure falls in the upper branch and must
    // give the same altitude, so the branches meet.
    EXPECT_NEAR(atmosphere::altitudeAtPressure(std::nextafter(atmosphere::TROPOPAUSE_PSI, 0.0)), 36089.24, 0.01);
    EXPECT_NEAR(atmosphere::pressureAtAltitude(36089.24), atmosphere::TROPOPAUSE_PSI, 1e-6);
    // Round trips from below sea level to 45000 ft, on both sides of the tropopause, must come
    // back within 0.01 ft.
    for (double h : {-1000.0, 0.0, 10000.0, 30000.0, 36089.24, 41000.0, 45000.0})
        EXPECT_NEAR(atmosphere::altitudeAtPressure(atmosphere::pressureAtAltitude(h)), h, 0.01) << h;
}

TEST(Atmosphere, MachAndCasConvertBothWaysAboveTheTropopauseToo) {
    // Each Mach goes to CAS at the altitude and back; 37000 and 41000 ft cover the conversion
    // above the tropopause.
    for (double h : {0.0, 20000.0, 36000.0, 37000.0, 41000.0})
        for (double m : {0.3, 0.6, 0.82})
            EXPECT_NEAR(Adc::machFromCasAt(casFromMach(m, h), h), m, 1e-6) << m << " at " << h;
}

TEST(Atmosphere, InversePressureRatio) {
    // The ratio is sea-level pressure over the pressure at the altitude: 1 at sea level, about
    // 3.36 at 30000 ft.
    EXPECT_NEAR(Adc::inversePressureRatioAt(0), 1.0, 1e-6);
    EXPECT_NEAR(Adc::inversePressureRatioAt(30000), 3.3608, 0.0005);
    // Above the tropopause it follows the altimeters' model, not the troposphere's lapse.
    const double model = atmosphere::SEA_LEVEL_PSI / atmosphere::pressureAtAltitude(41000);
    EXPECT_NEAR(Adc::inversePressureRatioAt(41000), model, 0.005 * model);
    EXPECT_NEAR(Adc::inversePressureRatioAt(41000), 5.647, 0.001);
    // Two altitudes 0.06 ft apart across the tropopause must agree within 0.1 %, so no step shows
    // where the formula changes.
    EXPECT_NEAR(Adc::inversePressureRatioAt(36089.24f), Adc::inversePressureRatioAt(36089.3f),
                0.001 * Adc::inversePressureRatioAt(36089.24f))
        << "continuous at the tropopause";
}

TEST(Atmosphere, GroundSpeedFromCasAddsTheWindAlongTheCourse) {
    // With no wind the ground speed is the true airspeed, 38.967854 times the square root of the
    // absolute temperature times Mach.
    const double tas = Adc::groundSpeedFromCas(250, 10000, isaTemperature(10000), 90, 0, 0);
    EXPECT_NEAR(tas, 38.967854 * std::sqrt(isaTemperature(10000) + 273.15) * Adc::machFromCasAt(250, 10000), 1e-6);
    // Wind from 270 on a course of 090 is from behind and adds its full 30 kt; from 090 it takes
    // 30 off; from 000 it is across the course and adds nothing.
    EXPECT_NEAR(Adc::groundSpeedFromCas(250, 10000, isaTemperature(10000), 90, 270, 30), tas + 30, 1e-6)
        << "wind from behind";
    EXPECT_NEAR(Adc::groundSpeedFromCas(250, 10000, isaTemperature(10000), 90, 90, 30), tas - 30, 1e-6)
        << "wind from ahead";
    EXPECT_NEAR(Adc::groundSpeedFromCas(250, 10000, isaTemperature(10000), 90, 0, 30), tas, 1e-6) << "crosswind";
}

// ---------------------------------------------------------------- altimeters

namespace {

// The simulator's altimeter setting, as it keeps it: millibars and inches.
void setSimulatorSetting(SystemsRig& rig, double inHg) {
    // Token 76 gets inches and token 75 millibars at 0.02953 inches per millibar, so 29.92 inches
    // is about 1013.2 mbar.
    rig.sim().setToken(76, inHg);
    rig.sim().setToken(75, inHg / 0.02953);
}

}  // namespace

TEST(Altimeters, KnobOneSetsTheSimulatorsSettingAndStopsAtTheEnds) {
    SystemsRig rig;
    setSimulatorSetting(rig, 29.91);
    rig.tick();
    const std::size_t mark = rig.mark();
    // One step up from 29.91 reads 29.92 inches and 1013.21 mbar and sends exactly one simulator
    // event, pinned by its id and value.
    rig.baro().incAltimeter1();
    EXPECT_NEAR(rig.baro().getAltimeter1InHg(), 29.92, 1e-4);
    EXPECT_NEAR(rig.baro().getAltimeter1Mbar(), 1013.21, 0.005);
    ASSERT_EQ(rig.eventsSince(mark).size(), 1u);
    EXPECT_EQ(rig.eventsSince(mark)[0], std::make_pair(66040u, 16211u));

    setSimulatorSetting(rig, 31.995);
    rig.tick();
    // From 31.995 one step up would pass 32, so the reading stops at 32; likewise one step down
    // from 16.005 stops at 16.
    rig.baro().incAltimeter1();
    EXPECT_FLOAT_EQ(rig.baro().getAltimeter1InHg(), 32.0f);
    setSimulatorSetting(rig, 16.005);
    rig.tick();
    rig.baro().decAltimeter1();
    EXPECT_FLOAT_EQ(rig.baro().getAltimeter1InHg(), 16.0f);
}

TEST(Altimeters, KnobTwoIsTheModulesOwnAndStopsAtTheEnds) {
    SystemsRig rig;
    const std::size_t mark = rig.mark();
    // The counts are meant to drive the knob into each stop; the checks show it then stays there.
    for (int i = 0; i < 300; ++i) rig.baro().incAltimeter2();
    EXPECT_FLOAT_EQ(rig.baro().getAltimeter2InHg(), 32.0f);
    for (int i = 0; i < 2000; ++i) rig.baro().decAltimeter2();
    EXPECT_FLOAT_EQ(rig.baro().getAltimeter2InHg(), 16.0f);
    EXPECT_TRUE(rig.eventsSince(mark).empty()) << "altimeter 2 tells the simulator nothing";
    rig.tick();
    // Millibars follow only after a tick: 16 / 0.0295302 is about 541.8.
    EXPECT_NEAR(rig.baro().getAltimeter2Mbar(), 16.0 / 0.0295302, 0.01);
}

TEST(Altimeters, ReadTheAltitudeForTheirSetting) {
    SystemsRig rig;
    // Pressure altitude 5000 ft with altimeter 1 at the standard 29.92 / 1013.25, so it reads
    // exactly 5000.
    rig.sim().setAircraftVar(57, 0, 5000, "feet");
    rig.sim().setToken(75, 1013.25);
    rig.sim().setToken(76, 29.92);
    rig.baro().altimeter2InHg = 30.42f;
    rig.tick();
    EXPECT_FLOAT_EQ(rig.baro().getAltitude1(), 5000.0f) << "standard setting: the pressure altitude";
    const double mbar = 30.42 / 0.0295302;
    // 30.42 inches is about 1030.1 mbar; (1 - (1030.1/1013.25)^0.2045) × 145442.2 is about -492,
    // so altimeter 2 reads about 5492 ft.
    EXPECT_NEAR(rig.baro().getAltitude2(), 5000 - (1 - std::pow(mbar / 1013.25, 0.2045)) * 145442.2, 0.1);
    EXPECT_GT(rig.baro().getAltitude2(), 5400.0f) << "a higher setting reads higher";
}

TEST(Altimeters, PressureAltitudeFromTheStaticPressureKeepsTheLastOnABadReading) {
    SystemsRig rig;
    // The psi for 12000 ft gives 12000 ft of pressure altitude; zero, negative and NaN readings
    // then leave it there.
    rig.sim().setAircraftVar(455, 0, atmosphere::pressureAtAltitude(12000), "PSI");
    rig.tick();
    EXPECT_NEAR(rig.baro().pressureAltitude, 12000.0f, 0.5);
    for (double bad : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        rig.sim().setAircraftVar(455, 0, bad, "PSI");
        rig.tick();
        EXPECT_NEAR(rig.baro().pressureAltitude, 12000.0f, 0.5) << bad;
    }
}

// ---------------------------------------------------------------- air data computer

TEST(AirData, FlapPlacardsByVariant) {
    struct Row {
        const Variant* variant;
        float flaps, present, next;
    } rows[] = {
        {&kVariant734, 0, 340, 340},   {&kVariant734, 0.5f, 250, 250}, {&kVariant734, 3, 250, 215},
        {&kVariant734, 15, 205, 190},  {&kVariant734, 40, 162, 162},  {&kVariant733, 0.5f, 230, 230},
        {&kVariant733, 5, 225, 210},   {&kVariant735, 30, 185, 158},  {&kVariant735, 35, 158, 158},
    };
    for (const Row& r : rows) {
        // Both outputs start at -1 so an output left unwritten fails the check.
        float present = -1, next = -1;
        Adc::flapPlacardsAt(*r.variant, r.flaps, present, next);
        EXPECT_EQ(present, r.present) << r.variant->number << " at " << r.flaps;
        EXPECT_EQ(next, r.next) << r.variant->number << " at " << r.flaps;
    }
    // 41 degrees is beyond the 734's last detent, 40: neither output is written, so the preset 1
    // and 2 remain.
    float present = 1, next = 2;
    Adc::flapPlacardsAt(kVariant734, 41, present, next);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(next, 2) << "beyond the last detent both stay";
}

TEST(AirData, VrefByVariant) {
    // The build's own lookup must match the 734 row below, 134 kt at 110231 lb and flaps 30.
    EXPECT_NEAR(Adc::performanceLookupByWeight(110231, 30), 134.0f, 0.01);  // this build: logic734
    struct Row {
        const Variant* variant;
        float weight, flaps, vref;
    } rows[] = {
        {&kVariant734, 110231, 30, 134}, {&kVariant734, 77162, 15, 123},  {&kVariant734, 200000, 40, 155},
        {&kVariant733, 110231, 40, 131}, {&kVariant733, 143300, 15, 165}, {&kVariant735, 110231, 30, 132},
        {&kVariant735, 70548, 15, 111},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(Adc::vrefLookup(*r.variant, r.weight, r.flaps), r.vref, 0.05)
            << r.variant->number << " " << r.weight << " lb flaps " << r.flaps;
}

namespace {

// Air data on the bed: every bus powered (engines running, startup mode 2),
// the flight controls as the test holds them.
class AirDataRig : public SystemsRig {
public:
    // A weight of 110000 lb is set and one tick run so the computer has its inputs before a test
    // changes them.
    AirDataRig() : SystemsRig(2, true, {39, 58}) {
        holdAdcNeighbours = true;
        sim().setAircraftVar(175, 0, 110000, "LBS");
        sim().setAircraftVar(542, 0, 1);
        tick();
    }
    void flaps(float angle) { adc().neighbours.flapAngle = angle; }
    // inAir and onGround set both the computer's own ground flag and token 60, so the computer and
    // the simulator agree.
    void inAir() {
        adc().neighbours.onGround = false;
        sim().setTokenInt(60, 0);
    }
    void onGround() {
        adc().neighbours.onGround = true;
        sim().setTokenInt(60, 1);
    }
    bool playing(int sound) { return isSoundPlaying(aircraft, sound); }
};

}  // namespace

TEST(AirData, StallSpeedsReadSixtyOnTheGroundAndTheStallWarningStaysSilent) {
    AirDataRig rig;
    rig.onGround();
    rig.sim().setAircraftVar(29, 0, 0.05);  // far below any stall speed
    rig.runFor(1);
    // On the ground both speeds read 60 kt instead of the weight-based values, and the warning
    // stays silent even this slow.
    EXPECT_EQ(rig.adc().getStallSpeed(), 60.0f);
    EXPECT_EQ(rig.adc().getMinSpeed2(), 60.0f);
    EXPECT_FALSE(rig.playing(58));

    rig.inAir();
    rig.runFor(1);
    // In the air at 110000 lb the values are 101 and 113 kt, and sound 58 plays.
    EXPECT_FLOAT_EQ(rig.adc().getStallSpeed(), 101.0f);
    EXPECT_FLOAT_EQ(rig.adc().getMinSpeed2(), 113.0f);
    EXPECT_TRUE(rig.playing(58)) << "in the air below the stall-warning speed";
}

TEST(AirData, EachBusInhibitsTheStallWarningAndItsOwnOverspeedChannel) {
    AirDataRig rig;
    rig.inAir();
    rig.sim().setAircraftVar(29, 0, 0.05);
    rig.runFor(1);
    ASSERT_TRUE(rig.playing(58));

    // Bus 3 goes with generator 2's side (the transfer keeps bus 6 alive).
    rig.electric().setGen2Switch(1);
    // After 0.2 s bus 3 is off and bus 6 on; one failed channel silences the stall warning, and
    // only channelFailed[0][1] is set.
    rig.runFor(0.2);
    ASSERT_FALSE(rig.electric().isBus3Powered());
    ASSERT_TRUE(rig.electric().isBus6Powered());
    EXPECT_FALSE(rig.playing(58)) << "one channel failed inhibits the stall warning";
    EXPECT_TRUE(rig.adc().channelFailed[0][1]);
    EXPECT_FALSE(rig.adc().channelFailed[0][0]);

    // An overspeed by Mach is still caught by channel 1.
    rig.sim().setAircraftVar(29, 0, 0.85);
    // Mach 0.85 exceeds the maximum Mach: test 2, on the failed channel, stays false while test 1
    // trips and sound 39 plays.
    rig.runFor(0.5);
    EXPECT_FALSE(rig.adc().overspeedTest(2));
    EXPECT_TRUE(rig.adc().overspeedTest(1));
    EXPECT_TRUE(rig.playing(39));
    EXPECT_TRUE(rig.adc().overspeed);
    rig.sim().setAircraftVar(29, 0, 0.4);  // 265 kt at sea level
    rig.runFor(1);
    EXPECT_FALSE(rig.playing(39)) << "stops when no test holds";
}

TEST(AirData, ManoeuvreSpeedOfTheNextDetent) {
    AirDataRig rig;
    rig.inAir();
    // At 150000 lb each flap angle is set and ticked; flaps 3 and 5 both give 180 because the
    // table's 200 is capped.
    rig.sim().setAircraftVar(175, 0, 150000, "LBS");
    struct Row {
        float flaps, next;
    } rows[] = {
        {0, 0},       // flaps up: none
        {1, 210},     // flaps 1 itself
        {3, 180},     // flaps 5, capped
        {5, 180},     // flaps 5, capped (200 from the table)
        {10, 190},
        {12, 170},    // flaps 15
        {15, 170},
        {20, 0},      // above 15: none
    };
    for (const Row& r : rows) {
        rig.flaps(r.flaps);
        rig.tick();
        EXPECT_FLOAT_EQ(rig.adc().manoeuvreSpeedNext, r.next) << "flaps " << r.flaps;
    }
    rig.flaps(27.5f);
    rig.tick();
    // 27.5 degrees is halfway from 25 to 30, so the speed is halfway between the flaps-25 value of
    // 160 and VREF 30 for the weight.
    const float v25 = 160, vref30 = Adc::performanceLookupByWeight(150000, 30);
    EXPECT_NEAR(rig.adc().manoeuvreSpeed, v25 + (vref30 - v25) * 0.5f, 0.01) << "between 25 and 30 toward VREF 30";
    EXPECT_FLOAT_EQ(rig.adc().manoeuvreSpeedFlapsUp, 230.0f);
}

TEST(AirData, MaximumSpeedAndMachAtAltitude) {
    AirDataRig rig;
    struct Row {
        double feet, maxSpeed, maxMach;
    } rows[] = {
        {0, 340, 0.5140},
        {26000, 339.78, 0.82},
        {41000, casFromMach(0.82, 41000), 0.82},
    };
    // Sea level allows 340 kt, Mach 0.514; at 26000 ft 339.78 kt equals Mach 0.82; at 41000 ft the
    // 0.82 limit sets the speed. Altitude and static pressure are both set to agree.
    for (const Row& r : rows) {
        rig.sim().setAircraftVar(57, 0, r.feet, "feet");
        rig.sim().setAircraftVar(455, 0, atmosphere::pressureAtAltitude(r.feet), "PSI");
        rig.tick();
        EXPECT_NEAR(rig.adc().getMaxSpeed(), r.maxSpeed, 0.05) << r.feet;
        EXPECT_NEAR(rig.adc().getMaxMach(), r.maxMach, 0.0005) << r.feet;
    }
    // At Mach 0.78 and 41000 ft the indicated speed is the CAS for the pressure altitude, and
    // machFromCas must turn it back into 0.78.
    rig.sim().setAircraftVar(29, 0, 0.78);
    rig.tick();
    EXPECT_NEAR(rig.adc().getIas(), casFromMach(0.78, 41000), 0.01) << "CAS at the pressure altitude";
    EXPECT_NEAR(Adc::machFromCas(rig.adc().getIas()), 0.78, 1e-4) << "and back at the reference pressure";
}

TEST(AirData, ThrustScalesWithTheIsaDeviationWithinItsClamp) {
    struct Row {
        const char* thrustDev;
        double oat, thrust;
    } rows[] = {
        {"0", 45, 20000},    // no scaling
        {"1", 16, 18000},    // 1 - 1 × 0.1 × 1
        {"1", 45, 15000},    // 1 - 3 clamped at 0.75
        {"1", -15, 25000},   // 1 + 3 clamped at 1.25
    };
    for (const Row& r : rows) {
        // Each row gets its own rig, with thrustDev re-read by readSettings before initialised is
        // cleared. The deviation is OAT minus 15 °C at 0 ft: 16 °C gives 1, so 0.9 × 20000 = 18000
        // lb.
        SystemsRig rig(2, true);
        rig.data().staticThrust = 20000;
        rig.data().fuelFlowScalar = 1.15;
        rig.bed.preference("Engines", "thrustDev", r.thrustDev);
        rig.adc().readSettings(rig.aircraft);
        rig.sim().setAircraftVar(447, 0, r.oat);
        rig.sim().setAircraftVar(57, 0, 0, "feet");  // ISA 15 °C
        rig.adc().initialised = false;
        rig.tick();  // the pressure altitude, and the capture
        rig.tick();
        EXPECT_NEAR(rig.data().staticThrust, r.thrust, 0.01) << r.thrustDev << " " << r.oat;
    }
}

TEST(AirData, GroundFuelFlowScalarFollowsTheLargerN1) {
    AirDataRig rig;
    // With 1.15 captured, the larger N1 sets the ground scalar: up to 20 gives 0.5, 45, halfway
    // from 20 to 70, gives 0.825, halfway from 0.5 to 1.15, and 70 or more gives 1.15.
    rig.adc().capturedFuelFlowScalar = 1.15;
    rig.onGround();
    rig.tick();
    struct Row {
        float n1a, n1b;
        double scalar;
    } rows[] = {
        {10, 20, 0.5}, {20, 20, 0.5}, {45, 30, 0.825}, {30, 45, 0.825}, {70, 10, 1.15}, {90, 95, 1.15},
    };
    for (const Row& r : rows) {
        rig.adc().neighbours.engineN1[0] = r.n1a;
        rig.adc().neighbours.engineN1[1] = r.n1b;
        rig.tick();
        EXPECT_NEAR(rig.data().fuelFlowScalar, r.scalar, 1e-9) << r.n1a << " " << r.n1b;
    }
    // After lift-off the captured 1.15 returns, two ticks later because of the lag noted below.
    rig.inAir();
    rig.tick();  // the computer's own ground flag lags a tick
    rig.tick();
    EXPECT_DOUBLE_EQ(rig.data().fuelFlowScalar, 1.15) << "in the air, the captured scalar";
}

namespace {

// An idle table of three Mach columns (0, 0.5, 0.9) and rows of idle
// parameter 10, 20, 30 with corrected N1 rising with it.
void fillTables(SimAircraftData& d) {
    // Row 0 is the Mach header with its first cell unused; each later row holds its idle
    // parameter, then N1 at each Mach.
    d.idleTable = SimTable{4, 4, {0, 0.0, 0.5, 0.9,
                                  10, 20, 22, 24,
                                  20, 30, 32, 34,
                                  30, 40, 42, 44}};
    // tableA and tableB start at zero so any cell the computer writes shows.
    for (SimTable* t : {&d.tableA, &d.tableB}) *t = SimTable{3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}};
}

bool flightIdle(const SimAircraftData& d) { return d.tableA.cells[2] != 22.57; }

}  // namespace

TEST(AirData, FlightIdleTwoSecondsAfterLiftOffAndForFourSecondsAfterTouchdown) {
    AirDataRig rig;
    SimAircraftData& d = rig.data();
    fillTables(d);
    rig.onGround();
    // After 5 s on the ground tableB cell 4 holds 74.2 and flight idle is not set.
    rig.runFor(5);
    EXPECT_FALSE(flightIdle(d));
    EXPECT_DOUBLE_EQ(d.tableB.cells[4], 74.2);

    rig.inAir();
    // 1.9 and 2.1 s after lift-off bracket the 2 s delay, as 3.9 and 4.1 s after touchdown bracket
    // the 4 s one.
    rig.runFor(1.9);
    EXPECT_FALSE(flightIdle(d)) << "1.9 s after lift-off";
    rig.runFor(0.2);
    EXPECT_TRUE(flightIdle(d)) << "2 s after lift-off";
    EXPECT_GE(d.tableA.cells[2], 1.05);
    EXPECT_EQ(d.tableA.cells[4], d.tableA.cells[5]);

    rig.onGround();
    rig.runFor(3.9);
    EXPECT_TRUE(flightIdle(d)) << "3.9 s after touchdown";
    rig.runFor(0.2);
    EXPECT_FALSE(flightIdle(d)) << "4 s after touchdown";
}

TEST(AirData, IdleInverseLookup) {
    SimAircraftData d{};
    fillTables(d);
    // At Mach 0 the column reads 30 at parameter 20 and 40 at 30, so 31 gives 20 + 1 × 10/10 = 21.
    EXPECT_NEAR(Adc::inverseLookup(d.idleTable, 31, 0.0), 20 + 1 * 10.0 / 10, 1e-12);
    // Halfway between Mach 0 and 0.5 the rows read 21 and 31; 27 is 6 above 21, giving 16.
    EXPECT_NEAR(Adc::inverseLookup(d.idleTable, 27, 0.25), 10 + 6 * 10.0 / 10, 1e-12) << "between columns";
    // Mach 2 is held at 0.9, whose column reads 24 and 34, so 32 gives 10 + 8 = 18.
    EXPECT_NEAR(Adc::inverseLookup(d.idleTable, 32, 2.0), 18 + 0.0, 1e-12) << "Mach held at 0.9";
    // 50 is above every N1 in the table, so no pair of rows brackets it and 0 comes back.
    EXPECT_EQ(Adc::inverseLookup(d.idleTable, 50, 0.5), 0.0) << "no bracket";

    // Two equal rows: the value lies on the first of them, no division by zero.
    SimTable flat = d.idleTable;
    // Cells 9 to 11 make row 20 read 22 at Mach 0.5 as row 10 does, so the first row's parameter,
    // 10, is returned.
    flat.cells[9] = 20, flat.cells[10] = 22, flat.cells[11] = 24;
    EXPECT_EQ(Adc::inverseLookup(flat, 22, 0.5), 10.0);
    // Two equal header Machs.
    SimTable sameMach = d.idleTable;
    // Two columns now share Mach 0; 25 lies between 20 and 30 in that column, giving 15 with no
    // NaN from the zero Mach span.
    sameMach.cells[2] = 0.0;
    EXPECT_NEAR(Adc::inverseLookup(sameMach, 25, 0.0), 15.0, 1e-12);
    EXPECT_FALSE(std::isnan(Adc::inverseLookup(sameMach, 25, 0.0)));

    // Counts the module cannot trust give 0 and read nothing.
    for (auto counts : {std::pair{1, 4}, std::pair{2, 4}, std::pair{4, 1}, std::pair{9, 9}, std::pair{-4, -4},
                        std::pair{2147483647, 2}}) {
        SimTable t = d.idleTable;
        t.rows = counts.first;
        t.columns = counts.second;
        EXPECT_EQ(Adc::inverseLookup(t, 31, 0.0), 0.0) << counts.first << " x " << counts.second;
    }
}

TEST(AirData, IdleWritesOnlyTablesItCanTrustAndNothingWithoutAircraftData) {
    AirDataRig rig;
    SimAircraftData& d = rig.data();
    fillTables(d);
    // 40 rows exceed tableA's room and one column is too few for tableB, so neither is written and
    // every cell stays 0.
    d.tableA.rows = 40;  // beyond its room
    d.tableB.columns = 1;
    rig.onGround();
    rig.runFor(0.5);
    for (double cell : d.tableA.cells) EXPECT_EQ(cell, 0.0);
    for (double cell : d.tableB.cells) EXPECT_EQ(cell, 0.0);

    // A simulator without the aircraft data: both steps are skipped.
    AircraftDataServices none{[]() -> SimAircraftData* { return nullptr; }, nullptr};
    void* kept = rig.aircraft->simTables.table19;
    rig.aircraft->simTables.table19 = &none;
    rig.runFor(0.5);
    EXPECT_TRUE(rig.adc().initialised);
    rig.aircraft->simTables.table19 = kept;
}

TEST(AirData, TrendDriftAndTemperatures) {
    AirDataRig rig;
    rig.inAir();
    // Variable 447 feeds the ISA deviation: ISA at 10000 ft is -4.812, so -20 gives -15.188;
    // variable 457, at -21, is what getSat reads.
    rig.sim().setAircraftVar(447, 0, -20);
    rig.sim().setAircraftVar(457, 0, -21);
    rig.sim().setAircraftVar(57, 0, 10000, "feet");
    rig.sim().setAircraftVar(455, 0, atmosphere::pressureAtAltitude(10000), "PSI");
    rig.sim().setToken(551, 400);  // ft/s along the heading
    rig.sim().setToken(552, 20);   // and to the right
    rig.sim().setAircraftVar(29, 0, 0.4);
    rig.runFor(5);
    EXPECT_NEAR(rig.adc().speedTrend, 0.0, 0.01) << "steady speed";
    EXPECT_FLOAT_EQ(rig.adc().getSat(), -21.0f);
    EXPECT_NEAR(rig.adc().isaDeviation, -20 - (15 - 0.0019812 * 10000), 0.001);
    // 400 ft/s forward and 20 to the right give a drift of atan(0.05), about 2.86 degrees.
    EXPECT_NEAR(rig.adc().driftAngle, std::atan(20.0 / 400.0) * 180 / 3.141592653589793, 1e-4);
    EXPECT_NEAR(rig.adc().driftSmoothed, rig.adc().driftAngle, 0.01);

    // Accelerating at 1 kt/s: the trend settles at 10 kt in 10 s.
    for (int i = 0; i < 400; ++i) {
        // Each tick raises the CAS by 0.05 kt by setting the Mach that gives it at 10000 ft; 400
        // ticks give the trend time to settle.
        rig.sim().setAircraftVar(29, 0, Adc::machFromCasAt(rig.adc().getIas() + 0.05, 10000));
        rig.tick();
    }
    EXPECT_NEAR(rig.adc().speedTrend, 10.0, 0.3);
}
