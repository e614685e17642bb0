#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "host/FlightDocument.h"
#include "guidance/Autopilot.h"
#include "host/world/SimEvents.h"
#include "host/world/World.h"
#include "module/Slots.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/EicasDau.h"
#include "systems/Lights.h"
#include "systems/Pneumatic.h"
#include "systems/Pressure.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

// On a runway at sea level with both engines running (startup mode 2, packs
// on AUTO). A test pilot flies the takeoff on the world's elevator, since the
// autopilot engages only above 1,000 ft; from there channel A in CMD flies
// the climbs, level-offs and descents in LVL CHG or V/S to the MCP altitude.
// The A/T stays off: the test sets the thrust levers, fixed in a level
// change (the elevator holds the speed) and toward an airspeed otherwise.
class CabinFlight : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 18;
    static constexpr double LONG_FRAME = 0.1;  // once the autopilot flies

    void SetUp() override {
        bed.enginesRunning().onRunway(47, 8, 90, 0).start();
        a = bed.aircraft();
        p = a->pressure();
        ap = a->autopilot();
        bed.runFor(2);
    }
    host::World& world() { return bed.sim().world(); }
    double altitude() { return bed.sim().world().flight.state.altitude; }
    double vs() { return bed.sim().world().flight.state.verticalSpeed; }
    void command(const std::string& text) {
        const ScenarioOutcome outcome = runScenario(bed, text);
        ASSERT_TRUE(outcome.ok) << outcome.error;
    }
    void thrust(double lever) {
        const auto value = std::uint32_t(std::int32_t(std::lround(std::clamp(lever, 0.0, 1.0) * 16384)));
        for (std::uint32_t k : {0u, 1u}) world().keyEvent(host::ev::THROTTLE1_SET + k, value);
    }

    // Takeoff with flaps 5, rotation at about 150 kt, then gear and flaps up
    // and climb thrust; the autopilot engaged unless said.
    void takeOff(bool engage = true) {
        command("set aircraft flaps 3\nset aircraft trim 0.45\nthrottle 1\n");
        while (world().indicatedAirspeed() < 150) bed.frame(FRAME);
        command("set aircraft elevator 1\n");
        while (world().flight.state.onGround) bed.frame(FRAME);
        liftOffAt = a->getTime();
        command("set aircraft elevator 0.1\n");
        for (double t = 0; t < 10; t += FRAME) {
            bed.frame(FRAME);
            if (climbModeAt == 0 && p->mode == PRESSURE_MODE_CLIMB) climbModeAt = a->getTime();
        }
        command("set aircraft gear 0\nset aircraft flaps 0\nset aircraft trim 0.2\nthrottle 0.8\n");
        if (engage) engageAutopilot();
    }
    // Hand-flown on to 1,200 ft, then channel A in CMD.
    void engageAutopilot() {
        while (altitude() < 1200) bed.frame(FRAME);
        ap->setApA(CHANNEL_CMD);
        bed.frame(FRAME);
        ASSERT_EQ(ap->apA, CHANNEL_CMD);
    }

    // A level change to the MCP altitude at an airspeed on fixed thrust.
    void levelChange(int feet, int knots, double thrustLever) {
        ap->setMcpAltitude(feet);
        if (ap->pitchMode != PITCH_LVL_CHG) ap->pressLvlChg();
        ASSERT_EQ(ap->pitchMode, PITCH_LVL_CHG);
        ap->setMcpIas(knots);  // after the button, which takes the present speed
        lever = thrustLever;
        speed = NAN;
    }
    // V/S toward the MCP altitude, the thrust levers holding an airspeed.
    void verticalSpeed(int feet, int fpm, double knots) {
        ap->setMcpAltitude(feet);
        if (ap->pitchMode != PITCH_VS && ap->armedPitchMode != ARMED_VS) ap->pressVs();
        ap->setMcpVerticalSpeed(fpm);
        ASSERT_EQ(ap->pitchMode, PITCH_VS);
        speed = knots;
    }
    // Flies on for the seconds given; the check runs after every frame.
    void fly(double seconds, const std::function<void()>& check = {}) {
        const double frame = LONG_FRAME;
        for (double t = 0; t < seconds; t += frame) {
            if (!std::isnan(speed)) {
                const double error = speed - world().indicatedAirspeed();
                lever = std::clamp(lever + 0.01 * error * frame, 0.0, 1.0);
                thrust(lever + 0.02 * error);
            } else {
                thrust(lever);
            }
            bed.frame(frame);
            if (check) check();
        }
    }
    // Flies on until the autopilot holds the MCP altitude, then on thrust
    // toward the airspeed given.
    void flyToMcpAltitude(double knots, const std::function<void()>& check = {}) {
        for (int s = 0; s < 3600 && ap->pitchMode != PITCH_ALT_HOLD_CAPTURED; ++s) fly(1, check);
        ASSERT_EQ(ap->pitchMode, PITCH_ALT_HOLD_CAPTURED) << "at " << altitude();
        speed = knots;
    }

    TestBed bed;
    Aircraft* a = nullptr;
    Pressure* p = nullptr;
    Autopilot* ap = nullptr;
    std::int32_t liftOffAt = 0;
    std::int32_t climbModeAt = 0;  // module time the climb mode began
    double lever = 1;
    double speed = NAN;  // the airspeed the thrust levers hold, NaN for fixed thrust
};

}  // namespace

// GRD, FLT, takeoff, a climb to FL350, ten minutes there and a descent: the
// cabin on its schedule within the rate and differential limits, and no
// horn or AUTO FAIL on the way.
TEST_F(CabinFlight, AClimbToFl350TenMinutesLevelAndADescent) {
    p->changeFlightAltitude(35000 - p->getFlightAltitude());
    ASSERT_EQ(p->getLandingAltitude(), 0);
    ASSERT_EQ(p->mode, PRESSURE_MODE_DEPRESSURISE) << "GRD on the ground";
    EXPECT_NEAR(p->getCabinAltitude(), p->aircraftAltitude, 20) << "the cabin at the field";

    p->toggleFlightMode();
    bed.runFor(90);
    EXPECT_EQ(p->mode, PRESSURE_MODE_GROUND);
    EXPECT_NEAR(p->getDifferentialPressure(), 0.2, 0.02) << "FLT: 0.2 psi above the outside";

    takeOff();
    double highestRate = -1e9, highestDifferential = -1e9, modeThreeAt = 0;
    bool horn = false, autoFail = false;
    auto watch = [&] {
        highestRate = std::max(highestRate, p->cabinRate);
        highestDifferential = std::max(highestDifferential, p->differentialPressure);
        horn = horn || isCabinAltitudeWarning(a);
        autoFail = autoFail || p->isAutoFailLight();
        if (p->mode == PRESSURE_MODE_CRUISE && modeThreeAt == 0) modeThreeAt = altitude();
    };
    EXPECT_EQ(p->mode, PRESSURE_MODE_CLIMB);
    EXPECT_GT(climbModeAt - liftOffAt, 3000) << "the climb mode from 3 s after lift-off";
    EXPECT_LT(climbModeAt - liftOffAt, 3000 + 250 + 200) << "at the next step";

    levelChange(35000, 250, 1.0);
    while (altitude() < 10000) fly(1, watch);
    ap->setMcpIas(280);
    flyToMcpAltitude(250, watch);  // below the maximum operating Mach
    EXPECT_LE(highestRate, 750.5) << "the cabin climbs at most 750 ft/min";
    EXPECT_LE(highestDifferential, 8.1);
    EXPECT_NEAR(modeThreeAt, 33520, 150) << "within 0.25 psi of the flight altitude";

    fly(600, watch);
    EXPECT_EQ(p->mode, PRESSURE_MODE_CRUISE);
    EXPECT_NEAR(altitude(), 35000, 100);
    EXPECT_NEAR(p->getCabinAltitude(), 7674, 30);
    EXPECT_NEAR(p->getDifferentialPressure(), 7.59, 0.03);

    double lowestRate = 1e9, lowestVs = 1e9;
    verticalSpeed(10000, -1500, 250);
    flyToMcpAltitude(250, [&] {
        watch();
        lowestRate = std::min(lowestRate, p->cabinRate);
        lowestVs = std::min(lowestVs, vs());
    });
    EXPECT_GT(lowestVs, -2000) << "a descent the cabin follows slowly";
    EXPECT_GE(lowestRate, -450.5) << "descending the cabin comes down at most 450 ft/min";
    EXPECT_FALSE(horn);
    EXPECT_FALSE(autoFail);
    EXPECT_EQ(ap->apA, CHANNEL_CMD) << "flown by the autopilot throughout";
}

// Packs OFF in the climb: the cabin follows the aircraft with next to no
// differential, the horn sounds above 9,900 ft and the cut-out silences it
// at the next step.
TEST_F(CabinFlight, WithThePacksOffTheCabinClimbsWithTheAircraftAndTheHornSounds) {
    p->toggleFlightMode();
    bed.runFor(5);
    takeOff(false);
    Pneumatic& air = *a->pneumatic();
    air.packLLeft();
    air.packRLeft();
    ASSERT_EQ(air.getPackL() + air.getPackR(), 0);
    engageAutopilot();
    verticalSpeed(15000, 1500, 250);
    double highestGap = 0;
    while (altitude() < 9000) fly(1, [&] {
        if (altitude() > 1500) highestGap = std::max(highestGap, std::fabs(p->getDifferentialPressure()));
        EXPECT_FALSE(isCabinAltitudeWarning(a)) << "not below 9,900 ft";
    });
    EXPECT_LT(highestGap, 0.2) << "the cabin follows the aircraft, some 200 ft behind";
    EXPECT_NEAR(p->getCabinAltitude(), altitude(), 200);

    while (!isCabinAltitudeWarning(a) && altitude() < 15000) fly(LONG_FRAME);
    EXPECT_GT(p->cabinAltitude, 9900);
    EXPECT_LT(p->cabinAltitude, 9900 + 30) << "at the first step above 9,900 ft";
    p->cutOutHorn();
    const std::uint32_t before = p->stepTime;
    bed.frame(double(250 - before) / 1000 + 0.01);
    EXPECT_FALSE(isCabinAltitudeWarning(a)) << "silenced at the next step";
    fly(60);
    EXPECT_FALSE(isCabinAltitudeWarning(a)) << "and it stays cut out";
}

// Levelling in the climb mode well short of the flight altitude and coming
// 1,000 ft down: AUTO FAIL once 500 ft below the highest altitude, with the
// master caution's channel 11; a climb of over 200 ft/min clears it.
TEST_F(CabinFlight, ADescentInTheClimbModeLightsAutoFail) {
    p->changeFlightAltitude(35000 - p->getFlightAltitude());
    p->toggleFlightMode();
    bed.runFor(5);
    takeOff();
    levelChange(20000, 280, 1.0);
    flyToMcpAltitude(280);
    fly(30);
    ASSERT_EQ(p->mode, PRESSURE_MODE_CLIMB);
    EXPECT_FALSE(p->isAutoFailLight());
    const double highest = p->maxAltitude;
    ASSERT_NEAR(highest, 20000, 200) << "levelled off near FL200";

    double litAt = 0;
    verticalSpeed(19000, -1000, 280);
    flyToMcpAltitude(280, [&] {
        if (litAt == 0 && p->isAutoFailLight()) litAt = p->aircraftAltitude;
    });
    EXPECT_TRUE(p->isAutoFailLight());
    EXPECT_NEAR(litAt, highest - 500, 25) << "once 500 ft below the highest altitude";
    EXPECT_TRUE(a->eicasDau()->getCaution(11)) << "the master caution's channel";

    verticalSpeed(21000, 800, 280);
    bool climbing = false;
    for (int s = 0; s < 300 && !climbing; ++s) fly(LONG_FRAME, [&] { climbing = vs() > 300; });
    ASSERT_TRUE(climbing);
    bed.runFor(0.3);
    EXPECT_FALSE(p->isAutoFailLight()) << "climbing at over 200 ft/min clears it";
    bed.runFor(0.2);
    EXPECT_FALSE(a->eicasDau()->getCaution(11));
}

// Saved in the climb and loaded into another simulator at the same place
// while paused: the three sections come back byte for byte, and the cabin
// goes on in the climb mode.
TEST_F(CabinFlight, AFlightSavedInTheClimbComesBackAndTheCabinGoesOn) {
    p->changeFlightAltitude(35000 - p->getFlightAltitude());
    p->toggleFlightMode();
    bed.runFor(5);
    takeOff();
    a->lights()->toggleLogoLight();
    a->pneumatic()->toggleWindowHeat(2);
    levelChange(35000, 280, 1.0);
    while (altitude() < 15000) fly(1);
    ASSERT_EQ(p->mode, PRESSURE_MODE_CLIMB);
    const double cabin = p->cabinAltitude;
    ASSERT_GT(p->cabinRate, 100) << "the cabin climbing";
    TempFolder files;
    const std::string first = files.path() + "/climb.flt", again = files.path() + "/again.flt";
    std::string error;
    ASSERT_TRUE(bed.sim().saveFlight(first, error)) << error;
    const double knots = world().indicatedAirspeed(), feet = altitude();
    bed.detach();  // one module at a time

    TestBed other;
    other.inAir(knots, feet, 90);
    ASSERT_TRUE(other.sim().loadFlight(first, error)) << error;
    other.pause(true).start().runFor(0.5);
    ASSERT_TRUE(other.sim().saveFlight(again, error)) << error;
    host::FlightDocument before, after;
    ASSERT_TRUE(before.load(first, error)) << error;
    ASSERT_TRUE(after.load(again, error)) << error;
    const std::pair<const char*, const char*> keys[] = {
        {"737.Lights", "data"}, {"737.Pneumatic", "data.0"}, {"737.Pneumatic", "data.1"}, {"737.Press", "data"}};
    for (const auto& [section, key] : keys) {
        ASSERT_TRUE(before.has(section, key)) << section << " " << key;
        EXPECT_EQ(after.value(section, key), before.value(section, key)) << section << " " << key;
    }

    // Flown on, hands off.
    const Pressure* cabinOn = other.aircraft()->pressure();
    other.pause(false).runFor(20);
    EXPECT_EQ(cabinOn->mode, PRESSURE_MODE_CLIMB);
    // Its first step after the load starts the cabin at the controller's
    // target, at or above where it was, and the rates from 0.
    EXPECT_GE(cabinOn->cabinAltitude, cabin);
    EXPECT_LE(cabinOn->cabinRate, 750);
    EXPECT_GT(cabinOn->differentialPressure, 4.0);
    EXPECT_LE(cabinOn->differentialPressure, 8.1);
}
