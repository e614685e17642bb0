/*
 * Checks host::Atmosphere against standard-atmosphere figures. at() gives the air data at an
 * altitude, and static helpers convert between Mach and calibrated speed and between static
 * pressure and pressure altitude. The ISA deviation and QNH held in state shift those results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/world/Atmosphere.h"

using host::Atmosphere;

// The standard atmosphere's own table (pressure in hPa, temperature, speed
// of sound, density ratio).
TEST(WorldAtmosphere, StandardAtmosphereTable) {
    struct Row {
        double feet, hPa, celsius, soundKnots, sigma;
    } rows[] = {
        {0, 1013.25, 15.0, 661.5, 1.0},
        {10000, 696.8, -4.81, 638.3, 0.7385},
        {35000, 238.4, -54.34, 576.4, 0.3099},
        {41000, 178.7, -56.5, 573.6, 0.2346},
    };
    Atmosphere a;
    for (const Row& r : rows) {
        const host::AirData air = a.at(r.feet);
        // staticPressure is in psi, and kMbarPerPsi turns it into the table's hPa, e.g. 10.1065
        // psi → 696.8.
        EXPECT_NEAR(air.staticPressure * Atmosphere::kMbarPerPsi, r.hPa, 0.1) << r.feet;
        EXPECT_NEAR(air.temperature, r.celsius, 0.01) << r.feet;
        EXPECT_NEAR(air.speedOfSound, r.soundKnots, 0.1) << r.feet;
        EXPECT_NEAR(air.densityRatio, r.sigma, 0.0005) << r.feet;
        // At QNH 1013.25 the pressure altitude equals the altitude asked.
        EXPECT_NEAR(air.pressureAltitude, r.feet, 1e-9) << "QNH 1013.25";
    }
}

TEST(WorldAtmosphere, MachTasAndCalibratedSpeedAtFL350) {
    Atmosphere a;
    const host::AirData air = a.at(35000);
    // 0.78 × 576.4 kt at FL350 = 449.6 kt.
    const double tas = 0.78 * air.speedOfSound;
    EXPECT_NEAR(tas, 449.6, 0.1);
    EXPECT_NEAR(Atmosphere::casFromMach(0.78, air.pressureRatio), 264.4, 0.2);
    EXPECT_NEAR(Atmosphere::machFromCas(264.4, air.pressureRatio), 0.78, 0.001);
    // At a pressure ratio of 1, CAS equals Mach times the sea-level speed of sound, 661.4786 kt.
    EXPECT_NEAR(Atmosphere::casFromMach(0.3, 1.0), 0.3 * 661.4786, 1e-6) << "at sea level CAS is TAS";
}

TEST(WorldAtmosphere, DeviationWarmsEveryHeightAndThinsTheAir) {
    Atmosphere a;
    a.state.isaDeviation = 20;
    const host::AirData air = a.at(10000);
    EXPECT_NEAR(air.temperature, -4.81 + 20, 0.01);
    EXPECT_NEAR(air.staticPressure * Atmosphere::kMbarPerPsi, 696.8, 0.1) << "pressure follows the pressure altitude";
    // Same pressure, warmer air: the density ratio falls below 95% of the standard 0.7385.
    EXPECT_LT(air.densityRatio, 0.7385 * 0.95);
}

TEST(WorldAtmosphere, AltimeterSetToQnhReadsTheAltitude) {
    // The altimeter's formula: indicated = pressure altitude − (1 − (setting / 1013.25)^0.2045) × 145442.2.
    auto altimeter = [](double pressureAltitude, double setting) {
        return pressureAltitude - (1 - std::pow(setting / 1013.25, 0.2045)) * 145442.2;
    };
    Atmosphere a;
    for (double qnh : {980.0, 1003.0, 1013.25, 1030.0}) {
        a.state.qnh = qnh;
        for (double feet : {0.0, 2500.0, 9000.0}) {
            const host::AirData air = a.at(feet);
            EXPECT_NEAR(altimeter(air.pressureAltitude, qnh), feet, 1e-6);
            EXPECT_NEAR(Atmosphere::pressureAltitudeAt(air.staticPressure), air.pressureAltitude, 0.01)
                << "static pressure and pressure altitude agree";
        }
    }
    a.state.qnh = 1003;
    // QNH 1003 is 10.25 mbar below standard. At about 27 ft a millibar that is roughly 277 ft,
    // inside the 25 ft allowed around 280.
    EXPECT_NEAR(a.pressureAltitude(0), 280, 25) << "about 27 ft a millibar below standard";
}
