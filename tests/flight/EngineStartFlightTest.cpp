#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "module/Slots.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"
#include "systems/JetEngine.h"
#include "systems/Pneumatic.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

namespace {

enum : int { SOUND_START_SWITCH = 49 };

// Parked on the APU (startup mode 1), fuel in the wing tanks, both engines
// stopped: the engines start on the APU's bleed air through the real
// pneumatics, in the simulator's world.
class EngineStartBed : public ::testing::Test {
protected:
    void SetUp() override {
        wave::writeSound(SOUND_START_SWITCH, wave::tone(8000, 0.3));
        bed.apuRunning().parked().fuel(5000, 5000).start();
        bed.runFor(5);
        a = bed.aircraft();
        p = a->pneumatic();
        ASSERT_EQ(a->electric()->apu.state, APU_RUNNING);
        ASSERT_TRUE(p->isApuBleedOn());
        ASSERT_FALSE(p->isBleed1On() || p->isBleed2On());
    }
    JetEngine& engine(int n) { return *(n == 1 ? a->engine1() : a->engine2()); }
    // Frames of 1/18 s until the condition holds or the time is up; true if it held.
    bool runUntil(double seconds, const std::function<bool()>& condition) {
        for (double t = 0; t < seconds; t += 1.0 / 18) {
            if (condition()) return true;
            bed.frame(1.0 / 18);
        }
        return condition();
    }

    TestBed bed;
    Aircraft* a = nullptr;
    Pneumatic* p = nullptr;
};

}  // namespace

// Packs OFF: both ducts at the APU's 38 psi through the open isolation valve;
// a start takes 17 psi from its side and 10 from the other, the starter turns
// the engine to light-off and cuts out at 46 % N2, where GRD returns to OFF.
TEST_F(EngineStartBed, OnTheApuBleedEachEngineStartsToIdle) {
    p->packLLeft();
    p->packRLeft();
    bed.runFor(8);
    ASSERT_EQ(p->getPackL() + p->getPackR(), 0);
    EXPECT_TRUE(p->isolationValveOpen) << "AUTO with the engine bleeds off opens it";
    EXPECT_NEAR(p->getDuctPressureL(), 38, 0.01);
    EXPECT_NEAR(p->getDuctPressureR(), 38, 0.01);

    for (int n : {2, 1}) {
        SCOPED_TRACE(n == 2 ? "engine 2" : "engine 1");
        JetEngine& e = engine(n);
        const int other = 3 - n;
        e.startSwitchLeft();
        ASSERT_EQ(e.getStartSwitch(), START_SWITCH_GRD);
        // The ducts settle on their start shares (7 psi/s) while the starter turns.
        bed.runFor(3);
        EXPECT_TRUE(e.isStarterOrIgniting());
        EXPECT_NEAR(n == 1 ? p->ductPressureL : p->ductPressureR, 21, 0.01) << "the starting side";
        EXPECT_NEAR(other == 1 ? p->ductPressureL : p->ductPressureR, 28, 0.01) << "the other side";

        ASSERT_TRUE(runUntil(30, [&] { return e.getN2() > 20.5f; })) << "the starter turns it past 20 % N2";
        EXPECT_FALSE(e.combustion) << "no fuel yet";
        e.setFuelLeverIdle();
        ASSERT_TRUE(runUntil(5, [&] { return e.combustion != 0; })) << "light-off";
        EXPECT_EQ(bed.sim().variables().aircraftVar(264, n), 1);

        ASSERT_TRUE(runUntil(60, [&] { return e.getStartSwitch() == START_SWITCH_OFF; }))
            << "the starter cuts out and GRD returns to OFF";
        EXPECT_GT(e.getN2(), 46.0f);
        EXPECT_LT(e.getN2(), 50.0f) << "at the cut-out, not later";
        EXPECT_TRUE(isSoundPlaying(a, SOUND_START_SWITCH));
        EXPECT_FALSE(e.isStartActive());

        bed.runFor(40);
        EXPECT_TRUE(isEngineBurning(a, n));
        EXPECT_GT(e.getN2(), 55.0f) << "at idle";
        EXPECT_GT(e.getN1(), 15.0f);
        EXPECT_NEAR(p->ductPressureL, 38, 0.01) << "the start's shares come back";
        EXPECT_NEAR(p->ductPressureR, 38, 0.01);
    }
}

// Both packs on AUTO take 6 psi a side: 32 in the ducts, 15 on the starting
// side, too little for the starter above 14 % N2, so the engine hangs below
// light-off.
TEST_F(EngineStartBed, WithBothPacksRunningTheStartHangsBelowLightOff) {
    ASSERT_EQ(p->getPackL(), 1);
    ASSERT_EQ(p->getPackR(), 1);
    bed.runFor(3);
    EXPECT_NEAR(p->getDuctPressureL(), 32, 0.01);
    EXPECT_NEAR(p->getDuctPressureR(), 32, 0.01);

    JetEngine& e = engine(2);
    e.startSwitchLeft();
    bed.runFor(4);
    EXPECT_NEAR(p->ductPressureR, 15, 0.01);
    EXPECT_TRUE(e.isStartActive()) << "15 psi holds the start (14 needed)";
    e.setFuelLeverIdle();
    float highest = 0;
    for (double t = 0; t < 60; t += 1.0 / 18) {
        bed.frame(1.0 / 18);
        highest = std::max(highest, e.getN2());
    }
    EXPECT_FALSE(e.combustion) << "no light-off in 60 s";
    EXPECT_LT(highest, 15.0f) << "the starter runs only below 14 % N2";
    EXPECT_GT(highest, 12.0f);
}
