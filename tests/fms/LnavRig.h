#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "fms/LnavState.h"
#include "guidance/Autopilot.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"
#include "systems/Adc.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "tests/fms/RouteRig.h"

// A place, degrees north and east.
struct Place {
    double latitude = 0.0;
    double longitude = 0.0;
};

inline Place projected(const Place& from, double course, double distance) {
    Place p;
    GcNav(from.latitude, from.longitude).project(course, distance, p.latitude, p.longitude);
    return p;
}

inline Place placeOf(const Waypoint& w) { return {w.latitude, w.longitude}; }

// A point of a path piece at a fraction of its length, offset to the right
// of the path (NM; left negative).
inline Place onPiece(const PathSegment& s, double fraction, double offset = 0.0) {
    Place p;
    if (s.turnDirection != 0) {
        const bool right = s.turnDirection == 2;
        GcNav(s.centreLatitude, s.centreLongitude)
            .project(s.startBearing + s.sweep * fraction, s.radius + (right ? -offset : offset), p.latitude,
                     p.longitude);
        return p;
    }
    double lat, lon;
    gcIntermediatePoint(s.startLatitude, s.startLongitude, s.endLatitude, s.endLongitude, fraction, lat, lon);
    const double course = fraction < 1.0 ? gcCourseAtFraction(s.startLatitude, s.startLongitude, s.endLatitude,
                                                              s.endLongitude, fraction)
                                         : gcCourse(s.startLatitude, s.startLongitude, s.endLatitude, s.endLongitude);
    return projected({lat, lon}, course + 90.0, offset);
}

// LNAV of a powered FMS on routes from the route builder, each input set by
// the test and LNAV run by hand: the FMS position, the IRS's track, heading
// and ground speed, the GPS ground speed, the air data's altitude, whether
// the FMS counts the aircraft as flying and the autopilot's roll mode.
class LnavRig : public RouteRig {
public:
    explicit LnavRig(const std::function<void(TestBed&)>& prepare = nullptr) : RouteRig(prepare) {
        flying(true);
        speed(250);
        course(90);
    }

    Irs& irs() { return *fms.irsOwn; }
    Autopilot& autopilot() { return *aircraft->autopilot(); }

    void flying(bool inAir) { fms.inFlight = inAir; }
    void speed(double knots) {
        aircraft->gps()->groundSpeed = float(knots);
        irs().groundSpeed = float(knots);
    }
    // Track and heading alike, true; the IRS's variation 0 unless set.
    void course(double degrees) {
        irs().trueTrack = irs().trueHeading = float(normalize360(degrees));
        irs().magneticTrack = float(normalize360(degrees - irs().magneticVariation));
    }
    void altitude(double feet) { aircraft->adc()->baroAltitude = float(feet); }
    // LNAV engaged in the air, where its button can leave it.
    void lnavEngaged(bool on) {
        autopilot().rollMode = on ? ROLL_LNAV : ROLL_NONE;
        autopilot().onGround = 0;
    }
    void at(const Place& p) {
        fmsPosition.latitude = p.latitude;
        fmsPosition.longitude = p.longitude;
        fmsPosition.valid = 1;
    }
    const LnavState& lnav() {
        fms.updateLnav();
        return fms.lnavState;
    }
    const LnavState& lnavAt(const Place& p) {
        at(p);
        return lnav();
    }

    // The route XALP to XBRV over fixes P1, P2, ... exactly at the test's
    // points (an entered latitude/longitude keeps only tenths of a minute),
    // executed.
    void route(const std::vector<Place>& points) {
        RouteBuilder b = build().origin("XALP").destination("XBRV");
        for (const Place& p : points) b.leg(fixLeg(p));
        b.activate().exec();
    }
    FlightPlanLeg fixLeg(const Place& p) {
        FlightPlanLeg leg;
        leg.wpt.kind = WAYPOINT_FIX;
        leg.wpt.ident = "P" + std::to_string(mod().legCount() + 1);
        leg.wpt.databaseId = 5000 + mod().legCount();
        leg.wpt.latitude = p.latitude;
        leg.wpt.longitude = p.longitude;
        return leg;
    }
    // Points from a start along one great circle at the distances given.
    static std::vector<Place> straightLine(const Place& from, double course, const std::vector<double>& distances) {
        std::vector<Place> points;
        for (double d : distances) points.push_back(projected(from, course, d));
        return points;
    }

    FlightPlanLeg& leg(int index) { return act().legs[index]; }
    int active() { return act().activeLegIndex; }
    // The active leg by hand, on one of its path pieces; the segment change
    // the last tick flagged cleared, as the autopilot clears it.
    FlightPlanLeg& fly(int legIndex, int piece = 0) {
        fms.lnavState.segmentChanged = 0;
        act().activeLegIndex = legIndex;
        mod().activeLegIndex = legIndex;
        // The totals (the distance flown among them) as sequencing keeps them.
        act().recomputeTotals();
        mod().recomputeTotals();
        FlightPlanLeg& l = leg(legIndex);
        l.carriedValue = piece;
        for (PathSegment& s : l.path) s.spare = 0;
        return l;
    }
    int indexOf(const std::string& ident) {
        for (int i = 0; i < act().legCount(); ++i)
            if (act().legs[i].wpt.ident == ident) return i;
        ADD_FAILURE() << "no leg to " << ident;
        return 0;
    }
    std::string lastIdent() { return act().legs.back().wpt.ident; }
};
