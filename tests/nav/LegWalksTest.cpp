// The searches along a plan answer from what they gathered of its legs once
// per revision; each answer must be the one a walk over the legs gives, on
// any plan a route or a damaged saved flight can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "nav/FlightPlan.h"
#include "tests/support/FakePlanServices.h"

namespace {

struct Found {
    bool found = false;
    double distance = 0.0;
    int index = 0;
};

// The search as the crew's plan is read: legs passed up to from, then the
// first constraint that counts at or after the active leg, unless a leg ends
// beyond to first.
Found walkedLegAtDistance(const FlightPlan& plan, double from, double to, int phase) {
    Found r;
    double end = 0.0, fromActive = 0.0;
    for (int i = 0; i < plan.legCount(); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        end += leg.distance;
        if (i >= plan.activeLegIndex) fromActive += leg.distance;
        if (!(end > from)) continue;
        r.distance = fromActive;
        if (end > to) return r;
        if (i < plan.activeLegIndex || !leg.vnav.altitudeValid) continue;
        const VnavRecord& v = leg.vnav;
        const bool counts = phase == ALTITUDE_PHASE_CLIMB
                                ? v.altitudeType != ALTITUDE_AT_OR_ABOVE
                                : v.altitudeType != ALTITUDE_AT_OR_BELOW || v.predictedAltitude < 1 ||
                                      std::int64_t{v.predictedAltitude} + 200 >= v.altitude;
        if (counts) {
            r.found = true;
            r.index = i;
            return r;
        }
    }
    return r;
}

int walkedRelevantLeg(const FlightPlan& plan, double baro) {
    for (int i = std::max(plan.activeLegIndex, 0); i < plan.legCount(); ++i) {
        const VnavRecord& v = plan.legs[i].vnav;
        if (v.altitudeValid && (v.altitudeType != ALTITUDE_AT_OR_BELOW || v.altitude < baro)) return i;
    }
    return plan.activeLegIndex;
}

TEST(LegWalks, GatheredSearchesAnswerAsAWalkOverTheLegs) {
    FakePlanServices services;
    std::mt19937 random(7);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double lengths[] = {0.0, 2.5, 10.0, 10.0, 37.25, -1.0, nan};
    const double places[] = {-1.0, 0.0, 2.5, 10.0, 12.5, 20.0, 47.25, 60.0, 1e9, nan};
    const int types[] = {ALTITUDE_AT, ALTITUDE_AT_OR_ABOVE, ALTITUDE_AT_OR_BELOW, ALTITUDE_WINDOW};
    const std::int32_t predicted[] = {0, 7000, 7900, 8100, 9000, std::numeric_limits<std::int32_t>::max()};
    for (int round = 0; round < 400; ++round) {
        FlightPlan plan;
        const int count = pick(12);
        // Now and then a damaged length (negative, not a number) among them.
        const bool damaged = pick(4) == 0;
        for (int i = 0; i < count; ++i) {
            FlightPlanLeg leg;
            leg.distance = lengths[pick(damaged ? 7 : 5)];
            if (pick(2)) {
                leg.vnav.altitudeValid = 1;
                leg.vnav.altitude = 8000;
                leg.vnav.altitudeType = types[pick(4)];
                leg.vnav.predictedAltitude = predicted[pick(6)];
            }
            plan.legs.push_back(leg);
        }
        plan.activeLegIndex = pick(count + 3) - 1;
        plan.legsChanged();
        // The same plan asked again after its active leg moves, and after an
        // announced change of a leg.
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 1) ++plan.activeLegIndex;
            if (pass == 2 && count > 0) {
                plan.legs[pick(count)].vnav.altitudeValid ^= 1;
                plan.legsChanged();
            }
            const std::string where = "round " + std::to_string(round) + " pass " + std::to_string(pass);
            for (double from : places)
                for (double to : places)
                    for (int phase : {ALTITUDE_PHASE_CLIMB, ALTITUDE_PHASE_DESCENT}) {
                        Found got;
                        got.found = plan.findLegAtDistance(from, to, got.distance, got.index, phase);
                        const Found walked = walkedLegAtDistance(plan, from, to, phase);
                        ASSERT_EQ(got.found, walked.found) << where << " from " << from << " to " << to;
                        ASSERT_EQ(got.index, walked.index) << where << " from " << from << " to " << to;
                        if (std::isnan(walked.distance))
                            ASSERT_TRUE(std::isnan(got.distance)) << where;
                        else
                            ASSERT_EQ(got.distance, walked.distance) << where << " from " << from << " to " << to;
                    }
            for (double baro : {0.0, 7999.0, 8000.0, 8001.0, 41000.0}) {
                services.altitude = baro;
                ASSERT_EQ(plan.nextRelevantConstraintLeg(), walkedRelevantLeg(plan, baro)) << where << " at " << baro;
            }
        }
    }
}

}  // namespace
