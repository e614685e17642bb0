#pragma once

#include <cstddef>
#include <cstdint>

#include "systems/IBattery.h"
#include "systems/PowerSource.h"

// "btData": what the battery saves after its base record.
struct BatteryRecord {
    float charge = 100;      // A·h
    float capacity = 100;    // A·h
    float temperature = 20;  // °C
    std::uint8_t stateFlag = 1;
    std::uint8_t firstUpdateDone = 0;
    std::uint8_t infinite = 0;
    std::uint8_t crossed70 = 0;
    std::uint8_t stateChanged = 0;
    std::uint8_t stateLast = 0;
    std::uint8_t guardOpen = 0;
    std::uint8_t batteryPadding = 0;

    bool operator==(const BatteryRecord&) const = default;
};
static_assert(sizeof(BatteryRecord) == 20);
static_assert(offsetof(BatteryRecord, stateFlag) == 12);
static_assert(offsetof(BatteryRecord, guardOpen) == 18);

// The ship's battery: a charge that the network's load drains or the charger
// refills, a voltage that follows the charge, and a temperature.
class Battery : public PowerSource, public IBattery, public BatteryRecord {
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

private:
    void trackStateFlag();
};
