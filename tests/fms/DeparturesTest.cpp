/*
 * Builds SIDs from terminal-leg rows and checks the flight-plan legs that result, as a list of
 * idents ("--" for a break) and a string of part codes with one character per token. Each test
 * makes a ProcedureBed on the fixture database plus its own SQL, routes airport 1 to airport 2
 * (optionally through numbered fixes), loads the departure lists and then picks by list position.
 * Loading the lists must come before any runway or SID choice, and a choice narrows the lists
 * until they are loaded again. The takeoff and thrust-limit globals are shared state that one test
 * reads and sets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "systems/Adc.h"
#include "tests/fms/ProcedureBed.h"

namespace {

// Fixture places (xalp 47 N 8 E): ADLOX, BEREK, CUMOL and DOBAX of UZ100,
// the VOR ALP.
const Waypoint& adlox() {
    // Built once on first use; these coordinates repeat the fixture's ADLOX so that distances and
    // courses of generated points can be measured from it.
    static const Waypoint w = plans::fix("ADLOX", 47.2, 8.3);
    return w;
}
const Waypoint& berek() {
    static const Waypoint w = plans::fix("BEREK", 47.3, 8.6);
    return w;
}
// The navaid that the CD, FD and CR rows name by id 1; the VD row names id 99 at this same place.
const Waypoint& alp() {
    static const Waypoint w = plans::fix("ALP", 47.05, 8.1);
    return w;
}

// A SID of XALP for every runway: one common-route leg for each row, each
// row the SQL values from TrackCode to Vnav.
std::string sidSql(int id, const std::string& name, std::vector<std::string> rows) {
    // Each row gets the Type and Transition values: '2' with no transition, which makes every row
    // a common-route leg.
    for (std::string& row : rows) row = "'2', NULL, " + row;
    // The name fills the Name column, and FullName, Rwy and RwyID stay NULL, so the SID is tied to
    // no runway.
    return procedureSql(id, 2, "'" + name + "', NULL, NULL, NULL", rows);
}

// Climb distance at 2000 ft/min and 250 kt CAS in the standard atmosphere.
double climbDistance(double from, double to) {
    // The ground speed at 250 kt CAS at the given altitude, using the ISA temperature there.
    auto groundSpeed = [](double feet) { return Adc::groundSpeedFromCas(250, feet, isaTemperature(feet), 0, 0, 0); };
    // The mean of the two ground speeds times the climb time in hours. For example, 3000 to 5000
    // ft takes 2000/2000 = 1 minute, so at a mean of 240 kt that gives 4 NM. fabs makes a descent
    // (the VA case) come out positive too.
    return (groundSpeed(from) + groundSpeed(to)) / 2 * std::fabs(to - from) / 2000 / 60;
}

// The row that every row-type case starts with: ADLOX at 3000 ft.
const char* ADLOX_ROW = "'TF', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, 45.0, NULL, '3000', NULL";

// One row-type case. check, when set, receives the bed and the first leg after ADLOX, and legType
// is compared with that same leg.
struct RowCase {
    const char* name;
    std::vector<std::string> rows;  // after the ADLOX row
    const char* after;              // the legs after ADLOX; "" when the rows add none
    int legType;                    // of the first of them
    std::function<void(ProcedureBed&, const FlightPlanLeg&)> check;
};

// Distance is checked to the given tolerance and course to 0.5 degrees. The course is skipped when
// the points are 0.1 NM or less apart, since the course between coinciding points has no stable
// value.
void near(const Waypoint& from, const Waypoint& point, double distance, double course, double tolerance = 0.05) {
    EXPECT_NEAR(ProcedureBed::distance(from, point), distance, tolerance) << point.ident << " from " << from.ident;
    if (distance > 0.1) {
        EXPECT_NEAR(ProcedureBed::course(from, point), course, 0.5) << point.ident << " from " << from.ident;
    }
}

// Built once. A case's position k fixes its SID name and terminal id 100 + k, so inserting a case
// renumbers every later one.
const std::vector<RowCase>& rowCases() {
    static const std::vector<RowCase> cases = {
        {"AF to a database fix",
         {"'AF', 2, 47.3, 8.6, 'R', 1, 47.05, 8.1, 60.0, 18.4, NULL, NULL, NULL, NULL"}, "BEREK", LEG_AF,
         [](ProcedureBed&, const FlightPlanLeg& l) { near(berek(), l.wpt, 0, 0); }},
        {"CF with a distance gets its source point",
         {"'CF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, 62.0, 10.0, NULL, NULL"}, "BEREK", LEG_CF,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             // A CF with a distance gets a source point named SRC, 10 NM back along the reciprocal
             // of its 062 course, which is 242.
             EXPECT_EQ(l.src.ident, "SRC");
             near(berek(), l.src, 10.0, 242.0);
         }},
        {"CF without a distance starts at the fix before",
         {"'CF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, 0.0, 0.0, NULL, NULL"}, "BEREK", LEG_CF,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             EXPECT_EQ(l.src.ident, "SRC");
             // With a zero distance the source point falls on ADLOX, so it lies at the ADLOX–BEREK
             // distance, on the course from BEREK back to ADLOX.
             near(berek(), l.src, ProcedureBed::distance(adlox(), berek()), ProcedureBed::course(berek(), adlox()),
                  0.1);
         }},
        {"DF makes the fix before a fly-over",
         {"'DF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"}, "BEREK", LEG_DF,
         [](ProcedureBed& b, const FlightPlanLeg&) { EXPECT_EQ(b.leg("ADLOX").trmLeg.flyOver, 1); }},
        {"IF", {"'IF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"}, "BEREK", LEG_IF,
         nullptr},
        {"RF", {"'RF', 2, 47.3, 8.6, 'L', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"}, "BEREK", LEG_RF,
         nullptr},
        {"TF repeating the fix before adds nothing",
         {"'TF', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"}, "", 0, nullptr},
        {"TF to a place the database does not name",
         {"'TF', NULL, 47.25, 8.45, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"}, "WPT01", LEG_TF,
         [](ProcedureBed& b, const FlightPlanLeg& l) {
             // A row with no fix id becomes a pilot waypoint. In a fresh bed it takes the first
             // name, WPT01, and is registered with ppType 1.
             near(plans::fix("", 47.25, 8.45), l.wpt, 0, 0);
             EXPECT_EQ(l.wpt.kind, WAYPOINT_PILOT);
             ASSERT_EQ(b.f().pilotWaypoints.count("WPT01"), 1u) << "registered";
             EXPECT_EQ(b.f().pilotWaypoints.at("WPT01").ppType, 1);
         }},
        {"TF to a fix id the database lacks stands at the row's place",
         {"'TF', 999, 47.25, 8.45, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"}, "WPT01", LEG_TF,
         [](ProcedureBed&, const FlightPlanLeg& l) { near(plans::fix("", 47.25, 8.45), l.wpt, 0, 0); }},
        {"CA climbs from the altitude before",
         {"'CA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, NULL, '5000', NULL"}, "(5000)", LEG_CA,
         [](ProcedureBed&, const FlightPlanLeg& l) { near(adlox(), l.wpt, climbDistance(3000, 5000), 90.0); }},
        {"CA on a course given below 0",
         {"'CA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, -270.0, NULL, '5000', NULL"}, "(5000)",
         LEG_CA, [](ProcedureBed&, const FlightPlanLeg& l) { near(adlox(), l.wpt, climbDistance(3000, 5000), 90.0); }},
        {"FA", {"'FA', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, 135.0, NULL, '7000', NULL"}, "(7000)", LEG_FA,
         [](ProcedureBed&, const FlightPlanLeg& l) { near(adlox(), l.wpt, climbDistance(3000, 7000), 135.0); }},
        {"VA descending", {"'VA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 10.0, NULL, '2000', NULL"},
         "(2000)", LEG_VA,
         [](ProcedureBed&, const FlightPlanLeg& l) { near(adlox(), l.wpt, climbDistance(2000, 3000), 10.0); }},
        {"VA at the altitude already reached adds nothing",
         {"'VA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, NULL, '3000', NULL"}, "", 0, nullptr},
        {"CD on the navaid's radial",
         {"'CD', NULL, NULL, NULL, NULL, 1, 47.05, 8.1, 45.0, 12.0, 90.0, NULL, NULL, NULL"}, "(ALP-12)", LEG_CD,
         [](ProcedureBed&, const FlightPlanLeg& l) { near(alp(), l.wpt, 12.0, 45.0); }},
        {"FD searched along the course",
         {"'FD', NULL, NULL, NULL, NULL, 1, 47.05, 8.1, NULL, 20.0, 90.0, NULL, NULL, NULL"}, "(ALP-20)", LEG_FD,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             // FD searches along 090 from ADLOX for the point 20 NM from ALP. The 0.2 NM tolerance
             // allows for the search step.
             EXPECT_NEAR(ProcedureBed::distance(alp(), l.wpt), 20.0, 0.2);
             EXPECT_NEAR(ProcedureBed::course(adlox(), l.wpt), 90.0, 0.5);
         }},
        {"VD of a navaid the database lacks, from the row's place",
         {"'VD', NULL, 47.05, 8.0, NULL, 99, 47.05, 8.1, NULL, -20.0, 90.0, NULL, NULL, NULL"}, "(WPT-0)", LEG_VD,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             // A negative distance counts as 0: the search stops at the navaid.
             EXPECT_LE(ProcedureBed::distance(alp(), l.wpt), 0.2 + 1e-9);
         }},
        {"FD search that finds no such distance gives up 500 NM out",
         {"'FD', NULL, NULL, NULL, NULL, 1, 47.05, 8.1, NULL, 2.0, 45.0, NULL, NULL, NULL"}, "(ALP-2)", LEG_FD,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             // No point on 045 is 2 NM from ALP, so the search runs to its limit and the point
             // lands just past 500 NM, inside 500.3.
             EXPECT_GT(ProcedureBed::distance(alp(), l.wpt), 500.0);
             EXPECT_LT(ProcedureBed::distance(alp(), l.wpt), 500.3);
         }},
        {"CD followed by a climb on its course gives the climb only",
         {"'CD', NULL, NULL, NULL, NULL, 1, 47.05, 8.1, NULL, 20.0, 90.0, NULL, NULL, NULL",
          "'CA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, NULL, '6000', NULL"},
         "(6000)", LEG_CA, nullptr},
        {"CD followed by a climb on another course",
         {"'CD', NULL, NULL, NULL, NULL, 1, 47.05, 8.1, NULL, 20.0, 90.0, NULL, NULL, NULL",
          "'CA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 100.0, NULL, '6000', NULL"},
         "(ALP-20) (6000)", LEG_CD, nullptr},
        {"CI as the last row waits 5 NM out",
         {"'CI', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, NULL, NULL, NULL"}, "(INTC)", LEG_CI,
         [](ProcedureBed& b, const FlightPlanLeg& l) {
             // Normalizing discontinuities must not remove ADLOX before the open-ended intercept.
             near(adlox(), l.wpt, 5.0, 90.0);
             b.plan().normalizeDiscontinuities();
             EXPECT_EQ(b.idents(), "ADLOX (INTC)") << "the fix before stays";
         }},
        {"VI", {"'VI', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 120.0, NULL, NULL, NULL"}, "(INTC)",
         LEG_VI, [](ProcedureBed&, const FlightPlanLeg& l) { near(adlox(), l.wpt, 5.0, 120.0); }},
        {"CI before an arc is left out",
         {"'CI', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, NULL, NULL, NULL",
          "'AF', 2, 47.3, 8.6, 'R', 1, 47.05, 8.1, 60.0, 18.4, NULL, NULL, NULL, NULL"},
         "BEREK", LEG_AF, nullptr},
        {"CI met by the next row's course",
         {"'CI', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, NULL, NULL, NULL",
          "'TF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, 30.0, NULL, NULL, NULL"},
         "(INTC) BEREK", LEG_CI,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             // The intercept lies both on 090 from ADLOX and on the 030 course into BEREK.
             EXPECT_NEAR(ProcedureBed::course(adlox(), l.wpt), 90.0, 0.5);
             EXPECT_NEAR(ProcedureBed::course(l.wpt, berek()), 30.0, 0.5);
         }},
        {"CI met by a CF, which is then flown from the intercept",
         {"'VI', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, NULL, NULL, NULL",
          "'CF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, 30.0, 10.0, NULL, NULL"},
         "(INTC) BEREK", LEG_VI,
         [](ProcedureBed& b, const FlightPlanLeg& l) {
             // Once the CF is flown from the intercept, BEREK loses the source point that a CF
             // with a distance would otherwise get.
             EXPECT_NEAR(ProcedureBed::course(l.wpt, berek()), 30.0, 0.5);
             EXPECT_EQ(b.leg("BEREK").src.kind, WAYPOINT_NONE);
         }},
        {"CR where the course meets the radial",
         {"'CR', NULL, NULL, NULL, NULL, 1, 47.05, 8.1, 60.0, NULL, 90.0, NULL, NULL, NULL"}, "(ALP60)", LEG_CR,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             // The CR point is where 090 from ADLOX crosses ALP's 060 radial.
             EXPECT_NEAR(ProcedureBed::course(alp(), l.wpt), 60.0, 0.5);
             EXPECT_NEAR(ProcedureBed::course(adlox(), l.wpt), 90.0, 0.5);
         }},
        {"VR whose radial the course never meets adds nothing",
         {"'VR', NULL, NULL, NULL, NULL, 1, 47.05, 8.1, 240.0, NULL, 90.0, NULL, NULL, NULL"}, "", 0, nullptr},
        {"FC", {"'FC', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, 10.0, NULL, NULL"}, "ADL-10", LEG_FC,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             // FC lays a pilot point 10 NM from ADLOX on 090, with the ident ADL-10 as given in
             // the case.
             near(adlox(), l.wpt, 10.0, 90.0);
             EXPECT_EQ(l.wpt.kind, WAYPOINT_PILOT);
         }},
        {"FC without a distance adds nothing",
         {"'FC', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, 0.0, NULL, NULL"}, "", 0, nullptr},
        {"FM", {"'FM', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, NULL, NULL, NULL"}, "(VECTORS)",
         LEG_FM,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             // A manual leg is not a regular leg, yet it still gets a place 5 NM out on its
             // course.
             EXPECT_FALSE(l.isRegularLeg());
             near(adlox(), l.wpt, 5.0, 90.0);  // where the plan lays out a manual leg
         }},
        {"VM", {"'VM', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 180.0, NULL, NULL, NULL"}, "(VECTORS)",
         LEG_VM, nullptr},
        {"HM with a leg distance",
         {"'HM', 1, 47.2, 8.3, 'R', NULL, NULL, NULL, NULL, NULL, 270.0, 4.0, NULL, NULL"}, "ADLOX", LEG_HM,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             // Inbound course 270 in both the magnetic and true fields, right turns, exit not
             // armed. The leg time comes from 4 NM at 250 kt: 4 / 250 * 60 = 0.96 minutes.
             EXPECT_EQ(l.holding.inboundCourseMag, 270.0);
             EXPECT_EQ(l.holding.inboundCourse, 270.0);
             EXPECT_EQ(l.holding.rightTurns, 1);
             EXPECT_EQ(l.holding.exitArmed, 0);
             EXPECT_NEAR(l.holding.legTime, 4.0 / 250 * 60, 1e-9);
             EXPECT_NEAR(l.holding.legLength, 4.0, 1e-6);
         }},
        {"HA timed, turning left",
         {"'HA', 1, 47.2, 8.3, 'L', NULL, NULL, NULL, NULL, NULL, 90.0, NULL, '5000', NULL"}, "ADLOX", LEG_HA,
         [](ProcedureBed&, const FlightPlanLeg& l) {
             // Without a leg distance the hold is timed at 1 minute, with a positive length still
             // set, since LNAV divides by it.
             EXPECT_EQ(l.holding.rightTurns, 0);
             EXPECT_EQ(l.holding.legTime, 1.0) << "the minutes the hold was given";
             EXPECT_EQ(l.holding.timed, 1);
             EXPECT_GT(l.holding.legLength, 0.0) << "LNAV divides by it";
         }},
        {"HF", {"'HF', 1, 47.2, 8.3, 'R', NULL, NULL, NULL, NULL, NULL, 90.0, 6.0, NULL, NULL"}, "ADLOX", LEG_HF,
         [](ProcedureBed&, const FlightPlanLeg& l) { EXPECT_NEAR(l.holding.legLength, 6.0, 1e-6); }},
        {"PI turns back to its fix and swallows the row after it",
         {"'PI', 1, 47.2, 8.3, 'R', NULL, NULL, NULL, NULL, NULL, 225.0, 10.0, NULL, NULL",
          "'TF', 3, 47.4, 8.9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"},
         "(INTC) ADLOX", LEG_PI,
         [](ProcedureBed& b, const FlightPlanLeg& l) {
             // The PI and the TF after it become three legs, "(INTC) ADLOX" after the common
             // ADLOX. All three carry the same procedure-turn data: 10 NM out, 3.0 minutes, and a
             // left reversal after the right turn out.
             const FlightPlan& p = b.plan();
             ASSERT_EQ(p.legCount(), 3);
             for (int i = 0; i < 3; ++i) {
                 EXPECT_EQ(p.legs[i].pcdrTurn.outboundDistance, 10.0) << i;
                 EXPECT_NEAR(p.legs[i].pcdrTurn.outboundTime, 3.0, 1e-9) << i;
                 EXPECT_EQ(p.legs[i].pcdrTurn.turnLeft, 1) << i << ": a right turn out, the reversal to the left";
             }
             // airport(1) is the route's origin, so the outbound course is the course from the
             // origin into ADLOX.
             EXPECT_NEAR(p.legs[0].pcdrTurn.course, ProcedureBed::course(b.airport(1), adlox()), 0.5)
                 << "outbound on the course into the fix";
             // The procedure turn carries a valid 170 kt speed.
             EXPECT_EQ(p.legs[0].vnav.speed, 170);
             EXPECT_EQ(p.legs[0].vnav.speedValid, 1);
             // The turn direction now lives in pcdrTurn, so the leg's own turn direction is
             // cleared.
             EXPECT_EQ(l.trmLeg.turnDirection, TURN_NONE);
         }},
    };
    return cases;
}

// The SID of case k.
std::string rowCaseName(size_t k) { return (k < 10 ? "R0" : "R") + std::to_string(k); }

// Concatenates one SID per case into a single SQL script, so every bed holds all the cases' SIDs
// and picks one by name.
std::string rowCaseSql() {
    std::string sql;
    const auto& cases = rowCases();
    for (size_t k = 0; k < cases.size(); ++k) {
        // Each case's rows come after the shared ADLOX row at 3000 ft.
        std::vector<std::string> rows = {ADLOX_ROW};
        rows.insert(rows.end(), cases[k].rows.begin(), cases[k].rows.end());
        // Ids from 100 keep these SIDs clear of the fixture's own terminals.
        int id = 100 + static_cast<int>(k);
        sql += sidSql(id, rowCaseName(k), rows);
        // Every row under test has a speed limit.
        sql += "INSERT INTO TerminalLegsEx (ID, IsFlyOver, SpeedLimit) VALUES (" + std::to_string(testLegId(id, 1)) +
               ", 0, 210);\n";
    }
    return sql;
}

}  // namespace

// Each case gets a fresh bed, so pilot-waypoint numbering and earlier choices do not carry over
// between cases. Only legs[1] is compared with the case, and only when the case says it adds legs.
TEST(Departures, EachRowTypeBuildsItsLegs) {
    const auto& cases = rowCases();
    for (size_t k = 0; k < cases.size(); ++k) {
        const RowCase& c = cases[k];
        SCOPED_TRACE(c.name);
        // The full SQL of every case is loaded each time, and only the SID named for k is picked.
        ProcedureBed b(rowCaseSql());
        b.route(1, 2);
        b.f().loadDepartureLists("XALP", true);
        const std::string name = rowCaseName(k);
        b.f().selectSid(ProcedureBed::line(b.perf().sids, name));

        // An empty after means the case's rows add no leg, so ADLOX stands alone.
        const std::string expected = *c.after ? std::string("ADLOX ") + c.after : "ADLOX";
        ASSERT_EQ(b.idents(), expected);
        const FlightPlanLeg& first = b.plan().legs[0];
        // Every case's first leg keeps the ADLOX row's AT 3000 ft constraint, marked as a climb.
        EXPECT_EQ(first.vnav.altitude, 3000);
        EXPECT_EQ(first.vnav.altitudeType, ALTITUDE_AT);
        EXPECT_EQ(first.vnav.altitudeValid, 1);
        EXPECT_EQ(first.vnav.altitudePhase, ALTITUDE_PHASE_CLIMB);
        // Every leg the SID adds, including generated points, is tagged as part of a SID.
        for (const FlightPlanLeg& l : b.plan().legs) EXPECT_EQ(l.trmLeg.procKind, PROC_SID) << l.wpt.ident;
        EXPECT_EQ(first.via(), name);
        // Cases that add nothing have no subject leg to check.
        if (!*c.after) continue;
        const FlightPlanLeg& subject = b.plan().legs[1];
        EXPECT_EQ(subject.via(), name);
        EXPECT_EQ(subject.trmLeg.legType, c.legType);
        // The 210 kt speed is only checked on legs that kept the database limit, since not every
        // row type passes it through.
        if (subject.trmLeg.speedLimit == 210) {
            EXPECT_EQ(subject.vnav.speed, 210) << "the database's speed limit";
            EXPECT_EQ(subject.vnav.speedValid, 1);
        }
        if (c.check) c.check(b, subject);
    }
}

// One SID tied to a single runway chooses that runway on its own; one tied to two leaves the
// runway open.
TEST(Departures, ASidOfOneRunwayChoosesItAndOfTwoChoosesNone) {
    {
        ProcedureBed b;
        b.route(1, 2);
        b.f().loadDepartureLists("XALP", true);
        b.f().selectSid(ProcedureBed::line(b.perf().sids, "ADL2B"));
        EXPECT_TRUE(b.perf().departureRunwaySelected);
        // The origin moves to the far end of the take-off run: 11000 ft * 0.305 / 1852 is about
        // 1.81 NM on 095, checked to 0.01 NM.
        EXPECT_EQ(b.plan().orgRwy.ident, "RW09R");
        // The origin moves to where the take-off run ends: 11000 ft on 095.
        near(b.plan().orgRwy, b.plan().org, 11000 * 0.305 / 1852, 95.0, 0.01);
        EXPECT_EQ(b.perf().departuresPageCount, 1);
    }
    {
        ProcedureBed b;
        b.route(1, 2);
        b.f().loadDepartureLists("XALP", true);
        b.f().selectSid(ProcedureBed::line(b.perf().sids, "BRK1A"));
        // With two runways nothing is chosen, and the origin stays the airport itself.
        EXPECT_FALSE(b.perf().departureRunwaySelected);
        EXPECT_EQ(b.plan().org.kind, WAYPOINT_AIRPORT) << "the origin stays the airport";
        // Picking the SID fills its transition list.
        EXPECT_EQ(b.perf().sidTransitions, (std::vector<std::string>{"CUMOL", "DOBAX"}));
        EXPECT_EQ(b.perf().departuresPageCount, 1) << "four runway lines";
    }
}

// Two SIDs differ only in where their IF lies on the 09L centerline. One lies 0.3 NM short of the
// threshold, the other 0.3 NM beyond the origin at the far end.
TEST(Departures, AnInitialFixWithinHalfAMileOfTheThresholdIsLeftOut) {
    // Runway 09L: threshold 47.006 N 7.970 E, 10000 ft on 092 to the far end,
    // where the origin then stands.
    const double perNmEast = 1.0 / (60 * std::cos(47.006 * M_PI / 180));
    // perNmEast is degrees of longitude per NM at 47.006 N, about 1 / (60 * 0.682) = 0.0244. The
    // 10000 ft run is 1.647 NM, so the far end is about 8.010 E.
    const double farEnd = 7.970 + 10000 * 0.305 / 1852 * perNmEast;
    // The IF row sits at the threshold latitude, with the runway's 092 course.
    auto ifAt = [](double lon) {
        return "'IF', NULL, 47.0060, " + std::to_string(lon) +
               ", NULL, NULL, NULL, NULL, NULL, NULL, 92.0, NULL, NULL, NULL";
    };
    const char* toAdlox = "'TF', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL";
    ProcedureBed b(sidSql(200, "NEAR1", {ifAt(7.970 - 0.3 * perNmEast), toAdlox}) +
                   sidSql(201, "BYEND1", {ifAt(farEnd + 0.3 * perNmEast), toAdlox}));
    b.route(1, 2);
    b.f().loadDepartureLists("XALP", true);
    // The runway is chosen first, so the origin stands at 09L's far end before either SID is
    // built.
    b.f().selectDepartureRunway(ProcedureBed::line({"RW09L", "RW09R", "RW27L", "RW27R"}, "RW09L"));
    ASSERT_EQ(b.plan().orgRwy.ident, "RW09L");
    b.f().selectSid(ProcedureBed::line(b.perf().sids, "NEAR1"));
    EXPECT_EQ(b.idents(), "ADLOX") << "0.3 NM before the threshold";
    // A point left out spends no pilot-waypoint number, which is why BYEND1's kept point is still
    // WPT01.
    EXPECT_EQ(b.f().pilotWaypoints.count("WPT01"), 0u) << "no number spent on a point left out";

    // A choice narrows the SID list, so the lists are reloaded before the second SID can be found
    // in them.
    b.f().loadDepartureLists("XALP", true);
    b.f().selectSid(ProcedureBed::line(b.perf().sids, "BYEND1"));
    EXPECT_EQ(b.idents(), "WPT01 ADLOX") << "0.3 NM past the origin, 1.9 NM from the threshold";
}

// The route argument lists the fixture's numbered fixes between the airports. When the route holds
// the SID's last fix, the SID merges into it with no break; when it does not, a break follows the
// SID.
TEST(Departures, TheSidEndsInADiscontinuityUnlessItJoinsTheRoute) {
    struct Case {
        std::vector<int> route;
        const char* legs;
        const char* parts;
    };
    // BRK1A.CUMOL without a runway: DF ADLOX, TF BEREK, TF CUMOL.
    const Case cases[] = {
        {{}, "ADLOX BEREK CUMOL", "222"},
        {{4}, "ADLOX BEREK CUMOL -- DOBAX", "22220"},
        {{3, 4}, "ADLOX BEREK CUMOL DOBAX", "2220"},
        {{1, 2, 3, 4}, "ADLOX BEREK CUMOL DOBAX", "2220"},
        // CUMOL moves up: the SID joins the route there.
        {{8, 3, 4}, "ADLOX BEREK CUMOL DOBAX", "2220"},
    };
    for (const Case& c : cases) {
        ProcedureBed b;
        b.route(1, 2, c.route);
        b.f().loadDepartureLists("XALP", true);
        b.f().selectSid(ProcedureBed::line(b.perf().sids, "BRK1A"));
        // After a SID is chosen, index 0 stands for the SID itself (choosing 0 keeps ELV1D in the
        // edit-rule test), so transitions start at 1.
        b.f().selectSid(1 + ProcedureBed::line(b.perf().sidTransitions, "CUMOL"));
        SCOPED_TRACE(c.legs);
        EXPECT_EQ(b.idents(), c.legs);
        EXPECT_EQ(b.parts(), c.parts);
        EXPECT_EQ(b.leg("ADLOX").via(), "BRK1A.CUMOL");
        EXPECT_EQ(b.leg("ADLOX").trmLeg.flyOver, 1) << "the database's fly-over";
        const FlightPlanLeg& berekLeg = b.leg("BEREK");
        // BEREK's constraint and speed come from the database rows of BRK1A.CUMOL: at or above
        // 5000 ft and 250 kt, with no Mach.
        EXPECT_EQ(berekLeg.vnav.altitudeType, ALTITUDE_AT_OR_ABOVE);
        EXPECT_EQ(berekLeg.vnav.altitude, 5000);
        EXPECT_EQ(berekLeg.vnav.speed, 250) << "the database's speed limit";
        EXPECT_EQ(berekLeg.vnav.mach, 0.0f);
        EXPECT_EQ(berekLeg.vnav.speedValid, 1);
    }
}

// The SID ends at the route's CUMOL and takes that leg over. Built again it
// joins the route there again, and with the SID gone the route keeps its fix.
TEST(Departures, TheRoutesFixWhereTheSidJoinedItOutlivesTheSid) {
    // JON1 flies direct to ADLOX, then TF to CUMOL with a '6000A' constraint, so with CUMOL on the
    // route the SID ends on the route's own leg.
    const std::string sid = sidSql(
        200, "JON1",
        {"'DF', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
         "'TF', 3, 47.4, 8.9, NULL, NULL, NULL, NULL, NULL, NULL, 62.0, 13.5, '6000A', NULL"});
    // The lists are reloaded on every pick because the previous choice narrowed them.
    auto pick = [](ProcedureBed& b) {
        b.f().loadDepartureLists("XALP", true);
        b.f().selectSid(ProcedureBed::line(b.perf().sids, "JON1"));
    };
    struct Case {
        bool flying;
        std::vector<int> route;
        const char* legs;
        const char* parts;
    };
    // On the ground CUMOL joins, and the SID replaces everything before it. In flight the route's
    // first fix is kept ahead of a break.
    const Case cases[] = {
        {false, {3, 4}, "ADLOX CUMOL DOBAX", "220"},
        // Airborne on the route's BEREK: the SID follows a break after it.
        {true, {2, 3, 4}, "BEREK -- ADLOX CUMOL DOBAX", "02220"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legs);
        ProcedureBed b(sid);
        b.route(1, 2, c.route);
        b.f().inFlight = c.flying;
        pick(b);
        ASSERT_EQ(b.idents(), c.legs);
        // A second pick must rebuild the same plan, not join a CUMOL that already belongs to the
        // SID.
        pick(b);
        EXPECT_EQ(b.idents(), c.legs) << "picked again, the same plan";
        EXPECT_EQ(b.parts(), c.parts);
        EXPECT_EQ(b.leg("CUMOL").via(), "JON1");
        EXPECT_EQ(b.leg("CUMOL").vnav.altitude, 6000);
    }

    // A runway takes the SID away: CUMOL stays, flown direct, without the
    // SID's constraint.
    ProcedureBed b(sid);
    // Choosing a runway afterwards drops the SID. The route's CUMOL survives as a plain leg, with
    // no via and no altitude constraint.
    b.route(1, 2, {3, 4});
    pick(b);
    b.f().loadDepartureLists("XALP", true);
    // Index 0 of the freshly loaded runway list; the tests list the runways as RW09L, RW09R, RW27L
    // and RW27R.
    b.f().selectDepartureRunway(0);
    EXPECT_EQ(b.idents(), "CUMOL DOBAX");
    EXPECT_EQ(b.parts(), "00");
    EXPECT_EQ(b.leg("CUMOL").via(), "");
    EXPECT_EQ(b.leg("CUMOL").vnav.altitudeValid, 0);
}

// A CF row on the fix of the row before adds no leg. The route's BEREK then stays a route leg,
// directly after the SID with no break, keeping its own TF and having no constraint.
TEST(Departures, ARowRepeatingTheFixBeforeLeavesTheRouteAlone) {
    // The CF row's fix stands on the leg before: the route's BEREK after it
    // does not become part of the SID.
    ProcedureBed b(sidSql(200, "REP1",
                          {"'TF', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '3000', NULL",
                           "'CF', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, 45.0, 5.0, '4000', NULL"}));
    b.route(1, 2, {2});
    b.f().loadDepartureLists("XALP", true);
    b.f().selectSid(ProcedureBed::line(b.perf().sids, "REP1"));
    EXPECT_EQ(b.idents(), "ADLOX BEREK") << "no discontinuity after a refused fix";
    EXPECT_EQ(b.parts(), "20");
    const FlightPlanLeg& berekLeg = b.leg("BEREK");
    EXPECT_EQ(berekLeg.trmLeg.legType, LEG_TF);
    EXPECT_EQ(berekLeg.via(), "");
    EXPECT_EQ(berekLeg.vnav.altitudeType, ALTITUDE_NONE);
    EXPECT_EQ(b.leg("ADLOX").vnav.altitude, 3000);
}

// A hold with no leg before it is dropped along with its fix, so the SID starts at the TF to
// BEREK.
TEST(Departures, AHoldBeforeAnyLegAddsNothing) {
    ProcedureBed b(sidSql(200, "HLD1",
                          {"'HM', 1, 47.2, 8.3, 'R', NULL, NULL, NULL, NULL, NULL, 270.0, 4.0, NULL, NULL",
                           "'TF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"}));
    b.route(1, 2);
    b.f().loadDepartureLists("XALP", true);
    b.f().selectSid(ProcedureBed::line(b.perf().sids, "HLD1"));
    EXPECT_EQ(b.idents(), "BEREK");
}

// Altitude strings map to constraint types: '5000A10000B' gives a 5000 to 10000 ft window, '6000B'
// at or below, 'FL120' at 12000 ft, and 'HIGH' no constraint with a phase of other. Path angles
// 12.5 and 2.5 only decide the fly-over flag.
TEST(Departures, ConstraintsAndPathAnglesFromTheRows) {
    ProcedureBed b(sidSql(200, "CNS1",
                          {"'TF', 1, 47.2, 8.3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '5000A10000B', 12.5",
                           "'TF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '6000B', 2.5",
                           "'TF', 3, 47.4, 8.9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'FL120', NULL",
                           "'TF', 4, 47.6, 9.3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'HIGH', NULL"}));
    b.route(1, 2);
    b.f().loadDepartureLists("XALP", true);
    b.f().selectSid(ProcedureBed::line(b.perf().sids, "CNS1"));
    ASSERT_EQ(b.idents(), "ADLOX BEREK CUMOL DOBAX");
    struct Case {
        const char* fix;
        std::int32_t type, altitude, second, phase;
        std::uint8_t flyOver;
    };
    const Case cases[] = {
        {"ADLOX", ALTITUDE_WINDOW, 5000, 10000, ALTITUDE_PHASE_CLIMB, 1},
        {"BEREK", ALTITUDE_AT_OR_BELOW, 6000, 0, ALTITUDE_PHASE_CLIMB, 0},
        {"CUMOL", ALTITUDE_AT, 12000, 0, ALTITUDE_PHASE_CLIMB, 0},
        {"DOBAX", ALTITUDE_NONE, 0, 0, ALTITUDE_PHASE_OTHER, 0},
    };
    for (const Case& c : cases) {
        const FlightPlanLeg& l = b.leg(c.fix);
        EXPECT_EQ(l.vnav.altitudeType, c.type) << c.fix;
        EXPECT_EQ(l.vnav.altitudeValid, c.type != ALTITUDE_NONE) << c.fix;
        if (c.type != ALTITUDE_NONE) {
            EXPECT_EQ(l.vnav.altitude, c.altitude) << c.fix;
        }
        EXPECT_EQ(l.vnav.secondAltitude, c.second) << c.fix;
        EXPECT_EQ(l.vnav.altitudePhase, c.phase) << c.fix;
        // 12.5 marks ADLOX a fly-over, while 2.5 leaves BEREK a fly-by.
        EXPECT_EQ(l.trmLeg.flyOver, c.flyOver) << c.fix << ": a path angle of 10 or more marks a fly-over";
        EXPECT_EQ(l.vnav.angleEntered, 0) << c.fix << ": a departure's angle gives way to the plan's";
    }
}

// ELV1D without a runway ends in a break before the route's CUMOL. Choosing runway 27R afterwards
// removes the SID and narrows the SID list to that runway's SIDs.
TEST(Departures, ARunwayChosenAfterASidRemovesIt) {
    ProcedureBed b;
    b.route(1, 2, {3});
    b.f().loadDepartureLists("XALP", true);
    b.f().selectSid(ProcedureBed::line(b.perf().sids, "ELV1D"));
    ASSERT_EQ(b.idents(), "ELVAS -- CUMOL");
    ASSERT_EQ(b.parts(), "220");
    b.f().selectDepartureRunway(ProcedureBed::line({"RW09L", "RW09R", "RW27L", "RW27R"}, "RW27R"));
    EXPECT_EQ(b.idents(), "CUMOL");
    EXPECT_EQ(b.plan().orgRwy.ident, "RW27R");
    EXPECT_TRUE(b.perf().sid.empty());
    EXPECT_FALSE(b.perf().sidSelected);
    EXPECT_EQ(b.perf().sids, (std::vector<std::string>{"BRK1A", "ELV1D"})) << "the SIDs of runway 27R";

    b.f().selectSid(ProcedureBed::line(b.perf().sids, "BRK1A"));
    // With the runway its transition leads the SID: a climb to 1900 ft on 272.
    EXPECT_EQ(b.idents(), "(1900) ADLOX BEREK -- CUMOL");
    EXPECT_EQ(b.perf().departuresPageCount, 1);
}

// The takeoff and thrust-limit values are globals set before the choice, so the test can see a
// runway choice clear them and post TAKEOFF SPEEDS DELETED. Loading alone opens page 1 of
// DEPARTURES and leaves the route unmodified.
TEST(Departures, ChoicesFollowTheEditRuleAndDeleteTheTakeoffSpeeds) {
    ProcedureBed b;
    b.route(1, 2, {3});
    b.f().route.routeActive = 1;
    takeoffData.selectedV1 = 140;
    thrustLimits.assumedTemperatureEntered = 1;
    b.f().loadDepartureLists("XALP", true);
    EXPECT_EQ(b.f().page, PAGE_DEPARTURES);
    EXPECT_EQ(b.perf().departuresPage, 1);
    EXPECT_EQ(b.perf().departuresPageCount, 1);
    EXPECT_FALSE(b.f().route.modPending) << "loading the lists changes nothing";

    b.f().selectDepartureRunway(0);
    // With the route active, a runway choice marks a pending modification and an origin change.
    EXPECT_TRUE(b.f().route.modPending) << "EXEC lights with a route active";
    EXPECT_TRUE(b.f().route.originChanged);
    EXPECT_EQ(thrustLimits.assumedTemperatureEntered, 0);
    EXPECT_EQ(takeoffData.selectedV1, 0);
    ASSERT_FALSE(b.f().messages.empty());
    EXPECT_EQ(b.f().messages.back().text, "TAKEOFF SPEEDS DELETED");

    // One runway, one SID, one transition until the lists are loaded again.
    b.f().selectDepartureRunway(1);
    // After the first choice the runway list holds one entry, so index 1 is ignored and 09L stays.
    EXPECT_EQ(b.plan().orgRwy.ident, "RW09L");
    b.f().selectSid(ProcedureBed::line(b.perf().sids, "ELV1D"));
    // Index 0 is the chosen SID's own line, so it keeps ELV1D.
    b.f().selectSid(0);
    EXPECT_EQ(b.perf().sid, "ELV1D");

    b.f().route.routeActive = 0;
    b.f().loadDepartureLists("XALP", true);
    b.f().selectDepartureRunway(2);
    EXPECT_FALSE(b.f().route.modPending) << "no route active: nothing to execute";
    EXPECT_EQ(takeoffData.selectedV1, 0);

    // Lists of another airport choose nothing.
    b.f().loadDepartureLists("XALP", false);
    const FlightPlan before = b.plan();
    b.f().selectDepartureRunway(0);
    b.f().selectSid(0);
    EXPECT_EQ(b.plan().orgRwy.ident, before.orgRwy.ident);
    EXPECT_FALSE(b.perf().sidSelected);
}

// Negative and too-large indexes are ignored for runways, SIDs and transitions. The page stays on
// RTE, showing that nothing was chosen.
TEST(Departures, IndexesOutsideTheListsAreIgnored) {
    ProcedureBed b;
    b.route(1, 2, {3});
    b.f().loadDepartureLists("XALP", true);
    b.f().page = PAGE_RTE;
    for (std::int32_t index : {-1, -5, 4, 1000}) b.f().selectDepartureRunway(index);
    for (std::int32_t index : {-1, 4, 1000}) b.f().selectSid(index);
    EXPECT_FALSE(b.perf().departureRunwaySelected);
    EXPECT_FALSE(b.perf().sidSelected);
    b.f().selectSid(ProcedureBed::line(b.perf().sids, "BRK1A"));
    b.f().page = PAGE_RTE;
    for (std::int32_t index : {-1, 3, 1000}) b.f().selectSid(index);
    EXPECT_FALSE(b.perf().sidTransitionSelected);
    EXPECT_EQ(b.f().page, PAGE_RTE) << "nothing changed, nothing shown";
}

// Airborne with the route's ADLOX first, the SID follows a break after ADLOX. The VA climb is then
// laid out from ADLOX on 090, under 20 NM out.
TEST(Departures, InFlightTheActiveLegStaysAheadOfTheSid) {
    ProcedureBed b(sidSql(200, "CLB1",
                          {"'VA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 90.0, NULL, '5000', NULL",
                           "'TF', 5, 47.3, 9.4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"}));
    b.route(1, 2, {1, 2});
    b.f().inFlight = 1;
    b.f().loadDepartureLists("XALP", true);
    b.f().selectSid(ProcedureBed::line(b.perf().sids, "CLB1"));
    EXPECT_EQ(b.idents(), "ADLOX -- (5000) ELVAS -- BEREK");
    EXPECT_EQ(b.parts(), "022220");
    // The climb starts where the break does: at the active leg's fix.
    EXPECT_NEAR(ProcedureBed::course(adlox(), b.leg("(5000)").wpt), 90.0, 0.5);
    EXPECT_LT(ProcedureBed::distance(adlox(), b.leg("(5000)").wpt), 20.0);
}
