// The guidance's reads of the FMS: from the Fms's own records while it is in
// its slot, their reset values while it is not.
#include <gtest/gtest.h>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "module/Slots.h"
#include "module/SystemQueries.h"
#include "tests/guidance/AutopilotBed.h"

// The FMS's active VNAV record is filled field by field, and each field is read back through
// fmsVnavPath. VNAV engages only once the record is marked computed.
TEST(AutopilotFmsReads, ComputedPathMakesVnavAvailable) {
    FlyingBed b({250, 10000, 0});
    Autopilot& ap = *b.ap;
    // This bed's flight director starts off, and the toggle turns it on for VNAV.
    b.ap->toggleFd1();
    ap.setMcpAltitude(12000);
    // A reference into the FMS's record, so the writes below are what the guidance reads.
    VnavPath& path = b.aircraft->fms()->actVnav;
    path.targetAltitude = 12000;
    ap.pressVnav();
    // computed is still 0, so the press is refused.
    EXPECT_NE(ap.pitchMode, PITCH_VNAV) << "no path computed yet";

    path.computed = 1;
    path.phase = 1;
    path.previousPhase = 5;
    path.targetCas = 280;
    path.targetMach = 0.74;
    path.targetIsCas = 1;
    path.verticalDeviation = -120;
    const VnavPathValues v = fmsVnavPath(b.aircraft);
    EXPECT_TRUE(v.available);
    EXPECT_EQ(v.targetAltitude, 12000);
    EXPECT_EQ(v.phase, 1);
    EXPECT_EQ(v.previousPhase, 5);
    EXPECT_EQ(v.targetCas, 280);
    EXPECT_DOUBLE_EQ(v.targetMach, 0.74);
    EXPECT_TRUE(v.targetIsCas);
    EXPECT_EQ(v.verticalDeviation, -120);
    ap.pressVnav();
    // The same press engages once computed is 1.
    EXPECT_EQ(ap.pitchMode, PITCH_VNAV);

    // The autopilot's phase reaches the FMS's record; its deceleration flag
    // stays with the guidance's own values.
    setFmsVnavPhase(b.aircraft, 4);
    // The phase set through the guidance lands in the same record the path reference points to.
    EXPECT_EQ(path.phase, 4);
    setFmsVnavDecelerating(b.aircraft, true);
    EXPECT_TRUE(fmsVnavPath(b.aircraft).decelerating);
}

// The takeoff, thrust-limit and approach-reference values are set directly in the FMS's global
// records and read back through the guidance's query functions.
TEST(AutopilotFmsReads, TakeoffSpeedsThrustAndApproachFromTheFmsRecords) {
    AutopilotBed b;
    takeoffData.selectedV1 = 142;
    takeoffData.selectedVr = 145;
    takeoffData.selectedV2 = 151;
    thrustLimits.mode = THRUST_MODE_CLB;
    thrustLimits.n1Limit1 = 91.5f;
    thrustLimits.goAroundReduced = 1;
    approachRef.flapSetting = 30;
    approachRef.vref = 138;

    const TakeoffSpeeds v = fmsTakeoffSpeeds(b.aircraft);
    EXPECT_EQ(v.v1, 142);
    EXPECT_EQ(v.vr, 145);
    EXPECT_EQ(v.v2, 151);
    EXPECT_EQ(fmsThrustMode(b.aircraft), THRUST_MODE_CLB);
    EXPECT_FLOAT_EQ(fmsN1Limit(b.aircraft), 91.5f);
    const ApproachRefValues a = fmsApproachRef(b.aircraft);
    EXPECT_EQ(a.landingFlaps, 30);
    EXPECT_EQ(a.vref, 138);
    EXPECT_EQ(fmsActivePlan(b.aircraft), &b.aircraft->fms()->route.actFpl);

    b.ap->updateAutothrottle();
    // updateAutothrottle takes its N1 limit from the FMS's 91.5.
    EXPECT_FLOAT_EQ(b.ap->n1Limit, 91.5f) << "the autothrottle's N1 limit";
    setFmsThrustMode(b.aircraft, THRUST_MODE_TO);
    EXPECT_EQ(thrustLimits.mode, THRUST_MODE_TO);
    clearFmsReducedGoAroundThrust(b.aircraft);
    EXPECT_EQ(thrustLimits.goAroundReduced, 0);
}

// With the FMS slot set to null, every query returns a reset value, even with the FMS's records
// filled in, and every write is dropped.
TEST(AutopilotFmsReads, WithoutAnFmsTheResetValuesHold) {
    AutopilotBed b;
    Fms* fms = b.aircraft->fms();
    fms->actVnav.computed = 1;
    fms->actVnav.targetAltitude = 9000;
    takeoffData.selectedV2 = 151;
    thrustLimits.mode = THRUST_MODE_CLB;
    thrustLimits.n1Limit1 = 91.5f;
    approachRef.vref = 138;

    // Only the slot is emptied; the Fms object and its records stay as they were set above.
    b.aircraft->systems[SLOT_FMS] = nullptr;
    const VnavPathValues v = fmsVnavPath(b.aircraft);
    EXPECT_FALSE(v.available);
    EXPECT_EQ(v.targetAltitude, 0);
    EXPECT_FALSE(fmsVnavAvailable(b.aircraft));
    EXPECT_EQ(fmsTakeoffSpeeds(b.aircraft).v2, 0);
    EXPECT_EQ(fmsThrustMode(b.aircraft), THRUST_MODE_NONE);
    // The reset N1 limit is 95, not the 91.5 in the records.
    EXPECT_FLOAT_EQ(fmsN1Limit(b.aircraft), 95.0f);
    EXPECT_EQ(fmsApproachRef(b.aircraft).vref, 0);
    EXPECT_EQ(fmsActivePlan(b.aircraft), nullptr);
    EXPECT_EQ(fmsPerfValues(b.aircraft).restrictionSpeed, 0);
    // Writes into an empty slot go nowhere.
    setFmsThrustMode(b.aircraft, THRUST_MODE_TO);
    setFmsVnavPhase(b.aircraft, 4);
    EXPECT_EQ(thrustLimits.mode, THRUST_MODE_CLB);
    EXPECT_EQ(fms->actVnav.phase, 0);
    // The FMS is put back in its slot before the bed is destroyed.
    b.aircraft->systems[SLOT_FMS] = fms;
}
