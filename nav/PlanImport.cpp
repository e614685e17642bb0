/*
 * Imports the simulator's GPS flight plan into this plan. Every waypoint is read and its position
 * rounded onto the simulator's grid before anything changes. Then the plan is cleared, and each
 * ident becomes a database fix within 3 NM or a new numbered pilot point. Both ends must be
 * airports. The points are inserted as fixes with their airways, and the geometry is recomputed
 * only once, at the end.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "nav/PlanServices.h"
#include "platform/sim/SimGps.h"

namespace {

// The first candidate of the same ident lying closer than this to the GPS position is taken.
constexpr double MATCH_RADIUS = 3.0;  // NM
// A GPS count above this is reported as an invalid plan.
constexpr double MAX_GPS_WAYPOINTS = 999;
constexpr double LATITUDE_UNIT = 3.656655283481889e-17;  // radians
// Grid steps per degree, 2^64 / 360, so that a full circle spans 2^64.
constexpr double LONGITUDE_SCALE = 11930464.711111112 * 4294967296.0;  // per degree
constexpr double TWO_POW_64 = 18446744073709551616.0;
// Bounds for folding a longitude into the signed 64-bit range.
constexpr double TWO_POW_63 = 9223372036854775808.0;

struct GpsWaypoint {
    double latitude = 0;
    double longitude = 0;
    std::string ident;
    std::string via;
};

// The simulator keeps positions on a 64-bit grid; the import rounds each
// GPS position onto it with the lowest 16 bits cleared.
double quantiseLatitude(double degrees) {
    // Degrees become radians and then grid steps; the cast truncates towards zero.
    auto l = static_cast<std::int64_t>(degrees * NAV_DEG_TO_RAD / LATITUDE_UNIT);
    // Masking through the unsigned form lowers a negative value: -1 becomes -65536.
    l = static_cast<std::int64_t>(static_cast<std::uint64_t>(l) & ~std::uint64_t(0xFFFF));
    return static_cast<double>(l) * LATITUDE_UNIT * NAV_RAD_TO_DEG;
}

double quantiseLongitude(double degrees) {
    // A full circle is 2^64: reduce into the signed range first (+180 is -180).
    double g = std::fmod(degrees * LONGITUDE_SCALE, TWO_POW_64);
    // fmod keeps the sign of its dividend, so g lies in (-2^64, 2^64); these two steps fold it
    // into [-2^63, 2^63). Exactly +180 degrees gives 2^63 and becomes -2^63, which is -180.
    if (g >= TWO_POW_63) g -= TWO_POW_64;
    if (g < -TWO_POW_63) g += TWO_POW_64;
    auto bits = static_cast<std::int64_t>(g);
    bits = static_cast<std::int64_t>(static_cast<std::uint64_t>(bits) & ~std::uint64_t(0xFFFF));
    // Divides by 2^64 in two steps and scales by 360 to give degrees.
    return static_cast<double>(bits) / 4294967296.0 * 360.0 / 4294967296.0;
}

// Empty when the service leaves the text pointer null.
std::string textOf(SimGpsService* gps, std::uint32_t id) {
    const char* text = nullptr;
    gps->getText(id, &text);
    return text ? std::string(text) : std::string();
}

}  // namespace

bool FlightPlan::importSimulatorPlan() {
    PlanServices& services = planServices();
    SimGpsService* gps = services.gpsService();
    if (!gps) {
        services.postMessage("CAN NOT IMPORT PLAN", PLAN_MESSAGE_ALERT);
        return false;
    }
    double count = 0;
    gps->getNumber(GPS_WAYPOINT_COUNT, &count);
    // A non-finite count is treated as zero, so the plan is reported empty and no NaN is ever cast
    // to int.
    if (!std::isfinite(count)) count = 0;
    // At least an origin and a destination are needed.
    if (count < 2) {
        services.postMessage("FLIGHT PLAN IS EMPTY", PLAN_MESSAGE_ALERT);
        return false;
    }
    auto invalid = [&] {
        services.postMessage("FLIGHT PLAN IS INVALID", PLAN_MESSAGE_ALERT);
        return false;
    };
    if (count > MAX_GPS_WAYPOINTS) return invalid();

    // Every waypoint is read before the plan changes: a position off the
    // earth leaves the plan as it was.
    int n = static_cast<int>(count);
    std::vector<GpsWaypoint> read(n);
    for (int i = 0; i < n; ++i) {
        GpsWaypoint& w = read[i];
        // Each read that follows applies to the waypoint selected here.
        gps->setNumber(GPS_SELECT_WAYPOINT, i);
        gps->getNumber(GPS_WAYPOINT_LATITUDE, &w.latitude);
        gps->getNumber(GPS_WAYPOINT_LONGITUDE, &w.longitude);
        w.ident = textOf(gps, GPS_WAYPOINT_IDENT);
        w.via = textOf(gps, GPS_WAYPOINT_AIRWAY);
        // The grid arithmetic below holds only for a position on the earth.
        if (!(std::fabs(w.latitude) <= 90.0) || !(std::fabs(w.longitude) <= 180.0)) return invalid();
        w.latitude = quantiseLatitude(w.latitude);
        w.longitude = quantiseLongitude(w.longitude);
    }

    clear();
    // Held while fixes are inserted one by one; both exits below release it.
    recomputationSuspended = true;
    std::vector<Waypoint> points(n);
    for (int i = 0; i < n; ++i) {
        const GpsWaypoint& w = read[i];
        std::vector<Waypoint> candidates;
        // Candidates come nearest to the present position first, so a match is the nearest to the
        // aircraft among those within range, not the nearest to the GPS point.
        services.findWaypoints(w.ident, candidates, false);
        bool matched = false;
        for (const Waypoint& c : candidates) {
            if (gcDistance(c.latitude, c.longitude, w.latitude, w.longitude) < MATCH_RADIUS) {
                points[i] = c;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // Not in the database: a waypoint of the pilot's.
        PilotPoint point;
        point.latitude = w.latitude;
        point.longitude = w.longitude;
        // A nonzero ppType makes isPilotDefined true.
        point.ppType = 1;
        point.magneticVariation = services.magneticVariation(static_cast<float>(w.latitude),
                                                             static_cast<float>(w.longitude));
        char ident[32];
        // At least two digits: number 7 gives "WPT07".
        std::snprintf(ident, sizeof ident, "WPT%02d", services.nextIdentNumber("WPT"));
        point.ident = ident;
        services.addPilotPoint(point);
        points[i] = point;
    }

    // By now the plan has been cleared and any new pilot points added.
    if (points[0].kind != WAYPOINT_AIRPORT || points[n - 1].kind != WAYPOINT_AIRPORT) {
        recomputationSuspended = false;
        return invalid();
    }
    setOrigin(points[0]);
    setDestination(points[n - 1]);
    // Every point after the origin, the destination included, goes in at the end, and the last leg
    // takes the airway read for that point.
    for (int k = 1; k < n; ++k) {
        insertFix(points[k], legCount(), false);
        legs.back().setVia(read[k].via);
    }
    // Released before the last two calls, so the route is normalised and its geometry computed
    // once over the whole plan.
    recomputationSuspended = false;
    normalizeDiscontinuities();
    recomputeGeometry();
    return true;
}
