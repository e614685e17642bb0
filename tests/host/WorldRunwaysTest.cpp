#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/world/FlightQuantities.h"
#include "host/world/SimEvents.h"
#include "host/world/World.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using namespace host;

namespace {

// A nautical mile east of 47° N in degrees of longitude, and north.
constexpr double RUNWAY_NM_EAST = 1.0 / (60 * 0.68199836);
constexpr double RUNWAY_NM_NORTH = 1.0 / 60;
constexpr double FT_EAST = RUNWAY_NM_EAST / kFeetPerNm;
constexpr double FT_NORTH = RUNWAY_NM_NORTH / kFeetPerNm;

double quantity(const World& w, const char* name) {
    double v = 0;
    EXPECT_TRUE(FlightQuantities::value(w, name, v)) << name;
    return v;
}

// The CSV rows of a trace, each split at its commas, the header first.
std::vector<std::vector<std::string>> csvRows(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        rows.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) rows.back().push_back(cell);
    }
    return rows;
}

}  // namespace

TEST(WorldRunways, AlongAndAcrossFromTheThreshold) {
    const host::Runway r{"", {47, 8}, 90, 1000, 9000};
    struct Row {
        const char* where;
        GeoPoint at;
        double along, across, distance;
    };
    for (const Row& row : {
             Row{"the threshold", {47, 8}, 0, 0, 0},
             Row{"1000 ft down the runway, 100 ft right", {47 - 100 * FT_NORTH, 8 + 1000 * FT_EAST}, 1000, 100, 100},
             Row{"2000 ft before it, on the centreline", {47, 8 - 2000 * FT_EAST}, -2000, 0, 2000},
             Row{"1000 ft past the far end, 300 ft left", {47 + 300 * FT_NORTH, 8 + 10000 * FT_EAST}, 10000, -300,
                 std::hypot(1000, 300)},
         }) {
        // The flat projection strays by the meridians' convergence, a few
        // feet over a runway's length.
        const double tolerance = 1 + 0.0005 * std::fabs(row.along);
        EXPECT_NEAR(r.along(row.at), row.along, tolerance) << row.where;
        EXPECT_NEAR(r.across(row.at), row.across, tolerance) << row.where;
        EXPECT_NEAR(r.distanceFt(row.at), row.distance, tolerance) << row.where;
    }
}

// Of two runways the nearer counts; a strip's two ends lie at one distance,
// and the one facing the way flown is taken; none beyond the reach.
TEST(WorldRunways, TheNearestRunwayFacingTheWayFlown) {
    Runways runways;
    runways.add({"A09", {47, 8}, 90, 1000, 9000});
    runways.add({"A27", {47, 8 + 9000 * FT_EAST}, 270, 1010, 9000});
    runways.setDatabase({{"B02", {48, 11}, 20, 1600, 8000}});
    const GeoPoint onTheStrip{47, 8 + 3000 * FT_EAST};
    ASSERT_NE(runways.nearest(onTheStrip, 90), nullptr);
    EXPECT_EQ(runways.nearest(onTheStrip, 90)->ident, "A09");
    EXPECT_EQ(runways.nearest(onTheStrip, 265)->ident, "A27");
    EXPECT_EQ(runways.nearest({47.9, 11})->ident, "B02");
    EXPECT_EQ(runways.nearest({40, 0}), nullptr) << "farther than the reach";
    // Placed again at one threshold and heading: the new one replaces it.
    runways.add({"A09 again", {47, 8}, 90.5, 1001, 9000});
    EXPECT_EQ(runways.size(), 3u);
    EXPECT_EQ(runways.nearest(onTheStrip, 90)->ident, "A09 again");
}

// Without terrain the ground lies at the nearest runway's elevation, until
// "set aircraft elevation" sets it flat; a runway placed makes it follow the
// runways again; a flight between them meets each one's elevation.
TEST(WorldRunways, TheGroundFollowsTheNearestRunwayUnlessSetFlat) {
    TestBed bed;
    World& w = bed.sim().world();
    ScenarioOutcome o = runScenario(bed,
                                    "runway 47 8 90 1000\n"
                                    "runway 47 9 90 2000 8000\n"
                                    "fly 5000 250 90 47 8.3\n"
                                    "run 0.1\n"
                                    "expect token 2 78019 200\n"  // 1000 ft in metres × 256
                                    "set aircraft longitude 8.8\n"
                                    "run 0.1\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_DOUBLE_EQ(w.flight.state.groundElevation, 2000) << "nearer the second runway";
    o = runScenario(bed, "set aircraft elevation 300\nset aircraft longitude 8.1\nrun 0.1\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_DOUBLE_EQ(w.flight.state.groundElevation, 300) << "set flat last";
    o = runScenario(bed, "terrain 400\nrun 0.1\n");
    EXPECT_DOUBLE_EQ(w.flight.state.groundElevation, 400) << "terrain set last";
    o = runScenario(bed, "runway 47 9 90 2000\nfly 5000 250 90 47 8.1\nrun 0.1\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_DOUBLE_EQ(w.flight.state.groundElevation, 1000) << "following the runways again";
    EXPECT_EQ(w.runways.size(), 2u) << "the same runway placed twice is one";
    o = runScenario(bed, "fly 5000 250 90 40 0\nrun 0.1\n");
    EXPECT_DOUBLE_EQ(w.flight.state.groundElevation, 2000) << "none near: the last runway placed";

    for (const char* bad : {"runway 47 8 90\n", "runway 47 8 90 1000 500\n", "runway 47 8 90 1000 9000 1\n"})
        EXPECT_FALSE(runScenario(bed, bad).ok) << bad;
}

TEST(WorldRunways, TheDatabasesRunwaysAreTheGroundsToo) {
    TestBed bed;  // the fixture database: XALP at 1395-1400 ft, XBRV at 1600 ft
    bed.sim().useFolderDatabase();
    World& w = bed.sim().world();
    EXPECT_EQ(w.runways.size(), 6u);
    for (const auto& [where, at, elevation] : {std::tuple{"XALP 27L", GeoPoint{46.9940, 8.0}, 1395.0},
                                               std::tuple{"XALP 09L", GeoPoint{47.0060, 7.99}, 1400.0},
                                               std::tuple{"XBRV", GeoPoint{48.49, 11.0}, 1600.0},
                                               std::tuple{"far from both", GeoPoint{0, 0}, 0.0}})
        EXPECT_DOUBLE_EQ(w.terrain.elevationAt(at), elevation) << where;
}

// The quantities of the last touchdown are what the trace's last airborne
// row leads to: the sink of the step that met the ground, past the threshold
// by less than a frame's travel, beside the centreline as the row was.
TEST(WorldRunways, TouchdownQuantitiesAgainstTheTracesLastAirborneRow) {
    TestBed bed;
    const std::string path = bed.folder().path() + "/landing.csv";
    std::string error;
    ASSERT_TRUE(bed.sim().worldBinding().trace.open(path, error)) << error;
    // 60 ft above a runway at 1000 ft, 1500 ft before its threshold and 40
    // ft left of the centreline, sinking with the elevator pushed.
    ScenarioOutcome o = runScenario(bed,
                                    "runway 47 8 90 1000 9000\n"
                                    "set aircraft flaps 7\n"
                                    "fly 1068.5 140 90 " +
                                        std::to_string(47 + 40 * FT_NORTH) + " " + std::to_string(8 - 1500 * FT_EAST) +
                                        "\n"
                                        "set aircraft gear 1\n"
                                        "set aircraft elevator -0.15\n"
                                        "wait flight touchdown speed > 0 60\n"
                                        "run 0.5\n");
    ASSERT_TRUE(o.ok) << o.error;
    bed.sim().worldBinding().trace.close();
    const World& w = bed.sim().world();
    ASSERT_TRUE(w.flight.state.touchedDown);

    const auto rows = csvRows(path);
    ASSERT_GT(rows.size(), 3u);
    const auto& header = rows[0];
    auto column = [&](const char* name) {
        const auto at = std::find(header.begin(), header.end(), name);
        EXPECT_NE(at, header.end()) << name;
        return size_t(at - header.begin());
    };
    size_t lastAirborne = 0;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i][column("on_ground")] == "0") lastAirborne = i;
    ASSERT_GT(lastAirborne, 0u);
    ASSERT_LT(lastAirborne + 1, rows.size());
    const auto& air = rows[lastAirborne];
    const auto& ground = rows[lastAirborne + 1];
    auto at = [&](const std::vector<std::string>& row, const char* name) { return std::stod(row[column(name)]); };
    EXPECT_EQ(air[column("touchdown_distance")], "nan") << "no touchdown yet";

    const double sink = quantity(w, "touchdown sink"), distance = quantity(w, "touchdown distance");
    const double offset = quantity(w, "touchdown offset"), speed = quantity(w, "touchdown speed");
    const double frameFeet = at(air, "tas") * kFtPerSecPerKnot / 18;
    EXPECT_NEAR(sink, -at(air, "vs"), 0.05 * sink);
    EXPECT_GT(sink, 100);
    EXPECT_GT(distance, at(air, "along"));
    EXPECT_LT(distance, at(air, "along") + 1.5 * frameFeet);
    EXPECT_GT(distance, 0) << "past the threshold";
    EXPECT_NEAR(offset, at(air, "centreline"), 1);
    EXPECT_NEAR(offset, -40, 2) << "left of the centreline, as it flew";
    EXPECT_NEAR(speed, at(air, "ias"), 1);
    // The first row on the ground carries what expect reads.
    EXPECT_DOUBLE_EQ(at(ground, "touchdown_sink"), sink);
    EXPECT_DOUBLE_EQ(at(ground, "touchdown_distance"), distance);
    EXPECT_DOUBLE_EQ(at(ground, "touchdown_offset"), offset);
    EXPECT_DOUBLE_EQ(at(ground, "touchdown_speed"), speed);

    o = runScenario(bed, "fly 3000 200 90\nexpect flight touchdown speed 0\n");
    EXPECT_EQ(o.failures, 0) << "a placement clears the touchdown: " << o.out;
    EXPECT_TRUE(std::isnan(quantity(w, "touchdown distance")));
}

// "distance LAT LON" is the closest the flight came since the mark; max the
// farthest. Flying east along 47° N past a point 2 nm north of the track.
TEST(WorldRunways, DistanceToAPointIsTheClosestSinceTheMark) {
    TestBed bed;
    const std::string point = std::to_string(47 + 2 * RUNWAY_NM_NORTH) + " 8";
    ScenarioOutcome o = runScenario(bed, "fly 5000 250 90 47 " + std::to_string(8 - 3 * RUNWAY_NM_EAST) +
                                             "\n"
                                             "expect flight distance " + point + " " + std::to_string(std::hypot(3, 2)) +
                                             " 0.02\n"
                                             "mark\n"
                                             "run 60\n"
                                             "expect flight distance " + point + " 2 0.05\n"
                                             "expect flight min distance " + point + " 2 0.05\n"
                                             "expect flight max distance " + point + " " +
                                             std::to_string(std::hypot(3, 2)) + " 0.05\n"
                                             "wait flight distance " + point + " < 1 5\n");
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_FALSE(o.ok) << "never within 1 nm";
    EXPECT_NE(o.error.find("line 8: wait: flight distance"), std::string::npos) << o.error;
}

// Side 1's receiver in the primary flight display's dots: a localizer dot is
// 1°, a glideslope dot 0.3°; nothing received reads NaN.
TEST(WorldRunways, LocalizerAndGlideslopeInDots) {
    TestBed bed;
    const World& w = bed.sim().world();
    ScenarioOutcome o = runScenario(bed, "navaid ils IXYZ 110.30 47 8 90 1000\nfly 3000 160 90 46.9 7.9\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(std::isnan(quantity(w, "loc dots"))) << "not tuned";
    EXPECT_TRUE(std::isnan(quantity(w, "gs dots")));
    o = runScenario(bed, "event " + std::to_string(ev::NAV1_STANDBY_SET) + " 4144\n" +  // 0x1030: 110.30
                             "event " + std::to_string(ev::NAV1_SWAP) + "\n");
    ASSERT_TRUE(o.ok) << o.error;
    // 5 nm before the threshold: the localizer antenna 10000 ft beyond it,
    // the glideslope's 1000 ft beyond it.
    const double fromLocalizer = 5 * kFeetPerNm + 10000, fromGlideslope = 5 * kFeetPerNm + 1000;
    struct Row {
        double left;  // degrees off the localizer, left of the course
        double above; // degrees above the 3° path
        double loc, gs;
    };
    // Back from the localizer antenna along the course it sends (the course
    // where it stands).
    const GeoPoint abeam = travel(travel({47, 8}, 90, 10000 / kFeetPerNm), 270, fromLocalizer / kFeetPerNm);
    for (const Row& r : {Row{0, 0, 0, 0}, Row{0.5, 0.3, 0.5, 1}, Row{-1, -0.15, -1, -0.5}}) {
        const GeoPoint at = travel(abeam, 0, fromLocalizer * std::tan(r.left * kDegToRad) / kFeetPerNm);
        const double height = fromGlideslope * std::tan((3 + r.above) * kDegToRad);
        char fly[128];
        std::snprintf(fly, sizeof fly, "fly %.3f 160 90 %.9f %.9f\n", 1000 + height, at.latitude, at.longitude);
        o = runScenario(bed, fly);
        ASSERT_TRUE(o.ok) << o.error;
        EXPECT_NEAR(quantity(w, "loc dots"), r.loc, 0.02) << r.left << "° left";
        EXPECT_NEAR(quantity(w, "gs dots"), r.gs, 0.02) << r.above << "° above";
    }
}
