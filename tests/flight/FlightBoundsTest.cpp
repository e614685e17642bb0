// Whole flights flown by their bundled scenarios on the linked module, with
// the navigation's bounds watched after every timer call (FlightBounds): the
// FMS position against the world's, LNAV's cross-track on straight segments and
// in turns, and the aircraft against the path near each fix. Each run also
// meets its scenario's own expectations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/Panel.h"
#include "host/Scenario.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"
#include "tests/flight/ArrivalFlightBed.h"
#include "tests/flight/FlightBounds.h"
#include "tests/support/ScenarioPictures.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

// Flown here alone, not by BundledScenarios: cold and dark at XVEN to a stop at XTAL.
constexpr const char* WHOLE_FLIGHT = "whole-flight.scn";

std::string scenarioPath(const std::string& name) { return std::string(SCENARIO_DIR) + "/" + name; }

std::string readBoundsFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scenario's failed expectations and its error, for a failure message.
std::string failuresOf(const ScenarioOutcome& o) {
    std::string lines;
    std::istringstream out(o.out);
    for (std::string line; std::getline(out, line);)
        if (line.find(": FAILED: ") != std::string::npos) lines += line + "\n";
    return lines + (o.ok ? "" : "error: " + o.error + "\n");
}

// Runs the bundled scenario on a bed of the linked module, as simhost runs it
// (the radios and the ground on the folder's database), the bounds watched.
// When asked, the texts of the flight information display's pictures, in the
// order drawn, and the README's pictures that the run no longer draws as they stand.
FlightBounds flyWatched(const std::string& name, ScenarioOutcome& outcome,
                        std::vector<std::u16string>* finfoTexts = nullptr, std::string* stale = nullptr,
                        const std::function<void(host::Simulator&)>& each = nullptr) {
    TestBed bed;
    bed.sim().useFolderDatabase();
    FlightBounds bounds(*bed.aircraft());
    platform::gfx::DeviceContext* finfo = bed.sim().panel().surface(DISPLAY_FINFO);
    outcome = runScenario(bed, readBoundsFile(scenarioPath(name)), [&](host::Scenario& scenario) {
        scenario.setWatch("flight bounds", [&](host::Simulator& sim) {
            // The display turns its pages every 10 s: those drawn between
            // the cruise and the touchdown.
            const host::FlightState& s = sim.world().flight.state;
            if (finfoTexts && !s.onGround && s.altitude > 21000) finfo->startRecording();
            if (finfoTexts && s.onGround) finfo->stopRecording();
            if (each) each(sim);
            return bounds(sim);
        });
    });
    if (finfoTexts)
        for (const platform::gfx::RecordedCall& c : finfo->calls())
            if (c.call == platform::gfx::Call::DrawString) finfoTexts->push_back(c.text);
    if (stale) *stale = stalePictures(bed.folder().path());
    std::printf("%s:\n%s", name.c_str(), bounds.report().c_str());
    return bounds;
}

// The values shown after a label on the flight information display's pages.
std::vector<std::string> valuesAfter(const std::vector<std::u16string>& texts, const std::u16string& label) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i] == label) values.emplace_back(texts[i + 1].begin(), texts[i + 1].end());
    return values;
}

// The altitude the aircraft passes a fix at: where it comes nearest, within
// NEAR_NM; NaN never so near.
struct FixPassed {
    static constexpr double NEAR_NM = 0.5;
    explicit FixPassed(host::GeoPoint fix) : at(fix) {}
    void see(host::Simulator& sim) {
        const host::FlightState& s = sim.world().flight.state;
        const double d = host::distanceNm(s.position, at);
        if (d < NEAR_NM && d < nm) {
            nm = d;
            feet = s.altitude;
        }
    }
    host::GeoPoint at;
    double nm = NEAR_NM;
    double feet = NAN;
};

// How long each bound must have been measured: a flight that never engaged
// LNAV, never passed a fix or never descended on VNAV's path proves nothing.
struct Measured {
    double positionSeconds, straightSeconds, nearFixSeconds, settledDescentSeconds, pathThrustSeconds;
};

void expectWithinBounds(const FlightBounds& b, const Measured& least) {
    const std::string report = b.report();
    EXPECT_GE(b.position.seconds, least.positionSeconds) << report;
    EXPECT_LE(b.position.value, FlightBounds::POSITION_NM) << report;
    EXPECT_GE(b.straight.seconds, least.straightSeconds) << report;
    EXPECT_LE(b.straight.value, FlightBounds::STRAIGHT_NM) << report;
    EXPECT_LE(b.turn.value, FlightBounds::TURN_NM) << report;
    EXPECT_GE(b.nearFix.seconds, least.nearFixSeconds) << report;
    EXPECT_LE(b.nearFix.value, FlightBounds::NEAR_FIX_PATH_NM) << report;
    EXPECT_EQ(b.descent.failures(least.settledDescentSeconds), "");
    EXPECT_EQ(b.thrust.failures(least.pathThrustSeconds), "");
    EXPECT_EQ(b.topOfDescent.failures(), "");
    EXPECT_EQ(b.vertical.failures(), "");
}

}  // namespace

// The measuring stick itself: a point against straight segments and arcs of
// either direction, abeam them and beyond their ends.
TEST(FlightBounds, DistanceFromASegmentOfPathIsAcrossItAbeamAndToAnEndBeyond) {
    const double lat = 47.0, lon = 8.0, radius = 2.0;
    const GcNav centre(lat, lon);
    const auto at = [&](double bearing, double distance) {
        double la = 0, lo = 0;
        centre.project(bearing, distance, la, lo);
        return std::pair<double, double>{la, lo};
    };
    // A right turn from the radial 000 to 090 and a left turn from 090 back to 000.
    const auto arc = [&](std::int32_t direction) {
        const auto [sLat, sLon] = at(direction == 2 ? 0 : 90, radius);
        const auto [eLat, eLon] = at(direction == 2 ? 90 : 0, radius);
        PathSegment s = straightSegment(sLat, sLon, eLat, eLon);
        s.turnDirection = direction;
        s.centreLatitude = lat;
        s.centreLongitude = lon;
        s.radius = radius;
        buildArcPoints(s, false);
        return s;
    };
    // Straight from the centre 10 NM east.
    const auto [eastLat, eastLon] = at(90, 10);
    const PathSegment straight = straightSegment(lat, lon, eastLat, eastLon);
    const double eighthApart = 2 * radius * std::sin(M_PI / 8);  // the chord of 45 degrees
    struct Row {
        const char* what;
        PathSegment segment;
        double bearing, distance;  // the point, from the centre
        double expected;
    } rows[] = {
        {"abeam the straight segment, left", straight, 0, 0.3, 0.3},
        {"abeam the straight segment, right", straight, 180, 0.45, 0.45},
        {"behind its start", straight, 270, 1.5, 1.5},
        {"on it", straight, 90, 4, 0},
        {"outside the right arc", arc(2), 45, radius + 0.4, 0.4},
        {"inside the right arc", arc(2), 30, radius - 0.7, 0.7},
        {"on the right arc's end", arc(2), 90, radius, 0},
        {"behind the right arc, its start nearest", arc(2), 315, radius, eighthApart},
        {"opposite the right arc", arc(2), 225, radius, 2 * radius * std::sin(M_PI * 3 / 8)},
        {"inside the left arc", arc(1), 45, radius - 0.3, 0.3},
        {"outside the left arc near its end", arc(1), 5, radius + 0.25, 0.25},
        {"beyond the left arc's end", arc(1), 315, radius, eighthApart},
    };
    for (const Row& r : rows) {
        const auto [pLat, pLon] = at(r.bearing, r.distance);
        EXPECT_NEAR(distanceFromSegment(r.segment, pLat, pLon), r.expected, 0.01) << r.what;
    }
}

// The flight typed on the CDU: in the air at 3000 ft, DIRECT TO ELVAS,
// LNAV and VNAV climbing to 15000 ft, the turn at ELVAS onto KOR, the path
// descent's pitch-over (the scenario ends before the path has settled). The
// IRSs were aligned on the runway and the scenario then sets the aircraft
// 11.6 NM away in the air: the FMS finds it again by its radio updating,
// minutes later.
TEST(LinkedFlightBounds, CduFlightHoldsItsPositionAndItsPathToKor) {
    ScenarioOutcome outcome;
    const FlightBounds bounds = flyWatched("cdu-flight.scn", outcome);
    EXPECT_TRUE(outcome.ok && outcome.failures == 0) << failuresOf(outcome);
    expectWithinBounds(bounds, {300, 300, 20, 0, 0});
}

// Cold and dark at XVEN to a stop at XTAL, flown by its scenario: the one run
// of it in the suite (BundledScenarios leaves it to this test).
TEST(LinkedFlightBounds, WholeFlightHoldsItsPositionAndItsPathToTheLocalizer) {
    if (!std::filesystem::exists(scenarioPath(WHOLE_FLIGHT)))
        FAIL() << scenarioPath(WHOLE_FLIGHT) << " is missing: the whole flight has not been written yet";
    ScenarioOutcome outcome;
    std::vector<std::u16string> finfo;
    std::string stale;
    FixPassed sovil(arrival::SOVIL.at);
    const FlightBounds bounds =
        flyWatched(WHOLE_FLIGHT, outcome, &finfo, &stale, [&](host::Simulator& sim) { sovil.see(sim); });
    EXPECT_TRUE(outcome.ok && outcome.failures == 0) << failuresOf(outcome);
    // The README shows the whole flight's pictures: a change that moves them
    // draws them again (scripts/pictures) and commits them with it.
    EXPECT_EQ(stale, "") << "docs/pictures no longer show what the whole flight draws; scripts/pictures draws them again";
    // The crew acts only through the cockpit: the aircraft is never set anywhere.
    EXPECT_EQ(bounds.jumps, 0) << bounds.report();
    expectWithinBounds(bounds, {1800, 1200, 60, 120, 120});
    // SOVIL's AT OR BELOW 15000, which the path meets and goes on down
    // from: crossed at or under it, 15035 ft before VNAV flew under the path
    // about it.
    std::printf("[ flight   ] SOVIL passed at %.0f ft, %.2f NM off\n", sovil.feet, sovil.nm);
    EXPECT_LE(sovil.feet, 15000.0) << "SOVIL's ceiling crossed high, or SOVIL never passed";
    // The flight information display's route pages, from the cruise to the
    // touchdown: the predicted times, in hours and minutes.
    for (const char16_t* label : {u"Remaining Time", u"Arrival Time"}) {
        const std::string name(label, label + std::char_traits<char16_t>::length(label));
        const std::vector<std::string> values = valuesAfter(finfo, label);
        ASSERT_FALSE(values.empty()) << name << " never drawn";
        for (const std::string& v : values)
            EXPECT_TRUE(v.size() == 5 && v[2] == ':' && v != "--:--") << name << " shows " << v;
    }
}
