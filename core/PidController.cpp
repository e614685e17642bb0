/*
 * A velocity-form PID step. Each update filters the derivative error, forms an increment from the
 * changes in the errors and adds it to the previous output. The step keeps its own history in
 * previousError, d1, d2 and previousOutput, which reset re-seeds.
 */
#include "core/PidController.h"

PidController::PidController(double k, double alpha_, double wp_, double wd_, double ti_, double td_,
                             double minOutput_, double maxOutput_)
    : processValue(0),
      setPoint(0),
      pvScale(1.0),
      spScale(1.0),
      kp(k),
      alpha(alpha_),
      wp(wp_),
      wd(wd_),
      ti(ti_),
      td(td_),
      minOutput(minOutput_),
      maxOutput(maxOutput_),
      output(0),
      previousError(0),
      d1(0),
      d2(0),
      previousOutput(0) {
    if (minOutput > 0) output = minOutput;
    if (maxOutput < output) output = maxOutput;
}

void PidController::reset(double value) {
    output = previousOutput = value;
    previousError = d1 = d2 = 0;
}

double PidController::update(double dt, double pv, double sp, double processValueScale, double setPointScale) {
    processValue = pv;
    setPoint = sp;
    pvScale = processValueScale;
    spScale = setPointScale;
    // With no time step, the raw inputs and scales are kept, but the stored process value and set
    // point stay unscaled.
    if (dt <= 0) return output;

    double g = pv * processValueScale;
    double h = sp * setPointScale;
    processValue = g;
    setPoint = h;

    double error = wp * h - g;
    double integralError = h - g;
    double derivativeError = wd * h - g;
    // A filter time constant of 0 would divide by zero and leave the output
    // NaN for good: no filtering then.
    double filterTime = alpha * td;
    if (td > 0 && filterTime > 0) {
        double r = dt / filterTime;
        // This is a first-order lag: with r = dt / (alpha * td), the value moves r / (r + 1) of
        // the way from d1 towards the raw error. For example, r = 1 goes halfway.
        derivativeError = (derivativeError * r + d1) / (r + 1);
    }

    // The increment is K times three parts: the second difference of the derivative error scaled
    // by td / dt, the change in the proportional error, and the integral error times dt / ti.
    double u = kp * ((derivativeError - 2 * d1 + d2) * (td / dt) + (error - previousError) +
                     (ti > 0 ? integralError * dt / ti : 0.0));
    if (u > maxOutput - previousOutput || u < minOutput - previousOutput) u = 0;

    // Output and previousOutput leave equal, so the next increment builds on this output.
    output = previousOutput = previousOutput + u;
    previousError = error;
    d2 = d1;
    d1 = derivativeError;
    return output;
}
