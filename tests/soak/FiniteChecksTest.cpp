/*
 * Tests the soak checks in a bed flying with everything powered. Each finite check first finds
 * nothing, then names a NaN or an infinity planted in a getter's field, a simulator variable, the
 * aircraft data block or a recorded draw call. The OutputWatch test shows that only the first
 * fault of a run is kept. The HeapWatch table traces samples against a 1 % band.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "host/Panel.h"
#include "systems/Adc.h"
#include "tests/soak/FiniteChecks.h"
#include "tests/soak/HeapWatch.h"
#include "tests/soak/OutputWatch.h"
#include "tests/support/TestBed.h"

namespace {

// True when any found line contains what as a substring, so a line that carries the value after "=
// " still matches.
bool names(const std::vector<std::string>& found, const std::string& what) {
    for (const std::string& f : found)
        if (f.find(what) != std::string::npos) return true;
    return false;
}

std::string joined(const std::vector<std::string>& found) {
    std::string all;
    for (const std::string& f : found) all += f + "\n";
    return all;
}

// In the air, everything powered: each check finds nothing, then what is planted.
struct ModuleOutputs : ::testing::Test {
    TestBed bed;
    void SetUp() override { bed.inAir(250, 10000).start().runFor(5); }
};

}  // namespace

TEST_F(ModuleOutputs, AGetterHandingOutANonNumberIsNamed) {
    ASSERT_TRUE(nonFiniteGetters(bed.root()).empty()) << joined(nonFiniteGetters(bed.root()));
    struct Plant {
        const char* what;
        float* where;
        const char* named;
    };
    // One plain getter and one read by index; the expected text carries the index, so the sweep
    // must report the exact index it called.
    const Plant plants[] = {
        {"the air data's IAS", &bed.aircraft()->adc()->ias, "adc getIas = "},
        {"a speed bug, read by index", &bed.aircraft()->fms()->speedBugs[3], "fms getSpeedBug(3) = "},
    };
    for (const Plant& p : plants) {
        // The value is put back after each plant, so the next plant and the closing empty check
        // start clean.
        const float kept = *p.where;
        *p.where = std::nanf("");
        const std::vector<std::string> found = nonFiniteGetters(bed.root());
        EXPECT_TRUE(names(found, p.named)) << p.what << " found as:\n" << joined(found);
        *p.where = INFINITY;
        EXPECT_TRUE(names(nonFiniteGetters(bed.root()), p.named)) << p.what << ": infinity";
        *p.where = kept;
    }
    EXPECT_TRUE(nonFiniteGetters(bed.root()).empty());
}

TEST_F(ModuleOutputs, ANonNumberHandedToTheSimulatorIsNamed) {
    ASSERT_TRUE(nonFiniteHandedToSimulator(bed.sim()).empty()) << joined(nonFiniteHandedToSimulator(bed.sim()));
    bed.sim().variables().setNamed("soak_planted", std::nan(""));
    EXPECT_TRUE(names(nonFiniteHandedToSimulator(bed.sim()), "named soak_planted"));
    // Resetting the named variable leaves the spoiler as the only plant; negative infinity must be
    // found as well as NaN.
    bed.sim().variables().setNamed("soak_planted", 0);
    bed.sim().aircraftData().spoilers[2] = -INFINITY;
    EXPECT_TRUE(names(nonFiniteHandedToSimulator(bed.sim()), "data spoilers[2]"));
}

TEST_F(ModuleOutputs, EveryDisplayDrawsFiniteCoordinatesAndAPlantedOneIsNamed) {
    std::size_t calls = 0;
    EXPECT_TRUE(nonFiniteInDisplays(bed.sim(), &calls).empty()) << joined(nonFiniteInDisplays(bed.sim()));
    // More than 100 recorded calls shows the displays really drew, so the empty result above does
    // not come from an empty recording.
    EXPECT_GT(calls, 100u) << "the displays drew on the recording surfaces";

    // A recording with a coordinate, then a clip and a text area, that is not a number.
    platform::gfx::DeviceContext dc(64, 64);
    platform::gfx::RecordedCall line(platform::gfx::Call::DrawLine);
    line.points = {{1, 2}, {std::nanf(""), 4}};
    dc.record(line);
    EXPECT_TRUE(names(nonFiniteRecorded(dc, "pfd1"), "pfd1 call 0")) << joined(nonFiniteRecorded(dc, "pfd1"));
    // After clearing, indexes count from 0 again: Clear becomes call 0 with no reals, so exactly
    // one line is found, for call 1's clip.
    dc.clearCalls();
    platform::gfx::RecordedCall text(platform::gfx::Call::DrawString);
    text.clip = {platform::gfx::RecordedShape{{{0, 0}, {INFINITY, 0}}, {0, 1}}};
    dc.record(platform::gfx::RecordedCall(platform::gfx::Call::Clear));
    dc.record(text);
    const std::vector<std::string> found = nonFiniteRecorded(dc, "cdu");
    ASSERT_EQ(found.size(), 1u) << joined(found);
    EXPECT_NE(found[0].find("cdu call 1"), std::string::npos) << found[0];
    EXPECT_NE(found[0].find("clip"), std::string::npos) << found[0];
}

// The watch over a run stops at the first fault and says where.
TEST_F(ModuleOutputs, TheWatchKeepsTheFirstFaultOfARun) {
    // A heap start time of 1e9 s lies beyond this test, so the heap never faults here and only the
    // module's outputs are watched.
    OutputWatch watch(bed.sim(), 1e9);
    bed.runFor(2);
    EXPECT_TRUE(watch.ok()) << watch.fault();
    EXPECT_GT(watch.framesChecked(), 30u);
    EXPECT_GE(watch.getterSweeps(), 2u);
    bed.sim().variables().setNamed("soak_planted", INFINITY);
    // A tenth of a second is enough, because what is handed to the simulator is checked after
    // every timer call.
    bed.runFor(0.1);
    EXPECT_FALSE(watch.ok());
    EXPECT_NE(watch.fault().find("named soak_planted"), std::string::npos) << watch.fault();
    bed.sim().variables().setNamed("soak_planted", 0);
    const std::string first = watch.fault();
    // A new fault, found by the getter sweep that checkNow forces, must not replace the first one.
    bed.aircraft()->adc()->ias = std::nanf("");
    watch.checkNow();
    EXPECT_EQ(watch.fault(), first) << "the first fault is kept";
}

TEST(HeapWatch, HoldsWithinItsFractionFromItsTimeOn) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, std::size_t>> samples;  // time, bytes
        bool holds;
    };
    const Case cases[] = {
        {"growth before the reference does not count", {{0, 100}, {50, 5000}, {100, 10000}, {200, 10099}}, true},
        {"1 % above and below holds", {{100, 10000}, {150, 10100}, {200, 9900}}, true},
        {"beyond 1 % above", {{100, 10000}, {150, 10101}}, false},
        {"beyond 1 % below", {{100, 10000}, {150, 9899}}, false},
        {"a slow creep is seen once it adds up", {{100, 10000}, {200, 10050}, {300, 10080}, {400, 10102}}, false},
        {"back within after straying still fails", {{100, 10000}, {150, 10500}, {200, 10000}}, false},
    };
    for (const Case& c : cases) {
        // From time 100 with a 1 % band, the reference is the first sample at or after 100 (10000
        // bytes), so samples must stay within 9900 to 10100. The creep's 10102 is measured against
        // 10000, not against the previous sample.
        HeapWatch w(100, 0.01);
        for (const auto& [t, bytes] : c.samples) w.sample(t, bytes);
        EXPECT_EQ(w.holding(), c.holds) << c.what << ": " << w.stray();
        EXPECT_TRUE(w.referenced()) << c.what;
        EXPECT_EQ(w.reference(), 10000u) << c.what << ": the first sample from its time on";
    }
}
