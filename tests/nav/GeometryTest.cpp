#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "nav/FlatEarth.h"
#include "nav/GcNav.h"
#include "nav/RhumbNav.h"

namespace {
constexpr double kTol = 1e-9;
double deg(double radians) { return radians * 180.0 / M_PI; }
double rad(double degrees) { return degrees * M_PI / 180.0; }
}  // namespace

TEST(GcNav, ConversionsAreWestPositiveInside) {
    Nav nav(10.0, 20.0);
    EXPECT_DOUBLE_EQ(nav.lat, 10.0 * 0.017453292519943295);
    EXPECT_DOUBLE_EQ(nav.lon, 20.0 * -0.017453292519943295);
    EXPECT_DOUBLE_EQ(nav.lonToDeg(nav.lon), 20.0);
    nav.setLon(-30.0);
    EXPECT_GT(nav.lon, 0.0) << "west longitudes are positive inside";
}

TEST(GcNav, CourseAndDistanceBetweenKnownPoints) {
    struct Row {
        double lat1, lon1, lat2, lon2, course, distance;
    } rows[] = {
        {0, 0, 0, 1, 90, 60},            // one degree of the equator is 60 NM
        {0, 0, 1, 0, 0, 60},             // along a meridian
        {0, 0, 0, -1, -90, 60},          // due west is negative, not 270
        {0, 0, -1, 0, 180, 60},          // due south
        {0, 0, 0, 90, 90, 5400},         // a quarter of the equator
        {0, 0, 45, 90, 45, 5400},        // a quarter circle through 45N 90E
        {0, 0, 90, 0, 0, 5400},          // to the pole
        {50, 170, 50, -170, 82.3205, 0}, // across 180 (distance checked below)
    };
    for (const Row& r : rows) {
        double course = gcCourse(r.lat1, r.lon1, r.lat2, r.lon2);
        if (r.distance == 0) {
            // Closed form: tan(course) = sin(dlon) / (cos(lat) tan(lat) - sin(lat) cos(dlon)).
            double expected =
                deg(std::atan2(std::sin(rad(20)) * std::cos(rad(50)),
                               std::cos(rad(50)) * std::sin(rad(50)) - std::sin(rad(50)) * std::cos(rad(50)) * std::cos(rad(20))));
            EXPECT_NEAR(course, expected, kTol);
            double expectedDistance =
                deg(std::acos(std::sin(rad(50)) * std::sin(rad(50)) + std::cos(rad(50)) * std::cos(rad(50)) * std::cos(rad(20)))) * 60;
            EXPECT_NEAR(gcDistance(r.lat1, r.lon1, r.lat2, r.lon2), expectedDistance, 1e-7);
            continue;
        }
        EXPECT_NEAR(course, r.course, kTol) << r.lat1 << "," << r.lon1 << " to " << r.lat2 << "," << r.lon2;
        EXPECT_NEAR(gcDistance(r.lat1, r.lon1, r.lat2, r.lon2), r.distance, 1e-8)
            << r.lat1 << "," << r.lon1 << " to " << r.lat2 << "," << r.lon2;
    }
}

TEST(GcNav, CourseFromAPoleIsFixed) {
    EXPECT_NEAR(gcCourse(90, 0, 10, 45), 180.0, kTol);
    EXPECT_NEAR(gcCourse(90, 0, -30, -100), 180.0, kTol);
    EXPECT_NEAR(gcCourse(-90, 0, 10, 45), 360.0, kTol);
}

TEST(GcNav, ProjectionAndBack) {
    double lat, lon;
    GcNav(0, 0).project(90, 600, lat, lon);
    EXPECT_NEAR(lat, 0, kTol);
    EXPECT_NEAR(lon, 10, kTol);
    GcNav(0, 0).project(0, 60, lat, lon);
    EXPECT_NEAR(lat, 1, kTol);
    EXPECT_NEAR(lon, 0, kTol);

    GcNav start(50.0, 8.0);
    start.project(60.0, 300.0, lat, lon);
    EXPECT_NEAR(start.distanceTo(lat, lon), 300.0, 1e-8);
    EXPECT_NEAR(start.courseTo(lat, lon), 60.0, 1e-9);

    // Eastward across 180 the longitude runs on beyond 180 east.
    GcNav(0, 170).project(90, 1200, lat, lon);
    EXPECT_NEAR(lat, 0, kTol);
    EXPECT_NEAR(lon, 190, kTol);
    EXPECT_NEAR(gcDistance(0, 170, lat, lon), 1200, 1e-8);
}

// An arc's points come from one ring about its centre: each is the point a
// projection from the centre gives, at the ring's distance and on its course,
// near a pole and across 180 too.
TEST(GcNav, ARingGivesTheProjectionOnEachCourse) {
    struct Row {
        double lat, lon, distance;
    } rows[] = {
        {47.5, 8.5, 0.5},     // a tight turn
        {40.0, -30.0, 13.0},  // a turn high up at speed
        {-33.9, 151.2, 9.2},  // the southern hemisphere, east
        {89.9, 0.0, 3.0},     // round a point near the pole
        {0.0, 179.9, 600.0},  // across 180
    };
    for (const Row& r : rows) {
        const GcNav centre(r.lat, r.lon);
        const GcRing ring(centre, r.distance);
        for (double course = -180.0; course < 540.0; course += 37.5) {
            double lat = 0.0, lon = 0.0, projectedLat = 0.0, projectedLon = 0.0;
            ring.project(course, lat, lon);
            centre.project(course, r.distance, projectedLat, projectedLon);
            EXPECT_EQ(lat, projectedLat) << r.lat << "," << r.lon << " course " << course;
            EXPECT_EQ(lon, projectedLon) << r.lat << "," << r.lon << " course " << course;
            EXPECT_NEAR(centre.distanceTo(lat, lon), r.distance, 1e-8) << r.lat << "," << r.lon << " course " << course;
            EXPECT_NEAR(std::remainder(centre.courseTo(lat, lon) - course, 360.0), 0.0, 1e-7)
                << r.lat << "," << r.lon << " course " << course;
        }
    }
}

TEST(GcNav, IntermediatePointsAndClamping) {
    double lat, lon;
    gcIntermediatePoint(0, 0, 0, 90, 0.5, lat, lon);
    EXPECT_NEAR(lat, 0, kTol);
    EXPECT_NEAR(lon, 45, kTol);
    gcIntermediatePoint(0, 0, 90, 0, 1.0 / 3, lat, lon);
    EXPECT_NEAR(lat, 30, kTol);

    gcIntermediatePoint(10, 20, 30, 40, -0.5, lat, lon);
    EXPECT_NEAR(lat, 10, kTol);
    EXPECT_NEAR(lon, 20, kTol);
    gcIntermediatePoint(10, 20, 30, 40, 1.5, lat, lon);
    EXPECT_NEAR(lat, 30, kTol);
    EXPECT_NEAR(lon, 40, kTol);

    gcIntermediatePoint(10.123456789, 20.987654321, 10.123456789, 20.987654321, 0.3, lat, lon);
    EXPECT_EQ(lat, 10.123456789);
    EXPECT_EQ(lon, 20.987654321);

    // The track with which a leg arrives: along the equator still due east; from
    // 0N 0E to 45N 90E the great circle arrives heading due east at its vertex.
    EXPECT_NEAR(gcCourseAtFraction(0, 0, 0, 90, 0.999), 90, kTol);
    EXPECT_NEAR(gcCourseAtFraction(0, 0, 45, 90, 0.999), 90, 0.1);
}

// A long leg's pieces come from one line between its ends: each point is
// the intermediate point at its fraction, on the line at that share of its
// length, the ends clamped; a line of no length gives its end.
TEST(GcNav, ALineGivesTheIntermediatePointAtEachFraction) {
    struct Row {
        double lat1, lon1, lat2, lon2;
    } rows[] = {
        {47.5, 8.5, 47.6, 8.7},       // a short leg
        {40.0, -30.0, 41.0, -20.0},   // a long oceanic leg
        {-33.9, 151.2, -37.8, 145.0}, // the southern hemisphere, east
        {50.0, 170.0, 50.0, -170.0},  // across 180
        {10.5, 20.5, 10.5, 20.5},     // no length
    };
    for (const Row& r : rows) {
        const GcNav start(r.lat1, r.lon1);
        const GcLine line(start, r.lat2, r.lon2);
        const double length = start.distanceTo(r.lat2, r.lon2);
        for (double f : {-0.25, 0.0, 0.125, 1.0 / 3.0, 0.5, 0.9, 1.0, 1.5}) {
            double lat = 0.0, lon = 0.0, intermediateLat = 0.0, intermediateLon = 0.0;
            line.pointAt(f, lat, lon);
            start.intermediatePoint(r.lat2, r.lon2, f, intermediateLat, intermediateLon);
            EXPECT_EQ(lat, intermediateLat) << r.lat1 << "," << r.lon1 << " fraction " << f;
            EXPECT_EQ(lon, intermediateLon) << r.lat1 << "," << r.lon1 << " fraction " << f;
            const double share = std::clamp(f, 0.0, 1.0);
            EXPECT_NEAR(start.distanceTo(lat, lon), share * length, 1e-8) << r.lat1 << "," << r.lon1 << " fraction " << f;
            EXPECT_NEAR(gcDistance(lat, lon, r.lat2, r.lon2), (1.0 - share) * length, 1e-8)
                << r.lat1 << "," << r.lon1 << " fraction " << f;
        }
    }
}

TEST(GcNav, CrossTrackSignsAndAbeamPoints) {
    // Course due east along the equator: D 10 NM south (right) and 5 NM behind A.
    double xt, at;
    gcCrossTrack(0, 0, 0, 10, -10.0 / 60, -5.0 / 60, xt, at);
    EXPECT_NEAR(xt, 10, 1e-6);
    EXPECT_NEAR(at, -5, 1e-6);
    gcCrossTrack(0, 0, 0, 10, 10.0 / 60, 5.0 / 60, xt, at);
    EXPECT_NEAR(xt, -10, 1e-6);
    EXPECT_NEAR(at, 5, 1e-6);

    // Points exactly abeam the start: the along-track distance is 0, not NaN.
    for (double d : {0.5, 1.0, 7.0, 33.0, 60.0}) {
        gcCrossTrack(0, 0, 0, 10, d / 60, 0, xt, at);
        EXPECT_FALSE(std::isnan(at)) << "abeam " << d << " NM";
        EXPECT_NEAR(at, 0, 1e-6);
        EXPECT_NEAR(xt, -d, 1e-6);
        gcCrossTrack(0, 0, 0, 10, -d / 60, 0, xt, at);
        EXPECT_FALSE(std::isnan(at));
        EXPECT_NEAR(xt, d, 1e-6);
    }
    // The measured point at the start itself.
    gcCrossTrack(20, 20, 30, 30, 20, 20, xt, at);
    EXPECT_EQ(xt, 0);
    EXPECT_EQ(at, 0);
}

TEST(GcNav, IntersectionOfTwoCourses) {
    double lat = -1, lon = -1;
    // Symmetric courses from the equator meet halfway: tan(lat) = tan(90 - 45) sin(10).
    ASSERT_TRUE(gcIntersection(0, 0, 45, 0, 20, 315, lat, lon));
    EXPECT_NEAR(lat, deg(std::atan(std::sin(rad(10)))), kTol);
    EXPECT_NEAR(lon, 10, kTol);

    // Courses of 80 and 280 from 0E and 160W meet at 100E, more than 90 degrees of
    // longitude from the first point.
    ASSERT_TRUE(gcIntersection(0, 0, 80, 0, -160, 280, lat, lon));
    EXPECT_NEAR(lat, deg(std::atan(std::tan(rad(10)) * std::sin(rad(100)))), kTol);
    EXPECT_NEAR(lon, 100, kTol);
    // The found point lies ahead on both courses.
    EXPECT_NEAR(gcCourse(0, 0, lat, lon), 80, 1e-9);
    EXPECT_NEAR(gcCourse(0, -160, lat, lon), -80, 1e-9);

    // Met east of 180: the longitude runs on beyond 180 east, as a projection's does.
    ASSERT_TRUE(gcIntersection(0, 170, 45, 0, -150, 315, lat, lon));
    EXPECT_NEAR(lat, deg(std::atan(std::sin(rad(20)))), kTol);
    EXPECT_NEAR(lon, 190, kTol);

    // Two northbound meridians from one latitude meet at the pole.
    ASSERT_TRUE(gcIntersection(40, 0, 0, 40, 10, 0, lat, lon));
    EXPECT_NEAR(lat, 90, 1e-6);
    EXPECT_FALSE(std::isnan(lon));
}

TEST(GcNav, IntersectionNotFound) {
    struct Row {
        double lat1, lon1, c1, lat2, lon2, c2;
        const char* why;
    } rows[] = {
        {0, 0, 90, 0, 10, 90, "both courses run along the line through the points"},
        {10, 10, gcCourse(10, 10, 20, 30), 20, 30, 170, "course 1 points straight at point 2"},
        {0, 0, 45, 0, 10, 135, "diverging: they meet only behind point 2"},
        {0, 0, 135, 0, 10, 45, "diverging: they meet only behind point 1"},
        {5, 5, 30, 5, 5, 210, "one point, opposite courses"},
    };
    for (const Row& r : rows) {
        double lat = 123, lon = 456;
        EXPECT_FALSE(gcIntersection(r.lat1, r.lon1, r.c1, r.lat2, r.lon2, r.c2, lat, lon)) << r.why;
        EXPECT_EQ(lat, 123) << r.why;
        EXPECT_EQ(lon, 456) << r.why;
    }
}

TEST(RhumbNav, AlongAParallelAndAMeridian) {
    EXPECT_NEAR(rhumbDistance(60, 10, 60, 11), 30, 1e-8) << "cos 60 scales a degree of longitude";
    EXPECT_NEAR(rhumbCourse(60, 10, 60, 11), 90, kTol);
    EXPECT_NEAR(rhumbCourse(60, 11, 60, 10), -90, kTol);
    EXPECT_NEAR(rhumbDistance(0, 0, 10, 0), 600, 1e-8);
    EXPECT_NEAR(rhumbCourse(0, 0, 10, 0), 0, kTol);

    // A 45-degree rhumb line from the equator to 10N: dlon = the Mercator latitude difference.
    double dLon = deg(std::log(std::tan(rad(50))));
    EXPECT_NEAR(rhumbCourse(0, 0, 10, dLon), 45, kTol);
    EXPECT_NEAR(rhumbDistance(0, 0, 10, dLon), 600 / std::cos(rad(45)), 1e-7);
}

TEST(RhumbNav, TakesTheShortWayAcross180) {
    EXPECT_NEAR(rhumbDistance(0, 170, 0, -170), 1200, 1e-8);
    EXPECT_NEAR(rhumbCourse(0, 170, 0, -170), 90, kTol);
    EXPECT_NEAR(rhumbCourse(0, -170, 0, 170), -90, kTol);
    EXPECT_NEAR(rhumbDistance(60, 179, 60, -179), 60, 1e-8);
    EXPECT_NEAR(rhumbDistance(10, 175, 20, -175), rhumbDistance(10, -5, 20, 5), 1e-8);
}

TEST(RhumbNav, ProjectionAndBack) {
    RhumbNav start(45, -30);
    double lat, lon;
    start.project(60, 500, lat, lon);
    EXPECT_NEAR(start.courseTo(lat, lon), 60, 1e-9);
    EXPECT_NEAR(start.distanceTo(lat, lon), 500, 1e-7);
    start.project(270, 120, lat, lon);
    EXPECT_NEAR(lat, 45, kTol);
    EXPECT_NEAR(lon, -30 - 120 / (60 * std::cos(rad(45))), kTol);

    double xt, at;
    // Near the equator the rhumb line to D is almost the great circle.
    RhumbNav(0, 0).crossTrack(0, 10, -10.0 / 60, -5.0 / 60, xt, at);
    EXPECT_NEAR(xt, 10, 1e-4);
    EXPECT_NEAR(at, -5, 1e-4);
    RhumbNav(0, 0).crossTrack(0, 10, 0.25, 0, xt, at);
    EXPECT_FALSE(std::isnan(at));
}

// The offset from a rhumb line is measured square to it on the Mercator
// chart: along a parallel from a meridian, and along a meridian from a
// parallel, it is the distance there; a point the line passes through is
// on it. The spherical cross-track from a start 2000 NM back read the mile
// beside the meridian at 47 N as 1.16 NM.
TEST(RhumbNav, OffsetFromTheLineItself) {
    const RhumbNav fix(47, 8);
    const double east = 5 / (60 * std::cos(rad(47)));
    EXPECT_NEAR(fix.offsetFromLine(0, 47, 8 + east), 5, 1e-9) << "right of a northbound line";
    EXPECT_NEAR(fix.offsetFromLine(180, 47, 8 + east), -5, 1e-9) << "left of a southbound one";
    EXPECT_NEAR(fix.offsetFromLine(90, 47 - 3.0 / 60, 8.5), 3, 1e-4) << "south of an eastbound line";
    double lat, lon;
    fix.project(45, 30, lat, lon);
    EXPECT_NEAR(fix.offsetFromLine(45, lat, lon), 0, 1e-9);
    fix.project(225, 30, lat, lon);
    EXPECT_NEAR(fix.offsetFromLine(45, lat, lon), 0, 1e-9);
    // 14 NM square off a line of 045, out along its normal by rhumb line.
    fix.project(45, 30, lat, lon);
    double offLat, offLon;
    RhumbNav(lat, lon).project(135, 14, offLat, offLon);
    EXPECT_NEAR(fix.offsetFromLine(45, offLat, offLon), 14, 0.01);
    RhumbNav start(47, 8);
    start.project(180, 2000, lat, lon);
    double xt, at;
    RhumbNav(lat, lon).crossTrack(47, 8, 47, 8 + 1 / (60 * std::cos(rad(47))), xt, at);
    EXPECT_NEAR(xt, 1.16, 0.01) << "the spherical cross-track's misreading";
}

TEST(FlatEarth, OffsetsAroundTheReference) {
    FlatEarth ref(60, 10);
    double e, n, d, b;
    ref.distanceBearing(60, 10, e, n, d, b);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(b, 0);

    ref.distanceBearing(60, 11, e, n, d, b);
    EXPECT_NEAR(e, 30, 1e-8);
    EXPECT_NEAR(n, 0, kTol);
    EXPECT_NEAR(d, 30, 1e-8);
    EXPECT_NEAR(b, 90, kTol);
    ref.distanceBearing(59, 10, e, n, d, b);
    EXPECT_NEAR(n, -60, 1e-8);
    EXPECT_NEAR(b, 180, kTol);
    ref.offsetsTo(61, 9, e, n);
    EXPECT_NEAR(e, -30, 1e-8);
    EXPECT_NEAR(n, 60, 1e-8);

    // The longitude difference wraps across 180.
    FlatEarth dateLine(0, 179);
    dateLine.offsetsTo(0, -179, e, n);
    EXPECT_NEAR(e, 120, 1e-8);
}
