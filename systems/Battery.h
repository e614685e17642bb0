#pragma once

#include <cstddef>
#include <cstdint>

#include "systems/IBattery.h"
#include "systems/PowerSource.h"

// "btData": what the battery saves after its base record.
struct BatteryRecord {
    float charge;
    float capacity;
    float temperature;
    std::uint8_t stateFlag;
    std::uint8_t firstUpdateDone;
    std::uint8_t infinite;
    std::uint8_t crossed70;
    std::uint8_t stateChanged;
    std::uint8_t stateLast;
    std::uint8_t guardOpen;
    std::uint8_t padding;
};
static_assert(sizeof(BatteryRecord) == 20);
static_assert(offsetof(BatteryRecord, stateFlag) == 12);
static_assert(offsetof(BatteryRecord, guardOpen) == 18);

// The ship's battery: a charge that the network's load drains or the charger
// refills, a voltage that follows the charge, and a temperature.
class Battery : public PowerSource, public IBattery {
public:
    explicit Battery(Electric* owner);

    // IBattery (and the source slots it shares)
    float getTemperature() override;
    bool isConnected() override;
    void setConnected(bool connected) override;
    void toggleConnected() override;
    bool isSupplying() override;
    bool isGuardOpen() override;
    void toggleGuard() override;

    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    virtual void saveState(FlightFileContext* context);
    virtual void loadState(FlightFileContext* context);

    bool isFull() const { return charge >= capacity; }

    float charge = 100;     // A·h
    float capacity = 100;   // A·h
    float temperature = 20;  // °C
    bool stateFlag = true;
    bool firstUpdateDone = false;
    bool infinite = false;
    bool crossed70 = false;
    bool stateChanged = false;
    bool stateLast = false;
    bool guardOpen = false;

    BatteryRecord batteryRecord() const;
    void restoreBattery(const BatteryRecord& r);

private:
    void trackStateFlag();
};
