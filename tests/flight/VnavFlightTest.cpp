// VNAV flown closed loop: the FMS's path descent from cruise to an altitude
// constraint, the autopilot's VNAV law and the A/T on it, the aircraft in
// the simulator's world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "host/world/Earth.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "systems/Adc.h"
#include "systems/Electric.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/PathDescentBounds.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/RouteBuilder.h"

namespace {

using host::GeoPoint;

constexpr std::int32_t CRUISE_FT = 25000;
constexpr double CRUISE_KT = 280;
constexpr float CRUISE_MACH = 0.74f;
constexpr std::int32_t CONSTRAINT_FT = 14000;
constexpr float MCP_FT = 10000;
constexpr double LEAD_NM = 30;  // level flight before T/D at the start
constexpr double AFTER_C_NM = 20;  // one more fix after the constraint
constexpr std::uint32_t PAUSE_EVENT = 65794;
const GeoPoint XALP{47.0, 8.0};
const GeoPoint XBRV{48.5, 11.0};

double outboundCourse() { return host::courseDeg(XALP, XBRV); }

// What one flight showed. Distances are NM along the route from XALP.
struct VnavFlown {
    double topOfDescent = 0;      // predicted, last before the descent began
    double constraintFix = 0;     // where C is
    double firstDescending = -1;  // where the vertical speed first fell below -500 fpm
    double firstReached = -1;     // where the aircraft first came within 150 ft of the constraint
    double crossingAltitude = -1; // at C
    double worstDeviation = 0;    // |verticalDeviation| from T/D + 5 NM to the capture
    bool captured = false;
    double worstSpeedError = 0;   // |IAS - VNAV target|, kt
    double worstSpeedAt = 0;
    bool disconnected = false;    // "VNAV DISCONNECT" or "OVERSPEED DISCONNECT" seen
    int finalPitchMode = 0;
    double fuelBurned = 0;  // lb, from the tanks
    double fuelOnLegs = 0;  // lb, the legs' fuel used flying them
};

// logic734 level at FL250 and 280 kt over XALP heading for XBRV, the IRSs
// without drift, CMD A in LNAV and VNAV, the A/T armed; PERF INIT complete
// with the cruise at FL250 and the cruise speed selected at 280 kt/M.74;
// the MCP altitude at 10000 ft, below the constraint, so that only the
// constraint ends the descent. The route from the builder: XALP, fixes on
// the great circle towards XBRV, the fix C "at 14000" (as an arrival's
// constraint) placed so that T/D comes 30 NM after the start, one fix after
// C, XBRV.
class VnavFlight : public EngagedBed {
public:
    explicit VnavFlight(bool pauseAtTod = false)
        : EngagedBed({CRUISE_KT, double(CRUISE_FT), outboundCourse()}, true,
                     {{"IRS/enableDrift", "0"}, {"Preferences/pauseAtTod", pauseAtTod ? "1" : "0"}},
                     [](TestBed& b) { b.sim().world().flight.state.position = XALP; }),
          fms(*aircraft->fms()) {
        completePerfInit(aircraft, {50, CRUISE_FT, 5000});
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->cruiseSpeedMode = 2;
            d->cruiseTarget.cas[0] = std::int32_t(CRUISE_KT);
            d->cruiseTarget.mach[0] = CRUISE_MACH;
        }
        ap->setMcpAltitude(float(CRUISE_FT));
        ap->setMcpIas(float(CRUISE_KT));
        ap->pressAltHold();
        bed.frame(0.05);

        // Where T/D falls before C is the predictions' own: ask them with C
        // far out, then lay the route again with C that far past T/D.
        buildRoute(110);
        const double descent = constraintFix - topOfDescent();
        buildRoute(alongRoute() + LEAD_NM + descent);
        bed.frame(0.05);
        EXPECT_NEAR(topOfDescent() - alongRoute(), LEAD_NM, 1.0) << "the start, before T/D";

        ap->setMcpAltitude(MCP_FT);
        ap->pressLnav();
        bed.frame(0.05);
        ap->pressVnav();
        bed.frame(0.05);
        EXPECT_EQ(ap->rollMode, ROLL_LNAV);
        EXPECT_EQ(ap->pitchMode, PITCH_VNAV);
        bed.sim().keyEvents().log.clear();
    }

    // The route with C that far from XALP (NM); executed, predicted.
    void buildRoute(double cAt) {
        constraintFix = cAt;
        RouteBuilder route(fms);
        route.origin("XALP").destination("XBRV");
        const double course = outboundCourse();
        int n = 0;
        for (double d = 15; d < cAt - 5; d += 15)
            route.leg(fixLegAt(host::travel(XALP, course, d), "F" + std::to_string(++n), route.plan()));
        route.leg(fixLegAt(host::travel(XALP, course, cAt), "C", route.plan()));
        FlightPlanLeg& c = route.plan().legs.back();
        c.vnav.altitudeValid = 1;
        c.vnav.altitudeType = ALTITUDE_AT;
        c.vnav.altitude = CONSTRAINT_FT;
        c.vnav.altitudePhase = ALTITUDE_PHASE_DESCENT;
        route.leg(fixLegAt(host::travel(XALP, course, cAt + AFTER_C_NM), "D", route.plan()));
        route.activate().exec();
        fms.updatePredictions();
    }

    double topOfDescent() const { return fms.actPerf.summaries[0].topOfDescent.distance; }
    // The aircraft's true position along the route from XALP, NM.
    double alongRoute() {
        const GeoPoint p = world().flight.state.position;
        double cross = 0, along = 0;
        gcCrossTrack(XALP.latitude, XALP.longitude, XBRV.latitude, XBRV.longitude, p.latitude, p.longitude, cross,
                     along);
        return along;
    }
    double vnavTargetSpeed() const { return vnavTargetCas(fms.actVnav, baroAltitude(aircraft)); }
    bool messageSeen(const std::string& text) const { return messageShown(fms, text); }

    // Flies until done() or the time is up, with 50 ms frames or, given a
    // seed, frames of 20 to 200 ms; each() after every frame.
    template <class Done, class Each>
    void flyUntil(double seconds, unsigned unevenSeed, Done done, Each each) {
        if (unevenSeed == 0) {
            EngagedBed::flyUntil(seconds, done, each);
            return;
        }
        double t = 0;
        bed.runUneven(seconds, unevenSeed, [&](double dt) {
            t += dt;
            each();
            return t < seconds && !done();
        });
    }

    VnavFlown fly(unsigned unevenSeed) {
        VnavFlown seen;
        // The target VNAV found when engaged is a new one as well.
        double lastTarget = vnavTargetSpeed(), settlingSince = bed.sim().simTime();
        const double fuelAtStart = fuelOnBoardLb(aircraft);
        seen.constraintFix = constraintFix;
        const double tooLong = 1800;
        flyUntil(
            tooLong, unevenSeed,
            [&] { return seen.crossingAltitude >= 0 && (seen.captured || alongRoute() > constraintFix + 5); },
            [&] {
                const double here = alongRoute();
                const double h = baroAltitude(aircraft);
                const VnavPath& r = fms.actVnav;
                if (!fms.actPerf.descentPhase) seen.topOfDescent = topOfDescent();
                if (seen.firstDescending < 0 && irs1VerticalSpeed(aircraft) < -500) seen.firstDescending = here;
                if (seen.firstReached < 0 && h <= CONSTRAINT_FT + 150) seen.firstReached = here;
                if (seen.crossingAltitude < 0 && here >= constraintFix) seen.crossingAltitude = h;
                // Captured: at the constraint's altitude, the descent over.
                if (fms.actPerf.descentPhase && r.targetAltitude == CONSTRAINT_FT &&
                    (r.phase == VNAV_CAPTURE || r.phase == VNAV_LEVEL))
                    seen.captured = true;
                if (fms.actPerf.descentPhase && here >= seen.topOfDescent + 5 && !seen.captured)
                    seen.worstDeviation = std::max(seen.worstDeviation, double(std::abs(r.verticalDeviation)));
                // A new target (the descent speed at T/D) is given a minute to
                // be reached within 20 kt before the speed is held to it.
                const double target = vnavTargetSpeed(), now = bed.sim().simTime();
                const double error = std::fabs(indicatedAirspeed(aircraft) - target);
                if (std::fabs(target - lastTarget) > 5) settlingSince = now;
                lastTarget = target;
                const bool settled = settlingSince < 0;
                const bool late = !settled && now - settlingSince > 60;  // not reached within the minute
                if (!settled && (error <= 20 || late)) settlingSince = -1;
                if ((settled || late) && error > seen.worstSpeedError) {
                    seen.worstSpeedError = error;
                    seen.worstSpeedAt = here;
                }
                seen.disconnected |= messageSeen("VNAV DISCONNECT") || messageSeen("OVERSPEED DISCONNECT");
            });
        seen.finalPitchMode = ap->pitchMode;
        seen.fuelBurned = fuelAtStart - fuelOnBoardLb(aircraft);
        for (const FlightPlanLeg& leg : fms.route.actFpl.legs) seen.fuelOnLegs += leg.fuelBurned;
        return seen;
    }

    Fms& fms;
    double constraintFix = 0;
};

void expectFlownWithinBounds(const VnavFlown& f, const char* frames) {
    SCOPED_TRACE(frames);
    std::printf("VNAV %s: T/D %.2f NM, C %.2f NM (%.1f NM past T/D); below -500 fpm at %.2f, 14150 ft at %.2f, "
                "%.0f ft over C; deviation %.0f ft at worst; IAS off the target %.1f kt at worst (at %.1f NM); "
                "fuel %.1f lb, on the legs %.1f lb\n",
                frames, f.topOfDescent, f.constraintFix, f.constraintFix - f.topOfDescent, f.firstDescending,
                f.firstReached, f.crossingAltitude, f.worstDeviation, f.worstSpeedError, f.worstSpeedAt, f.fuelBurned,
                f.fuelOnLegs);
    EXPECT_GE(f.firstDescending, f.topOfDescent) << "descending before T/D";
    EXPECT_LE(f.firstDescending, f.topOfDescent + 2) << "descending late";
    EXPECT_LE(f.worstDeviation, 300) << "off the path";
    EXPECT_TRUE(f.captured) << "the constraint altitude captured";
    EXPECT_NEAR(f.crossingAltitude, CONSTRAINT_FT, 150) << "over C";
    EXPECT_GE(f.firstReached, f.constraintFix - 5) << "down early";
    EXPECT_LE(f.worstSpeedError, 20) << "IAS against the VNAV target";
    EXPECT_FALSE(f.disconnected);
    EXPECT_EQ(f.finalPitchMode, PITCH_VNAV);
    EXPECT_GT(f.fuelBurned, 0);
    EXPECT_NEAR(f.fuelOnLegs, f.fuelBurned, 0.01 * f.fuelBurned) << "each frame's fuel on the active leg";
}

}  // namespace

// From cruise 30 NM before T/D down the path to the constraint, which ends
// the descent above the MCP altitude.
TEST(VnavFlight, PathDescentToTheConstraint) {
    VnavFlight b;
    expectFlownWithinBounds(b.fly(0), "50 ms frames");
}

// The same with frames of random length.
TEST(VnavFlight, PathDescentToTheConstraintOnUnevenFrames) {
    VnavFlight b;
    expectFlownWithinBounds(b.fly(7), "20-200 ms frames");
}

// "pauseAtTod": one pause event 20 NM before T/D, which pauses the host;
// the world stands still until the test resumes it, and the descent then
// begins at T/D with no second pause.
TEST(VnavFlight, PauseTwentyMilesBeforeTheTopOfDescent) {
    VnavFlight b(true);
    double pausedAt = -1, tod = 0;
    b.EngagedBed::flyUntil(
        600, [&] { return b.bed.sim().paused(); },
        [&] {
            tod = b.topOfDescent();
            if (pausedAt < 0 && !sentEvents(b.bed, PAUSE_EVENT).empty()) pausedAt = b.alongRoute();
        });
    ASSERT_TRUE(b.bed.sim().paused()) << "no pause";
    EXPECT_EQ(sentEvents(b.bed, PAUSE_EVENT), std::vector<std::uint32_t>{0});
    EXPECT_NEAR(tod - pausedAt, 20, 0.5) << "NM before T/D";

    const GeoPoint held = b.world().flight.state.position;
    b.bed.runFor(30);
    EXPECT_TRUE(b.bed.sim().paused());
    EXPECT_EQ(host::distanceNm(held, b.world().flight.state.position), 0.0) << "the world stood still";
    EXPECT_EQ(sentEvents(b.bed, PAUSE_EVENT).size(), 1u);

    b.bed.pause(false);
    b.EngagedBed::flyUntil(
        600, [&] { return b.fms.actPerf.descentPhase && b.alongRoute() > tod + 3; }, [] {});
    EXPECT_TRUE(b.fms.actPerf.descentPhase);
    EXPECT_FALSE(b.bed.sim().paused());
    EXPECT_EQ(sentEvents(b.bed, PAUSE_EVENT).size(), 1u) << "the pause happens once";
    EXPECT_LT(irs1VerticalSpeed(b.aircraft), -500) << "descending after T/D";
}

// The three transformer-rectifiers fail in cruise: the FMC loses its power
// while the AC buses keep the autopilot's. On the first tick without the FMC
// the autopilot leaves VNAV and LNAV and flies on under CMD; power coming
// back does not bring the modes back.
TEST(VnavFlight, AnFmcWithoutPowerTakesTheAutopilotOutOfVnavAndLnav) {
    VnavFlight b;
    b.bed.runFor(2);
    ASSERT_EQ(b.ap->pitchMode, PITCH_VNAV);
    ASSERT_EQ(b.ap->rollMode, ROLL_LNAV);
    Electric& electric = *b.aircraft->electric();
    const float nominal[3] = {electric.tr1.nominalVoltage, electric.tr2.nominalVoltage, electric.tr3.nominalVoltage};
    for (PowerSource* tr : {&electric.tr1, &electric.tr2, &electric.tr3}) tr->nominalVoltage = 0;

    b.bed.frame(0.05);
    ASSERT_FALSE(isFmcPowered(b.aircraft));
    ASSERT_FALSE(b.fms.powered);
    ASSERT_FALSE(b.ap->isMcpDark()) << "the autopilot keeps its power";
    EXPECT_EQ(b.ap->pitchMode, PITCH_NONE);
    EXPECT_EQ(b.ap->rollMode, ROLL_NONE);
    EXPECT_TRUE(b.ap->isCmdEngaged());

    b.bed.runFor(20);
    EXPECT_TRUE(b.ap->isCmdEngaged());
    EXPECT_EQ(b.ap->pitchMode, PITCH_NONE);
    EXPECT_EQ(b.ap->rollMode, ROLL_NONE);
    EXPECT_NEAR(baroAltitude(b.aircraft), CRUISE_FT, 300) << "held in roll and pitch hold";

    electric.tr1.nominalVoltage = nominal[0];
    electric.tr2.nominalVoltage = nominal[1];
    electric.tr3.nominalVoltage = nominal[2];
    b.bed.runFor(1);
    EXPECT_TRUE(b.fms.powered);
    EXPECT_EQ(b.ap->pitchMode, PITCH_NONE);
    EXPECT_EQ(b.ap->rollMode, ROLL_NONE);
}
