#pragma once

#include <string>

#include "nav/Airport.h"
#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "nav/Waypoint.h"

// Small plans built in code: fixes by position or by course and distance from
// another fix, and legs to them.
namespace plans {

inline Waypoint fix(const std::string& ident, double lat, double lon, int kind = WAYPOINT_FIX) {
    Waypoint w;
    w.kind = kind;
    w.ident = ident;
    w.databaseId = 1000 + static_cast<int>(std::hash<std::string>{}(ident) % 1000);
    w.latitude = lat;
    w.longitude = lon;
    return w;
}

// The fix at a great-circle course and distance (NM) from another.
inline Waypoint fixFrom(const std::string& ident, const Waypoint& from, double course, double distance) {
    double lat, lon;
    GcNav(from.latitude, from.longitude).project(course, distance, lat, lon);
    return fix(ident, lat, lon);
}

inline Airport airport(const std::string& ident, double lat, double lon) {
    Airport a;
    a.ident = ident;
    a.aptIdent = ident;
    a.databaseId = 500 + static_cast<int>(std::hash<std::string>{}(ident) % 100);
    a.latitude = lat;
    a.longitude = lon;
    return a;
}

inline FlightPlanLeg leg(const Waypoint& to, int type = LEG_TF, int procKind = PROC_ENROUTE) {
    FlightPlanLeg l;
    l.wpt = to;
    l.trmLeg.legType = type;
    l.trmLeg.procKind = procKind;
    return l;
}

inline FlightPlanLeg disco() {
    FlightPlanLeg l;
    l.trmLeg.legType = LEG_DS;
    return l;
}

// Origin and destination set without recomputing (so that legs can be added first).
inline void ends(FlightPlan& plan, const Waypoint& origin, const Waypoint& destination) {
    plan.org = origin;
    plan.dest = destination;
}

inline std::string idents(const FlightPlan& plan) {
    std::string s;
    for (const FlightPlanLeg& l : plan.legs) {
        if (!s.empty()) s += ' ';
        s += l.isDiscontinuity() ? std::string("--") : l.wpt.ident;
    }
    return s;
}

}  // namespace plans
