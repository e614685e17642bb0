/*
 * Steps one of four filters over an input window and an output history, both kept newest first in
 * deques. Each call records the input first. For a valid kind and a positive dt it then derives
 * the new output from the previous ones. It trims the outputs to what that kind reads: two for the
 * second-order lag, one otherwise.
 */
#include "core/SignalFilter.h"

#include <numeric>

SignalFilter::SignalFilter(std::int32_t kind_, double tau_, std::int32_t windowLength_, double rate_)
    : tau(tau_),
      windowLength(windowLength_),
      rate(rate_),
      outputs(2, 0.0),
      inputs(windowLength_ > 0 ? static_cast<std::size_t>(windowLength_) : 0, 0.0),
      kind(kind_) {}

SignalFilter::SignalFilter(const SignalFilter& other) = default;
SignalFilter& SignalFilter::operator=(const SignalFilter& other) = default;
SignalFilter::~SignalFilter() = default;

double SignalFilter::update(double dt, double x) {
    std::size_t keep = windowLength > 0 ? static_cast<std::size_t>(windowLength) : 0;
    // The input is stored before the early return, so the window keeps filling even when the step
    // itself is skipped.
    inputs.push_front(x);
    while (inputs.size() > keep) inputs.pop_back();

    if (dt <= 0 || kind < 0 || kind > 3) return outputs.front();

    double y0 = outputs.front();
    double y;
    std::size_t outputsKept = 1;
    switch (kind) {
    case 0: {
        // a = dt / (tau + dt): with tau 1 s and dt 0.1 s, a ≈ 0.091. With tau 0, a is 1 and the
        // output follows x at once.
        double a = 1 / (tau / dt + 1);
        y = a * x + (1 - a) * y0;
        break;
    }
    case 1: {
        double a = 1 / (tau / dt + 1);
        double b = 1 - a;
        double y1 = outputs.size() > 1 ? outputs[1] : 0.0;
        // Two equal first-order lags in series, folded into one recurrence over the last two
        // outputs. A missing second output counts as 0.
        y = a * a * x + 2 * b * y0 - b * b * y1;
        outputsKept = 2;
        break;
    }
    case 2:
        // The mean of the window, zeros included until it has filled.
        y = inputs.empty() ? x : std::accumulate(inputs.begin(), inputs.end(), 0.0) / inputs.size();
        break;
    default: {
        // For example, rate 2 and dt 0.5 allow a move of 1 per step, so from 0 toward 3 the output
        // becomes 1.
        double limit = dt * rate;
        if (y0 - x > limit) y = y0 - limit;
        else if (y0 - x < -limit) y = y0 + limit;
        else y = x;
        break;
    }
    }
    outputs.push_front(y);
    while (outputs.size() > outputsKept) outputs.pop_back();
    return outputs.front();
}
