/*
 * A positional PI step with feed-forward: the output is rebuilt whole each step from the integral
 * sum, the feed-forward and the proportional term, then clamped.
 */
#include "core/PiController.h"

PiController::PiController(double kp_, double ki_, double minOutput_, double maxOutput_)
    : kp(kp_),
      feedForward(0),
      ki(ki_),
      integral(0),
      processValue(0),
      setPoint(0),
      pvScale(1.0),
      spScale(1.0),
      minOutput(minOutput_),
      maxOutput(maxOutput_),
      output(0) {
    // The starting output is 0 moved into the limits; for example, minOutput 5 starts it at 5.
    if (minOutput > 0) output = minOutput;
    if (maxOutput < output) output = maxOutput;
}

double PiController::update(double dt, double pv, double sp, double ff, double processValueScale,
                            double setPointScale) {
    processValue = pv * processValueScale;
    setPoint = sp * setPointScale;
    feedForward = ff;
    double error = setPoint - processValue;
    integral += ki * error * dt;
    // Example: kp 2, ki 0.5, error 4, dt 0.1 adds 0.2 to the integral, and the output becomes
    // integral + ff + 8 before the clamp.
    output = integral + ff + kp * error;
    if (output < minOutput) output = minOutput;
    if (output > maxOutput) output = maxOutput;
    return output;
}
