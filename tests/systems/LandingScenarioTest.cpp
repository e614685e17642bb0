#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/FlightDocument.h"
#include "tests/support/TestBed.h"

// The bundled landing (host/scenarios/landing.scn) through simhost: autobrake
// 2 and the speed brake to a stop. The flight it saves while braking, with
// the left IRS aligning, loads into a fresh run, saves again alike and
// brakes on to a stop.

namespace {

std::vector<std::uint8_t> block(const host::FlightDocument& doc, const char* section, const char* key,
                                std::uint32_t size) {
    std::vector<std::uint8_t> b(size, 0xEE);
    FlightFileKey k{key, b.data(), 1, FLIGHT_KEY_RAW, size, 0};
    doc.readKey(section, k);
    return b;
}

}  // namespace

TEST(LandingScenario, AutobrakeAndSpeedBrakeToAStopAndTheFlightSavedWhileBraking) {
    TempFolder out;
    const std::string simhost = std::string(SIMHOST_EXE) + " --out " + out.path() + " ";
    const std::string landing = simhost + SCENARIO_DIR "/landing.scn > " + out.path() + "/landing.txt 2>&1";
    ASSERT_EQ(std::system(landing.c_str()), 0) << out.read("landing.txt");

    out.write("reload.scn",
              "load flight braking.flt\n"
              "start\n"
              "run 0.5\n"
              "expect call mechanisation getAutobrake 3\n"
              // Braking came back with the flight, and the world with it: the
              // speed brake up on the rollout, the autobrake goes on at 2 to
              // the stop, where it releases the brakes.
              "expect event 66387 6553\n"
              "expect call irs1 getModeSelector 1\n"
              "expect call irs1 isAlignLightOn 1\n"
              "save flight again.flt\n"
              "run 30\n"
              "expect event 66387 -16383\n"
              "expect flight gs 0 1\n");
    const std::string reload =
        simhost + out.path() + "/reload.scn > " + out.path() + "/reload.txt 2>&1";
    ASSERT_EQ(std::system(reload.c_str()), 0) << out.read("reload.txt");

    host::FlightDocument saved, again;
    std::string error;
    ASSERT_TRUE(saved.load(out.path() + "/braking.flt", error)) << error;
    ASSERT_TRUE(again.load(out.path() + "/again.flt", error)) << error;
    EXPECT_EQ(block(saved, "737.Mechanisation", "data.1", 54)[38], 1) << "saved while braking";
    EXPECT_EQ(block(saved, "737.Mechanisation", "data.2", 30), block(again, "737.Mechanisation", "data.2", 30));
    for (const host::FlightDocument* doc : {&saved, &again})
        EXPECT_EQ(block(*doc, "737.IRS", "data.1.1", 124)[92], 3) << "IRS 1 aligning";
}
