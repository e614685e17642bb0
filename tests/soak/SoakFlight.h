#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "tests/soak/OutputWatch.h"

class TestBed;

// The soak's flight on a bed, in frames of uneven length throughout: an
// arrival into XTAL on the flight database, the hold at LARIK on its STAR
// flown with a seeded step every ten simulated minutes and the tanks topped
// up when low, every display drawn after each step as the panel draws it,
// then the hold left and ILS 05 flown to a stop. An OutputWatch
// looks at the module's outputs after every timer call.
class SoakFlight {
public:
    enum class Step { Mcp, ModeButton, CduPage, NavFrequency, EhsiModeAndRange, DisplaysRecorded, SavedFlight };
    static constexpr int STEP_KINDS = 7;
    static constexpr double STEP_PERIOD = 600;  // s
    // Below this on the two wing tanks together, both are filled again.
    static constexpr double LOW_FUEL = 6000;   // lb
    static constexpr double FULL_TANK = 9000;  // lb each

    // holdSeconds: how long the hold is flown; the private heap must hold
    // from hour 2 of it on, or from its second half for a shorter one.
    SoakFlight(TestBed& bed, std::uint32_t seed, double holdSeconds);

    // Each returns false at the first fault, with the reason in failure().
    bool arrive();
    bool hold();
    bool land();
    // One step of a kind, as hold() takes them.
    bool step(Step kind);

    const std::string& failure() const { return failure_; }
    const OutputWatch& watch() const { return *watch_; }
    const std::array<int, STEP_KINDS>& stepsTaken() const { return steps_; }
    int fuelTopUps() const { return topUps_; }
    // Steps after which the crew had to press LNAV or VNAV again.
    int reengaged() const { return reengaged_; }
    // When the hold last saw LNAV or VNAV leave, with the modes then; -1 while
    // both have stayed since they were last found engaged.
    double modesLeftAt() const { return leftAt_; }

private:
    // Scenario lines on the bed; then the watch's verdict.
    bool run(const std::string& lines, const std::string& what);
    bool fail(const std::string& why);
    bool stillHolding(const std::string& after);
    bool backInLnavAndVnav(const std::string& after);
    // After every timer call of the hold: the first moment LNAV or VNAV is off.
    void noteModes();
    bool topUpFuel();
    // Every display drawn as the panel draws it.
    void drawDisplays();
    // Scenario lines that set the MCP speed, or tune a NAV receiver, from
    // what they show now.
    std::string mcpSpeed(int knots) const;
    std::string tuneNav(int side, int mhz, int khz) const;
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng_); }
    Step nextStep();

    TestBed& bed_;
    std::mt19937 rng_;
    double holdSeconds_;
    std::unique_ptr<OutputWatch> watch_;
    std::array<Step, STEP_KINDS> bag_{};
    int bagUsed_ = STEP_KINDS;
    std::array<int, STEP_KINDS> steps_{};
    int topUps_ = 0;
    int saves_ = 0;
    int stepCount_ = 0;
    int reengaged_ = 0;
    bool watchingModes_ = false;
    double leftAt_ = -1;
    int leftRoll_ = 0;
    int leftPitch_ = 0;
    std::string failure_;
};
