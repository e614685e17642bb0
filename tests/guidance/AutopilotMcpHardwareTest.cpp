/*
 * Drives the autopilot through a simulated MCP hardware kit: each test builds a KitBed for one
 * product, feeds knob, button and switch reports into the kit, then runs 50 ms ticks and checks
 * the autopilot's values, the kit's displays and lamps, and how often the kit was closed. Reports
 * take effect only on a tick, so tests deliver input first and tick after, the autopilot holding
 * reports in a bounded queue between ticks. Products 0x60 and 0x64 are counted as mcp60 and mcp64
 * units, and product 0 opens the kit with no unit at all.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "host/McpKit.h"
#include "module/SystemQueries.h"
#include "systems/Radio.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/RouteBuilder.h"

namespace {

// The aircraft flying, everything powered, with a virtual MCP unit of the
// product on the kit from the start.
class KitBed {
public:
    // The product is set before the bed starts, so the unit is already on the kit when the
    // autopilot opens it; with powered false the aircraft is not put in the air, which leaves the
    // panel cold and dark. Half a second of running comes before the aircraft and autopilot
    // pointers are taken.
    explicit KitBed(int product, bool powered = true, double feet = 10000) {
        bed.sim().mcpKit().setProduct(product);
        if (powered) bed.inAir(250, feet, 0);
        bed.start().runFor(0.5);
        aircraft = bed.aircraft();
        ap = aircraft->autopilot();
    }
    host::McpKit& kit() { return bed.sim().mcpKit(); }
    // One 50 ms frame, during which the reports queued since the last frame are applied.
    void tick() { bed.frame(0.05); }
    void flightDirectorOn() {
        // Toggles only while FD 1 is off, so calling it again keeps FD 1 on.
        if (!ap->fd1On) ap->toggleFd1();
    }

    TestBed bed;
    Aircraft* aircraft = nullptr;
    Autopilot* ap = nullptr;
};

}  // namespace

TEST(AutopilotMcpHardware, OpensAndStartsWithTheUnitFound) {
    // Both products must open with result 0, start the kit's input thread and register the
    // callback that deliverKnob reaches.
    for (int product : {0x60, 0x64}) {
        KitBed b(product);
        EXPECT_EQ(b.ap->kitOpenResult, 0);
        EXPECT_EQ(b.ap->mcp64Count, product == 0x64 ? 1 : 0);
        EXPECT_EQ(b.ap->mcp60Count, product == 0x60 ? 1 : 0);
        EXPECT_TRUE(b.kit().isThreadRunning());
        EXPECT_TRUE(b.kit().deliverKnob("heading", 1)) << "the callback is registered";
    }
    // Product 0 still opens the kit, but no unit is counted and nothing is written to it.
    KitBed none(0);
    EXPECT_EQ(none.ap->mcp60Count + none.ap->mcp64Count, 0);
    EXPECT_EQ(none.kit().writeCount(), 0u) << "no unit, no writes";
}

TEST(AutopilotMcpHardware, OpeningAgainWithoutUnitsClosesFirst) {
    KitBed b(0);
    ASSERT_EQ(b.ap->kitOpenResult, 0);
    ASSERT_EQ(b.ap->mcp60Count + b.ap->mcp64Count, 0);
    // A unit plugged in before the settings are read again (before the first tick).
    b.kit().setProduct(0x60);
    // Clearing firstUpdateDone lets reloadSettings open the kit again; the open kit had no unit,
    // so it is closed before reopening and the newly plugged unit is counted.
    b.ap->firstUpdateDone = false;
    b.ap->reloadSettings();
    EXPECT_EQ(b.kit().closeCount(), 1) << "the unit-less kit was closed, its thread joined";
    EXPECT_EQ(b.ap->mcp60Count, 1);
    // Open with a unit: a further read of the settings changes nothing.
    b.ap->reloadSettings();
    EXPECT_EQ(b.kit().closeCount(), 1);
}

TEST(AutopilotMcpHardware, UnloadingBlanksTheUnitAndClosesTheKit) {
    KitBed b(0x64);
    b.flightDirectorOn();
    b.tick();
    ASSERT_NE(b.kit().display("heading"), "");
    ASSERT_NE(b.kit().lamps(), 0u);
    // Detaching the bed must blank the displays and lamps that the tick lit, then stop the thread
    // and close the kit once.
    b.bed.detach();
    EXPECT_EQ(b.kit().display("heading"), "");
    EXPECT_EQ(b.kit().lamps(), 0u);
    EXPECT_FALSE(b.kit().isThreadRunning());
    EXPECT_EQ(b.kit().closeCount(), 1);
}

TEST(AutopilotMcpHardware, KnobAcceleration) {
    struct Row {
        const char* knob;
        // Several reports before one tick are added up before acceleration applies.
        std::vector<int> reports;  // detents of the reports before one tick
        double expected;           // the change
    };
    // The rows show that from 4 detents on each detent counts three steps: heading 5 gives 15, but
    // 3 gives 3; two reports of 2 make 4 and give 12; altitude 2 gives 200 at 100 ft a step, 4
    // gives 1200.
    const Row rows[] = {
        {"heading", {5}, 15},  {"heading", {3}, 3},    {"heading", {-4}, -12}, {"heading", {2, 2}, 12},
        {"altitude", {2}, 200}, {"altitude", {4}, 1200}, {"speed", {3}, 3},     {"speed", {4}, 12},
    };
    for (const Row& r : rows) {
        KitBed b(0x64);
        Autopilot& ap = *b.ap;
        ap.setHeadingBug(100);
        ap.setMcpAltitude(10000);
        ap.setMcpIas(250);
        b.tick();  // the heading follows when the simulator's value is read back
        // The value read is the one the row's knob moves: heading, altitude or IAS.
        const double before = r.knob == std::string("heading") ? ap.mcpHeading
                              : r.knob == std::string("altitude") ? ap.mcpAltitude
                                                                   : ap.mcpIas;
        for (int detents : r.reports) ASSERT_TRUE(b.kit().deliverKnob(r.knob, detents));
        b.tick();
        // The second tick lets the heading sent to the simulator come back through its read before
        // the change is measured.
        b.tick();
        const double after = r.knob == std::string("heading") ? ap.mcpHeading
                             : r.knob == std::string("altitude") ? ap.mcpAltitude
                                                                  : ap.mcpIas;
        EXPECT_NEAR(after - before, r.expected, 1e-3) << r.knob << " " << r.reports.size() << " reports";
    }
}

TEST(AutopilotMcpHardware, VerticalSpeedAndMachKnobs) {
    KitBed b(0x60);
    Autopilot& ap = *b.ap;
    ap.mcpVerticalSpeed = 800;
    ASSERT_TRUE(b.kit().deliverKnob("vs", 5));  // 20 single steps: 4 of 50, then 16 of 100
    b.tick();
    EXPECT_FLOAT_EQ(ap.mcpVerticalSpeed, 2600);

    ap.machSelected = 1;
    // In Mach, 2 detents add 0.02 (0.70 to 0.72), while 3 detents add 0.06 (0.72 to 0.78).
    ap.setMcpMach(0.70f);
    ASSERT_TRUE(b.kit().deliverKnob("speed", 2));
    b.tick();
    EXPECT_NEAR(ap.mcpMach, 0.72, 1e-6);
    ASSERT_TRUE(b.kit().deliverKnob("speed", 3));
    b.tick();
    EXPECT_NEAR(ap.mcpMach, 0.78, 1e-6);
}

TEST(AutopilotMcpHardware, DisplaysOfTheSmallUnit) {
    KitBed b(0x60);
    Autopilot& ap = *b.ap;
    b.flightDirectorOn();
    ap.setMcpAltitude(5000);
    b.tick();
    // The small unit right-aligns the altitude in six characters; its V/S window stays blank
    // outside V/S mode.
    EXPECT_EQ(b.kit().display("altitude"), "  5000");
    EXPECT_EQ(b.kit().display("vs"), "      ") << "not in V/S";
    ap.setMcpAltitude(12000);
    ap.setMcpIas(250);
    b.tick();
    EXPECT_EQ(b.kit().display("altitude"), " 12000");
    EXPECT_EQ(b.kit().display("speed"), "250");
    ap.machSelected = 1;
    ap.setMcpMach(0.78f);
    b.tick();
    // In Mach the three-character speed window shows the hundredths after a point.
    EXPECT_EQ(b.kit().display("speed"), ".78");

    struct Row {
        float vs;
        const char* text;
    };
    ap.setMcpAltitude(int(ap.altitude));  // V/S is not cancelled either way
    // Zero vertical speed is shown as four zeros, not as a single 0.
    for (const Row& r : {Row{-1500, " -1500"}, Row{500, "   500"}, Row{0, "  0000"}}) {
        ap.pitchMode = PITCH_VS;
        ap.mcpVerticalSpeed = r.vs;
        b.tick();
        EXPECT_EQ(b.kit().display("vs"), r.text) << r.vs;
    }
    // A route and PERF INIT, so that the FMS computes a path to fly.
    Fms& fms = *b.aircraft->fms();
    // A valid position lets the route be activated so that VNAV has a path.
    fmsPosition.latitude = 47.0;
    fmsPosition.longitude = 8.0;
    fmsPosition.valid = 1;
    RouteBuilder(fms).origin("XALP").destination("XBRV").fixes({"ADLOX", "BEREK"}).activate().exec();
    completePerfInit(b.aircraft, {50, int(ap.altitude), 5000});
    b.tick();
    ASSERT_TRUE(fms.actVnav.computed);
    ap.setPitchMode(PITCH_VNAV);  // the speed window closed
    b.tick();
    EXPECT_EQ(b.kit().display("speed"), "   ");
    EXPECT_EQ(b.kit().lamps() & (1u << 6), 1u << 6) << "the VNAV lamp";
}

TEST(AutopilotMcpHardware, DisplaysOfTheLargeUnit) {
    KitBed b(0x64);
    Autopilot& ap = *b.ap;
    b.flightDirectorOn();
    ap.setMcpAltitude(5000);
    b.tick();
    // The large unit's altitude field is five characters wide, so 12000 fills it.
    EXPECT_EQ(b.kit().display("altitude"), " 5000");
    ap.setMcpAltitude(12000);
    b.tick();
    EXPECT_EQ(b.kit().display("altitude"), "12000");
    ap.setMcpAltitude(int(ap.altitude));  // V/S is not cancelled either way
    ap.pitchMode = PITCH_VS;
    ap.mcpVerticalSpeed = -1500;
    b.tick();
    EXPECT_EQ(b.kit().display("vs"), "-1500");
    ap.mcpVerticalSpeed = 0;
    b.tick();
    EXPECT_EQ(b.kit().display("vs"), " 0000");
    EXPECT_NE(b.kit().lamps() & (1u << 21), 0u) << "the V/S lamp";
    // Bit 14 lights only because flightDirectorOn switched FD 1 on above.
    EXPECT_NE(b.kit().lamps() & (1u << 14), 0u) << "F/D 1 shows its commands";

}

TEST(AutopilotMcpHardware, OverspeedFlagFlashes) {
    // At FL350 the maximum speed is the Mach limit's, below 300 kt: "8 " before
    // the value the first half of each second, two blanks the second half.
    KitBed b(0x64, true, 35000);
    Autopilot& ap = *b.ap;
    ap.setMcpIas(330);
    bool sawFlag = false, sawBlank = false;
    // 25 ticks of 0.05 s cover 1.25 s, so both halves of a second are seen.
    for (int i = 0; i < 25; ++i) {
        b.tick();
        const std::string speed = b.kit().display("speed");
        if (speed == "8 330") sawFlag = true;
        if (speed == "  330") sawBlank = true;
    }
    EXPECT_TRUE(sawFlag);
    EXPECT_TRUE(sawBlank);
}

TEST(AutopilotMcpHardware, DarkPanelBlanksAndIgnoresInput) {
    KitBed b(0x64, false);  // cold and dark
    ASSERT_TRUE(b.ap->isMcpDark());
    b.tick();
    for (const char* name : {"course", "course2", "heading", "speed", "vs", "altitude"})
        EXPECT_EQ(b.kit().display(name), "") << name;
    EXPECT_EQ(b.kit().lamps(), 0u);
    const float heading = b.ap->mcpHeading;
    ASSERT_TRUE(b.kit().deliverKnob("heading", 2));
    ASSERT_TRUE(b.kit().deliverButton("hdgsel"));
    b.tick();
    EXPECT_EQ(b.ap->mcpHeading, heading);
    // pendingHeading stays 0: the dark panel drops the button rather than holding it for later.
    EXPECT_EQ(b.ap->pendingHeading, 0);
}

TEST(AutopilotMcpHardware, ButtonsAndSwitchesRunOnTheTick) {
    KitBed b(0x64);
    Autopilot& ap = *b.ap;
    ASSERT_FALSE(ap.isAtArmed());
    ASSERT_TRUE(b.kit().deliverSwitch("at", true));
    EXPECT_FALSE(ap.isAtArmed()) << "the press waits for the tick";
    b.tick();
    EXPECT_TRUE(ap.isAtArmed());
    // The F/D 1 switch on: a gauge turning FD 1 off lasts until the next report.
    ASSERT_TRUE(b.kit().deliverSwitch("fd1", true));
    b.tick();
    EXPECT_TRUE(ap.isFd1On());
    ap.toggleFd1();
    EXPECT_FALSE(ap.isFd1On());
    // Any report from the unit applies the switch positions again, so FD 1 returns on the next
    // tick.
    ASSERT_TRUE(b.kit().deliverKnob("heading", 1));
    b.tick();
    EXPECT_TRUE(ap.isFd1On());
    // C/O toggles the speed unit once per report.
    const bool mach = ap.isMachSelected();
    ASSERT_TRUE(b.kit().deliverButton("co"));
    b.tick();
    EXPECT_NE(ap.isMachSelected(), mach);
}

TEST(AutopilotMcpHardware, SmallUnitsDisengageBar) {
    KitBed b(0x60);
    Autopilot& ap = *b.ap;
    ASSERT_TRUE(b.kit().deliverSwitch("bar", true));
    b.tick();
    EXPECT_TRUE(ap.isDisengageBarDown());
    ASSERT_TRUE(b.kit().deliverSwitch("bar", false));
    b.tick();
    EXPECT_FALSE(ap.isDisengageBarDown());
    EXPECT_FALSE(ap.isCmdEngaged()) << "raising the bar engages nothing";
}

TEST(AutopilotMcpHardware, ReportsOfOtherKindsOrUnitsAreRefused) {
    KitBed b(0x64);
    const std::uint8_t report[16] = {5};
    // A first argument other than 12 or a second other than 0 is refused with 0; the accepted
    // report puts its first byte, 5, into pendingCourse1.
    EXPECT_EQ(b.ap->mcpInputCallback(12, 1, report), 0);
    EXPECT_EQ(b.ap->mcpInputCallback(7, 0, report), 0);
    EXPECT_EQ(b.ap->mcpInputCallback(12, 0, report), 1);
    EXPECT_EQ(b.ap->pendingCourse1, 5);
}

TEST(AutopilotMcpHardware, ReportsFromTheKitThreadWhileTheBedRuns) {
    // One report a tick at most, so no tick sees more than three detents:
    // every detent is 100 ft, none lost, and the bed never waits on the kit.
    KitBed b(0x64);
    Autopilot& ap = *b.ap;
    ap.setMcpAltitude(10000);
    std::atomic<int> ticks{0};
    std::atomic<bool> done{false};
    constexpr int REPORTS = 200;
    std::thread sender([&] {
        int seen = -1;
        for (int i = 0; i < REPORTS; ++i) {
            while (ticks.load() == seen) std::this_thread::yield();
            seen = ticks.load();
            b.kit().deliverKnob("altitude", 1);
        }
        done = true;
    });
    while (!done.load()) {
        b.tick();
        ++ticks;
    }
    sender.join();
    b.tick();
    // 200 reports of one detent at 100 ft each raise 10000 to 30000, proving none was dropped or
    // accelerated.
    EXPECT_FLOAT_EQ(ap.mcpAltitude, 30000);
    // Closing joins the input thread; a report afterwards finds no callback.
    b.kit().close();
    EXPECT_FALSE(b.kit().isThreadRunning());
    EXPECT_FALSE(b.kit().deliverKnob("heading", 1));
}

TEST(AutopilotMcpHardware, AFullQueueDropsTheNewestAndLogsIt) {
    KitBed b(0x64);
    Autopilot& ap = *b.ap;
    const bool mach = ap.isMachSelected();
    // Each press is accepted by the kit even once the queue is full; only the autopilot's queue
    // drops the last 3.
    for (std::size_t i = 0; i < Autopilot::MCP_INPUT_QUEUE_SIZE + 3; ++i) ASSERT_TRUE(b.kit().deliverButton("co"));
    EXPECT_EQ(ap.mcpInputDropped, 3);
    b.tick();
    // The tick clears the dropped count after logging it.
    EXPECT_EQ(ap.mcpInputDropped, 0);
    EXPECT_EQ(ap.isMachSelected(), mach) << "64 presses: an even number of changes";
}
