#pragma once

#include <functional>
#include <string>

#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "nav/RhumbNav.h"

// The plans the benchmarks time their work on.
namespace bench {

inline Waypoint fixAt(const std::string& ident, double lat, double lon) {
    Waypoint w;
    w.kind = WAYPOINT_FIX;
    w.ident = ident;
    w.databaseId = static_cast<int>(std::hash<std::string>{}(ident) % 100000) + 1;
    w.latitude = lat;
    w.longitude = lon;
    return w;
}

inline FlightPlanLeg legTo(const Waypoint& w, int type = LEG_TF) {
    FlightPlanLeg leg;
    leg.wpt = w;
    leg.trmLeg.legType = type;
    return leg;
}

// legs TF legs from the airport XORG at the place, each fix distance NM on
// course(i) (true) from the one before; the last fix is the destination.
template <class Course>
inline FlightPlan lineOfFixes(int legs, double latitude, double longitude, double distance, Course course) {
    FlightPlan plan;
    plan.org = fixAt("XORG", latitude, longitude);
    plan.org.kind = WAYPOINT_AIRPORT;
    double lat = latitude, lon = longitude;
    for (int i = 0; i < legs; ++i) {
        GcNav(lat, lon).project(course(i), distance, lat, lon);
        Waypoint fix = fixAt("F" + std::to_string(i), lat, lon);
        fix.databaseId = i + 1;
        plan.legs.push_back(legTo(fix));
    }
    plan.dest = plan.legs.back().wpt;
    plan.dest.kind = WAYPOINT_AIRPORT;
    plan.recomputeGeometry();
    return plan;
}

// Blocks of 15 legs heading east in a zigzag of 40-degree turns, 25 NM apart:
// a DF and a CF leg, a hold, a procedure turn, an FM leg and the leg after it,
// and an intercept leg. No turn conflicts with another.
inline FlightPlan planOf(int blocks) {
    FlightPlan plan;
    Waypoint last = fixAt("ORG", 40.0, -30.0);
    last.kind = WAYPOINT_AIRPORT;
    plan.org = last;
    int n = 0;
    auto next = [&](double course, double distance) {
        double lat, lon;
        GcNav(last.latitude, last.longitude).project(course, distance, lat, lon);
        last = fixAt("P" + std::to_string(n++), lat, lon);
        return last;
    };
    for (int b = 0; b < blocks; ++b) {
        for (int k = 0; k < 6; ++k) plan.legs.push_back(legTo(next(k % 2 ? 70 : 110, 25)));
        plan.legs.push_back(legTo(next(70, 25), LEG_DF));
        plan.legs.push_back(legTo(next(110, 25), LEG_CF));
        FlightPlanLeg hold = legTo(last, LEG_HM);
        hold.holding.inboundCourse = 110;
        plan.legs.push_back(hold);
        plan.legs.push_back(legTo(next(70, 25)));
        FlightPlanLeg turn = legTo(Waypoint(), LEG_PI);
        turn.pcdrTurn.outboundDistance = 5;
        plan.legs.push_back(turn);
        plan.legs.push_back(legTo(next(110, 30)));
        FlightPlanLeg fm = legTo(Waypoint(), LEG_FM);
        fm.trmLeg.course = 90;
        fm.trmLeg.legDistance = 10;
        plan.legs.push_back(fm);
        plan.legs.push_back(legTo(next(90, 40)));
        FlightPlanLeg intercept = legTo(next(90, 30));
        double lat, lon;
        RhumbNav(last.latitude, last.longitude).project(270, 300, lat, lon);
        intercept.src = fixAt("INTC", lat, lon);
        intercept.pathMode = PATH_INTERCEPT;
        intercept.course = 90;
        plan.legs.push_back(intercept);
    }
    Waypoint dest = next(90, 50);
    dest.kind = WAYPOINT_AIRPORT;
    plan.dest = dest;
    return plan;
}

}  // namespace bench
