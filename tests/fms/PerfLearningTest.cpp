#include <gtest/gtest.h>

#include <cmath>

#include "fms/FmsPerf.h"
#include "guidance/Autopilot.h"
#include "systems/Adc.h"
#include "systems/FuelSystem.h"
#include "systems/Irs.h"
#include "systems/JetEngine.h"
#include "systems/Mechanisation.h"
#include "tests/fms/FmsRig.h"
#include "tests/support/FmsSetup.h"

namespace {

float node(int table, int speed, int altitude) {
    return perfTables[table][altitude / 1000 * PERF_TABLE_COLUMNS + (speed - 100) / 10 + 1];
}
int learnedCells() {
    int n = 0;
    for (const auto& table : perfTables)
        for (int r = 1; r < PERF_TABLE_ROWS; ++r)
            for (int c = 1; c < PERF_TABLE_COLUMNS; ++c) n += table[r * PERF_TABLE_COLUMNS + c] != 0.0f;
    return n;
}

// The learning step on neighbours the test sets: airborne at 120000 lb
// (10000 lb of fuel, PERF INIT complete), both engines running, CMD in LVL
// CHG with the A/T in N1. Nothing ticks; each step is one FMS update.
class Learning : public ::testing::Test {
public:
    Learning() : a(rig.aircraft), fms(rig.fms), k(std::sqrt(1.2f)) {
        clearPerfTables();
        FuelSystem& fuel = *a->fuelSystem();
        fuel.tank1Lb = fuel.tank2Lb = 5000;
        fuel.centreLb = 0;
        a->adc()->grossWeight = 120000;
        completePerfInit(a);
        a->engine1()->running = a->engine2()->running = 1;
        a->mechanisation()->onGround = 0;
        modes(PITCH_LVL_CHG, AT_N1);
    }
    ~Learning() override { clearPerfTables(); }

    void modes(int pitch, int autothrottle) {
        a->autopilot()->pitchMode = pitch;
        a->autopilot()->atMode = autothrottle;
    }
    // One update at the module time (s) and altitude, with the speed, the
    // fuel burned in the frame and the vertical speed.
    void at(float seconds, float altitude, float ias = 250, float burned = 10, float verticalSpeed = 2000) {
        a->restoredElapsed = 0;
        a->elapsedSinceStart = std::int32_t(seconds * 1000);
        a->adc()->baroAltitude = altitude;
        a->adc()->ias = ias;
        a->fuelSystem()->burnThisTick = burned;
        a->irs1()->verticalSpeed = verticalSpeed;
        fms.learnPerformance();
    }

    FmsRig rig;
    Aircraft* a;
    Fms& fms;
    const float k;  // the weight factor at 120000 lb
};

}  // namespace

// Climbing through 950 ft above a thousand learns the band just flown, from
// the window's time and fuel, and starts the window again.
TEST_F(Learning, ClimbThroughABand) {
    at(100, 5900);  // the window starts
    at(110, 5930);
    at(130, 5960);
    EXPECT_FLOAT_EQ(node(PERF_CLIMB_FUEL_23_5K, 250, 6000), 30 / k);
    EXPECT_FLOAT_EQ(node(PERF_CLIMB_TIME_23_5K, 250, 6000), 30 / k);
    EXPECT_EQ(learnedCells(), 2);
    EXPECT_EQ(fms.learnWindowStart, 130.0f);
    EXPECT_EQ(fms.learnWindowFuel, 0.0f);

    at(140, 6500, 262);
    at(150, 6951, 262);
    EXPECT_FLOAT_EQ(node(PERF_CLIMB_TIME_23_5K, 260, 7000), 20 / k) << "the mean of 250 and 262 kt";
}

// In VNAV the climb's speed is the one at the band's top.
TEST_F(Learning, VnavClimbTakesTheEndSpeed) {
    modes(PITCH_VNAV, AT_FMC_SPD);
    fms.actVnav.phase = 1;
    at(100, 5900, 230);
    at(130, 5960, 262);
    EXPECT_NE(node(PERF_CLIMB_TIME_23_5K, 260, 6000), 0.0f);
    fms.actVnav.phase = 4;
    at(140, 6900, 230);
    at(150, 6960, 230);
    EXPECT_EQ(node(PERF_CLIMB_TIME_23_5K, 230, 7000), 0.0f) << "VNAV in cruise is no climb";
}

// What keeps a measurement out: the modes, the weights, the engines,
// PERF INIT, the ground and the first ten seconds.
TEST_F(Learning, MeasurementsNeedTheirConditions) {
    struct Case {
        const char* name;
        std::function<void(Learning&)> set;
        bool altitudeFollows;  // the last altitude still moves on
    };
    const Case cases[] = {
        {"ALT HOLD", [](Learning& t) { t.modes(PITCH_ALT_HOLD, AT_N1); }, true},
        {"A/T off", [](Learning& t) { t.modes(PITCH_LVL_CHG, AT_OFF); }, true},
        {"weights 1001 lb apart", [](Learning& t) { t.fms.modPerf.zeroFuelWeight += 1001; }, false},
        {"engine 2 stopped", [](Learning& t) { t.a->engine2()->running = 0; }, false},
        {"PERF INIT incomplete", [](Learning& t) { t.fms.modPerf.reserves = -1; }, false},
        {"on the ground", [](Learning& t) { t.a->mechanisation()->onGround = 1; }, true},
    };
    for (const Case& c : cases) {
        clearPerfTables();
        fms.learnLastAltitude = 0;
        fms.learnWindowStart = 0;
        c.set(*this);
        at(100, 5900);
        at(130, 5960);
        EXPECT_EQ(learnedCells(), 0) << c.name;
        EXPECT_EQ(fms.learnLastAltitude, c.altitudeFollows ? 5960.0f : 0.0f) << c.name;
        modes(PITCH_LVL_CHG, AT_N1);
        completePerfInit(a);
        a->engine2()->running = 1;
        a->mechanisation()->onGround = 0;
    }
    at(9.9f, 5900);
    at(9.95f, 5960);
    EXPECT_EQ(learnedCells(), 0) << "the first ten seconds";
    EXPECT_EQ(fms.learnWindowStart, 0.0f);
    at(100, 5960);
    at(130, 5990);
    EXPECT_EQ(learnedCells(), 0) << "already past 950 ft: no band is crossed";
}

// A steady minute level at a speed in ALT HOLD with the A/T on speed is a
// cruise fuel flow; any minute starts the window again.
TEST_F(Learning, ACruiseMinute) {
    modes(PITCH_ALT_HOLD_CAPTURED, AT_MCP_SPD);
    at(100, 33900, 280, 10, 0);
    for (int s = 110; s <= 150; s += 10) at(float(s), 33900, 281, 10, 20);
    EXPECT_EQ(learnedCells(), 0) << "not a minute yet";
    at(160, 33900, 282, 10, -20);
    EXPECT_FLOAT_EQ(node(PERF_CRUISE_FUEL_FLOW, 280, 34000), 70 / k) << "above 800 ft: the next thousand";
    EXPECT_EQ(fms.learnWindowStart, 160.0f);

    // Not steady: a speed change of 3 kt, or a climb of 50 ft/min.
    at(220, 33900, 285, 10, 0);
    at(280, 33900, 285, 10, 60);
    EXPECT_EQ(learnedCells(), 1);
    EXPECT_EQ(fms.learnWindowStart, 280.0f) << "restarted all the same";
    at(340, 33700, 285, 10, 0);
    EXPECT_FLOAT_EQ(node(PERF_CRUISE_FUEL_FLOW, 290, 33000), 10 / k) << "800 ft or less: this thousand";
}

// Descending through 50 ft above a thousand learns the band just left.
TEST_F(Learning, DescentThroughABand) {
    modes(PITCH_LVL_CHG, AT_RETARD);
    at(100, 7300, 280, 2, -1500);
    at(110, 7060, 280, 2, -1500);
    at(111, 7040, 280, 2, -1500);
    EXPECT_FLOAT_EQ(node(PERF_DESCENT_FUEL, 280, 8000), 6) << "not scaled by weight";
    at(120, 6060, 280, 2, -50);
    at(121, 6040, 280, 2, -50);
    EXPECT_EQ(learnedCells(), 1) << "at less than 100 ft/min no descent is learned";
}

// Crossing 200 ft above or 50 ft above a multiple of 250 ft refreshes the
// stored speed targets.
TEST_F(Learning, SpeedTargetsFollowTheAltitude) {
    fms.modPerf.climbTarget.cas[0] = 0;
    at(100, 5150);
    at(101, 5190);
    EXPECT_EQ(fms.modPerf.climbTarget.cas[0], 0);
    at(102, 5210);
    EXPECT_GT(fms.modPerf.climbTarget.cas[0], 200) << "stored";
    fms.actPerf.climbTarget.cas[0] = 0;
    at(103, 5060, 250, 10, -1000);
    at(104, 5040, 250, 10, -1000);
    EXPECT_GT(fms.actPerf.climbTarget.cas[0], 200) << "both plans";
}
