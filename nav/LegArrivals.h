#pragma once

#include <cstdint>
#include <vector>

class FlightPlan;

// When the plan's fixes from the active leg on are reached, kept as each
// leg's time from an anchor leg and the time the anchor is reached: the
// times between legs change only with the legs, so only the anchor's time
// moves each tick.
class LegArrivals {
public:
    // Lays the legs from the active one on again where the legs, the active
    // leg, the anchor or the kind of times changed. Predicted: each leg's
    // predicted time; else its distance, timed at the ground speed. The legs
    // then keep the time they were last given in their own arrivalTime, which
    // is read where the new lay does not reach (the legs behind the active
    // one). False without an active leg: the times stay as they were.
    bool lay(FlightPlan& plan, int anchor, bool predicted);
    // The anchor's time (seconds of the day, -1 unknown) and the ground speed
    // (kt) that times the legs when they have no predicted times.
    void setAnchorTime(double seconds, double groundSpeed);
    // Whether leg i is laid, and its time, seconds of the day: negative when unknown.
    bool covers(int i) const { return i >= first_ && i - first_ < int(offsets_.size()); }
    double at(int i) const;

private:
    std::uint64_t revision_ = 0;
    int first_ = -1, anchor_ = -1, anchorIndex_ = -1, count_ = -1;
    bool predicted_ = false;
    double anchorTime_ = -1.0;
    double secondsPerUnit_ = -1.0;  // 1 for predicted times; 3600 / ground speed for distances
    std::vector<double> offsets_;   // by leg from first_, seconds or NM from the anchor; NaN unknown
};
