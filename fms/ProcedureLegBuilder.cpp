// The terminal-procedure rows by their path terminators: database fixes,
// the points a departure or approach computes (altitude, DME, intercept,
// radial, distance and vector points), holds, procedure turns and
// discontinuities.
#include "fms/ProcedureLegBuilder.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"
#include "core/TextFormat.h"
#include "fms/Fms.h"
#include "nav/GcNav.h"
#include "nav/Navaid.h"
#include "systems/Adc.h"

namespace {

// An initial fix this close to the runway's threshold is where the
// departure starts anyway, NM.
constexpr double INITIAL_FIX_MIN_DISTANCE = 0.5;
// Altitude points: the climb is planned at this rate and speed.
constexpr double PLANNED_CLIMB_RATE = 2000.0;  // ft/min
constexpr double PLANNED_CLIMB_CAS = 250.0;     // kt
// The DME search along a course: its step, the window round the distance
// sought and the range at which it gives up, NM.
constexpr double DME_SEARCH_STEP = 0.25;
constexpr double DME_SEARCH_WINDOW = 0.2;
constexpr double DME_SEARCH_RANGE = 500.0;
// An intercept point waits this far out on its course until the next row
// places it (at the start it would stand on the previous fix), NM.
constexpr double INTERCEPT_PROVISIONAL_DISTANCE = 5.0;
constexpr double HOLD_SPEED = 250.0;                // kt
constexpr double PROCEDURE_TURN_SPEED = 200.0;      // kt
constexpr std::int32_t PROCEDURE_TURN_LEG_SPEED = 170;  // kt, on the legs round the turn
constexpr std::int32_t FINAL_APPROACH_SPEED = 150;  // kt
// Above this the database's path angle also marks a fly-over fix.
constexpr float FLY_OVER_ANGLE = 10.0f;
// A glide path is at least this steep, degrees.
constexpr float MINIMUM_GLIDE_PATH = 1.0f;
// The runway leg is crossed this high above the runway, ft.
constexpr std::int32_t RUNWAY_CROSSING_HEIGHT = 50;

template <class... Values>
std::string formatted(const char* format, Values... values) {
    char text[48];
    formatString(text, sizeof text, format, values...);
    return text;
}

bool isFixRow(std::int32_t type) {
    return type == LEG_AF || type == LEG_CF || type == LEG_DF || type == LEG_IF || type == LEG_RF || type == LEG_TF;
}

bool isAltitudeRow(std::int32_t type) { return type == LEG_CA || type == LEG_FA || type == LEG_VA; }

bool isInterceptRow(std::int32_t type) { return type == LEG_CI || type == LEG_VI; }

void setSpeed(FlightPlanLeg& leg, std::int32_t speed) {
    leg.vnav.speed = speed;
    leg.vnav.mach = 0.0f;
    leg.vnav.speedValid = 1;
}

double trueCourse(double magnetic, double variation) { return normalize360(magnetic + variation); }

}  // namespace

ProcedureLegBuilder::ProcedureLegBuilder(Fms& fms, FlightPlan& plan, Kind kind)
    : fms_(fms), plan_(plan), kind_(kind) {}

void ProcedureLegBuilder::applySpeedLimits(FlightPlan& plan) {
    for (int i = std::max(plan.activeLegIndex, 0); i < plan.legCount(); ++i) {
        FlightPlanLeg& leg = plan.legs[i];
        if (leg.trmLeg.speedLimit > 0) setSpeed(leg, leg.trmLeg.speedLimit);
    }
}

void ProcedureLegBuilder::removeSidLegs(FlightPlan& plan, bool inFlight) {
    returnRouteFixes(plan, std::max(plan.activeLegIndex, 0) + (inFlight ? 1 : 0), plan.endOfSidIndex(), PROC_SID);
    plan.removeSidLegs();
}

int ProcedureLegBuilder::removeStarLegs(FlightPlan& plan) {
    returnRouteFixes(plan, plan.approachSearchStart(), plan.legCount(), PROC_STAR);
    return plan.removeStarLegs();
}

void ProcedureLegBuilder::returnRouteFixes(FlightPlan& plan, int first, int end, std::int32_t procKind) {
    end = std::min(end, plan.legCount());
    for (int i = std::max(first, 0); i < end; ++i) {
        FlightPlanLeg& leg = plan.legs[i];
        if (!leg.spareFlag || leg.trmLeg.procKind != procKind) continue;
        FlightPlanLeg routeLeg;
        routeLeg.wpt = leg.wpt;
        leg = routeLeg;
    }
}

int ProcedureLegBuilder::insertionIndex() const {
    return arrival() ? plan_.legCount() : plan_.endOfSidIndex();
}

Waypoint ProcedureLegBuilder::previousFix(int index) const {
    return index > 0 && index <= plan_.legCount() ? plan_.legs[index - 1].wpt : plan_.org;
}

float ProcedureLegBuilder::variationAt(double latitude, double longitude) const {
    return fms_.magDev.variationAt(static_cast<float>(latitude), static_cast<float>(longitude));
}

PilotPoint ProcedureLegBuilder::makePoint(const std::string& ident, std::int32_t ppType, double latitude,
                                          double longitude) const {
    PilotPoint point;
    point.ident = ident;
    point.ppType = ppType;
    point.latitude = latitude;
    point.longitude = longitude;
    point.magneticVariation = variationAt(latitude, longitude);
    return point;
}

std::string ProcedureLegBuilder::navaidPrefix(std::int32_t navaidId) const {
    Navaid navaid;
    if (navaidId != 0) fms_.getNavaidInfo(navaidId, navaid);
    return navaid.databaseId != 0 ? fms_.parser.firstThreeChars(navaid.ident) : "WPT";
}

std::size_t ProcedureLegBuilder::buildRow(std::vector<TerminalLegRecord>& rows, std::size_t i,
                                          const std::string& via) {
    TerminalLegRecord& row = rows[i];
    // Bad rows: courses into [0, 360), no negative distance to a navaid.
    row.course = static_cast<float>(normalize360(row.course));
    row.navaidDistance = std::max(row.navaidDistance, 0.0f);

    const int index = insertionIndex();
    refreshGeometryFor(row, index);
    const Waypoint start = previousFix(index);
    std::size_t next = i + 1;
    bool built = false;
    const std::int32_t type = row.legType;
    if (isFixRow(type)) {
        built = buildFix(rows, i, index, start);
    } else if (isAltitudeRow(type)) {
        built = buildAltitudePoint(row, index, start);
    } else if (type == LEG_CD || type == LEG_FD || type == LEG_VD) {
        built = buildDmePoint(rows, i, index, start);
    } else if (isInterceptRow(type)) {
        built = buildInterceptPoint(rows, i, index, start);
    } else if (type == LEG_CR || type == LEG_VR) {
        built = buildRadialPoint(row, index, start);
    } else if (type == LEG_FC) {
        built = buildDistancePoint(row, index, start);
    } else if (type == LEG_FM || type == LEG_VM) {
        built = buildVectors(index, start);
    } else if (type == LEG_HA || type == LEG_HF || type == LEG_HM) {
        built = buildHold(row, index);
    } else if (type == LEG_PI) {
        built = buildProcedureTurn(row, index);
        // The row after a procedure turn returns to its fix, which the turn
        // has put in already.
        if (built) next = i + 2;
    } else if (type == LEG_DS) {
        built = buildDiscontinuity(index);
    }
    if (!built) return next;
    receiveRow(row, index, via);
    completeIntercept(rows, i, index);
    return next;
}

void ProcedureLegBuilder::refreshGeometryFor(const TerminalLegRecord& row, int index) {
    if (!plan_.recomputationSuspended) return;
    const std::int32_t type = row.legType;
    bool needed = type == LEG_PI || type == LEG_HA || type == LEG_HF || type == LEG_HM;
    if (index > 0 && index <= plan_.legCount()) {
        const FlightPlanLeg& before = plan_.legs[index - 1];
        needed = needed || !before.isRegularLeg() || before.trmLeg.legType == LEG_PI;
    }
    if (!needed) return;
    plan_.recomputationSuspended = 0;
    plan_.recomputeGeometry();
    plan_.recomputationSuspended = 1;
}

bool ProcedureLegBuilder::insertPoint(const Waypoint& point, int index) {
    const int count = plan_.legCount();
    const bool inserted = plan_.insertFix(point, index, false);
    // A fix moved up from further down the route joins the SID to the route
    // as one already there does: no discontinuity is needed after it.
    if (!arrival()) lastInsertion = inserted && plan_.legCount() > count;
    return inserted;
}

bool ProcedureLegBuilder::holdsAt(int index, const Waypoint& point) const {
    if (index < 0 || index >= plan_.legCount()) return false;
    FlightPlanLeg holder;
    holder.wpt = point;
    return plan_.legs[index].matchesFix(holder);
}

bool ProcedureLegBuilder::buildFix(std::vector<TerminalLegRecord>& rows, std::size_t i, int index,
                                   const Waypoint& start) {
    const TerminalLegRecord& row = rows[i];
    Waypoint fix;
    if (row.fixId != 0) fms_.getWaypointInfo(row.fixId, fix);
    // A fix the database does not know stands at the row's own position.
    const bool generated = fix.kind == WAYPOINT_NONE;
    if (generated) fix = makePoint("", 1, row.fixLatitude, row.fixLongitude);

    if (!arrival() && row.legType == LEG_IF) {
        // Measured from the departure runway's threshold, where the take-off
        // starts, not from the origin at its far end.
        const Waypoint& from = plan_.orgRwy.ident.empty() ? plan_.org : static_cast<const Waypoint&>(plan_.orgRwy);
        if (gcDistance(from.latitude, from.longitude, fix.latitude, fix.longitude) < INITIAL_FIX_MIN_DISTANCE)
            return false;
    }
    if ((row.legType == LEG_IF || row.legType == LEG_TF) && index > 0 && fix == start) {
        // A STAR's common part begins at its transition's last fix: that leg
        // takes the constraints the common part gives the fix.
        if (arrival()) takeRepeatedFixConstraints(row, index - 1);
        return false;
    }
    const bool missedApproachPoint = arrival() && row.altitudeText == "MAP";
    if (missedApproachPoint && !arrivalRunway.ident.empty() && samePosition(fix, arrivalRunway)) return false;

    if (generated) {
        // Numbered only once it is used, so that a skipped row leaves no gap.
        PilotPoint point = makePoint(formatted("WPT%02d", fms_.nextIdentNumber("WPT")), 1, fix.latitude,
                                     fix.longitude);
        fms_.addPilotPoint(point);
        fix = point;
    }
    if (missedApproachPoint) {
        plan_.insertFix(fix, index, false);
        FlightPlanLeg& leg = plan_.legs[index];
        leg.setVia(finalApproachVia);
        leg.trmLeg.procKind = PROC_FINAL_APPROACH;
        setSpeed(leg, FINAL_APPROACH_SPEED);
        appendRunwayLeg(arrivalRunway);
        return true;
    }
    const int count = plan_.legCount();
    const bool inserted = insertPoint(fix, index);
    if (row.legType == LEG_CF && inserted) addSourcePoint(rows, i, index, start);
    if (row.legType == LEG_DF && index > 0) plan_.legs[index - 1].trmLeg.flyOver = 1;
    const bool placed = inserted || holdsAt(index, fix);
    // The route's own leg at this fix is the SID's now: marked as the route's.
    if (placed && !arrival() && plan_.legCount() <= count) markRouteFix(plan_.legs[index]);
    return placed;
}

void ProcedureLegBuilder::addSourcePoint(std::vector<TerminalLegRecord>& rows, std::size_t i, int index,
                                         const Waypoint& previous) {
    TerminalLegRecord& row = rows[i];
    FlightPlanLeg& leg = plan_.legs[index];
    const Waypoint& fix = leg.wpt;
    double bearing = row.course + fix.magneticVariation + 180.0;
    row.legDistance = std::max(row.legDistance, 0.0f);
    // Without a distance of its own the course starts at the fix before,
    // unless that is an intercept point still waiting for its place.
    if (row.legDistance == 0.0f && index > 0 && plan_.legs[index - 1].isRegularLeg() && i > 0 &&
        !isInterceptRow(rows[i - 1].legType)) {
        row.legDistance =
            static_cast<float>(gcDistance(previous.latitude, previous.longitude, fix.latitude, fix.longitude));
        if (row.course == 0.0f)
            bearing = gcCourse(previous.latitude, previous.longitude, fix.latitude, fix.longitude) + 180.0;
    }
    // A source point on the fix would give the leg no course: it is then
    // flown from the fix before it.
    if (row.legDistance <= 0.0f) return;
    double latitude, longitude;
    GcNav(fix.latitude, fix.longitude).project(normalize360(bearing), row.legDistance, latitude, longitude);
    leg.setSrcFix(makePoint("SRC", 2, latitude, longitude));
}

bool ProcedureLegBuilder::buildAltitudePoint(const TerminalLegRecord& row, int index, const Waypoint& start) {
    std::int32_t altitude = 0, kind = ALTITUDE_NONE;
    // A row without a readable altitude has nothing to climb to.
    if (!fms_.parser.parseAltitudeConstraint(row.altitudeText, altitude, kind)) return false;
    const double previous = index > 0 ? plan_.legs[index - 1].vnav.altitude : plan_.org.elevation;
    auto groundSpeed = [](double feet) {
        return Adc::groundSpeedFromCas(PLANNED_CLIMB_CAS, feet, isaTemperature(feet), 0.0, 0.0, 0.0);
    };
    const double distance = (groundSpeed(altitude) + groundSpeed(previous)) * 0.5 * std::fabs(previous - altitude) /
                            PLANNED_CLIMB_RATE / 60.0;
    // Reached already: a point on the fix before would be taken for a
    // repeat of it and removed with it.
    if (!(distance > 0.0)) return false;
    double latitude, longitude;
    GcNav(start.latitude, start.longitude)
        .project(trueCourse(row.course, start.magneticVariation), distance, latitude, longitude);
    return place(makePoint(formatted("(%d)", altitude), 6, latitude, longitude), index);
}

bool ProcedureLegBuilder::buildDmePoint(const std::vector<TerminalLegRecord>& rows, std::size_t i, int index,
                                        Waypoint start) {
    const TerminalLegRecord& row = rows[i];
    // A departure climbs on that course to an altitude instead.
    if (!arrival() && i + 1 < rows.size() && isAltitudeRow(rows[i + 1].legType) &&
        normalize360(rows[i + 1].course) == row.course)
        return false;
    if (row.fixId != 0) {
        Waypoint fix;
        fms_.getWaypointInfo(row.fixId, fix);
        if (fix.kind != WAYPOINT_NONE) start = fix;
    } else if ((index > 0 || arrival()) && (row.fixLatitude != 0.0 || row.fixLongitude != 0.0)) {
        start.latitude = row.fixLatitude;
        start.longitude = row.fixLongitude;
    }
    const double navaidVariation = variationAt(row.navaidLatitude, row.navaidLongitude);
    const double distance = row.navaidDistance;
    double latitude = start.latitude, longitude = start.longitude;
    if (distance > 0.0 && row.navaidBearing != 0.0f) {
        // On the navaid's radial.
        GcNav(row.navaidLatitude, row.navaidLongitude)
            .project(trueCourse(row.navaidBearing, navaidVariation), distance, latitude, longitude);
    } else {
        // Along the course until the distance from the navaid is reached.
        const GcNav from(start.latitude, start.longitude);
        const GcNav navaid(row.navaidLatitude, row.navaidLongitude);
        const double course = trueCourse(row.course, navaidVariation);
        for (double d = DME_SEARCH_STEP;; d += DME_SEARCH_STEP) {
            from.project(course, d, latitude, longitude);
            const double fromNavaid = navaid.distanceTo(latitude, longitude);
            if (fromNavaid > DME_SEARCH_RANGE || std::fabs(fromNavaid - distance) <= DME_SEARCH_WINDOW) break;
        }
    }
    const std::string name = formatted("(%s-%1.0f)", navaidPrefix(row.navaidId).c_str(), distance);
    return place(makePoint(name, 5, latitude, longitude), index);
}

bool ProcedureLegBuilder::buildInterceptPoint(const std::vector<TerminalLegRecord>& rows, std::size_t i, int index,
                                              const Waypoint& start) {
    // An arc that follows starts where the course meets it: no point needed.
    if (i + 1 < rows.size() && rows[i + 1].legType == LEG_AF) return false;
    double latitude, longitude;
    GcNav(start.latitude, start.longitude)
        .project(trueCourse(rows[i].course, start.magneticVariation), INTERCEPT_PROVISIONAL_DISTANCE, latitude,
                 longitude);
    PilotPoint point = makePoint("(INTC)", 5, latitude, longitude);
    point.magneticVariation = start.magneticVariation;
    return place(point, index);
}

bool ProcedureLegBuilder::buildRadialPoint(const TerminalLegRecord& row, int index, const Waypoint& start) {
    const double navaidVariation = variationAt(row.navaidLatitude, row.navaidLongitude);
    double latitude, longitude;
    if (!gcIntersection(start.latitude, start.longitude, trueCourse(row.course, start.magneticVariation),
                        row.navaidLatitude, row.navaidLongitude, trueCourse(row.navaidBearing, navaidVariation),
                        latitude, longitude))
        return false;
    const std::string name = formatted("(%s%1.0f)", navaidPrefix(row.navaidId).c_str(), double(row.navaidBearing));
    return place(makePoint(name, 5, latitude, longitude), index);
}

bool ProcedureLegBuilder::buildDistancePoint(const TerminalLegRecord& row, int index, const Waypoint& start) {
    // No distance, no point: on the start it would be taken for a repeat of it.
    if (!(row.legDistance > 0.0f)) return false;
    Waypoint fix;
    if (row.fixId != 0) fms_.getWaypointInfo(row.fixId, fix);
    const std::string prefix = fix.kind != WAYPOINT_NONE ? fms_.parser.firstThreeChars(fix.ident) : "WPT";
    double latitude, longitude;
    GcNav(start.latitude, start.longitude)
        .project(trueCourse(row.course, start.magneticVariation), row.legDistance, latitude, longitude);
    return place(makePoint(formatted("%s-%1.0f", prefix.c_str(), double(row.legDistance)), 2, latitude, longitude),
                 index);
}

bool ProcedureLegBuilder::buildVectors(int index, const Waypoint& start) {
    // No position of its own: the plan lays it out on the leg's course once
    // the leg has taken the row, so nothing is computed before.
    PilotPoint point;
    point.ident = "(VECTORS)";
    point.ppType = 5;
    point.magneticVariation = start.magneticVariation;
    const std::uint8_t suspended = plan_.recomputationSuspended;
    plan_.recomputationSuspended = 1;
    const bool placed = place(point, index);
    plan_.recomputationSuspended = suspended;
    return placed;
}

bool ProcedureLegBuilder::buildHold(const TerminalLegRecord& row, int index) {
    if (index <= 0 || !plan_.insertHoldAt(index - 1)) return false;
    FlightPlanLeg& leg = plan_.legs[index];
    HoldRecord& hold = leg.holding;
    hold.speed = HOLD_SPEED;
    // A hold without a distance is timed: it keeps the minutes it was given.
    if (row.legDistance > 0.0f) {
        hold.legLength = row.legDistance;
        hold.legTime = row.legDistance / HOLD_SPEED * 60.0;
    }
    hold.inboundCourseMag = row.course;
    hold.inboundCourse = trueCourse(row.course, leg.wpt.magneticVariation);
    hold.rightTurns = row.turnDirection == TURN_RIGHT;
    hold.exitArmed = 0;
    hold.computeGeometry(leg.wpt.latitude, leg.wpt.longitude, plan_.legs[index - 1].course);
    return true;
}

bool ProcedureLegBuilder::buildProcedureTurn(TerminalLegRecord& row, int index) {
    // The turn needs the fix before it and an outbound distance.
    if (index <= 0 || !(row.legDistance > 0.0f)) return false;
    const Waypoint fix = plan_.legs[index - 1].wpt;
    if (fix.kind == WAYPOINT_NONE) return false;
    const std::int32_t procKind = arrival() ? row.procKind : PROC_SID;

    ProcedureTurnRecord turn;
    turn.init();
    turn.speed = PROCEDURE_TURN_SPEED;
    turn.outboundDistance = row.legDistance;
    turn.outboundTime = row.legDistance / PROCEDURE_TURN_SPEED * 60.0;
    turn.courseMag = plan_.legs[index - 1].magneticCourse();
    turn.course = plan_.legs[index - 1].course;
    turn.turnLeft = row.turnDirection == TURN_RIGHT;
    turn.computeGeometry(fix.latitude, fix.longitude);

    auto takeTurn = [&](FlightPlanLeg& leg) {
        leg.pcdrTurn = turn;
        leg.trmLeg.procKind = procKind;
    };
    FlightPlanLeg& toFix = plan_.legs[index - 1];
    takeTurn(toFix);
    setSpeed(toFix, PROCEDURE_TURN_LEG_SPEED);
    row.turnDirection = TURN_NONE;

    // The insertion flag stays as the row before left it.
    const bool last = lastInsertion;
    const PilotPoint intercept = makePoint("(INTC)", 5, turn.pointLatitude[1], turn.pointLongitude[1]);
    const bool placed = place(intercept, index);
    if (placed) {
        takeTurn(plan_.legs[index]);
        setSpeed(plan_.legs[index], PROCEDURE_TURN_LEG_SPEED);
        if (insertPoint(fix, index + 1)) takeTurn(plan_.legs[index + 1]);
    }
    lastInsertion = last;
    return placed;
}

bool ProcedureLegBuilder::buildDiscontinuity(int index) {
    const bool inserted = plan_.insertDiscontinuity(index, false);
    if (!arrival()) lastInsertion = inserted;
    return inserted;
}

void ProcedureLegBuilder::receiveRow(const TerminalLegRecord& row, int index, const std::string& via) {
    if (index < 0 || index >= plan_.legCount()) return;
    FlightPlanLeg& leg = plan_.legs[index];
    leg.trmLeg = row;
    leg.setVia(via);
    const bool missedApproachPoint = arrival() && row.altitudeText == "MAP";
    if (!missedApproachPoint) parseRowAltitude(row, leg.vnav);
    if (missedApproachPoint) appendRunwayLeg(arrivalRunway);
    if (row.verticalAngle > 0.0f) {
        float angle = row.verticalAngle;
        if (angle >= FLY_OVER_ANGLE) {
            leg.trmLeg.flyOver = 1;
            if (arrival()) angle -= FLY_OVER_ANGLE;
        }
        leg.vnav.pathAngle = angle;
        // A departure's angle gives way to the plan's default; an approach's
        // is its glide path.
        leg.vnav.angleEntered = arrival() && angle >= MINIMUM_GLIDE_PATH;
    }
    if (arrival() && row.procKind == PROC_FINAL_APPROACH) setSpeed(leg, FINAL_APPROACH_SPEED);
}

void ProcedureLegBuilder::parseRowAltitude(const TerminalLegRecord& row, VnavRecord& vnav) const {
    if (row.altitudeText.empty()) return;
    bool parsed = fms_.parser.parseAtAltitudeEntry(row.altitudeText, vnav);
    std::int32_t altitude = 0, kind = ALTITUDE_NONE;
    if (!parsed && fms_.parser.parseAltitudeConstraint(row.altitudeText, altitude, kind)) {
        vnav.altitude = altitude;
        vnav.altitudeType = kind;
        vnav.altitudeValid = 1;
        parsed = true;
    }
    if (parsed) vnav.altitudePhase = arrival() ? ALTITUDE_PHASE_DESCENT : ALTITUDE_PHASE_CLIMB;
}

void ProcedureLegBuilder::takeRepeatedFixConstraints(const TerminalLegRecord& row, int index) {
    if (index < 0 || index >= plan_.legCount() || row.altitudeText == "MAP") return;
    FlightPlanLeg& leg = plan_.legs[index];
    if (!leg.vnav.altitudeValid) parseRowAltitude(row, leg.vnav);
    if (leg.trmLeg.speedLimit <= 0) leg.trmLeg.speedLimit = row.speedLimit;
}

void ProcedureLegBuilder::completeIntercept(const std::vector<TerminalLegRecord>& rows, std::size_t i, int index) {
    if (index <= 0 || i == 0 || index >= plan_.legCount()) return;
    const TerminalLegRecord& previousRow = rows[i - 1];
    const TerminalLegRecord& row = rows[i];
    if (!isInterceptRow(previousRow.legType) || row.legType == LEG_AF) return;
    FlightPlanLeg& intercept = plan_.legs[index - 1];
    if (intercept.wpt.ident != "(INTC)") return;
    const Waypoint from = previousFix(index - 1);
    const Waypoint& fix = plan_.legs[index].wpt;
    double latitude, longitude;
    if (gcIntersection(from.latitude, from.longitude, trueCourse(previousRow.course, from.magneticVariation),
                       fix.latitude, fix.longitude, trueCourse(row.course, fix.magneticVariation + 180.0), latitude,
                       longitude)) {
        intercept.wpt.latitude = latitude;
        intercept.wpt.longitude = longitude;
    }
    plan_.legs[index].setSrcFix(Waypoint());
}

void ProcedureLegBuilder::appendDiscontinuity(const std::string& via, std::int32_t procKind) {
    plan_.insertDiscontinuity(plan_.legCount(), false);
    FlightPlanLeg& leg = plan_.legs.back();
    leg.setVia(via);
    leg.trmLeg.procKind = procKind;
}

void ProcedureLegBuilder::appendRunwayLeg(const Runway& runway) {
    // Once per arrival plan: the missed-approach point, its row and the
    // missed approach each call for it.
    if (runwayLegAppended || runway.ident.empty()) return;
    runwayLegAppended = true;
    plan_.insertFix(runway, plan_.legCount(), false);
    FlightPlanLeg& leg = plan_.legs.back();
    leg.setVia(approachName + " " + runway.identAfterPrefix());
    leg.trmLeg.procKind = PROC_FINAL_APPROACH;
    leg.trmLeg.flyOver = 1;
    leg.vnav.altitudeType = ALTITUDE_AT;
    leg.vnav.altitude = runway.elevation + RUNWAY_CROSSING_HEIGHT;
    leg.vnav.altitudeValid = 1;
    setSpeed(leg, FINAL_APPROACH_SPEED);
    plan_.destRwy = runway;
}

void ProcedureLegBuilder::appendExtensionPoint(const Runway& runway, double distance) {
    double latitude, longitude;
    GcNav(runway.latitude, runway.longitude)
        .project(normalize360(runway.rwData.trueHeading + 180.0), distance, latitude, longitude);
    plan_.insertFix(makePoint("RX" + runway.identAfterPrefix(), 2, latitude, longitude), plan_.legCount(), false);
    FlightPlanLeg& leg = plan_.legs.back();
    leg.trmLeg.procKind = PROC_FINAL_APPROACH;
    leg.trmLeg.flyOver = 1;
    setSpeed(leg, FINAL_APPROACH_SPEED);
}
