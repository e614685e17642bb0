#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Interpolator2D.h"
#include "fms/PredictionSummary.h"
#include "nav/TfdRecord.h"

class Fms;
class FlightPlan;
class PerfData;

// The learned tables: 38 rows by 26 columns of floats, row by row. Row 0
// holds the speed axis (100 to 340 kt CAS in steps of 10), column 0 the
// altitude axis (1000 to 37000 ft in steps of 1000); a value 0 has not been
// learned yet.
inline constexpr int PERF_TABLE_COUNT = 10;
inline constexpr int PERF_TABLE_ROWS = 38;
inline constexpr int PERF_TABLE_COLUMNS = 26;
inline constexpr int PERF_TABLE_CELLS = PERF_TABLE_ROWS * PERF_TABLE_COLUMNS;
inline constexpr int PERF_TABLE_BYTES = PERF_TABLE_CELLS * 4;
// The learned file: the ten tables in order, little-endian, nothing else.
inline constexpr int PERF_FILE_BYTES = PERF_TABLE_COUNT * PERF_TABLE_BYTES;
static_assert(PERF_TABLE_CELLS == 988 && PERF_FILE_BYTES == 39520);

// Which table holds what. A climb pair per engine rating: pounds and seconds
// per 1000 ft of climb at 100000 lb; the cruise fuel flow in pounds per
// minute at 100000 lb; the descent's pounds per 1000 ft.
enum PerfTable : int {
    PERF_CLIMB_FUEL_23_5K = 0,
    PERF_CLIMB_TIME_23_5K = 1,
    PERF_CLIMB_FUEL_22K = 2,
    PERF_CLIMB_TIME_22K = 3,
    PERF_CLIMB_FUEL_20K = 4,
    PERF_CLIMB_TIME_20K = 5,
    PERF_CLIMB_FUEL_18_5K = 6,
    PERF_CLIMB_TIME_18_5K = 7,
    PERF_CRUISE_FUEL_FLOW = 8,
    PERF_DESCENT_FUEL = 9,
};

// The one set of learned tables of the module; every FmsPerf views it.
extern float perfTables[PERF_TABLE_COUNT][PERF_TABLE_CELLS];
// Every value back to 0 and the axes written, as at a module's load.
void clearPerfTables();

// The FMS's performance model: the learned climb, cruise and descent tables
// with their file, the integrators the predictions step through, and the
// economy speeds. Nothing is allocated per step.
class FmsPerf {
public:
    // owner gives the integrators the FMS's records and speed schedules and
    // the file's log lines; a model without one serves the economy speeds.
    explicit FmsPerf(Fms* owner = nullptr);
    virtual ~FmsPerf();
    FmsPerf(const FmsPerf&) = delete;
    FmsPerf& operator=(const FmsPerf&) = delete;

    // ---- The learned file (fms/FmsPerfFile.cpp) ------------------------
    // Reads the file at path, checked whole, and binds the four views; the
    // climb pair follows the engine's own rating.
    void loadTables();
    // Writes the ten tables through a temporary file renamed over the old one.
    void saveTables();

    // ---- Learning and lookups (fms/FmsPerf.cpp) ------------------------
    // Weights lb, speeds kt CAS, altitudes ft, fuel lb, times s.
    void learnClimb(float weight, float speed, float altitude, float fuel, float time);
    void learnCruiseFuelFlow(float weight, float speed, float altitude, float fuel);
    void learnDescent(float weight, float speed, float altitude, float fuel);
    void climbTimeFuel(float weight, float speed, float altitude, float altitudeChange, float& fuel,
                       float& time) const;
    float cruiseFuelFlow(float weight, float speed, float altitude) const;  // lb/min

    // ---- Integrators (fms/FmsPerfIntegrators.cpp) ----------------------
    // Courses degrees, distances NM; useModified picks the MODIFIED record and
    // the modified plan, legIndex the leg whose speeds are flown.
    TfdRecord predictClimb(float fromAltitude, float toAltitude, float weight, float course, float distanceBefore,
                           float originElevation, bool useModified, int legIndex);
    TfdRecord predictClimbOverDistance(float fromAltitude, float& reachedAltitude, float weight, float course,
                                       float distanceLimit, float distanceBefore, float originElevation,
                                       bool useModified, int legIndex);
    TfdRecord predictDescent(float fromAltitude, float toAltitude, float pathAngle, float course,
                             float distanceToDestination, bool useModified, int legIndex, bool fixedRate);
    TfdRecord predictDescentOverDistance(float fromAltitude, float& reachedAltitude, float pathAngle, float course,
                                         float distanceLimit, float distanceToDestination, bool useModified,
                                         int legIndex, bool fixedRate);
    TfdRecord predictCruise(float altitude, float weight, float course, float distance, bool useModified,
                            int legIndex);

    // ---- Predictions of a plan (fms/FmsPerfPredictions.cpp) -------------
    // A plan with an origin, a destination and legs.
    static bool isPredictable(const FlightPlan& plan);
    // The summary of the selected plan and record; zeros while the record
    // is incomplete.
    // Without the relay the plan's paths and lengths stay as they were laid.
    PredictionSummary updatePredictions(bool useModified, bool relay = true);
    // Every leg of the plan predicted; the whole plan's figures. summary gets
    // its T/C and T/D records and altitudes.
    TfdRecord predictPlan(bool useModified, PredictionSummary& summary, bool relay);
    void clearLegPredictions(FlightPlan& plan);
    // Distances along the plan (NM) and the altitudes there (ft); the cruise
    // altitude is lowered until the climb and the descent fit.
    void placeTopOfClimbAndDescent(float& topOfClimb, float& topOfDescent, bool useModified,
                                   float& topOfClimbAltitude, float& topOfDescentAltitude);
    // The cruise from the last of the first legCount legs' fix on to a T/D
    // that lies beyond it (nothing otherwise), at altitude; weight lowered.
    TfdRecord cruiseBeyondLastFix(const FlightPlan& plan, int legCount, float topOfDescent, float altitude,
                                  float& weight, bool useModified);

    // ---- The vertical profile over the legs (fms/ProfileWalks.cpp) ------
    // NM from the start of the plan to where the climb reaches the target.
    float climbDistanceToAltitude(float target, bool useModified, float& reachedAltitude);
    // NM from the top of descent from the target to the destination.
    float descentDistanceFromAltitude(float target, bool useModified, float& altitudeAtTopOfDescent);
    // The three passes fill the legs' records, each lowering the weight by
    // the fuel it predicts.
    void predictClimbLegs(float cruiseAltitude, float topOfClimb, float& weight, bool useModified);
    void predictCruiseLegs(float cruiseAltitude, float topOfClimb, float topOfDescent, float& weight,
                           bool useModified, float startAltitude);
    void predictDescentLegs(float topOfDescent, float& weight, bool useModified, float startAltitude);
    // The slowdown to the descent restriction's speed as the autopilot flies
    // it from the zone's top: its length (NM) and the altitude it loses (ft);
    // none where the schedule is no faster than the restriction.
    struct Slowdown {
        float length = 0.0f;
        float drop = 0.0f;
        float speed = 0.0f;  // kt, the ground speed it is laid for
    };
    Slowdown restrictionSlowdown(bool useModified);
    // The leg whose path holds that slowdown, per plan (active, modified),
    // as the last descent pass laid it; -1 where none does.
    int slowdownLeg[2] = {-1, -1};
    // The legs the profile lies over: up to the first descent leg, else up
    // to the destination leg.
    static int profileLegCount(const FlightPlan& plan);
    // NM of the active leg already flown (from the FMS position), when it is
    // one of the first legCount legs and a regular leg that is no hold.
    static float flownPart(const FlightPlan& plan, int legCount);

    // ---- Economy speeds (fms/EconSpeeds.cpp) ---------------------------
    void econSpeeds(int costIndex, float altitude, float weight, float& cas, float& mach) const;
    // Within the group of one cost index (0, 10, ... 200).
    void econSpeedsForIndex(int costIndexKey, float altitude, float weight, float& cas, float& mach) const;

    Interpolator2D climbFuelTable;
    Interpolator2D climbTimeTable;
    Interpolator2D cruiseFuelFlowTable;
    Interpolator2D descentFuelTable;
    float referenceWeight = 100000.0f;  // lb
    std::int32_t econRowCount;
    std::string path;  // the learned file ("...Kovrant\PerfDB\737.perf")
    std::map<std::int32_t, std::int32_t> econIndex;  // cost index -> its first row

private:
    // The four views on the tables; the climb pair by the first rating name.
    void bindTables();
    void readFile();
    // The file's cells checked and taken; false (logged, moved aside) when bad.
    bool takeFile(const unsigned char* bytes, std::size_t size);
    void setAsideBadFile(const std::string& reason);
    void log(const std::string& line) const;

    // The nearest 1000 ft (500 upwards) of the altitude truncated to whole feet.
    static float nearestThousand(float altitude);
    // The selected record and the predictions' weather.
    const PerfData& perfData(bool useModified) const;
    float groundSpeed(float cas, float altitude, float course, float windDirection, float windSpeed,
                      const PerfData& data) const;
    // The integrations, ending early where the distance reaches the limit
    // (infinite for none); reachedAltitude then says where.
    TfdRecord climbSteps(float fromAltitude, float target, float weight, float course, float distanceLimit,
                         float distanceBefore, float originElevation, bool useModified, int legIndex,
                         float& reachedAltitude);
    TfdRecord descentSteps(float fromAltitude, float bottom, float pathAngle, float course, float distanceLimit,
                           float distanceToDestination, bool useModified, int legIndex, bool fixedRate,
                           float& reachedAltitude);
    // One descent step's figures, from altitude down by step.
    struct DescentStep {
        float time = 0, fuel = 0, distance = 0, groundSpeedEnd = 0;
    };
    DescentStep descentStep(float altitude, float step, float speed, float groundSpeedStart, float tangent,
                            float course, bool fixedRate, const PerfData& data) const;

    // The walks' shared pieces (fms/ProfileWalks.cpp).
    struct ClimbRun;
    float walkClimb(ClimbRun& run, bool useModified);
    // The weight the walks start with: the tanks and the zero fuel weight.
    float walkWeight(bool useModified) const;
    // The level stretch (NM) the descent takes to slow to the restriction speed.
    float restrictionDeceleration(bool useModified);
    // The fuel on board the predictions count from (lb).
    float predictionFuel(bool useModified) const;

    Fms* fms;
    // The path angles of a run's legs, kept over the plan's recomputation;
    // grown once to the longest plan.
    std::vector<float> walkAngles;
    // The leg the last descent walk laid the slowdown on (-1: none).
    int slowdownWalkLeg = -1;
    // The path could not be read (a folder, no permission): never written over.
    bool keepPathUntouched = false;
};
