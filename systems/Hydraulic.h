#pragma once

#include <cstddef>
#include <cstdint>

#include "core/System.h"
#include "module/AircraftVar.h"
#include "systems/IHydraulic.h"

// "737.Hydraulic" "data.%d": the system's quantity, pressure, switches and lights.
struct HydraulicRecord {
    float quantityFraction = 0;  // variable 250 × 0.01
    float quantityPercent = 0;
    float pressure = 0;  // psi
    std::uint8_t enginePumpSwitch = 1;
    std::uint8_t electricPumpSwitch = 1;
    std::uint8_t electricPumpPowered = 1;
    std::uint8_t enginePumpNotDelivering = 0;
    std::uint8_t electricPumpNotDelivering = 0;
    std::uint8_t lowQuantity = 0;
    std::uint8_t enginePumpLight = 0;
    std::uint8_t electricPumpLight = 0;

    bool operator==(const HydraulicRecord&) const = default;
};
static_assert(sizeof(HydraulicRecord) == 20);
static_assert(offsetof(HydraulicRecord, pressure) == 8);
static_assert(offsetof(HydraulicRecord, enginePumpSwitch) == 12);
static_assert(offsetof(HydraulicRecord, lowQuantity) == 17);
static_assert(offsetof(HydraulicRecord, electricPumpLight) == 19);

// One of the two hydraulic systems, A (1) and B (2): an engine-driven pump on
// its engine and an electric pump, their LOW PRESSURE lights and the pressure
// they make.
class Hydraulic : public System, public IHydraulic, public HydraulicRecord {
public:
    static constexpr float LOW_PRESSURE_PSI = 1300.0f;

    Hydraulic(Aircraft* aircraft, int systemNumber);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IHydraulic
    float getQuantityFraction() override;
    float getQuantityPercent() override;
    float getPressure() override;
    bool isEnginePumpOn() override;
    bool toggleEnginePump() override;
    bool isElectricPumpOn() override;
    bool toggleElectricPump() override;
    bool isEnginePumpLowPressure() override;
    bool isElectricPumpLowPressure() override;

    bool isPressureLow() const { return pressure < LOW_PRESSURE_PSI; }

    std::int32_t systemNumber;  // 1 A, 2 B
    std::int32_t startupMode = 0;
    bool initialised = false;  // not saved
    AircraftVar quantityVar;
    Hydraulic* other = nullptr;

private:
    int electricPumpBus() const;
};
