/*
 * Unit tests for the PID and PI controllers, the signal filter and the trend predictor. Each test
 * drives a fresh object through update calls with fixed time steps and compares the returned
 * output, and the public state fields, with values worked out by hand. The PID constructor
 * arguments, as the tests' own comments use them, are K, alpha, the proportional and derivative
 * weights, Ti, Td, then the lower and upper output limits. Update takes the time step, the process
 * value, the set point and the two input scales.
 */
#include "core/PiController.h"
#include "core/PidController.h"
#include "core/SignalFilter.h"
#include "core/TrendPredictor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The output starts at 0 and is clamped into the limits: it stays 0 within [-1, 1], is raised to
// 0.2 with [0.2, 1], and is lowered to -1 with [-2, -1].
TEST(PidController, ConstructionRaisesOrLowersTheOutputIntoItsLimits) {
    EXPECT_EQ(PidController(1, 0.1, 1, 0, 1, 0, -1, 1).output, 0);
    EXPECT_EQ(PidController(1, 0.1, 1, 0, 1, 0, 0.2, 1).output, 0.2);
    EXPECT_EQ(PidController(1, 0.1, 1, 0, 1, 0, -2, -1).output, -1);
    PidController pid(1, 0.1, 1, 0, 1, 0, 0.2, 1);
    EXPECT_EQ(pid.previousOutput, 0);
    EXPECT_EQ(pid.pvScale, 1.0);
    EXPECT_EQ(pid.spScale, 1.0);
}

// Proportional only (Ti 0, Td 0): each step adds K times the change of error.
TEST(PidController, IncrementPastALimitIsDroppedWhole) {
    PidController pid(1, 0.1, 1, 0, 0, 0, -1, 1);
    // The error goes from 0 to 0.5, so the output rises from 0 to 0.5.
    EXPECT_DOUBLE_EQ(pid.update(0.1, 0, 0.5, 1, 1), 0.5);
    // +1.5 would reach 2.0: the output stays exactly where it was, not at 1.
    EXPECT_DOUBLE_EQ(pid.update(0.1, 0, 2.0, 1, 1), 0.5);
    EXPECT_DOUBLE_EQ(pid.update(0.1, 0, 2.0, 1, 1), 0.5);
    // The error history moved on, so coming back lowers the output by 1.
    EXPECT_DOUBLE_EQ(pid.update(0.1, 0, 1.0, 1, 1), -0.5);
    // -1.0 would reach -1.5: dropped.
    EXPECT_DOUBLE_EQ(pid.update(0.1, 0, 0.0, 1, 1), -0.5);
}

// With a zero time step the output and error history stay as they were, while the new inputs and
// scales are still stored.
TEST(PidController, ZeroTimeStepOnlyRecordsTheRawInputs) {
    PidController pid(1, 0.1, 1, 0, 0, 0, -10, 10);
    pid.update(0.1, 1, 2, 1, 1);
    PidController before = pid;
    pid.update(0, 3, 4, 5, 6);
    EXPECT_EQ(pid.output, before.output);
    EXPECT_EQ(pid.previousError, before.previousError);
    EXPECT_EQ(pid.processValue, 3);
    EXPECT_EQ(pid.setPoint, 4);
    EXPECT_EQ(pid.pvScale, 5);
    EXPECT_EQ(pid.spScale, 6);
}

// processValue and setPoint are stored after scaling, as 2 * 0.5 and 3 * 2.
TEST(PidController, ScalesTheInputsAndKeepsThemScaled) {
    PidController pid(1, 0.1, 1, 0, 0, 0, -10, 10);
    EXPECT_DOUBLE_EQ(pid.update(0.1, 2, 3, 0.5, 2), 5.0);  // 3*2 - 2*0.5
    EXPECT_EQ(pid.processValue, 1.0);
    EXPECT_EQ(pid.setPoint, 6.0);
}

TEST(PidController, IntegralAddsKTimesErrorTimesDtOverTi) {
    PidController pid(2, 0.1, 1, 0, 0.5, 0, -100, 100);
    // Later steps add only the integral term, 2 * 1 * 0.1 / 0.5 = 0.4, because the error stays at
    // 1 and the proportional change is 0.
    EXPECT_DOUBLE_EQ(pid.update(0.1, 0, 1, 1, 1), 2.4);  // 2 * (1 + 1 * 0.1 / 0.5)
    EXPECT_DOUBLE_EQ(pid.update(0.1, 0, 1, 1, 1), 2.8);
    EXPECT_DOUBLE_EQ(pid.update(0.1, 0, 1, 1, 1), 3.2);
}

// Derivative only (wp 0, so the proportional error stays 0): the output
// follows the filtered derivative error.
TEST(PidController, FilteredDerivative) {
    PidController pid(1, 0.5, 0, 1, 0, 1, -100, 100);
    // r = dt / (alpha * Td) = 2; o = (1 * 2 + 0) / 3.
    EXPECT_DOUBLE_EQ(pid.update(1, 0, 1, 1, 1), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(pid.d1, 2.0 / 3.0);
}

TEST(PidController, ZeroFilterTimeLeavesTheDerivativeUnfiltered) {
    // alpha 0 gives a filter time of 0. The output must stay finite and equal to the second
    // difference of the error: 1 on the step, then 0.
    PidController pid(1, 0, 0, 1, 0, 1, -100, 100);
    const double expected[] = {1, 0, 0, 0};  // second difference of a step
    for (double e : expected) {
        double out = pid.update(1, 0, 1, 1, 1);
        ASSERT_TRUE(std::isfinite(out));
        EXPECT_DOUBLE_EQ(out, e);
    }
}

TEST(PidController, ResetSetsTheOutputAndClearsTheHistories) {
    PidController pid(1, 0.1, 1, 1, 1, 0.1, -10, 10);
    pid.update(0.1, 0, 1, 1, 1);
    // The output and the previous output become the given value; the error and derivative
    // histories are zeroed.
    pid.reset(0.25);
    EXPECT_EQ(pid.output, 0.25);
    EXPECT_EQ(pid.previousOutput, 0.25);
    EXPECT_EQ(pid.previousError, 0);
    EXPECT_EQ(pid.d1, 0);
    EXPECT_EQ(pid.d2, 0);
}

TEST(PiController, OutputIsClampedButTheIntegralKeepsGrowing) {
    PiController pi(1, 1, -1, 1);
    // The error of 2 is summed into integral with no clamp (2, then 4), while the output stops at
    // the limit of 1.
    EXPECT_EQ(pi.update(1, 0, 2, 0, 1, 1), 1);
    EXPECT_EQ(pi.integral, 2);
    EXPECT_EQ(pi.update(1, 0, 2, 0, 1, 1), 1);
    EXPECT_EQ(pi.integral, 4);
    // The wound-up sum holds the output at the limit after the error reverses.
    EXPECT_EQ(pi.update(1, 0, -1, 0, 1, 1), 1);
    EXPECT_EQ(pi.integral, 3);
}

TEST(PiController, FeedForwardAndScales) {
    PiController pi(2, 0, -100, 100);
    EXPECT_EQ(pi.update(0.1, 4, 3, 5, 0.5, 2), 5 + 2 * (6 - 2));
    EXPECT_EQ(pi.processValue, 2);
    EXPECT_EQ(pi.setPoint, 6);
    EXPECT_EQ(pi.feedForward, 5);
    EXPECT_EQ(pi.pvScale, 1.0);
    // A constructed output of 0 is raised to the lower limit of 0.5.
    EXPECT_EQ(PiController(1, 0, 0.5, 1).output, 0.5);
}

TEST(SignalFilter, LagStepResponse) {
    // tau 1 s, dt 0.1 s: a = 1/11, so after n steps y = 1 - (10/11)^n.
    SignalFilter lag(0, 1.0, 1, 0);
    for (int n = 1; n <= 30; ++n) {
        // Each step moves the output 1/11 of the way to the input.
        double y = lag.update(0.1, 1.0);
        EXPECT_NEAR(y, 1 - std::pow(10.0 / 11.0, n), 1e-12) << "step " << n;
    }
}

TEST(SignalFilter, LagWithoutTimeConstantPassesTheInput) {
    SignalFilter lag(0, 0.0, 1, 0);
    EXPECT_EQ(lag.update(0.05, 3.5), 3.5);
    EXPECT_EQ(lag.update(0.05, -2.0), -2.0);
}

TEST(SignalFilter, SecondOrderStepResponse) {
    // Kind 1 applies two lags in series, each with a = 1 / (0.3 / 0.1 + 1) = 0.25, so the first
    // output is a * a. The input window is 20 samples long.
    SignalFilter filter(1, 0.3, 20, 0);
    const double a = 1 / (0.3 / 0.1 + 1), b = 1 - a;
    EXPECT_DOUBLE_EQ(filter.update(0.1, 1), a * a);
    EXPECT_DOUBLE_EQ(filter.update(0.1, 1), a * a + 2 * b * a * a);
    for (int n = 0; n < 200; ++n) filter.update(0.1, 1);
    EXPECT_NEAR(filter.outputs.front(), 1.0, 1e-9) << "unit gain once settled";
    EXPECT_EQ(filter.inputs.size(), 20u);
}

TEST(SignalFilter, RateLimiterReachesAStepAfterStepOverRate) {
    // Kind 3 limits the rate to 2 per second, so each 0.25 s step moves the output by 0.5 toward
    // the input.
    SignalFilter limiter(3, 1.0, 1, 2.0);
    // 5 / 2 per second = 2.5 s = 10 steps of 0.25 s, 0.5 each.
    for (int n = 1; n < 10; ++n) EXPECT_EQ(limiter.update(0.25, 5), 0.5 * n);
    EXPECT_EQ(limiter.update(0.25, 5), 5);
    // After a reversal the output moves back by the same 0.5 per step.
    EXPECT_EQ(limiter.update(0.25, -5), 4.5);
}

TEST(SignalFilter, ZeroTimeStepOrUnknownKindKeepsTheOutput) {
    SignalFilter lag(0, 1.0, 3, 0);
    double y = lag.update(0.1, 1);
    EXPECT_EQ(lag.update(0, 100), y);
    EXPECT_EQ(lag.inputs.front(), 100) << "the input is still recorded";
    EXPECT_EQ(lag.inputs.size(), 3u);

    // Kind 7 is not a filter kind, so the output stays at its starting 0.
    SignalFilter odd(7, 1.0, 1, 0);
    EXPECT_EQ(odd.update(0.1, 5), 0);
}

TEST(SignalFilter, RunningAverageOverTheWindow) {
    // Kind 2 averages a window of 4 that starts filled with zeros, so a constant input of 4 gives
    // sums of 4, 8, 12 and 16, divided by 4.
    SignalFilter average(2, 0, 4, 0);
    const double expected[] = {1, 2, 3, 4, 4};
    for (double e : expected) EXPECT_EQ(average.update(0.1, 4), e);
}

// Copy construction and copy assignment must both duplicate the sample histories, so later updates
// on the copies match the original's.
TEST(SignalFilter, CopiesAreIndependent) {
    SignalFilter a(1, 0.3, 5, 0);
    a.update(0.1, 1);
    SignalFilter b = a;
    SignalFilter c(0, 9, 1, 9);
    c = a;
    EXPECT_EQ(b.outputs, a.outputs);
    EXPECT_EQ(c.inputs, a.inputs);
    EXPECT_EQ(c.kind, 1);
    double next = a.update(0.1, 1);
    EXPECT_EQ(b.update(0.1, 1), next);
    EXPECT_EQ(c.update(0.1, 1), next);
}

TEST(TrendPredictor, FirstSampleSeesNoRate) {
    TrendPredictor trend(5, 0.5);
    EXPECT_EQ(trend.update(0.1, 250), 250);
    EXPECT_EQ(trend.smoothedRate, 0);
}

TEST(TrendPredictor, LongStepsUseTheRawRate) {
    // With a step of 1 the rate is (13 - 10) / 1 = 3, predicted 2 s ahead. A step of 1.5 gives a
    // rate of (10 - 13) / 1.5 = -2.
    TrendPredictor trend(2, 0);
    trend.update(1, 10);
    EXPECT_EQ(trend.update(1, 13), 13 + 2 * 3);
    EXPECT_EQ(trend.smoothedRate, 3);
    EXPECT_EQ(trend.update(1.5, 10), 10 + 2 * -2);
}

TEST(TrendPredictor, ShortStepsBlendSmoothedAndRawRate) {
    TrendPredictor trend(1, 0.5);
    trend.update(0.5, 0);
    // rate 2, smoothed 0.5 * 0 + 0.5 * 2 = 1, blend 0.5 * 1 + 0.5 * 2.
    EXPECT_DOUBLE_EQ(trend.update(0.5, 1), 1 + 1.5);
    EXPECT_DOUBLE_EQ(trend.smoothedRate, 1);
}

TEST(TrendPredictor, ZeroStepReturnsTheValueAndKeepsTheLastSample) {
    TrendPredictor trend(1, 1);
    trend.update(1, 10);
    // A zero time step returns the value as given, with no prediction added.
    EXPECT_EQ(trend.update(0, 20), 20);
    EXPECT_EQ(trend.input, 20);
    EXPECT_EQ(trend.update(1, 30), 30 + 20);
}

}  // namespace
