/*
 * Computes a turn radius and anticipation distance from a heading change. It runs a one-step
 * proportional heading controller to get a bank angle, limits that bank by altitude, and applies
 * the level-turn formula.
 */
#include "module/DefaultTurnLaw.h"

#include <algorithm>
#include <cmath>

#include "core/PiController.h"

namespace {

constexpr double MAX_BANK = 30.0;  // degrees
constexpr double HDG_LO_SPD = 150.0;
constexpr double HDG_HI_SPD = 250.0;
constexpr double HDG_LO_KP = -1.5;
constexpr double HDG_HI_KP = -2.5;
constexpr double FRAME_SECONDS = 0.055;  // the integral gain is 0: the step never shows

}  // namespace

// Steps down with altitude and falls linearly between 25000 and 35000 ft; for example, 30000 ft
// gives 0.65 + 0.2 × 0.5 = 0.75.
double bankLimitFactor(double h) {
    if (h < 5000) return 1.0;
    if (h < 10000) return 0.92;
    if (h < 25000) return 0.85;
    if (h < 35000) return 0.65 + 0.2 * (1.0 - (h - 25000) / 10000);
    return 0.65;
}

double defaultTurnRadiusForHeadingChange(double headingChange, double speed, double* anticipation, double altitude) {
    if (anticipation) *anticipation = 0.0;
    double s = std::clamp(std::isnan(speed) ? HDG_LO_SPD : speed, HDG_LO_SPD, HDG_HI_SPD);
    // The gain is interpolated on the clamped speed: 200 kt gives -1.5 + 0.5 × (-1) = -2.0.
    double kp = HDG_LO_KP + (s - HDG_LO_SPD) / (HDG_HI_SPD - HDG_LO_SPD) * (HDG_HI_KP - HDG_LO_KP);
    PiController heading(kp, 0.0, -MAX_BANK, MAX_BANK);
    double bank = heading.update(FRAME_SECONDS, 0.0, headingChange, 0.0, 1.0, 1.0);
    double limit = MAX_BANK * bankLimitFactor(altitude);
    return turnRadiusForBank(std::clamp(bank, -limit, limit), speed, headingChange, anticipation);
}

double turnRadiusForBank(double bank, double speed, double headingChange, double* anticipation) {
    constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
    if (anticipation) *anticipation = 0.0;
    // Without bank there is no turn to fly: no radius, nothing to anticipate.
    if (!std::isfinite(bank) || bank == 0.0) return 0.0;
    const double w = speed * 1853.0 / 3600.0;
    // Speed in knots becomes metres per second at 1853 m per NM. The radius is v²/(g·tan bank) in
    // metres, divided back into NM.
    const double radius = w * w / (std::tan(std::fabs(bank) * DEGREES_TO_RADIANS) * double(9.81f)) / 1853.0;
    if (!std::isfinite(radius)) return 0.0;
    if (anticipation)
        *anticipation = radius * std::tan(std::min(std::fabs(headingChange), 150.0) / 2 * DEGREES_TO_RADIANS);
    return radius;
}
