#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Interpolator2D.h"
#include "fms/PredictionSummary.h"
#include "nav/Runway.h"
#include "variant/TakeoffTables.h"

// A speed schedule of one phase: speeds (kt) and Mach numbers, with the flags
// that say which of them controls.
struct SpeedSchedule {
    std::int32_t cas[2] = {280, 280};
    double mach[2] = {0.74, 0.74};
    std::uint8_t casControls = 0;
    std::uint8_t machControls = 0;
    std::uint8_t padding26[6] = {};

    bool operator==(const SpeedSchedule&) const = default;
};
static_assert(sizeof(SpeedSchedule) == 32);
static_assert(offsetof(SpeedSchedule, mach) == 8);
static_assert(offsetof(SpeedSchedule, casControls) == 24);

// A DES FORECASTS wind line; -1 when not entered.
struct ForecastWind {
    std::int32_t direction = -1;  // degrees
    std::int32_t speed = -1;      // kt

    bool operator==(const ForecastWind&) const = default;
};

// The performance record's numbers, laid out as saved: four blocks
// ("%s.data1" to "%s.data4") cut from these 592 bytes at 0, 80, 320 and 554.
// -1 means the pilot has not entered the value.
struct PerfDataRecord {
    // Block 1.
    double zeroFuelWeight = -1.0;  // lb
    double reserves = -1.0;        // lb
    double isaDeviation = 0.0;     // °C
    double referenceGrossWeight = 0.0;  // lb, for the economy speeds
    double referenceFuel = 0.0;         // lb, fuel on board at departure and at each sequencing
    std::int32_t costIndex = -1;
    std::int32_t transitionAltitude = 18000;  // ft
    std::int32_t cruiseAltitude = -1;         // ft
    std::int32_t previousCruiseAltitude = -1;
    std::int32_t stepAltitude = -1;
    std::uint8_t isaDeviationEntered = 0;
    std::uint8_t stepPointFound = 0;
    std::uint8_t stepInPrediction = 0;
    std::uint8_t insufficientFuelShown = 0;
    std::uint8_t usingReserveFuelShown = 0;
    std::uint8_t unableCruiseAltitudeShown = 0;
    std::uint8_t padding66[2] = {};
    std::int32_t cruiseWindDirection = 0;  // degrees
    std::int32_t cruiseWindSpeed = 0;      // kt
    std::int32_t lastPredictionTime = 0;   // module clock, ms

    // Block 2: the speed schedules of the three phases.
    std::int32_t climbSpeedMode = 0;  // 0 economy, 1 and 2 fixed laws, 3 selected
    std::uint8_t padding84[4] = {};
    SpeedSchedule climbTarget;
    SpeedSchedule climbLimitedTarget;
    std::int32_t climbRestrictionAltitude = 10000;  // ft
    std::int32_t climbRestrictionSpeed = 250;       // kt
    std::int32_t cruiseSpeedMode = 0;  // 0 economy, 1 long-range cruise, 2 selected
    std::uint8_t padding164[4] = {};
    SpeedSchedule cruiseTarget;
    SpeedSchedule cruiseLimitedTarget;
    std::int32_t descentRestrictionAltitude = 10000;  // ft
    std::int32_t descentRestrictionSpeed = 240;       // kt
    std::uint8_t pathDescentInEffect = 1;
    std::uint8_t pathDescentSelected = 1;
    std::uint8_t padding242[2] = {};
    std::int32_t descentSpeedMode = 0;  // 0 economy, 1 selected
    SpeedSchedule descentTarget;
    SpeedSchedule descentLimitedTarget;
    std::uint8_t descendNow = 0;
    std::uint8_t padding313[3] = {};
    std::int32_t vnavSpeedLimit = 0;  // kt, limits the VNAV target while not 0

    // Block 3.
    ForecastWind forecastWinds[3];
    std::int32_t forecastAltitudes[3] = {-1, -1, -1};  // ft
    PredictionSummary summaries[2];  // the plan's; the step climb's in the MODIFIED record
    std::uint8_t cruisePhase = 0;   // T/C passed
    std::uint8_t descentPhase = 0;  // T/D passed
    std::uint8_t resetMcpAltShown = 0;
    std::uint8_t topOfClimbPassed = 0;
    std::uint8_t pathDesNotAvailableShown = 0;
    std::uint8_t dragRequiredShown = 0;
    std::uint8_t desPathUnachievableShown = 0;
    std::uint8_t unableNextAltitudeShown = 0;
    std::uint8_t decelSpeedFlag = 0;  // written by the autopilot: FMC SPD selected on the descent
    std::uint8_t padding509[3] = {};
    std::int32_t maxAltitude = 0;  // ft
    std::int32_t optimumOrMaxAltitude = 0;  // ft, the lower of the two
    std::int32_t tripAltitude = 0;  // ft, TRIP on PERF INIT
    std::uint8_t padding524[4] = {};
    double cruiseAltitudeChangeFuelRatio = 1.0;
    double stepPoint = 0.0;  // NM along the plan
    double stepFuelRatio = 1.0;
    std::uint8_t cruiseClimbActive = 0;
    std::uint8_t cruiseDescentActive = 0;

    // Block 4: the DEPARTURES and ARRIVALS pages' state.
    std::uint8_t departuresOfOrigin = 0;
    std::uint8_t departureRunwaySelected = 0;
    std::uint8_t sidSelected = 0;
    std::uint8_t sidTransitionSelected = 0;
    std::uint8_t padding558[2] = {};
    std::int32_t departuresPage = 1;  // pages count from 1
    std::int32_t departuresPageCount = 0;
    std::int32_t arrivalsPage = 1;
    std::int32_t arrivalsPageCount = 0;
    double runwayExtension = 0.0;  // NM, 0 = none
    std::uint8_t arrivalsOfRoute = 0;
    std::uint8_t arrivalRunwaySelected = 0;
    std::uint8_t arrivalsOfOrigin = 0;
    std::uint8_t starSelected = 0;
    std::uint8_t starTransitionSelected = 0;
    std::uint8_t iapSelected = 0;
    std::uint8_t iapTransitionSelected = 0;
    std::uint8_t padding591 = 0;

    bool operator==(const PerfDataRecord&) const = default;
};
static_assert(sizeof(PerfDataRecord) == 592);
// Block 1.
static_assert(offsetof(PerfDataRecord, referenceFuel) == 32);
static_assert(offsetof(PerfDataRecord, costIndex) == 40);
static_assert(offsetof(PerfDataRecord, transitionAltitude) == 44);
static_assert(offsetof(PerfDataRecord, cruiseAltitude) == 48);
static_assert(offsetof(PerfDataRecord, stepAltitude) == 56);
static_assert(offsetof(PerfDataRecord, isaDeviationEntered) == 60);
static_assert(offsetof(PerfDataRecord, unableCruiseAltitudeShown) == 65);
static_assert(offsetof(PerfDataRecord, cruiseWindDirection) == 68);
static_assert(offsetof(PerfDataRecord, lastPredictionTime) == 76);
// Block 2.
static_assert(offsetof(PerfDataRecord, climbSpeedMode) == 80);
static_assert(offsetof(PerfDataRecord, climbTarget) == 88);
static_assert(offsetof(PerfDataRecord, climbRestrictionAltitude) == 152);
static_assert(offsetof(PerfDataRecord, cruiseSpeedMode) == 160);
static_assert(offsetof(PerfDataRecord, cruiseTarget) == 168);
static_assert(offsetof(PerfDataRecord, descentRestrictionAltitude) == 232);
static_assert(offsetof(PerfDataRecord, pathDescentInEffect) == 240);
static_assert(offsetof(PerfDataRecord, descentSpeedMode) == 244);
static_assert(offsetof(PerfDataRecord, descentTarget) == 248);
static_assert(offsetof(PerfDataRecord, descendNow) == 312);
static_assert(offsetof(PerfDataRecord, vnavSpeedLimit) == 316);
// Block 3.
static_assert(offsetof(PerfDataRecord, forecastWinds) == 320);
static_assert(offsetof(PerfDataRecord, forecastAltitudes) == 344);
static_assert(offsetof(PerfDataRecord, summaries) == 356);
static_assert(offsetof(PerfDataRecord, cruisePhase) == 500);
static_assert(offsetof(PerfDataRecord, decelSpeedFlag) == 508);
static_assert(offsetof(PerfDataRecord, maxAltitude) == 512);
static_assert(offsetof(PerfDataRecord, tripAltitude) == 520);
static_assert(offsetof(PerfDataRecord, cruiseAltitudeChangeFuelRatio) == 528);
static_assert(offsetof(PerfDataRecord, stepFuelRatio) == 544);
static_assert(offsetof(PerfDataRecord, cruiseClimbActive) == 552);
static_assert(offsetof(PerfDataRecord, cruiseDescentActive) == 553);
// Block 4.
static_assert(offsetof(PerfDataRecord, departuresOfOrigin) == 554);
static_assert(offsetof(PerfDataRecord, sidTransitionSelected) == 557);
static_assert(offsetof(PerfDataRecord, departuresPage) == 560);
static_assert(offsetof(PerfDataRecord, arrivalsPageCount) == 572);
static_assert(offsetof(PerfDataRecord, runwayExtension) == 576);
static_assert(offsetof(PerfDataRecord, arrivalsOfRoute) == 584);
static_assert(offsetof(PerfDataRecord, iapTransitionSelected) == 590);

// The four saved slices of the record: offset and size.
struct PerfDataBlock {
    const char* key;
    std::size_t offset;
    std::size_t size;
};
inline constexpr PerfDataBlock PERF_DATA_BLOCKS[4] = {
    {"data1", 0, 80},
    {"data2", 80, 240},
    {"data3", 320, 234},
    {"data4", 554, 38},
};
static_assert(PERF_DATA_BLOCKS[3].offset + PERF_DATA_BLOCKS[3].size == sizeof(PerfDataRecord));

// The performance and procedure record: one MODIFIED copy that the pages
// edit and one ACTIVE copy that EXEC fills from it.
class PerfData : public PerfDataRecord {
public:
    PerfData();

    // Zero fuel weight, reserves, cost index and cruise altitude are entered.
    bool isDataComplete() const {
        return zeroFuelWeight >= 0 && reserves >= 0 && costIndex >= 0 && cruiseAltitude >= 0;
    }

    // Every message's shown-flag down, as after a load: messages are never
    // saved, so a restored flag would hide its message when the condition
    // holds again.
    void clearMessageFlags() {
        insufficientFuelShown = usingReserveFuelShown = unableCruiseAltitudeShown = 0;
        resetMcpAltShown = pathDesNotAvailableShown = dragRequiredShown = 0;
        desPathUnachievableShown = unableNextAltitudeShown = 0;
    }

    // Departure procedures.
    std::vector<Runway> depRunways;
    std::vector<std::string> sids;
    std::vector<std::string> sidTransitions;
    std::string sid;
    std::string sidTransition;
    std::string depIcao;
    // Arrival procedures.
    std::vector<Runway> arrRunways;
    std::vector<std::string> stars;
    std::vector<std::string> starTransitions;
    std::vector<std::string> iaps;
    std::vector<std::string> iapsFull;
    std::vector<std::string> iapTransitions;
    std::vector<Runway> iapRunways;
    std::string star;
    std::string starTransition;
    std::string arrIcao;
    std::string iap;
    std::string iapFull;
    std::string iapTransition;

    // The descent forecast wind at an altitude (ft): that of the lowest line
    // entered, its speed scaled by the altitude over the line's; 0 and 0
    // without a line. A part of a line not entered reads 0.
    ForecastWind forecastWindAt(float altitude) const;
    // The forecast lines by falling altitude, entered lines first.
    void sortForecastWinds();

    // Takeoff stabiliser trim (units) at a centre of gravity (% MAC) and flap
    // setting, by the gross weight of this record's zero fuel weight and the
    // fuel on board (of the build's tables, or those given); -1 without a
    // zero fuel weight.
    float takeoffTrim(float centreOfGravity, float flaps) const;
    float takeoffTrim(float centreOfGravity, float flaps, double fuel, const TakeoffTables& tables) const;

    // Buffet-limited maximum altitude (at the preference's margin, 1.2 g or
    // 1.3 g) and optimum altitude (ft) at the gross weight of the fuel on
    // board; 0 until zero fuel weight, reserves, cost index and cruise
    // altitude are entered.
    std::int32_t maxAltitude() const;
    std::int32_t optimumAltitude() const;
    // The maximum altitude at a gross weight (lb), entries or not.
    std::int32_t maxAltitudeForWeight(double grossWeight) const;
    // The table's altitude at a buffet margin (g; 0 the optimum) and gross
    // weight (lb), in whole hundreds of feet, 37000 at most.
    std::int32_t altitudeLimit(float margin, double grossWeight) const;

    // Optimum and buffet-limited maximum altitude by gross weight (t):
    // columns optimum, 1.2 g, 1.3 g.
    Interpolator2D maxAltitudeTable;

private:
    // The entries the altitude limits need.
    bool hasAltitudeEntries() const {
        return zeroFuelWeight > 0 && reserves > 0 && costIndex >= 0 && cruiseAltitude >= 0;
    }
};
