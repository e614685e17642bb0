/*
 * Unit tests for a single flight-plan leg. The helpers legAt and discontinuityLeg build a leg that
 * ends at a fix or a leg whose path terminator is DS. The tests check the text-to-path-terminator
 * mapping, a new leg's defaults, the leg-type predicates, fix comparison and magnetic course, and
 * that a copy carries the leg's records and lists. Each test builds its own legs, so the tests
 * share no state.
 */
#include <gtest/gtest.h>

#include "nav/FlightPlanLeg.h"
#include "nav/RouteRow.h"
#include "nav/Runway.h"

namespace {

// Builds a leg to a fix from the given ident, position, path terminator and database id; every
// other field keeps the new-leg defaults that NewLegDefaults checks.
FlightPlanLeg legAt(const char* ident, double lat, double lon, int type = LEG_TF, int id = 1) {
    FlightPlanLeg leg;
    leg.wpt.kind = WAYPOINT_FIX;
    leg.wpt.ident = ident;
    leg.wpt.databaseId = id;
    leg.wpt.latitude = lat;
    leg.wpt.longitude = lon;
    leg.trmLeg.legType = type;
    return leg;
}

// Only the path terminator is set to DS and the discontinuity flag stays false, so tests that use
// this leg show what the DS type does on its own.
FlightPlanLeg discontinuityLeg() {
    FlightPlanLeg leg;
    leg.trmLeg.legType = LEG_DS;
    return leg;
}

}  // namespace

TEST(LegType, PathTerminatorFromText) {
    struct Row {
        const char* text;
        int code;
    } rows[] = {{"AF", 0}, {"CA", 1}, {"FM", 10}, {"HM", 13}, {"PI", 15}, {"TF", 17}, {"VD", 19},
                {"VR", 22}, {"DS", 23}, {"vd", 17}, {"", 17},  {"V", 17},  {"VDX", 17}, {"XX", 17}};
    // Only an exact upper-case two-letter code is recognised. Lower case, empty text, one or three
    // letters and unknown pairs all give 17, the TF code, which is also the type of a new leg.
    for (const Row& row : rows) EXPECT_EQ(pathTerminatorFromText(row.text), row.code) << '"' << row.text << '"';
}

TEST(FlightPlanLeg, NewLegDefaults) {
    FlightPlanLeg leg;
    EXPECT_FALSE(leg.isDiscontinuity());
    EXPECT_EQ(leg.trmLeg.legType, LEG_TF);
    EXPECT_EQ(leg.speed, 250.0);
    EXPECT_EQ(leg.arrivalTime, -1.0);
    EXPECT_EQ(leg.predictedValue, -1.0);
    EXPECT_EQ(leg.windDirection, -1);
    EXPECT_EQ(leg.windSpeed, -1);
    EXPECT_EQ(leg.holding.legTime, 1.0);
    EXPECT_EQ(leg.holding.secondSpeed, 230.0);
    EXPECT_EQ(leg.holding.rightTurns, 1);
    EXPECT_EQ(leg.holding.timed, 1);
    EXPECT_EQ(leg.holding.speed, 0.0);
    EXPECT_EQ(leg.pcdrTurn.speed, 210.0);
    EXPECT_EQ(leg.pcdrTurn.offsetAngle, 45);
    EXPECT_EQ(leg.pcdrTurn.pageFlags[0], 0);
    EXPECT_EQ(leg.pcdrTurn.pageFlags[1], 1);
    EXPECT_EQ(leg.vnav.altitudeType, ALTITUDE_NONE);
    EXPECT_EQ(leg.wpt.kind, WAYPOINT_NONE);
    EXPECT_EQ(leg.src.kind, WAYPOINT_NONE);
    EXPECT_TRUE(leg.via().empty());
    EXPECT_TRUE(leg.path.empty());
}

TEST(FlightPlanLeg, VnavInitClearsEveryFieldIncludingSpares) {
    VnavRecord vnav;
    vnav.spareByte = 7;
    vnav.spare44 = 9;
    vnav.altitude = 5000;
    vnav.speedValue = 1.5;
    vnav.init();
    // The record is read back as raw bytes, so init must zero every byte within sizeof, padding
    // and spare fields included, and not only the named values set above.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&vnav);
    for (std::size_t i = 0; i < sizeof vnav; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(FlightPlanLeg, SetDiscontinuity) {
    FlightPlanLeg leg = legAt("A", 1, 1, LEG_CF);
    leg.vnav.altitude = 5000;
    leg.vnav.altitudeValid = 1;
    leg.vnav.altitudeType = ALTITUDE_AT;
    // Clearing the flag on a leg that is not a discontinuity leaves its type and its altitude
    // constraint as they were.
    leg.setDiscontinuity(false);
    EXPECT_EQ(leg.vnav.altitude, 5000);
    EXPECT_EQ(leg.trmLeg.legType, LEG_CF);
    EXPECT_FALSE(leg.isDiscontinuity());

    // Setting the flag forces the DS path terminator and wipes the altitude, its valid flag and
    // its type, so no altitude constraint remains on a discontinuity.
    leg.setDiscontinuity(true);
    EXPECT_TRUE(leg.discontinuity);
    EXPECT_EQ(leg.trmLeg.legType, LEG_DS);
    EXPECT_EQ(leg.vnav.altitude, 0);
    EXPECT_EQ(leg.vnav.altitudeValid, 0);
    EXPECT_EQ(leg.vnav.altitudeType, 0);
}

TEST(FlightPlanLeg, TestsByLegType) {
    struct Row {
        int type;
        bool hold, manual, heading, flyOver, regular;
    } rows[] = {
        {LEG_AF, false, false, false, true, true},  {LEG_CF, false, false, false, false, true},
        {LEG_FM, false, true, false, false, false}, {LEG_HA, true, false, false, true, true},
        {LEG_HF, true, false, false, true, true},   {LEG_HM, true, false, false, true, true},
        {LEG_TF, false, false, false, false, true}, {LEG_VA, false, false, true, false, true},
        {LEG_VM, false, true, true, false, false},  {LEG_VR, false, false, true, false, true},
        {LEG_DS, false, false, false, false, false},
    };
    // Each row checks all five predicates for one path terminator. AF and the hold types are
    // fly-over by type alone, FM and VM are manual terminations, and the V types are heading legs.
    // Of the types in the table, only FM, VM and DS are not regular.
    for (const Row& row : rows) {
        FlightPlanLeg leg = legAt("A", 0, 0, row.type);
        EXPECT_EQ(leg.isHold(), row.hold) << "type " << row.type;
        EXPECT_EQ(leg.isManualTermination(), row.manual) << "type " << row.type;
        EXPECT_EQ(leg.isHeadingLeg(), row.heading) << "type " << row.type;
        EXPECT_EQ(leg.isFlyOver(), row.flyOver) << "type " << row.type;
        EXPECT_EQ(leg.isRegularLeg(), row.regular) << "type " << row.type;
    }
    FlightPlanLeg flagged = legAt("A", 0, 0, LEG_TF);
    // For the other types, the fly-over flag in the terminator record decides.
    flagged.trmLeg.flyOver = 1;
    EXPECT_TRUE(flagged.isFlyOver());
    // The discontinuity flag alone makes the leg irregular while TF stays its type. A default leg,
    // whose fix kind is none, is not regular either.
    flagged.discontinuity = true;
    EXPECT_FALSE(flagged.isRegularLeg());
    EXPECT_FALSE(FlightPlanLeg().isRegularLeg()) << "a leg without a fix";
}

TEST(FlightPlanLeg, NamedFixesAndConstraints) {
    // An ident wrapped in parentheses does not count as a named fix, but the leg stays regular.
    FlightPlanLeg intc = legAt("(INTC)", 0, 0);
    EXPECT_TRUE(intc.isRegularLeg());
    EXPECT_FALSE(intc.hasNamedFix());
    EXPECT_TRUE(legAt("KOPAS", 0, 0).hasNamedFix());
    EXPECT_TRUE(legAt("", 0, 0).hasNamedFix()) << "an empty ident counts as named";
    EXPECT_FALSE(discontinuityLeg().hasNamedFix());

    FlightPlanLeg leg = legAt("A", 0, 0);
    EXPECT_FALSE(leg.hasAltitudeConstraint());
    leg.vnav.altitudeType = ALTITUDE_AT_OR_ABOVE;
    EXPECT_TRUE(leg.hasAltitudeConstraint());
    // An altitude constraint needs both a type other than none and a fix; setting the fix kind to
    // none hides it.
    leg.wpt.kind = WAYPOINT_NONE;
    EXPECT_FALSE(leg.hasAltitudeConstraint());
}

TEST(FlightPlanLeg, MagneticCourseIsNormalised) {
    struct Row {
        double course, variation, magnetic;
    } rows[] = {{10, -5, 15}, {-170, 20, 170}, {350, -15, 5}, {0, 0, 0}, {180, 0, 180}};
    // magneticCourse subtracts the variation and wraps the result into 0 to below 360. For
    // example, -170 - 20 = -190 becomes 170, and 350 + 15 = 365 becomes 5.
    for (const Row& row : rows) {
        FlightPlanLeg leg;
        leg.course = row.course;
        leg.wpt.magneticVariation = row.variation;
        EXPECT_DOUBLE_EQ(leg.magneticCourse(), row.magnetic) << row.course << " var " << row.variation;
    }
}

TEST(FlightPlanLeg, SameFixAs) {
    FlightPlanLeg a = legAt("A", 10, 10);
    FlightPlanLeg a2 = legAt("A", 10, 10);
    FlightPlanLeg b = legAt("B", 20, 20, LEG_TF, 2);
    // This leg has a different ident and database id from a but the same position.
    FlightPlanLeg elsewhereSamePlace = legAt("Z", 10, 10, LEG_TF, 9);

    EXPECT_TRUE(a.sameFixAs(a2));
    EXPECT_FALSE(a.sameFixAs(b));
    EXPECT_TRUE(a.sameFixAs(elsewhereSamePlace)) << "same position counts";

    // Two discontinuities match each other, and so do two legs without a fix. A leg flagged as a
    // discontinuity matches no fix leg, whichever side of the call it is on.
    FlightPlanLeg d1 = discontinuityLeg(), d2 = discontinuityLeg();
    EXPECT_TRUE(d1.sameFixAs(d2)) << "two discontinuities";
    FlightPlanLeg none1, none2;
    EXPECT_TRUE(none1.sameFixAs(none2)) << "two legs without fix";
    FlightPlanLeg flagged = legAt("A", 10, 10);
    flagged.discontinuity = true;
    EXPECT_FALSE(flagged.sameFixAs(a2)) << "this leg flagged as discontinuity";
    EXPECT_FALSE(a.sameFixAs(d2)) << "other is a discontinuity";

    // sameFixAs can change its argument: a hold at a different fix is rewritten to TF, and the
    // call still returns false.
    FlightPlanLeg holdAtB = legAt("B", 20, 20, LEG_HM, 2);
    EXPECT_FALSE(a.sameFixAs(holdAtB));
    EXPECT_EQ(holdAtB.trmLeg.legType, LEG_TF) << "a hold elsewhere becomes a track to fix";

    // A hold at the same fix keeps its type, yet the result is false when only one side is a hold;
    // two holds at the same fix do match.
    FlightPlanLeg holdAtA = legAt("A", 10, 10, LEG_HM);
    EXPECT_FALSE(a.sameFixAs(holdAtA));
    EXPECT_EQ(holdAtA.trmLeg.legType, LEG_HM) << "a hold at the same fix is left alone";

    FlightPlanLeg holdAtA2 = legAt("A", 10, 10, LEG_HA);
    EXPECT_TRUE(holdAtA.sameFixAs(holdAtA2)) << "two holds at A";
}

TEST(FlightPlanLeg, CopiesCarryRecordsAndLists) {
    FlightPlanLeg leg = legAt("A", 1, 2);
    leg.setVia("J1");
    leg.path.resize(3);
    leg.path[2].radius = 1.5;
    leg.pseudoWaypoints.resize(1);
    leg.pseudoWaypoints[0].ident = "T/D";
    leg.holding.directToTime = 1234;
    leg.trmLeg.altitudeText = "MAP";
    // Besides the fix, the copy must carry the via name, the path segments, the pseudo waypoints
    // and the holding and terminator records.
    FlightPlanLeg copy(leg);
    EXPECT_EQ(copy.via(), "J1");
    ASSERT_EQ(copy.path.size(), 3u);
    EXPECT_EQ(copy.path[2].radius, 1.5);
    EXPECT_EQ(copy.pseudoWaypoints[0].ident, "T/D");
    EXPECT_EQ(copy.holding.directToTime, 1234);
    EXPECT_EQ(copy.trmLeg.altitudeText, "MAP");

    Runway runway;
    runway.ident = "RW27L";
    runway.rwData.length = 3000;
    // Assigning a Runway as the leg's fix gives the fix the runway kind.
    copy.wpt = runway;
    EXPECT_EQ(copy.wpt.kind, WAYPOINT_RUNWAY) << "a runway leg still ends at a runway";
    Waypoint src;
    src.ident = "PPOS";
    // setSrcFix stores a start fix on the leg, and srcFix returns it; FlightPlan.legStartFix uses
    // it in place of the fix of the leg before.
    copy.setSrcFix(src);
    EXPECT_EQ(copy.srcFix().ident, "PPOS");
}

TEST(LegRecords, SmallHelpers) {
    TfdRecord a{10, 20, 30, 40};
    // add sums field by field: 10 + 1, 20 + 2, 30 + 3 and 40 + 4.
    a.add(TfdRecord{1, 2, 3, 4});
    EXPECT_EQ(a.time, 11);
    EXPECT_EQ(a.fuelUsed, 22);
    EXPECT_EQ(a.fuelRemaining, 33);
    EXPECT_EQ(a.distance, 44);

    PathSegment segment;
    segment.startLatitude = 5;
    segment.turnDirection = 2;
    segment.startBearing = 90;
    segment.sweep = -45;
    segment.radius = 2;
    segment.spare = 3;
    // clearTurn zeroes the direction, bearing, sweep, radius and spare fields and keeps the
    // segment's coordinates.
    segment.clearTurn();
    EXPECT_EQ(segment.turnDirection, 0);
    EXPECT_EQ(segment.startBearing, 0);
    EXPECT_EQ(segment.sweep, 0);
    EXPECT_EQ(segment.radius, 0);
    EXPECT_EQ(segment.spare, 0);
    EXPECT_EQ(segment.startLatitude, 5) << "the ends stay";

    RouteRow row;
    // A default route row is empty; setting its to fix is enough to make it non-empty.
    EXPECT_TRUE(row.isEmpty());
    row.to = "A";
    EXPECT_FALSE(row.isEmpty());
}
