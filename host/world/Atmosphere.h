#pragma once

namespace host {

struct AtmosphereState {
    double isaDeviation = 0;  // °C added to the standard temperature at every height
    double qnh = 1013.25;     // sea-level pressure, mbar
    double windFrom = 0;      // degrees true, the direction the wind blows from
    double windKnots = 0;
};

// The air around the aircraft at one altitude.
struct AirData {
    double pressureAltitude = 0;  // ft: the altitude an altimeter set to 1013.25 shows
    double staticPressure = 0;    // psi
    double temperature = 0;       // static air temperature, °C
    double pressureRatio = 1;     // δ
    double densityRatio = 1;      // σ
    double speedOfSound = 0;      // kt
};

// The standard atmosphere shifted by an ISA deviation, with a sea-level
// pressure and a uniform wind. The pressure model and the altimeter formula
// are the aircraft's own, so an altimeter set to QNH reads the altitude.
class Atmosphere {
public:
    AtmosphereState state;

    static constexpr double kSeaLevelPressure = 14.69595;  // psi
    static constexpr double kSeaLevelSoundSpeed = 661.4786;  // kt
    static constexpr double kMbarPerPsi = 68.9475729;

    AirData at(double altitudeFt) const;
    // Variable 57: the altitude plus the altimeter's QNH correction.
    double pressureAltitude(double altitudeFt) const;
    // Static pressure (psi) at a pressure altitude, and the inverse.
    static double pressureAt(double pressureAltitudeFt);
    static double pressureAltitudeAt(double psi);
    static double isaTemperature(double pressureAltitudeFt);

    // Calibrated airspeed and Mach, at a pressure ratio δ.
    static double casFromMach(double mach, double pressureRatio);
    static double machFromCas(double cas, double pressureRatio);

    // The wind as a velocity (kt) toward north and east.
    double windNorth() const;
    double windEast() const;
};

}  // namespace host
