#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/PathAngle.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "host/KeyEvents.h"
#include "nav/GcNav.h"
#include "systems/Adc.h"
#include "systems/Gps.h"
#include "systems/Mechanisation.h"
#include "tests/fms/RouteRig.h"
#include "tests/support/FmsSetup.h"

namespace {

constexpr std::uint32_t PAUSE_EVENT = 65794;

// XALP to XBRV over fifteen fixes 10 NM apart, active, PERF INIT complete
// with a 35000 ft cruise, airborne. Nothing ticks after the set-up: the test
// sets the readings and runs one VNAV computation at a time. T/C and T/D lie
// beyond the route unless the test places them.
class Vnav : public ::testing::Test {
protected:
    Vnav() : fms(rig.fms), adc(*rig.aircraft->adc()), ap(*rig.aircraft->autopilot()) {
        rig.build().origin("XALP").destination("XBRV");
        rig.appendFixesTo(15, 48.5, 11.0);
        rig.build().activate().exec();
        completePerfInit(rig.aircraft, {50, 35000, 5000});
        rig.aircraft->mechanisation()->onGround = 0;
        rig.aircraft->mechanisation()->flapAngle = 0;
        adc.maxSpeed = 400;
        adc.minManoeuvreSpeed = 100;
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->summaries[0].topOfClimb.distance = 5000;
            d->summaries[0].topOfDescent.distance = 6000;
            d->cruiseLimitedTarget.mach[0] = 0;  // the cruise target is a CAS
        }
        rig.bed.sim().keyEvents().addListener([this](std::uint32_t event, std::uint32_t) {
            pauses += event == PAUSE_EVENT;
        });
        rig.clearMessages();
    }

    FlightPlan& act() { return rig.act(); }
    VnavPath& run(bool modified = false) {
        // The cases set the legs by hand, which the FMS's own writers announce.
        rig.mod().legsChanged();
        act().legsChanged();
        fms.updateVnav(modified);
        return modified ? fms.modVnav : fms.actVnav;
    }
    void cruising(PerfData& p) {
        p.cruisePhase = p.topOfClimbPassed = 1;
        p.descentPhase = 0;
    }
    void descending(PerfData& p, bool path) {
        p.cruisePhase = p.topOfClimbPassed = p.descentPhase = 1;
        p.pathDescentInEffect = p.pathDescentSelected = path;
    }
    // The active record in a path descent past T/D, without a speed restriction.
    PerfData& pathDescentUnderway() {
        PerfData& p = fms.actPerf;
        descending(p, true);
        p.descentRestrictionSpeed = 0;
        p.summaries[0].topOfDescent.distance = 0;
        return p;
    }
    void constrain(int leg, std::int32_t kind, std::int32_t altitude, std::int32_t predicted) {
        VnavRecord& v = act().legs[leg].vnav;
        v.altitudeValid = 1;
        v.altitudeType = kind;
        v.altitude = altitude;
        v.predictedAltitude = predicted;
    }
    // NM along the plan from its start to the FMS position.
    double flownAlongPlan() {
        const FlightPlan& plan = act();
        double before = 0;
        for (int i = 0; i < plan.activeLegIndex; ++i) before += plan.legs[i].distance;
        const Waypoint start = plan.legStartFix(plan.activeLegIndex);
        const Waypoint& fix = plan.legs[plan.activeLegIndex].wpt;
        double cross = 0, along = 0;
        gcCrossTrack(start.latitude, start.longitude, fix.latitude, fix.longitude, fmsPosition.latitude,
                     fmsPosition.longitude, cross, along);
        return before + along;
    }
    bool shown(const std::string& text) const { return rig.shown(text); }
    // A hold after leg `entry`, its fix at 10000 ft when constrained, 5000 ft
    // at or above on the leg after it and 3000 ft at the last fix, the first
    // descent leg; the aircraft at 10000 ft. Returns the NM along the plan to
    // the hold's fix.
    double holdBeforeFiveThousand(int entry, bool constrained) {
        FlightPlan& plan = act();
        if (constrained) constrain(entry, ALTITUDE_AT, 10000, 0);
        EXPECT_TRUE(plan.insertHoldAt(entry));
        EXPECT_TRUE(plan.legs[entry + 1].isHold());
        if (constrained) constrain(entry + 1, ALTITUDE_AT, 10000, 0);
        constrain(entry + 2, ALTITUDE_AT_OR_ABOVE, 5000, 0);
        const int last = plan.legCount() - 1;
        constrain(last, ALTITUDE_AT, 3000, 0);
        plan.descentStartFound = 1;
        plan.descentStartIndex = last;
        adc.baroAltitude = 10000;
        double atFix = 0;
        for (int i = 0; i <= entry + 1; ++i) atFix += plan.legs[i].distance;
        return atFix;
    }

    RouteRig rig;
    Fms& fms;
    Adc& adc;
    Autopilot& ap;
    int pauses = 0;
};

}  // namespace

// Cruise 35000 ft, no constraint: the climb phase from a fresh record.
TEST_F(Vnav, ClimbPhaseAgainstTheCruiseAltitude) {
    struct Row {
        float altitude;
        int phase;
    };
    for (const Row& row : {Row{34500, 1}, Row{34501, 3}, Row{35000, 3}, Row{35001, 5}}) {
        fms.actVnav.reset();
        fms.actPerf.cruisePhase = 0;
        adc.baroAltitude = row.altitude;
        const VnavPath& r = run();
        EXPECT_TRUE(r.computed);
        EXPECT_EQ(r.targetAltitude, 35000) << row.altitude;
        EXPECT_EQ(r.phase, row.phase) << row.altitude;
    }
}

// Without complete performance data or a route the record is reset.
TEST_F(Vnav, AFailedPreconditionResetsTheRecord) {
    adc.baroAltitude = 20000;
    ASSERT_TRUE(run().computed);
    fms.actPerf.costIndex = -1;
    const VnavPath& r = run();
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(r.targetAltitude, 0);
    EXPECT_EQ(r.phase, 0);
    fms.actPerf.costIndex = 50;
    fms.routeReady = 0;
    EXPECT_FALSE(run().computed);
}

// How far the predictions miss a constraint, rounded to 10 ft: a climb
// constraint predicted 17 ft low gives -10, 25 ft high 0; a descent
// constraint predicted 15 ft high gives 20. The climb constraint is the target.
TEST_F(Vnav, ConstraintExcessRoundedToTenFeet) {
    adc.baroAltitude = 12000;
    constrain(4, ALTITUDE_AT, 20000, 19983);
    VnavPath& r = run();
    EXPECT_TRUE(r.climbConstraintFound);
    EXPECT_EQ(r.climbConstraintLeg, 4);
    EXPECT_EQ(r.climbConstraintExcess, -10);
    EXPECT_EQ(r.targetAltitude, 20000);
    constrain(4, ALTITUDE_AT, 20000, 20025);
    EXPECT_EQ(run().climbConstraintExcess, 0);

    act().legs[4].vnav.altitudeValid = 0;
    descending(fms.actPerf, false);
    fms.actPerf.summaries[0].topOfDescent.distance = 0;
    adc.baroAltitude = 30000;
    constrain(9, ALTITUDE_AT, 10000, 10015);
    const VnavPath& d = run();
    EXPECT_TRUE(d.descentConstraintFound);
    EXPECT_EQ(d.descentConstraintLeg, 9);
    EXPECT_EQ(d.descentConstraintExcess, 20);
    EXPECT_EQ(d.targetAltitude, 10000);
    EXPECT_EQ(d.phase, 2) << "above the target in a speed descent";
}

// 9 kt above the target does not raise "DRAG REQUIRED" but keeps it; 10 kt
// raises it (phase 5); below 8 kt above it goes.
TEST_F(Vnav, DragRequiredBetweenItsThresholds) {
    cruising(fms.actPerf);
    ap.pitchMode = PITCH_VNAV;
    adc.baroAltitude = 35500;
    adc.ias = 0;
    const int target = run().targetCas;
    ASSERT_EQ(fms.actVnav.phase, 5);
    ASSERT_TRUE(fms.actVnav.targetIsCas);
    struct Row {
        float above;
        bool shown;
    };
    for (const Row& row : {Row{9, false}, Row{10, true}, Row{9, true}, Row{8, true}, Row{7.9f, false}}) {
        adc.ias = float(target) + row.above;
        run();
        EXPECT_EQ(shown("DRAG REQUIRED"), row.shown) << row.above << " kt above";
        EXPECT_EQ(bool(fms.actPerf.dragRequiredShown), row.shown) << row.above;
    }
    // Near the maximum speed it is raised whatever the target.
    adc.ias = float(target);
    adc.maxSpeed = float(target) + 5;
    run();
    EXPECT_TRUE(shown("DRAG REQUIRED"));
}

// "pauseAtTod" with the default 20 NM: one pause event, once.
TEST_F(Vnav, PausesOnceTwentyMilesBeforeTheTopOfDescent) {
    cruising(fms.actPerf);
    adc.baroAltitude = 35000;
    fms.pauseAtTod = 1;
    const double here = flownAlongPlan();
    fms.actPerf.summaries[0].topOfDescent.distance = float(here + 20.5);
    run();
    EXPECT_EQ(pauses, 0) << "20.5 NM before";
    fms.actPerf.summaries[0].topOfDescent.distance = float(here + 19.9);
    run();
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(fms.todPauseDone);
    run();
    fms.actPerf.descentPhase = 1;
    run();
    EXPECT_EQ(pauses, 1) << "the pause happens once";
}

// The modified computation computes but never acts: no message, no pitch
// mode, no thrust mode, no pause, where the active one does all of these.
TEST_F(Vnav, TheModifiedComputationIsSilent) {
    for (PerfData* p : {&fms.modPerf, &fms.actPerf}) cruising(*p);
    ap.pitchMode = PITCH_VNAV;
    adc.baroAltitude = 35500;
    adc.ias = 390;
    fms.pauseAtTod = 1;
    const double here = flownAlongPlan();
    for (PerfData* p : {&fms.modPerf, &fms.actPerf}) p->summaries[0].topOfDescent.distance = float(here + 3);
    ap.setMcpAltitude(35000);
    thrustLimits.mode = THRUST_MODE_CLB;
    const VnavPath& m = run(true);
    EXPECT_TRUE(m.computed);
    EXPECT_EQ(m.phase, 5);
    EXPECT_TRUE(fms.messages.empty()) << fms.messages.back().text;
    EXPECT_EQ(pauses, 0);
    EXPECT_FALSE(fms.todPauseDone);
    EXPECT_EQ(ap.pitchMode, PITCH_VNAV);
    EXPECT_EQ(thrustLimits.mode, THRUST_MODE_CLB);

    run(false);
    EXPECT_TRUE(shown("DRAG REQUIRED"));
    EXPECT_TRUE(shown("RESET MCP ALT")) << "within 5 NM of T/D with the MCP at the cruise altitude";
    EXPECT_EQ(pauses, 1);
}

// Speed targets: 280 kt in the climb under the 250 kt restriction below
// 10000 ft; VREF 130 + 5 at flaps 30 caps the descent target; with the flaps
// out the target is a CAS.
TEST_F(Vnav, TargetSpeedRestrictionAndApproachCap) {
    PerfData& p = fms.actPerf;
    p.cruisePhase = 0;
    p.climbLimitedTarget.cas[0] = p.climbTarget.cas[0] = 280;
    p.climbLimitedTarget.mach[0] = 0;
    p.climbTarget.mach[0] = 0.74;
    p.climbRestrictionAltitude = 10000;
    p.climbRestrictionSpeed = 250;
    adc.grossWeight = 100000;
    adc.baroAltitude = 8000;
    VnavPath& r = run();
    EXPECT_TRUE(r.targetIsCas);
    EXPECT_EQ(r.targetCas, 250);
    adc.baroAltitude = 11000;
    EXPECT_EQ(run().targetCas, 280) << "above the restriction";

    descending(p, false);
    p.descentLimitedTarget.cas[0] = p.descentTarget.cas[0] = 250;
    p.descentLimitedTarget.mach[0] = 0.78;
    p.descentLimitedTarget.machControls = 1;
    p.descentRestrictionSpeed = 0;
    approachRef.vref = 130;
    approachRef.windCorrection = 5;
    approachRef.flapSetting = 30;
    adc.baroAltitude = 3000;
    rig.aircraft->mechanisation()->flapAngle = 30;
    run();
    EXPECT_TRUE(r.targetIsCas) << "flaps out";
    EXPECT_EQ(r.targetCas, 135);
    rig.aircraft->mechanisation()->flapAngle = 15;
    run();
    EXPECT_GT(r.targetCas, 135) << "flaps short of the VREF's setting";
    approachRef.reset();
}

// A leg's speed constraint holds where the predictions fly the leg at it,
// whatever the phase VNAV is in: a cruise leg's in the descent too (T/D
// reached early), a descent leg's from its deceleration point in the cruise
// too (the cruise lasting beyond the predictions' T/D, as at a go-around's
// missed-approach altitude); and one passed caps the constrained legs after
// it unless it was a climb's. Cruise 280 kt, descent 260 kt, at 12000 ft;
// the active leg's constraint 230 kt, or 245 after a leg's 230 kt.
TEST_F(Vnav, LegSpeedConstraintsHoldWhereThePredictionsFlyThem) {
    struct Row {
        const char* what;
        bool descent;         // the phase: descent, else cruise
        bool cruiseLeg;       // the active leg is a cruise leg
        double deceleration;  // NM before its fix its deceleration begins (0: none)
        std::int32_t passed;  // the leg before: its 230 kt's predicted phase (-1: none)
        int target;
    };
    const Row rows[] = {
        {"a cruise leg in the cruise", false, true, 0, -1, 230},
        {"a cruise leg in the descent", true, true, 0, -1, 230},
        {"a descent leg in the cruise, past its deceleration point", false, false, 12, -1, 230},
        {"a descent leg in the cruise, short of it", false, false, 8, -1, 280},
        {"a descent leg in the descent, short of it", true, false, 8, -1, 260},
        {"after a cruise leg's 230 kt", true, false, 8, ALTITUDE_PHASE_OTHER, 230},
        {"after a descent leg's 230 kt", true, false, 8, ALTITUDE_PHASE_DESCENT, 230},
        {"after a climb leg's 230 kt", true, false, 8, ALTITUDE_PHASE_CLIMB, 260},
    };
    adc.grossWeight = 100000;
    adc.baroAltitude = 12000;
    for (const Row& row : rows) {
        PerfData& p = fms.actPerf;
        if (row.descent) descending(p, false);
        else cruising(p);
        p.cruiseLimitedTarget.cas[0] = p.cruiseTarget.cas[0] = 280;
        p.descentLimitedTarget.cas[0] = p.descentTarget.cas[0] = 260;
        p.descentLimitedTarget.mach[0] = p.descentTarget.mach[0] = 0;
        p.descentRestrictionSpeed = 0;
        p.vnavSpeedLimit = 0;
        FlightPlan& plan = act();
        plan.activeLegIndex = 5;
        FlightPlanLeg& leg = plan.legs[5];
        leg.cruiseFlag = row.cruiseLeg;
        leg.vnav.speedValid = 1;
        leg.vnav.speed = row.passed < 0 ? 230 : 245;
        leg.vnav.speedValue = row.deceleration;
        leg.vnav.predictedPhase = row.cruiseLeg ? ALTITUDE_PHASE_OTHER : ALTITUDE_PHASE_DESCENT;
        VnavRecord& before = plan.legs[4].vnav;
        before.speedValid = row.passed >= 0;
        before.speed = 230;
        before.predictedPhase = row.passed;
        fms.lnavState.distanceToGo = 10;
        const VnavPath& r = run();
        EXPECT_TRUE(r.targetIsCas) << row.what;
        EXPECT_EQ(r.targetCas, row.target) << row.what;
    }
}

// Path descent: the deviation from the path is clamped to 9999 ft, and
// before T/D the path lies no higher than the cruise altitude.
TEST_F(Vnav, PathDeviationClampAndCruiseCap) {
    PerfData& p = fms.actPerf;
    cruising(p);
    p.pathDescentInEffect = p.pathDescentSelected = 1;
    p.descentRestrictionSpeed = 0;
    p.summaries[0].topOfDescent.distance = float(flownAlongPlan() + 1.0);  // just ahead
    const int a = act().activeLegIndex;
    act().legs[a].vnav.altitude = 20000;  // carried back from the constraint
    constrain(a + 1, ALTITUDE_AT, 1000, 0);
    act().legs[a + 1].vnav.pathAngle = 0;
    adc.baroAltitude = 30000;
    const VnavPath& r = run();
    EXPECT_GT(r.pathAngle, 0.0);
    EXPECT_EQ(r.verticalDeviation, 9999) << "29000 ft above a level reference";

    act().legs[a + 1].vnav.pathAngle = 89;
    run();
    EXPECT_EQ(r.verticalDeviation, 30000 - 35000) << "the path at the cruise altitude, not far above it";
}

// Path descent: "DES PATH UNACHIEVABLE" above 7.1 degrees to the next
// constraint, kept down to 6.9, never within 1.0 NM of it.
TEST_F(Vnav, DesPathUnachievableBetweenItsThresholds) {
    pathDescentUnderway();
    ap.pitchMode = PITCH_VNAV;
    FlightPlan& plan = act();
    const int a = plan.activeLegIndex;
    plan.descentStartFound = 1;
    plan.descentStartIndex = a;
    constrain(a, ALTITUDE_AT, 10000, 0);
    // The aircraft on the leg's course, 5 NM short of its fix.
    const Waypoint start = plan.legStartFix(a);
    const Waypoint& fix = plan.legs[a].wpt;
    const double length = gcDistance(start.latitude, start.longitude, fix.latitude, fix.longitude);
    auto placeShortOfFix = [&](double nm) {
        gcIntermediatePoint(start.latitude, start.longitude, fix.latitude, fix.longitude, 1.0 - nm / length,
                            fmsPosition.latitude, fmsPosition.longitude);
    };
    placeShortOfFix(5.0);
    adc.baroAltitude = 10000;
    const double distance = run().constraintDistance;
    // Flown round the turn at the fix: shorter by what the arc saves.
    FlightPlan::FlyByEnds ends;
    const double saved = plan.flyByEnds(a, ends) && ends.out ? ends.outStraight - ends.outArc : 0.0;
    ASSERT_NEAR(distance, 5.0 - saved, 0.1);
    auto altitudeFor = [&](double degrees) {
        return float(10000.0 + std::tan(degrees / 57.29577951308232) * distance * 6079.3965);
    };
    struct Row {
        double angle;
        bool shown;
    };
    for (const Row& row : {Row{7.0, false}, Row{7.2, true}, Row{6.95, true}, Row{6.85, false}}) {
        adc.baroAltitude = altitudeFor(row.angle);
        run();
        EXPECT_NEAR(fms.actVnav.requiredPathAngle, row.angle, 0.01);
        EXPECT_EQ(shown("DES PATH UNACHIEVABLE"), row.shown) << row.angle << " degrees";
    }
    placeShortOfFix(0.999);
    adc.baroAltitude = 12000;  // far steeper than 7.1 degrees
    run();
    EXPECT_LE(fms.actVnav.constraintDistance, 1.0);
    EXPECT_FALSE(shown("DES PATH UNACHIEVABLE")) << "1.0 NM from the constraint";
}

// An at-or-below constraint more than 100 ft above the aircraft is passed
// over: the next constraint becomes the descent target.
TEST_F(Vnav, ACeilingAboveTheAircraftIsPassedOver) {
    pathDescentUnderway();
    FlightPlan& plan = act();
    plan.descentStartFound = 1;
    plan.descentStartIndex = plan.activeLegIndex;
    constrain(6, ALTITUDE_AT_OR_BELOW, 15000, 0);
    constrain(9, ALTITUDE_AT, 8000, 0);
    struct Row {
        float altitude;
        int target;
    };
    for (const Row& row : {Row{14800, 8000}, Row{15000, 15000}}) {
        fms.actVnav.reset();
        adc.baroAltitude = row.altitude;
        const int target = fms.computeVnavDescentPath(false, 0);
        EXPECT_EQ(target, row.target) << row.altitude;
        EXPECT_EQ(fms.actVnav.descentConstraintLeg, row.target == 8000 ? 9 : 6) << row.altitude;
    }
}

// A hold as the active leg in the speed-restriction zone takes the angle
// and altitude from the leg after it, and the plan is left as it was.
TEST_F(Vnav, AHoldInTheRestrictionZoneReadsTheNextLeg) {
    PerfData& p = fms.actPerf;
    descending(p, true);
    p.descentRestrictionAltitude = 10000;
    p.descentRestrictionSpeed = 240;
    FlightPlan& plan = act();
    const int a = plan.activeLegIndex;
    plan.legs[a].trmLeg.legType = LEG_HM;
    plan.legs[a].pathMode = PATH_INTERCEPT;  // nothing flown along it
    // Its length laid for the leg, not round the turn it no longer ends in.
    const Waypoint start = plan.legStartFix(a);
    const Waypoint& fix = plan.legs[a].wpt;
    plan.legs[a].distance = gcDistance(start.latitude, start.longitude, fix.latitude, fix.longitude);
    constrain(a, ALTITUDE_AT, 13000, 0);
    constrain(a + 1, ALTITUDE_AT, 12000, 0);
    plan.legs[a].vnav.pathAngle = 0;
    plan.legs[a + 1].vnav.pathAngle = 3;
    const int legs = plan.legCount();
    p.summaries[0].topOfDescent.distance = 0;
    adc.baroAltitude = 14000;
    fms.computeVnavDescentPath(false, 0);
    const VnavPath& r = fms.actVnav;
    ASSERT_FALSE(r.todFound);
    const float rest = float(plan.legs[a + 1].distance);
    EXPECT_NEAR(r.pathAngle, flightPathAngle(14000, 12000, rest), 1e-4);
    EXPECT_NEAR(r.verticalDeviation, 14000 - altitudeChangeAtAngle(12000, rest, 3), 1.0);
    EXPECT_EQ(plan.legCount(), legs);
    EXPECT_EQ(plan.legs[a].trmLeg.legType, LEG_HM);
    EXPECT_EQ(plan.activeLegIndex, a);
}

// In VNAV, a climb constraint the predictions miss by more than 200 ft
// raises "UNABLE NEXT ALTITUDE" until they meet it within 100 ft.
TEST_F(Vnav, UnableNextAltitude) {
    ap.pitchMode = PITCH_VNAV;
    ap.setMcpAltitude(35000);  // cleared up to the cruise altitude
    fms.actPerf.cruisePhase = 0;
    adc.baroAltitude = 15000;
    const int a = act().activeLegIndex;
    struct Row {
        std::int32_t predicted;
        bool shown;
    };
    for (const Row& row : {Row{19800, false}, Row{19799, true}, Row{20099, true}, Row{20100, false}}) {
        constrain(a, ALTITUDE_AT, 20000, row.predicted);
        run();
        EXPECT_EQ(shown("UNABLE NEXT ALTITUDE"), row.shown) << row.predicted;
    }
    constrain(a, ALTITUDE_AT, 20000, 15000);
    run(true);
    EXPECT_FALSE(shown("UNABLE NEXT ALTITUDE")) << "the modified computation";
}

// Climbing in VNAV (phase 1, FL350 ahead) at 15000 ft with the MCP altitude
// turned below the aircraft: passed without a capture range to enter, it is
// captured at once, "RESET MCP ALT" (the flight tests see ALT ACQ engage;
// this rig has no guidance for it). Within 150 ft the capture range is the
// autopilot's; out of VNAV, and in the modified computation, nothing is said.
TEST_F(Vnav, AnMcpAltitudeBelowTheVnavClimbIsCapturedAtOnce) {
    struct Row {
        float mcp;
        int pitch;
        bool modified;
        bool captured;
    } rows[] = {
        {12000, PITCH_VNAV, false, true},
        {14800, PITCH_VNAV, false, true},
        {14900, PITCH_VNAV, false, false},  // the autopilot's own capture range, 150 ft
        {16000, PITCH_VNAV, false, false},
        {12000, PITCH_LVL_CHG, false, false},
        {12000, PITCH_VNAV, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mcp);
        SCOPED_TRACE(row.modified ? "modified" : row.pitch == PITCH_VNAV ? "VNAV" : "LVL CHG");
        rig.clearMessages();
        fms.actPerf.cruisePhase = fms.modPerf.cruisePhase = 0;
        adc.baroAltitude = 15000;
        ap.setMcpAltitude(35000);
        ap.pitchMode = row.pitch;
        ASSERT_EQ(run(row.modified).phase, 1);
        ap.setMcpAltitude(row.mcp);
        run(row.modified);
        EXPECT_EQ(shown("RESET MCP ALT"), row.captured);
    }
}

// Path descent selected on a plan without a descent leg: "PATH DES NOT
// AVAILABLE" within 5 NM of T/D; at T/D the path descent is dropped.
TEST_F(Vnav, PathDescentNotAvailableWithoutADescentLeg) {
    PerfData& p = fms.actPerf;
    cruising(p);
    p.pathDescentSelected = p.pathDescentInEffect = 1;
    act().descentStartFound = 0;
    adc.baroAltitude = 35000;
    const double here = flownAlongPlan();
    p.summaries[0].topOfDescent.distance = float(here + 5.5);
    run();
    EXPECT_FALSE(shown("PATH DES NOT AVAILABLE")) << "5.5 NM before T/D";
    p.summaries[0].topOfDescent.distance = float(here + 4.5);
    run();
    EXPECT_TRUE(shown("PATH DES NOT AVAILABLE"));
    p.summaries[0].topOfDescent.distance = float(here - 0.5);
    run();
    EXPECT_TRUE(p.descentPhase);
    EXPECT_FALSE(p.pathDescentInEffect);
}

// In the descent, a "T/D-" point ahead on the active leg (and none on the
// constraint's leg) is the top of descent taken over: its altitude is the
// target, the distance to it what is left of it on the leg, and the
// deviation, level there, the height above it. Once passed it no longer
// counts.
TEST_F(Vnav, ATopOfDescentPointAheadOnTheActiveLeg) {
    pathDescentUnderway();
    FlightPlan& plan = act();
    const int a = plan.activeLegIndex;
    constrain(a + 3, ALTITUDE_AT, 5000, 0);
    plan.descentStartFound = 1;
    plan.descentStartIndex = a + 3;
    double legStart = 0;
    for (int i = 0; i < a; ++i) legStart += plan.legs[i].distance;
    plan.makePointAtDistance(legStart + 6.0, "T/D-8000");
    ASSERT_EQ(plan.legs[a].pseudoWaypoints.size(), 1u);
    // Where the point lies along the leg's great circle.
    const PilotPoint& point = plan.legs[a].pseudoWaypoints[0];
    const Waypoint start = plan.legStartFix(a);
    double cross = 0, pointAlong = 0;
    gcCrossTrack(start.latitude, start.longitude, plan.legs[a].wpt.latitude, plan.legs[a].wpt.longitude,
                 point.latitude, point.longitude, cross, pointAlong);
    ASSERT_NEAR(pointAlong, 6.0, 0.05);
    adc.baroAltitude = 8000;
    struct Row {
        double flownOnLeg;  // NM, as LNAV measures it
        bool taken;
    };
    for (const Row& row : {Row{2.5, true}, Row{pointAlong - 0.01, true}, Row{pointAlong + 0.01, false}}) {
        fms.lnavState.legAlongTrack = row.flownOnLeg;
        fms.actVnav.reset();
        const std::int32_t target = fms.computeVnavDescentPath(false, 0);
        const VnavPath& r = fms.actVnav;
        EXPECT_EQ(bool(r.todFound), row.taken) << row.flownOnLeg;
        EXPECT_EQ(target, row.taken ? 8000 : 5000) << row.flownOnLeg;
        if (!row.taken) continue;
        EXPECT_EQ(r.todName, "T/D-8000");
        EXPECT_NEAR(r.distanceToTod, pointAlong - row.flownOnLeg, 1e-9) << row.flownOnLeg;
    }
    // Through updateVnav, level 60 ft above the point's altitude: the
    // deviation is that height.
    fms.lnavState.legAlongTrack = 2.5;
    adc.baroAltitude = 8060;
    const VnavPath& r = run();
    EXPECT_TRUE(r.todFound);
    EXPECT_EQ(r.targetAltitude, 8000);
    EXPECT_EQ(r.verticalDeviation, 60);
}

// A level stretch of the path (the active leg and the one before it at
// altitudes within 30 ft, no "T/D-" point) is a top of descent at the lower
// of the two: named after it, reached after the rest of the active leg and
// every later leg before the constraint at the same altitude (within 20 ft).
TEST_F(Vnav, ALevelStretchIsATopOfDescent) {
    pathDescentUnderway();
    FlightPlan& plan = act();
    plan.activeLegIndex = 3;
    const int a = plan.activeLegIndex;
    ASSERT_LT(a + 4, plan.legCount());
    constrain(a + 4, ALTITUDE_AT, 5000, 0);
    struct Row {
        std::int32_t before, active;  // altitudes 1 of the leg before and of the active leg
        bool level;
    };
    for (const Row& row : {Row{9000, 9029, true}, Row{9029, 9000, true}, Row{9000, 9030, false}}) {
        plan.legs[a - 1].vnav.altitude = row.before;
        plan.legs[a].vnav.altitude = row.active;
        plan.legs[a + 1].vnav.altitude = row.active + 19;  // level with it
        plan.legs[a + 2].vnav.altitude = 7000;             // lower
        plan.legs[a + 3].vnav.altitude = row.active - 10;  // level again
        fms.lnavState.distanceToGo = 3.5;
        adc.baroAltitude = 9000;
        fms.actVnav.reset();
        const std::int32_t target = fms.computeVnavDescentPath(false, 0);
        const VnavPath& r = fms.actVnav;
        EXPECT_EQ(bool(r.todFound), row.level) << row.before << "/" << row.active;
        if (!row.level) {
            EXPECT_EQ(target, 5000) << "the constraint";
            continue;
        }
        EXPECT_EQ(target, 9000);
        EXPECT_EQ(r.todName, "T/D-9000");
        EXPECT_NEAR(r.distanceToTod, 3.5 + plan.legs[a + 1].distance + plan.legs[a + 3].distance, 1e-6);
    }
}

// Reaching T/D with the CRZ page shown brings up the DES page, from the
// climb and from the cruise; with another page shown it stays.
TEST_F(Vnav, TheTopOfDescentTurnsTheCruisePageToTheDescentPage) {
    adc.liftOffTime = rig.aircraft->getTime() - 60000;  // long airborne
    struct Row {
        bool cruising;
        std::int32_t shown, after;
    };
    for (const Row& row : {Row{false, PAGE_CRZ, PAGE_DES}, Row{true, PAGE_CRZ, PAGE_DES},
                           Row{true, PAGE_RTE_LEGS, PAGE_RTE_LEGS}}) {
        PerfData& p = fms.actPerf;
        p.cruisePhase = p.topOfClimbPassed = row.cruising;
        p.descentPhase = 0;
        adc.baroAltitude = row.cruising ? 35000 : 30000;
        p.summaries[0].topOfDescent.distance = float(flownAlongPlan() + 1.0);
        fms.page = row.shown;
        run();
        EXPECT_FALSE(p.descentPhase) << "1 NM before T/D";
        EXPECT_EQ(fms.page, row.shown);
        p.summaries[0].topOfDescent.distance = float(flownAlongPlan() - 0.1);
        run();
        EXPECT_TRUE(p.descentPhase) << row.cruising;
        EXPECT_EQ(fms.page, row.after) << row.cruising << " " << row.shown;
    }
}

// A hold at a fix constrained to 10000 ft with 5000 ft at or above after it.
// A hold has no length, so a top of descent at or just past its fix lies
// beyond the end of both the entry leg and the hold. From the entry leg
// until the hold is left the hold's altitude is the target, in a speed and
// in a path descent; after it the next constraint is.
TEST_F(Vnav, AHoldAtAConstrainedFixGovernsUntilItIsLeft) {
    FlightPlan& plan = act();
    const int entry = plan.activeLegIndex + 2, hold = entry + 1, after = entry + 2;
    const double atFix = holdBeforeFiveThousand(entry, true);

    struct Row {
        bool path;
        double todPastFix;  // NM
    };
    for (const Row& row : {Row{false, -5.0}, Row{false, 0.0}, Row{false, 0.5}, Row{true, -5.0}, Row{true, 0.0},
                           Row{true, 0.5}}) {
        PerfData& p = fms.actPerf;
        descending(p, row.path);
        p.descentRestrictionSpeed = 0;
        p.summaries[0].topOfDescent.distance = float(atFix + row.todPastFix);
        fms.actVnav.reset();
        for (int active : {entry, hold, entry, hold}) {
            plan.activeLegIndex = active;
            EXPECT_EQ(run().targetAltitude, 10000)
                << "path " << row.path << ", T/D " << row.todPastFix << " NM past the fix, leg " << active;
            EXPECT_EQ(fms.actVnav.descentConstraintLeg, active) << row.path << ' ' << row.todPastFix;
        }
        plan.activeLegIndex = after;
        EXPECT_EQ(run().targetAltitude, 5000) << "past the hold, path " << row.path << ", T/D " << row.todPastFix;
    }
}

// A hold at a fix without a constraint holds nothing up: the next constraint
// beyond the top of descent is the target.
TEST_F(Vnav, AHoldAtAnUnconstrainedFixLeavesTheSearchAtTheTopOfDescent) {
    FlightPlan& plan = act();
    const int entry = plan.activeLegIndex + 2, hold = entry + 1, after = entry + 2;
    const double atFix = holdBeforeFiveThousand(entry, false);
    PerfData& p = fms.actPerf;
    descending(p, false);
    p.descentRestrictionSpeed = 0;
    p.summaries[0].topOfDescent.distance = float(atFix + 0.5);
    for (int active : {entry, hold}) {
        plan.activeLegIndex = active;
        EXPECT_EQ(run().targetAltitude, 5000) << active;
        EXPECT_EQ(fms.actVnav.descentConstraintLeg, after) << active;
    }
}
