#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/Interpolator2D.h"
#include "core/SignalFilter.h"
#include "core/System.h"
#include "module/AircraftVar.h"
#include "systems/IAdc.h"

struct SimTable;
struct SimAircraftData;
struct Variant;
class Baro;

// The standard atmosphere, with no object needed. Altitudes below 0 count as 0.
double casFromMach(double mach, double altitude);  // kt
float isaTemperature(double altitude);              // °C
// The true airspeed (kt) of a calibrated airspeed, or of a Mach number when
// one is given (above 0), at the standard temperature of the altitude.
double standardTrueAirspeed(double calibrated, double mach, double altitude);
// The calibrated airspeed (kt) of a true airspeed at the altitude, likewise.
double standardCalibratedAirspeed(double trueAirspeed, double altitude);

// What the air data computer reads of the flight controls and the engines,
// once at the start of each update.
struct AdcNeighbours {
    bool onGround = true;  // the Mechanisation's
    float flapAngle = 0;   // degrees
    std::int32_t leftGear = 0;  // 0 up .. 16383 down
    std::int32_t rightGear = 0;
    bool gearDown = false;
    bool gearUp = true;
    float engineN1[2] = {};  // %
};

// "737.ADC" "data.0": speeds, altitudes, limit speeds and drift.
struct AdcSpeedRecord {
    float ias = 0;  // calibrated airspeed
    float iasSmoothed = 0;
    float iasReference = 0;
    float speedTrend = 0;  // kt in 10 s, -30..30
    float tas = 0;         // variable 24
    float tasSmoothed = 0;
    float tasReference = 0;
    float baroAltitude = 0;     // altimeter 1
    float altitudeMsl = 0;      // token 73, in feet
    float pressureAltitude = 0; // the Baro's altitude
    float groundElevation = 0;  // token 2, in feet
    float mach = 0;
    float maxSpeed = 0;
    float maxMach = 0;
    float stallWarningSpeed = -1;
    float stallWarningSpeed2 = -1;
    float stallSpeed = -1;
    float stallSpeed2 = -1;
    float windDirection = 0;  // token 344
    float windSpeed = 0;      // token 343
    float driftAngle = 0;
    float driftSmoothed = 0;
    float driftCopy = 0;

    bool operator==(const AdcSpeedRecord&) const = default;
};
static_assert(sizeof(AdcSpeedRecord) == 92);
static_assert(offsetof(AdcSpeedRecord, baroAltitude) == 28);
static_assert(offsetof(AdcSpeedRecord, mach) == 44);
static_assert(offsetof(AdcSpeedRecord, stallSpeed) == 64);
static_assert(offsetof(AdcSpeedRecord, windDirection) == 72);
static_assert(offsetof(AdcSpeedRecord, driftCopy) == 88);

// "737.ADC" "data.1": temperatures, angle of attack, flags, weight and placards.
struct AdcStateRecord {
    float sat = 0;  // variable 457
    float oat = 0;  // variable 447
    float inversePressureRatio = 0;  // 1/δ at the barometric altitude
    float variable158 = 0;
    float aoaMargin = 0;
    float aoa = 0;
    float criticalAoa = 15.0f;
    std::uint8_t aoaMarginValid = 0;
    std::uint8_t clearedEachUpdate = 0;
    std::uint8_t token67Set = 0;
    std::uint8_t overspeed = 0;
    std::uint8_t onGround = 1;  // token 60
    std::uint8_t padding[3] = {};
    float grossWeight = 135000;  // lb
    float gearExtension = 0;     // 0..1
    float gearExtensionPrevious = 0;
    float minManoeuvreSpeed = 0;
    float currentMaxSpeed = 340;
    float gearPlacard = 0;
    float flapPlacard = 0;
    float nextFlapPlacard = 0;
    float lowBuffet = 0;
    float highBuffet = 0;
    float manoeuvreSpeed = 0;
    float manoeuvreSpeedFlapsUp = 0;
    float manoeuvreSpeedNext = 0;  // 0 outside flaps 1..15

    bool operator==(const AdcStateRecord&) const = default;
};
static_assert(sizeof(AdcStateRecord) == 88);
static_assert(offsetof(AdcStateRecord, aoaMarginValid) == 28);
static_assert(offsetof(AdcStateRecord, onGround) == 32);
static_assert(offsetof(AdcStateRecord, grossWeight) == 36);
static_assert(offsetof(AdcStateRecord, currentMaxSpeed) == 52);
static_assert(offsetof(AdcStateRecord, manoeuvreSpeedNext) == 84);

// Pair 0 guards the airspeed and stall tests, pair 1 the Mach test; in each
// the first channel hangs on bus 6, the second on bus 3.
enum : int { ADC_CHANNEL_PAIRS = 4 };

// "737.ADC" "data.2": channel failures, ground times, ISA, load factor and the
// simulator's thrust and fuel-flow scalars.
struct AdcEngineRecord {
    std::uint8_t channelFailed[ADC_CHANNEL_PAIRS][2] = {};
    std::int32_t touchdownTime = LONG_AGO;
    std::int32_t liftOffTime = LONG_AGO;
    float isaTemperatureHere = 0;  // at the pressure altitude
    float isaDeviation = 0;
    float loadFactor = 1;
    float loadFactorFiltered = 1;
    double thrustDev = 0;
    double capturedThrust = 22000;
    double capturedFuelFlowScalar = 1.15;
    double idleFuelFlowScalar = 0;

    bool operator==(const AdcEngineRecord&) const = default;
};
static_assert(sizeof(AdcEngineRecord) == 64);
static_assert(offsetof(AdcEngineRecord, touchdownTime) == 8);
static_assert(offsetof(AdcEngineRecord, isaTemperatureHere) == 16);
static_assert(offsetof(AdcEngineRecord, thrustDev) == 32);
static_assert(offsetof(AdcEngineRecord, idleFuelFlowScalar) == 56);

// The air data computer: speeds, altitudes, temperatures and limit speeds
// from the simulator's raw air data, the overspeed and stall warnings, and the
// engines' thrust, fuel-flow and idle settings in the simulator.
class Adc : public System, public IAdc, public AdcSpeedRecord, public AdcStateRecord, public AdcEngineRecord {
public:
    static constexpr float VMO = 340.0f;
    static constexpr float MMO = 0.82f;

    explicit Adc(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IAdc
    float getIas() override;
    float getIasSmoothed() override;
    float getBaroAltitude() override;
    float getMach() override;
    float getVmo() override;
    float getMmo() override;
    float getMaxSpeed() override;
    float getMaxMach() override;
    float getStallSpeed() override;
    float getMinSpeed2() override;
    float getSat() override;

    // The air data functions of the aircraft's own computer (the module's one
    // Adc and Baro): at its stored pressure altitude, or at its reference
    // pressure; without them, at sea level.
    static double casFromMach(double mach);
    static double machFromCas(double cas);
    static double machFromCasAt(double cas, double altitude);
    static double groundSpeedFromCas(double cas, double altitude, double temperature, double course,
                                     double windDirection, double windSpeed);
    static float performanceLookupByWeight(float weightLb, float flaps);
    // The VREF look-up of one build's table.
    static float vrefLookup(const Variant& variant, float weightLb, float flaps);
    // Flap placards of one build at a flap angle: present and next detent.
    // A flap angle beyond the last detent leaves both unchanged.
    static void flapPlacardsAt(const Variant& variant, float flapAngle, float& present, float& next);
    // The minimum manoeuvre speed (kt) at the present weight and flaps under
    // a load factor: that of a turn to come, not the one flown now.
    float minManoeuvreSpeedUnder(float loadFactor) const;

    // The update in two halves: what the neighbours show this tick, then the
    // computer's own step on those readings.
    void readNeighbours(Aircraft* aircraft);
    void step(Aircraft* aircraft);

    // The overspeed test of channel 1 or 2 on the present values.
    bool overspeedTest(int channel) const;
    // 1/δ at an altitude (ft).
    static float inversePressureRatioAt(float altitude);
    // The row value at which the idle table reaches value at a Mach number.
    static double inverseLookup(const SimTable& table, double value, double mach);
    // The idle choice: flight idle in the air, and for a while after touchdown.
    bool flightIdleWanted(std::int32_t now) const;

    AdcNeighbours neighbours;
    bool initialised = false;  // not saved
    double zuluTime = 0;       // s, "(P:ZULU TIME, seconds)"
    // % MAC; the loading is not read from the simulator yet, so a mid-range
    // stand-in of ours that a test or the host may set.
    float centreOfGravity = 20.0f;  // not saved
    Aircraft* aircraft;
    Baro* baro = nullptr;

    AircraftVar oatVar;
    AircraftVar satVar;
    AircraftVar grossWeightVar;
    AircraftVar machVar;
    AircraftVar indicatedVar;
    AircraftVar trueAirspeedVar;
    AircraftVar aoaVar;
    AircraftVar loadFactorVar;
    AircraftVar variable158Var;

    Interpolator2D lowBuffetTable;
    Interpolator2D highBuffetTable;
    Interpolator2D stallTable;
    Interpolator2D stallTable2;
    Interpolator2D vrefTable;
    Interpolator2D manoeuvreTable;
    SignalFilter trendRateLimiter;
    SignalFilter trendFilter;
    SignalFilter loadFactorFilter;

private:
    float manoeuvreSpeedAt(float flapAngle) const;
    void updateStallSpeeds();
    void updatePlacards();
    void updateManoeuvreSpeeds();
    void updateTrend(bool inhibit, std::int32_t frameMs);
    void updateOverspeedSound(Aircraft* aircraft);
    void updateAltitudes(Aircraft* aircraft);
    void updateDrift(Aircraft* aircraft);
    void updateThrustAndFuelFlow(SimAircraftData* data);
    void updateGroundFlag(Aircraft* aircraft, std::int32_t now);
    void setIdle(SimAircraftData& data, std::int32_t now);
    void updateStallSound(Aircraft* aircraft);
};
