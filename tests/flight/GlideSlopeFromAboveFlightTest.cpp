// The ILS 05 joined from above, as a crew is vectored high onto it: level at
// 5200 ft on the localizer, 9 NM out and 600 ft above the glide slope, with APP armed, the gear down and flaps 15, the
// MCP altitude turned to 2000 ft (which arms V/S beside the G/S) and LVL CHG
// or VNAV pressed to descend onto the glide slope. Before the mend either
// press took the G/S arm with the V/S one: the aircraft descended through the
// glide slope in silence and levelled at the MCP altitude short of the runway.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "guidance/AutopilotModes.h"
#include "tests/flight/ApproachBed.h"
#include "tests/flight/IlsTuning.h"

namespace {

// XTAL runway 05's threshold.
constexpr host::GeoPoint THRESHOLD_05{48.590000, 9.385000};

struct Descent {
    const char* what;
    int pitchMode;  // the mode the crew presses
};

}  // namespace

TEST(GlideSlopeFromAbove, LevelChangeAndVnavKeepTheGlideSlopeArmedAndCaptureIt) {
    for (const Descent& d : {Descent{"LVL CHG", PITCH_LVL_CHG}, Descent{"VNAV", PITCH_VNAV}}) {
        SCOPED_TRACE(d.what);
        ApproachStart at;
        at.feet = 5800;
        at.knots = 180;
        at.flapDetent = 3;
        at.place = host::travel(THRESHOLD_05, 228, 12);
        ApproachBed b(at);
        // Down to 5200 ft to a capture there, the ILS on both receivers, APP.
        b.run("call autopilot adjustAltitude -600\ncall autopilot pressLvlChg\n"
              "wait call autopilot getPitchMode = 3 120\n");
        b.run(ilsTunedByTheCrew(b.aircraft, 1) + ilsTunedByTheCrew(b.aircraft, 2));
        b.run("run 1\ncall autopilot pressApp\nwait call autopilot getRollMode = 2 120\n"
              "call mechanisation sendGearDownEvent\nevent 65698 10239\n"
              "call autopilot adjustIas -20\ncall autopilot adjustAltitude -3200\nrun 1\n");
        ASSERT_EQ(b.ap->pitchMode, PITCH_ALT_HOLD_CAPTURED);
        ASSERT_EQ(b.ap->armedPitchMode, ARMED_GS_AND_VS) << "the MCP's new altitude arms V/S beside the G/S";
        if (d.pitchMode == PITCH_LVL_CHG) b.ap->pressLvlChg();
        else b.ap->pressVnav();
        b.bed.frame(0.05);
        ASSERT_EQ(b.ap->pitchMode, d.pitchMode);
        EXPECT_EQ(b.ap->armedPitchMode, ARMED_GS) << "the G/S stays armed, the V/S arm goes";

        double captureFeet = 0;
        b.flyUntil(300, [&] { return b.ap->pitchMode == PITCH_GS || b.world().flight.state.altitude < 2100; },
                   [] {});
        captureFeet = b.world().flight.state.altitude;
        ASSERT_EQ(b.ap->pitchMode, PITCH_GS) << "captured from above, at " << captureFeet << " ft";
        // On the glide slope a minute later, not levelled at the MCP's 2000 ft.
        b.run("run 20\nmark\nrun 40\nexpect flight max gs dots 0 0.5\nexpect flight min gs dots 0 0.5\n");
        std::printf("[ flight   ] %s from 5200 ft: the glide slope captured at %.0f ft, %.0f ft a minute on\n",
                    d.what, captureFeet, b.world().flight.state.altitude);
        EXPECT_EQ(b.ap->pitchMode, PITCH_GS);
    }
}
