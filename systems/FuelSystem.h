/*
 * Fixes the pump indices, the simulator's tank selector values, and the byte layout of the saved
 * fuel record. FuelSystem inherits the record, so saveRecord and loadRecord copy just that part.
 * The settings, variables, gallons and flags below the class interface are not saved.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/System.h"
#include "module/AircraftVar.h"
#include "systems/IFuelSystem.h"

// The six boost pumps in their saved order.
enum FuelPump : int {
    // This order indexes pumps, lights and the pumpBus table.
    PUMP_TANK1_A = 0,
    PUMP_TANK1_B = 1,
    PUMP_TANK2_A = 2,
    PUMP_TANK2_B = 3,
    PUMP_CENTRE_L = 4,
    PUMP_CENTRE_R = 5,
    // The pump count, not a pump.
    FUEL_PUMPS = 6,
};

// The simulator's tank selector values.
enum TankSelector : std::int32_t {
    // updateSelectors adds the value less one to the event base; the record starts at ALL.
    TANK_SELECTOR_ALL = 1,
    TANK_SELECTOR_LEFT = 2,
    TANK_SELECTOR_RIGHT = 3,
    TANK_SELECTOR_CENTRE = 6,
};

// "737.Fuel" "data": quantities, pumps, crossfeed, levels, selectors and the
// fuel-used indication.
struct FuelSystemRecord {
    // Pounds are derived each update from the gallons tokens.
    float tank1Lb = 0;
    float tank2Lb = 0;
    float centreLb = 0;
    // The previous tick's pounds, kept for updateBurn.
    float tank1Previous = 0;
    float tank2Previous = 0;
    float centrePrevious = 0;
    float weightPerGallon = 0;  // token 306
    // Only ticks that pass the burn test add to this.
    float totalBurned = 0;
    float fuelTemperature = 0;
    float burnThisTick = 0;
    // 0 or 1 switch positions; loadState forces 0 or 1.
    std::uint8_t pumps[FUEL_PUMPS] = {};
    // 1 means the low-pressure light is lit.
    std::uint8_t lights[FUEL_PUMPS] = {};
    std::uint8_t crossfeedOpen = 0;
    std::uint8_t padding1[3] = {};
    // Fractions 0..1, as levelSteps expects.
    float levelB = 0;  // variable 357 / 100
    float levelC = 0;  // variable 367 / 100
    float levelA = 0;  // variable 348 / 100
    // Times from getTime, compared through elapsedMs.
    std::int32_t crossfeedTime = LONG_AGO;
    std::int32_t engine1Selector = TANK_SELECTOR_ALL;  // the simulator's, variable 388
    std::int32_t engine2Selector = TANK_SELECTOR_ALL;
    std::int32_t centreLTime = LONG_AGO;
    std::int32_t centreRTime = LONG_AGO;
    // Pounds credited per engine since the last RESET.
    float fuelUsed1 = 0;  // lb
    float fuelUsed2 = 0;
    // The select methods set at most one of these.
    std::uint8_t usedShown = 0;
    std::uint8_t resetShown = 0;
    std::uint8_t padding2[2] = {};
    std::int32_t usedTime = 0;
    std::int32_t resetTime = 0;
    float flowShown1 = 0;  // lb/h, or lb while USED or RESET shows
    float flowShown2 = 0;
    std::int32_t unused116 = 0;

    bool operator==(const FuelSystemRecord&) const = default;
};
// These pin the saved layout; any change that moves a field fails to compile.
static_assert(sizeof(FuelSystemRecord) == 120);
static_assert(offsetof(FuelSystemRecord, pumps) == 40);
static_assert(offsetof(FuelSystemRecord, lights) == 46);
static_assert(offsetof(FuelSystemRecord, crossfeedOpen) == 52);
static_assert(offsetof(FuelSystemRecord, levelB) == 56);
static_assert(offsetof(FuelSystemRecord, crossfeedTime) == 68);
static_assert(offsetof(FuelSystemRecord, engine1Selector) == 72);
static_assert(offsetof(FuelSystemRecord, centreRTime) == 84);
static_assert(offsetof(FuelSystemRecord, usedShown) == 96);
static_assert(offsetof(FuelSystemRecord, usedTime) == 100);
static_assert(offsetof(FuelSystemRecord, flowShown2) == 112);

// The fuel panel and quantity system: three tanks, six boost pumps and their
// lights, the crossfeed, the fuel temperature, fuel used per engine, and the
// tank each engine draws from, which it sets in the simulator.
class FuelSystem : public System, public IFuelSystem, public FuelSystemRecord {
public:
    // Binds the six simulator variables.
    explicit FuelSystem(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IFuelSystem
    float getTank1Lb() override;
    float getTank2Lb() override;
    float getCentreLb() override;
    float getTank1Kg() override;
    float getTank2Kg() override;
    float getCentreKg() override;
    float getFuelTemperature() override;
    bool isTank1PumpAOn() override;
    bool isTank1PumpBOn() override;
    bool isTank2PumpAOn() override;
    bool isTank2PumpBOn() override;
    bool isCentrePumpLOn() override;
    bool isCentrePumpROn() override;
    void toggleTank1PumpA() override;
    void toggleTank1PumpB() override;
    void toggleTank2PumpA() override;
    void toggleTank2PumpB() override;
    void toggleCentrePumpL() override;
    void toggleCentrePumpR() override;
    bool isTank1PumpALowPressure() override;
    bool isTank1PumpBLowPressure() override;
    bool isTank2PumpALowPressure() override;
    bool isTank2PumpBLowPressure() override;
    bool isCentrePumpLLowPressure() override;
    bool isCentrePumpRLowPressure() override;
    bool isCrossfeedOpen() override;
    void toggleCrossfeed() override;
    int getCrossfeedValveLight() override;
    int getLevelStepsA() override;
    int getLevelStepsB() override;
    int getLevelStepsC() override;
    bool isGaugePowered() override;
    bool isFuelInKg() override;
    bool isFuelFlowUsedShown() override;
    bool isFuelFlowResetShown() override;
    void selectFuelFlowUsed() override;
    void selectFuelFlowReset() override;
    float getEngine1FuelFlowShownLb() override;
    float getEngine2FuelFlowShownLb() override;
    float getEngine1FuelFlowShownKg() override;
    // Values are in lb or lb/h, and the Kg getters multiply them by KG_PER_LB_F.
    float getEngine2FuelFlowShownKg() override;

    // The bus that powers each pump.
    static int pumpBus(int pump);
    // The tank selectors the engines should have: (engine 1, engine 2).
    void chooseTanks(Aircraft* aircraft, std::int32_t& engine1, std::int32_t& engine2) const;

    // Set on the first tick with nonzero time.
    bool initialised = false;  // not saved
    // Makes the first update set the pumps and temperature.
    bool firstUpdateDone = false;
    // Both settings come from readSettings.
    bool fuelInKg = false;
    std::int32_t startupMode = 0;
    // Rebound by each update; the getters allow it to be null.
    Aircraft* aircraft;

    AircraftVar variable525Var;
    AircraftVar selector1Var;
    AircraftVar selector2Var;
    AircraftVar levelBVar;
    AircraftVar levelCVar;
    AircraftVar levelAVar;
    // Held as doubles before conversion to pounds.
    double tank1Gallons = 0;   // token 304
    double tank2Gallons = 0;   // token 303
    double centreGallons = 0;  // token 305

private:
    // update calls these in a fixed order; see update.
    void updateLights(Aircraft* aircraft, std::int32_t now);
    void updateSelectors(Aircraft* aircraft);
    void updateTemperature(Aircraft* aircraft, bool first);
    void updateBurn();
    void updateFuelUsed(Aircraft* aircraft, std::int32_t now);
    void reportCaution(Aircraft* aircraft);
    int levelSteps(float level);
    // Milliseconds from stamp to the aircraft's time.
    std::uint32_t msSince(std::int32_t stamp) const;
};
