#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "host/world/DbNavaidSource.h"
#include "host/world/Earth.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "systems/Irs.h"
#include "tests/support/RouteBuilder.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

// The route east along 47.3 N between the fixture's VORTAC KOR (47.5 N 9 E)
// and its DME DLP (47.01 N 8.05 E): along it those two are the nearest
// stations the auto-tuning takes, and they give DME/DME.
constexpr double ROUTE_LAT = 47.3;
constexpr double ROUTE_LONS[] = {8.2, 8.5, 8.8, 9.1, 9.4, 9.7};
constexpr double START_LON = 8.25;
constexpr BcdFrequency KOR = 0x01168000;
constexpr BcdFrequency IALP = 0x01103000;
constexpr double IRS_SHIFT_NM = 3.0;  // across the route, to the right (south)

std::string mhz(BcdFrequency word) {
    char text[16];
    std::snprintf(text, sizeof text, "%x.%02x", unsigned(word) >> 16, (unsigned(word) >> 8) & 0xFF);
    return text;
}

// logic734 at 8000 ft and 250 kt on the route's first leg, heading east,
// IRS drift on with the random draws pinned, CMD A in heading select and
// altitude hold; the route XALP to XBRV over six points on 47.3 N active;
// the simulator's receivers hear the stations of its navigation database.
class RouteFlight {
public:
    RouteFlight() {
        bed.randomSeed(27);
        bed.sim().setNavaids(std::make_shared<host::DbNavaidSource>());
        bed.sim().world().flight.state.position = {ROUTE_LAT, START_LON};
        bed.inAir(250, 8000, 90).start().runFor(2);
        aircraft = bed.aircraft();
        ap = aircraft->autopilot();
        fms = aircraft->fms();
        RouteBuilder route(*fms);
        route.origin("XALP").destination("XBRV");
        for (double lon : ROUTE_LONS) route.point(ROUTE_LAT, lon);
        route.activate().exec();
        // On the leg from the first point to the second, as if sequenced there.
        for (FlightPlan* plan : {&fms->route.actFpl, &fms->route.modFpl}) plan->activeLegIndex = 1;
        dlp = fms->parser.frequencyFromTacanChannel("084Y");

        if (!ap->fd1On) ap->toggleFd1();
        ap->setApA(CHANNEL_CMD);
        ap->setMcpAltitude(8000);
        ap->pressAltHold();
        ap->setHeadingBug(float(std::lround(irsReferenceHeading(aircraft, 1))));
        ap->pressHdgSel();
        bed.frame(0.05);
    }

    host::World& world() { return bed.sim().world(); }
    host::GeoPoint truth() { return world().flight.state.position; }
    // The truth's cross-track from the active leg, NM, right positive.
    double trueCrossTrack() {
        const FlightPlan& plan = fms->route.actFpl;
        const Waypoint from = plan.legStartFix(plan.activeLegIndex);
        const Waypoint& to = plan.legs[plan.activeLegIndex].wpt;
        double crossTrack = 0, along = 0;
        const host::GeoPoint p = truth();
        gcCrossTrack(from.latitude, from.longitude, to.latitude, to.longitude, p.latitude, p.longitude, crossTrack,
                     along);
        return crossTrack;
    }
    double fmsToTruth() { return host::distanceNm({fmsPosition.latitude, fmsPosition.longitude}, truth()); }
    std::set<BcdFrequency> navWords() {
        return {BcdFrequency(world().radios.side[0].navActive), BcdFrequency(world().radios.side[1].navActive)};
    }
    void fly(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) bed.frame(0.05);
    }
    // Both IRS moved across the route by the crew's keypad entries.
    void shiftIrs() {
        const host::GeoPoint moved = host::travel(truth(), 180, IRS_SHIFT_NM);
        for (Irs* irs : {aircraft->irs1(), aircraft->irs2()}) {
            irs->setEnteredLatitude(moved.latitude);
            irs->setEnteredLongitude(moved.longitude);
        }
    }
    void stations(bool on) {
        std::string text;
        for (BcdFrequency word : {KOR, dlp, IALP})
            text += "navaid " + std::string(on ? "on " : "off ") + mhz(word) + "\n";
        const ScenarioOutcome outcome = runScenario(bed, text);
        ASSERT_TRUE(outcome.ok) << outcome.error;
    }

    TestBed bed;
    Aircraft* aircraft = nullptr;
    Autopilot* ap = nullptr;
    Fms* fms = nullptr;
    BcdFrequency dlp = 0;
};

}  // namespace

// The position update on its own, the aircraft on a heading along the route:
// auto-tuning puts KOR and DLP on the receivers through the world; with both
// IRS moved 3 NM and the stations off the FMS position keeps the IRS's error;
// with them on, DME/DME pulls it to a fifth of the IRS's error from the truth.
TEST(PositionUpdateFlight, TheIrsErrorKeptWithoutStationsAndAFifthOfItWithThem) {
    RouteFlight f;
    EXPECT_LT(std::fabs(f.trueCrossTrack()), 0.1) << "on the active leg";
    f.fly(150);  // an auto-tune choice every 2 minutes, the first one made at the start
    EXPECT_EQ(f.navWords(), (std::set<BcdFrequency>{KOR, f.dlp})) << "the NAV words auto-tuned";
    EXPECT_TRUE(fmsPosition.radioValid);
    EXPECT_TRUE(fmsPosition.dme1Used && fmsPosition.dme2Used) << "DME/DME";
    EXPECT_LT(f.fmsToTruth(), 0.05);

    f.stations(false);
    f.shiftIrs();
    f.fly(60);
    EXPECT_FALSE(fmsPosition.radioValid);
    EXPECT_NEAR(f.fmsToTruth(), IRS_SHIFT_NM, 0.1) << "the IRS's error kept";
    EXPECT_NEAR(fmsPosition.anp, 1.1 * f.fmsToTruth(), 0.01);
    std::printf("stations off: FMS %.3f NM from the truth, anp %.2f\n", f.fmsToTruth(), fmsPosition.anp);

    f.stations(true);
    f.fly(60);
    EXPECT_TRUE(fmsPosition.radioValid);
    EXPECT_TRUE(fmsPosition.dme1Used && fmsPosition.dme2Used) << "DME/DME";
    EXPECT_EQ(f.navWords(), (std::set<BcdFrequency>{KOR, f.dlp}));
    EXPECT_NEAR(f.fmsToTruth(), IRS_SHIFT_NM / 5, 0.1) << "a fifth of the IRS's error";
    const double towards = host::courseDeg(f.truth(), {fmsPosition.latitude, fmsPosition.longitude});
    EXPECT_NEAR(std::remainder(towards - 180, 360), 0, 5) << "on the IRS's side";
    std::printf("stations on: FMS %.3f NM from the truth, anp %.2f\n", f.fmsToTruth(), fmsPosition.anp);
}

// Closed loop under LNAV: with the stations off LNAV flies the FMS position,
// 3 NM off the truth, onto the route; with them on, a fifth of that. LNAV
// closes a cross-track error of 3 NM in about four minutes: each phase is
// judged over its last 30 s.
TEST(PositionUpdateFlight, LnavFliesTheIrsErrorWithoutStationsAndAFifthOfItWithThem) {
    RouteFlight f;
    f.bed.frame(0.05);
    ASSERT_TRUE(f.fms->lnavState.computed) << "LNAV computes the active leg";
    f.fly(30);
    ASSERT_LT(std::fabs(f.trueCrossTrack()), 0.2) << "on the active leg";
    f.ap->pressLnav();
    f.bed.frame(0.05);
    ASSERT_EQ(f.ap->rollMode, ROLL_LNAV);

    // |xtk| of the truth sampled every 5 s over the last 30 s of a phase.
    auto settledAt = [&](double expected, const char* phase) {
        f.fly(270);
        for (int i = 0; i < 6; ++i) {
            f.fly(5);
            EXPECT_NEAR(std::fabs(f.trueCrossTrack()), expected, 0.3)
                << phase << ", " << 5 * i << " s into the last 30";
        }
        std::printf("LNAV, %s: true cross-track %.3f NM, FMS %.3f NM from the truth\n", phase, f.trueCrossTrack(),
                    f.fmsToTruth());
    };
    f.stations(false);
    f.shiftIrs();
    settledAt(IRS_SHIFT_NM, "stations off");

    f.stations(true);
    settledAt(IRS_SHIFT_NM / 5, "stations on");
    EXPECT_EQ(f.navWords(), (std::set<BcdFrequency>{KOR, f.dlp})) << "the NAV words auto-tuned";
    EXPECT_NEAR(f.fmsToTruth(), IRS_SHIFT_NM / 5, 0.1) << "a fifth of the IRS's error";
    EXPECT_EQ(f.ap->rollMode, ROLL_LNAV);
}
