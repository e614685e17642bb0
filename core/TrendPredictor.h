#pragma once

#include <type_traits>

// Projects a value ahead by its lead time from a blend of its smoothed and its
// raw rate of change.
struct TrendPredictor {
    TrendPredictor(double leadTime, double weight);

    // One sample after dt seconds; returns the projected value.
    double update(double dt, double value);

    double lastInput;  // 999999999.9 until the first sample
    double smoothedRate;
    double leadTime;
    double weight;  // share of the raw rate in the blend
    double input;   // current input
    double output;
};

static_assert(std::is_standard_layout_v<TrendPredictor> && sizeof(TrendPredictor) == 6 * sizeof(double));
