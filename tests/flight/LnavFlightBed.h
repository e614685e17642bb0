#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "host/world/Earth.h"
#include "nav/FlightPlan.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/NavDbFixture.h"
#include "tests/support/RouteBuilder.h"
#include "tests/support/ScenarioRun.h"

// The present position against the great circle from a to b, measured in the
// world's own geometry: NM right of it (negative left) and along it from a.
struct WorldLinePosition {
    double crossTrack = 0;
    double alongTrack = 0;
};
inline WorldLinePosition worldOnLine(const host::GeoPoint& a, const host::GeoPoint& b, const host::GeoPoint& p) {
    const double r = host::kEarthRadiusNm;
    const double d = host::distanceNm(a, p) / r;
    const double angle = (host::courseDeg(a, p) - host::courseDeg(a, b)) * host::kDegToRad;
    const double x = std::asin(std::sin(d) * std::sin(angle));
    double along = std::acos(std::clamp(std::cos(d) / std::cos(x), -1.0, 1.0)) * r;
    if (std::cos(angle) < 0) along = -along;
    return {x * r, along};
}

// A path segment's ends and its turn's centre as world points.
inline host::GeoPoint startOf(const PathSegment& s) { return {s.startLatitude, s.startLongitude}; }
inline host::GeoPoint endOf(const PathSegment& s) { return {s.endLatitude, s.endLongitude}; }
inline host::GeoPoint centreOf(const PathSegment& s) { return {s.centreLatitude, s.centreLongitude}; }
// The first piece of a path that turns; its size when none does.
inline std::size_t firstTurn(const std::vector<PathSegment>& path) {
    std::size_t turn = 0;
    while (turn < path.size() && path[turn].turnDirection == TURN_NONE) ++turn;
    return turn;
}

// A turn onto a straight line, watched frame by frame from the world's true
// position, NM: the farthest outside the path (beyond the arc while abeam
// it, beyond the line on the turn's outer side); the last place along the
// line more than 0.1 NM off it; the farthest off it from 3 NM along on.
// LNAV's capture of a line lays no arc: its turn has a direction and no
// radius, and only the line is watched.
struct TurnOntoLineWatch {
    PathSegment arc;
    host::GeoPoint lineStart, lineEnd;
    double outside = 0, within = 0, settled = 0;
    bool lineReached = false;
    // Of the last position seen: degrees round the arc from its start (its
    // sweep's sign), and whether that lies within the arc's sweep.
    double swept = 0;
    bool abeam = false;

    void see(const host::GeoPoint& p) {
        const WorldLinePosition x = worldOnLine(lineStart, lineEnd, p);
        outside = std::max(outside, arc.turnDirection == TURN_RIGHT ? -x.crossTrack : x.crossTrack);
        if (arc.radius > 0) {
            swept = headingDelta(float(arc.startBearing), float(host::courseDeg(centreOf(arc), p)));
            abeam = arc.sweep >= 0 ? swept >= 0 && swept <= arc.sweep : swept <= 0 && swept >= arc.sweep;
        }
        if (abeam) outside = std::max(outside, host::distanceNm(centreOf(arc), p) - arc.radius);
        if (x.alongTrack < 0) return;
        lineReached = true;
        if (std::fabs(x.crossTrack) > 0.1) within = x.alongTrack;
        if (x.alongTrack >= 3) settled = std::max(settled, std::fabs(x.crossTrack));
    }
};

// A leg to a fix exactly at the place (an entered latitude/longitude keeps
// only tenths of a minute), to be appended to the plan.
inline FlightPlanLeg fixLegAt(const host::GeoPoint& p, const std::string& ident, const FlightPlan& plan) {
    FlightPlanLeg leg;
    leg.wpt.kind = WAYPOINT_FIX;
    leg.wpt.ident = ident;
    leg.wpt.databaseId = 6000 + plan.legCount();
    leg.wpt.latitude = p.latitude;
    leg.wpt.longitude = p.longitude;
    return leg;
}

// The FMS flying its route closed loop in the simulator's world: CMD A with
// LNAV and ALT HOLD at 8000 ft and 250 kt, the A/T holding the speed, the
// IRSs without drift ("IRS"/"enableDrift" 0), calm or in a uniform wind.
// The FMS does not compute its own position yet (position updating): until
// it does, the test hands it the world's true position before every frame.
class LnavFlightBed : public EngagedBed {
public:
    // extraSql: lines of the test's added to the fixture navigation database.
    LnavFlightBed(const host::GeoPoint& start, double heading, double windFrom = 0, double windKnots = 0,
                  const std::string& extraSql = "")
        : EngagedBed({250, 8000, heading}, true, {{"IRS/enableDrift", "0"}},
                     [&](TestBed& b) {
                         if (!extraSql.empty()) b.navDatabase(buildNavDb(b.folder(), extraSql));
                     }),
          fms(*aircraft->fms()) {
        char text[160];
        std::snprintf(text, sizeof text, "fly 8000 250 %.6f %.9f %.9f\nwind %.1f %.1f\n", heading, start.latitude,
                      start.longitude, windFrom, windKnots);
        const ScenarioOutcome placed = runScenario(bed, text);
        EXPECT_TRUE(placed.ok) << placed.error;
        ap->setMcpAltitude(8000);
        ap->setMcpIas(250);
        ap->pressAltHold();
        frame();
    }

    host::GeoPoint here() { return world().flight.state.position; }
    FlightPlan& act() { return fms.route.actFpl; }
    // The route's start: XALP to XBRV, legs to be added, planned at the
    // ground speed flown.
    RouteBuilder route() {
        RouteBuilder b(fms);
        b.origin("XALP").destination("XBRV");
        fms.route.modFpl.defaultSpeed = PLANNED_SPEED;
        return b;
    }
    // The legs' planned speed, from which their turns and holds are laid
    // out: 250 kt at 8000 ft is about 283 kt over the ground, 303 kt with
    // 20 kt behind. (The predictions will plan it; until they do, the plan's
    // default speed is every leg's.)
    static constexpr std::int32_t PLANNED_SPEED = 300;
    FlightPlanLeg fixLeg(const host::GeoPoint& p, const std::string& ident) {
        return fixLegAt(p, ident, fms.route.modFpl);
    }

    void frame() {
        fmsPosition.latitude = here().latitude;
        fmsPosition.longitude = here().longitude;
        fmsPosition.valid = 1;
        bed.frame(0.05);
    }
    // Runs until done() or the time is up; calls each() after every frame.
    template <class Done, class Each>
    double fly(double seconds, Done done, Each each) {
        double t = 0;
        while (t < seconds && !done()) {
            frame();
            t += 0.05;
            each();
        }
        return t;
    }
    // The flight starts on this leg of the route just executed.
    void startOn(int legIndex) {
        fms.route.actFpl.activeLegIndex = fms.route.modFpl.activeLegIndex = legIndex;
    }
    bool engageLnav() {
        frame();
        ap->pressLnav();
        frame();
        return ap->rollMode == ROLL_LNAV;
    }
    // The CDU's message line.
    std::string messageLine() {
        fms.renderPage();
        std::string text;
        for (int c = 0; c < CDU_COLUMNS; ++c) text += char(cduScreen[SCRATCHPAD_ROW * CDU_COLUMNS + c].character);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        while (!text.empty() && text.front() == ' ') text.erase(text.begin());
        return text;
    }

    Fms& fms;
};
