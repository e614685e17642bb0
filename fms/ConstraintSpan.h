#pragma once

#include <cstdint>

class FlightPlan;

// The legs from the active one up to the next constraint that matters, as
// the path descent reads them: their length, the stretch of it flown above the
// altitude the path aims at, and that altitude (ft).
struct ConstraintSpan {
    double distance = 0.0;
    double pathLength = 0.0;
    double altitude = 0.0;
};

// The span over legs first..last, worked out again only when the legs, or
// which they are, change: the path descent asks for it every tick.
class ConstraintSpans {
public:
    ConstraintSpan of(const FlightPlan& plan, int first, int last);

private:
    static ConstraintSpan walk(const FlightPlan& plan, int first, int last);
    const FlightPlan* plan_ = nullptr;
    std::uint64_t revision_ = 0;
    int first_ = -1, last_ = -1;
    ConstraintSpan span_;
};
