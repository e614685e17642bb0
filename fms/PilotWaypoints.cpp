// The pilot's own waypoints: latitude/longitude, place/bearing/distance, the
// crossing of two bearings, a point along the route and the present-position
// hold. Each gets a generated name and goes into the registry, where the
// identifier search finds it like a database fix.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "nav/GcNav.h"
#include "systems/Irs.h"

namespace {

// Two bearings that meet further from the first place make no waypoint, NM.
constexpr double MAX_INTERSECTION_DISTANCE = 400.0;
// The computed distance of a crossing built to lie exactly at the limit
// comes out a few ulps either side of it.
constexpr double DISTANCE_ROUNDING = 1e-9;

// The kind kept in ppType. PILOT_INVALID is how makeIntersectionPoint reports a failed crossing,
// and addPilotPoint refuses such a point without a message.
enum PilotPointType : std::int32_t {
    PILOT_INVALID = 0,
    PILOT_LAT_LON = 1,  // also the present-position waypoint
    PILOT_BEARING_DISTANCE = 2,
    PILOT_INTERSECTION = 3,
    PILOT_ALONG_TRACK = 4,
};

// Appends the number with at least two digits: "WPT" and 7 give "WPT07", and 123 gives "WPT123".
// The 32-byte buffer cuts off anything longer.
std::string numbered(const std::string& prefix, std::int32_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d", prefix.c_str(), number);
    return name;
}

// Fills only the ident, position and kind. The magnetic variation is added later by addPilotPoint.
PilotPoint pointAt(const std::string& name, double latitude, double longitude, std::int32_t type) {
    PilotPoint point;
    point.ident = name;
    point.latitude = latitude;
    point.longitude = longitude;
    point.ppType = type;
    return point;
}

}  // namespace

// The variation is looked up at the point's own position. Erasing first lets a point with an ident
// already in the registry replace the old one, since emplace alone would keep the old entry.
void Fms::addPilotPoint(PilotPoint point) {
    if (point.ppType == PILOT_INVALID) return;
    point.magneticVariation = variationAt(point.latitude, point.longitude);
    pilotWaypoints.erase(point.ident);
    pilotWaypoints.emplace(point.ident, point);
}

void Fms::removePilotPoint(const std::string& ident) { pilotWaypoints.erase(ident); }

// One counter per prefix in modIdentNumbers: the first call for a prefix gives 1 and each later
// call one more. Removing a point does not give its number back.
std::int32_t Fms::nextIdentNumber(const std::string& prefix) {
    auto [entry, added] = modIdentNumbers.try_emplace(prefix, 1);
    if (!added) ++entry->second;
    return entry->second;
}

// The prefix is whatever the parser takes as the place's first three characters, numbered from
// that prefix's own counter.
std::string Fms::pilotPointName(const std::string& place) {
    std::string prefix = parser.firstThreeChars(place);
    return numbered(prefix, nextIdentNumber(prefix));
}

// Without an own IRS this is false, so bearings are then taken as true.
bool Fms::magneticReference() const { return irsOwn && irsOwn->magneticReference; }

// In magnetic reference the place's variation is added: bearing 090 at a place with variation -3
// gives 087 true.
double Fms::trueBearing(const Waypoint& place, double bearing) const {
    return magneticReference() ? bearing + place.magneticVariation : bearing;
}

// Projects along the great circle from the reference. The point is only built, not registered; the
// caller adds it.
PilotPoint Fms::makeBearingDistancePoint(const std::string& name, const Waypoint& reference, double bearing,
                                         double distance) {
    double latitude = 0, longitude = 0;
    GcNav(reference.latitude, reference.longitude)
        .project(trueBearing(reference, bearing), distance, latitude, longitude);
    return pointAt(name, latitude, longitude, PILOT_BEARING_DISTANCE);
}

// The point starts invalid, so either failure below returns a point that addPilotPoint will
// ignore.
PilotPoint Fms::makeIntersectionPoint(const std::string& name, const Waypoint& place1, double bearing1,
                                      const Waypoint& place2, double bearing2) {
    PilotPoint point = pointAt(name, 0, 0, PILOT_INVALID);
    double latitude = 0, longitude = 0;
    if (!gcIntersection(place1.latitude, place1.longitude, trueBearing(place1, bearing1), place2.latitude,
                        place2.longitude, trueBearing(place2, bearing2), latitude, longitude))
        return point;
    // Only the distance from the first place is limited. The rounding margin lets a crossing
    // computed at 400 NM plus a few ulps still count.
    if (gcDistance(place1.latitude, place1.longitude, latitude, longitude) >
        MAX_INTERSECTION_DISTANCE + DISTANCE_ROUNDING)
        return point;
    return pointAt(name, latitude, longitude, PILOT_INTERSECTION);
}

// A latitude/longitude entry becomes a WPT point at once. Otherwise kinds 2 and 3 from the parser
// go through the candidate lists. False means the entry is none of these forms. True with an empty
// ident means an error was posted or a choice list is open and no point exists yet.
bool Fms::pilotWaypointFromScratchpad(const std::string& entry, std::string& ident) {
    ident.clear();
    RouteState& r = route;
    double latitude = 0, longitude = 0;
    if (parser.parseLatLon(entry, latitude, longitude)) {
        PilotPoint point = pointAt(numbered("WPT", nextIdentNumber("WPT")), latitude, longitude, PILOT_LAT_LON);
        addPilotPoint(point);
        ident = point.ident;
        return true;
    }

    r.def = entry;
    r.pilotEntryKind = parser.parsePilotWaypointForm(entry, r.ident1, r.bearing1, r.distance, r.ident2, r.bearing2);
    if (r.pilotEntryKind != 2 && r.pilotEntryKind != 3) return false;
    // Clearing the candidates and selection flags keeps an earlier unfinished entry from carrying
    // into this one.
    pt1Candidates.clear();
    pt2Candidates.clear();
    r.selectingPt1 = r.selectingPt2 = 0;
    // The entry goes back to the scratchpad so the pilot can correct it. Returning true marks the
    // entry as handled.
    auto notFound = [&] {
        setScratchpad(entry);
        postMessage("NOT IN DATA BASE", MESSAGE_ENTRY_ERROR);
        return true;
    };

    findWaypoints(r.ident1, pt1Candidates, true);
    if (r.pilotEntryKind == 2) {
        if (pt1Candidates.empty()) return notFound();
        // Several fixes share the ident, so the list is opened and the entry is left pending with
        // no point made.
        if (pt1Candidates.size() > 1) {
            r.selectingPt1 = 1;
            r.pilotEntryPending = 1;
            openChoiceList(r.ident1, pt1Candidates);
            return true;
        }
        // The point is left in r.pp, which is where the ident is read from.
        makePlaceBearingDistancePoint(pt1Candidates.front());
        ident = r.pp.ident;
        return true;
    }

    findWaypoints(r.ident2, pt2Candidates, true);
    // Both places must be found before any choice list opens.
    if (pt1Candidates.empty() || pt2Candidates.empty()) return notFound();
    if (pt1Candidates.size() == 1 && pt2Candidates.size() == 1) {
        r.pt1 = pt1Candidates.front();
        r.pt2 = pt2Candidates.front();
        if (!makePlaceBearingPairPoint()) {
            setScratchpad(entry);
            postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
            return true;
        }
        ident = r.pp.ident;
        return true;
    }
    // A side with a single candidate is fixed now. When both sides are ambiguous, the first
    // place's list opens first.
    r.selectingPt1 = pt1Candidates.size() > 1;
    r.selectingPt2 = pt2Candidates.size() > 1;
    if (!r.selectingPt1) r.pt1 = pt1Candidates.front();
    if (!r.selectingPt2) r.pt2 = pt2Candidates.front();
    r.pilotEntryPending = 1;
    if (r.selectingPt1)
        openChoiceList(r.ident1, pt1Candidates);
    else
        openChoiceList(r.ident2, pt2Candidates);
    return true;
}

// Makes a point a signed distance from the selected fix: negative before it, positive after. The
// plan needs both an origin and a destination, the selected leg must be in range, the distance
// must be nonzero, and that leg's named fix must be the place given.
bool Fms::createNumberedPilotPoint(FlightPlan& plan, const std::string& place, double distance) {
    const int at = route.selectedIndex;
    const bool ends = plan.org.kind != WAYPOINT_NONE && plan.dest.kind != WAYPOINT_NONE;
    if (!ends || at < 0 || at >= plan.legCount() || distance == 0.0) return false;
    const FlightPlanLeg& fixLeg = plan.legs[at];
    if (!fixLeg.hasNamedFix() || fixLeg.wpt.ident != place) return false;

    // Before the fix the point lies on the leg into it, after it on the leg out.
    const bool before = distance < 0;
    const int other = before ? at - 1 : at + 1;
    // A point before a fix at or behind the active leg is refused.
    if (before && at <= plan.activeLegIndex) return false;
    if (other < 0 || other >= plan.legCount() || !plan.legs[other].hasNamedFix()) return false;
    // Measured along the line between the fixes, the point placed on it:
    // not round the turns, which cut the leg's length short of the line.
    const double length = plan.fixToFixDistance(before ? at : other);
    if (length == 0.0) return false;
    const double fraction = std::fabs(distance) / length;
    // The fraction must lie strictly between 0 and 1. A distance equal to the whole length, which
    // would land on the neighbouring fix, is refused, and so is a NaN.
    if (!(fraction > 0.0 && fraction < 1.0)) return false;

    const Waypoint& towards = plan.legs[other].wpt;
    double latitude = 0, longitude = 0;
    GcNav(fixLeg.wpt.latitude, fixLeg.wpt.longitude)
        .intermediatePoint(towards.latitude, towards.longitude, fraction, latitude, longitude);
    PilotPoint point = pointAt(pilotPointName(place), latitude, longitude, PILOT_ALONG_TRACK);
    addPilotPoint(point);
    route.pp = point;
    // The registry copy is inserted because it carries the variation added by addPilotPoint. It
    // goes at the fix's index when before the fix, or just after it when after.
    return plan.insertFix(pilotWaypoints.at(point.ident), before ? at : at + 1, false);
}

// Makes a WPT point at the FMS position, inserts it at the active leg and then a hold at it. The
// result is true even when the insertion fails.
bool Fms::createPresentPositionWaypoint() {
    FlightPlan& plan = route.modFpl;
    PilotPoint point =
        pointAt(numbered("WPT", nextIdentNumber("WPT")), fmsPosition.latitude, fmsPosition.longitude, PILOT_LAT_LON);
    addPilotPoint(point);
    // With no active leg (-1) the point goes first in the plan.
    const int at = std::max(plan.activeLegIndex, 0);
    if (plan.insertFix(pilotWaypoints.at(point.ident), at, false)) {
        if (plan.insertHoldAt(at)) {
            // The hold rides with the aircraft until EXEC fixes it in place.
            FlightPlanLeg& hold = plan.legs[at + 1];
            hold.holding.followsPresentPosition = 1;
            // Without an aircraft the time recorded is 0.
            hold.holding.directToTime = static_cast<std::int32_t>(g_aircraft ? g_aircraft->getTime() : 0);
            plan.sequenceLeg();
            applyEditRule();
        }
        // The hold list is collected and the hold page opened whenever the fix went in, even if
        // the hold could not be inserted.
        holdList.collect(plan);
        showHoldPageFor(point.ident);
        route.holdAtMode = 0;
    }
    return true;
}
