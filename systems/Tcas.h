#pragma once

#include <cstdint>
#include <set>

#include "core/System.h"
#include "systems/ITcas.h"
#include "systems/TcasTables.h"

namespace platform::sim {
class ITrafficInfo;
}

// One aircraft of the traffic table, as the displays read it.
struct TcasTraffic {
    std::int32_t id = 0;  // the traffic service's; 0 marks an empty entry
    double latitude = 0, longitude = 0;  // degrees
    double altitude = 0;                 // ft, to the nearest 25
    double indicatedAltitude = 0;        // ft, to the nearest 25
    double heading = 0;                  // true, degrees
    double verticalSpeed = 0;            // ft/min
    double groundSpeed = 0;              // kt
    bool onGround = false, isNew = false, ignored = false;
    std::int32_t altitudeHundreds = 0;  // indicated altitude
    std::int32_t relativeHundreds = 0;  // above the own aircraft
    double east = 0, north = 0, distance = 0;  // NM from the own aircraft
    double bearing = 0;                        // true, degrees
    double tau = -1;                // s to closest approach, negative diverging
    double verticalTau = -1;        // s to co-altitude, negative never
    double predictedSeparation = 0;  // ft at closest approach, positive above
    std::int32_t threatClass = 0;   // 0 other, 1 proximate, 2 TA, 3 RA
    std::uint32_t conditionTime = 0;  // module time the TA or RA condition began
};

// Everything the system reads of its neighbours, gathered once per update.
struct TcasInputs {
    std::uint32_t now = 0;   // module time, ms
    std::uint32_t tick = 0;  // the one-second cadence's clock, ms
    int transponderMode = 1;  // 0 TEST, 1 STBY .. 4 TA ONLY, 5 TA/RA
    bool transponderFail = false;
    double altitude = 0;          // ft, the air data's from token 73
    double pressureAltitude = 0;  // ft
    double groundElevation = 0;   // ft
    double verticalSpeed = 0;     // ft/min, IRS 1
    double radioAltitude = 0;     // ft
    double heading = 0;           // true, IRS 1
    double groundSpeed = 0;       // kt, GPS
    double latitude = 0, longitude = 0;  // GPS
    bool onGround = true;
};

// The predicted separation (threat − own, ft, smallest in magnitude) an
// advisory gives and whether it crosses a threat's path.
struct TcasPrediction {
    double separation = 0;
    bool crossing = false;
};

// The voices one evaluation queues, in order.
struct TcasVoices {
    static constexpr int MAX = 3;
    int sounds[MAX] = {};
    int count = 0;
    void add(int sound) {
        if (count < MAX) sounds[count++] = sound;
    }
};

// The traffic alert and collision avoidance system: once a second it reads
// the traffic around, classifies it by the sensitivity level and gives and
// manages a vertical resolution advisory against the RA threats.
class Tcas : public System, public ITcas {
public:
    static constexpr int MAX_TRAFFIC = 60;
    static constexpr double RANGE_METRES = 222360;  // 120 NM

    explicit Tcas(Aircraft* aircraft);
    ~Tcas() override;

    // System
    void update(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;

    // The update in parts, on gathered readings: the test and the level, then
    // once a second the collection from the service and the evaluation.
    static TcasInputs gatherInputs(Aircraft* aircraft);
    TcasVoices step(const TcasInputs& in);
    // Takes the traffic service and looks up its variable and unit ids.
    void attach(platform::sim::ITrafficInfo* service);
    void updateLevel(const TcasInputs& in);
    // Reads the service into the table; false when the own position is not
    // known yet.
    bool collect(const TcasInputs& in);
    // Derives the relative figures of one filled entry.
    void derive(const TcasInputs& in, TcasTraffic& t) const;
    TcasVoices evaluate(const TcasInputs& in);
    TcasPrediction predict(int advisory, double delay) const;

    bool raInForce() const { return !raSet.empty(); }
    const TcasSensitivity& sensitivity() const;

    bool started = false;
    bool unpowered = false;
    bool newAdvisory = false;
    bool testActive = false;
    std::uint32_t testTime = 0;
    std::uint32_t lastGatherTick = 0;
    std::uint32_t lastGatherTime = 0;
    std::uint32_t count = 0, previousCount = 0;
    TcasTraffic table[MAX_TRAFFIC];
    TcasTraffic previousTable[MAX_TRAFFIC];
    std::int32_t level = 1;
    bool off = true;
    bool taOnly = false;
    std::set<std::int32_t> taSet, raSet;
    std::int32_t advisory = RA_CLIMB;
    std::uint32_t advisoryStart = 0;   // module time the RA in force began
    std::uint32_t advisoryChange = 0;  // and when it last changed
    TcasPrediction predictions[TCAS_ADVISORIES];
    TcasInputs inputs;
    // The RA threats of the evaluation in progress, by table index.
    int threats[MAX_TRAFFIC] = {};
    int threatCount = 0;

private:
    platform::sim::ITrafficInfo* service = nullptr;
    struct Ids {
        std::int32_t latitude, longitude, altitude, indicatedAltitude, heading, groundVelocity, velocityY,
            altAboveGround, isUserSim, engCombustion;
        std::int32_t feet, boolean, degrees, knots, feetPerMinute;
    } ids{};

    void connect(Aircraft* aircraft);
    bool readEntry(const TcasInputs& in, bool network, TcasTraffic& t);
    void fillTestTargets(const TcasInputs& in);
    void classify(const TcasInputs& in, TcasTraffic& t, std::set<std::int32_t>& newTa,
                  std::set<std::int32_t>& newRa) const;
    int chooseFrom(const int* candidates, int n, double delay);
    int chooseNewAdvisory(const TcasInputs& in);
    int modifiedAdvisory(const TcasInputs& in);
    int reviseSense(const TcasInputs& in, bool up);
};
