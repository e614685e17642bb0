#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "tests/fms/PositionRig.h"

namespace {

constexpr double XALP_LAT = 47.0, XALP_LON = 8.0;  // XALP

// The point at a course and distance from another.
struct UpdatePlace {
    double latitude, longitude;
};
UpdatePlace from(double latitude, double longitude, double course, double distance) {
    UpdatePlace p{};
    GcNav(latitude, longitude).project(course, distance, p.latitude, p.longitude);
    return p;
}

// One NAV receiver's word before and after, and what the FMS marked.
constexpr BcdFrequency DEFAULT_WORD = 0x01080000;  // 108.00, as the rig starts

}  // namespace

// Without an IRS in NAV nothing moves; the first tick with one takes the IRS
// position (the midpoint of both), and clears the IRS's position request.
TEST(PositionUpdate, TheFirstIrsInNavGivesThePositionAndBothGiveTheirMidpoint) {
    PositionRig rig;
    rig.gpsAt(XALP_LAT, XALP_LON);
    rig.fms.postMessage("ENTER IRS POSITION", MESSAGE_ALERT);
    rig.tick();
    EXPECT_FALSE(fmsPosition.valid);
    EXPECT_EQ(fmsPosition.latitude, 0.0);
    EXPECT_EQ(rig.messageCount("ENTER IRS POSITION"), 1);

    const UpdatePlace north = from(XALP_LAT, XALP_LON, 0, 1.0);
    rig.irsInNav(1, XALP_LAT, XALP_LON);
    rig.irsInNav(2, north.latitude, north.longitude);
    rig.tick();
    EXPECT_TRUE(fmsPosition.valid);
    EXPECT_NEAR(PositionRig::distance(fmsPosition.irsSetLatitude, fmsPosition.irsSetLongitude, XALP_LAT, XALP_LON), 0.5, 1e-9);
    EXPECT_NEAR(
        PositionRig::distance(fmsPosition.irsSetLatitude, fmsPosition.irsSetLongitude, north.latitude, north.longitude),
        0.5, 1e-9);
    EXPECT_EQ(rig.messageCount("ENTER IRS POSITION"), 0);
    // In the normal transfer position the offset follows the selected unit
    // alone, so the position starts on it.
    EXPECT_NEAR(PositionRig::distance(fmsPosition.latitude, fmsPosition.longitude, XALP_LAT, XALP_LON), 0.0, 1e-9);
    EXPECT_EQ(fmsPosition.lastLatitude, fmsPosition.latitude);
    EXPECT_TRUE(fmsPosition.gpsSeen);
}

// Without a radio fix the position keeps its offset from the IRS position;
// with both units in NAV in the normal transfer position, from the selected
// unit alone. anp is 1.1 times the error.
TEST(PositionUpdate, WithoutARadioFixThePositionKeepsItsOffsetFromTheIrs) {
    struct Case {
        const char* rule;
        std::int32_t transfer;
        bool leftInNav;
        int moving;    // the unit that moves 1 NM north
        bool entered;  // by a keypad entry between updates: its previous position moves too
        bool follows;
    } cases[] = {
        {"both in NAV: not the other unit", IRS_NORMAL, true, 2, false, false},
        {"both in NAV: the selected unit", IRS_NORMAL, true, 1, false, true},
        {"both in NAV: the selected unit's entry", IRS_NORMAL, true, 1, true, true},
        {"the right unit alone in NAV", IRS_NORMAL, false, 2, true, true},
        {"both on the left: the right unit is not used", IRS_BOTH_ON_L, true, 2, false, false},
        {"both on the left: the left unit", IRS_BOTH_ON_L, true, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        PositionRig rig;
        Irs::transferSwitch = c.transfer;
        rig.gpsAt(XALP_LAT, XALP_LON);
        if (c.leftInNav) rig.irsInNav(1, XALP_LAT, XALP_LON);
        rig.irsInNav(2, XALP_LAT, XALP_LON);
        rig.tick();
        const UpdatePlace west = from(XALP_LAT, XALP_LON, 270, 2.0);
        fmsPosition.latitude = west.latitude;
        fmsPosition.longitude = west.longitude;

        const UpdatePlace north = from(XALP_LAT, XALP_LON, 0, 1.0);
        rig.moveIrs(c.moving, north.latitude, north.longitude);
        if (c.entered) {
            rig.irs(c.moving).previousLatitude = north.latitude;
            rig.irs(c.moving).previousLongitude = north.longitude;
        }
        rig.tick();
        const UpdatePlace expected = c.follows ? from(north.latitude, north.longitude, 270, 2.0) : west;
        EXPECT_NEAR(
            PositionRig::distance(fmsPosition.latitude, fmsPosition.longitude, expected.latitude, expected.longitude),
            0.0, 1e-6);
        EXPECT_FALSE(fmsPosition.radioValid);
        EXPECT_NEAR(fmsPosition.anp, 1.1 * rig.fmsToGps(), 1e-9);
    }
}

TEST(PositionUpdate, AnpWithoutAFixIsTheErrorWithAMarginOfATenth) {
    struct Case {
        double error, anp;
    } cases[] = {{2.0, 2.2}, {0.05, 0.1}, {0.0, 0.1}};
    for (const Case& c : cases) {
        PositionRig rig;
        rig.gpsAt(XALP_LAT, XALP_LON);
        rig.irsInNav(1, XALP_LAT, XALP_LON);
        rig.tick();
        const UpdatePlace off = from(XALP_LAT, XALP_LON, 270, c.error);
        fmsPosition.latitude = off.latitude;
        fmsPosition.longitude = off.longitude;
        rig.tick();
        EXPECT_NEAR(fmsPosition.anp, c.anp, 1e-6) << c.error << " NM off";
    }
}

// The target lies a fifth of the way from the GPS position to the IRS
// position, at most 2 NM from the GPS; the position moves to it at 0.15 NM a
// second of frame time. On the ground nothing pulls.
TEST(PositionUpdate, RadioUpdatingPullsTowardsAFifthOfTheWayToTheIrs) {
    struct Case {
        double irsOff, target;
    } cases[] = {{10.0, 2.0}, {5.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.irsOff);
        PositionRig rig;
        rig.gpsAt(XALP_LAT, XALP_LON);
        const UpdatePlace irs = from(XALP_LAT, XALP_LON, 90, c.irsOff);
        rig.irsInNav(1, irs.latitude, irs.longitude);
        rig.irsInNav(2, irs.latitude, irs.longitude);
        rig.tick();
        ASSERT_NEAR(rig.fmsToGps(), c.irsOff, 1e-6);

        rig.receive(1, dmeOnly("DLP", 30));
        rig.receive(2, dmeOnly("KOR", 50));
        rig.tick(500);
        EXPECT_TRUE(fmsPosition.radioValid);
        EXPECT_NEAR(rig.fmsToGps(), c.irsOff - 0.075, 1e-6) << "0.15 NM a second for half a second";
        EXPECT_EQ(fmsPosition.radioLatitude, XALP_LAT);

        rig.runFor(120, 500);
        EXPECT_NEAR(rig.fmsToGps(), c.target, 1e-6);
        EXPECT_NEAR(normalize360(gcCourse(XALP_LAT, XALP_LON, fmsPosition.latitude, fmsPosition.longitude)), 90.0, 1e-3)
            << "towards the IRS";

        rig.onGround();
        rig.moveIrs(1, irs.latitude + 0.01, irs.longitude);
        rig.moveIrs(2, irs.latitude + 0.01, irs.longitude);
        const double before = fmsPosition.latitude;
        rig.tick(500);
        EXPECT_TRUE(fmsPosition.radioValid);
        EXPECT_NEAR(fmsPosition.latitude - before, 0.01, 1e-6) << "on the ground the offset follows the IRS";
    }
}

// With a fix, the position moves as the IRS says the aircraft moved and is
// pulled from there: a position 2 NM west of an aircraft flying north, and
// then turning east, at 0.2 NM a tick (1440 kt over half a second, more than
// the pull's 0.15 NM a second), closes on it by 0.075 NM a tick and stays
// west of it. Pulled from where it stood, it fell behind and cut the turn.
TEST(PositionUpdate, WithAFixThePositionMovesWithTheIrsAndIsPulledFromThere) {
    PositionRig rig;
    rig.receive(1, dmeOnly("DLP", 30));
    rig.receive(2, dmeOnly("KOR", 50));
    UpdatePlace here{XALP_LAT, XALP_LON};
    rig.gpsAt(here.latitude, here.longitude);
    rig.irsInNav(1, here.latitude, here.longitude);
    rig.irsInNav(2, here.latitude, here.longitude);
    rig.tick(500);
    const UpdatePlace west = from(here.latitude, here.longitude, 270, 2.0);
    fmsPosition.latitude = west.latitude;
    fmsPosition.longitude = west.longitude;
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        here = from(here.latitude, here.longitude, k <= 6 ? 0.0 : 90.0, 0.2);
        rig.gpsAt(here.latitude, here.longitude);
        rig.moveIrs(1, here.latitude, here.longitude);
        rig.moveIrs(2, here.latitude, here.longitude);
        rig.tick(500);
        ASSERT_TRUE(fmsPosition.radioValid);
        EXPECT_NEAR(rig.fmsToGps(), 2.0 - 0.075 * k, 1e-3);
        EXPECT_NEAR(normalize360(gcCourse(here.latitude, here.longitude, fmsPosition.latitude, fmsPosition.longitude)),
                    270.0, 0.1);
    }
}

// The first position with a fix in the air starts from the true position
// (the previous position counts as the GPS's) and moves towards the target;
// losing the IRS loses the fix too.
TEST(PositionUpdate, TheFirstPositionWithARadioFixStartsAtTheTruePosition) {
    PositionRig rig;
    rig.gpsAt(XALP_LAT, XALP_LON);
    rig.receive(1, dmeOnly("DLP", 30));
    rig.receive(2, dmeOnly("KOR", 50));
    const UpdatePlace irs = from(XALP_LAT, XALP_LON, 90, 10);
    rig.irsInNav(1, irs.latitude, irs.longitude);
    rig.tick(500);
    EXPECT_TRUE(fmsPosition.radioValid);
    EXPECT_NEAR(rig.fmsToGps(), 0.075, 1e-6);
    rig.irs1.state = IrsState::Attitude;
    rig.tick(500);
    EXPECT_FALSE(fmsPosition.valid);
    EXPECT_FALSE(fmsPosition.radioValid);
    EXPECT_NEAR(rig.fmsToGps(), 0.075, 1e-6) << "left where it was";
}

// The fix test takes the first case that holds: LOC/DME on side 1, then on
// side 2, DME/DME, VOR/DME on side 1, then on side 2; a receiver tuned by
// hand or a station inhibited on NAV OPTIONS is never used.
TEST(PositionUpdate, TheRadioFixOrderAndTheInhibits) {
    enum : int { VOR1 = 1, DME1 = 2, VOR2 = 4, DME2 = 8 };
    const NavReception none{};
    NavReception backCourse = localizerDme("IALP", 5);
    backCourse.backCourse = true;
    NavReception byHand = dmeOnly("DLP", 30);
    byHand.autoTune = false;
    NavReception localizerOnly = localizerDme("IALP", 0);
    localizerOnly.dme = false;
    NavReception localizerOffBeam = localizerOnly;
    localizerOffBeam.deviation = -125;
    struct Case {
        const char* rule;
        NavReception side1, side2;
        const char* inhibitDme;
        const char* inhibitVor;
        bool dmeUpdate, vorUpdate;
        bool fix;
        int used;
        double anp;
    } cases[] = {
        {"LOC/DME on side 1", localizerDme("IALP", 5), dmeOnly("DLP", 20), "", "", true, true, true, VOR1 | DME1, 0.05},
        {"a back course is no LOC fix", backCourse, dmeOnly("DLP", 20), "", "", true, true, true, DME1 | DME2, 0.2},
        {"off the beam at 125", localizerDme("IALP", 5, 125), none, "", "", true, true, true, VOR1 | DME1, 0.2},
        {"LOC/DME on side 2 before VOR/DME", vorDme("KOR", 30), localizerDme("IALP", 5), "", "", true, true, true,
         VOR2 | DME2, 0.05},
        {"DME/DME 30 and 50 NM", dmeOnly("DLP", 30), dmeOnly("KOR", 50), "", "", true, true, true, DME1 | DME2, 0.25},
        {"DME/DME 10 and 20 NM", dmeOnly("DLP", 10), dmeOnly("KOR", 20), "", "", true, true, true, DME1 | DME2, 0.2},
        {"a DME inhibited is not used for DME/DME", dmeOnly("DLP", 30), vorDme("KOR", 50), "DLP", "", true, true, true,
         VOR2 | DME2, 0.5},
        {"DME updating off", dmeOnly("DLP", 30), vorDme("KOR", 50), "", "", false, true, false, 0, 0},
        {"a receiver tuned by hand", byHand, dmeOnly("KOR", 50), "", "", true, true, false, 0, 0},
        {"VOR/DME at 80 NM", vorDme("KOR", 80), none, "", "", true, true, true, VOR1 | DME1, 0.8},
        {"VOR/DME at 81 NM is not used", vorDme("KOR", 81), none, "", "", true, true, false, 0, 0},
        {"VOR/DME with a localizer beside", vorDme("KOR", 60), localizerOnly, "", "", true, true, true,
         VOR1 | DME1 | VOR2, 1.2},
        {"the localizer beside at 10 NM", vorDme("KOR", 10), localizerOnly, "", "", true, true, true,
         VOR1 | DME1 | VOR2, 0.5},
        {"the localizer beside is tested signed", vorDme("KOR", 60), localizerOffBeam, "", "", true, true, true,
         VOR1 | DME1 | VOR2, 1.2},
        {"a VOR inhibited", vorDme("KOR", 30), none, "", "KOR", true, true, false, 0, 0},
        {"VOR updating off", vorDme("KOR", 30), none, "", "", true, false, false, 0, 0},
        {"VOR/DME on side 2", none, vorDme("KOR", 20), "", "", true, true, true, VOR2 | DME2, 0.2},
        {"empty inhibit slots inhibit nothing", dmeOnly("", 30), dmeOnly("", 50), "", "", true, true, true, DME1 | DME2,
         0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        PositionRig rig;
        rig.gpsAt(XALP_LAT, XALP_LON);
        rig.irsInNav(1, XALP_LAT, XALP_LON);
        rig.tick();
        navOptions.inhDme2 = c.inhibitDme;
        navOptions.inhVor1 = c.inhibitVor;
        navOptions.dmeUpdate = c.dmeUpdate;
        navOptions.vorUpdate = c.vorUpdate;
        rig.receive(1, c.side1);
        rig.receive(2, c.side2);
        rig.tick();
        EXPECT_EQ(bool(fmsPosition.radioValid), c.fix);
        const int used = (fmsPosition.vor1Used ? VOR1 : 0) | (fmsPosition.dme1Used ? DME1 : 0) |
                         (fmsPosition.vor2Used ? VOR2 : 0) | (fmsPosition.dme2Used ? DME2 : 0);
        EXPECT_EQ(used, c.used);
        if (c.fix) {
            EXPECT_NEAR(fmsPosition.anp, c.anp, 1e-6);
        }
        navOptions.reset();
    }
}

// Fifteen points six seconds of flight apart on the track, turning with the
// rate of turn; on the true track also while the headings are magnetic, since
// the points are places on the map.
TEST(PositionUpdate, TheTrendLiesAheadOnTheTrack) {
    PositionRig rig;
    rig.gpsAt(XALP_LAT, XALP_LON);
    rig.irsInNav(1, XALP_LAT, XALP_LON, 360, 90);
    rig.irs1.magneticReference = true;
    rig.irs1.magneticTrack = 80;
    rig.tick();
    const auto& t = fmsPosition.trend;
    EXPECT_EQ(t[0][0], fmsPosition.latitude);
    for (int i = 1; i < 16; ++i) {
        EXPECT_NEAR(PositionRig::distance(t[i - 1][0], t[i - 1][1], t[i][0], t[i][1]), 0.6, 1e-9) << i;
        EXPECT_NEAR(normalize360(gcCourse(t[i - 1][0], t[i - 1][1], t[i][0], t[i][1])), 90.0, 1e-6) << i;
    }
    EXPECT_NEAR(PositionRig::distance(t[0][0], t[0][1], t[15][0], t[15][1]), 9.0, 1e-4);
    EXPECT_NEAR(normalize360(gcCourse(t[0][0], t[0][1], t[15][0], t[15][1])), 90.0, 0.1);

    rig.irs1.turnRate = 1.0f;  // degrees per second
    rig.tick();
    for (int i = 1; i < 16; ++i)
        EXPECT_NEAR(normalize360(gcCourse(t[i - 1][0], t[i - 1][1], t[i][0], t[i][1])), 90.0 + 6 * i, 1e-6) << i;
}

TEST(PositionUpdate, RequiredNavigationPerformanceByPhaseAltitudeAndNavaids) {
    struct Case {
        const char* rule;
        double latitude, longitude;  // at XALP, or over the ocean with no navaid within 360 NM
        float feet;
        bool approach;
        double rnp;
    } cases[] = {
        {"below 15000 ft", XALP_LAT, XALP_LON, 14999, false, 1.0},
        {"at 15000 ft with navaids near", XALP_LAT, XALP_LON, 15000, false, 2.0},
        {"at 15000 ft without", 10.0, -40.0, 15000, false, 12.0},
        {"on the approach", 10.0, -40.0, 30000, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        PositionRig rig;
        rig.gpsAt(c.latitude, c.longitude);
        rig.irsInNav(1, c.latitude, c.longitude);
        rig.irsInNav(2, c.latitude, c.longitude);
        rig.inAir(c.feet);
        if (c.approach) {
            FlightPlan& act = rig.fms.route.actFpl;
            act.legs.resize(2);
            act.legs[1].trmLeg.procKind = PROC_FINAL_APPROACH;
            act.activeLegIndex = 1;
        }
        rig.tick();
        rig.tick();  // the nearby lists of the first tick
        EXPECT_EQ(fmsPosition.rnp, c.rnp);
    }
}

// With rnp 12 (no navaid near, above 15000 ft) and one IRS in NAV the alert
// is posted once; it goes when the second IRS reaches NAV.
TEST(PositionUpdate, SingleIrsNavIsPostedOnceAndDroppedWithTheSecondIrs) {
    PositionRig rig;
    rig.gpsAt(10, -40);
    rig.irsInNav(1, 10, -40);
    rig.inAir(20000);
    rig.runFor(3);
    EXPECT_EQ(rig.messageCount("SINGLE IRS NAV"), 1);
    EXPECT_TRUE(rig.fms.msgLight);
    EXPECT_TRUE(rig.fms.singleIrsNavShown);

    rig.irsInNav(2, 10, -40);
    rig.tick();
    EXPECT_EQ(rig.messageCount("SINGLE IRS NAV"), 0);
    EXPECT_FALSE(rig.fms.singleIrsNavShown);
    EXPECT_FALSE(rig.fms.msgLight);
}

TEST(PositionUpdate, TheNearbyListsAreQueriedAgainAfterHalfADegree) {
    PositionRig rig;
    rig.gpsAt(XALP_LAT, XALP_LON);
    rig.irsInNav(1, XALP_LAT, XALP_LON);
    rig.tick();
    NearbyNavdata& nearby = rig.fms.nearbyNavdata;
    ASSERT_TRUE(nearby.loaded);
    ASSERT_FALSE(nearby.waypoints.empty());
    ASSERT_FALSE(nearby.airports.empty());
    ASSERT_FALSE(nearby.navaids.empty());
    struct Step {
        double latitude, longitude;
        bool queried;
    } steps[] = {
        {XALP_LAT + 0.4, XALP_LON, false}, {XALP_LAT + 0.6, XALP_LON, true}, {XALP_LAT + 0.6, XALP_LON + 0.4, false}, {XALP_LAT + 0.6, XALP_LON + 0.6, true}};
    for (const Step& s : steps) {
        nearby.waypoints.clear();
        rig.moveIrs(1, s.latitude, s.longitude);
        rig.tick();
        EXPECT_EQ(!nearby.waypoints.empty(), s.queried) << s.latitude << " " << s.longitude;
        if (s.queried) {
            EXPECT_EQ(nearby.queryLat, fmsPosition.latitude);
        }
    }
}

// The choice of the auto-tuned navaids, made when asked anew (as LNAV's
// sequencing asks): the destination ILS on the approach, else the active
// leg's recommended navaid (NDB and TACAN tune nothing), else the nearest
// suitable stations within 200 NM, each side another than the other's.
TEST(PositionUpdate, TheAutoTuneChoice) {
    constexpr BcdFrequency IALP = 0x01103000, KOR = 0x01168000;
    struct Case {
        const char* rule;
        double latitude;
        std::int32_t recommended;  // navaid ID of the active leg
        bool approach;
        bool side1Auto;
        BcdFrequency side1Before;
        std::int32_t rollMode;
        BcdFrequency side1, side2;  // 0: the DLP DME by its channel
        bool auto1, auto2;
        std::int32_t armedRollMode = ARMED_ROLL_NONE;
    } cases[] = {
        {"the nearest two, the DME by its channel", XALP_LAT, 0, false, true, DEFAULT_WORD, ROLL_HDG_SEL, IALP, 0, false,
         false},
        {"only sides left to the FMS", XALP_LAT, 0, false, false, DEFAULT_WORD, ROLL_HDG_SEL, DEFAULT_WORD, IALP, false,
         false},
        {"nothing within 200 NM", 43.5, 0, false, true, DEFAULT_WORD, ROLL_HDG_SEL, DEFAULT_WORD, DEFAULT_WORD, false,
         false},
        {"a recommended VORTAC on side 1", XALP_LAT, 3, false, true, DEFAULT_WORD, ROLL_HDG_SEL, KOR, DEFAULT_WORD, true,
         false},
        {"side 1 already on it: side 2", XALP_LAT, 3, false, true, KOR, ROLL_HDG_SEL, KOR, KOR, false, true},
        {"a recommended NDB tunes nothing", XALP_LAT, 4, false, true, DEFAULT_WORD, ROLL_HDG_SEL, DEFAULT_WORD,
         DEFAULT_WORD, false, false},
        {"a recommended TACAN tunes nothing", XALP_LAT, 7, false, true, DEFAULT_WORD, ROLL_HDG_SEL, DEFAULT_WORD,
         DEFAULT_WORD, false, false},
        {"a recommended navaid the database lacks", XALP_LAT, 99, false, true, DEFAULT_WORD, ROLL_HDG_SEL, IALP, 0, false,
         false},
        {"on the approach the destination ILS", XALP_LAT, 3, true, true, DEFAULT_WORD, ROLL_HDG_SEL, IALP, IALP, true, true},
        {"not in VOR/LOC", XALP_LAT, 0, false, true, DEFAULT_WORD, ROLL_VOR_LOC, DEFAULT_WORD, DEFAULT_WORD, false, false},
        // The receivers the autopilot is about to capture are kept.
        {"nor with VOR/LOC armed", XALP_LAT, 0, false, true, DEFAULT_WORD, ROLL_HDG_SEL, DEFAULT_WORD, DEFAULT_WORD, false,
         false, ARMED_VOR_LOC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        PositionRig rig;
        const BcdFrequency dlp = rig.fms.parser.frequencyFromTacanChannel("084Y");
        ASSERT_NE(dlp, 0);
        rig.gpsAt(c.latitude, XALP_LON);
        rig.irsInNav(1, c.latitude, XALP_LON);
        rig.half(1).navAutoTune = c.side1Auto;
        rig.half(1).navActive = rig.fms.nearbyNavdata.nav1Freq = c.side1Before;
        rig.autopilot.rollMode = c.rollMode;
        rig.autopilot.armedRollMode = c.armedRollMode;
        FlightPlan& act = rig.fms.route.actFpl;
        act.legs.resize(2);
        act.activeLegIndex = 1;
        act.legs[1].trmLeg.navaidId = c.recommended;
        if (c.approach) {
            act.legs[1].trmLeg.procKind = PROC_FINAL_APPROACH;
            act.destIls.ident = "IALP";
            act.destIls.frequency = IALP;
        }
        rig.tick();
        rig.fms.nearbyNavdata.retune = true;
        rig.tick();
        const NearbyNavdata& nearby = rig.fms.nearbyNavdata;
        EXPECT_EQ(rig.half(1).navActive, c.side1 ? c.side1 : dlp);
        EXPECT_EQ(rig.half(2).navActive, c.side2 ? c.side2 : dlp);
        EXPECT_EQ(bool(nearby.nav1Auto), c.auto1);
        EXPECT_EQ(bool(nearby.nav2Auto), c.auto2);
        EXPECT_FALSE(nearby.nav1Manual);
        EXPECT_FALSE(nearby.nav2Manual);
        if (c.rollMode != ROLL_VOR_LOC && c.armedRollMode != ARMED_VOR_LOC) {
            EXPECT_FALSE(nearby.retune);
        }
        EXPECT_TRUE(std::is_sorted(nearby.navaids.begin(), nearby.navaids.end(),
                                   [](const Navaid& a, const Navaid& b) { return a.distance < b.distance; }));
    }
}

// A frequency changed by hand marks its side; the next evaluation, 120 s after
// the last, tunes the side again while it is left to the FMS. A change in the
// number of sides left to the FMS is evaluated at once.
TEST(PositionUpdate, AFrequencyChangedByHandIsTunedAgainAfterTwoMinutes) {
    constexpr BcdFrequency IALP = 0x01103000, ALP = 0x01136000;
    PositionRig rig;
    rig.gpsAt(XALP_LAT, XALP_LON);
    rig.irsInNav(1, XALP_LAT, XALP_LON);
    rig.tick();
    rig.fms.nearbyNavdata.retune = true;
    rig.tick();
    ASSERT_EQ(rig.half(1).navActive, IALP);
    EXPECT_EQ(rig.fms.nearbyNavdata.nav1Ident, "IALP");

    rig.half(1).navActive = ALP;  // the pilot's hand
    rig.tick(1000);
    EXPECT_TRUE(rig.fms.nearbyNavdata.nav1Manual);
    rig.runFor(117, 1000);
    EXPECT_EQ(rig.half(1).navActive, ALP) << "before 120 s";
    rig.runFor(2, 1000);
    EXPECT_EQ(rig.half(1).navActive, IALP) << "at 120 s";
    EXPECT_FALSE(rig.fms.nearbyNavdata.nav1Manual);

    rig.half(1).navActive = ALP;
    rig.half(2).navAutoTune = 0;
    rig.tick(1000);
    EXPECT_EQ(rig.half(1).navActive, IALP) << "one side fewer is a new choice";
    EXPECT_EQ(rig.fms.nearbyNavdata.lastTuneSides, 1);
}

// An NDB with a DME is tuned on the VHF frequency paired with its DME
// channel: its own frequency is an ADF one, which a NAV receiver cannot take.
TEST(PositionUpdate, AnNdbWithDmeIsTunedOnItsChannel) {
    PositionRig rig;
    rig.gpsAt(XALP_LAT, XALP_LON);
    rig.irsInNav(1, XALP_LAT, XALP_LON);
    rig.half(2).navAutoTune = 0;
    rig.tick();
    Navaid ndbDme;
    ndbDme.ident = "NDD";
    ndbDme.navaidClass = NAVAID_NDBDME;
    ndbDme.frequency = 0x03500000;  // 350 kHz
    ndbDme.channel = "084Y";
    ndbDme.latitude = XALP_LAT;
    ndbDme.longitude = XALP_LON;
    NearbyNavdata& nearby = rig.fms.nearbyNavdata;
    nearby.navaids.insert(nearby.navaids.begin(), ndbDme);
    nearby.retune = true;
    rig.tick();
    EXPECT_EQ(rig.half(1).navActive, rig.fms.parser.frequencyFromTacanChannel("084Y"));
    EXPECT_EQ(nearby.nav1Ident, "NDD");
}
