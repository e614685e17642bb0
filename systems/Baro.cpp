/*
 * Models the two barometric altimeters and the standard-atmosphere pressure law. Each update reads
 * the simulator's static pressure, altitude and sea-level pressure, and copies altimeter 1's
 * setting from tokens. It then turns static pressure into a pressure altitude and works out each
 * altimeter's indicated altitude from its setting. Knob steps on altimeter 1 go back to the
 * simulator through a key event; altimeter 2 lives only in the saved record.
 */
#include "systems/Baro.h"

#include <cmath>

#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"

namespace {

constexpr const char* BARO_SECTION = "737.Baro";
// Key event that carries altimeter 1's setting to the simulator.
constexpr std::uint32_t EVENT_KOHLSMAN_SET = 66040;
enum : int { TOKEN_SETTING_MBAR = 75, TOKEN_SETTING_INHG = 76 };

// Per-foot coefficient in the tropospheric law 1 − LAPSE·feet. STRATOSPHERE_DECAY is the exponent
// rate above the tropopause.
constexpr double LAPSE = 6.8755856e-6;
constexpr double STRATOSPHERE_DECAY = -4.806346e-5;

// Settings are held between 16 and 32 inHg and step by 0.01 inHg per knob click.
constexpr float MIN_SETTING_INHG = 16.0f;
constexpr float MAX_SETTING_INHG = 32.0f;
constexpr float KNOB_STEP_INHG = 0.01f;

// The altimeter's own law, with the exponent of its aneroid, not the model's.
float indicatedAltitude(float altitude, float settingMbar) {
    // At 1013.25 mbar the reading equals altitude. At 1000 mbar, 1 − 0.98692^0.2045 ≈ 0.00269, and
    // × 145442 ≈ 391 ft lower.
    return altitude - (1.0f - std::pow(settingMbar / 1013.25f, 0.2045f)) * 145442.2f;
}

}  // namespace

namespace atmosphere {

// Below the tropopause a power law, above it exponential decay from the tropopause pressure. At 0
// ft it gives SEA_LEVEL_PSI.
double pressureAtAltitude(double feet) {
    if (feet < TROPOPAUSE_FEET) return SEA_LEVEL_PSI * std::pow(1.0 - LAPSE * feet, 5.2558797);
    return TROPOPAUSE_PSI * std::exp((feet - TROPOPAUSE_FEET) * STRATOSPHERE_DECAY);
}

// Inverse of pressureAtAltitude; 0.190263… is 1/5.2558797. A pressure of 0 or less gives an
// infinite or NaN altitude, which update guards against.
double altitudeAtPressure(double psi) {
    if (psi >= TROPOPAUSE_PSI) return (std::pow(psi / SEA_LEVEL_PSI, 0.190263106669) - 1.0) / -LAPSE;
    return std::log(psi / TROPOPAUSE_PSI) / STRATOSPHERE_DECAY + TROPOPAUSE_FEET;
}

}  // namespace atmosphere

// Variable 455 is read twice, once in psi and once in millibars.
Baro::Baro(Aircraft*) {
    staticPressurePsiVar.init(455, "PSI", 0);
    staticPressureMbarVar.init(455, "MBAR", 0);
    altitudeVar.init(57, "feet", 0);
    seaLevelPressureVar.init(456, "MBAR", 0);
}

void Baro::update(Aircraft* aircraft) {
    seaLevelPressureMbar = float(seaLevelPressureVar.read());

    tokenSettingMbar = float(aircraft->tokens.real(TOKEN_SETTING_MBAR));
    tokenSettingInHg = float(aircraft->tokens.real(TOKEN_SETTING_INHG));
    altimeter1Mbar = tokenSettingMbar;
    altimeter1InHg = tokenSettingInHg;

    altitude = float(altitudeVar.read());
    staticPressurePsi = staticPressurePsiVar.read();
    staticPressureMbar = staticPressureMbarVar.read();
    // A pressure the model cannot invert (none, or not a number) keeps the
    // last pressure altitude rather than an infinite one.
    if (staticPressurePsi > 0.0 && std::isfinite(staticPressurePsi))
        pressureAltitude = float(atmosphere::altitudeAtPressure(staticPressurePsi));

    altitude1 = indicatedAltitude(altitude, altimeter1Mbar);
    // Altimeter 2's millibar value is always recomputed from its saved inHg setting; 29.92 gives
    // about 1013.2.
    altimeter2Mbar = altimeter2InHg / 0.0295302f;
    altitude2 = indicatedAltitude(altitude, altimeter2Mbar);
}

void Baro::saveState(FlightFileContext* context) { saveRecord<BaroRecord>(context, BARO_SECTION, "data", *this); }

void Baro::loadState(FlightFileContext* context) {
    BaroRecord r = *this;
    loadRecord(context, BARO_SECTION, "data", r);
    // Altimeter 1 is the simulator's and read again each tick; altimeter 2's
    // setting is the one the flight keeps.
    r.altimeter2InHg = clampFloat(MIN_SETTING_INHG, MAX_SETTING_INHG, r.altimeter2InHg);
    static_cast<BaroRecord&>(*this) = r;
}

double Baro::getReferencePressure() { return referencePressure; }
// Stores the pressure, not the altitude; getReferencePressure returns it in psi.
void Baro::setReferenceAltitude(double feet) { referencePressure = atmosphere::pressureAtAltitude(feet); }
float Baro::getAltimeter1Mbar() { return altimeter1Mbar; }
float Baro::getAltimeter1InHg() { return altimeter1InHg; }
float Baro::getAltitude1() { return altitude1; }
float Baro::getAltimeter2Mbar() { return altimeter2Mbar; }
float Baro::getAltimeter2InHg() { return altimeter2InHg; }
float Baro::getAltitude2() { return altitude2; }

double Baro::pressureAtAltitude(double feet) { return atmosphere::pressureAtAltitude(feet); }
double Baro::altitudeAtPressure(double psi) { return atmosphere::altitudeAtPressure(psi); }
// Positive when a is lower than b, since pressure falls with height.
double Baro::pressureDifference(double a, double b) { return pressureAtAltitude(a) - pressureAtAltitude(b); }
double Baro::altitudeDifference(double a, double b) { return altitudeAtPressure(a) - altitudeAtPressure(b); }

// Adding pressure moves down: a positive psi gives a lower altitude than feet.
double Baro::altitudeAfterPressureChange(double feet, double psi) {
    return altitudeAtPressure(pressureAtAltitude(feet) + psi);
}

// The event carries sixteenths of a millibar, truncated. 29.92 inHg is about 1013.21 mbar, which
// sends 16211.
void Baro::stepAltimeter1(float inHg) {
    altimeter1InHg = clampFloat(MIN_SETTING_INHG, MAX_SETTING_INHG, inHg);
    altimeter1Mbar = altimeter1InHg / 0.02953f;
    // The simulator keeps this setting; the next tick reads it back.
    sendSimKeyEvent(EVENT_KOHLSMAN_SET, std::uint32_t(truncateToInt32(altimeter1Mbar * 16.0)));
}

// Only the local setting changes; nothing is sent to the simulator.
void Baro::stepAltimeter2(float inHg) {
    altimeter2InHg = clampFloat(MIN_SETTING_INHG, MAX_SETTING_INHG, inHg);
    altimeter2Mbar = altimeter2InHg / 0.02953f;
}

void Baro::incAltimeter1() { stepAltimeter1(altimeter1InHg + KNOB_STEP_INHG); }
void Baro::decAltimeter1() { stepAltimeter1(altimeter1InHg - KNOB_STEP_INHG); }
void Baro::incAltimeter2() { stepAltimeter2(altimeter2InHg + KNOB_STEP_INHG); }
void Baro::decAltimeter2() { stepAltimeter2(altimeter2InHg - KNOB_STEP_INHG); }
