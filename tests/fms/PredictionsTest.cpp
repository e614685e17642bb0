#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "core/PathAngle.h"
#include "fms/FmsPerf.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "systems/Adc.h"
#include "systems/Gps.h"
#include "systems/Mechanisation.h"
#include "systems/RadAlt.h"
#include "tests/fms/RouteRig.h"
#include "tests/support/FmsSetup.h"

namespace {

// Every speed's node at each altitude row set to value(altitude ft).
void fillPredictionTable(int table, const std::function<float(int)>& value) {
    for (int r = 1; r < PERF_TABLE_ROWS; ++r)
        for (int c = 1; c < PERF_TABLE_COLUMNS; ++c) perfTables[table][r * PERF_TABLE_COLUMNS + c] = value(1000 * r);
}

// PERF INIT complete at that cruise altitude, the selected speeds and the
// test's tables.
void prepare(RouteRig& rig, int cruiseAltitude) {
    completePerfInit(rig.aircraft, {50, cruiseAltitude, 5000});
    for (PerfData* d : {&rig.fms.modPerf, &rig.fms.actPerf}) {
        d->climbSpeedMode = 3;
        d->cruiseSpeedMode = 2;
        d->descentSpeedMode = 1;
        d->climbTarget.cas[0] = 250;
        d->cruiseTarget.cas[0] = 280;
        d->descentTarget.cas[0] = 250;
        for (SpeedSchedule* s : {&d->climbTarget, &d->cruiseTarget, &d->descentTarget}) s->mach[0] = 0;
        d->climbRestrictionSpeed = 0;
        d->descentRestrictionSpeed = 0;
    }
    clearPerfTables();
    for (int t : {PERF_CLIMB_FUEL_23_5K, PERF_CLIMB_FUEL_22K, PERF_CLIMB_FUEL_20K, PERF_CLIMB_FUEL_18_5K})
        fillPredictionTable(t, [](int) { return 100.0f; });
    for (int t : {PERF_CLIMB_TIME_23_5K, PERF_CLIMB_TIME_22K, PERF_CLIMB_TIME_20K, PERF_CLIMB_TIME_18_5K})
        fillPredictionTable(t, [](int) { return 60.0f; });
    fillPredictionTable(PERF_CRUISE_FUEL_FLOW, [](int) { return 50.0f; });
    fillPredictionTable(PERF_DESCENT_FUEL, [](int) { return 20.0f; });
}

// XALP to XBRV over fifteen fixes 10 NM apart arriving from the west, active,
// with PERF INIT complete (cruise 10000 ft) and selected speeds: 250 kt climb
// and descent, 280 kt cruise. The tables are the test's: a climb of 60 s and
// 100 lb per 1000 ft, 50 lb a minute in cruise, 20 lb per 1000 ft of descent.
// Nothing ticks after the set-up, so the predictions run when the test asks.
class Predictions : public ::testing::Test {
protected:
    Predictions() : fms(rig.fms) {
        rig.aircraft->adc()->grossWeight = 100000;
        rig.aircraft->radAlt()->radioAltitude = 0;
        rig.build().origin("XALP").destination("XBRV");
        rig.appendFixesTo(15, 48.5, 11.0);
        rig.build().activate().exec();
        prepare(rig, 10000);
        rig.clearMessages();
    }
    ~Predictions() override { clearPerfTables(); }

    FlightPlan& act() { return rig.act(); }
    const PredictionSummary& summary(bool modified = false) {
        return (modified ? fms.modPerf : fms.actPerf).summaries[0];
    }
    // NM along the plan to the end of each leg.
    static double endOf(const FlightPlan& plan, int i) {
        double d = 0;
        for (int k = 0; k <= i; ++k) d += plan.legs[k].distance;
        return d;
    }
    // The pseudo waypoints of that name in the plan.
    static int pointsNamed(const FlightPlan& plan, const std::string& name) {
        int count = 0;
        for (const FlightPlanLeg& leg : plan.legs)
            for (const PilotPoint& p : leg.pseudoWaypoints) count += p.ident == name;
        return count;
    }
    // NM along the plan to the first pseudo waypoint of that name, -1 for none.
    static double alongPlanTo(const FlightPlan& plan, const std::string& name) {
        for (int i = 0; i < plan.legCount(); ++i)
            for (const PilotPoint& p : plan.legs[i].pseudoWaypoints) {
                if (p.ident != name) continue;
                const Waypoint start = plan.legStartFix(i);
                return endOf(plan, i) - plan.legs[i].distance +
                       gcDistance(start.latitude, start.longitude, p.latitude, p.longitude);
            }
        return -1;
    }
    bool shown(const std::string& text) const { return rig.shown(text); }
    // In flight on leg `active` of both plans, `along` NM past its start, at
    // `altitude` ft, with `burned` lb gone from the tanks since the fix
    // before it was passed (the departure fuel counted from).
    void flyOn(int active, double along, double altitude, double burned) {
        for (FlightPlan* plan : {&rig.mod(), &act()}) plan->activeLegIndex = active;
        const Waypoint start = act().legStartFix(active);
        const Waypoint& fix = act().legs[active].wpt;
        const double course = gcCourse(start.latitude, start.longitude, fix.latitude, fix.longitude);
        GcNav(start.latitude, start.longitude).project(course, along, fmsPosition.latitude, fmsPosition.longitude);
        fmsPosition.valid = 1;
        rig.aircraft->adc()->baroAltitude = altitude;
        fms.inFlight = 1;
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) d->referenceFuel = fuelOnBoardLb(rig.aircraft) + burned;
    }

    RouteRig rig;
    Fms& fms;
};

}  // namespace

// The climb, cruise and descent laid over the legs: T/C before T/D inside
// the plan, one "T/C" and one "T/D", the legs' figures summing to the
// summary and the plan's time, fuel falling leg by leg, the cruise marks
// exactly on the legs that end between T/C and T/D, and the legs' altitudes
// never above the cruise altitude.
TEST_F(Predictions, ProfileOverTheLegs) {
    fms.updatePredictions();
    const FlightPlan& plan = act();
    const PredictionSummary& s = summary();
    ASSERT_GT(s.topOfClimb.distance, 0.0f);
    EXPECT_LT(s.topOfClimb.distance, s.topOfDescent.distance);
    EXPECT_LT(s.topOfDescent.distance, plan.totalDistance);
    EXPECT_FLOAT_EQ(s.topOfClimbAltitude, 10000.0f);
    EXPECT_FLOAT_EQ(s.topOfDescentAltitude, 10000.0f);
    EXPECT_EQ(pointsNamed(plan, "T/C"), 1);
    EXPECT_EQ(pointsNamed(plan, "T/D"), 1);
    EXPECT_FALSE(shown("UNABLE CRZ ALT"));

    double time = 0, fuel = 0, distance = 0;
    float lastRemaining = s.topOfClimb.fuelRemaining + s.topOfClimb.fuelUsed;
    for (int i = 0; i < plan.legCount(); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        time += leg.tfd.time;
        fuel += leg.tfd.fuelUsed;
        distance += leg.tfd.distance;
        EXPECT_GT(leg.tfd.time, 0.0f) << "leg " << i;
        EXPECT_LT(leg.tfd.fuelRemaining, lastRemaining) << "leg " << i;
        lastRemaining = leg.tfd.fuelRemaining;
        const double end = endOf(plan, i);
        EXPECT_EQ(bool(leg.cruiseFlag), end > s.topOfClimb.distance && end <= s.topOfDescent.distance) << "leg " << i;
        EXPECT_LE(leg.vnav.predictedAltitude, 10000) << "leg " << i;
        EXPECT_GE(leg.vnav.predictedAltitude, 0) << "leg " << i;
    }
    EXPECT_NEAR(plan.timeToGo, time, 1e-3);
    EXPECT_NEAR(s.tripFuel, fuel, 0.5);
    EXPECT_NEAR(plan.destinationFuel, fuelOnBoardLb(rig.aircraft) - fuel, 0.5);
    EXPECT_NEAR(s.destinationFuel, plan.destinationFuel, 0.5);
    EXPECT_NEAR(s.landingWeight, 100000.0f - s.tripFuel, 1.0f);
    EXPECT_LE(s.topOfClimb.fuelUsed, s.topOfDescent.fuelUsed);
    EXPECT_LT(s.topOfDescent.fuelUsed, s.tripFuel);
    // Every leg is walked: those to T/C by the climb, the rest by the descent.
    // The climb marks the fixes it climbs to; the fix past T/C, on the leg
    // holding it, is reached level. Higher, T/C lies some fixes on; lower
    // again, the fix it no longer climbs to loses the mark.
    const int cruises[] = {10000, 24000, 10000};
    for (int k = 0; k < 3; ++k) {
        const int cruise = cruises[k];
        if (k > 0) {
            prepare(rig, cruise);
            fms.updatePredictions();
        }
        int climbed = 0;
        for (int i = 0; i < plan.legCount() && endOf(plan, i) - plan.legs[i].distance < s.topOfClimb.distance; ++i) {
            const bool toTopOfClimb = endOf(plan, i) <= s.topOfClimb.distance;
            climbed += toTopOfClimb;
            EXPECT_EQ(plan.legs[i].vnav.predictedPhase, toTopOfClimb ? 1 : 0) << "cruise " << cruise << ", leg " << i;
        }
        EXPECT_EQ(climbed > 0, cruise > 10000) << "cruise " << cruise << ", T/C " << s.topOfClimb.distance;
        EXPECT_EQ(plan.legs.back().vnav.predictedPhase, 2) << "cruise " << cruise;
    }
}

// The crew lowering the cruise altitude while climbing (PERF INIT's CRZ ALT,
// EXEC): T/C moves back, and the fixes between it and the old T/C are
// reached level, in the cruise. A speed constraint at one of them then caps
// the descent after it, down to a later fix's own higher constraint; the
// climb's mark from the run at the higher altitude stayed on it, the climb
// no longer reaching it, and a climb's constraint caps no descent.
TEST_F(Predictions, ACruiseAltitudeLoweredInTheClimbLeavesTheFixesBeyondItsTopOfClimbToTheDescent) {
    flyOn(1, 2.0, 3000.0, 100.0);
    fms.updatePredictions();
    const float lowTopOfClimb = summary().topOfClimb.distance;
    prepare(rig, 24000);
    flyOn(1, 2.0, 3000.0, 100.0);
    fms.updatePredictions();
    const float highTopOfClimb = summary().topOfClimb.distance;
    FlightPlan& plan = act();
    int passed = -1;
    for (int i = 2; i < plan.legCount() && passed < 0; ++i)
        if (endOf(plan, i) - plan.legs[i].distance > lowTopOfClimb + 1.0 && endOf(plan, i) < highTopOfClimb)
            passed = i;
    ASSERT_GE(passed, 0) << "no fix between T/C at 10000 ft (" << lowTopOfClimb << " NM) and at 24000 ft ("
                         << highTopOfClimb << " NM)";
    const int later = plan.legCount() - 2;
    for (FlightPlan* p : {&rig.mod(), &plan})
        for (const auto& [i, kt] : {std::pair{passed, 220}, std::pair{later, 240}}) {
            p->legs[i].vnav.speedValid = 1;
            p->legs[i].vnav.speed = kt;
        }
    fms.updatePredictions();
    ASSERT_EQ(plan.legs[passed].vnav.predictedPhase, ALTITUDE_PHASE_CLIMB) << "climbed to at 24000 ft";

    fms.page = PAGE_PERF_INIT;
    fms.scratchpad = "FL100";
    fms.pressKey(rightKey(1));
    fms.pressKey(KEY_EXEC);
    ASSERT_EQ(fms.actPerf.cruiseAltitude, 10000);
    EXPECT_NEAR(summary().topOfClimb.distance, lowTopOfClimb, 1.0);
    EXPECT_NE(plan.legs[passed].vnav.predictedPhase, ALTITUDE_PHASE_CLIMB) << "reached level now";
    EXPECT_EQ(plan.legs[0].vnav.predictedPhase, ALTITUDE_PHASE_CLIMB) << "the fix climbed to behind the aircraft";
    EXPECT_EQ(fms.vnavSpeedWithinLimits(plan, fms.actPerf, later, 280.0, 0.0f, 0.0f), 220.0)
        << "the fix reached level caps the descent";
}

// The cruise at the cruise altitude: a leg wholly in cruise flies 280 kt at
// 50 lb a minute, so its fuel is its time's (the table, not a model's).
TEST_F(Predictions, CruiseLegFuelFromTheTable) {
    fms.updatePredictions();
    const FlightPlan& plan = act();
    const PredictionSummary& s = summary();
    int checked = 0;
    for (int i = 1; i < plan.legCount(); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        if (!(endOf(plan, i - 1) > s.topOfClimb.distance + 0.1 && endOf(plan, i) < s.topOfDescent.distance - 0.1))
            continue;
        ++checked;
        EXPECT_NEAR(leg.tfd.fuelUsed, leg.tfd.time / 60.0f * 50.0f, 1.0f) << "leg " << i;
        EXPECT_EQ(leg.vnav.predictedAltitude, 10000) << "leg " << i;
    }
    EXPECT_GT(checked, 3);
}

// ETAs from the active leg on rise leg by leg by the predicted times; while
// LNAV has no time to the active fix they stay unknown.
TEST_F(Predictions, ArrivalTimes) {
    fms.updatePredictions();
    FlightPlan& plan = act();
    plan.activeLegIndex = 1;
    fms.lnavState.timeToGo = -1.0;
    fms.accumulateLegTimes(plan);
    for (int i = 1; i < plan.legCount(); ++i) EXPECT_EQ(plan.arrivalTime(i), -1.0) << "leg " << i;

    fms.lnavState.timeToGo = 120.0;
    fms.accumulateLegTimes(plan);
    const double first = plan.arrivalTime(1);
    ASSERT_GE(first, 0.0);
    for (int i = 2; i < plan.legCount(); ++i) {
        EXPECT_NEAR(plan.arrivalTime(i), plan.arrivalTime(i - 1) + plan.legs[i].time, 1e-6) << "leg " << i;
        EXPECT_GT(plan.arrivalTime(i), plan.arrivalTime(i - 1)) << "leg " << i;
    }
}

// From tick to tick only the time to the active fix moves the fixes' times;
// a fix passed keeps the time it was last given (the map and a saved flight
// show it), and the times ahead are laid again from the new active fix.
TEST_F(Predictions, ArrivalTimesFollowTheActiveFixAndAPassedFixKeepsItsTime) {
    fms.updatePredictions();
    FlightPlan& plan = act();
    plan.activeLegIndex = 1;
    fms.lnavState.timeToGo = 120.0;
    fms.accumulateLegTimes(plan);
    const double second = plan.arrivalTime(2), last = plan.arrivalTime(plan.legCount() - 1);
    ASSERT_GT(second, 0.0);
    fms.lnavState.timeToGo = 60.0;
    fms.accumulateLegTimes(plan);
    EXPECT_NEAR(plan.arrivalTime(2), second - 60.0, 1e-6);
    EXPECT_NEAR(plan.arrivalTime(plan.legCount() - 1), last - 60.0, 1e-6);

    const double passed = plan.arrivalTime(1);
    plan.sequenceLeg();
    fms.lnavState.timeToGo = 300.0;
    fms.accumulateLegTimes(plan);
    EXPECT_EQ(plan.arrivalTime(1), passed) << "the fix passed";
    EXPECT_NEAR(plan.arrivalTime(3), plan.arrivalTime(2) + plan.legs[3].time, 1e-6);
    // A new revision of the legs (the next predictions) keeps it too.
    fms.updatePredictions();
    fms.accumulateLegTimes(plan);
    EXPECT_EQ(plan.arrivalTime(1), passed);
}

// Without PERF INIT the legs are timed at the GPS ground speed, and not at
// all while it is 0 (on the ground): no division by nothing.
TEST_F(Predictions, ArrivalTimesWithoutPredictionsOnTheGround) {
    fms.modPerf.cruiseAltitude = -1;
    FlightPlan& plan = act();
    plan.activeLegIndex = 0;
    fms.lnavState.timeToGo = 60.0;
    ASSERT_EQ(gpsGroundSpeed(rig.aircraft), 0.0);
    fms.accumulateLegTimes(plan);
    EXPECT_GE(plan.arrivalTime(0), 0.0);
    for (int i = 1; i < plan.legCount(); ++i) EXPECT_EQ(plan.arrivalTime(i), -1.0) << "leg " << i;
}

// The fuel at the destination against the messages: below 2000 lb
// "INSUFFICIENT FUEL", at 2000 lb gone; below the reserves "USING RSV FUEL",
// but not while "INSUFFICIENT FUEL" is up. The fuel counted is the
// departure fuel in flight, the gross weight kept so the trip fuel stays.
TEST_F(Predictions, FuelMessages) {
    fms.updatePredictions();
    float trip = summary(true).tripFuel;
    ASSERT_GT(trip, 0.0f);
    fms.inFlight = 1;
    const double gross = fuelOnBoardLb(rig.aircraft) + fms.modPerf.zeroFuelWeight;
    // The walks weigh the tanks, so the trip moves a little with the split
    // of the weight: a few runs settle it, each case starting from the trip
    // the last one settled in flight. A first run landing between 2000 lb
    // and the reserves would raise "USING RSV FUEL" on the way to 1990 lb,
    // and it stays up under "INSUFFICIENT FUEL".
    auto destinationFuel = [&](double lb) {
        double fuel = trip + lb;
        for (int run = 0; run < 4; ++run) {
            for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
                d->referenceFuel = fuel;
                d->zeroFuelWeight = gross - fuel;
            }
            fms.updatePredictions();
            fuel += lb - summary(true).destinationFuel;
        }
        EXPECT_NEAR(summary(true).destinationFuel, lb, 1.0);
        trip = summary(true).tripFuel;
    };
    // The trip predicted on the ground, the tanks full, is not the one flown.
    destinationFuel(6000);
    ASSERT_FALSE(shown("USING RSV FUEL"));
    struct Case {
        double fuel;
        bool insufficient, reserve;
    } cases[] = {{1990, true, false}, {2010, false, true}, {4990, false, true}, {5010, false, false},
                 {1990, true, false}, {5010, false, false}};
    for (const Case& c : cases) {
        destinationFuel(c.fuel);
        EXPECT_EQ(shown("INSUFFICIENT FUEL"), c.insufficient) << c.fuel;
        EXPECT_EQ(bool(fms.modPerf.insufficientFuelShown), c.insufficient) << c.fuel;
        EXPECT_EQ(shown("USING RSV FUEL"), c.reserve) << c.fuel;
    }
}

// A record that is not complete: no prediction, the summary zero, and the
// two fuel flags and the phases cleared, their messages left alone.
TEST_F(Predictions, IncompleteDataClearsTheFlags) {
    fms.modPerf.insufficientFuelShown = 1;
    fms.modPerf.usingReserveFuelShown = 1;
    fms.modPerf.cruisePhase = 1;
    fms.modPerf.descentPhase = 1;
    fms.postMessage("INSUFFICIENT FUEL", MESSAGE_ALERT);
    fms.modPerf.zeroFuelWeight = -1;
    fms.modPerf.summaries[0] = PredictionSummary();
    fms.updatePredictions();
    EXPECT_EQ(fms.modPerf.insufficientFuelShown, 0);
    EXPECT_EQ(fms.modPerf.usingReserveFuelShown, 0);
    EXPECT_EQ(fms.modPerf.cruisePhase, 0);
    EXPECT_EQ(fms.modPerf.descentPhase, 0);
    EXPECT_TRUE(shown("INSUFFICIENT FUEL"));
    EXPECT_EQ(summary(true).tripFuel, 0.0f);
    EXPECT_EQ(pointsNamed(act(), "T/C"), 0);
}

// A route too short for the cruise altitude: the altitude comes down until
// the climb and the descent meet, and "UNABLE CRZ ALT" goes up once, though
// the last 100 ft step leaves them 0.4 NM apart.
TEST(PredictionsShortRoute, UnableCruiseAltitude) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.aircraft->adc()->grossWeight = 100000;
    rig.build().origin("XALP").destination("XBRV");
    // The destination moved 30 NM east of the origin, two fixes before it.
    rig.mod().dest.latitude = 47.0;
    rig.mod().dest.longitude = 8.7;
    rig.appendFixesTo(2, 47.0, 8.7);
    rig.build().activate().exec();
    ASSERT_NEAR(rig.act().totalDistance, 30.0, 2.0);
    prepare(rig, 35000);
    rig.clearMessages();
    fms.updatePredictions();
    const PredictionSummary& s = fms.modPerf.summaries[0];
    // The highest altitude, to the 100 ft, whose climb and descent fit.
    EXPECT_GE(s.topOfDescent.distance, s.topOfClimb.distance);
    EXPECT_LT(s.topOfDescent.distance - s.topOfClimb.distance, 1.0f);
    EXPECT_LT(s.topOfClimbAltitude, 35000.0f);
    EXPECT_GE(s.topOfClimbAltitude, 1000.0f);
    EXPECT_EQ(std::fmod(s.topOfClimbAltitude, 100.0f), 0.0f);
    float reached = 0, atTopOfDescent = 0;
    const float higher = s.topOfClimbAltitude + 100.0f;
    EXPECT_GT(fms.perf.climbDistanceToAltitude(higher, true, reached),
              rig.mod().totalDistance - fms.perf.descentDistanceFromAltitude(higher, true, atTopOfDescent));
    EXPECT_TRUE(fms.modPerf.unableCruiseAltitudeShown);
    ASSERT_FALSE(fms.messages.empty());
    EXPECT_EQ(fms.messages.back().text, "UNABLE CRZ ALT");
    fms.updatePredictions();
    int count = 0;
    for (const CduMessage& m : fms.messages) count += m.text == "UNABLE CRZ ALT";
    EXPECT_EQ(count, 1);
    clearPerfTables();
}

// The cruise-altitude recommendation: the lower of the optimum and the
// maximum altitude, down to the thousand, where it is no lower than the
// altitude that fits or the cruise is longer than 100 NM; else 2000 ft below
// the altitude that fits; never below 1000 ft. The weight sets the optimum:
// 37000 ft light, 29500 ft at 150000 lb; without reserves entered there is
// none. The climb takes 15 s per 1000 ft.
TEST(PredictionsTripAltitude, RecommendedCruiseAltitude) {
    struct Case {
        const char* name;
        int fixes;  // 10 NM apart
        std::int32_t cruise;
        float gross;
        double reserves;
        bool longCruise;  // over 100 NM
        std::int32_t expected;
    } cases[] = {
        {"light, the optimum above the cruise", 15, 10000, 100000, 5000, true, 37000},
        {"heavy, a short cruise above the optimum", 5, 32000, 150000, 5000, false, 30000},
        {"heavy, a long cruise above the optimum", 40, 32000, 150000, 5000, true, 29000},
        {"no optimum, a long cruise", 40, 10000, 100000, 0, true, 1000},
        {"no optimum, a short cruise", 5, 32000, 100000, 0, false, 30000},
    };
    for (const Case& c : cases) {
        RouteRig rig;
        Fms& fms = rig.fms;
        rig.aircraft->adc()->grossWeight = c.gross;
        rig.build().origin("XALP").destination("XBRV");
        rig.appendFixesTo(c.fixes, 48.5, 11.0);
        rig.build().activate().exec();
        prepare(rig, c.cruise);
        for (int t : {PERF_CLIMB_TIME_23_5K, PERF_CLIMB_TIME_22K, PERF_CLIMB_TIME_20K, PERF_CLIMB_TIME_18_5K})
            fillPredictionTable(t, [](int) { return 15.0f; });
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) d->reserves = c.reserves;
        fms.updatePredictions();
        const PredictionSummary& s = fms.actPerf.summaries[0];
        const float cruiseLength = s.topOfDescent.distance - s.topOfClimb.distance;
        std::printf("%s: fits %.0f ft, cruise %.1f NM, optimum or maximum %d ft\n", c.name,
                    std::min(s.topOfClimbAltitude, s.topOfDescentAltitude), cruiseLength,
                    static_cast<const PerfDataRecord&>(fms.actPerf).optimumOrMaxAltitude);
        EXPECT_EQ(s.topOfClimbAltitude, float(c.cruise)) << c.name << ": the cruise altitude fits";
        EXPECT_EQ(cruiseLength > 100.0f, c.longCruise) << c.name;
        EXPECT_EQ(fms.actPerf.tripAltitude, c.expected) << c.name;
        EXPECT_EQ(fms.modPerf.tripAltitude, c.expected) << c.name;
        clearPerfTables();
    }
}

// CRZ ALT entries: the same altitude again, or in descent one at or above
// the aircraft + 40 ft, is refused and leaves the altitude in force; one
// above the maximum altitude is taken with "MAX ALT 350".
TEST_F(Predictions, CruiseAltitudeEntries) {
    struct Case {
        const char* text;
        bool descent;
        double baro;
        bool taken;
        std::int32_t altitude;
    } cases[] = {
        {"10000", false, 0, false, 10000},
        {"FL120", false, 0, true, 12000},
        {"ABC", false, 0, false, 10000},
        {"8040", true, 8000, false, 10000},
        {"8039", true, 8000, true, 8039},
    };
    for (const Case& c : cases) {
        fms.modPerf.cruiseAltitude = fms.actPerf.cruiseAltitude = 10000;
        fms.actPerf.descentPhase = c.descent;
        rig.aircraft->adc()->baroAltitude = c.baro;
        rig.clearMessages();
        fms.setScratchpad(c.text);
        EXPECT_EQ(fms.enterCruiseAltitude(true), c.taken) << c.text;
        EXPECT_EQ(fms.modPerf.cruiseAltitude, c.altitude) << c.text;
        EXPECT_EQ(rig.message() == "INVALID ENTRY", !c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(fms.modPerf.previousCruiseAltitude, 10000) << c.text;
        }
    }

    fms.actPerf.descentPhase = 0;
    static_cast<PerfDataRecord&>(fms.modPerf).maxAltitude = 35000;
    rig.clearMessages();
    fms.setScratchpad("FL370");
    ASSERT_TRUE(fms.enterCruiseAltitude(true));
    EXPECT_TRUE(shown("MAX ALT 350"));
}

// A new cruise altitude after T/C is a cruise climb or descent: the CRZ
// page turns to CRZ CLB or CRZ DES; another page stays; before T/C neither.
TEST_F(Predictions, CruiseAltitudeEntryInCruiseTurnsTheCruisePage) {
    struct Case {
        bool cruising;
        const char* text;
        std::int32_t shown, after;
        bool climb, descent;
    } cases[] = {
        {true, "FL120", PAGE_CRZ, PAGE_CRZ_CLB, true, false},
        {true, "8000", PAGE_CRZ, PAGE_CRZ_DES, false, true},
        {true, "FL120", PAGE_RTE_LEGS, PAGE_RTE_LEGS, true, false},
        {false, "FL120", PAGE_CRZ, PAGE_CRZ, false, false},
    };
    for (const Case& c : cases) {
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->cruiseAltitude = 10000;
            d->cruisePhase = d->topOfClimbPassed = c.cruising;
            d->descentPhase = 0;
        }
        fms.page = c.shown;
        fms.setScratchpad(c.text);
        ASSERT_TRUE(fms.enterCruiseAltitude(true)) << c.text;
        EXPECT_EQ(fms.page, c.after) << c.text << " on page " << c.shown;
        EXPECT_EQ(bool(fms.modPerf.cruiseClimbActive), c.climb) << c.text;
        EXPECT_EQ(bool(fms.modPerf.cruiseDescentActive), c.descent) << c.text;
    }
}

// STEP TO: a step the weight allows, with more than 100 NM of cruise and
// of room before T/D, gets its point; the plan flown with the step is the
// second summary and the ratio of the two trips says whether "S/C" goes in.
// DELETE takes the step away; a bad entry is refused.
TEST_F(Predictions, StepClimb) {
    fms.setScratchpad("FL120");
    ASSERT_TRUE(fms.enterStepAltitude());
    EXPECT_EQ(fms.modPerf.stepAltitude, 12000);
    const PredictionSummary& plain = fms.modPerf.summaries[0];
    const PredictionSummary& stepped = fms.modPerf.summaries[1];
    ASSERT_GT(plain.topOfDescent.distance - plain.topOfClimb.distance, 100.0f);
    ASSERT_EQ(fms.modPerf.stepPointFound, 1);
    EXPECT_GE(fms.modPerf.stepPoint, plain.topOfClimb.distance);
    EXPECT_LT(fms.modPerf.stepPoint, plain.topOfDescent.distance - 100.0);
    ASSERT_GT(stepped.tripFuel, 0.0f);
    EXPECT_NE(stepped.tripFuel, plain.tripFuel);
    const double flown = act().fuelBurned;
    EXPECT_NEAR(fms.modPerf.stepFuelRatio, (flown + stepped.tripFuel) / (flown + plain.tripFuel), 1e-9);
    EXPECT_EQ(pointsNamed(act(), "S/C"), fms.modPerf.stepFuelRatio <= 1.0 ? 1 : 0);

    fms.setScratchpad("DELETE");
    ASSERT_TRUE(fms.enterStepAltitude());
    EXPECT_EQ(fms.modPerf.stepAltitude, -1);
    EXPECT_EQ(fms.modPerf.stepPointFound, 0);
    EXPECT_EQ(pointsNamed(act(), "S/C"), 0);
    fms.setScratchpad("XYZ");
    EXPECT_FALSE(fms.enterStepAltitude());
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
}

// A step climb that saves fuel gets "S/C"; one that does not (ratio above
// 1: the step's climb costs more than its cruise saves) keeps its step point
// without "S/C". The cruise fuel flow falls steeply with altitude, or rises.
TEST_F(Predictions, StepClimbMarkedOnlyWhereItSavesFuel) {
    struct Case {
        float flowAt10000, perThousandFeet;  // lb/min
        bool saves;
    } cases[] = {{100.0f, 10.0f, true}, {50.0f, -10.0f, false}};
    for (const Case& c : cases) {
        fillPredictionTable(PERF_CRUISE_FUEL_FLOW, [&](int feet) { return c.flowAt10000 - (feet - 10000) / 1000.0f * c.perThousandFeet; });
        fms.modPerf.stepAltitude = 12000;
        fms.updatePredictions();
        const double ratio = fms.modPerf.stepFuelRatio;
        ASSERT_EQ(fms.modPerf.stepPointFound, 1) << c.flowAt10000;
        EXPECT_EQ(ratio <= 1.0, c.saves) << c.flowAt10000 << " lb/min: ratio " << ratio;
        EXPECT_EQ(pointsNamed(act(), "S/C"), c.saves ? 1 : 0) << c.flowAt10000;
    }
}

// In cruise the step needs more than 100 NM between the aircraft and T/D.
TEST_F(Predictions, NoStepWithin100MilesOfTopOfDescent) {
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) d->cruisePhase = 1;
    fms.modPerf.stepAltitude = 12000;
    fms.updatePredictions();
    const double tod = summary(true).topOfDescent.distance;
    ASSERT_GT(tod, 101.0);
    struct Row {
        double room;  // NM
        bool found;
    };
    for (const Row& row : {Row{100.5, true}, Row{100.0, false}, Row{60.0, false}}) {
        fms.lnavState.legAlongTrack = tod - row.room - act().flownDistance;
        fms.updatePredictions();
        EXPECT_EQ(bool(fms.modPerf.stepPointFound), row.found) << row.room << " NM before T/D";
        if (row.found) {
            EXPECT_NEAR(fms.modPerf.stepPoint, tod - row.room, 1e-6) << "at once: the weight allows it";
        }
    }
}

// The fix just passed gets the time it was passed at the next run, in both
// plans; a time already there stays, and no other leg gets one.
TEST_F(Predictions, TimeOverThePassedFix) {
    for (FlightPlan* plan : {&rig.mod(), &act()}) plan->activeLegIndex = 3;
    fms.updatePredictions();
    const double now = zuluTimeSeconds(rig.aircraft);
    ASSERT_GT(now, 0.0);
    for (FlightPlan* plan : {&rig.mod(), &act()})
        for (int i = 0; i < plan->legCount(); ++i)
            EXPECT_EQ(plan->legs[i].predictedValue, i == 2 ? now : -1.0) << "leg " << i;
    act().legs[2].predictedValue = 100.0;
    fms.updatePredictions();
    EXPECT_EQ(act().legs[2].predictedValue, 100.0);
}

// A cruise of 100 NM or less gives no step point, whatever the step.
TEST_F(Predictions, NoStepOnAShortCruise) {
    fms.modPerf.cruiseAltitude = fms.actPerf.cruiseAltitude = 30000;
    fms.modPerf.stepAltitude = 32000;
    fms.updatePredictions();
    const PredictionSummary& plain = fms.modPerf.summaries[0];
    ASSERT_LE(plain.topOfDescent.distance - plain.topOfClimb.distance, 100.0f);
    EXPECT_EQ(fms.modPerf.stepPointFound, 0);
    EXPECT_EQ(pointsNamed(act(), "S/C"), 0);
}

namespace {

// An altitude constraint of the descent on a leg of the active plan.
void constrain(FlightPlanLeg& leg, std::int32_t altitude, std::int32_t kind = ALTITUDE_AT) {
    leg.vnav.altitudeValid = 1;
    leg.vnav.altitude = altitude;
    leg.vnav.altitudeType = kind;
    leg.vnav.altitudePhase = ALTITUDE_PHASE_DESCENT;
}

}  // namespace

// The descent path between two constraints 10 NM apart takes their angle,
// held between the preference's minimum and 7 degrees, or 6 where the lower
// constraint is 1000 ft or less; the angle goes into the leg that flies it.
TEST_F(Predictions, ConstraintPathAngles) {
    const float ten = 10.0f;
    struct Case {
        std::int32_t upper, lower;
        float expected;  // < 0: the angle itself
    } cases[] = {
        {3000 + 8544, 3000, 7.0f},  // 8 degrees
        {800 + 8544, 800, 6.0f},
        {3000 + 1061, 3000, vnavMinPathAngle},  // 1 degree
        {6500, 3000, -1.0f},
    };
    ASSERT_GT(vnavMinPathAngle, 1.0f);
    for (const Case& c : cases) {
        for (FlightPlan* plan : {&rig.mod(), &act()}) {
            constrain(plan->legs[12], c.upper);
            constrain(plan->legs[13], c.lower);
            plan->legs[13].vnav.pathAngle = 0;
            plan->recomputeGeometry();
        }
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) d->cruiseAltitude = 15000;
        fms.updatePredictions();
        const FlightPlan& plan = act();
        ASSERT_EQ(FmsPerf::profileLegCount(plan), 14);
        const float angle = c.expected < 0 ? flightPathAngle(float(c.upper), float(c.lower), ten) : c.expected;
        EXPECT_NEAR(plan.legs[13].vnav.pathAngle, angle, 1e-3) << c.upper << " to " << c.lower;
        EXPECT_EQ(plan.legs[12].vnav.predictedAltitude, c.upper);
        EXPECT_EQ(plan.legs[13].vnav.predictedAltitude, c.lower);
        EXPECT_EQ(plan.legs[13].vnav.predictedPhase, ALTITUDE_PHASE_DESCENT);
        // T/D lies before the upper constraint, far enough back to descend
        // from the cruise altitude to it on the plan's path angle.
        const double atUpper = endOf(plan, 12);
        const PredictionSummary& s = summary();
        EXPECT_LT(s.topOfDescent.distance, atUpper - 0.5);
        EXPECT_NEAR(atUpper - s.topOfDescent.distance,
                    distanceForAltitudeChange(15000.0f, float(c.upper), plan.defaultPathAngle), 0.5)
            << c.upper;
    }
}

// No leg ends at the destination (1600 ft): the path from it runs back over
// the 10 NM past the last fix on the plan's angle. From 10000 ft T/D lies
// among the legs; from 3000 ft the path reaches the cruise altitude within
// the stretch, so T/D lies beyond the last fix.
TEST_F(Predictions, TheStretchPastTheLastFix) {
    struct Case {
        std::int32_t cruise;
        bool beyondLastFix;
    } cases[] = {{10000, false}, {3000, true}};
    for (const Case& c : cases) {
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) d->cruiseAltitude = c.cruise;
        fms.updatePredictions();
        const FlightPlan& plan = act();
        ASSERT_FALSE(plan.destinationFound);
        ASSERT_FALSE(plan.descentStartFound);
        const int last = plan.legCount() - 1;
        const double lastFix = endOf(plan, last);
        ASSERT_NEAR(plan.totalDistance - lastFix, 10.0, 0.1) << "the stretch";
        const float angle = plan.defaultPathAngle;
        const double descent = distanceForAltitudeChange(float(c.cruise), 1600.0f, angle);
        EXPECT_NEAR(summary().topOfDescent.distance, plan.totalDistance - descent, 0.05) << c.cruise;
        EXPECT_EQ(summary().topOfDescent.distance > lastFix, c.beyondLastFix) << c.cruise;
        const float atLastFix = std::min(float(c.cruise), altitudeChangeAtAngle(1600.0f, 10.0f, angle));
        EXPECT_NEAR(plan.legs[last].vnav.predictedAltitude, atLastFix, 20.0f) << c.cruise;
    }
}

// An at-or-above constraint below the cruise altitude in the climb: the
// climb goes on past it over the rest of the leg, the leg keeps the altitude
// reached, and the walk goes on from the constraint altitude, so T/C comes
// no earlier than without it.
TEST_F(Predictions, ClimbPastAnAtOrAboveConstraint) {
    fms.updatePredictions();
    const float free = summary().topOfClimb.distance;
    for (FlightPlan* plan : {&rig.mod(), &act()}) {
        FlightPlanLeg& leg = plan->legs[0];
        leg.vnav.altitudeValid = 1;
        leg.vnav.altitude = 5000;
        leg.vnav.altitudeType = ALTITUDE_AT_OR_ABOVE;
        leg.vnav.altitudePhase = ALTITUDE_PHASE_CLIMB;
        plan->recomputeGeometry();
    }
    fms.updatePredictions();
    const FlightPlanLeg& first = act().legs[0];
    EXPECT_EQ(first.vnav.altitude, 5000);
    EXPECT_GT(first.vnav.predictedAltitude, 5000);
    EXPECT_LE(first.vnav.predictedAltitude, 10000);
    EXPECT_GE(summary().topOfClimb.distance, free - 0.5f);
    EXPECT_EQ(first.vnav.predictedPhase, ALTITUDE_PHASE_CLIMB);
}

// Past T/C the climb walk starts and stays at the cruise altitude: no T/C
// is placed and the first leg is flown level.
TEST_F(Predictions, AfterTopOfClimb) {
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) d->cruisePhase = 1;
    fms.updatePredictions();
    EXPECT_EQ(summary().topOfClimb.distance, 0.0f);
    EXPECT_EQ(pointsNamed(act(), "T/C"), 0);
    EXPECT_EQ(pointsNamed(act(), "T/D"), 1);
}

// The speed a climb leg shows is the speed at its fix. A fix low and near
// the runway is crossed at the takeoff climb's V2 + 20 kt (the MCP speed +
// 20 kt without V2); one 3600 ft up 8 NM out at the climb speed, though its
// leg starts low; and with the aircraft 3000 ft above the ground no fix is
// held to the takeoff speed.
TEST(PredictionsNearTheRunway, ClimbLegSpeedAtTheFix) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.aircraft->adc()->grossWeight = 100000;
    rig.build().origin("XALP").destination("XBRV");
    // Straight out from XALP (1400 ft) towards XBRV: 3 NM at or above 2400
    // ft, 8 NM at or above 5000 ft, then on to the destination.
    const double course = gcCourse(47.0, 8.0, 48.5, 11.0);
    for (double distance : {3.0, 8.0}) {
        double latitude = 0, longitude = 0;
        GcNav(47.0, 8.0).project(course, distance, latitude, longitude);
        rig.build().point(latitude, longitude);
    }
    rig.appendFixesTo(10, 48.5, 11.0);
    const std::int32_t constraints[] = {2400, 5000};
    for (int i = 0; i < 2; ++i) {
        VnavRecord& v = rig.mod().legs[i].vnav;
        v.altitudeValid = 1;
        v.altitude = constraints[i];
        v.altitudeType = ALTITUDE_AT_OR_ABOVE;
        v.altitudePhase = ALTITUDE_PHASE_CLIMB;
    }
    rig.mod().recomputeGeometry();
    rig.build().activate().exec();
    prepare(rig, 10000);  // a 250 kt climb
    rig.aircraft->autopilot()->setMcpIas(150);

    struct Case {
        const char* name;
        int v2;
        float radioAltitude;
        std::int32_t low, high;  // the 3 NM fix's speed, the 8 NM fix's
    } cases[] = {
        {"V2 142", 142, 0, 162, 250},
        {"no V2: the MCP speed", 0, 0, 170, 250},
        {"3000 ft above the ground", 142, 3000, 250, 250},
    };
    for (const Case& c : cases) {
        takeoffData.selectedV2 = c.v2;
        rig.aircraft->radAlt()->radioAltitude = c.radioAltitude;
        fms.updatePredictions();
        for (const FlightPlan* plan : {&rig.mod(), &rig.act()}) {
            ASSERT_EQ(plan->legs[0].vnav.predictedPhase, ALTITUDE_PHASE_CLIMB) << c.name;
            EXPECT_EQ(plan->legs[0].vnav.speed, c.low) << c.name;
            EXPECT_EQ(plan->legs[1].vnav.speed, c.high) << c.name;
        }
    }
    takeoffData.selectedV2 = 0;
    clearPerfTables();
}

// Climbing on a leg half way along the route: T/C lies ahead of the
// aircraft by the climb still to go, at the table's 60 s per 1000 ft from
// the present altitude to 10000 ft (at 250 kt, 260 to 300 kt true), and
// comes nearer as the aircraft climbs on; also at the start of a leg, and
// where a climb from the origin would have ended on the legs flown.
TEST_F(Predictions, TopOfClimbAheadWhileClimbingMidRoute) {
    struct Case {
        int leg;
        double along, altitude, seconds;
    } cases[] = {{3, 5.0, 4000, 360}, {4, 8.0, 7000, 180}, {6, 0.0, 8000, 120}, {5, 2.0, 9500, 30}};
    double lastAhead = 1e9;
    for (const Case& c : cases) {
        flyOn(c.leg, c.along, c.altitude, 300);
        fms.updatePredictions();
        const PredictionSummary& s = summary();
        const double here = endOf(act(), c.leg - 1) + c.along;
        const double ahead = s.topOfClimb.distance - here;
        EXPECT_NEAR(s.topOfClimb.time, c.seconds, 0.05 * c.seconds) << c.altitude;
        EXPECT_GT(ahead, s.topOfClimb.time / 3600.0 * 260.0) << c.altitude;
        EXPECT_LT(ahead, s.topOfClimb.time / 3600.0 * 300.0) << c.altitude;
        EXPECT_LT(ahead, lastAhead) << c.altitude;
        lastAhead = ahead;
        EXPECT_EQ(pointsNamed(act(), "T/C"), 1) << c.altitude;
        EXPECT_FLOAT_EQ(s.topOfClimbAltitude, 10000.0f) << c.altitude;
    }
}

// The fuel at the destination is what is in the tanks less what lies
// ahead, wherever the departure fuel was taken: the fuel burned since the
// last fix, climbing, in cruise or descending, is gone already and never
// comes back into the prediction.
TEST_F(Predictions, DestinationFuelFromTheFuelOnBoard) {
    struct Case {
        const char* phase;
        bool cruise, descent;
        int leg;
        double altitude;
    } cases[] = {{"climb", false, false, 3, 4000}, {"cruise", true, false, 7, 10000}, {"descent", true, true, 14, 3000}};
    for (const Case& c : cases) {
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->cruisePhase = c.cruise;
            d->descentPhase = c.descent;
        }
        const double tanks = fuelOnBoardLb(rig.aircraft);
        flyOn(c.leg, 5.0, c.altitude, 0);
        fms.updatePredictions();
        const float fromTanks = summary().destinationFuel;
        const float trip = float(tanks) - fromTanks;
        ASSERT_GT(trip, 50.0f) << c.phase;
        flyOn(c.leg, 5.0, c.altitude, 1000);
        fms.updatePredictions();
        // The walks weigh the departure fuel: 1 % of the trip, or 2 lb (ours).
        const float margin = std::max(0.01f * trip, 2.0f);
        EXPECT_NEAR(summary().destinationFuel, fromTanks, margin) << c.phase;
        EXPECT_NEAR(summary(true).destinationFuel, fromTanks, margin) << c.phase;
        EXPECT_LT(act().destinationFuel, tanks) << c.phase;
    }
}

// A descent restriction of 240 kt against a descent schedule of 290 kt
// adds 5 NM of level flight where the path reaches the restriction
// altitude: T/D moves 5 NM back. The unnamed point marks where the path
// comes down through 2000 ft above the restriction: VNAV's path aims at
// that height there, and the autopilot slows down from it.
TEST_F(Predictions, RestrictionDecelerationMovesTopOfDescent) {
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
        d->cruiseAltitude = 15000;
        d->descentTarget.cas[0] = 290;
    }
    fms.updatePredictions();
    const float without = summary().topOfDescent.distance;
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
        d->descentRestrictionAltitude = 10000;
        d->descentRestrictionSpeed = 240;
    }
    fms.updatePredictions();
    EXPECT_NEAR(without - summary().topOfDescent.distance, 5.0f, 0.05f);
    EXPECT_EQ(pointsNamed(act(), ""), 1);
    EXPECT_NEAR(alongPlanTo(act(), "") - summary().topOfDescent.distance,
                distanceForAltitudeChange(15000.0f, 12000.0f, act().defaultPathAngle), 0.05);
}

// A path that ends above the restriction altitude (its first descent leg
// at 12000 ft, 10000 ft the restriction's) never crosses it: no level part
// to slow down, T/D where it is without the restriction and no "T/D-".
TEST_F(Predictions, NoDecelerationAboveTheRestriction) {
    for (FlightPlan* plan : {&rig.mod(), &act()}) {
        constrain(plan->legs[13], 12000);
        plan->recomputeGeometry();
    }
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
        d->cruiseAltitude = 15000;
        d->descentTarget.cas[0] = 290;
    }
    fms.updatePredictions();
    ASSERT_TRUE(act().descentStartFound);
    ASSERT_EQ(act().descentStartIndex, 13);
    const float without = summary().topOfDescent.distance;
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
        d->descentRestrictionAltitude = 10000;
        d->descentRestrictionSpeed = 240;
    }
    fms.updatePredictions();
    EXPECT_NEAR(summary().topOfDescent.distance, without, 0.01f);
    for (const FlightPlanLeg& leg : act().legs)
        for (const PilotPoint& p : leg.pseudoWaypoints) EXPECT_NE(p.ident.rfind("T/D-", 0), 0u) << p.ident;
}

// TO/GA on the runway moves the FMS position to the origin runway only
// below 5 kt; in flight it does nothing outside a go-around.
TEST_F(Predictions, TakeoffGoAroundOnTheRunway) {
    for (FlightPlan* plan : {&rig.mod(), &act()}) {
        plan->org.kind = WAYPOINT_RUNWAY;
        plan->orgRwy.latitude = 47.01;
        plan->orgRwy.longitude = 8.02;
    }
    rig.aircraft->autopilot()->pitchMode = PITCH_TOGA;
    rig.aircraft->mechanisation()->onGround = 1;
    struct Case {
        double groundSpeed;
        bool moved;
    } cases[] = {{3.0, true}, {6.0, false}, {std::nan(""), false}};
    for (const Case& c : cases) {
        fmsPosition.latitude = 47.0;
        fmsPosition.longitude = 8.0;
        rig.aircraft->gps()->groundSpeed = c.groundSpeed;
        fms.alignPositionToRunway();
        EXPECT_EQ(fmsPosition.latitude == 47.01 && fmsPosition.longitude == 8.02, c.moved) << c.groundSpeed;
    }
    rig.aircraft->mechanisation()->onGround = 0;
    rig.aircraft->gps()->groundSpeed = 0;
    fmsPosition.latitude = 47.0;
    const std::string before = RouteRig::idents(act());
    fms.alignPositionToRunway();
    EXPECT_EQ(fmsPosition.latitude, 47.0);
    EXPECT_EQ(RouteRig::idents(act()), before);
}

// A go-around on the approach: the missed approach becomes the departure
// (part 2) from the destination, the approach up to the runway leg goes,
// the cruise altitude is the MCP altitude, the destination + 1500 ft or a
// missed-approach constraint, whichever is highest, and the phases start
// again. Without a runway fix in the approach its last leg stands in.
TEST_F(Predictions, GoAroundRebuild) {
    struct Case {
        bool runwayFix;
        float mcp;
        std::int32_t missedConstraint, cruise;
    } cases[] = {
        {true, 2000.0f, 0, 1600 + 1500},
        {true, 5000.0f, 0, 5000},
        {false, 2000.0f, 6000, 6000},
    };
    for (const Case& c : cases) {
        // Legs 10-11 the approach, 12-14 the missed approach.
        for (int i = 0; i < act().legCount(); ++i) {
            FlightPlanLeg& leg = act().legs[i];
            leg.trmLeg.procKind = i < 10 ? PROC_STAR : i < 12 ? PROC_FINAL_APPROACH : PROC_MISSED_APPROACH;
            leg.wpt.kind = WAYPOINT_FIX;
            leg.vnav.altitudeValid = 0;
        }
        if (c.runwayFix) act().legs[11].wpt.kind = WAYPOINT_RUNWAY;
        if (c.missedConstraint) constrain(act().legs[13], c.missedConstraint, ALTITUDE_AT_OR_ABOVE);
        act().activeLegIndex = 10;
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) d->cruisePhase = d->descentPhase = 1;
        rig.aircraft->mechanisation()->onGround = 0;
        rig.aircraft->autopilot()->pitchMode = PITCH_GO_AROUND;
        rig.aircraft->autopilot()->mcpAltitude = c.mcp;
        const int before = act().legCount();
        fms.alignPositionToRunway();
        EXPECT_EQ(act().legCount(), before - 12) << c.runwayFix;
        EXPECT_EQ(act().activeLegIndex, 0);
        EXPECT_EQ(act().flownDistance, 0.0);
        EXPECT_EQ(act().org.ident, "XBRV");
        EXPECT_EQ(fms.actPerf.cruiseAltitude, c.cruise) << c.runwayFix << " " << c.mcp;
        EXPECT_EQ(fms.actPerf.cruisePhase, 0);
        EXPECT_EQ(fms.actPerf.descentPhase, 0);
        for (const FlightPlanLeg& leg : act().legs) EXPECT_EQ(leg.trmLeg.procKind, PROC_SID);
        // The active route copied into the modified one.
        EXPECT_EQ(RouteRig::idents(rig.mod()), RouteRig::idents(act()));
        // Back to the full route for the next case.
        rig.build().origin("XALP").destination("XBRV");
        rig.appendFixesTo(15, 48.5, 11.0);
        rig.build().activate().exec();
        prepare(rig, 10000);
    }
}

// The FMS runs its predictions when a plan changed and PERF INIT is
// complete, or once a minute whatever; each frame's fuel goes to the
// active leg.
TEST_F(Predictions, WhenThePredictionsRun) {
    fms.updatePredictions();
    const std::int32_t first = fms.modPerf.lastPredictionTime;
    act().changed = 1;
    fms.modPerf.zeroFuelWeight = -1;  // incomplete
    fms.updateFuelAndWeight();
    EXPECT_EQ(fms.modPerf.lastPredictionTime, first);
    EXPECT_EQ(act().changed, 0);
    fms.modPerf.zeroFuelWeight = fms.actPerf.zeroFuelWeight;
    act().changed = 1;
    rig.bed.runFor(0.5);
    fms.updateFuelAndWeight();
    EXPECT_NE(fms.modPerf.lastPredictionTime, first);
    const std::int32_t second = fms.modPerf.lastPredictionTime;
    fms.modPerf.zeroFuelWeight = -1;
    fms.updateFuelAndWeight();
    EXPECT_EQ(fms.modPerf.lastPredictionTime, second);
    fms.modPerf.lastPredictionTime = second - 60000;
    fms.updateFuelAndWeight();
    EXPECT_NE(fms.modPerf.lastPredictionTime, second - 60000);
}

// The simulator's wind at the cruise altitude goes into each cruise leg
// from the active one on; other legs keep theirs.
TEST_F(Predictions, CruiseLegWindsFromTheSimulator) {
    fms.updatePredictions();
    FlightPlan& plan = rig.mod();
    for (FlightPlanLeg& leg : plan.legs) leg.windDirection = leg.windSpeed = -1;
    plan.activeLegIndex = 3;
    auto& air = rig.bed.sim().world().atmosphere.state;
    air.windFrom = 270.6;
    air.windKnots = 45.9;
    fms.loadCruiseLegWinds();
    int loaded = 0;
    for (int i = 0; i < plan.legCount(); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        const bool expected = i >= 3 && leg.cruiseFlag;
        loaded += expected;
        EXPECT_EQ(leg.windDirection, expected ? 270 : -1) << "leg " << i;
        EXPECT_EQ(leg.windSpeed, expected ? 45 : -1) << "leg " << i;
    }
    EXPECT_GT(loaded, 3);
}

// REQUEST on RTE DATA asks the simulator's weather for the cruise legs'
// winds; EXEC makes them active. Each cruise leg then shows the wind in
// large characters, and the cruise is predicted in it: a wind from 330°
// across a route to the north-east slows the aircraft over the ground.
TEST_F(Predictions, RequestedCruiseWindsAreShownExecutedAndFlownInThePredictions) {
    fms.updatePredictions();
    const FlightPlan& plan = act();
    int cruise = -1;
    for (int i = plan.activeLegIndex; i < plan.legCount() && cruise < 0; ++i)
        if (plan.legs[i].cruiseFlag && plan.legs[i].distance > 5) cruise = i;
    ASSERT_GE(cruise, 0) << "a cruise leg";
    const double calmTime = plan.legs[cruise].tfd.time;
    ASSERT_LT(plan.legs[cruise].windDirection, 0) << "no wind of its own yet";

    auto& air = rig.bed.sim().world().atmosphere.state;
    air.windFrom = 330;
    air.windKnots = 40;
    fms.pressKey(KEY_LEGS);
    fms.pressKey(KEY_1R + 5);  // RTE DATA
    ASSERT_EQ(fms.page, PAGE_RTE_DATA);
    fms.pressKey(KEY_1R + 5);  // REQUEST
    EXPECT_TRUE(fms.isExecLit());
    fms.pressKey(KEY_EXEC);
    EXPECT_FALSE(fms.route.modPending);

    const FlightPlanLeg& leg = act().legs[cruise];
    EXPECT_EQ(leg.windDirection, 330);
    EXPECT_EQ(leg.windSpeed, 40);
    EXPECT_GT(leg.tfd.time, calmTime * 1.02) << "the leg's time in the wind";

    // The leg's line on its RTE DATA page.
    const int ahead = cruise - act().activeLegIndex;
    for (int p = 0; p < ahead / 5; ++p) fms.pressKey(KEY_NEXT_PAGE);
    const int row = 2 * (ahead % 5 + 1);
    fms.renderPage();
    const std::string line = FmsRig::row(row);
    EXPECT_EQ(line.substr(0, leg.wpt.ident.size()), leg.wpt.ident);
    EXPECT_EQ(line.substr(line.size() - 8), "330\xB0/ 40");
    for (int c = CDU_COLUMNS - 8; c < CDU_COLUMNS; ++c)
        EXPECT_EQ(cduScreen[row * CDU_COLUMNS + c].size, CDU_LARGE) << "column " << c;
}

// In a plan with a first descent leg, a 250 kt constraint met at a descent
// speed of 280 kt takes 4.5 NM to slow down: its speed-constraint distance,
// and "DECEL" that far before its fix. A level stretch between two descent
// constraints begins its descent at "T/D-" and the altitude.
TEST_F(Predictions, DecelerationAndLevelStretchPoints) {
    for (FlightPlan* plan : {&rig.mod(), &act()}) {
        constrain(plan->legs[8], 8000);
        constrain(plan->legs[13], 3000);
        plan->legs[13].vnav.speedValid = 1;
        plan->legs[13].vnav.speed = 250;
        plan->recomputeGeometry();
    }
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
        d->cruiseAltitude = 15000;
        d->descentTarget.cas[0] = 280;
    }
    fms.updatePredictions();
    const FlightPlan& plan = act();
    ASSERT_TRUE(plan.descentStartFound);
    const FlightPlanLeg& slowed = plan.legs[13];
    EXPECT_NEAR(slowed.vnav.speedValue, 4.5, 1e-4);
    ASSERT_EQ(pointsNamed(plan, "DECEL"), 1);
    for (const PilotPoint& p : slowed.pseudoWaypoints)
        if (p.ident == "DECEL") {
            EXPECT_NEAR(gcDistance(p.latitude, p.longitude, slowed.wpt.latitude, slowed.wpt.longitude), 4.5, 0.05);
        }
    EXPECT_EQ(pointsNamed(plan, "T/D-8000"), 1);
    std::string names;
    for (const FlightPlanLeg& leg : plan.legs)
        for (const PilotPoint& p : leg.pseudoWaypoints) names += "[" + p.ident + "]";
    EXPECT_EQ(names, "[T/C][T/D][T/D-8000][DECEL]");
}

// Damaged inputs end in finite figures and no step point: a cruise speed of
// nothing (the step search would never move on), a cruise altitude far above
// any table, a leg without a finite length.
TEST_F(Predictions, DamagedInputs) {
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
        d->cruiseTarget.cas[0] = 0;
        d->cruiseTarget.mach[0] = 0;
        d->stepAltitude = 12000;
    }
    fms.updatePredictions();
    EXPECT_EQ(fms.modPerf.stepPointFound, 0);

    prepare(rig, 100000);
    fms.updatePredictions();
    EXPECT_TRUE(std::isfinite(summary().topOfClimb.distance));
    EXPECT_LE(summary().topOfClimbAltitude, 100000.0f);

    prepare(rig, 10000);
    for (FlightPlan* plan : {&rig.mod(), &act()}) plan->legs[5].distance = std::nan("");
    fms.updatePredictions();
    const PredictionSummary& s = summary();
    for (float value : {s.topOfClimb.distance, s.topOfDescent.distance, s.tripFuel, s.destinationFuel})
        EXPECT_TRUE(std::isfinite(value));
}
