#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "module/System.h"
#include "systems/IClock.h"

class Electric;

#pragma pack(push, 1)
// "737.Clock" "data": the clocks' whole state, packed as the flight file holds it.
struct ClockRecord {
    std::uint8_t clock1Powered;  // DC standby bus
    std::uint8_t clock2Powered;  // DC bus 2
    std::uint8_t mode1;
    std::uint8_t mode2;
    std::uint8_t elapsed1InUse;
    std::uint8_t elapsed2InUse;
    std::uint8_t padding;
    std::int32_t chrono1Time;  // ms
    std::int32_t chrono2Time;
    std::int32_t elapsed1Time;  // ms
    std::int32_t elapsed2Time;
    std::int32_t elapsed1State;  // 0 reset, 1 running, 2 held
    std::int32_t elapsed2State;
    std::int32_t chrono1State;  // 1 runs; 2 runs again 500 ms after its change; others hold
    std::int32_t chrono2State;
    std::int32_t chrono1Changed;  // module time of the last state change
    std::int32_t chrono2Changed;
};
#pragma pack(pop)
static_assert(sizeof(ClockRecord) == 47);
static_assert(offsetof(ClockRecord, chrono1Time) == 7);
static_assert(offsetof(ClockRecord, elapsed1Time) == 15);
static_assert(offsetof(ClockRecord, elapsed1State) == 23);
static_assert(offsetof(ClockRecord, chrono1State) == 31);
static_assert(offsetof(ClockRecord, chrono1Changed) == 39);
static_assert(offsetof(ClockRecord, chrono2Changed) == 43);

// The two cockpit clocks: UTC time and date, a chronograph and an elapsed-time
// counter each, and the texts their gauges print.
class Clock : public System, public IClock {
public:
    explicit Clock(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IClock
    bool isClock1Dark() override;
    bool isClock2Dark() override;
    bool getMode1() override;
    void toggleMode1() override;
    bool getMode2() override;
    void toggleMode2() override;
    std::int32_t getChrono1State() override;
    std::int32_t pressChrono1() override;
    std::int32_t resetChrono1() override;
    std::int32_t getChrono2State() override;
    std::int32_t pressChrono2() override;
    std::int32_t resetChrono2() override;
    const char* getDisplayText1() override;
    const char* getDisplayText2() override;
    const char* getDisplayText3() override;
    const char* getDisplayText4() override;
    const char* getDisplayText5() override;
    const char* getDisplayText6() override;
    bool isElapsed1Active() override;
    bool isElapsed2Active() override;
    std::int32_t cycleElapsed1() override;
    std::int32_t cycleElapsed2() override;
    std::int32_t getElapsed1() override;
    std::int32_t getElapsed2() override;

    ClockRecord state;
    std::string utcText;
    std::string dateText;
    std::string chrono1Text;
    std::string chrono2Text;
    std::string elapsed1Text;
    std::string elapsed2Text;
    Electric* electric;
    Aircraft* aircraft;

private:
    std::int32_t now() const;
    // One chronograph or elapsed counter, copied out of the packed record and back.
    struct Chrono {
        std::int32_t state, time, changed;
    };
    struct Elapsed {
        std::int32_t state, time;
        std::uint8_t inUse;
    };
    Chrono chrono(int n) const;
    void setChrono(int n, const Chrono& c);
    Elapsed elapsed(int n) const;
    void setElapsed(int n, const Elapsed& e);
    // Chronograph 1 steps its state by 1, chronograph 2 by 2.
    std::int32_t press(int n, std::int32_t step);
    std::int32_t reset(int n, std::int32_t step);
    void cycle(int n);
    void updateDateAndTime(Aircraft* aircraft, std::int32_t now);
};
