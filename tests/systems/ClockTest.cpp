/*
 * Tests the Clock system on a started TestBed: chronographs, elapsed counters, display texts, UTC
 * time, pause, power and the saved "737.Clock" block. The Clocks fixture moves time in two ways.
 * tick() runs a real frame, so running counters count frame time. at() sets the module time
 * directly and calls update with a zero frame time, so display texts can be checked at a chosen
 * instant without any counter moving. Saved state is checked both by saving and loading a whole
 * flight and by feeding hand-built blocks straight to loadState.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/FlightDocument.h"
#include "module/Aircraft.h"
#include "systems/Clock.h"
#include "systems/Electric.h"
#include "tests/support/TestBed.h"

namespace {

// A started aircraft with its clocks; at() steps the clocks alone at a chosen
// module time, without frame time.
class Clocks : public ::testing::Test {
protected:
    void SetUp() override {
        bed.start().runFor(0.2);
        aircraft = bed.aircraft();
        clock = static_cast<Clock*>(aircraft->systems[SLOT_CLOCK]);
        ASSERT_NE(clock, nullptr);
    }
    void at(std::int32_t now) {
        // Makes elapsedSinceStart plus restoredElapsed equal now; e.g. with elapsedSinceStart 200
        // and now 100600, restoredElapsed becomes 100400. Because frameTime is 0, the update adds
        // nothing to running counts.
        aircraft->restoredElapsed = now - aircraft->elapsedSinceStart;
        aircraft->frameTime = 0;
        clock->update(aircraft);
    }
    // One processed tick of the given length.
    void tick(double seconds) { bed.frame(seconds); }
    // Clock 1 on the standby bus, fed by the battery (BAT); the elapsed
    // counters reset while their clock is dark.
    void powerClockOne() {
        Electric* electric = aircraft->electric();
        electric->battery.setConnected(true);
        // After two steps up of the standby power switch, the assert confirms clock 1 is lit
        // before the test goes on.
        electric->incStandbyPowerSwitch();
        electric->incStandbyPowerSwitch();
        bed.runFor(0.2);
        ASSERT_FALSE(clock->isClock1Dark());
    }

    TestBed bed;
    Aircraft* aircraft = nullptr;
    Clock* clock = nullptr;
};

}  // namespace

TEST_F(Clocks, ChronographOneStartsFromItsHeldTimeThenRestartsFromZero) {
    // A first press runs on from the held 5000 ms, so a 1 s tick gives 6000.
    clock->chrono[0].time = 5000;
    EXPECT_EQ(clock->pressChrono1(), 1);
    tick(1.0);
    EXPECT_EQ(+clock->chrono[0].time, 6000) << "runs on from the held time";
    // A second press clears the count to 0 and enters state 2, where it waits. After 0.3 s it
    // still waits; in the 0.2 s tick that reaches 500 ms it runs again and counts that whole tick,
    // reading 200.
    EXPECT_EQ(clock->pressChrono1(), 2);
    EXPECT_EQ(+clock->chrono[0].time, 0);
    EXPECT_EQ(clock->pressChrono1(), 2) << "a press while it waits does nothing";
    tick(0.3);
    EXPECT_EQ(clock->getChrono1State(), 2);
    EXPECT_EQ(+clock->chrono[0].time, 0);
    tick(0.2);
    EXPECT_EQ(clock->getChrono1State(), 1) << "runs again 500 ms after the press";
    EXPECT_EQ(+clock->chrono[0].time, 200) << "counting the tick in which it ran again";
    tick(1.0);
    EXPECT_EQ(+clock->chrono[0].time, 1200);
    // resetChrono1 returns 0 and holds the count at 1200; a second reset also returns 0.
    EXPECT_EQ(clock->resetChrono1(), 0) << "reset holds it";
    tick(1.0);
    EXPECT_EQ(+clock->chrono[0].time, 1200);
    EXPECT_EQ(clock->resetChrono1(), 0) << "nothing below 0";
}

TEST_F(Clocks, ChronographTwoStepsByTwo) {
    EXPECT_EQ(clock->pressChrono2(), 2);
    EXPECT_EQ(+clock->chrono[1].time, 0);
    tick(0.6);
    EXPECT_EQ(clock->getChrono2State(), 1) << "reads 0 and runs 500 ms later";
    EXPECT_EQ(clock->pressChrono2(), 3) << "a second press holds it";
    const std::int32_t held = clock->chrono[1].time;
    tick(1.0);
    EXPECT_EQ(+clock->chrono[1].time, held);
    EXPECT_EQ(clock->resetChrono2(), 1) << "reset runs it on";
    tick(1.0);
    EXPECT_EQ(+clock->chrono[1].time, held + 1000);
    EXPECT_EQ(clock->resetChrono2(), -1) << "reset again holds it";
    tick(1.0);
    EXPECT_EQ(+clock->chrono[1].time, held + 1000);

    // Forcing the waiting state 2 shows that a reset from there returns the chronograph to 0.
    clock->chrono[1].state = 2;
    EXPECT_EQ(clock->resetChrono2(), 0) << "reset while it waits to run clears it";
}

TEST_F(Clocks, ChronographTextsShowHoursAndMinutesWithABlinkingColonWhileRunning) {
    struct Case {
        std::int32_t time;
        std::int32_t state;
        std::int32_t now;
        const char* text;
    };
    // Minutes are whole minutes of the count, so 59 min 59.999 s still shows 59. Hours are two
    // digits, blank below one hour, and stop at 99. While running (state 1), the colon is blank
    // when the module time is in the second half of its second, as at 100600, and shown at 100400.
    // A held chronograph (state 3) always shows it.
    const Case cases[] = {
        {59 * 60000, 0, 100000, "  :59"},            // under an hour: blanks for the hours
        {59 * 60000 + 59999, 0, 100000, "  :59"},
        {3600000, 0, 100000, "01:00"},
        {100 * 3600000, 0, 100000, "99:00"},          // 100 hours and more show 99
        {59 * 60000, 1, 100400, "  :59"},
        {59 * 60000, 1, 100600, "   59"},             // the colon is blank in the second half-second
        {3600000, 1, 100600, "01 00"},
        {3600000, 3, 100600, "01:00"},                // a held chronograph does not blink
    };
    for (const Case& c : cases) {
        // Both chronographs get the same case, so displays 3 and 4 must agree; changed is set to
        // the same instant as the module time.
        clock->chrono[0].time = clock->chrono[1].time = c.time;
        clock->chrono[0].state = clock->chrono[1].state = c.state;
        clock->chrono[0].changed = clock->chrono[1].changed = c.now;
        at(c.now);
        EXPECT_STREQ(clock->getDisplayText3(), c.text) << c.time << " ms, state " << c.state << " at " << c.now;
        EXPECT_STREQ(clock->getDisplayText4(), c.text) << c.time << " ms, state " << c.state << " at " << c.now;
    }
}

TEST_F(Clocks, ElapsedCounterRunsHoldsAndResets) {
    powerClockOne();
    EXPECT_FALSE(clock->isElapsed1Active());
    // cycleElapsed1 steps through run, hold and clear: 2 s of ticks give 2000 ms, the held count
    // stays 2000, and the third cycle clears it to 0 and marks it unused.
    EXPECT_EQ(clock->cycleElapsed1(), 0);
    EXPECT_TRUE(clock->isElapsed1Active());
    tick(2.0);
    EXPECT_EQ(clock->getElapsed1(), 2000);
    clock->cycleElapsed1();
    tick(2.0);
    EXPECT_EQ(clock->getElapsed1(), 2000) << "held";
    EXPECT_EQ(clock->getElapsed2(), 0) << "the other counter stays";
    clock->cycleElapsed1();
    EXPECT_EQ(clock->getElapsed1(), 0);
    EXPECT_FALSE(clock->isElapsed1Active());

    // Display 6 shows the second counter as hours and minutes: 5 min reads "00 05" while running
    // at 100600 and "00:05" when held, and 150 h is capped at "99:00".
    clock->elapsed[1].time = 5 * 60000;
    clock->elapsed[1].state = 1;
    at(100600);
    EXPECT_STREQ(clock->getDisplayText6(), "00 05") << "running, second half-second";
    clock->elapsed[1].state = 2;
    at(100600);
    EXPECT_STREQ(clock->getDisplayText6(), "00:05");
    clock->elapsed[1].time = 150 * 3600000;
    at(100000);
    EXPECT_STREQ(clock->getDisplayText6(), "99:00");
}

TEST_F(Clocks, UtcTimeAndDateComeFromTheSimulator) {
    host::Simulator& sim = bed.sim();
    // 3723.9 s is 1 h 2 min 3.9 s, so display 1 shows "01:02"; seconds and the fraction are
    // dropped.
    sim.variables().setCalculatorResult("(P:ZULU TIME, seconds)", 3723.9);
    sim.variables().setCalculatorResult("(P:ZULU YEAR, number)", 2024);
    sim.variables().setCalculatorResult("(P:ZULU MONTH OF YEAR, number)", 3);
    sim.variables().setCalculatorResult("(P:ZULU DAY OF MONTH, number)", 7);
    tick(0.05);  // the air data computer takes the time of day
    // Display 2 changes every two seconds: at 12000 ms it shows the year, and at 14000 day then
    // month as "07 03". At 12600 the module time is in the second half of its second, so display
    // 1's colon is blank.
    at(12000);
    EXPECT_STREQ(clock->getDisplayText1(), "01:02");
    EXPECT_STREQ(clock->getDisplayText2(), " 2024") << "the year for two seconds";
    at(12600);
    EXPECT_STREQ(clock->getDisplayText1(), "01 02") << "the colon blinks once a second";
    at(14000);
    EXPECT_STREQ(clock->getDisplayText2(), "07 03") << "then day and month for two seconds";
    // 86399 s is 23 h 59 min 59 s, the last second of the day.
    sim.variables().setCalculatorResult("(P:ZULU TIME, seconds)", 86399);
    tick(0.05);
    at(16000);
    EXPECT_STREQ(clock->getDisplayText1(), "23:59");
}

TEST_F(Clocks, PausedClocksStandStill) {
    clock->pressChrono1();
    clock->cycleElapsed1();
    bed.runFor(1.0);
    const std::int32_t chrono = clock->chrono[0].time;
    const std::int32_t elapsed = clock->getElapsed1();
    // After pause(true), 3 s of frames must leave the running chronograph and elapsed counter at
    // the values taken before the pause.
    bed.pause(true).runFor(3.0);
    EXPECT_EQ(+clock->chrono[0].time, chrono);
    EXPECT_EQ(clock->getElapsed1(), elapsed);
    const std::string text = clock->getDisplayText3();
    bed.runFor(0.5);
    EXPECT_EQ(clock->getDisplayText3(), text) << "the module time stands, so the colon does too";
}

TEST_F(Clocks, PowerComesFromTheStandbyBusAndDcBusTwo) {
    EXPECT_TRUE(clock->isClock1Dark()) << "cold and dark";
    EXPECT_TRUE(clock->isClock2Dark());
    powerClockOne();
    Electric* electric = aircraft->electric();
    // With only the standby bus live, clock 1 puts a 1.0 load there and clock 2 adds 0.0 to DC bus
    // 2.
    EXPECT_TRUE(clock->isClock2Dark()) << "DC bus 2 needs a transformer-rectifier";
    ElectricalLoads loads{};
    clock->addElectricalLoad(aircraft, loads);
    EXPECT_EQ(loads.bus[DC_STANDBY_BUS], 1.0f);
    EXPECT_EQ(loads.bus[DC_BUS_2], 0.0f);

    clock->cycleElapsed1();
    clock->pressChrono1();
    bed.runFor(1.0);
    ASSERT_GT(clock->getElapsed1(), 0);
    const std::int32_t chrono = clock->chrono[0].time;
    // One step down turns the battery-fed standby supply off. Within 0.3 s clock 1 is dark and its
    // elapsed count and state read 0, while the chronograph keeps its time.
    electric->decStandbyPowerSwitch();  // OFF
    bed.runFor(0.3);
    EXPECT_TRUE(clock->isClock1Dark());
    EXPECT_EQ(clock->getElapsed1(), 0) << "losing power resets the elapsed counter";
    EXPECT_EQ(+clock->elapsed[0].state, 0);
    EXPECT_TRUE(clock->isElapsed1Active()) << "but leaves its in-use flag";
    clock->cycleElapsed2();
    bed.runFor(0.3);
    EXPECT_EQ(clock->getElapsed2(), 0) << "clock 2 is dark: its counter cannot run";
    EXPECT_GE(+clock->chrono[0].time, chrono) << "the chronograph keeps its time";
}

TEST_F(Clocks, ModeTogglesAreTheDisplaysOwn) {
    clock->toggleMode1();
    EXPECT_TRUE(clock->getMode1());
    EXPECT_FALSE(clock->getMode2());
    clock->toggleMode2();
    clock->toggleMode1();
    EXPECT_FALSE(clock->getMode1());
    EXPECT_TRUE(clock->getMode2());
}

TEST(ClockSaved, StateComesBackWithTheFlight) {
    TempFolder files;
    {
        TestBed bed;
        bed.start().runFor(0.2);
        Electric* electric = bed.aircraft()->electric();
        electric->battery.setConnected(true);
        electric->incStandbyPowerSwitch();
        electric->incStandbyPowerSwitch();
        bed.runFor(0.2);
        IClock* c = bed.root()->getClock();
        // getClock on the root returns the same object as the clock slot, so these IClock calls
        // act on the Clock checked after the reload.
        ASSERT_EQ(c, static_cast<IClock*>(static_cast<Clock*>(bed.aircraft()->systems[SLOT_CLOCK])));
        c->toggleMode2();
        c->pressChrono1();
        c->cycleElapsed1();
        bed.runFor(2.0);
        c->cycleElapsed1();  // held
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(files.path() + "/clock.flt", error)) << error;
    }
    TestBed bed;
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(files.path() + "/clock.flt", error)) << error;
    bed.start().runFor(0.2);
    auto* c = static_cast<Clock*>(bed.aircraft()->systems[SLOT_CLOCK]);
    EXPECT_TRUE(c->getMode2());
    EXPECT_FALSE(c->getMode1());
    EXPECT_EQ(+c->elapsed[0].state, 2);
    EXPECT_TRUE(c->isElapsed1Active());
    EXPECT_NEAR(c->getElapsed1(), 2000, 60);
    EXPECT_EQ(c->getChrono1State(), 1);
    // After the reload, elapsed 1 is held (state 2) near 2000 ms, with 60 ms allowed for frame
    // timing, and chronograph 1 is still running past 1900 ms.
    EXPECT_GT(+c->chrono[0].time, 1900);
}

namespace {

// A "737.Clock" "data" block of a powered clock 1, with the chronographs and
// elapsed counters as given.
std::string clockBlock(std::int32_t chronoTime, std::int32_t chronoState, std::int32_t elapsedTime,
                       std::int32_t elapsedState) {
    // The block is 47 bytes: the first is 1 and the rest are 0 unless set below. Each value is
    // written twice as a host-order int32: chronograph times at 7 and 11, elapsed times at 15 and
    // 19, elapsed states at 23 and 27, chronograph states at 31 and 35.
    std::uint8_t b[47] = {1};
    auto put = [&](int at, std::int32_t v) { std::memcpy(b + at, &v, 4); };
    put(7, chronoTime);
    put(11, chronoTime);
    put(15, elapsedTime);
    put(19, elapsedTime);
    put(23, elapsedState);
    put(27, elapsedState);
    put(31, chronoState);
    put(35, chronoState);
    static const char* hex = "0123456789abcdef";
    std::string text;
    // Each byte becomes two lowercase hex digits, high nibble first, so 0x1f gives "1f" and the
    // whole block becomes 94 characters.
    for (std::uint8_t byte : b) text += std::string{hex[byte >> 4], hex[byte & 15]};
    return text;
}

// The started bed's clocks, loaded from a flight that holds only their block.
Clock* loadClocks(TestBed& bed, const std::string& block) {
    // Builds a document holding only this key, binds it and calls loadState on the bed's running
    // clock directly, with no flight file involved.
    host::FlightDocument doc;
    doc.set("737.Clock", "data", block);
    FlightFileContext context;
    doc.bind(context);
    auto* clock = static_cast<Clock*>(bed.aircraft()->systems[SLOT_CLOCK]);
    clock->loadState(&context);
    return clock;
}

}  // namespace

// Counts carried across reloads can reach the end of 32 bits: they stop there
// and the display shows its 99 hours (UBSan watches the sums).
TEST(ClockSaved, CountsPastTheirLimitStopAndShow99Hours) {
    TestBed bed;
    bed.start().runFor(0.1);
    // Clock 1 on the standby bus, fed by the battery, so that its counter runs.
    Electric* electric = bed.aircraft()->electric();
    electric->battery.setConnected(true);
    electric->incStandbyPowerSwitch();
    electric->incStandbyPowerSwitch();
    bed.runFor(0.2);
    // 2147400000 ms lies 83647 ms, about 84 s, below 2147483647, so 120 s of running must reach
    // the limit for both chronographs and elapsed 1.
    const std::int32_t hours596 = 2147400000;  // 596.5 h
    Clock* c = loadClocks(bed, clockBlock(hours596, 1, hours596, 1));
    bed.runFor(120);
    EXPECT_EQ(c->chrono[0].time, 2147483647);
    EXPECT_EQ(c->chrono[1].time, 2147483647);
    EXPECT_EQ(c->getChrono1State(), 1) << "still running";
    EXPECT_EQ(std::string(c->getDisplayText3()).substr(0, 2), "99");
    EXPECT_EQ(std::string(c->getDisplayText4()).substr(0, 2), "99");
    EXPECT_EQ(c->getElapsed1(), 2147483647);
    EXPECT_EQ(std::string(c->getDisplayText5()).substr(0, 2), "99");
}

TEST(ClockSaved, DamagedTimesAndStatesAreClamped) {
    TestBed bed;
    bed.start().runFor(0.1);
    // Negative times read 0; chronograph state 2147483647 becomes 3 and elapsed state 9 becomes 2.
    Clock* c = loadClocks(bed, clockBlock(-2147447352, 2147483647, -5, 9));
    EXPECT_EQ(c->chrono[0].time, 0);
    EXPECT_EQ(c->chrono[0].state, 3) << "a held chronograph";
    EXPECT_EQ(c->elapsed[0].time, 0);
    EXPECT_EQ(c->elapsed[0].state, 2);
    EXPECT_EQ(c->pressChrono2(), 5) << "a press from the highest state does not overflow";
}
