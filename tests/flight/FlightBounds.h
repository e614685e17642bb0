#pragma once

#include <cstddef>
#include <string>

#include "host/Simulator.h"
#include "host/world/Earth.h"
#include "nav/FlightPlan.h"
#include "nav/PathSegment.h"
#include "tests/flight/PathDescentBounds.h"
#include "tests/flight/PathThrustBounds.h"
#include "tests/flight/TopOfDescentShown.h"
#include "tests/flight/VerticalBounds.h"

class Aircraft;

// NM from a point to a segment of a leg's path: across a straight segment or an
// arc where the point lies abeam it, else to the segment's nearer end.
double distanceFromSegment(const PathSegment& segment, double latitude, double longitude);
// The segment nearest the point among the paths of legs first..last of the
// plan, and how far; no segment (null, -1) when none of them has a path.
struct NearestSegment {
    const FlightPlanLeg* leg = nullptr;
    std::size_t index = 0;
    double distance = -1;
};
NearestSegment nearestSegment(const FlightPlan& plan, int first, int last, double latitude, double longitude);

// What the navigation of a whole flight must hold, watched after every timer
// call on the linked module, the worst of each kept with when and where it
// was seen:
// - the FMS position within 0.2 NM of the world's, from the first valid
//   FMS position (an IRS in NAV) to the end. A scenario that then sets the
//   aircraft somewhere else (a jump no flight makes) moves it under the IRSs
//   unsensed: the bound holds again from when the FMS has found the world's
//   position once more, and the jumps are counted;
// - while LNAV is the roll mode and has captured its path (within 3 NM),
//   which ends at LOC capture: LNAV's cross-track error within 0.3 NM abeam
//   straight segments and 1 NM abeam curved ones (the segment of the path nearest
//   the world's position says which: LNAV hands a leg's first curve to the
//   next segment before its end), and near a fix (within NEAR_FIX_NM of the
//   active leg's fix or the one it starts from, or abeam a fly-by turn) the
//   world's position within 0.5 NM of the path;
// - VNAV's path descent from its top of descent (PathDescentBounds);
// - the autothrottle on the path (PathThrustBounds);
// - the top of descent shown on the CDU and the map against where the
//   descent begins (TopOfDescentShown);
// - the vertical laws' and the autothrottle's invariants (VerticalBounds).
class FlightBounds {
public:
    static constexpr double POSITION_NM = 0.2;
    static constexpr double STRAIGHT_NM = 0.3;
    static constexpr double TURN_NM = 1.0;
    static constexpr double NEAR_FIX_PATH_NM = 0.5;
    static constexpr double NEAR_FIX_NM = 2.0;
    // Farther than any flight goes between two timer calls.
    static constexpr double JUMP_NM = 0.5;

    struct Worst {
        double value = 0;
        double time = -1;   // simulated seconds; -1 when never measured
        std::string where;  // the active leg's ident, or "" for the position
        double seconds = 0; // time it was measured for
    };

    explicit FlightBounds(Aircraft& aircraft) : vertical(aircraft), aircraft_(aircraft) {}

    // For Scenario::setWatch: measures, never stops the run.
    std::string operator()(host::Simulator& sim);

    Worst position, straight, turn, nearFix;
    PathDescentBounds descent;
    PathThrustBounds thrust;
    TopOfDescentShown topOfDescent;
    VerticalBounds vertical;
    int jumps = 0;  // times the scenario set the aircraft elsewhere once aligned

    // Each worst against its bound, one line each.
    std::string report() const;

private:
    void measureLnav(host::Simulator& sim, double frameSeconds);

    Aircraft& aircraft_;
    double lastTime_ = -1;
    host::GeoPoint lastWorld_;
    bool positionSettled_ = true;  // false from a jump until the FMS has followed it
};
