#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/System.h"
#include "systems/Apu.h"
#include "systems/Battery.h"
#include "systems/Generator.h"
#include "systems/Gpu.h"
#include "systems/IElectric.h"
#include "systems/PowerBus.h"
#include "systems/PowerSource.h"

// The 13 buses by index; the index is also the entry of the load record.
enum PowerBusIndex : int {
    AC_GENERATOR_BUS_1 = 0,
    AC_GENERATOR_BUS_2 = 1,
    AC_MAIN_BUS_1 = 2,
    AC_MAIN_BUS_2 = 3,      // feeds TR 3
    AC_TRANSFER_BUS_1 = 4,  // feeds TR 1
    AC_TRANSFER_BUS_2 = 5,  // feeds TR 2
    AC_STANDBY_BUS = 6,
    DC_BUS_1 = 7,
    DC_BUS_2 = 8,
    DC_STANDBY_BUS = 9,
    BATTERY_BUS = 10,
    HOT_BATTERY_BUS = 11,
    SWITCHED_HOT_BATTERY_BUS = 12,
    BUS_COUNT = 13,
};

// What feeds each side of the AC network.
enum SideSource : std::int32_t {
    SIDE_NONE = 0,
    SIDE_GENERATOR = 1,  // the side's engine generator
    SIDE_APU = 2,
    SIDE_GROUND_POWER = 3,
};

// The five spring-loaded switches, in their saved order.
enum SpringSwitch : int {
    GEN1_SWITCH = 0,
    GEN2_SWITCH = 1,
    APU_GEN1_SWITCH = 2,
    APU_GEN2_SWITCH = 3,
    GROUND_POWER_SWITCH = 4,
    SPRING_SWITCHES = 5,
};

// What the network reads of the other systems, once at the start of each
// update; the sources read it from here too.
struct PowerNeighbours {
    bool engineBurning[2];  // combustion flags of engines 1 and 2
    bool engineRunning[2];
    bool onGround;
    float parkingBrake;  // 0..1
    double groundSpeed;  // kt
    float staticAirTemperature;
    int pitchMode;  // the autopilot's
    bool apuBleedInUse;
    int fuelTankSelector;  // the fuel system's for engine 1
    float tank1Lb;
    float tank2Lb;
    float centreTankLb;
};

// "mainData": the network's saved block.
struct ElectricRecord {
    std::uint8_t dcPowerAvailable = 0;
    std::uint8_t standbyOnBattery = 0;
    std::uint8_t onBatteryOnly = 0;
    std::uint8_t batterySwitch = 1;
    std::uint8_t batteryGuardOpen = 0;
    std::uint8_t busTransfer = 0;
    std::uint8_t dcCrossTie = 0;
    std::uint8_t chargerPowered = 0;
    std::uint8_t standbyGuardOpen = 0;
    std::uint8_t galleySwitch = 0;
    std::uint8_t galleyPowered = 0;
    std::uint8_t auxSwitch = 1;
    std::uint8_t unused12 = 0;
    std::uint8_t charging = 0;  // the charger's hysteresis on battery power alone
    std::uint8_t padding[2] = {};
    std::int32_t dcPowerOnTime = LONG_AGO;
    std::int32_t dcPowerOffTime = 0;
    std::int32_t switches[SPRING_SWITCHES] = {};
    std::int32_t switchTimes[SPRING_SWITCHES] = {};
    std::int32_t sideSource[2] = {SIDE_NONE, SIDE_NONE};
    std::int32_t standbyPowerSwitch = 0;  // 0 AUTO, 1 OFF, 2 BAT
    float inverterFrequency = 0;
    float inverterVoltage = 0;
    std::int32_t dcMeterSelector = 0;
    std::int32_t acMeterSelector = 0;
    std::int32_t bus6OnTime = LONG_AGO;
    std::int32_t bus6OffTime = 0;
    std::int32_t batteryOnTime = LONG_AGO;
    std::int32_t batteryOffTime = 0;

    bool operator==(const ElectricRecord&) const = default;
};
static_assert(sizeof(ElectricRecord) == 108);
static_assert(offsetof(ElectricRecord, charging) == 13);
static_assert(offsetof(ElectricRecord, dcPowerOnTime) == 16);
static_assert(offsetof(ElectricRecord, switches) == 24);
static_assert(offsetof(ElectricRecord, switchTimes) == 44);
static_assert(offsetof(ElectricRecord, sideSource) == 64);
static_assert(offsetof(ElectricRecord, standbyPowerSwitch) == 72);
static_assert(offsetof(ElectricRecord, inverterFrequency) == 76);
static_assert(offsetof(ElectricRecord, dcMeterSelector) == 84);
static_assert(offsetof(ElectricRecord, bus6OnTime) == 92);
static_assert(offsetof(ElectricRecord, batteryOffTime) == 104);

// The aircraft's electrical network: its buses, its sources, the electrical
// panel with its lights and meters, the load accounting and the instrument
// hum. Every system asks it whether its bus is powered.
class Electric : public System, public IElectric, public ElectricRecord {
public:
    explicit Electric(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IElectric
    IBattery* getBattery() override;
    IGpu* getGpu() override;
    IGenerator* getGenerator1() override;
    IGenerator* getGenerator2() override;
    IApu* getApu() override;
    bool isAnnunciatorPowerAvailable() override;
    bool isOnBatteryOnly() override;
    bool isBus2Powered() override;
    bool isBus3Powered() override;
    bool isBus10Powered() override;
    bool isBus6Powered() override;
    bool isBatteryOn() override;
    void setBattery(bool on) override;
    void toggleBattery() override;
    bool isBatteryGuardOpen() override;
    void toggleBatteryGuard() override;
    bool isStandbyGuardOpen() override;
    void toggleStandbyGuard() override;
    int getStandbyPowerSwitch() override;
    void incStandbyPowerSwitch() override;
    void decStandbyPowerSwitch() override;
    int getGen1Switch() override;
    int getGen2Switch() override;
    void setGen1Switch(int position) override;
    void setGen2Switch(int position) override;
    int getApuGen1Switch() override;
    int getApuGen2Switch() override;
    void setApuGen1Switch(int position) override;
    void setApuGen2Switch(int position) override;
    int getGroundPowerSwitch() override;
    void setGroundPowerSwitch(int position) override;
    bool isGalleyPowerOn() override;
    void toggleGalleyPower() override;
    bool isStandbyPowerOffLight() override;
    bool isBus4OffLight() override;
    bool isBus5OffLight() override;
    bool isBus0OffLight() override;
    bool isBus1OffLight() override;
    bool isGen1OffBusLight() override;
    bool isGen2OffBusLight() override;
    bool isApuGenOffBusLight() override;
    int getDcMeterSelector() override;
    void incDcMeterSelector() override;
    void decDcMeterSelector() override;
    int getAcMeterSelector() override;
    void incAcMeterSelector() override;
    void decAcMeterSelector() override;
    float getDcVolts() override;
    float getDcAmps() override;
    float getAcFrequency() override;
    float getAcVolts() override;
    bool isAuxSwitchOn() override;
    void toggleAuxSwitch() override;
    std::int32_t getBus6PowerOnTime() override;
    std::int32_t getBus6PowerOffTime() override;
    std::int32_t getBatteryPowerOnTime() override;
    std::int32_t getBatteryPowerOffTime() override;
    std::int32_t getDcPowerOnTime() override;
    std::int32_t getDcPowerOffTime() override;

    // The update in two halves: what the neighbours show this tick, then the
    // network's own step on those readings.
    void readNeighbours(Aircraft* aircraft);
    void step(Aircraft* aircraft);

    bool isBusPowered(int bus) const { return bus >= 0 && bus < BUS_COUNT && buses[bus].powered; }
    // The source feeding a side (0 or 1), or null.
    PowerSource* sideSourceObject(int side);
    Generator& generator(int side) { return side == 0 ? generator1 : generator2; }

    Aircraft* aircraft;
    PowerNeighbours neighbours{};
    Battery battery;
    Gpu gpu;
    Apu apu;
    Generator generator1;
    Generator generator2;
    PowerSource tr1;
    PowerSource tr2;
    PowerSource tr3;
    PowerBus buses[BUS_COUNT];

    bool initialised = false;
    bool startupApplied = false;  // not saved
    std::int32_t startupMode = 0;

    bool batterySupplied;  // at the end of the last tick (at first, as built); not saved
    bool fmcPowered = false;  // a TR at 22 V or more; not saved

private:
    void syncSimulator(Aircraft* aircraft);
    void applyStartup(Aircraft* aircraft);
    void updateNetwork(Aircraft* aircraft, std::int32_t now);
    void sumLoads(Aircraft* aircraft);
    void addChargerDraw(float dcAmps);
    float chargeCurrent() const;
    void updateHum(Aircraft* aircraft, std::int32_t now);
    void reportCaution(Aircraft* aircraft);
    bool isSideSourceAvailable(int side);
    void setSpringSwitch(int which, int position);
    void setGeneratorSwitch(int side, int position);
    void setApuGeneratorSwitch(int side, int position);
    PowerSource* standbyFeed();
    float standbyDcVolts() const;
    void click();
    void relay();
};
