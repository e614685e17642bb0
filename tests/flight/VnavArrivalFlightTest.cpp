// VNAV into the whole flight's arrival (flight.sql's world: UY300, the STAR
// SOV1B and ILS 05 into XTAL) flown closed loop, the crew acting on the CDU
// and the MCP: DES NOW in cruise, and a speed constraint typed ahead of the
// STAR's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/AutopilotModes.h"
#include "core/Units.h"
#include "host/Scenario.h"
#include "host/world/Earth.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "tests/flight/ArrivalFlightBed.h"
#include "tests/flight/PathDescentBounds.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/VerticalBounds.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using namespace arrival;

// DES NOW on the DES page 30 NM before T/D, then EXEC: the descent begins at
// once, at about 1000 fpm towards the path (VNAV phase 5), instead of level
// at FL220 to the end of the cruise leg, and the DES page names the next
// constraint instead of a T/D at the cruise altitude. Down at 15000 ft
// (SOVIL's, at or below) before the path comes down to it, VNAV holds it
// until the path is there; past SOVIL it meets the path and follows it.
TEST(VnavArrivalFlight, DesNowStartsTheDescentAtOnceAndMeetsThePath) {
    ArrivalFlight b(BEKOS, KAT, 5);
    b.flyUntil(
        600, [&] { return b.activeIdent() == "MUDEK" && b.toTopOfDescent() <= 30; }, [] {});
    ASSERT_EQ(b.activeIdent(), "MUDEK");
    const double topOfDescentNm = b.toTopOfDescent();
    EXPECT_NEAR(topOfDescentNm, 30, 0.5);
    const double atDesNow = b.altitude();
    EXPECT_NEAR(atDesNow, ARRIVAL_CRUISE_FT, 50);
    b.cdu(
        "cdu key DES\nrun 0.2\nexpect cdu 12 |<FORECAST       DES NOW>|\n"
        "cdu key 6R\nrun 0.2\ncdu key EXEC\nrun 1\n");
    const std::vector<std::string> des = b.screen();
    ASSERT_EQ(des.size(), 14u);
    EXPECT_EQ(des[0], "  ACT ECON PATH DES 1/1 ");
    EXPECT_EQ(des[3], " TGT SPD        TO SOVIL") << "the next constraint, not a T/D at the cruise altitude";

    double descendingAfter = -1;
    double t = 1;
    b.flyUntil(
        60, [] { return false; },
        [&] {
            t += 0.05;
            if (descendingAfter < 0 && irs1VerticalSpeed(b.aircraft) < -500) descendingAfter = t;
        });
    const double vs = irs1VerticalSpeed(b.aircraft);
    std::printf("DES NOW %.1f NM before T/D: descending (below -500 fpm) %.1f s after EXEC, %.0f fpm a minute on\n",
                topOfDescentNm, descendingAfter, vs);
    EXPECT_GE(descendingAfter, 0) << "still level a minute after DES NOW";
    EXPECT_LE(descendingAfter, 10);
    EXPECT_NEAR(vs, -1000, 150) << "the descent towards the path";
    EXPECT_EQ(b.fms.actVnav.phase, 5);
    EXPECT_EQ(b.activeIdent(), "MUDEK") << "on the cruise leg still";

    // On to LARIK: never back up towards the cruise altitude, never below
    // SOVIL's altitude before SOVIL, and on the path past it.
    double highest = 0, lowestBeforeSovil = 1e9, worstOnPath = 0;
    bool phase1 = false, onPath = false, vnavLeft = false;
    b.flyUntil(
        1200, [&] { return b.activeIdent() == "OSMAN"; },
        [&] {
            if (b.activeIdent() != "OSMAN") vnavLeft |= b.ap->pitchMode != PITCH_VNAV;
            highest = std::max(highest, b.altitude());
            phase1 |= b.fms.actVnav.phase == 1;
            if (b.activeIdent() == "MUDEK" || b.activeIdent() == "SOVIL")
                lowestBeforeSovil = std::min(lowestBeforeSovil, b.altitude());
            if (b.activeIdent() == "LARIK" && b.fms.actVnav.phase == 6) onPath = true;
            if (onPath && b.altitude() > PATH_WATCHED_ABOVE_FT)
                worstOnPath = std::max(worstOnPath, double(std::abs(b.fms.actVnav.verticalDeviation)));
        });
    std::printf(
        "after DES NOW: highest %.0f ft, lowest before SOVIL %.0f ft, on the path past SOVIL %d, "
        "deviation %.0f ft at worst on it above 12500 ft\n",
        highest, lowestBeforeSovil, int(onPath), worstOnPath);
    EXPECT_LT(highest, atDesNow + 50) << "back up towards the cruise altitude";
    EXPECT_FALSE(phase1) << "VNAV climbing back to the cruise";
    EXPECT_GT(lowestBeforeSovil, 15000 - 150);
    EXPECT_TRUE(onPath);
    EXPECT_LE(worstOnPath, 400);
    EXPECT_FALSE(vnavLeft) << "VNAV left before LARIK";
    // LARIK's 10000 ft met at the MCP's: OSMAN's 5000 ft beyond it ends VNAV
    // on LARIK's sequencing (VNAV DISCONNECT), levelling off there.
    EXPECT_TRUE(b.ap->pitchMode == PITCH_ALT_ACQ || b.ap->pitchMode == PITCH_ALT_HOLD_CAPTURED) << b.ap->pitchMode;
}

// "250/" typed at SOVIL (the STAR's LARIK, 250 kt at 10000 ft, follows):
// past SOVIL the 250 kt it asked holds on the leg to LARIK, whose own
// 250 kt asks no deceleration; the A/T adds no thrust and the aircraft does
// not speed up between them. SOVIL itself is crossed faster, on an idle
// path that cannot slow it (DRAG REQUIRED), as VNAV slows only from the
// constraint's deceleration point on.
TEST(VnavArrivalFlight, ADescentSpeedConstraintHoldsOnToTheNextConstrainedFix) {
    ArrivalFlight b(KAT, MUDEK, 10);
    int line = 0;
    for (int i = b.plan().activeLegIndex; i < b.plan().legCount() && b.plan().legs[i].wpt.ident != "SOVIL"; ++i) ++line;
    ASSERT_LT(line, 5);
    b.cdu("cdu key LEGS\nrun 0.2\ncdu type 250/\ncdu key " + std::to_string(line + 1) +
          "R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");

    double targetBeforeSovil = 0, sovilIas = 0, sovilAltitude = 0;
    bool dragRequired = false;
    b.flyUntil(
        900, [&] { return b.activeIdent() == "LARIK"; },
        [&] {
            const double toGo = b.fms.lnavState.distanceToGo;
            if (b.activeIdent() == "SOVIL" && toGo > 10) targetBeforeSovil = b.fms.actVnav.targetCas;
            if (b.activeIdent() == "SOVIL" && toGo < 3) dragRequired |= b.messageSeen("DRAG REQUIRED");
            sovilIas = b.ias();
            sovilAltitude = b.altitude();
        });
    ASSERT_EQ(b.activeIdent(), "LARIK");

    int highestTarget = 0;
    double fastest = 0, fastestSlowed = 0, fastestSlowedAltitude = 0, mostThrust = 0, larikNm = 1e9, larikFeet = 0;
    bool slowed = false, dragRequiredBeforeLarik = false, vnavLeft = false;
    b.flyUntil(
        600, [&] { return b.activeIdent() != "LARIK"; },
        [&] {
            const double toLarik = host::distanceNm(b.world().flight.state.position, LARIK.at);
            if (toLarik < larikNm) {
                larikNm = toLarik;
                larikFeet = b.altitude();
            }
            if (toLarik < 3) dragRequiredBeforeLarik |= b.messageSeen("DRAG REQUIRED");
            vnavLeft |= b.activeIdent() == "LARIK" && b.ap->pitchMode != PITCH_VNAV;
            if (toLarik < 1) return;
            highestTarget = std::max(highestTarget, int(b.fms.actVnav.targetCas));
            fastest = std::max(fastest, b.ias());
            slowed |= b.ias() <= 251;
            if (slowed && b.ias() > fastestSlowed) {
                fastestSlowed = b.ias();
                fastestSlowedAltitude = b.altitude();
            }
            if (host::distanceNm(b.world().flight.state.position, SOVIL.at) > 1)
                mostThrust = std::max(mostThrust, b.n1());
        });
    std::printf(
        "250/ at SOVIL: crossed at %.1f kt, %.0f ft; past it VNAV's target %d kt at most, the speed %.1f kt "
        "at most, once down to 250 kt %.1f kt at most (at %.0f ft); N1 %.1f %% at most from 1 NM past it; "
        "LARIK crossed at %.0f ft, DRAG REQUIRED within 3 NM before it %d\n",
        sovilIas, sovilAltitude, highestTarget, fastest, fastestSlowed, fastestSlowedAltitude, mostThrust, larikFeet,
        int(dragRequiredBeforeLarik));
    EXPECT_GT(targetBeforeSovil, 250) << "SOVIL's constraint reached back before its deceleration";
    EXPECT_GT(sovilIas, 255) << "the idle path crosses SOVIL faster than it asks";
    EXPECT_TRUE(dragRequired);
    EXPECT_LE(highestTarget, 250);
    EXPECT_LE(fastest, sovilIas + 2) << "sped up past SOVIL";
    // LARIK's 10000 ft is met on the path, which idle cannot slow down to
    // 250 kt on: said before the fix. Flown at -1000 then -500 fpm from the
    // restriction's zone, it was crossed hundreds of feet high without a word.
    EXPECT_NEAR(larikFeet, 10000, 100) << "LARIK's AT altitude";
    EXPECT_TRUE(slowed || dragRequiredBeforeLarik) << "LARIK crossed fast without a word";
    EXPECT_LE(fastestSlowed, 258) << "sped up again between the two 250 kt constraints";
    EXPECT_LT(mostThrust, 45) << "the A/T added thrust past SOVIL";
    EXPECT_FALSE(vnavLeft) << "VNAV left before LARIK";
    // Met at the MCP's 10000 ft, LARIK's sequencing ends VNAV levelling off there.
    EXPECT_TRUE(b.ap->pitchMode == PITCH_ALT_ACQ || b.ap->pitchMode == PITCH_ALT_HOLD_CAPTURED) << b.ap->pitchMode;
}

// The path descent from FL220 past SOVIL towards LARIK (10000 ft) with the
// DES page's 240/10000: above 12000 ft on LARIK's leg the path is laid to
// the top of the restriction's zone. The VERT DEV that the DES page and the
// PFD show moves with the aircraft through the zone's top, without a jump:
// measured over the distance to the rest of the leg instead of the distance
// to the zone's top, it swung by some 5000 ft in the frame at 12000 ft.
TEST(VnavArrivalFlight, VerticalDeviationRunsOnThroughTheRestrictionZonesTop) {
    ArrivalFlight b(KAT, MUDEK, 10);
    double largestStep = 0, stepAltitude = 0, worstAtZoneTop = 0;
    int previous = b.fms.actVnav.verticalDeviation;
    bool zoneTopPassed = false;
    b.flyUntil(
        1200, [&] { return b.activeIdent() != "MUDEK" && b.activeIdent() != "SOVIL" && b.activeIdent() != "LARIK"; },
        [&] {
            const int deviation = b.fms.actVnav.verticalDeviation;
            if (b.activeIdent() == "LARIK" && b.fms.actVnav.phase == 6 && std::abs(b.altitude() - 12000) < 1000) {
                const double step = std::abs(deviation - previous);
                if (step > largestStep) {
                    largestStep = step;
                    stepAltitude = b.altitude();
                }
                if (std::abs(b.altitude() - 12000) < 300) {
                    zoneTopPassed |= b.altitude() < 12000;
                    worstAtZoneTop = std::max(worstAtZoneTop, double(std::abs(deviation)));
                }
            }
            previous = deviation;
        });
    std::printf("on LARIK's path within 1000 ft of the zone's top: VERT DEV changed by %.0f ft in a frame at "
                "most (at %.0f ft), %.0f ft at most within 300 ft of it\n",
                largestStep, stepAltitude, worstAtZoneTop);
    EXPECT_TRUE(zoneTopPassed);
    EXPECT_LE(largestStep, 50);
    EXPECT_LE(worstAtZoneTop, 300);
}

// The STAR flown in VNAV to its end from FL220, the MCP at 10000 ft, no
// speed brake; then the MCP at 5000 ft (OSMAN's) at LARIK. The path is
// flown through each of its changes as through its top of descent
// (PathDescentBounds above 11000 ft, the pitch below it):
// - SOVIL (at or below 15000 ft, LARIK 10000 ft next) is passed on the path,
//   which crosses it at its ceiling and goes on down: no level-off there.
//   Once SOVIL was passed the path was laid again from the plan's angle
//   instead of from SOVIL, rose above the fix and left a level stretch
//   after it taken for a step's T/D: VNAV levelled at 14936 ft on thrust,
//   then dived at -2285 fpm, VERT DEV stepping from 45 ft high to 160 low.
// - LARIK (AT 10000 ft and 250 kt) is crossed within 100 ft: the
//   deceleration segment of the DES page's 240/10000 from 12000 ft on flew
//   -1000 then -500 fpm, shallower than the path, and crossed it at 10780
//   ft. The path cannot slow the aircraft at idle: DRAG REQUIRED says so
//   before the fix.
// - Past LARIK, slowed down level below the restriction's altitude, the
//   path to OSMAN is followed without the deceleration segment coming back
//   at every knot: the pitch swung between -2.2 and +3 degrees, four
//   reversals a minute.
TEST(VnavArrivalFlight, TheStarIsFlownInVnavToItsEndWithoutADiveOrALevelOff) {
    ArrivalFlight b(KAT, MUDEK, 10);
    const int larik = b.plan().activeLegIndex + 2;
    ASSERT_EQ(b.plan().legs[larik].wpt.ident, "LARIK");
    PathDescentBounds bounds;
    PathDescentBounds belowZone(0);  // for the pitch and the vertical speed past LARIK
    double now = 0, sovilNm = 1e9, sovilFeet = 0, larikNm = 1e9, larikFeet = 0, larikKt = 0;
    double shallowestAboveSovil = -1e9;  // fpm, from a minute after T/D to SOVIL
    double topOfDescentTime = -1;
    bool dragRequiredBeforeLarik = false, overspeed = false, disconnected = false, mcpSet = false;
    const auto watch = [&] {
        now += 0.05;
        const host::FlightState& s = b.world().flight.state;
        bounds.measure(*b.aircraft, now, s.altitude, s.verticalSpeed, s.pitch);
        const GeoPoint at = s.position;
        const bool larikPassed = b.plan().activeLegIndex > larik;
        if (larikPassed) belowZone.measure(*b.aircraft, now, s.altitude, s.verticalSpeed, s.pitch);
        if (host::distanceNm(at, SOVIL.at) < sovilNm) {
            sovilNm = host::distanceNm(at, SOVIL.at);
            sovilFeet = s.altitude;
        }
        if (host::distanceNm(at, LARIK.at) < larikNm) {
            larikNm = host::distanceNm(at, LARIK.at);
            larikFeet = s.altitude;
            larikKt = b.ias();
        }
        if (topOfDescentTime < 0 && s.verticalSpeed < -500) topOfDescentTime = now;
        if (topOfDescentTime >= 0 && now > topOfDescentTime + 60 && b.plan().activeLegIndex < larik)
            shallowestAboveSovil = std::max(shallowestAboveSovil, s.verticalSpeed);
        if (!larikPassed) dragRequiredBeforeLarik |= b.messageSeen("DRAG REQUIRED");
        overspeed |= b.messageSeen("OVERSPEED DISCONNECT");
        disconnected |= b.messageSeen("VNAV DISCONNECT");
        // Cleared on down to OSMAN's altitude before LARIK, as VNAV needs.
        if (!mcpSet && b.plan().activeLegIndex == larik && b.fms.lnavState.distanceToGo < 3) {
            mcpSet = true;
            b.ap->setMcpAltitude(5000);
        }
    };
    b.flyUntil(1500, [&] { return host::distanceNm(b.world().flight.state.position, OSMAN.at) < 4; }, watch);
    ASSERT_LT(host::distanceNm(b.world().flight.state.position, OSMAN.at), 4);
    std::printf("STAR in VNAV: SOVIL crossed at %.0f ft (%.2f NM off), shallowest %.0f fpm before it; LARIK at "
                "%.0f ft, %.1f kt (%.2f NM off), DRAG REQUIRED before it %d\nabove 11000 ft %s"
                "past LARIK %s",
                sovilFeet, sovilNm, shallowestAboveSovil, larikFeet, larikKt, larikNm, dragRequiredBeforeLarik,
                bounds.report().c_str(), belowZone.report().c_str());
    EXPECT_EQ(bounds.failures(120), "");
    EXPECT_GE(bounds.changes, 2) << "the top of descent and SOVIL";
    EXPECT_LE(sovilFeet, 15000 + 100) << "SOVIL's ceiling";
    EXPECT_LT(shallowestAboveSovil, -1000) << "a level-off on the way to SOVIL";
    EXPECT_NEAR(larikFeet, 10000, 100) << "LARIK's AT altitude";
    EXPECT_TRUE(dragRequiredBeforeLarik || larikKt <= 250 + 10) << "LARIK crossed fast without a word";
    EXPECT_FALSE(overspeed);
    EXPECT_FALSE(disconnected);
    EXPECT_EQ(b.ap->pitchMode, PITCH_VNAV);
    EXPECT_LE(belowZone.mostSwings, PathDescentBounds::MAX_SWINGS) << belowZone.report();
    EXPECT_LE(belowZone.steepestShare, PathDescentBounds::STEEPEST_SHARE) << belowZone.report();
}

// In the path descent to SOVIL, a spell of LVL CHG from 19000 ft, then
// "/15000A" typed at SOVIL and "/13000B" at LARIK and VNAV again: SOVIL is
// crossed at 15000 ft; past it LARIK's ceiling lies above the path laid to
// OSMAN, and the path goes on down from SOVIL to where it crosses LARIK.
// VERT DEV does not step as SOVIL is passed (the leg after it was once laid
// to LARIK's ceiling, and its line lay 1,300 ft below SOVIL's floor). VNAV
// goes down no steeper than the path's correction allows (2000 fpm beyond
// its rate), and no steeper than 1.4 times its rate within 300 ft of it; the speed
// no more than 14 kt over VNAV's target, and more than 10 kt over it only
// with DRAG REQUIRED shown. The path law's full correction once dived at
// -3717 fpm and 4.4 degrees nose down to 297.5 kt against 290; capped at 0.3
// of the path's rate, a late descent never regained the path.
TEST(VnavArrivalFlight, ConstraintsTypedInTheDescentAreFlownWithoutADive) {
    ArrivalFlight b(KAT, MUDEK, 10);
    b.flyUntil(1200, [&] { return b.altitude() < 19000; }, [] {});
    ASSERT_EQ(b.activeIdent(), "SOVIL");
    b.cdu("call autopilot pressLvlChg\nrun 60\ncdu key LEGS\nrun 0.2\ncdu type /15000A\ncdu key 1R\nrun 0.2\n"
          "cdu type /13000B\ncdu key 2R\nrun 0.2\ncdu key EXEC\nrun 0.5\ncall autopilot pressVnav\nrun 1\n"
          "expect call autopilot getPitchMode 6\n");
    VerticalBounds watch(*b.aircraft);
    const double descentTarget = vnavTargetCas(b.fms.actVnav, b.altitude());
    double sovilFeet = 0, sovilNm = 1e9, mostOver = -1e9, mostOverUnannounced = -1e9, mostAbove = 0;
    double lastDeviation = NAN, sovilStep = NAN;
    bool disconnected = false;
    b.flyUntil(
        600, [&] { return b.activeIdent() == "LARIK" && b.altitude() < 12500; },
        [&] {
            watch.measure(b.bed.sim());
            const host::FlightState& s = b.world().flight.state;
            if (host::distanceNm(s.position, SOVIL.at) < sovilNm) {
                sovilNm = host::distanceNm(s.position, SOVIL.at);
                sovilFeet = s.altitude;
            }
            const double deviation = b.fms.actVnav.verticalDeviation;
            mostAbove = std::max(mostAbove, deviation);
            if (b.activeIdent() == "LARIK" && std::isnan(sovilStep)) sovilStep = std::fabs(deviation - lastDeviation);
            lastDeviation = deviation;
            // Over the descent's own target (not one slowed to for LARIK).
            const double target = vnavTargetCas(b.fms.actVnav, s.altitude);
            if (pathLawFlies(*b.aircraft) && std::fabs(target - descentTarget) < 1) {
                const double over = b.ias() - target;
                mostOver = std::max(mostOver, over);
                if (!b.messageSeen("DRAG REQUIRED")) mostOverUnannounced = std::max(mostOverUnannounced, over);
            }
            disconnected |= b.messageSeen("OVERSPEED DISCONNECT") || b.messageSeen("VNAV DISCONNECT");
        });
    std::printf("typed /15000A at SOVIL, /13000B at LARIK: SOVIL at %.0f ft, VERT DEV stepped %.0f ft there, %.0f ft "
                "above the path at most; IAS %.1f kt over the target at most, %.1f without DRAG REQUIRED\n%s",
                sovilFeet, sovilStep, mostAbove, mostOver, mostOverUnannounced, watch.report().c_str());
    EXPECT_EQ(b.activeIdent(), "LARIK");
    EXPECT_NEAR(sovilFeet, 15000, 100) << "SOVIL's 15000 ft, at or above";
    EXPECT_LE(sovilStep, VerticalBounds::SEQUENCING_STEP_FT) << "VERT DEV stepped as SOVIL was passed";
    EXPECT_LE(watch.beyondCorrection.value, VerticalBounds::CORRECTION_OVERSHOOT_FPM) << watch.report();
    EXPECT_LE(watch.pathShare.value, VerticalBounds::STEEPEST_SHARE) << watch.report();
    EXPECT_LE(watch.pitchSwings.value, VerticalBounds::MAX_PITCH_SWINGS) << watch.report();
    EXPECT_LE(mostOver, 14);
    EXPECT_LE(mostOverUnannounced, 10);
    EXPECT_FALSE(disconnected);
    EXPECT_EQ(b.ap->pitchMode, PITCH_VNAV);
}

// VNAV on the approach's legs past LARIK (level, CRZ ALT as high, some NM
// before OSMAN; ALT HOLD, then LNAV and VNAV), the MCP altitude between the
// aircraft and the path's next altitude, cleared before the descent or
// turned in it: VNAV levels off there (ALT ACQ, RESET MCP ALT) as the
// capture does off the approach. On the approach it was captured only
// while 250 ft or more above it, and at the path's 1000 to 1500 fpm the
// capture range reaches less far: VNAV went on through it to the path's
// altitude and climbed back on thrust. Where OSMAN's level stretch at 5000
// ft (the MCP's) ended with the aircraft still above it, TALIF's 4000 ft
// came 200 to 250 ft above it, too high for the new target's disconnect
// and too low for the capture: VNAV went down to 4160 ft.
TEST(VnavArrivalFlight, AnMcpAltitudeAboveTheApproachsPathIsNotPassed) {
    struct Clearance {
        const char* what;
        double feet, knots, beforeOsman;  // where the descent begins
        int mcpFeet;
        double turnedPassing;  // ft: turned while descending through this (0: never)
        int turnedTo;
        bool newTargetAbove;  // TALIF's altitude comes with the aircraft above the MCP's
    };
    const Clearance clearances[] = {
        {"cleared to 6000 ft", 7000, 240, 8, 6000, 0, 0, false},
        {"cleared to 5500 ft", 7000, 240, 8, 5500, 0, 0, false},
        {"turned to 5800 ft passing 6100 ft", 7000, 240, 8, 5000, 6100, 5800, false},
        {"cleared to 5000 ft, high on the path", 7320, 250, 1.5, 5000, 0, 0, true},
    };
    for (const Clearance& c : clearances) {
        ArrivalStart start;
        start.feet = c.feet;
        start.knots = c.knots;
        start.cruise = std::to_string(int(c.feet));
        start.mcpFeet = c.mcpFeet;
        start.crewFirst = "call autopilot pressAltHold\nrun 1\n";
        ArrivalFlight b(LARIK, OSMAN, c.beforeOsman, start);
        int mcp = c.mcpFeet;
        double leftAt = 0, leftFpm = 0, lowest = 1e9, levelFor = 0, newTargetAt = 0;
        int leftFor = PITCH_VNAV, target = b.fms.actVnav.targetAltitude;
        bool resetShown = false;
        b.flyUntil(
            400, [&] { return levelFor >= 30; },
            [&] {
                const double feet = b.altitude();
                if (c.turnedTo != 0 && mcp != c.turnedTo && feet < c.turnedPassing) {
                    b.ap->adjustAltitude(c.turnedTo - mcp);
                    mcp = c.turnedTo;
                }
                if (leftFor == PITCH_VNAV && b.ap->pitchMode != PITCH_VNAV) {
                    leftFor = b.ap->pitchMode;
                    leftAt = feet;
                    leftFpm = irs1VerticalSpeed(b.aircraft);
                }
                if (leftFor == PITCH_VNAV && b.fms.actVnav.targetAltitude != target) {
                    target = b.fms.actVnav.targetAltitude;
                    newTargetAt = feet;
                }
                lowest = std::min(lowest, feet);
                resetShown |= b.messageSeen("RESET MCP ALT");
                levelFor = b.ap->pitchMode == PITCH_ALT_HOLD_CAPTURED ? levelFor + 0.05 : 0;
            });
        std::printf("%s: VNAV left for pitch mode %d at %.0f ft, %.0f fpm (its last new target at %.0f ft); lowest "
                    "%.0f ft, at %.0f ft at the end\n",
                    c.what, leftFor, leftAt, leftFpm, newTargetAt, lowest, b.altitude());
        EXPECT_EQ(leftFor, PITCH_ALT_ACQ) << c.what;
        EXPECT_GE(lowest, mcp - 100) << c.what << ": the MCP altitude passed";
        // Held there, ALT HOLD slowing down to the speed VNAV last asked.
        EXPECT_GE(levelFor, 30) << c.what << ": not held at the MCP altitude";
        EXPECT_EQ(b.ap->targetAltitude, float(mcp)) << c.what;
        EXPECT_NEAR(b.altitude(), mcp, 100) << c.what;
        EXPECT_TRUE(resetShown) << c.what;
        if (c.newTargetAbove) {
            EXPECT_GT(newTargetAt, mcp) << c.what;
        }
    }
}

// The final approach's path on VNAV as the whole flight's crew flies it: the
// flight to OSMAN (5000 ft, flaps 5, 190 kt), the MCP at 2000 ft, VNAV; flaps
// 15 and the gear down below 184 kt, flaps 30 at 975 ft above the ground.
// Never shallower than 1000 fpm down, VNAV flew the ILS's constant 3 degrees
// at 150 kt (844 fpm) at 1036, ever further below the path, and levelled at
// TALIF's AT 4000 ft for 15 s (pitch 5.6 degrees, N1 67 %) on a path that
// does not level there. Later, pitched over into the path 30 to 55 ft above
// it off the level at OSMAN, it dived at 1.41 times the path's rate: its
// correction was closed no sooner than the deviation, and the V/S law, some
// 5 s behind it, overshot by 250 fpm. The whole watch holds. The whole
// flight costs its seconds: flown by the sweep, not in CI.
TEST(VnavArrivalFlight, TheFinalApproachsPathIsFlownNotLevelledAtItsAtFix) {
    if (!sweepWholeGrid()) GTEST_SKIP() << "the whole flight to OSMAN: LOGIC_SWEEP=full";
    constexpr double OSMAN_FT = 5000;
    std::istringstream whole(fileText(std::string(SCENARIO_DIR) + "/whole-flight.scn"));
    std::string text, line;
    for (int n = 1; n <= 610 && std::getline(whole, line); ++n) text += line + "\n";
    text += "call autopilot adjustAltitude -3000\ncall autopilot pressVnav\n"
            "wait flight ias < 184 600\nevent 65698 10239\ncall mechanisation sendGearDownEvent\n"
            "wait flight height < 975 900\nevent 65698 14335\nwait flight height < 300 600\n";
    TestBed bed;
    bed.sim().useFolderDatabase();
    VerticalBounds watch(*bed.aircraft());
    double levelNearTalif = 0, pathFeet = 0, flownFeet = 0, last = 0, fpmAt600 = 0;
    bool cruised = false;
    const ScenarioOutcome o = runScenario(bed, text, [&](host::Scenario& scenario) {
        scenario.setWatch("final approach", [&](host::Simulator& sim) {
            const double now = sim.simTime(), dt = now - last;
            last = now;
            const host::FlightState& s = sim.world().flight.state;
            const Autopilot* ap = bed.aircraft()->autopilot();
            cruised |= s.altitude > 2 * OSMAN_FT;  // the climb's VNAV is not the approach's
            if (!ap || !cruised || ap->pitchMode != PITCH_VNAV || s.altitude > OSMAN_FT + 50) return std::string();
            watch.measure(sim);
            const double fpm = irs1VerticalSpeed(bed.aircraft());
            if (s.altitude > 3600 && s.altitude < 4400 && fpm > -300) levelNearTalif += dt;
            // The 3 degree legs, from below OSMAN's level to flaps 30.
            if (s.altitude < OSMAN_FT - 200 && sim.world().wheelHeight() > 1000) {
                pathFeet += gpsGroundSpeed(bed.aircraft()) * FEET_PER_NM / 3600 * std::tan(3 * M_PI / 180) * dt;
                flownFeet += -fpm / 60 * dt;
            }
            if (fpmAt600 == 0 && sim.world().wheelHeight() < 600) fpmAt600 = fpm;
            return std::string();
        });
    });
    EXPECT_TRUE(o.ok) << o.error;
    std::printf("final approach: %.1f s level about TALIF, %.0f ft descended where the 3 degrees ask %.0f, %.0f fpm "
                "at 600 ft\n%s\n",
                levelNearTalif, flownFeet, pathFeet, fpmAt600, watch.report().c_str());
    EXPECT_LT(levelNearTalif, 1);
    // Under the path it flies shallower than the path, not steeper.
    EXPECT_LT(flownFeet, pathFeet * 1.05);
    EXPECT_LE(watch.pathShare.value, VerticalBounds::STEEPEST_SHARE) << watch.report();
    EXPECT_LE(watch.pathRise.value, VerticalBounds::PATH_RISE_FT) << watch.report();
    EXPECT_LE(watch.belowManoeuvre.value, VerticalBounds::BELOW_MANOEUVRE_KT) << watch.report();
    EXPECT_EQ(watch.failures(), "") << watch.report();
}
