#pragma once

#include <type_traits>

// Velocity-form PID controller with set-point weights and a filtered
// derivative. Each step adds an increment to the output; an increment that
// would carry the output past a limit is dropped whole, so the output holds.
struct PidController {
    PidController(double k, double alpha, double wp, double wd, double ti, double td, double minOutput,
                  double maxOutput);

    // Output and previous output become value; the error histories clear.
    void reset(double value);
    // One step of dt seconds; returns the output. dt <= 0 only records the inputs.
    double update(double dt, double processValue, double setPoint, double processValueScale, double setPointScale);

    double processValue;  // last process value, scaled
    double setPoint;      // last set point, scaled
    double pvScale;
    double spScale;
    double kp;     // gain K
    double alpha;  // derivative filter factor: the filter time constant is alpha * td
    double wp;     // proportional set-point weight
    double wd;     // derivative set-point weight
    double ti;     // integral time; <= 0 leaves no integral term
    double td;     // derivative time; 0 leaves no derivative term
    double minOutput;
    double maxOutput;
    double output;
    double previousError;  // previous proportional error
    double d1;             // previous filtered derivative error
    double d2;             // the one before that
    double previousOutput;
};

static_assert(std::is_standard_layout_v<PidController> && sizeof(PidController) == 17 * sizeof(double));
