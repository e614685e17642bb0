/*
 * Declares the APU switch and state enums, and ApuRecord, the saved block whose layout the
 * static_asserts pin. Apu inherits PowerSource for voltage, load and connection and ApuRecord for
 * its state, so the step code reads record fields directly and save and load copy the record as a
 * whole.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Elapsed.h"
#include "systems/IApu.h"
#include "systems/PowerSource.h"

// Contiguous 0..2; setApuSwitch, incApuSwitch, decApuSwitch and loadState rely on OFF and START
// being the ends.
enum ApuSwitch : std::int32_t { APU_SWITCH_OFF = 0, APU_SWITCH_ON = 1, APU_SWITCH_START = 2 };
// loadState clamps between APU_OFF and APU_RUNNING, so RUNNING must stay the highest value.
enum ApuState : std::int32_t { APU_OFF = 0, APU_STARTING = 1, APU_RUNNING_DOWN = 2, APU_RUNNING = 3 };

// "apuData": what the APU saves after its base record.
struct ApuRecord {
    std::int32_t apuSwitch = APU_SWITCH_OFF;
    // The switch position at the end of the last update; a difference from apuSwitch is a move to
    // act on.
    std::int32_t switchLast = APU_SWITCH_OFF;
    std::int32_t state = APU_OFF;
    std::uint8_t unusedFlag = 1;
    // Written by update() from hasFuel() each tick, before any running check.
    std::uint8_t fuelAvailable = 1;
    std::uint8_t padding1[2] = {};
    float n = 0;           // %
    float egt = 0;         // °C
    float maximumN = 100;  // %
    float egtCeiling = 0;  // °C; each unit draws its own
    // Stamped when a start is accepted; both the 500 ms spring-back and the 24 s sound swap count
    // from it.
    std::int32_t startTime = 0;
    // Stamped when the start reaches 95 %; the 7 s generator delay and the 4 s temperature bump
    // count from it.
    std::int32_t runningTime = 0;
    // LONG_AGO makes the 5-minute OFF checks pass from the first tick.
    std::int32_t switchOffTime = LONG_AGO;
    std::uint8_t lowOilPressureLight = 0;
    std::uint8_t padding2[3] = {};
    float fuelBurned = 0;  // lb not yet taken from the tank
    float fuelFlow = 0;    // lb/h
    // The 5 s wait before the starter turns counts from here.
    std::int32_t switchMovedTime = 0;

    // The padding arrays are members too, so they take part in the comparison.
    bool operator==(const ApuRecord&) const = default;
};
// These offsets are the saved byte layout. Moving or resizing a field changes what loadRecord
// reads from a saved flight.
static_assert(sizeof(ApuRecord) == 60);
static_assert(offsetof(ApuRecord, fuelAvailable) == 13);
static_assert(offsetof(ApuRecord, n) == 16);
static_assert(offsetof(ApuRecord, egtCeiling) == 28);
static_assert(offsetof(ApuRecord, switchOffTime) == 40);
static_assert(offsetof(ApuRecord, lowOilPressureLight) == 44);
static_assert(offsetof(ApuRecord, fuelBurned) == 48);
static_assert(offsetof(ApuRecord, switchMovedTime) == 56);

// The auxiliary power unit and its generator: start, run and run-down of its
// speed, exhaust gas temperature, fuel burn, sounds and low oil pressure light.
class Apu : public PowerSource, public IApu, public ApuRecord {
public:
    explicit Apu(Electric* owner);

    // IApu
    bool isGeneratorAvailable() override;
    float getGeneratorLoad() override;
    int getApuSwitch() override;
    void setApuSwitch(int position) override;
    void incApuSwitch() override;
    void decApuSwitch() override;
    float getN() override;
    float getEgt() override;
    float getFuelFlow() override;
    bool isLowOilPressureLight() override;

    void update(Aircraft* aircraft) override;
    virtual void saveState(FlightFileContext* context);
    virtual void loadState(FlightFileContext* context);

private:
    bool hasFuel() const;
    bool hasStartPower() const;
    void runDown(Aircraft* aircraft);
    void stepStarting(Aircraft* aircraft, std::int32_t now, float dt);
    void stepRunningDown(Aircraft* aircraft, float dt);
    void stepRunning(Aircraft* aircraft, std::int32_t now, float dt);
    void takeFuelFromTank(Aircraft* aircraft);
    void stepEgt(std::int32_t now, float dt);
    void stepLowOilPressureLight(std::int32_t now);
    std::int32_t moduleTime() const;
};
