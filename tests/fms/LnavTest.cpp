#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"
#include "nav/RhumbNav.h"
#include "tests/fms/LnavRig.h"

namespace {

constexpr double RADIUS_FEET_PER_NM = 1852.0 * 3.28084;

// Every value of the record is a number: a NaN would reach the autopilot's bank.
void expectFinite(const LnavState& l, const std::string& where) {
    for (double v : {l.alongTrack, l.crossTrack, l.bankAngle, l.legAlongTrack, l.distanceToGo, l.timeToGo,
                     l.desiredTrackMag, l.legCourse, l.bearingToWaypoint, l.steering, l.desiredTrack, l.turnRate})
        EXPECT_TRUE(std::isfinite(v)) << where;
}

// East of XALP along one great circle, without turns: fixes at 20, 40, 60
// and 80 NM (the legs after the first are 20 NM long).
const Place XALP{47.0, 8.0};

// On the great circle east of XALP, d NM along it and offset NM right of it.
Place eastOfXalp(double d, double offset = 0.0) {
    const Place p = projected(XALP, 90, d);
    const Place ahead = projected(XALP, 90, d + 1);
    return projected(p, gcCourse(p.latitude, p.longitude, ahead.latitude, ahead.longitude) + 90, offset);
}

}  // namespace

// Without an origin, a destination or a valid FMS position there is nothing
// to steer by: the record is reset (distance and time to go -1) every tick.
TEST(Lnav, NothingIsComputedWithoutARouteOrAPosition) {
    LnavRig rig;
    rig.fms.lnavState.crossTrack = 2.0;
    rig.fms.lnavState.computed = 1;
    EXPECT_EQ(rig.lnavAt(XALP), LnavState()) << "no route";

    rig.route(LnavRig::straightLine(XALP, 90, {20, 40, 60}));
    rig.fly(1);
    ASSERT_TRUE(rig.lnavAt(projected(XALP, 90, 30)).computed);
    fmsPosition.valid = 0;
    const LnavState& l = rig.lnav();
    EXPECT_EQ(l, LnavState()) << "no IRS in NAV";
    EXPECT_EQ(l.distanceToGo, -1.0);
    EXPECT_EQ(l.timeToGo, -1.0);
}

// On a straight piece: the cross-track error positive right of the path,
// steering -0.25 a mile limited to -1..1, the desired track the great
// circle's at that point, distance and time to the leg's fix.
TEST(Lnav, StraightPieceSteersAQuarterPerMileWithinOne) {
    LnavRig rig;
    const std::vector<Place> fixes = LnavRig::straightLine(XALP, 90, {20, 40, 60});
    rig.route(fixes);
    const int index = rig.indexOf(rig.act().legs[1].wpt.ident);
    rig.fly(index);
    const PathSegment piece = rig.leg(index).path[0];
    struct Row {
        double offset;    // NM right of the path
        double steering;
    } rows[] = {{0.0, 0.0}, {1.0, -0.25}, {-2.0, 0.5}, {6.0, -1.0}, {-4.5, 1.0}};
    for (const Row& r : rows) {
        rig.fly(index);
        const LnavState& l = rig.lnavAt(onPiece(piece, 0.5, r.offset));
        EXPECT_NEAR(l.crossTrack, r.offset, 0.01) << r.offset;
        EXPECT_NEAR(l.steering, r.steering, 0.003) << r.offset;
        EXPECT_NEAR(l.alongTrack, segmentLength(piece) / 2, 0.05) << r.offset;
        EXPECT_NEAR(l.desiredTrack, normalize360(gcCourseAtFraction(piece.startLatitude, piece.startLongitude,
                                                                      piece.endLatitude, piece.endLongitude, 0.5)),
                    0.05)
            << r.offset;
        EXPECT_NEAR(l.legCourse, normalize360(rig.leg(index).course), 1e-9);
        EXPECT_EQ(l.ident, rig.leg(index).wpt.ident);
        EXPECT_FALSE(l.arcSteering);
        EXPECT_TRUE(l.interceptWarn);
        EXPECT_FALSE(l.segmentChanged);
    }
    rig.fly(index);
    const LnavState& l = rig.lnavAt(onPiece(piece, 0.5));
    EXPECT_NEAR(l.distanceToGo, 10.0, 0.05);
    EXPECT_NEAR(l.timeToGo, 10.0 / 250 * 3600, 1.0) << "GPS ground speed in the air";
    EXPECT_NEAR(l.legAlongTrack, 10.0, 0.05);
}

// An arc (AF) at 250 kt of radius 1.578 NM: the bank of that circle as the
// turn law lays it (g 9.81 m/s², 1853 m to the mile), 30.0 degrees, the
// turn law's own at 4000 ft, and turn rate 96.7 GS / R about 2.52 degrees a
// second (R in feet), the bank negative and the rate positive for a right
// turn; the cross-track error R - d right, d - R left (positive right of the
// path); 1.2 NM off the arc it is steered back as a straight path would be.
TEST(Lnav, ArcOfOnePointFiveSevenEightMilesAt250Knots) {
    constexpr double R = 1.578;
    const double metresPerSecond = 250.0 * 1853.0 / 3600.0;
    const double bank = std::atan(metresPerSecond * metresPerSecond / (9.81 * R * 1853.0)) * 180.0 / M_PI;
    const double rate = 96.7 * 250.0 / (R * RADIUS_FEET_PER_NM);
    EXPECT_NEAR(bank, 30.0, 0.05);
    EXPECT_NEAR(rate, 2.52, 0.005);
    const Place centre{47.4, 8.0};
    for (bool right : {true, false}) {
        LnavRig rig;
        // Arrive on the arc's tangent (north), round it to the north point,
        // then straight on along the tangent there.
        const Place start = projected(centre, right ? 270 : 90, R);
        const Place end = projected(centre, 0, R);
        rig.build().origin("XALP").destination("XBRV");
        RouteBuilder b = rig.build();
        b.point(projected(start, 180, 12).latitude, projected(start, 180, 12).longitude);
        b.point(start.latitude, start.longitude).arc(centre.latitude, centre.longitude, R, 0, right, "ARC");
        const Place after = projected(end, right ? 90 : 270, 12);
        b.point(after.latitude, after.longitude).activate().exec();
        const int arc = rig.indexOf("ARC");
        ASSERT_EQ(rig.leg(arc).trmLeg.legType, LEG_AF);
        ASSERT_EQ(rig.leg(arc).path.size(), 1u);
        const char* side = right ? "right" : "left";

        const double radial = right ? 315 : 45;
        const double tangent = normalize360(radial + (right ? 90 : -90));
        rig.course(tangent);
        struct Row {
            double inside;  // NM towards the centre
            bool arcSteering;
        } rows[] = {{0.0, true}, {0.5, true}, {-0.5, true}, {-1.2, false}, {1.2, false}};
        for (const Row& r : rows) {
            rig.fly(arc);
            const LnavState& l = rig.lnavAt(projected(centre, radial, R - r.inside));
            const double crossTrack = right ? r.inside : -r.inside;
            EXPECT_EQ(bool(l.arcSteering), r.arcSteering) << side << " " << r.inside;
            EXPECT_NEAR(l.crossTrack, crossTrack, 0.01) << side << " " << r.inside;
            EXPECT_NEAR(l.steering, -0.25 * crossTrack, 0.003) << side << " " << r.inside;
            EXPECT_NEAR(l.desiredTrack, tangent, 0.05) << side;
            EXPECT_NEAR(l.legCourse, tangent, 0.05) << side;
            EXPECT_TRUE(l.interceptWarn);
            EXPECT_TRUE(l.captureAllowed);
            EXPECT_EQ(l.ident, "ARC");
            if (!r.arcSteering) continue;
            EXPECT_NEAR(l.bankAngle, right ? -bank : bank, 0.01) << side;
            EXPECT_NEAR(l.turnRate, right ? rate : -rate, 0.001) << side;
        }
    }
}

// An arc of distance 0 has no turn to steer: atan(inf) and an infinite turn
// rate never reach the autopilot, and the leg is still passed.
TEST(Lnav, AnArcOfNoRadiusIsNotSteeredAsAnArc) {
    LnavRig rig;
    const Place centre{47.4, 8.0};
    rig.build().origin("XALP").destination("XBRV").point(47.3, 8.0).point(centre.latitude, centre.longitude);
    FlightPlanLeg arc;
    arc.trmLeg.legType = LEG_AF;
    arc.trmLeg.turnDirection = TURN_RIGHT;
    arc.trmLeg.navaidLatitude = centre.latitude;
    arc.trmLeg.navaidLongitude = centre.longitude;
    arc.wpt.kind = WAYPOINT_PILOT;
    arc.wpt.ident = "ARC";
    arc.wpt.latitude = centre.latitude;
    arc.wpt.longitude = centre.longitude + 0.001;
    rig.build().leg(arc).point(47.5, 8.2).activate().exec();
    const int index = rig.indexOf("ARC");
    ASSERT_EQ(rig.leg(index).path.size(), 1u);
    ASSERT_EQ(rig.leg(index).path[0].radius, 0.0);
    for (double d : {0.0, 0.05, 0.5}) {
        rig.fly(index);
        rig.flying(false);  // no sequencing: the arc is the leg flown
        const LnavState& l = rig.lnavAt(projected(centre, 45, d));
        EXPECT_EQ(rig.active(), index);
        EXPECT_FALSE(l.arcSteering) << d;
        expectFinite(l, "on an arc of no radius");
    }
    // Its chords have no length: in the air it is passed at once.
    rig.flying(true);
    rig.fly(index);
    for (int tick = 0; tick < 8 && rig.active() == index; ++tick) expectFinite(rig.lnav(), "passing it");
    EXPECT_EQ(rig.active(), index + 1);
}

namespace {

// A right turn of 90 degrees at T: north from S, then east.
struct TurnRoute {
    Place s{47.0, 8.6};
    Place t = projected(s, 0, 20);
    Place u = projected(t, 90, 20);
    Place v = projected(u, 90, 20);
    int into = 0;  // the leg to T: its last piece is the turn's first half
    int outOf = 0;  // the leg to U: its first piece is the second half

    explicit TurnRoute(LnavRig& rig) {
        rig.route({s, t, u, v});
        into = rig.act().legCount() - 3;
        outOf = into + 1;
    }
};

}  // namespace

// A curve of a fly-by turn is flown on its six chords with the gain 0.5;
// within 1.0 NM of the chord and 50 degrees of its track arc steering takes
// over. 1.2 NM off the arc it does not.
TEST(Lnav, FlyByCurveIsFlownOnChordsOrSteeredAsAnArc) {
    LnavRig rig;
    TurnRoute route(rig);
    const FlightPlanLeg& into = rig.leg(route.into);
    ASSERT_GE(into.path.size(), 2u);
    const PathSegment curve = into.path.back();
    ASSERT_EQ(curve.turnDirection, TURN_RIGHT);
    const int last = int(into.path.size()) - 1;
    const double fraction = 0.42;  // on the third chord (2/6 to 3/6)
    const double tangent =
        normalize360(curve.startBearing + curve.sweep * fraction + 90.0);  // right: the centre on the right
    struct Row {
        double offset;  // NM right of the arc
        double trackError;
        bool arcSteering;
    } rows[] = {{0.0, 0.0, true}, {0.5, 0.0, true}, {-1.2, 0.0, false}, {1.2, 0.0, false}, {0.0, 55.0, false},
                {0.0, -45.0, true}};
    for (const Row& r : rows) {
        rig.fly(route.into, last).path[last].spare = 2;
        rig.course(tangent + r.trackError);
        const LnavState& l = rig.lnavAt(onPiece(curve, fraction, r.offset));
        EXPECT_EQ(bool(l.arcSteering), r.arcSteering) << r.offset << " " << r.trackError;
        EXPECT_EQ(rig.leg(route.into).path[last].spare, 2) << "still on the third chord";
        EXPECT_EQ(rig.leg(route.into).carriedValue, last);
        if (r.arcSteering) {
            EXPECT_NEAR(l.crossTrack, r.offset, 0.02);
            EXPECT_NEAR(l.steering, -0.25 * l.crossTrack, 1e-9);
            EXPECT_NEAR(l.desiredTrack, tangent, 0.1);
            EXPECT_LT(l.bankAngle, 0.0) << "right";
            EXPECT_GT(l.turnRate, 0.0) << "right";
        } else {
            // The chord's own values: its cross-track error at the gain 0.5,
            // the leg's course, the chord's track.
            EXPECT_NEAR(l.steering, clampBetween(-1, 1, -0.5 * l.crossTrack), 1e-9);
            EXPECT_NEAR(l.legCourse, normalize360(rig.leg(route.into).course), 1e-9);
            EXPECT_NEAR(l.desiredTrack, tangent, 4.0) << "a chord runs within 7.5 degrees of the arc";
        }
    }
}

// The chords advance as each is passed. A leg's first piece (the second half
// of the turn onto it) is flown until no more of it is left than the roll
// out of its bank, taken as the roll into a turn from wings level (the bank
// trailing its command by the same lag), and then the leg's straight takes
// over; any other curve before the leg's end is flown to its sixth chord.
TEST(Lnav, ASecondHalfHandsOverAtItsRollOutAndACurveEndingTheLegAfterItsSixthChord) {
    LnavRig rig;
    TurnRoute route(rig);
    const Autopilot& ap = rig.autopilot();
    const double rollRate = std::fabs(ap.rollRateController.maxOutput);
    const double lag = std::max(1.0 / ap.rollRateController.kp, START_TURN_ROLL_LAG);

    FlightPlanLeg& out = rig.fly(route.outOf, 0);
    const PathSegment half = out.path[0];
    ASSERT_NE(half.turnDirection, TURN_NONE);
    ASSERT_EQ(out.path[1].turnDirection, TURN_NONE) << "the leg's straight after it";
    const double rollOut = rollInDistance(250, bankForTurn(250, half.radius), rollRate, lag);
    const double length = segmentLength(half);
    ASSERT_GT(rollOut, length / 6) << "the roll out lies within the last chord or before it";
    rig.course(half.startBearing + 90.0);
    // Up to just short of the roll out it stays on the arc, chord after chord.
    int chords = 0;
    for (double along = length / 12; along < length - rollOut - 0.01; along += length / 12) {
        rig.lnavAt(onPiece(half, along / length));
        ASSERT_EQ(out.carriedValue, 0) << along << " NM along, " << length - along << " NM left";
        chords = out.path[0].spare;
    }
    EXPECT_GE(chords, 3) << "flown past its fourth chord's start";
    rig.lnavAt(onPiece(half, (length - rollOut + 0.01) / length));
    EXPECT_EQ(out.carriedValue, 1) << "only the roll out left: the straight takes over";
    EXPECT_TRUE(rig.fms.lnavState.segmentChanged);

    // The turn's first half ends the leg to the turn's fix: six chords.
    FlightPlanLeg& into = rig.fly(route.into, int(rig.leg(route.into).path.size()) - 1);
    const int piece = into.carriedValue;
    const PathSegment first = into.path[piece];
    rig.course(first.startBearing + 90.0);
    for (int chord = 0; chord < 6; ++chord) {
        ASSERT_EQ(into.carriedValue, piece) << "chord " << chord;
        ASSERT_EQ(into.path[piece].spare, chord);
        rig.fms.lnavState.segmentChanged = 0;
        const LnavState& l = rig.lnavAt(onPiece(first, (chord + 1.02) / 6.0));
        EXPECT_TRUE(l.segmentChanged) << "chord " << chord;
    }
    EXPECT_EQ(rig.active(), route.into + 1) << "the last piece passed: the leg is sequenced";
}

// A turn of more than half round is laid in two halves about one centre (a
// late turn back to a fix, a direct leg's turn): the first half is flown to
// its sixth chord, as one turn, not handed on to the second after its
// fourth, where the second half's first chord lies a third of the half
// round the turn ahead.
TEST(Lnav, ATurnLaidInHalvesIsFlownRoundItsFirstHalfToItsEnd) {
    LnavRig rig;
    TurnRoute route(rig);
    FlightPlanLeg& out = rig.fly(route.outOf, 0);
    PathSegment arc = out.path[0];
    ASSERT_NE(arc.turnDirection, TURN_NONE);
    GcNav(arc.centreLatitude, arc.centreLongitude)
        .project(arc.startBearing + std::copysign(300.0, arc.sweep), arc.radius, arc.endLatitude, arc.endLongitude);
    placeArcEnds(arc, true);
    std::vector<PathSegment> pieces;
    appendArc(pieces, arc, true, true);
    ASSERT_EQ(pieces.size(), 2u);
    pieces.insert(pieces.end(), out.path.begin() + 1, out.path.end());
    out.path = pieces;
    const PathSegment first = out.path[0];
    ASSERT_NEAR(std::fabs(first.sweep), 150.0, 0.5);
    rig.course(first.startBearing + std::copysign(90.0, first.sweep));
    for (int chord = 0; chord < 6; ++chord) {
        ASSERT_EQ(out.carriedValue, 0) << "chord " << chord;
        ASSERT_EQ(out.path[0].spare, chord);
        rig.fms.lnavState.segmentChanged = 0;
        const double fraction = (chord + 1.02) / 6.0;
        rig.course(first.startBearing + first.sweep * fraction + std::copysign(90.0, first.sweep));
        rig.lnavAt(onPiece(first, fraction));
        EXPECT_TRUE(rig.fms.lnavState.segmentChanged) << "chord " << chord;
    }
    EXPECT_EQ(out.carriedValue, 1) << "the first half passed: the second takes over";
    EXPECT_EQ(out.path[1].spare, 0);
}

namespace {

// An altitude leg to 1500 ft of the type and constraint kind, its end
// foreseen at `end`.
FlightPlanLeg climbTo1500(std::int32_t type, std::int32_t kind, const Place& end) {
    FlightPlanLeg climb;
    climb.trmLeg.legType = type;
    PilotPoint point;
    point.ident = "(1500)";
    point.ppType = 6;
    point.latitude = end.latitude;
    point.longitude = end.longitude;
    climb.wpt = point;
    climb.vnav.altitude = 1500;
    climb.vnav.altitudeType = kind;
    climb.vnav.altitudeValid = 1;
    return climb;
}

}  // namespace

// An altitude leg (CA, FA, VA) ends at its altitude: at or above it for an
// at-or-above constraint, otherwise within 20 ft below it (strictly) or
// anywhere above, wherever the aircraft is on its path.
TEST(Lnav, AltitudeLegsEndAtTheirAltitude) {
    struct Row {
        std::int32_t type;
        std::int32_t kind;
        double altitude;
        bool sequenced;
    } rows[] = {
        // At or above: reached at it. Any other kind: within 20 ft below it
        // or anywhere above, as a climb (an "at" altitude far below, a
        // go-around above the missed approach's first altitude, included).
        {LEG_CA, ALTITUDE_AT_OR_ABOVE, 1499, false}, {LEG_CA, ALTITUDE_AT_OR_ABOVE, 1500, true},
        {LEG_CA, ALTITUDE_AT_OR_ABOVE, 4000, true},  {LEG_FA, ALTITUDE_AT_OR_BELOW, 1480, false},
        {LEG_FA, ALTITUDE_AT_OR_BELOW, 1501, true},  {LEG_VA, ALTITUDE_AT, 1480, false},
        {LEG_VA, ALTITUDE_AT, 1481, true},           {LEG_VA, ALTITUDE_AT, 4000, true},
        {LEG_CA, ALTITUDE_NONE, 1519, true},         {LEG_CA, ALTITUDE_NONE, 1520, true},
        {LEG_CA, ALTITUDE_WINDOW, 1600, true},
    };
    LnavRig rig;
    const Place start = projected(XALP, 90, 10);
    const Place end = projected(start, 90, 15);
    for (const Row& r : rows) {
        rig.build().origin("XALP").destination("XBRV").point(start.latitude, start.longitude).leg(
            climbTo1500(r.type, r.kind, end)).point(47.0, 8.8);
        rig.build().activate().exec();
        const int index = rig.indexOf("(1500)");
        rig.fly(index);
        rig.altitude(r.altitude);
        rig.lnavAt(projected(start, 90, 2));
        EXPECT_EQ(rig.active(), r.sequenced ? index + 1 : index)
            << "type " << r.type << " kind " << r.kind << " at " << r.altitude;
        EXPECT_EQ(rig.leg(index).carriedValue, 0) << "2 NM along a 15 NM leg";
    }
}

// An altitude leg reached 2 NM along its foreseen 15 NM ends abeam the
// aircraft: the distance flown is then the legs behind as they now are, the
// measure of the plan's total and of the predictions' T/C and T/D. Counted
// at the sequencing, the pages put T/D 13 NM nearer than VNAV did.
TEST(Lnav, AnAltitudeLegEndedEarlyLeavesTheDistanceFlownAsTheLegsBehindMeasureIt) {
    LnavRig rig;
    const Place start = projected(XALP, 90, 10);
    const Place end = projected(start, 90, 15);
    rig.build().origin("XALP").destination("XBRV").point(start.latitude, start.longitude).leg(
        climbTo1500(LEG_VA, ALTITUDE_AT_OR_ABOVE, end)).point(47.0, 8.8);
    rig.build().activate().exec();
    const int index = rig.indexOf("(1500)");
    rig.fly(index);
    rig.altitude(1600);
    rig.lnavAt(projected(start, 90, 2));
    ASSERT_EQ(rig.active(), index + 1);
    for (FlightPlan* plan : {&rig.act(), &rig.mod()}) {
        EXPECT_NEAR(plan->legs[index].distance, 2.0, 0.05) << "ended abeam the aircraft";
        double behind = 0;
        for (int i = 0; i < plan->activeLegIndex; ++i) behind += plan->legs[i].distance;
        EXPECT_NEAR(plan->flownDistance, behind, 1e-9);
    }
}

// Sequencing (both plans) is done only in the air; 15 NM or more off the
// path only under LNAV; never into the missed approach. Each sequencing
// takes the fuel on board as the reference fuel and asks for new navaids.
TEST(Lnav, SequencingOnlyInTheAirNotFarOffWithoutLnavNorIntoTheMissedApproach) {
    struct Row {
        const char* why;
        bool inAir;
        double offset;  // NM right of the path
        bool lnav;
        bool missedApproachNext;
        bool sequenced;
    } rows[] = {
        {"in the air", true, 0, false, false, true},
        {"on the ground", false, 0, false, false, false},
        {"16 NM off without LNAV", true, 16, false, false, false},
        {"16 NM off under LNAV", true, -16, true, false, true},
        {"14 NM off without LNAV", true, 14, false, false, true},
        {"the next leg a missed approach", true, 0, true, true, false},
    };
    LnavRig rig;
    rig.route(LnavRig::straightLine(XALP, 90, {20, 40, 60}));
    const int index = rig.act().legCount() - 2;
    for (const Row& r : rows) {
        FlightPlanLeg& leg = rig.fly(index, 0);
        leg.carriedValue = int(leg.path.size()) - 1;
        rig.leg(index + 1).trmLeg.procKind = r.missedApproachNext ? PROC_MISSED_APPROACH : PROC_ENROUTE;
        rig.flying(r.inAir);
        rig.lnavEngaged(r.lnav);
        rig.fms.nearbyNavdata.retune = false;
        rig.fms.modPerf.referenceFuel = rig.fms.actPerf.referenceFuel = -1;
        const Place beyond = projected(placeOf(leg.wpt), normalize360(leg.course) + 0.3, 0.5);
        const LnavState& l = rig.lnavAt(projected(beyond, leg.course + 90, r.offset));
        EXPECT_EQ(rig.active(), r.sequenced ? index + 1 : index) << r.why;
        EXPECT_EQ(rig.mod().activeLegIndex, r.sequenced ? index + 1 : index) << r.why << ": the modified plan alike";
        if (r.sequenced) {
            EXPECT_TRUE(l.segmentChanged) << r.why;
        }
        EXPECT_EQ(rig.fms.nearbyNavdata.retune, r.sequenced) << r.why;
        const double fuel = r.sequenced ? fuelOnBoardLb(rig.aircraft) : -1;
        EXPECT_EQ(rig.fms.actPerf.referenceFuel, fuel) << r.why;
        EXPECT_EQ(rig.fms.modPerf.referenceFuel, fuel) << r.why;
    }
}

// The modified plan is sequenced with the active one while its active leg
// ends at the same fix; a pending direct-to elsewhere keeps its own. In the
// descent a passed leg keeps its altitude constraint, unless it is the last.
TEST(Lnav, SequencingTakesTheModifiedPlanAlongAndKeepsDescentConstraints) {
    LnavRig rig;
    rig.route(LnavRig::straightLine(XALP, 90, {20, 40, 60, 80}));
    const int first = rig.act().legCount() - 4;
    auto passLeg = [&](int index) {
        FlightPlanLeg& leg = rig.fly(index, 0);
        leg.carriedValue = int(leg.path.size()) - 1;
        rig.lnavAt(projected(placeOf(leg.wpt), normalize360(leg.course), 0.5));
    };
    rig.altitude(15000);
    rig.fms.actPerf.descentPhase = 1;
    rig.leg(first).vnav.altitude = 12000;
    rig.leg(first).vnav.altitudeType = ALTITUDE_AT;
    rig.leg(first).vnav.altitudeValid = 1;
    passLeg(first);
    EXPECT_EQ(rig.active(), first + 1);
    EXPECT_EQ(rig.leg(first).vnav.altitude, 12000) << "kept in the descent";
    EXPECT_EQ(rig.mod().activeLegIndex, first + 1);
    EXPECT_EQ(rig.mod().legs[first].vnav.altitude, 15000) << "the modified plan is not in the descent";

    // A direct-to to the last fix is pending: the modified plan keeps it.
    const std::string lastFix = rig.lastIdent();
    rig.fms.insertWaypoint(rig.mod().activeLegIndex, lastFix);
    ASSERT_TRUE(rig.fms.route.modPending);
    ASSERT_EQ(rig.mod().legs[rig.mod().activeLegIndex].wpt.ident, lastFix);
    const int pending = rig.mod().activeLegIndex;
    passLeg(first + 1);
    EXPECT_EQ(rig.active(), first + 2);
    EXPECT_EQ(rig.mod().activeLegIndex, pending);

    // The last leg keeps the altitude it was passed at.
    const int lastLeg = rig.act().legCount() - 1;
    rig.leg(lastLeg).vnav.altitude = 12000;
    passLeg(lastLeg);
    EXPECT_EQ(rig.active(), lastLeg + 1);
    EXPECT_EQ(rig.leg(lastLeg).vnav.altitude, 15000);
}

// A descent constraint at the cruise altitude, passed a foot under it in the
// cruise: the fix where the descent begins keeps its constraint although VNAV
// raises the descent phase only after LNAV sequenced in that tick; a fix
// passed before the top of descent keeps the altitude it was passed at.
TEST(Lnav, TheFixWhereTheDescentBeginsKeepsItsConstraint) {
    struct Row {
        const char* why;
        double todFromFix;  // NM along the plan, + beyond the passed fix
        bool cruising;
        std::int32_t kept;
    } rows[] = {
        {"T/D at the fix", 0.0, true, 10000},
        {"T/D a float's rounding short of it", -1e-5, true, 10000},
        {"T/D a float's rounding past it", 1e-5, true, 10000},
        {"T/D 0.5 NM before it", -0.5, true, 10000},
        {"T/D 0.5 NM past it", 0.5, true, 9999},
        {"no T/D predicted", -1e9, true, 9999},
        {"still climbing", 0.0, false, 9999},
    };
    LnavRig rig;
    rig.route(LnavRig::straightLine(XALP, 90, {20, 40, 60}));
    const int first = rig.act().legCount() - 3;
    rig.altitude(9999.6);
    for (const Row& r : rows) {
        rig.act().activeLegIndex = rig.mod().activeLegIndex = first;
        VnavRecord& v = rig.leg(first).vnav;
        v.altitude = 10000;
        v.altitudeType = ALTITUDE_AT;
        v.altitudeValid = 1;
        v.altitudePhase = ALTITUDE_PHASE_DESCENT;
        double atFix = 0;
        for (int i = 0; i <= first; ++i) atFix += rig.leg(i).distance;
        PerfData& p = rig.fms.actPerf;
        p.cruisePhase = r.cruising;
        p.descentPhase = 0;
        p.summaries[0].topOfDescent.distance = float(std::max(0.0, atFix + r.todFromFix));
        FlightPlanLeg& leg = rig.fly(first, 0);
        leg.carriedValue = int(leg.path.size()) - 1;
        rig.lnavAt(projected(placeOf(leg.wpt), normalize360(leg.course), 0.5));
        ASSERT_EQ(rig.active(), first + 1) << r.why;
        EXPECT_EQ(rig.leg(first).vnav.altitude, r.kept) << r.why;
    }
}

// Past the last leg: distance, bearing and time to the destination and its
// identifier; under LNAV "END OF ROUTE" (an alert) every tick and the LNAV
// button pressed, until LNAV is left.
TEST(Lnav, EndOfRouteAlertsEveryTickUnderLnavUntilLnavIsLeft) {
    LnavRig rig;
    rig.route(LnavRig::straightLine(XALP, 90, {20, 40}));
    rig.act().activeLegIndex = rig.act().legCount();
    const Place here = projected(XALP, 90, 45);
    Waypoint xbrv = rig.act().dest;
    const double distance = gcDistance(here.latitude, here.longitude, xbrv.latitude, xbrv.longitude);

    const LnavState& l = rig.lnavAt(here);
    EXPECT_TRUE(l.computed);
    EXPECT_FALSE(l.interceptWarn);
    EXPECT_EQ(l.ident, "XBRV");
    EXPECT_NEAR(l.distanceToGo, distance, 1e-6);
    EXPECT_NEAR(l.bearingToWaypoint, normalize360(gcCourse(here.latitude, here.longitude, xbrv.latitude,
                                                           xbrv.longitude)),
                1e-6);
    EXPECT_NEAR(l.timeToGo, distance / 250 * 3600, 1e-6);
    EXPECT_TRUE(rig.fms.messages.empty()) << "not under LNAV";

    rig.flying(false);
    rig.fms.actPerf.zeroFuelWeight = 0;
    rig.act().defaultSpeed = 300;
    EXPECT_NEAR(rig.lnav().timeToGo, distance / 300 * 3600, 1e-6) << "on the ground: the plan's speed";
    rig.flying(true);

    rig.lnavEngaged(true);
    rig.autopilot().onGround = 1;  // its LNAV button does nothing there
    for (int tick = 0; tick < 3; ++tick) {
        rig.clearMessages();
        rig.lnav();
        EXPECT_EQ(rig.message(), "END OF ROUTE") << tick;
        EXPECT_EQ(rig.fms.messages.back().kind, MESSAGE_ALERT);
        EXPECT_TRUE(rig.fms.msgLight);
    }
    rig.autopilot().onGround = 0;
    rig.clearMessages();
    rig.lnav();
    EXPECT_EQ(rig.message(), "END OF ROUTE");
    EXPECT_EQ(rig.autopilot().rollMode, ROLL_NONE) << "the LNAV button left LNAV";
    rig.clearMessages();
    rig.lnav();
    EXPECT_TRUE(rig.fms.messages.empty());
}

// On a discontinuity the next regular leg's fix is the target; under LNAV
// "DISCONTINUITY" and the LNAV button.
TEST(Lnav, DiscontinuityAimsAtTheNextFixAndLeavesLnav) {
    LnavRig rig;
    const std::vector<Place> fixes = LnavRig::straightLine(XALP, 90, {20, 40, 60});
    rig.route(fixes);
    const int gap = rig.act().legCount() - 1;
    rig.fms.insertWaypoint(gap, "N4730.0E00900.0");  // followed by a discontinuity
    rig.fms.executeModification();
    ASSERT_TRUE(rig.leg(gap + 1).isDiscontinuity()) << RouteRig::idents(rig.act());
    rig.fly(gap + 1);
    const Place here = projected(placeOf(rig.leg(gap).wpt), 0, 3);
    const LnavState& l = rig.lnavAt(here);
    EXPECT_TRUE(l.onDiscontinuity);
    EXPECT_FALSE(l.interceptWarn);
    const Waypoint& next = rig.leg(gap + 2).wpt;
    EXPECT_EQ(l.ident, next.ident);
    EXPECT_NEAR(l.distanceToGo, gcDistance(here.latitude, here.longitude, next.latitude, next.longitude), 1e-6);
    expectFinite(l, "on a discontinuity");
    EXPECT_TRUE(rig.fms.messages.empty());

    rig.lnavEngaged(true);
    rig.lnav();
    EXPECT_EQ(rig.message(), "DISCONTINUITY");
    EXPECT_EQ(rig.fms.messages.back().kind, MESSAGE_ALERT);
    EXPECT_EQ(rig.autopilot().rollMode, ROLL_NONE);
    EXPECT_EQ(rig.active(), gap + 1) << "never sequenced";
}

namespace {

// A hold at H (inbound course 360, one minute at 250 kt) reached on the
// given course, the route going on north after it.
struct HoldRoute {
    Place h{47.3, 8.6};
    int fix = 0;   // the leg to H
    int hold = 0;  // the hold leg

    HoldRoute(LnavRig& rig, double arrivalCourse, bool right, std::int32_t legType = LEG_HM) {
        const Place s = projected(h, arrivalCourse + 180.0, 20);
        rig.build().origin("XALP").destination("XBRV").point(s.latitude, s.longitude).point(h.latitude, h.longitude);
        const std::string ident = rig.mod().legs.back().wpt.ident;
        const Place after = projected(h, 0, 20);
        // Held in MCP SPD at 250 kt: the hold is laid for the speed flown.
        rig.autopilot().setMcpIas(250);
        rig.build().point(after.latitude, after.longitude).hold(ident, 0.0, right, 1.0, legType).activate().exec();
        fix = rig.indexOf(ident);
        hold = fix + 1;
    }
    HoldRecord& record(LnavRig& rig) { return rig.leg(hold).holding; }
    Place corner(LnavRig& rig, int k) { return {record(rig).cornerLatitude[k], record(rig).cornerLongitude[k]}; }
    Place centre(LnavRig& rig, bool outbound) {
        const HoldRecord& r = record(rig);
        return outbound ? Place{r.centre1Latitude, r.centre1Longitude} : Place{r.centre2Latitude, r.centre2Longitude};
    }
};

}  // namespace

// A turn is flown half round its centre and ends where the roll out of its
// bank, centred on its end, begins, or once past its end: wherever the
// heading is and however far off the arc the aircraft is (it was handed to
// the side's law 30 degrees early, which rolled the bank up beyond the
// turn's).
TEST(LnavHold, TurnsEndWhereTheirRollOutBeginsOrPastTheirEnd) {
    struct Row {
        const char* why;
        double swept;    // degrees round the centre from the turn's start
        double outside;  // NM off the arc, away from the centre
        double heading;  // relative to the next side's course
        bool ends;
    } rows[] = {
        {"on the arc at 135 degrees", 135, 0.0, -45, false},
        {"aligned 30 degrees before the end, 0.15 NM outside", 150, 0.15, -25, false},
        {"aligned 30 degrees before the end, 0.15 NM inside", 150, -0.15, 25, false},
        {"off the arc, after 145 degrees", 145, 0.5, -35, false},
        {"1 degree before the end", 179, 0.0, -1, true},
        {"past the end", 190, 0.0, 10, true},
        {"just before the start", -5, 0.0, -180, false},
    };
    for (bool right : {true, false}) {
        LnavRig rig;
        HoldRoute route(rig, 0.0, right);
        HoldRecord& h = route.record(rig);
        for (int phase : {1, 3}) {
            for (const Row& r : rows) {
                rig.fly(route.hold);
                h.entered = 1;
                h.holdPhase = phase;
                const bool outbound = phase == 1;
                const Place centre = route.centre(rig, outbound);
                const Place start = route.corner(rig, outbound ? 1 : 3);
                const double radius = gcDistance(centre.latitude, centre.longitude, start.latitude, start.longitude);
                const double startBearing = gcCourse(centre.latitude, centre.longitude, start.latitude,
                                                     start.longitude);
                const double bearing = startBearing + (right ? r.swept : -r.swept);
                const double next = outbound ? 180.0 : 0.0;
                rig.course(next + (right ? r.heading : -r.heading));
                const LnavState& l = rig.lnavAt(projected(centre, bearing, radius + r.outside));
                const std::string why = std::string(r.why) + (right ? ", right" : ", left") + ", phase " +
                                        std::to_string(phase);
                EXPECT_EQ(h.holdPhase, r.ends ? (outbound ? 2 : 0) : phase) << why;
                EXPECT_TRUE(l.arcSteering) << why;
                EXPECT_NEAR(std::fabs(l.crossTrack), std::fabs(r.outside), 0.01) << why;
            }
        }
    }
}

// The sides: steering -0.5 a mile, the leg's course the inbound course
// (reversed outbound); the next turn begins where the roll into it is
// centred on its start, a little before the side's end, except at the fix:
// an HF hold is left after its inbound side, an HM hold only once its exit
// is armed.
TEST(LnavHold, SidesHandOverShortOfTheirEndsAndTheFixEndsOnlyAnArmedOrHfHold) {
    struct Row {
        const char* why;
        int phase;
        double toGo;  // NM before the side's end
        std::int32_t legType;
        bool exitArmed;
        int phaseAfter;  // -1: sequenced
    } rows[] = {
        {"outbound, 0.5 NM to go", 2, 0.5, LEG_HM, false, 2},
        {"outbound, 0.02 NM to go", 2, 0.02, LEG_HM, false, 3},
        {"inbound, 0.5 NM to go", 0, 0.5, LEG_HM, false, 0},
        {"inbound HM at the fix", 0, 0.02, LEG_HM, false, 1},
        {"inbound HM past the fix", 0, -0.5, LEG_HM, false, 1},
        {"inbound HM armed", 0, 0.02, LEG_HM, true, -1},
        {"inbound HF", 0, 0.02, LEG_HF, false, -1},
        {"inbound HA", 0, 0.02, LEG_HA, false, 1},
        {"outbound HF", 2, 0.02, LEG_HF, false, 3},
    };
    LnavRig rig;
    HoldRoute route(rig, 0.0, true);
    HoldRecord& h = route.record(rig);
    for (const Row& r : rows) {
        rig.fly(route.hold).trmLeg.legType = r.legType;
        h.entered = 1;
        h.holdPhase = r.phase;
        h.exitArmed = r.exitArmed;
        const bool inbound = r.phase == 0;
        const Place end = route.corner(rig, inbound ? 1 : 3);
        const double course = inbound ? 0.0 : 180.0;
        rig.course(course);
        const LnavState& l = rig.lnavAt(projected(projected(end, course + 180.0, r.toGo), course + 90.0, 0.4));
        if (r.phaseAfter < 0) {
            EXPECT_EQ(rig.active(), route.hold + 1) << r.why;
            continue;
        }
        EXPECT_EQ(rig.active(), route.hold) << r.why;
        EXPECT_EQ(h.holdPhase, r.phaseAfter) << r.why;
        EXPECT_NEAR(l.crossTrack, 0.4, 0.01) << r.why;
        EXPECT_NEAR(l.steering, -0.2, 0.005) << r.why;
        EXPECT_NEAR(l.legCourse, course, 0.01) << r.why;
        EXPECT_NEAR(l.desiredTrack, course, 0.5) << r.why;
        EXPECT_FALSE(l.arcSteering) << r.why;
        EXPECT_EQ(bool(l.segmentChanged), r.toGo < 0) << r.why << ": a fraction of 1";
    }
}

// A teardrop or parallel entry is flown on its laid pieces: the entry path
// first (gain 0.5), then the turn back, steered as an arc round its centre
// (a teardrop the hold's way onto the inbound course; a parallel entry the
// other way onto its intercept, along it, and the hold's way onto the
// inbound course), each piece handed on at its end (no roll rate here to
// begin a turn early); after the last the hold is entered on its inbound
// side.
TEST(LnavHold, TeardropAndParallelEntriesFlyTheirLaidPiecesOntoTheInboundSide) {
    struct Row {
        bool right;
        double arrival;
        std::int32_t entry;
        std::vector<std::int32_t> turns;  // of the pieces after the entry path
    } rows[] = {{true, 135, 1, {TURN_RIGHT}},
                {true, 225, 2, {TURN_LEFT, TURN_NONE, TURN_RIGHT}},
                {false, 225, 1, {TURN_LEFT}},
                {false, 135, 2, {TURN_RIGHT, TURN_NONE, TURN_LEFT}}};
    for (const Row& r : rows) {
        const std::string why = std::string(r.right ? "right" : "left") + " hold, entry " + std::to_string(r.entry);
        LnavRig rig;
        HoldRoute route(rig, r.arrival, r.right);
        HoldRecord& h = route.record(rig);
        ASSERT_EQ(h.entry, r.entry) << why;
        rig.fly(route.hold);
        const std::vector<PathSegment> pieces = h.entryPieces();
        ASSERT_EQ(pieces.size(), r.turns.size() + 1) << why;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const PathSegment& piece = pieces[k];
            const std::string at = why + ", piece " + std::to_string(k);
            if (k > 0) {
                EXPECT_EQ(piece.turnDirection, r.turns[k - 1]) << at;
            }
            EXPECT_EQ(h.entryFlown, k) << at;
            const Place start{piece.startLatitude, piece.startLongitude};
            const Place end{piece.endLatitude, piece.endLongitude};
            if (piece.turnDirection == TURN_NONE) {
                const double course = normalize360(gcCourse(start.latitude, start.longitude, end.latitude, end.longitude));
                rig.course(course);
                const double length = gcDistance(start.latitude, start.longitude, end.latitude, end.longitude);
                const LnavState& l = rig.lnavAt(projected(projected(start, course, length / 2), course + 90, 0.2));
                EXPECT_FALSE(h.entered) << at;
                EXPECT_NEAR(l.crossTrack, 0.2, 0.01) << at;
                EXPECT_NEAR(l.steering, -0.1, 0.005) << at;
                EXPECT_NEAR(headingDelta(float(course), float(l.desiredTrack)), 0.0, 0.5) << at;
                EXPECT_NEAR(l.legCourse, 0.0, 1e-9) << at << ": the inbound course";
                EXPECT_FALSE(l.arcSteering) << at;
                rig.lnavAt(projected(end, course, 0.05));
            } else {
                const Place centre{piece.centreLatitude, piece.centreLongitude};
                const double way = piece.sweep >= 0 ? 1 : -1;
                const double middle = piece.startBearing + piece.sweep / 2;
                rig.course(middle + way * 90);
                const LnavState& l = rig.lnavAt(projected(centre, middle, piece.radius));
                EXPECT_FALSE(h.entered) << at;
                EXPECT_TRUE(l.arcSteering) << at;
                EXPECT_NEAR(l.crossTrack, 0.0, 0.01) << at;
                EXPECT_NEAR(headingDelta(float(middle + way * 90), float(l.desiredTrack)), 0.0, 0.5) << at;
                EXPECT_EQ(l.bankAngle < 0, piece.turnDirection == TURN_RIGHT) << at;
                rig.course(piece.startBearing + piece.sweep + way * 91);
                rig.lnavAt(projected(centre, piece.startBearing + piece.sweep + way, piece.radius));
            }
            EXPECT_TRUE(rig.fms.lnavState.segmentChanged) << at << ": handed on";
        }
        EXPECT_TRUE(h.entered) << why;
        EXPECT_EQ(h.holdPhase, 0) << why;
        // The last piece ends on the inbound course before the fix.
        const PathSegment& last = pieces.back();
        EXPECT_NEAR(headingDelta(0.0f, float(gcCourse(last.endLatitude, last.endLongitude, route.h.latitude,
                                                       route.h.longitude))),
                    0.0, 0.1)
            << why;
    }
}

// A saved flight or a route file may carry a phase or an entry kind the
// hold does not know: flown as the inbound side, or as a direct entry.
TEST(LnavHold, UnknownPhasesAndEntriesAreFlownAsTheInboundSideAndADirectEntry) {
    LnavRig rig;
    HoldRoute route(rig, 0.0, true);
    HoldRecord& h = route.record(rig);
    rig.fly(route.hold);
    h.entered = 1;
    h.holdPhase = 7;
    const LnavState& l = rig.lnavAt(projected(route.corner(rig, 0), 0, 1));
    EXPECT_EQ(h.holdPhase, 0);
    EXPECT_NEAR(l.legCourse, 0.0, 1e-9);
    EXPECT_NEAR(l.alongTrack, 1.0, 0.01);

    rig.fly(route.hold);
    h.entered = 0;
    h.entry = -3;
    rig.lnavAt(route.h);
    EXPECT_EQ(h.entry, 0);
    EXPECT_TRUE(h.entered);
    EXPECT_EQ(h.holdPhase, 1);
}

// A hold of no size (leg time 0, hold speed 0) has sides, turns and an
// entry path of no length: each is passed as it is reached, and no value
// becomes NaN on the way.
TEST(LnavHold, PiecesOfNoLengthArePassedWithoutNaN) {
    for (std::int32_t entry : {1, 2}) {
        LnavRig rig;
        HoldRoute route(rig, entry == 1 ? 135 : 225, true);
        HoldRecord& h = route.record(rig);
        h.speed = 0;
        h.computeGeometry(route.h.latitude, route.h.longitude, entry == 1 ? 135 : 225);
        ASSERT_EQ(h.entry, entry);
        ASSERT_EQ(h.legLength, 0.0);
        rig.fly(route.hold);
        rig.course(0);
        rig.altitude(8000);
        std::vector<int> phases;
        for (int tick = 0; tick < 12 && rig.active() == route.hold; ++tick) {
            expectFinite(rig.lnavAt(route.h), "a hold of no size");
            if (h.entered) phases.push_back(h.holdPhase);
            if (tick == 0) {
                EXPECT_TRUE(h.entryFlown) << "an entry path of no length";
            }
            h.exitArmed = tick >= 4;
        }
        EXPECT_EQ(rig.active(), route.hold + 1) << "left once armed";
        ASSERT_FALSE(phases.empty());
        EXPECT_EQ(phases.front(), 0);
    }
}

// EXEC makes the modified plan active; when its active leg is the leg being
// flown, flown the same way, LNAV's progress on it goes along: an armed
// exit leaves the hold at the fix instead of entering it anew.
TEST(LnavHold, ExecKeepsTheProgressOfTheLegFlown) {
    LnavRig rig;
    HoldRoute route(rig, 0.0, true);
    rig.fly(route.hold);
    HoldRecord& h = route.record(rig);
    h.entered = 1;
    h.holdPhase = 2;
    rig.leg(route.hold).carriedValue = 1;
    // EXIT HOLD on RTE HOLD, then EXEC.
    rig.mod().legs[route.hold].holding.exitArmed = 1;
    rig.fms.route.modPending = 1;
    rig.fms.executeModification();
    const HoldRecord& now = rig.leg(route.hold).holding;
    EXPECT_TRUE(now.exitArmed);
    EXPECT_TRUE(now.entered);
    EXPECT_EQ(now.holdPhase, 2);
    EXPECT_EQ(rig.leg(route.hold).carriedValue, 1);

    // A direct-to the fix after the hold starts its new path from the start.
    // The modified plan's leg as an EXEC on that piece left it.
    const std::string after = rig.lastIdent();
    rig.fly(route.hold + 1).carriedValue = 1;
    rig.mod().legs[route.hold + 1].carriedValue = 1;
    rig.fms.insertWaypoint(route.hold + 1, after);
    rig.fms.executeModification();
    EXPECT_EQ(rig.leg(rig.active()).pathMode, PATH_DIRECT);
    EXPECT_EQ(rig.leg(rig.active()).carriedValue, 0);
}

namespace {

// The true track along a path piece at a fraction of it.
double trackOn(const PathSegment& s, double fraction) {
    if (s.turnDirection != TURN_NONE)
        return normalize360(s.startBearing + s.sweep * fraction + (s.turnDirection == TURN_RIGHT ? 90.0 : -90.0));
    return normalize360(gcCourseAtFraction(s.startLatitude, s.startLongitude, s.endLatitude, s.endLongitude,
                                           std::min(fraction, 0.999)));
}

// The aircraft on a piece of the active leg's path, on its track.
const LnavState& flyOn(LnavRig& rig, const PathSegment& piece, double fraction) {
    rig.course(trackOn(piece, fraction));
    return rig.lnavAt(onPiece(piece, fraction));
}

}  // namespace

// Reached with a direct entry the hold is entered at once and turns
// outbound in the same tick, steered as an arc that begins on the track the
// aircraft arrives on and ends on the outbound side at its course, from
// either side of the inbound course (begun on the racetrack's circle 10
// degrees off its tangent, the turn into a strong wind took the error up
// slowly and the first inbound side passed 0.14 NM inside its line). The
// turns outbound after it are the racetrack's.
TEST(LnavHold, ADirectEntryTurnsOutboundFromTheTrackItArrivesOn) {
    for (bool right : {true, false})
        for (double arrival : {20.0, 0.0, -60.0}) {
            const std::string why = std::string(right ? "right" : "left") + " hold, arriving on " +
                                    std::to_string(int(arrival));
            LnavRig rig;
            HoldRoute route(rig, arrival, right);
            HoldRecord& h = route.record(rig);
            ASSERT_TRUE(rig.leg(route.hold).isHold()) << why;
            ASSERT_EQ(h.entry, 0) << why << ": within 90 degrees of the inbound course";
            rig.fly(route.hold);
            rig.course(arrival);
            const LnavState& l = rig.lnavAt(route.h);
            EXPECT_TRUE(h.entered) << why;
            EXPECT_EQ(h.holdPhase, 1) << why;
            EXPECT_TRUE(l.arcSteering) << why;
            EXPECT_TRUE(l.interceptWarn) << why;
            EXPECT_TRUE(l.captureAllowed) << why;
            EXPECT_NEAR(headingDelta(float(arrival), float(l.desiredTrack)), 0.0, 0.1) << why << ": no track error";
            EXPECT_NEAR(l.crossTrack, 0.0, 0.02) << why;
            EXPECT_EQ(l.bankAngle < 0, right) << why;
            EXPECT_EQ(l.turnRate > 0, right) << why;
            EXPECT_EQ(l.ident, rig.leg(route.hold).wpt.ident) << why;
            EXPECT_NEAR(l.distanceToGo, 0.0, 1e-6) << why;

            // Its end lies on the outbound side, at the outbound course; its
            // radius is the racetrack's or wider, never tighter.
            const PathSegment turn = h.directEntryTurn();
            ASSERT_GT(turn.radius, 0.0) << why;
            EXPECT_GE(turn.radius, h.radius - 1e-6) << why;
            EXPECT_EQ(turn.turnDirection, right ? TURN_RIGHT : TURN_LEFT) << why;
            const Place a = route.corner(rig, 2), b = route.corner(rig, 3);
            double off = 0, along = 0;
            gcCrossTrack(a.latitude, a.longitude, b.latitude, b.longitude, turn.endLatitude, turn.endLongitude, off,
                         along);
            EXPECT_NEAR(off, 0.0, 0.005) << why << ": on the outbound side";
            EXPECT_NEAR(headingDelta(180.0f, float(trackOn(turn, 1.0))), 0.0, 0.2) << why;

            const LnavState& half = flyOn(rig, turn, 0.5);
            EXPECT_EQ(h.holdPhase, 1) << why;
            EXPECT_NEAR(half.crossTrack, 0.0, 0.01) << why << ": on the turn half way";
            EXPECT_NEAR(headingDelta(float(trackOn(turn, 0.5)), float(half.desiredTrack)), 0.0, 0.2) << why;
            flyOn(rig, turn, 0.999);
            EXPECT_EQ(h.holdPhase, 2) << why << ": the outbound side from its end";
            EXPECT_TRUE(h.entryFlown) << why;

            // The next turn outbound, after the inbound side: the racetrack's,
            // in a flight saved before the entry's turn was marked flown too.
            h.holdPhase = 0;
            h.entryFlown = 0;
            rig.course(0);
            rig.lnavAt(projected(route.h, 0, 0.01));
            EXPECT_EQ(h.holdPhase, 1) << why << ": the fix passed";
            EXPECT_TRUE(h.entryFlown) << why;
            const LnavState& next = rig.lnavAt(route.h);
            EXPECT_NEAR(headingDelta(0.0f, float(next.desiredTrack)), 0.0, 0.1) << why;
            EXPECT_NEAR(next.crossTrack, 0.0, 0.02) << why;
        }
}

// EXEC of an edit that lays the active leg's path anew with another number
// of pieces (here the fix after U deleted: the turn at U goes, U ends in a
// discontinuity) leaves LNAV on the piece and the chord being flown, its
// cross-track error where it was, and the aircraft flies on to U. The leg
// to U: the second half of the turn at T, straight pieces of 20, 20 and
// some 1.8 NM, then the first half of the turn at U; without that turn the
// last straight piece runs on to U.
TEST(Lnav, ExecKeepsTheSegmentAndChordFlownWhenTheEditChangesTheSegmentsOfTheLeg) {
    struct Row {
        const char* what;
        int piece;        // flown before EXEC
        double fraction;  // of it
        int pieceAfter;
        int chordAfter;
    } rows[] = {
        {"the turn onto the leg, its third chord", 0, 0.42, 0, 2},
        {"the second straight piece", 2, 0.5, 2, 0},
        {"the turn at U, gone: the straight piece to U", 4, 0.25, 3, 0},
    };
    for (const Row& r : rows) {
        LnavRig rig;
        const Place s{47.0, 8.6};
        const Place t = projected(s, 0, 20);
        const Place u = projected(t, 90, 45);
        const Place v = projected(u, 180, 30);
        rig.route({s, t, u, v, projected(v, 180, 20)});
        const int index = rig.indexOf("P3");
        const std::vector<PathSegment> before = rig.leg(index).path;
        ASSERT_EQ(before.size(), 5u) << "a leg of 45 NM between two turns of 90 degrees";
        ASSERT_NE(before.front().turnDirection, TURN_NONE);
        ASSERT_NE(before.back().turnDirection, TURN_NONE);

        // LNAV flies the leg from its start to the piece and fraction of the row.
        rig.fly(index);
        for (int k = 0; k <= r.piece; ++k)
            for (double f = 0.0; f < (k == r.piece ? r.fraction : 1.0); f += 0.02) flyOn(rig, before[k], f);
        const LnavState flown = flyOn(rig, before[r.piece], r.fraction);
        ASSERT_EQ(rig.active(), index) << r.what;
        ASSERT_EQ(rig.leg(index).carriedValue, r.piece) << r.what;
        const int chordBefore = rig.leg(index).path[r.piece].spare;

        // DELETE on the line of V, EXEC.
        rig.fms.setScratchpad(SCRATCHPAD_DELETE);
        rig.fms.route.selectedIndex = rig.indexOf("P4");
        ASSERT_TRUE(rig.fms.legsLineSelect());
        ASSERT_EQ(rig.mod().legs[index].path.size(), 4u) << "the turn at U gone";
        rig.fms.executeModification();
        ASSERT_FALSE(rig.fms.isExecLit());

        rig.fms.lnavState.segmentChanged = 0;
        const LnavState& l = flyOn(rig, before[r.piece], r.fraction);
        const FlightPlanLeg& leg = rig.leg(index);
        EXPECT_EQ(leg.carriedValue, r.pieceAfter) << r.what;
        EXPECT_EQ(leg.path[r.pieceAfter].spare, r.chordAfter) << r.what << ": the chord being flown";
        if (r.chordAfter != 0) {
            EXPECT_EQ(r.chordAfter, chordBefore) << r.what;
        }
        EXPECT_FALSE(l.segmentChanged) << r.what;
        // The path flown is the same (its pieces laid to within centimetres)
        // but for the turn at U, which bends off the line to U by some
        // hundredths of a mile here.
        EXPECT_NEAR(l.crossTrack, flown.crossTrack, r.piece == 4 ? 0.05 : 1e-4) << r.what;

        // On along the new path: on it all the way, the pieces in order, U
        // sequenced at the end.
        const std::vector<PathSegment> after = leg.path;
        double from = r.piece == r.pieceAfter ? r.fraction : l.alongTrack / segmentLength(after[r.pieceAfter]);
        int last = r.pieceAfter;
        for (int k = r.pieceAfter; k < int(after.size()) && rig.active() == index; ++k, from = 0.0)
            for (double f = from; f <= 1.0 && rig.active() == index; f += 0.02) {
                const LnavState& on = flyOn(rig, after[k], f);
                if (rig.active() != index) break;
                EXPECT_LT(std::fabs(on.crossTrack), 0.1) << r.what << ": piece " << k << " at " << f;
                EXPECT_GE(leg.carriedValue, last) << r.what;
                last = leg.carriedValue;
            }
        if (rig.active() == index) flyOn(rig, after.back(), 1.0);
        EXPECT_EQ(rig.active(), index + 1) << r.what << ": U sequenced";
    }
}

namespace {

// The module clock moved on by ms, without a tick.
void wait(LnavRig& rig, int ms) { rig.aircraft->elapsedSinceStart += ms; }

}  // namespace

// A present-position hold not yet executed follows the aircraft in steps of
// 5 s: its fix and the fix before it move to the FMS position, its inbound
// course becomes the IRS track. EXEC fixes it where it is.
TEST(LnavResync, APresentPositionHoldFollowsEveryFiveSecondsUntilExec) {
    LnavRig rig;
    rig.route(LnavRig::straightLine(XALP, 90, {20, 40, 60}));
    rig.fly(rig.act().legCount() - 2);
    const Place start = projected(XALP, 90, 30);
    rig.at(start);
    rig.course(90);
    ASSERT_TRUE(rig.fms.createPresentPositionWaypoint());
    FlightPlan& mod = rig.mod();
    const int hold = mod.activeLegIndex;
    ASSERT_TRUE(mod.legs[hold].isHold());
    ASSERT_TRUE(mod.legs[hold].holding.followsPresentPosition);
    auto fixAt = [&](const Place& p) {
        for (int k : {hold, hold - 1}) {
            EXPECT_NEAR(mod.legs[k].wpt.latitude, p.latitude, 1e-9) << k;
            EXPECT_NEAR(mod.legs[k].wpt.longitude, p.longitude, 1e-9) << k;
        }
    };
    Place here = start;
    for (int step = 1; step <= 3; ++step) {
        const Place before = here;
        here = projected(here, 90 + 10 * step, 0.35);
        rig.at(here);
        rig.course(90 + 10 * step);
        wait(rig, 4900);
        rig.fms.resyncModifiedPlan();
        fixAt(before);
        wait(rig, 100);
        rig.fms.resyncModifiedPlan();
        fixAt(here);
        EXPECT_NEAR(mod.legs[hold].holding.inboundCourse, 90 + 10 * step, 1e-4) << step;
        EXPECT_NEAR(mod.legs[hold].holding.cornerLatitude[1], here.latitude, 1e-9) << "the racetrack moved too";
    }
    rig.fms.executeModification();
    EXPECT_FALSE(rig.act().legs[hold].holding.followsPresentPosition);
    rig.at(projected(here, 0, 2));
    wait(rig, 20000);
    rig.fms.resyncModifiedPlan();
    fixAt(here);
}

// A pending direct-to starts again at the aircraft every 5 s, with the
// altitude of the moment, until EXEC makes it the active plan's.
TEST(LnavResync, APendingDirectToRestartsAtThePresentPositionUntilExec) {
    LnavRig rig;
    rig.route(LnavRig::straightLine(XALP, 90, {20, 40, 60}));
    const int active = rig.act().legCount() - 3;
    rig.fly(active);
    Place here = projected(XALP, 90, 10);
    rig.at(here);
    rig.fms.insertWaypoint(active, rig.lastIdent());
    ASSERT_TRUE(rig.fms.route.modPending);
    const FlightPlanLeg& direct = rig.mod().legs[rig.mod().activeLegIndex];
    ASSERT_EQ(direct.pathMode, PATH_DIRECT);
    auto sourceAt = [&](const Place& p) {
        EXPECT_NEAR(direct.src.latitude, p.latitude, 1e-9);
        EXPECT_NEAR(direct.src.longitude, p.longitude, 1e-9);
    };
    sourceAt(here);
    for (int step = 1; step <= 2; ++step) {
        const Place before = here;
        here = projected(here, 90, 0.35);
        rig.at(here);
        rig.altitude(8000 + 100 * step);
        wait(rig, 4999);
        rig.fms.resyncModifiedPlan();
        sourceAt(before);
        wait(rig, 1);
        rig.fms.resyncModifiedPlan();
        sourceAt(here);
        EXPECT_EQ(direct.src.elevation, 8000 + 100 * step);
        ASSERT_FALSE(direct.path.empty());
        EXPECT_NEAR(direct.path.front().startLatitude, here.latitude, 1e-9) << "the path starts there";
    }
    rig.fms.executeModification();
    rig.at(projected(here, 90, 2));
    wait(rig, 20000);
    rig.fms.resyncModifiedPlan();
    sourceAt(here);
}

// A leg of 40 NM is cut into pieces of 20, 20 and 0 NM. The piece of no
// length is passed at once on the leg's course: no NaN reaches the
// autopilot, and the leg is sequenced at its fix.
TEST(Lnav, AFortyMileLegIsFlownToItsFixAndSequenced) {
    LnavRig rig;
    // A length a hair over 40 NM, where the third piece's start falls a
    // hair short of the end.
    double length = 0;
    for (int k = 0; k < 200; ++k) {
        rig.route(LnavRig::straightLine(XALP, 90, {20, 60 + k * 1e-10, 80}));
        if (rig.leg(rig.act().legCount() - 2).path.size() == 3) {
            length = 40 + k * 1e-10;
            break;
        }
    }
    ASSERT_GT(length, 0) << "no 40 NM leg ends with a piece of no length";
    const int index = rig.act().legCount() - 2;
    const FlightPlanLeg& leg = rig.leg(index);
    EXPECT_NEAR(segmentLength(leg.path[0]), 20.0, 1e-6);
    EXPECT_NEAR(segmentLength(leg.path[1]), 20.0, 1e-6);
    EXPECT_NEAR(segmentLength(leg.path[2]), 0.0, 1e-6);
    rig.fly(index);
    double sequencedAt = -1;
    for (double d = 21; d < 62 && sequencedAt < 0; d += 0.05) {
        const LnavState& l = rig.lnavAt(projected(XALP, 90, d));
        expectFinite(l, "along the leg at " + std::to_string(d));
        if (rig.active() != index) sequencedAt = d;
    }
    EXPECT_NEAR(sequencedAt, 60.0, 0.1);
}

// The time to go at the GPS ground speed in the air, the leg's planned speed
// on the ground; a speed of 0 (the GPS in slew, an unconstrained descent
// leg's planned speed) leaves it not computed.
TEST(Lnav, TimeToGoIsNotComputedWithoutAGroundSpeed) {
    struct Row {
        bool inAir;
        double gps;
        double planned;
        double speed;  // the one used, -1 none
    } rows[] = {{true, 250, 0, 250}, {true, 0, 250, -1}, {false, 0, 180, 180}, {false, 250, 0, -1}};
    LnavRig rig;
    rig.route(LnavRig::straightLine(XALP, 90, {20, 40, 60}));
    const int index = rig.act().legCount() - 2;
    for (const Row& r : rows) {
        rig.fly(index).speed = r.planned;
        rig.flying(r.inAir);
        rig.speed(r.gps);
        const LnavState& l = rig.lnavAt(projected(XALP, 90, 30));
        EXPECT_NEAR(l.distanceToGo, 10.0, 0.01);
        EXPECT_NEAR(l.timeToGo, r.speed > 0 ? 10.0 / r.speed * 3600 : -1.0, 1.0) << r.inAir << " " << r.gps;
    }
}

// Within 3 NM a leg may always be captured; beyond, the heading must be
// within 90 degrees of the leg's course with the aircraft abeam the leg
// (from its start, short of its end).
TEST(Lnav, CaptureWithinThreeMilesOrHeadingOnAbeamTheLeg) {
    struct Row {
        double along;   // NM from the leg's start, 20 NM long
        double offset;  // NM right
        double heading;
        bool allowed;
    } rows[] = {
        {10, 2.9, 270, true}, {10, -3.0, 180, true}, {10, 4, 45, true},     {10, -8, 135, true},
        {10, 4, 181, false},  {10, 4, 359, false},     {-0.5, 4, 90, false}, {20.5, 4, 90, false},
        {0.5, -4, 90, true},
    };
    LnavRig rig;
    rig.route(LnavRig::straightLine(XALP, 90, {20, 40, 60}));
    const int index = rig.act().legCount() - 2;
    for (const Row& r : rows) {
        rig.fly(index);
        rig.course(r.heading);
        const LnavState& l = rig.lnavAt(eastOfXalp(20 + r.along, r.offset));
        EXPECT_EQ(bool(l.captureAllowed), r.allowed) << r.along << " " << r.offset << " " << r.heading;
    }
}

// An intercept leg (INTC LEG TO) is flown as the rhumb line on its course:
// the gain 0.25, no intercept warning; beyond 3 NM it may be captured when
// the heading closes on the course line at under 90 degrees and meets it
// before the fix. A heading away from the line never meets it.
TEST(Lnav, InterceptLegsAreCapturedOnAHeadingThatMeetsTheCourseBeforeTheFix) {
    LnavRig rig;
    rig.route(LnavRig::straightLine(XALP, 90, {20, 40, 60}));
    const int index = rig.act().legCount() - 2;
    rig.fly(index - 1);
    bool found = false;
    ASSERT_TRUE(rig.mod().interceptTo(rig.mod().legs[index].wpt, found));
    rig.fms.route.modPending = 1;
    rig.fms.executeModification();
    const int active = rig.active();
    const FlightPlanLeg& leg = rig.leg(active);
    ASSERT_EQ(leg.pathMode, PATH_INTERCEPT);
    const double course = normalize360(leg.course);
    const Place fix = placeOf(leg.wpt);
    struct Row {
        double before;  // NM before the fix along the course
        double offset;  // NM right
        double heading;  // relative to the course
        bool allowed;
    } rows[] = {
        {20, 2.5, 90, true},   {20, 5, -30, true},  {20, -5, 30, true}, {20, 5, 30, false},
        {20, 5, 0, false},     {20, 14, -30, false}, {20, 9, -30, true}, {20, 5, -95, false},
    };
    for (const Row& r : rows) {
        rig.course(course + r.heading);
        Place on, off;
        RhumbNav(fix.latitude, fix.longitude).project(course + 180, r.before, on.latitude, on.longitude);
        RhumbNav(on.latitude, on.longitude).project(course + 90, r.offset, off.latitude, off.longitude);
        const LnavState& l = rig.lnavAt(off);
        EXPECT_EQ(bool(l.captureAllowed), r.allowed) << r.offset << " " << r.heading;
        // Measured from the rhumb line itself: the spherical cross-track
        // from the start 2000 NM back read 0.944 of the offset here.
        EXPECT_NEAR(l.crossTrack, r.offset, 1e-3 * std::fabs(r.offset));
        EXPECT_NEAR(l.steering, clampBetween(-1, 1, -0.25 * l.crossTrack), 1e-9);
        EXPECT_NEAR(l.desiredTrack, course, 1e-9);
        EXPECT_FALSE(l.interceptWarn);
        EXPECT_EQ(l.ident, leg.wpt.ident);
        EXPECT_EQ(rig.active(), active);
    }
    rig.lnavAt(projected(fix, course, 0.1));
    EXPECT_EQ(rig.active(), active + 1) << "passed the fix along the course";
}

// FM and VM legs are flown on heading until the pilot acts: no distance, no
// identifier, no steering, never sequenced.
TEST(Lnav, ManualLegsAreNeverSequenced) {
    for (std::int32_t type : {LEG_FM, LEG_VM}) {
        LnavRig rig;
        rig.build().origin("XALP").destination("XBRV").leg(rig.fixLeg(eastOfXalp(20)));
        FlightPlanLeg vectors;
        vectors.trmLeg.legType = type;
        vectors.trmLeg.course = 45;
        vectors.trmLeg.legDistance = 5;
        vectors.wpt.kind = WAYPOINT_PILOT;
        vectors.wpt.ident = "(VECTORS)";
        rig.build().leg(vectors).activate().exec();
        const int index = rig.act().legCount() - 1;
        ASSERT_TRUE(rig.leg(index).isManualTermination());
        rig.fly(index);
        for (double d : {0.0, 5.0, 30.0}) {
            const LnavState& l = rig.lnavAt(projected(eastOfXalp(20), 45, d));
            EXPECT_EQ(rig.active(), index) << type << " " << d;
            EXPECT_EQ(l.ident, "");
            EXPECT_EQ(l.distanceToGo, 0.0);
            EXPECT_EQ(l.steering, 0.0);
            EXPECT_EQ(l.crossTrack, 0.0);
            EXPECT_EQ(l.legCourse, normalize360(rig.leg(index).course));
            EXPECT_FALSE(l.interceptWarn);
        }
    }
}

namespace {

// Points every `step` NM along laid pieces, with the track there.
struct PathPoint {
    Place at;
    double track;
};

std::vector<PathPoint> alongPieces(const std::vector<PathSegment>& path, double step) {
    std::vector<PathPoint> points;
    for (const PathSegment& piece : path) {
        const double length = segmentLength(piece);
        for (double d = 0; d < length; d += step) {
            const double f = d / length;
            PathPoint p{};
            if (piece.turnDirection != 0) {
                const double bearing = piece.startBearing + piece.sweep * f;
                GcNav(piece.centreLatitude, piece.centreLongitude)
                    .project(bearing, piece.radius, p.at.latitude, p.at.longitude);
                p.track = bearing + (piece.sweep > 0 ? 90.0 : -90.0);
            } else {
                gcIntermediatePoint(piece.startLatitude, piece.startLongitude, piece.endLatitude, piece.endLongitude, f,
                                    p.at.latitude, p.at.longitude);
                p.track = gcCourseAtFraction(piece.startLatitude, piece.startLongitude, piece.endLatitude,
                                             piece.endLongitude, f);
            }
            points.push_back(p);
        }
    }
    return points;
}

}  // namespace

// A fix whose turn does not fit is bypassed: its leg flies the next leg's
// path and is passed abeam, on the way to the next fix flown, which is the
// active waypoint meanwhile; the path piece flown goes on with the next leg.
TEST(Lnav, ABypassedFixIsPassedAbeamOnTheWayToTheNextFix) {
    LnavRig rig;
    const Place p1 = eastOfXalp(20);
    const Place p2 = projected(p1, 90, 1.0);
    const Place p3 = projected(p2, 0, 20);
    rig.route({p1, p2, p3, projected(p3, 0, 20)});
    const int bypassed = rig.indexOf("P2");
    ASSERT_TRUE(rig.leg(bypassed).merged) << "1 NM is too short for the turn";
    ASSERT_FALSE(rig.leg(bypassed + 1).merged);
    rig.fly(bypassed);
    // P2's abeam point on the way laid (the turn at P1 onto the way to P3,
    // then the way), found every 0.05 NM along it.
    FlightPlan::BypassSpan span;
    ASSERT_TRUE(rig.act().bypassSpan(bypassed, span));
    const std::vector<PathPoint> way = alongPieces(rig.leg(bypassed).path, 0.05);
    const std::size_t abeam = std::size_t(std::ceil(span.to / 0.05));
    ASSERT_GT(abeam, 0u);
    ASSERT_LT(abeam, way.size());
    rig.course(way[abeam - 1].track);
    const LnavState& l = rig.lnavAt(way[abeam - 1].at);
    EXPECT_EQ(rig.active(), bypassed);
    EXPECT_EQ(l.ident, "P3") << "the next fix flown";
    EXPECT_NEAR(l.distanceToGo,
                gcDistance(fmsPosition.latitude, fmsPosition.longitude, p2.latitude, p2.longitude), 1e-9);
    const int piece = rig.leg(bypassed).carriedValue;
    rig.course(way[abeam].track);
    rig.lnavAt(way[abeam].at);
    EXPECT_EQ(rig.active(), bypassed + 1);
    EXPECT_EQ(rig.leg(bypassed + 1).carriedValue, piece) << "the same path, the same piece";
}

// The distance flown (the legs behind and the way along the active one)
// runs on as the aircraft flies the way laid past a bypassed fix: through
// the fix's sequencing and the turn at the next one, the bypassed leg's
// length laid over the way to where its fix is passed, the next leg's over
// the rest. Measured fix to fix, each bypassed fix put the aircraft its
// leg's length (less the way to its abeam point) farther along in one tick.
TEST(Lnav, TheDistanceFlownRunsOnPastABypassedFix) {
    struct Row {
        const char* what;
        double firstCourse, firstNm;  // P1 to the bypassed P2
        double secondCourse, secondNm;  // P2 to P3, then 20 NM on at 45 degrees
    };
    const Row rows[] = {
        {"a fix 1 NM aside, passed abeam", 90, 1.0, 0, 20},
        {"a fix past the next one (a turn of 150 degrees), never abeam", 0, 30, 150, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LnavRig rig;
        const Place p1 = eastOfXalp(20);
        const Place p2 = projected(p1, row.firstCourse, row.firstNm);
        const Place p3 = projected(p2, row.secondCourse, row.secondNm);
        rig.route({p1, p2, p3, projected(p3, 45, 20)});
        const int bypassed = rig.indexOf("P2");
        ASSERT_TRUE(rig.leg(bypassed).merged) << "the turn at P2 does not fit";
        ASSERT_FALSE(rig.leg(bypassed + 1).merged);
        rig.fly(bypassed);
        const FlightPlan& plan = rig.act();
        const double start = plan.flownDistance;
        double last = start, worst = 0;
        bool passed = false;
        // The way laid, and on into the leg after P3.
        std::vector<PathPoint> points = alongPieces(rig.leg(bypassed).path, 0.05);
        const std::vector<PathPoint> after = alongPieces(rig.leg(bypassed + 2).path, 0.05);
        points.insert(points.end(), after.begin(), after.begin() + std::min<std::ptrdiff_t>(40, after.size()));
        for (const PathPoint& p : points) {
            rig.course(p.track);
            const LnavState& l = rig.lnavAt(p.at);
            passed = passed || rig.active() > bypassed;
            const double flown = plan.flownDistance + l.legAlongTrack;
            worst = std::max(worst, std::fabs(flown - last));
            last = flown;
        }
        EXPECT_TRUE(passed) << "P2 never sequenced";
        EXPECT_EQ(rig.active(), bypassed + 2) << "P3 sequenced at the turn's bisector";
        // The legs' lengths are laid over a shorter way: the distance runs
        // faster than the aircraft, but it does not step.
        EXPECT_LT(worst, 0.25) << "the distance flown stepped by " << worst << " NM in 0.05 NM of way";
        EXPECT_GT(last - start, rig.leg(bypassed).distance + rig.leg(bypassed + 1).distance)
            << "both legs' lengths flown";
    }
}

// Off the way laid past a bypassed fix (capturing it from 2 NM aside), the
// next fix's fly-by turn is sequenced by LNAV's pieces later than the
// aircraft passes the turn's bisector: the distance flown runs on round the
// next leg's half of the turn meanwhile, and the tick that sequences counts
// the way already flown on the new leg. Held at the leg's length until then
// and read as nothing on that tick, it stood still and then stepped on by
// what had been flown since.
TEST(Lnav, TheDistanceFlownRunsOnThroughALateSequencingOffTheWay) {
    struct Row {
        const char* what;
        double offset;  // NM right of the way
    };
    const Row rows[] = {
        {"on the way", 0.0},
        {"2.4 NM outside P3's turn", -2.4},
        {"1 NM inside P3's turn", 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double offset = row.offset;
        LnavRig rig;
        const Place p1 = eastOfXalp(20);
        const Place p2 = projected(p1, 90, 1.0);
        const Place p3 = projected(p2, 0, 20);
        rig.route({p1, p2, p3, projected(p3, 45, 20)});
        const int bypassed = rig.indexOf("P2");
        ASSERT_TRUE(rig.leg(bypassed).merged) << "the turn at P2 does not fit";
        rig.lnavEngaged(true);
        rig.fly(bypassed);
        const FlightPlan& plan = rig.act();
        std::vector<PathPoint> points = alongPieces(rig.leg(bypassed).path, 0.05);
        const std::size_t wayPoints = points.size();
        ASSERT_GT(wayPoints, 10.0 / 0.05);
        const std::vector<PathPoint> after = alongPieces(rig.leg(bypassed + 2).path, 0.05);
        points.insert(points.end(), after.begin(), after.begin() + std::min<std::ptrdiff_t>(60, after.size()));
        // From 10 NM before P3, past P2, where the legs' lengths are laid
        // over about as much way: the distance runs with the aircraft.
        const std::size_t near = wayPoints - std::size_t(10.0 / 0.05);
        double last = NAN, worst = 0;
        for (std::size_t k = 0; k < points.size(); ++k) {
            rig.course(points[k].track);
            const LnavState& l = rig.lnavAt(projected(points[k].at, points[k].track + 90.0, offset));
            const double flown = plan.flownDistance + l.legAlongTrack;
            if (k > near) worst = std::max(worst, std::fabs(flown - last));
            last = flown;
        }
        EXPECT_EQ(rig.active(), bypassed + 2) << "P3 sequenced";
        EXPECT_LT(worst, 0.1) << "the distance flown stepped by " << worst << " NM in 0.05 NM of way";
    }
}

// A fly-by turn LNAV has begun is one turn through its fix's sequencing:
// the geometry laid again then keeps both halves about the centre the
// aircraft turns about, so that the distance flown, measured round the arc,
// runs on at the bisector. Descending through the turn, the fix is passed
// at another altitude than the turn was laid for: its half behind, laid
// again alone for that altitude's true airspeed, left the half ahead, and
// the distance flown fell back to the straight measure along the next leg,
// some 5 NM ahead of the aircraft in one tick.
TEST(Lnav, AFlyByTurnBegunIsKeptWholeThroughItsFixsSequencing) {
    struct Row {
        const char* what;
        double turnDeg;   // at P2, positive right
        double feetLost;  // between the turn's lay and the fix's passage
    };
    const Row rows[] = {
        {"125 degrees left, 2,000 ft lost", -125, 2000},
        {"90 degrees right, 4,000 ft lost", 90, 4000},
        {"60 degrees left, 1,000 ft gained", -60, -1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LnavRig rig;
        constexpr double LAID_AT = 25000;
        rig.altitude(LAID_AT);
        const Place p1 = eastOfXalp(20);
        const Place p2 = projected(p1, 90, 30);
        const Place p3 = projected(p2, 90 + row.turnDeg, 30);
        rig.route({p1, p2, p3, projected(p3, 90 + row.turnDeg, 20)});
        const int turn = rig.indexOf("P2");
        ASSERT_FALSE(rig.leg(turn).merged);
        ASSERT_FALSE(rig.leg(turn + 1).merged);
        rig.lnavEngaged(true);
        rig.fly(turn);
        // Laid again with P2 the active fix, as each new prediction lays it.
        rig.act().recomputeGeometry();
        const PathSegment laidAhead = rig.leg(turn + 1).path.front();
        ASSERT_NE(laidAhead.turnDirection, 0) << "the leg after P2 begins with the turn's second half";
        const FlightPlan& plan = rig.act();
        std::vector<PathPoint> points = alongPieces(rig.leg(turn).path, 0.05);
        const std::vector<PathPoint> after = alongPieces(rig.leg(turn + 1).path, 0.05);
        points.insert(points.end(), after.begin(), after.begin() + std::min<std::ptrdiff_t>(120, after.size()));
        double last = NAN, worst = 0;
        for (std::size_t k = 0; k < points.size(); ++k) {
            rig.course(points[k].track);
            // The altitude the fix is passed at, from the turn's roll-in on.
            if (rig.active() == turn && rig.leg(turn).carriedValue + 1 == int(rig.leg(turn).path.size()))
                rig.altitude(LAID_AT - row.feetLost);
            const LnavState& l = rig.lnavAt(points[k].at);
            const double flown = plan.flownDistance + l.legAlongTrack;
            if (std::isfinite(last)) worst = std::max(worst, std::fabs(flown - last));
            last = flown;
        }
        ASSERT_EQ(rig.active(), turn + 1) << "P2 sequenced";
        const PathSegment& behind = rig.leg(turn).path.back();
        const PathSegment& ahead = rig.leg(turn + 1).path.front();
        EXPECT_EQ(ahead.centreLatitude, laidAhead.centreLatitude) << "the half ahead kept as laid";
        EXPECT_EQ(behind.centreLatitude, ahead.centreLatitude) << "the half behind about the same centre";
        EXPECT_EQ(behind.centreLongitude, ahead.centreLongitude);
        EXPECT_EQ(behind.radius, ahead.radius);
        EXPECT_LT(worst, 0.1) << "the distance flown stepped by " << worst << " NM in 0.05 NM of way";
    }
}
