#pragma once

#include <cstdint>
#include <string>

#include "core/System.h"
#include "systems/IClock.h"

class Electric;

// One chronograph: its time, its state (1 runs; 2 runs again 500 ms after its
// change; others hold) and the module time of its last state change.
struct Chronograph {
    std::int32_t time = 0;  // ms
    std::int32_t state = 0;
    std::int32_t changed = 0;
};

// One elapsed-time counter: 0 reset, 1 running, 2 held.
struct ElapsedCounter {
    std::int32_t time = 0;  // ms
    std::int32_t state = 0;
    bool inUse = false;
};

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

    // "737.Clock" "data" is packed: Clock.cpp holds its field table.
    bool powered[2] = {};  // clock 1 on the DC standby bus, clock 2 on DC bus 2
    bool mode[2] = {};     // display toggles
    Chronograph chrono[2];
    ElapsedCounter elapsed[2];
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
    // Chronograph 1 steps its state by 1, chronograph 2 by 2.
    std::int32_t press(Chronograph& c, std::int32_t step);
    std::int32_t reset(Chronograph& c, std::int32_t step);
    void cycle(ElapsedCounter& e);
    void updateDateAndTime(Aircraft* aircraft, std::int32_t now);
};
