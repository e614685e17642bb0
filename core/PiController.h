#pragma once

#include <type_traits>

// Positional PI controller with feed-forward. The output is clamped to its
// limits; the integral sum is not, so it keeps growing while an error lasts.
struct PiController {
    PiController(double kp, double ki, double minOutput, double maxOutput);

    // One step of dt seconds; returns the output.
    double update(double dt, double processValue, double setPoint, double feedForward, double processValueScale,
                  double setPointScale);

    double kp;
    double feedForward;  // last feed-forward
    double ki;
    double integral;      // integral sum
    double processValue;  // last process value, scaled
    double setPoint;      // last set point, scaled
    double pvScale;       // 1.0; the step scales by its arguments instead
    double spScale;       // 1.0; likewise
    double minOutput;
    double maxOutput;
    double output;
};

static_assert(std::is_standard_layout_v<PiController> && sizeof(PiController) == 11 * sizeof(double));
