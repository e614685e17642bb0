/*
 * Tests the pressurisation controller and cabin model, both directly as Pressure and through the
 * IPressure interface the panel uses. CabinRig runs the model on an AirRig and gives each test its
 * own rig, with the bus flags set by hand and a step of exactly 250 ms. Most tests put the cabin
 * in a known altitude, mode or power state, run one step or a few, and check the mode, horn,
 * outflow valve and gauge readings. The last test saves a flight from a TestBed, checks the bytes
 * of the saved pressurisation block, then writes out-of-range values into it. It reloads the
 * flight and checks that the loaded state is kept within its limits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/FlightDocument.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/IPressure.h"
#include "tests/systems/AirRig.h"
#include "tests/systems/FlightBlocks.h"

namespace {

// NaN and infinity are fed to the gauges and to the saved block, where they must come out
// saturated or finite.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The pressurisation on the rig, started (its first steps done), with the
// packs off unless a test turns them on.
struct CabinRig {
    CabinRig() {
        // The live flags are off so the buses set here, and any pack flow a test writes, are what
        // the step sees.
        rig.liveBuses = false;
        rig.livePackFlows = false;
        for (bool& powered : rig.air().busPowered) powered = true;
        rig.cabin().bus6 = rig.cabin().bus10 = true;
        rig.runFor(1);
        // One second is four 250 ms steps, so the constructor leaves stepTime at 0 with nothing
        // left over.
        EXPECT_TRUE(p.started);
        EXPECT_EQ(p.stepTime, 0u);
    }
    // One step of the controller and the cabin.
    void step() { rig.tick(250); }

    AirRig rig{-1};
    // Declared after rig so it is bound only once the rig exists; members initialise in
    // declaration order.
    Pressure& p = *rig.pressure;
};

}  // namespace

TEST(PressureStep, NothingButPowerAndTimeMovesBefore250MsHaveAccumulated) {
    CabinRig c;
    c.p.cabinAltitude = 20000;
    c.rig.inFlight();
    const PressureState before = c.p;
    // 100 + 100 + 49 = 249 ms, one short of a step, so only the time count moves.
    for (int ms : {100, 100, 49}) c.rig.tick(ms);
    EXPECT_EQ(c.p.stepTime, 249u);
    EXPECT_EQ(c.p.cabinAltitude, before.cabinAltitude);
    EXPECT_EQ(c.p.cabinRate, before.cabinRate);
    EXPECT_EQ(c.p.outflowValve, before.outflowValve);

    c.rig.cabin().bus10 = false;
    c.rig.tick(0);  // a paused frame: no time, but the power is taken
    EXPECT_EQ(c.p.powered, 0);
    EXPECT_EQ(c.p.stepTime, 249u);

    c.rig.tick(1);
    EXPECT_EQ(c.p.stepTime, 0u) << "the step runs and starts the count again";
    EXPECT_LT(c.p.cabinAltitude, 20000) << "unpressurised, the cabin follows the aircraft down";
    // The cabin falls 4000 × 250 / 60000 ≈ 16.67 ft, from 20000 to about 19983.33 ft.
    EXPECT_NEAR(c.p.cabinAltitude, 20000 - 4000 * 250 / 60000.0, 1e-6) << "at 4000 ft/min over the 250 ms gathered";
}

TEST(PressurePanel, SelectorStepsSaturateBeforeTheyLimit) {
    struct Row {
        const char* what;
        int start, step, expected;
    };
    // Each row writes the field directly, turns it once through the interface, and checks the
    // clamped result.
    auto check = [](const char* name, std::int32_t PressureState::*field, void (IPressure::*change)(int),
                    std::initializer_list<Row> rows) {
        CabinRig c;
        for (const Row& r : rows) {
            c.p.*field = r.start;
            (static_cast<IPressure&>(c.p).*change)(r.step);
            EXPECT_EQ(c.p.*field, r.expected) << name << " " << r.what;
        }
    };
    // Landing altitude is held to -1500..14000, and even INT_MAX or INT_MIN steps land on those
    // ends without overflowing.
    check("landing", &PressureState::landingAltitude, &IPressure::changeLandingAltitude,
          {{"-5000 from 0", 0, -5000, -1500}, {"exactly the floor", -1400, -100, -1500}, {"up", 100, 50, 150},
           {"past the top", 13900, 500, 14000}, {"the largest step", 13000, INT_MAX, 14000},
           {"the smallest step", 0, INT_MIN, -1500}});
    // Flight altitude is held to 0..50000.
    check("flight", &PressureState::flightAltitude, &IPressure::changeFlightAltitude,
          {{"60000 from 33000", 33000, 60000, 50000}, {"to 0", 1000, -1000, 0}, {"below 0", 0, -1, 0},
           {"the largest step", 49000, INT_MAX, 50000}, {"the smallest step", 100, INT_MIN, 0}});
    // The cabin selector is held to -2000..12000.
    check("cabin selector", &PressureState::cabinAltitudeSelector, &IPressure::changeCabinAltitudeSelector,
          {{"down", 0, -2001, -2000}, {"up", 11000, 500, 11500}, {"the largest step", 11000, INT_MAX, 12000},
           {"the smallest step", 0, INT_MIN, -2000}});
}

TEST(PressurePanel, CabinAltitudeAndRateSaturateToWholeFeet) {
    CabinRig c;
    IPressure& gauges = c.p;
    struct Row {
        double value;
        int expected;
    };
    // Readings cut toward zero (1234.9 and -1234.9 give 1234 and -1234), saturate at the int
    // range, and turn NaN into 0.
    for (const Row& r : {Row{1234.9, 1234}, Row{-1234.9, -1234}, Row{1e12, INT_MAX}, Row{-1e12, INT_MIN},
                         Row{INF, INT_MAX}, Row{NaN, 0}}) {
        c.p.cabinAltitude = r.value;
        c.p.cabinRate = r.value;
        EXPECT_EQ(gauges.getCabinAltitude(), r.expected) << r.value;
        EXPECT_EQ(gauges.getCabinRate(), r.expected) << r.value;
    }
}

TEST(PressurePanel, FlightModeAutoFailLightAndOrder) {
    CabinRig c;
    IPressure& gauges = c.p;
    EXPECT_FALSE(gauges.isFlightMode());
    gauges.toggleFlightMode();
    EXPECT_TRUE(gauges.isFlightMode());
    c.p.differentialPressure = 7.5;
    c.p.cabinRate = -300;
    // Slot 1 reads the differential pressure and slot 2 the cabin rate once FLT is selected.
    EXPECT_DOUBLE_EQ(gauges.getDifferentialPressure(), 7.5) << "slot 1: the differential pressure";
    EXPECT_EQ(gauges.getCabinRate(), -300) << "slot 2: the cabin rate";

    c.rig.inFlight();
    c.p.mode = PRESSURE_MODE_CRUISE;
    c.p.autoFail = 1;
    c.step();
    EXPECT_TRUE(gauges.isAutoFailLight());
    c.rig.cabin().bus10 = false;
    c.step();
    EXPECT_FALSE(gauges.isAutoFailLight()) << "dark without the battery bus";
    // The light goes dark without bus 10, but the stored fault stays until the aircraft is on the
    // ground.
    EXPECT_EQ(c.p.autoFail, 1);
    c.rig.cabin().bus10 = true;
    c.rig.air().onGround = c.rig.cabin().onGround = true;
    c.step();
    EXPECT_EQ(c.p.autoFail, 0) << "cleared on the ground";
}

TEST(PressureModes, ByTheGroundTheSwitchAndLiftOff) {
    CabinRig c;
    Pressure& p = c.p;
    // The unstarted rig is on the ground in GRD, which selects depressurise.
    EXPECT_EQ(p.mode, PRESSURE_MODE_DEPRESSURISE) << "on the ground in GRD";
    p.toggleFlightMode();
    c.step();
    EXPECT_EQ(p.mode, PRESSURE_MODE_GROUND) << "FLT on the ground";
    p.mode = PRESSURE_MODE_CRUISE;
    c.step();
    // On the ground with FLT the mode is forced back to ground even from cruise.
    EXPECT_EQ(p.mode, PRESSURE_MODE_GROUND) << "whatever the mode was";

    // Lift-off: the climb mode once more than 3 s have passed.
    c.rig.inFlight();
    c.rig.cabin().liftOffTime = c.rig.now();
    // Twelve steps are 3000 ms, not more than 3 s, so climb only comes on the thirteenth step, at
    // 3250 ms.
    for (int i = 0; i < 12; ++i) c.step();
    EXPECT_EQ(p.mode, PRESSURE_MODE_GROUND) << "3000 ms after lift-off";
    c.step();
    EXPECT_EQ(p.mode, PRESSURE_MODE_CLIMB) << "3250 ms after lift-off";

    // GRD in the air changes nothing; back on the ground it depressurises.
    p.toggleFlightMode();
    c.step();
    EXPECT_EQ(p.mode, PRESSURE_MODE_CLIMB);
    c.rig.air().onGround = c.rig.cabin().onGround = true;
    c.step();
    // Back on the ground with GRD still selected, the cabin depressurises.
    EXPECT_EQ(p.mode, PRESSURE_MODE_DEPRESSURISE);

    // A mode not chosen yet, or one out of the list, in the air: cruise.
    for (std::int32_t mode : {0, 4, 7, -1}) {
        p.mode = mode;
        c.rig.inFlight();
        c.step();
        EXPECT_EQ(p.mode, PRESSURE_MODE_CRUISE) << mode;
        // Back on the ground so the next row's inFlight starts from the same state.
        c.rig.air().onGround = c.rig.cabin().onGround = true;
    }
}

TEST(PressureHorn, AboveTheCabinLimitUntilCutOut) {
    CabinRig c;
    Pressure& p = c.p;
    c.rig.inFlight();  // unpressurised: the cabin comes down toward the aircraft at 16.7 ft a step
    p.cabinAltitude = 10000;
    c.step();
    // 10000 ft after one step of 16.7 ft down still sounds the horn.
    EXPECT_TRUE(p.cabinAltitudeHorn);
    EXPECT_TRUE(isCabinAltitudeWarning(c.rig.aircraft)) << "what the warning horn reads";
    p.cutOutHorn();
    EXPECT_TRUE(p.cabinAltitudeHorn) << "until the next step";
    c.step();
    EXPECT_FALSE(p.cabinAltitudeHorn);
    for (int i = 0; i < 10; ++i) c.step();
    // Twelve steps down from 10000 ft put the cabin near 9800 ft.
    ASSERT_LT(p.cabinAltitude, 9900);
    EXPECT_TRUE(p.hornCutOut) << "cleared only when the cabin comes down with the horn sounding";
    p.cabinAltitude = 10500;
    c.step();
    // The cut-out stayed set because the cabin came down while the horn was silent.
    EXPECT_FALSE(p.cabinAltitudeHorn) << "still cut out";

    // Cut out just before the cabin comes down through the limit: cleared.
    p.hornCutOut = 0;
    // One step takes it to about 9903.3 ft, still sounding, and the next to about 9886.7 ft, below
    // 9900.
    p.cabinAltitude = 9920;
    c.step();
    ASSERT_TRUE(p.cabinAltitudeHorn);
    p.cutOutHorn();
    c.step();
    ASSERT_LT(p.cabinAltitude, 9900);
    // This time the horn was sounding as the cabin came down through the limit, so the cut-out
    // clears.
    EXPECT_FALSE(p.hornCutOut);
    p.cabinAltitude = 10500;
    c.step();
    EXPECT_TRUE(p.cabinAltitudeHorn) << "sounds again";
}

TEST(PressureOutflowValve, ByCabinRateWithItsBusAndNoOpenExitInFlight) {
    struct Row {
        const char* name;
        // Each foot of difference from the aircraft gives 8 ft/min: -125 ft is a 1000 ft/min climb
        // and -1000 ft is 8000 ft/min.
        double cabin;  // below or above the aircraft at 0 ft: the rate follows, 8 ft/min per foot
        bool bus6, inAir, exit;
        double valve;
    };
    const Row rows[] = {
        {"climbing 1000 ft/min", -125, true, true, false, 60},
        {"descending", 125, true, true, false, 20},
        {"climbing fast", -1000, true, true, false, 100},
        {"no AC standby bus", -125, false, true, false, 0},
        {"an exit open in flight", -125, true, true, true, 0},
        {"an exit open on the ground", -125, true, false, true, 20},
    };
    for (const Row& r : rows) {
        CabinRig c;
        if (r.inAir) c.rig.inFlight();
        c.rig.cabin().bus6 = r.bus6;
        c.rig.cabin().exitOpen = r.exit;
        c.p.cabinAltitude = r.cabin;
        c.step();
        EXPECT_DOUBLE_EQ(c.p.getOutflowValve(), r.valve) << r.name;
    }
}

TEST(PressureCabin, AnOpenExitVentsTheCabinAtOnce) {
    CabinRig c;
    c.rig.inFlight();
    c.rig.cabin().packFlowL = c.rig.cabin().packFlowR = 1;
    c.p.cabinAltitude = 6000;
    c.p.differentialPressure = 7;
    c.rig.cabin().exitOpen = true;
    c.rig.cabin().verticalSpeed = -1234.7;
    // An open exit overrides the pack flow: the cabin takes the aircraft's altitude, and the rate
    // becomes its vertical speed cut to -1234.
    c.step();
    EXPECT_EQ(c.p.cabinAltitude, c.p.aircraftAltitude);
    EXPECT_EQ(c.p.cabinRate, -1234);
    EXPECT_EQ(c.p.differentialPressure, 0);
}

TEST(PressureSaved, TheBlocksFieldsLieAtTheirOffsetsAndDamagedValuesAreKeptInRange) {
    TempFolder files;
    const std::string flight = files.path() + "/press.flt";
    double lastAltitude = 0;
    {
        TestBed bed;
        bed.batteryOn().start().runFor(1);
        Pressure& p = *bed.aircraft()->pressure();
        p.changeLandingAltitude(1200);
        p.changeFlightAltitude(2000);
        p.changeCabinAltitudeSelector(-700);
        p.toggleFlightMode();
        p.cutOutHorn();
        // 0.6 s more runs the step after the panel changes, so the mode and the cut-out are in the
        // block.
        bed.runFor(0.6);
        lastAltitude = p.lastAircraftAltitude;
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(flight, error)) << error;
    }
    host::FlightDocument doc;
    std::string error;
    ASSERT_TRUE(doc.load(flight, error)) << error;
    std::vector<std::uint8_t> block = blocks::bytes(doc.value("737.Press", "data"));
    // The block is 108 bytes; the offsets below are the ones the expectations pin down.
    ASSERT_EQ(block.size(), 108u);
    auto int32At = [&](std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, &block[at], 4);
        return v;
    };
    auto doubleAt = [&](std::size_t at) {
        double v;
        std::memcpy(&v, &block[at], 8);
        return v;
    };
    // stepTime restarts at each step, so it is always below 250 when saved.
    EXPECT_LT(std::uint32_t(int32At(40)), 250u) << "stepTime";
    EXPECT_EQ(block[44], 1) << "FLT";
    EXPECT_EQ(block[45], 1) << "powered";
    EXPECT_EQ(block[47], 0) << "padding";
    EXPECT_EQ(doubleAt(56), lastAltitude) << "last aircraft altitude";
    EXPECT_EQ(int32At(80), 1200);
    // 35000 after the 2000 turn means the flight selector started at 33000 in this bed.
    EXPECT_EQ(int32At(84), 35000);
    EXPECT_EQ(int32At(88), -700);
    EXPECT_EQ(int32At(100), PRESSURE_MODE_GROUND);
    EXPECT_EQ(block[105], 1) << "horn cut out";
    EXPECT_EQ(block[106] | block[107], 0) << "padding";

    auto putInt = [&](std::size_t at, std::int32_t v) { std::memcpy(&block[at], &v, 4); };
    auto putDouble = [&](std::size_t at, double v) { std::memcpy(&block[at], &v, 8); };
    // 100000000 ms in stepTime must not run as one long step after loading.
    putInt(40, 100000000);  // 27 hours in one step
    putInt(80, 20000);
    putInt(84, -5);
    putInt(88, -9999);
    putDouble(0, NaN);
    putDouble(24, INF);
    putDouble(16, -INF);
    // The damaged block is written back as hex, the same form it was read from.
    doc.set("737.Press", "data", blocks::hex(block.data(), block.size()));
    ASSERT_TRUE(doc.save(flight, error)) << error;

    TestBed bed;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    bed.start().runFor(0.1);
    const Pressure& p = *bed.aircraft()->pressure();
    // Any loaded stepTime plus the 100 ms run stays below 350, so the huge value was not kept.
    EXPECT_LT(p.stepTime, 250u + 100u);
    // The loaded selectors are clamped to their panel ranges: 20000 to 14000, -5 to 0, and -9999
    // to -2000.
    EXPECT_EQ(p.landingAltitude, 14000);
    EXPECT_EQ(p.flightAltitude, 0);
    EXPECT_EQ(p.cabinAltitudeSelector, -2000);
    EXPECT_TRUE(std::isfinite(p.cabinAltitude));
    EXPECT_TRUE(std::isfinite(p.cabinRate));
    EXPECT_TRUE(std::isfinite(p.differentialPressure));
    // On the ground the cabin sits 0.2 psi (some 400 ft) below the field.
    EXPECT_LE(std::fabs(p.cabinAltitude - p.aircraftAltitude), 500) << "no step of thousands of minutes";
}
