#pragma once

#include <cstdint>
#include <deque>

// A filter stepped with its time step: first-order lag (kind 0), second-order
// lag (kind 1), running average over the window (kind 2) or rate limiter
// (kind 3). Outputs start from 0, so a new filter ramps up to its input.
class SignalFilter {
public:
    SignalFilter(std::int32_t kind, double tau, std::int32_t windowLength, double rate);
    SignalFilter(const SignalFilter& other);
    SignalFilter& operator=(const SignalFilter& other);
    ~SignalFilter();

    // One step of dt seconds with input x; returns the new output. dt <= 0
    // keeps the output.
    double update(double dt, double x);

    double tau;                 // time constant, seconds
    std::int32_t windowLength;  // inputs kept
    double rate;                // rate limit per second
    std::deque<double> outputs;  // newest first
    std::deque<double> inputs;   // newest first
    std::int32_t kind;
};
