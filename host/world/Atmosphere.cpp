/*
 * Models the air around the aircraft from a standard atmosphere. Pressure depends on pressure
 * altitude in two layers split at the tropopause, and there is an inverse and an ISA temperature.
 * at() chains these: it turns a true altitude into a pressure altitude through QNH, then derives
 * pressure, temperature with the ISA deviation, the pressure and density ratios and the speed of
 * sound.
 */
#include "host/world/Atmosphere.h"

#include <algorithm>
#include <cmath>

#include "host/world/Earth.h"

namespace host {

namespace {
constexpr double kTropopauseFt = 36089.24;
constexpr double kTropopausePsi = 3.28250061835;
}  // namespace

// The layers meet at the split: at h = kTropopauseFt the upper branch gives exactly
// kTropopausePsi.
double Atmosphere::pressureAt(double h) {
    if (h < kTropopauseFt) return kSeaLevelPressure * std::pow(1.0 - 6.8755856e-6 * h, 5.2558797);
    return kTropopausePsi * std::exp((h - kTropopauseFt) * -4.806346e-5);
}

double Atmosphere::pressureAltitudeAt(double psi) {
    // 0.190263106669 is 1 / 5.2558797, so this branch undoes the lower branch of pressureAt.
    if (psi >= kTropopausePsi) return (std::pow(psi / kSeaLevelPressure, 0.190263106669) - 1.0) / -6.8755856e-6;
    return std::log(psi / kTropopausePsi) / -4.806346e-5 + kTropopauseFt;
}

double Atmosphere::isaTemperature(double h) { return h > kTropopauseFt ? -56.5 : 15.0 - 0.0019812 * h; }

double Atmosphere::pressureAltitude(double altitudeFt) const {
    const double qnh = state.qnh > 0 ? state.qnh : 1013.25;
    // A QNH of 1013.25 adds nothing, and a QNH of 0 or less is treated as 1013.25. A QNH of
    // 1003.25 adds about 295 ft.
    return altitudeFt + (1.0 - std::pow(qnh / 1013.25, 0.2045)) * 145442.2;
}

AirData Atmosphere::at(double altitudeFt) const {
    AirData a;
    a.pressureAltitude = pressureAltitude(altitudeFt);
    a.staticPressure = pressureAt(a.pressureAltitude);
    a.temperature = isaTemperature(a.pressureAltitude) + state.isaDeviation;
    a.pressureRatio = a.staticPressure / kSeaLevelPressure;
    const double theta = std::max(0.05, (a.temperature + 273.15) / 288.15);
    a.densityRatio = a.pressureRatio / theta;
    a.speedOfSound = kSeaLevelSoundSpeed * std::sqrt(theta);
    return a;
}

double Atmosphere::casFromMach(double mach, double delta) {
    const double qc = (std::pow(1.0 + 0.2 * mach * mach, 3.5) - 1.0) * delta;
    return kSeaLevelSoundSpeed * std::sqrt(std::max(0.0, 5.0 * (std::pow(qc + 1.0, 2.0 / 7.0) - 1.0)));
}

double Atmosphere::machFromCas(double cas, double delta) {
    const double x = cas / kSeaLevelSoundSpeed;
    const double qc = std::pow(1.0 + 0.2 * x * x, 3.5) - 1.0;
    // delta is floored at 1e-6 so that a zero pressure ratio cannot divide by zero.
    return std::sqrt(std::max(0.0, 5.0 * (std::pow(qc / std::max(delta, 1e-6) + 1.0, 2.0 / 7.0) - 1.0)));
}

// windFrom is the direction the wind comes from, so the components are negated: wind from 0 at 10
// kt gives windNorth -10.
double Atmosphere::windNorth() const { return -state.windKnots * std::cos(state.windFrom * kDegToRad); }
double Atmosphere::windEast() const { return -state.windKnots * std::sin(state.windFrom * kDegToRad); }

}  // namespace host
