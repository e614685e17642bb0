/*
 * Computes one aircraft's air data each tick. update copies flap, gear, ground and N1 state into
 * neighbours, then step reads the simulator variables and derives airspeeds, limits, trend,
 * altitudes, drift, thrust, fuel flow and idle tables. The limits are stall, buffet, placard and
 * manoeuvre speeds, the altitudes come from the Baro, and the engine values are written into the
 * simulator's aircraft data. Some results carry into the next step: the overspeed test, the buffet
 * lookups and ias work from values the previous step left. The free functions and static members
 * convert between Mach, calibrated, true and ground speed over standard or Baro pressure.
 */
#include "systems/Adc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "core/Units.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "systems/Baro.h"
#include "systems/Electric.h"
#include "systems/SharedTokens.h"
#include "variant/Variant.h"

namespace {

// The flight-file section that holds the three saved records.
constexpr const char* ADC_SECTION = "737.ADC";
constexpr double SEA_LEVEL_SPEED_OF_SOUND = 661.4786;  // kt
// The speed of sound (kt) is this times the root of the temperature (K).
constexpr double KNOTS_PER_ROOT_KELVIN = 38.967854;
// The gear position for fully down; the mean of both gears divided by it gives gearExtension from
// 0 to 1.
constexpr float GEAR_DOWN_POSITION = 16383.0f;
// The stall warning speed above the stall speed, the minimum manoeuvre speed
// above the stall warning speed.
constexpr float STALL_WARNING_MARGIN = 1.1f;
// A stall warning speed of 100 kt gives a minimum manoeuvre speed of 130 kt.
constexpr float MANOEUVRE_MARGIN = 1.3f;

enum : int {
    SOUND_OVERSPEED = 39,
    SOUND_STALL = 58,
    TOKEN_GROUND_ELEVATION = 2,  // metres × 256
    TOKEN_67 = 67,
    TOKEN_ALTITUDE_MSL = 73,  // metres
    TOKEN_VELOCITY_ALONG = 551,
    TOKEN_VELOCITY_ACROSS = 552,
};

// Detents of the placard and manoeuvre-speed searches.
constexpr float FLAP_DETENTS[9] = {0, 1, 2, 5, 10, 15, 25, 30, 40};

// Rows: pressure altitude (ft); columns: gross weight (lb).
constexpr float LOW_BUFFET[] = {
    0,     90000, 95000, 100000, 105000, 110000, 115000, 120000, 125000, 130000,
    0,     90,    95,    100,    100,    100,    105,    105,    110,    110,
    25000, 169,   175,   181,    187,    193,    199,    205,    211,    216,
    27000, 171,   177,   184,    190,    196,    203,    209,    215,    220,
    29000, 174,   181,   187,    193,    200,    207,    213,    218,    225,
    31000, 177,   184,   191,    198,    204,    211,    217,    223,    230,
    33000, 181,   188,   195,    202,    208,    215,    222,    228,    233,
    35000, 185,   192,   199,    206,    213,    220,    228,    233,    233,
    37000, 188,   197,   204,    211,    220,    233,    233,    233,    233,
};
// Laid out like LOW_BUFFET: the first row holds the column headers and the first column the row
// headers, with a 0 in the corner; 10 columns give 8 rows.
constexpr float HIGH_BUFFET[] = {
    0,     90000, 95000, 100000, 105000, 110000, 115000, 120000, 125000, 130000,
    25000, 340,   340,   340,    340,    340,    340,    340,    340,    340,
    27000, 333,   333,   333,    333,    333,    333,    333,    330,    327,
    29000, 319,   319,   319,    319,    319,    315,    311,    309,    306,
    31000, 305,   305,   304,    301,    298,    295,    293,    291,    289,
    33000, 292,   289,   286,    282,    279,    276,    275,    273,    270,
    35000, 273,   270,   268,    265,    263,    259,    257,    251,    251,
    37000, 258,   254,   251,    249,    247,    233,    233,    233,    233,
};
// Rows: flap angle; columns: gross weight (lb).
constexpr float STALL[] = {
    0,  70000, 80000, 90000, 100000, 110000, 120000, 130000, 140000, 150000,
    0,  81,    86,    91,    96,     101,    106,    111,    116,    120,
    1,  68,    73,    78,    83,     88,     93,     98,     102,    106,
    5,  65,    70,    75,    80,     85,     90,     95,     99,     104,
    15, 60,    64,    68,    73,     78,     83,     88,     93,     98,
    30, 56,    60,    64,    69,     74,     79,     83,     88,     92,
    40, 73,    77,    61,    66,     71,     76,     81,     85,     89,
};
constexpr float STALL_2[] = {
    0,  70000, 80000, 90000, 100000, 110000, 120000, 130000, 140000, 150000,
    0,  94,    98,    102,   107,    113,    118,    124,    129,    133,
    1,  80,    84,    88,    93,     98,     104,    109,    114,    118,
    5,  76,    80,    84,    90,     96,     102,    107,    111,    115,
    15, 70,    73,    77,    83,     88,     93,     98,     104,    108,
    30, 64,    67,    71,    77,     83,     88,     93,     98,     102,
    40, 61,    64,    68,    74,     79,     85,     90,     95,     99,
};
// Four columns and eight rows, the header row included.
constexpr float MANOEUVRE[] = {
    0,  117000, 138500, 150000,
    0,  210,    220,    230,
    1,  190,    200,    210,
    2,  185,    195,    205,
    5,  180,    190,    200,
    10, 170,    180,    190,
    15, 150,    160,    170,
    25, 140,    150,    160,
};

template <std::size_t N>
void bind(Interpolator2D& table, const float (&cells)[N], int columns) {
    // The row count comes from the cell count: LOW_BUFFET's 90 cells in 10 columns make 9 rows,
    // the header row included.
    table.attach(cells, int(N) / columns, columns);
}

// The Vref tables are indexed by tonnes: 150000 lb gives about 68.04 t.
float tonnes(float pounds) { return pounds * 0.453592f * 0.001f; }

// The CAS of a Mach number at a static pressure ratio δ.
double casAtPressureRatio(double mach, double delta) {
    // At δ = 1 the formula reduces to Mach times SEA_LEVEL_SPEED_OF_SOUND, so Mach 0.5 at sea
    // level gives about 330.7 kt; a lower δ gives a lower CAS for the same Mach.
    const double qc = (std::pow(1.0 + 0.2 * mach * mach, 3.5) - 1.0) * delta;
    return SEA_LEVEL_SPEED_OF_SOUND * std::sqrt(5.0 * (std::pow(qc + 1.0, 2.0 / 7.0) - 1.0));
}

// Above the tropopause the pressure model of the altimeters holds, so that
// CAS and Mach convert into one another the same way both ways.
double pressureRatioAt(double altitude) {
    if (altitude <= atmosphere::TROPOPAUSE_FEET) return std::pow(1.0 - 6.8755856e-6 * altitude, 5.2558797);
    return atmosphere::pressureAtAltitude(altitude) / atmosphere::SEA_LEVEL_PSI;
}

// The inverse of casAtPressureRatio at δ = psi / SEA_LEVEL_PSI: feeding the Mach it returns back
// there gives cas again.
double machAtPressure(double cas, double psi) {
    const double x = cas / SEA_LEVEL_SPEED_OF_SOUND;
    const double qc = (std::pow(1.0 + 0.2 * x * x, 3.5) - 1.0) * atmosphere::SEA_LEVEL_PSI;
    return std::sqrt(5.0 * (std::pow(qc / psi + 1.0, 2.0 / 7.0) - 1.0));
}

// The static pressure a Mach conversion works at: the reference pressure the
// Baro holds, or while it has none, the standard pressure at the altitude.
double referencePressure(const Baro* baro, double pressureAltitude) {
    const double p = baro ? baro->referencePressure : 0.0;
    return p > 0.0 ? p : atmosphere::pressureAtAltitude(pressureAltitude);
}

// A table whose counts the module can trust: at least a value row and a
// value column, all inside the cells' room.
bool usable(const SimTable& t) {
    return t.rows >= 2 && t.columns >= 2 && long(t.rows) * long(t.columns) <= SIM_TABLE_CELLS;
}

void setCell(SimTable& t, int row, int column, double value) {
    // Writes only where the table's at gives a cell.
    if (double* cell = t.at(row, column)) *cell = value;
}

SimAircraftData* simulatorAircraft(Aircraft* a) {
    AircraftDataServices* services = a->simTables.aircraftData();
    // Null when there are no aircraft-data services, or when they offer no userAircraft function.
    return services && services->userAircraft ? services->userAircraft() : nullptr;
}

// The speed of sound (kt) at the standard temperature of an altitude (ft, 0 or above).
double standardSoundSpeed(double altitude) {
    // At 15 °C, that is at sea level, this gives about 661.48 kt, which matches
    // SEA_LEVEL_SPEED_OF_SOUND.
    return KNOTS_PER_ROOT_KELVIN * std::sqrt(isaTemperature(altitude) + 273.15);
}

}  // namespace

double casFromMach(double mach, double altitude) {
    // Negative altitudes are taken as 0 ft.
    return casAtPressureRatio(mach, pressureRatioAt(std::max(0.0, altitude)));
}

double standardTrueAirspeed(double calibrated, double mach, double altitude) {
    const double h = std::max(0.0, altitude);
    // A Mach of zero or less is replaced by the Mach of the calibrated speed at the altitude's
    // standard pressure. Mach 0.5 at 0 ft gives about 330.7 kt.
    const double m = mach > 0 ? mach : Adc::machFromCasAt(calibrated, h);
    return standardSoundSpeed(h) * m;
}

double standardCalibratedAirspeed(double trueAirspeed, double altitude) {
    const double h = std::max(0.0, altitude);
    // Converts to Mach at the standard sound speed and back to CAS, so at 0 ft the result about
    // equals the true airspeed.
    return casFromMach(trueAirspeed / standardSoundSpeed(h), h);
}

float isaTemperature(double altitude) {
    const float h = float(std::max(0.0, altitude));
    // Falls 1.9812 °C per 1000 ft up to the tropopause, then stays at -56.5 °C: 10000 ft gives
    // -4.812 °C.
    return h > float(atmosphere::TROPOPAUSE_FEET) ? -56.5f : 15.0f - 0.0019812f * h;
}

Adc::Adc(Aircraft* aircraft)
    : aircraft(aircraft),
      trendRateLimiter(3, 1.0, 1, 2.0),
      trendFilter(1, 0.3, 20, 0.0),
      loadFactorFilter(0, 0.5, 1, 0.0) {
    bind(lowBuffetTable, LOW_BUFFET, 10);
    bind(highBuffetTable, HIGH_BUFFET, 10);
    bind(stallTable, STALL, 10);
    bind(stallTable2, STALL_2, 10);
    bind(manoeuvreTable, MANOEUVRE, 4);
    // The Vref table is attached once, to whichever variant is current at construction.
    const VariantTable& vref = currentVariant().vref;
    vrefTable.attach(vref.cells, vref.rows, vref.columns);

    oatVar.init(447, "CELSIUS", 0);
    satVar.init(457, "CELSIUS", 0);
    grossWeightVar.init(175, "LBS", 0);
    machVar.init(29, "MACH", 0);
    indicatedVar.init(25, "KNOTS", 0);
    trueAirspeedVar.init(24, "KNOTS", 0);
    aoaVar.init(156, "DEGREE", 0);
    loadFactorVar.init(542, "G Force", 0);
    variable158Var.init(158, "PERCENT", 0);
}

// ---------------------------------------------------------------- update

void Adc::update(Aircraft* a) {
    // Neighbour state is read first, so step sees this tick's flaps, gear and ground state.
    readNeighbours(a);
    step(a);
}

void Adc::readNeighbours(Aircraft* a) {
    AdcNeighbours& n = neighbours;
    n.onGround = isOnGround(a);
    n.flapAngle = flapAngle(a);
    n.leftGear = leftGearPosition(a);
    n.rightGear = rightGearPosition(a);
    n.gearDown = isGearDown(a);
    n.gearUp = isGearUp(a);
    n.engineN1[0] = engineN1(a, 1);
    n.engineN1[1] = engineN1(a, 2);
}

void Adc::step(Aircraft* a) {
    // The aircraft and its Baro are refreshed on each step; when the Baro is null, the altitudes
    // keep their last values.
    aircraft = a;
    baro = a->baro();
    const std::int32_t now = a->getTime();
    const std::int32_t frameMs = a->getFrameTime();
    const float flaps = neighbours.flapAngle;

    // Runs before this step's speeds and limits are computed, so it judges the previous step's
    // smoothed speed and placards.
    overspeed = overspeedTest(1) || overspeedTest(2);
    clearedEachUpdate = 0;

    zuluTime = calculatorNumber("(P:ZULU TIME, seconds)");
    indicatedVar.read();  // read, and not used
    trueAirspeedVar.read();
    machVar.read();
    aoaVar.read();
    oatVar.read();
    satVar.read();
    grossWeightVar.read();
    loadFactorVar.read();

    aoa = neighbours.onGround ? 0.0f : float(aoaVar.value);
    oat = float(oatVar.value);
    sat = float(satVar.value);
    loadFactor = float(loadFactorVar.value);
    // When no frame time has passed the filter is skipped, and loadFactorFiltered keeps its last
    // value.
    if (frameMs != 0) loadFactorFiltered = float(loadFactorFilter.update(frameMs / 1000.0, loadFactor));

    // The pressure altitude is still last tick's.
    ias = float(casAtPressureRatio(machVar.value, pressureRatioAt(pressureAltitude)));
    tas = float(trueAirspeedVar.value);
    mach = float(machVar.value);
    grossWeight = float(grossWeightVar.value);

    // Order matters here. Stall speeds use this step's weight and filtered load factor, and they
    // set gearExtensionPrevious, which updatePlacards compares against. The buffet lookups still
    // use the previous step's baroAltitude.
    updateStallSpeeds();
    updatePlacards();
    lowBuffet = lowBuffetTable.lookup(grossWeight, baroAltitude);
    highBuffet = highBuffetTable.lookup(grossWeight, baroAltitude);
    updateManoeuvreSpeeds();

    // With flaps up, or while simVar572Set is set, the margin is marked invalid and keeps its old
    // value.
    if (flaps == 0.0f || a->simVar572Set) {
        aoaMarginValid = 0;
    } else {
        aoaMargin = std::max(0.0f, criticalAoa - aoa);
        aoaMarginValid = flaps > 0.0f;
    }

    updateTrend(a->simVar572Set, frameMs);

    // maxSpeed here is still the previous step's, because it is recomputed further down. For
    // example, maxSpeed 340, gear down at 320 and a flap placard of 250 with flaps out give 250.
    currentMaxSpeed = std::min(maxSpeed, gearPlacard);
    if (flaps != 0.0f) currentMaxSpeed = std::min(currentMaxSpeed, flapPlacard);
    minManoeuvreSpeed = MANOEUVRE_MARGIN * stallWarningSpeed;

    updateOverspeedSound(a);
    updateAltitudes(a);

    // The lower of VMO and the CAS that MMO gives at the pressure altitude; that CAS falls with
    // altitude, so high up the Mach limit governs.
    maxSpeed = std::min(VMO, float(casAtPressureRatio(MMO, pressureRatioAt(pressureAltitude))));
    maxMach = float(machAtPressure(maxSpeed, referencePressure(baro, pressureAltitude)));

    updateDrift(a);
    inversePressureRatio = inversePressureRatioAt(baroAltitude);
    // The same formula as isaTemperature, but on the pressure altitude and without the clamp at 0
    // ft, so below sea level it rises above 15 °C.
    isaTemperatureHere = pressureAltitude > float(atmosphere::TROPOPAUSE_FEET) ? -56.5f
                                                                              : 15.0f - 0.0019812f * pressureAltitude;
    isaDeviation = oat - isaTemperatureHere;

    // Without the simulator's aircraft data there is nothing to set.
    SimAircraftData* data = simulatorAircraft(a);
    // Thrust and fuel flow read onGround before updateGroundFlag refreshes it, so they follow the
    // previous step's ground state. setIdle runs after the refresh, so its touchdown and lift-off
    // times are current.
    if (data) updateThrustAndFuelFlow(data);
    updateGroundFlag(a, now);
    if (data) setIdle(*data, now);

    updateStallSound(a);

    variable158 = float(variable158Var.read());
    // Becomes true on the first step with a non-zero time and then stays true. That step still
    // captures thrust and fuel flow, and the warning sounds can start only from the next step.
    if (!initialised && now != 0) initialised = true;
}

void Adc::updateStallSpeeds() {
    const float flaps = neighbours.flapAngle;
    gearExtensionPrevious = gearExtension;
    // Left gear fully down with the right gear up gives 0.5.
    gearExtension = clampFloat(0.0f, 1.0f,
                               float(neighbours.leftGear + neighbours.rightGear) * 0.5f / GEAR_DOWN_POSITION);
    if (neighbours.onGround) {
        // On the ground both stall speeds are a fixed 60 kt, while the warning speeds below are
        // still looked up.
        stallSpeed = stallSpeed2 = 60.0f;
    } else {
        stallSpeed = stallTable.lookup(grossWeight, flaps);
        stallSpeed2 = stallTable2.lookup(grossWeight, flaps);
    }
    // The weight is scaled by the filtered load factor: 100000 lb at 1.5 g is looked up as 150000
    // lb.
    const float loadedWeight = grossWeight * loadFactorFiltered;
    stallWarningSpeed = STALL_WARNING_MARGIN * stallTable.lookup(loadedWeight, flaps);
    stallWarningSpeed2 = STALL_WARNING_MARGIN * stallTable2.lookup(loadedWeight, flaps);
}

float Adc::minManoeuvreSpeedUnder(float loadFactor) const {
    if (neighbours.onGround) return 0.0f;
    // 1.3 × 1.1 = 1.43 times the stall speed at the weight scaled by the given load factor; the
    // result is 0 on the ground.
    return MANOEUVRE_MARGIN * STALL_WARNING_MARGIN * stallTable.lookup(grossWeight * loadFactor, neighbours.flapAngle);
}

void Adc::flapPlacardsAt(const Variant& variant, float flaps, float& present, float& next) {
    for (int i = 0; i < 9; ++i) {
        // Takes the first detent at or above the flap angle. A flap angle above 40 matches no
        // detent and leaves both outputs unchanged.
        if (!(FLAP_DETENTS[i] >= flaps)) continue;
        auto placard = [&](int k) { return k == 0 ? VMO : variant.flapPlacards.speed[k - 1]; };
        present = placard(i);
        // Detent 0 is VMO, and detent k is the variant's speed[k - 1]. Flaps 3 lands on detent 5
        // and gives speed[2] now and speed[3] next. With flaps up or at 40, next equals present.
        next = i == 0 || i == 8 ? placard(i) : placard(i + 1);
        return;
    }
}

void Adc::updatePlacards() {
    // With the gear in transit, the placard is 235 kt while the gear extends further than on the
    // last step, and 270 kt otherwise, including when the gear stands still.
    if (neighbours.gearDown)
        gearPlacard = 320.0f;
    else if (neighbours.gearUp)
        gearPlacard = VMO;
    else
        gearPlacard = gearExtension > gearExtensionPrevious ? 235.0f : 270.0f;
    flapPlacardsAt(currentVariant(), neighbours.flapAngle, flapPlacard, nextFlapPlacard);
}

float Adc::manoeuvreSpeedAt(float f) const {
    // Up to 25 the manoeuvre table is used; from 25 to 30 a straight blend from it toward Vref at
    // 30; above 30 Vref itself. Flaps 27.5 gives the midpoint of the table's value at 25 and Vref
    // at 30.
    if (f <= 25.0f) return manoeuvreTable.lookup(grossWeight, f);
    if (f <= 30.0f) {
        const float v25 = manoeuvreTable.lookup(grossWeight, 25.0f);
        return v25 + (vrefTable.lookup(tonnes(grossWeight), 30.0f) - v25) * (f - 25.0f) / 5.0f;
    }
    return vrefTable.lookup(tonnes(grossWeight), f);
}

void Adc::updateManoeuvreSpeeds() {
    const float flaps = neighbours.flapAngle;
    manoeuvreSpeed = manoeuvreSpeedAt(flaps);
    manoeuvreSpeedFlapsUp = manoeuvreSpeedAt(0.0f);
    manoeuvreSpeedNext = 0.0f;
    // The next speed is given only for flaps 1 to 15; otherwise it stays 0.
    if (flaps < 1.0f || flaps > 15.0f) return;
    for (int i = 1; i < 9; ++i) {
        // Takes the first detent at or above the flaps: flaps 3 gives the speed at detent 5,
        // capped at 180 kt.
        if (FLAP_DETENTS[i] < flaps) continue;
        manoeuvreSpeedNext = manoeuvreSpeedAt(FLAP_DETENTS[i]);
        if (FLAP_DETENTS[i] == 5.0f) manoeuvreSpeedNext = std::min(manoeuvreSpeedNext, 180.0f);
        return;
    }
}

void Adc::updateTrend(bool inhibit, std::int32_t frameMs) {
    const float previous = iasSmoothed;
    iasSmoothed = ias;
    // The reference moves only when the speed strays more than 10 kt from it.
    if (std::fabs(ias - iasReference) > 10.0f) iasReference = ias;
    convergeValues(iasSmoothed, iasReference, 0.2f);
    tasSmoothed = tas;
    if (std::fabs(tas - tasReference) > 10.0f) tasReference = tas;
    convergeValues(tasSmoothed, tasReference, 0.2f);

    if (inhibit) {
        speedTrend = 0;
        return;
    }
    // A zero frame time leaves the last trend in place.
    if (frameMs == 0) return;
    const double dt = frameMs / 1000.0;
    // The rate is the smoothed speed's change in knots per second: a 2 kt rise in a 100 ms frame
    // is 20 kt/s.
    const double rate = (iasSmoothed - previous) * 1000.0 / frameMs;
    const double limited = trendRateLimiter.update(dt, rate);
    const double smoothed = trendFilter.update(dt, limited);
    // The filtered rate times ten, held within ±30.
    speedTrend = clampFloat(-30.0f, 30.0f, float(10.0 * smoothed));
}

bool Adc::overspeedTest(int channel) const {
    float limit = std::min(maxSpeed, gearPlacard);
    if (neighbours.flapAngle != 0.0f) limit = std::min(limit, flapPlacard);
    const int c = channel - 1;
    // The channel is 1 or 2; the first row of channelFailed gates the speed test and the second
    // row the Mach test. The speed test has 3 kt of margin, so a 250 kt limit trips above 253 kt.
    return (iasSmoothed > limit + 3.0f && !channelFailed[0][c]) || (mach > MMO && !channelFailed[1][c]);
}

void Adc::updateOverspeedSound(Aircraft* a) {
    const bool warning = overspeedTest(1) || overspeedTest(2);
    const bool annunciators = isDcPowerAvailable(a);
    // A playing warning stops as soon as the condition or DC power goes, even before initialised;
    // it starts only once initialised.
    if (isSoundPlaying(a, SOUND_OVERSPEED)) {
        if (!warning || !annunciators) stopSound(a, SOUND_OVERSPEED);
    } else if (warning && initialised && annunciators) {
        loopSound(a, SOUND_OVERSPEED, false);
    }
}

void Adc::updateAltitudes(Aircraft* a) {
    token67Set = a->tokens.real(TOKEN_67) != 0.0;
    altitudeMsl = float(a->tokens.real(TOKEN_ALTITUDE_MSL) * FEET_PER_METRE);
    if (baro) {
        baroAltitude = baro->getAltitude1();
        pressureAltitude = baro->altitude;
        // The pressure altitude goes back to the Baro as its reference altitude.
        baro->setReferenceAltitude(pressureAltitude);
    }
    groundElevation = float(a->tokens.real(TOKEN_GROUND_ELEVATION) * FEET_PER_METRE / 256.0);
}

void Adc::updateDrift(Aircraft* a) {
    windDirection = float(a->tokens.real(TOKEN_WIND_DIRECTION));
    windSpeed = float(a->tokens.real(TOKEN_WIND_SPEED));
    if (neighbours.onGround) {
        // On the ground drift is 0 and the smoothed copy is left alone.
        driftAngle = 0;
        return;
    }
    const double along = a->tokens.real(TOKEN_VELOCITY_ALONG);
    // Drift is the arctangent of the across-track velocity over the along-track one: 100 along and
    // 10 across give about 5.71°.
    driftAngle = along == 0.0 ? 0.0f : float(std::atan(a->tokens.real(TOKEN_VELOCITY_ACROSS) / along) * 180.0 / std::numbers::pi);
    driftCopy = driftAngle;
    convergeValues(driftCopy, driftSmoothed, 0.1f);
}

float Adc::inversePressureRatioAt(float altitude) {
    const double x = altitude / FEET_PER_METRE;
    // Feet are turned into metres, then into geopotential metres over a 6356766 m radius; at 0 ft
    // the result is 1.
    const double geopotential = x * 6356766.0 / (x + 6356766.0);
    if (altitude <= float(atmosphere::TROPOPAUSE_FEET))
        return float(1.0 / std::pow(1.0 - 2.25576956446295e-5 * geopotential, 5.25587611327852));
    // The stratosphere decays at the altimeters' rate (4.806346e-5 per foot);
    // the troposphere's lapse constant here would read 4.6 at 41000 ft for 5.6.
    return float(1.0 / (std::exp((geopotential - 11000.0) * -1.576885e-4) * 22632.0639734629 / 101325.0));
}

void Adc::updateThrustAndFuelFlow(SimAircraftData* data) {
    if (!initialised) {
        // Until initialised, the simulator's own thrust and fuel flow scalar are captured on each
        // step as the baseline for later scaling.
        capturedThrust = data->staticThrust;
        capturedFuelFlowScalar = data->fuelFlowScalar;
        return;
    }
    // Warmer than standard lowers thrust: thrustDev 0.1 at 10 °C above standard gives 0.9 of the
    // baseline. The factor is held within 0.75 to 1.25.
    data->staticThrust = capturedThrust * clampBetween(0.75, 1.25, 1.0 - isaDeviation * 0.1 * thrustDev);
    if (onGround) {
        // The engine with the larger N1 sets it (on a tie either gives the same).
        const double n1 = clampBetween(20.0, 70.0, std::max(neighbours.engineN1[0], neighbours.engineN1[1]));
        // Fuel flow blends from the idle scalar at N1 20 to the captured scalar at N1 70: N1 45
        // gives the midpoint.
        data->fuelFlowScalar =
            idleFuelFlowScalar + (n1 - 20.0) / 50.0 * (capturedFuelFlowScalar - idleFuelFlowScalar);
    } else {
        data->fuelFlowScalar = capturedFuelFlowScalar;
    }
}

void Adc::updateGroundFlag(Aircraft* a, std::int32_t now) {
    const bool ground = a->tokens.real(TOKEN_ON_GROUND) != 0.0;
    // Times are stamped only on transitions, so each one stays until the next touchdown or
    // lift-off.
    if (ground && !onGround) touchdownTime = now;
    if (!ground && onGround) liftOffTime = now;
    onGround = ground;
}

// ---------------------------------------------------------------- idle

bool Adc::flightIdleWanted(std::int32_t now) const {
    // Flight idle applies from 2 s after lift-off, and on the ground for the first 4 s after
    // touchdown.
    return (!neighbours.onGround && elapsedMs(now, liftOffTime) >= 2000) ||
           (neighbours.onGround && elapsedMs(now, touchdownTime) < 4000);
}

double Adc::inverseLookup(const SimTable& t, double value, double mach) {
    // The first row holds ascending Mach headers from column 1, and the first column holds the
    // results from row 1. Mach is held within 0 to 0.9, and outside the headers column 1 is used
    // without blending.
    if (!usable(t)) return 0.0;
    mach = clampBetween(0.0, 0.9, mach);
    const double* cells = t.cells;
    auto cell = [&](int row, int column) { return cells[row * t.columns + column]; };

    int column = 1;
    double fraction = 0.0;
    for (int k = 1; k <= t.columns - 2; ++k) {
        const double left = cell(0, k), right = cell(0, k + 1);
        if (left <= mach && mach <= right) {
            column = k;
            // Two equal header Machs make one column, not a division by zero.
            fraction = right != left ? (mach - left) / (right - left) : 0.0;
            break;
        }
    }
    auto rowAtMach = [&](int row) {
        const double v = cell(row, column);
        return fraction == 0.0 ? v : v + (cell(row, column + 1) - v) * fraction;
    };

    // Finds the two rows whose values at that Mach bracket the value, and interpolates their
    // headers. Values 10 and 30 on rows headed 20 and 40 turn 20 into 30; with no bracket the
    // result is 0.
    for (int j = 1; j <= t.rows - 2; ++j) {
        const double f0 = rowAtMach(j), f1 = rowAtMach(j + 1);
        if (!(f0 <= value && value <= f1)) continue;
        const double y0 = cell(j, 0), y1 = cell(j + 1, 0);
        // Two equal rows: the value lies on row j itself.
        if (f1 == f0) return y0;
        return y0 + (value - f0) / (f1 - f0) * (y1 - y0);
    }
    return 0.0;
}

void Adc::setIdle(SimAircraftData& data, std::int32_t now) {
    // The temperature correction is 1 at 15 °C.
    const double k = std::sqrt(288.15 / (sat + 273.15));
    SimTable& a = data.tableA;
    SimTable& b = data.tableB;
    const bool writeA = usable(a), writeB = usable(b);
    if (flightIdleWanted(now)) {
        // Blends from 0 at 10000 ft to 1 at 11000 ft: 10500 ft gives 0.5, which makes the target k
        // × 32.
        const double g = baroAltitude >= 11000.0f ? 1.0 : baroAltitude > 10000.0f ? (baroAltitude - 10000.0f) / 1000.0 : 0.0;
        const double x = inverseLookup(data.idleTable, k * (30.0 + 4.0 * g), mach);
        const double m = std::max(1.0f, inversePressureRatio) + 0.05;
        // Both tables get the same three cells, each only when its counts are usable.
        for (auto [table, write] : {std::pair{&a, writeA}, std::pair{&b, writeB}}) {
            if (!write) continue;
            setCell(*table, 1, 1, x);
            setCell(*table, 0, table->columns - 1, m);
            setCell(*table, 1, table->columns - 1, x);
        }
    } else {
        // On the ground the value is looked up at Mach 0, and the second table's cells are fixed
        // values.
        const double x = inverseLookup(data.idleTable, k * 21.5, 0.0);
        if (writeA) {
            setCell(a, 1, 1, x);
            setCell(a, 0, a.columns - 1, 22.57);
            setCell(a, 1, a.columns - 1, 82.5);
        }
        if (writeB) {
            setCell(b, 1, 1, 74.2);
            setCell(b, 0, b.columns - 1, 22.57);
            setCell(b, 1, b.columns - 1, 82.5);
        }
    }
}

void Adc::updateStallSound(Aircraft* a) {
    // Unlike the overspeed warning, the stall warning needs both speed channels working, and it
    // stops whenever any condition fails.
    const bool condition =
        !neighbours.onGround && iasSmoothed <= stallWarningSpeed + 5.0f && !channelFailed[0][0] && !channelFailed[0][1];
    const bool annunciators = isDcPowerAvailable(a);
    if (initialised && condition && annunciators) {
        if (!isSoundPlaying(a, SOUND_STALL)) loopSound(a, SOUND_STALL, false);
    } else if (isSoundPlaying(a, SOUND_STALL)) {
        stopSound(a, SOUND_STALL);
    }
}

// ---------------------------------------------------------------- System slots

void Adc::readSettings(Aircraft* a) {
    // With thrustDev at its default of 0, thrust keeps its captured value.
    thrustDev = a->readDouble("Engines", "thrustDev", 0.0);
    idleFuelFlowScalar = a->readDouble("Engines", "idleFuelFlowScalar", 0.5);
}

void Adc::addElectricalLoad(Aircraft* a, ElectricalLoads& loads) {
    // Each powered bus carries 3 of load.
    if (isBusPowered(a, AC_STANDBY_BUS)) loads.bus[AC_STANDBY_BUS] += 3.0f;
    if (isBusPowered(a, AC_MAIN_BUS_2)) loads.bus[AC_MAIN_BUS_2] += 3.0f;
}

void Adc::updatePower(Aircraft* a) {
    // Channel 1 hangs on the AC standby bus and channel 2 on AC main bus 2, for the speed and Mach
    // tests alike.
    const bool channel1Failed = !isBusPowered(a, AC_STANDBY_BUS);
    const bool channel2Failed = !isBusPowered(a, AC_MAIN_BUS_2);
    for (auto& pair : channelFailed) {
        pair[0] = channel1Failed;
        pair[1] = channel2Failed;
    }
}

void Adc::saveState(FlightFileContext* context) {
    // Saved and loaded under the same three keys, in the same order.
    saveRecord<AdcSpeedRecord>(context, ADC_SECTION, "data.0", *this);
    saveRecord<AdcStateRecord>(context, ADC_SECTION, "data.1", *this);
    saveRecord<AdcEngineRecord>(context, ADC_SECTION, "data.2", *this);
}

void Adc::loadState(FlightFileContext* context) {
    loadRecord<AdcSpeedRecord>(context, ADC_SECTION, "data.0", *this);
    loadRecord<AdcStateRecord>(context, ADC_SECTION, "data.1", *this);
    loadRecord<AdcEngineRecord>(context, ADC_SECTION, "data.2", *this);
}

// ---------------------------------------------------------------- IAdc

float Adc::getIas() { return ias; }
float Adc::getIasSmoothed() { return iasSmoothed; }
float Adc::getBaroAltitude() { return baroAltitude; }
float Adc::getMach() { return mach; }
float Adc::getVmo() { return VMO; }
float Adc::getMmo() { return MMO; }
float Adc::getMaxSpeed() { return maxSpeed; }
float Adc::getMaxMach() { return maxMach; }
float Adc::getStallSpeed() { return stallSpeed; }
float Adc::getMinSpeed2() { return stallSpeed2; }
float Adc::getSat() { return sat; }

// ---------------------------------------------------------------- air data functions

double Adc::casFromMach(double mach) {
    // With no aircraft or no Adc, the conversion is done at 0 ft, where δ = 1.
    const Adc* adc = g_aircraft ? g_aircraft->adc() : nullptr;
    return casAtPressureRatio(mach, pressureRatioAt(adc ? adc->pressureAltitude : 0.0));
}

double Adc::machFromCas(double cas) {
    const Adc* adc = g_aircraft ? g_aircraft->adc() : nullptr;
    const Baro* baro = g_aircraft ? g_aircraft->baro() : nullptr;
    // Works at the Baro's reference pressure, or else at the standard pressure of the Adc's
    // pressure altitude, or of 0 ft when there is no Adc.
    return machAtPressure(cas, referencePressure(baro, adc ? adc->pressureAltitude : 0.0));
}

double Adc::machFromCasAt(double cas, double altitude) {
    // Always at standard pressure, with negative altitudes taken as 0 ft.
    return machAtPressure(cas, atmosphere::pressureAtAltitude(std::max(0.0, altitude)));
}

double Adc::groundSpeedFromCas(double cas, double altitude, double temperature, double course, double windDirection,
                               double windSpeed) {
    const double m = machFromCasAt(cas, std::max(0.0, altitude));
    const double trueAirspeed = KNOTS_PER_ROOT_KELVIN * std::sqrt(temperature + 273.15) * m;
    // Adds the wind's component along the course. A wind from the course direction, such as from
    // 090 at 20 kt on course 090, gives cos 180° and takes 20 kt off.
    return trueAirspeed + windSpeed * std::cos(normalize180(windDirection - course + 180.0) * std::numbers::pi / 180.0);
}

float Adc::vrefLookup(const Variant& variant, float weightLb, float flaps) {
    // Builds an interpolator over the variant's cells for this one lookup, with the weight
    // converted to tonnes.
    const Interpolator2D table(variant.vref.cells, variant.vref.rows, variant.vref.columns);
    return table.lookup(tonnes(weightLb), flaps);
}

float Adc::performanceLookupByWeight(float weightLb, float flaps) {
    return vrefLookup(currentVariant(), weightLb, flaps);
}
