/*
 * The first sample seeds lastInput. Each later one gives a raw rate and a smoothed rate, and
 * projects the value lead time ahead.
 */
#include "core/TrendPredictor.h"

namespace {
constexpr double kNoSample = 999999999.9;
}

TrendPredictor::TrendPredictor(double leadTime_, double weight_)
    : lastInput(kNoSample), smoothedRate(0), leadTime(leadTime_), weight(weight_), input(0), output(0) {}

double TrendPredictor::update(double dt, double value) {
    input = value;
    if (lastInput >= 999999999.0) lastInput = value;
    if (dt <= 0) {
        output = value;
        return value;
    }
    double rate = (value - lastInput) / dt;
    // With dt 0.1 the smoothed rate moves a tenth of the way to the raw rate. A dt of 1 s or more
    // takes the raw rate outright.
    smoothedRate = dt < 1 ? (1 - dt) * smoothedRate + dt * rate : rate;
    output = value + leadTime * ((1 - weight) * smoothedRate + weight * rate);
    lastInput = value;
    return output;
}
