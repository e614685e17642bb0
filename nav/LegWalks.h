#pragma once

#include <cstdint>
#include <vector>

class FlightPlan;
struct VnavRecord;

// Whether a search along the plan for the phase (1 the climb, any other the
// descent) stops at a leg's constraint: valid, not at-or-above in the climb,
// not an at-or-below the predictions meet with more than 200 ft to spare in
// the descent.
bool constraintCounts(const VnavRecord& vnav, int phase);

// A gathered answer that differs from a walk over the legs: a writer of the
// legs did not say it changed them. Builds that check (LOGIC_CHECK_PLAN_CACHES)
// ask both and stop here.
[[noreturn]] void legsChangedUnannounced(const char* search, double gathered, double walked);

// What the searches along a plan read of its legs, gathered once for each
// revision of the legs and each active leg: the searches run every tick, and
// a plan of 150 legs then costs a tick what one of five does.
class LegWalks {
public:
    // Gathered anew when the plan's revision or active leg is not the one
    // these were gathered for.
    void bring(const FlightPlan& plan);

    // As FlightPlan::findLegAtDistance; false from usable() when a leg's
    // distance is not a finite length, and the plan's own walk answers.
    bool usable() const { return ordered_; }
    bool findLegAtDistance(double from, double to, double& distance, int& index, int phase) const;
    // As FlightPlan::nextRelevantConstraintLeg at the baro altitude (ft).
    int nextRelevantConstraintLeg(double baroAltitude) const;

private:
    std::uint64_t revision_ = 0;
    int active_ = 0, count_ = -1;
    bool ordered_ = false;
    std::vector<double> end_;         // NM from the first leg's start to each leg's end
    std::vector<double> fromActive_;  // NM from the active leg's start to each leg's end; 0 before it
    // The first leg at or after each (and at or after the active leg) whose
    // constraint a search for the climb, or for the descent, stops at.
    std::vector<int> nextClimb_, nextDescent_;
    // From the first active leg, the constrained legs up to the first that is
    // not at-or-below: their index and the altitude below which they count.
    struct Ceiling {
        int index;
        bool atOrBelow;
        std::int32_t altitude;
    };
    std::vector<Ceiling> ceilings_;
};
