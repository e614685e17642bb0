// A fly-over fix of a departure flown in LNAV on CMD A at 300 kt, closed loop
// in the simulator's world: the turn after the fix starts over it, on the
// course the aircraft arrives on, and the path runs from the turn's end
// straight to the next fix. The world's true position is measured against
// that path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "tests/fms/ProcedureBed.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/TurnsFlightBed.h"
#include "tests/support/RouteBuilder.h"

namespace {

using host::GeoPoint;

// FOV1 from XALP: direct to the fly-over fix FOVR, then to FNXT, 60 degrees
// right of the way in; both at or above 11000 ft, where the departure's speed
// limits end.
const GeoPoint FOVR = host::travel({47.0, 8.0}, 30, 20);
const GeoPoint FNXT = host::travel(FOVR, 90, 20);

std::string flyOverSidSql() {
    char fixes[256];
    std::snprintf(fixes, sizeof fixes,
                  "INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES "
                  "(61, 'FOVR', %.6f, %.6f, 0, NULL), (62, 'FNXT', %.6f, %.6f, 0, NULL);\n",
                  FOVR.latitude, FOVR.longitude, FNXT.latitude, FNXT.longitude);
    char rows[2][200];
    std::snprintf(rows[0], sizeof rows[0],
                  "'2', NULL, 'DF', 61, %.6f, %.6f, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '11000A', NULL",
                  FOVR.latitude, FOVR.longitude);
    std::snprintf(rows[1], sizeof rows[1],
                  "'2', NULL, 'TF', 62, %.6f, %.6f, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '11000A', NULL",
                  FNXT.latitude, FNXT.longitude);
    return std::string(fixes) + procedureSql(91, 2, "'FOV1', NULL, NULL, NULL", {rows[0], rows[1]}) +
           "INSERT INTO TerminalLegsEx (ID, IsFlyOver, SpeedLimit) VALUES (" + std::to_string(testLegId(91, 0)) +
           ", 1, NULL);\n";
}

}  // namespace

// At 12000 ft and 300 kt with the performance data entered (the legs planned
// at the speed flown), direct to FOVR, then over it. The turn after a
// fly-over fix keeps the path its rule lays, which the direct-to's turn no
// longer follows: the arc from the fix itself (not from where the roll into
// it is half done) on the course the leg arrives on, then the line from the
// arc's end to the next fix, and the arc handed to the straight's steering
// after its fourth chord of six. Flown over the fix with its wings level, the
// aircraft rolls out 0.26 NM beyond that path (0.35 NM when it arrived on the
// direct leg as that turn was flown before) and is back within 0.1 NM of the
// line 8 NM on.
TEST(FlyOverFlight, TheTurnAfterAFlyOverFixIsFlownOnTheArcFromTheFix) {
    TurnsFlightBed b({12000, 300, 0, 0, 0}, flyOverSidSql());
    b.keys("cdu key INIT_REF\nrun 0.2\ncdu type 100\ncdu key 3L\ncdu type 5\ncdu key 4L\ncdu type 45\ncdu key 5L\n"
           "cdu type FL220\ncdu key 1R\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    // The SID as chosen before take-off: chosen in flight it would follow
    // the active leg after a discontinuity.
    b.fms.inFlight = 0;
    RouteBuilder(b.fms).origin("XALP").runway("27L").destination("XBRV").sid("FOV1").activate().exec();
    b.fms.inFlight = 1;
    b.keys("cdu key LEGS\ncdu key DIR_INTC\ncdu type FOVR\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n");
    const FlightPlan& plan = b.fms.route.actFpl;
    const auto activeIs = [&](const char* ident) {
        return plan.activeLegIndex >= 0 && plan.activeLegIndex < plan.legCount() &&
               plan.legs[plan.activeLegIndex].wpt.ident == ident;
    };
    ASSERT_TRUE(activeIs("FOVR"));
    b.ap->pressLnav();
    b.bed.frame(0.05);
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
    b.flyUntil(600, [&] { return !activeIs("FOVR"); }, [] {});
    ASSERT_TRUE(activeIs("FNXT"));

    // The Part's path: the arc from the fix, then the line to FNXT.
    const std::vector<PathSegment> path = plan.legs[plan.activeLegIndex].path;
    ASSERT_GE(path.size(), 2u);
    const PathSegment arc = path[0];
    ASSERT_EQ(arc.turnDirection, TURN_RIGHT);
    EXPECT_LT(host::distanceNm(startOf(arc), FOVR), 0.01) << "the turn starts over the fix";
    const GeoPoint straightStart = startOf(path[1]), straightEnd = endOf(path.back());
    double outside = 0, within = 0, settled = 0;
    b.flyUntil(
        600,
        [&] {
            return b.ap->rollMode != ROLL_LNAV ||
                   worldOnLine(straightStart, straightEnd, b.here()).alongTrack >= 10;
        },
        [&] {
            const GeoPoint p = b.here();
            const WorldLinePosition x = worldOnLine(straightStart, straightEnd, p);
            outside = std::max(outside, -x.crossTrack);
            const double swept = headingDelta(float(arc.startBearing), float(host::courseDeg(centreOf(arc), p)));
            if (swept >= 0 && swept <= arc.sweep)
                outside = std::max(outside, host::distanceNm(centreOf(arc), p) - arc.radius);
            if (x.alongTrack >= 0 && std::fabs(x.crossTrack) > 0.1) within = x.alongTrack;
            if (x.alongTrack >= 3) settled = std::max(settled, std::fabs(x.crossTrack));
        });
    std::printf("[ flight   ] over FOVR at 300 kt: arc of %.2f NM, %.0f degrees; outside %.3f, within 0.1 NM %.2f NM "
                "after it, %.3f off from 3 NM on\n",
                arc.radius, arc.sweep, outside, within, settled);
    EXPECT_EQ(b.ap->rollMode, ROLL_LNAV);
    EXPECT_LT(outside, 0.3) << "beyond the fly-over's path";
    EXPECT_LT(settled, 0.25) << "off the line to FNXT from 3 NM on";
}
