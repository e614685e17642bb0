#pragma once

#include <cstddef>
#include <cstdint>

#include "core/System.h"
#include "module/AircraftVar.h"
#include "systems/IBaro.h"

// The standard atmosphere's pressure model, for callers without the object.
namespace atmosphere {
constexpr double SEA_LEVEL_PSI = 14.69595;
constexpr double TROPOPAUSE_PSI = 3.28250061835;
constexpr double TROPOPAUSE_FEET = 36089.24;

double pressureAtAltitude(double feet);
double altitudeAtPressure(double psi);
}  // namespace atmosphere

// "737.Baro" "data": every value of the altimeters that changes.
struct BaroRecord {
    float tokenSettingMbar = 0;   // token 75, copy
    float tokenSettingInHg = 0;   // token 76, copy
    float pressureAltitude = 0;   // from the static pressure
    float altitude = 0;           // variable 57
    float altimeter1Mbar = 0;
    float altimeter1InHg = 29.92f;
    float altitude1 = 0;
    float altimeter2Mbar = 0;
    float altimeter2InHg = 29.92f;
    float altitude2 = 0;
    double referencePressure = 0;  // psi at the reference altitude
    double staticPressurePsi = 0;
    double staticPressureMbar = 0;
    float seaLevelPressureMbar = 0;  // variable 456, for the other systems
    std::uint8_t padding[4] = {};

    bool operator==(const BaroRecord&) const = default;
};
static_assert(sizeof(BaroRecord) == 72);
static_assert(offsetof(BaroRecord, altimeter1InHg) == 20);
static_assert(offsetof(BaroRecord, altitude2) == 36);
static_assert(offsetof(BaroRecord, referencePressure) == 40);
static_assert(offsetof(BaroRecord, staticPressureMbar) == 56);
static_assert(offsetof(BaroRecord, seaLevelPressureMbar) == 64);

// The two barometric altimeters. Altimeter 1 follows the simulator's own
// setting and sets it through the simulator; altimeter 2 is the module's own.
class Baro : public System, public IBaro, public BaroRecord {
public:
    explicit Baro(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IBaro
    double getReferencePressure() override;
    void setReferenceAltitude(double feet) override;
    float getAltimeter1Mbar() override;
    float getAltimeter1InHg() override;
    float getAltitude1() override;
    float getAltimeter2Mbar() override;
    float getAltimeter2InHg() override;
    float getAltitude2() override;
    double pressureAtAltitude(double feet) override;
    double altitudeAtPressure(double psi) override;
    double pressureDifference(double a, double b) override;
    double altitudeDifference(double a, double b) override;
    double altitudeAfterPressureChange(double feet, double psi) override;
    void incAltimeter1() override;
    void decAltimeter1() override;
    void incAltimeter2() override;
    void decAltimeter2() override;

    AircraftVar staticPressurePsiVar;
    AircraftVar staticPressureMbarVar;
    AircraftVar altitudeVar;
    AircraftVar seaLevelPressureVar;

private:
    void stepAltimeter1(float inHg);
    void stepAltimeter2(float inHg);
};
