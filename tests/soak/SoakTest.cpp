#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fms/Fms.h"
#include "platform/os/Heap.h"
#include "tests/soak/SoakFlight.h"
#include "tests/support/TestBed.h"

namespace {

// LOGIC_SOAK_HOURS: how long the hold is flown (scripts/soak gives 24); the
// short hold CTest flies otherwise meets each step kind once.
double soakHours() {
    const char* text = std::getenv("LOGIC_SOAK_HOURS");
    const double hours = text ? std::atof(text) : 0;
    return hours > 0 ? hours : SoakFlight::STEP_KINDS * SoakFlight::STEP_PERIOD / 3600 + 0.05;
}

std::uint32_t soakSeed() {
    const char* text = std::getenv("LOGIC_SOAK_SEED");
    return text ? std::uint32_t(std::strtoul(text, nullptr, 10)) : 1;
}

}  // namespace

// The arrival, its hold with a seeded step every ten minutes, the landing:
// nothing that is not a number leaves the module, the private heap holds and
// is empty at shutdown.
TEST(Soak, ArrivalHoldAndLandingLeakNothingAndHandOutOnlyNumbers) {
    const double hours = soakHours();
    const std::uint32_t seed = soakSeed();
    TestBed bed;
    SoakFlight flight(bed, seed, hours * 3600);
    ASSERT_TRUE(flight.arrive()) << flight.failure();
    ASSERT_TRUE(flight.hold()) << flight.failure();
    ASSERT_TRUE(flight.land()) << flight.failure();

    const OutputWatch& watch = flight.watch();
    std::printf("soak: %.2f h held, seed %u, %zu frames checked, %zu getter sweeps, %d fuel top-ups, LNAV or VNAV "
                "pressed again after %d steps; steps of each kind",
                hours, seed, watch.framesChecked(), watch.getterSweeps(), flight.fuelTopUps(), flight.reengaged());
    for (int n : flight.stepsTaken()) std::printf(" %d", n);
    std::printf("; private heap %zu bytes at the reference, %zu to %zu after", watch.heap().reference(),
                watch.heap().lowest(), watch.heap().highest());
    const double mb = 1024.0 * 1024.0;
    std::printf("; resident %.1f MB at the reference, %.1f to %.1f MB after\n", watch.resident().reference() / mb,
                watch.resident().lowest() / mb, watch.resident().highest() / mb);
    if (hours * 3600 > SoakFlight::STEP_KINDS * SoakFlight::STEP_PERIOD) {
        for (int n : flight.stepsTaken()) EXPECT_GT(n, 0) << "each step kind was taken";
    }
    EXPECT_TRUE(watch.heap().referenced()) << "the heap was sampled from its reference on";

    bed.detach();
    EXPECT_EQ(platform::os::heapsAlive(), 0);
    EXPECT_EQ(platform::os::heapBlocksAtLastDestroy(), 0u) << "the shutdown returned every block";
}

// Seed 3's frames bring the aircraft onto LARIK's hold in the very tick its
// top of descent is reached there, at 10000 ft, the MCP altitude. The entry
// leg kept the foot under 10000 ft it was passed at, which became the level
// segment's target, and VNAV gave way to ALT ACQ and ALT HOLD with RESET MCP
// ALT. Ten minutes of the hold without a step: VNAV stays.
TEST(SoakHold, EnteredInTheTickOfTheTopOfDescentItStaysInVnav) {
    TestBed bed;
    SoakFlight flight(bed, 3, SoakFlight::STEP_PERIOD);
    ASSERT_TRUE(flight.arrive()) << flight.failure();
    EXPECT_TRUE(flight.hold()) << flight.failure();
    EXPECT_LT(flight.modesLeftAt(), 0) << "LNAV or VNAV left in the hold";
    const Fms* fms = bed.aircraft()->fms();
    EXPECT_EQ(fms->actVnav.targetAltitude, 10000);
}
