// The ILS 05 flown on CMD A alone and a go-around at 300 ft, in the world
// of the procedure sweep's go-around: TO/GA disconnects the single channel
// and the flight directors fly the go-around, LNAV at 400 ft and VNAV at
// 1000 ft; CMD A is engaged again later, on the missed approach's direct
// leg to OSMAN, which turns back over the airport.
//
// The stand-in world has no pilot to follow the directors, so from TO/GA to
// CMD A the aircraft keeps the runway's track (044 degrees) while the
// direct leg to OSMAN (228 degrees) turns back; CMD A engaged 75 s after
// VNAV (100 s after TO/GA) finds it 2.1 NM off the leg's turn, and LNAV
// turns it back: the way back leads 3.2 NM off with the heading 127 degrees
// from the leg's course, and LNAV, engaged long before, flies on to its
// path (it used to leave there with NOT ON INTERCEPT HEADING).
#include <gtest/gtest.h>

#include <string>

#include "guidance/AutopilotModes.h"
#include "tests/flight/ProcedureChangeBed.h"
#include "tests/support/FmsSetup.h"

TEST(SingleChannelGoAroundFlight, LnavFliesTheDirectLegToTheHoldWithCmdAEngagedAgain) {
    Placement at;
    at.from = fix::OSMAN;
    at.to = fix::TALIF;
    at.before = 6;
    at.feet = 4000;
    at.knots = 170;
    at.mcpFeet = 4000;
    at.starTransitions = true;
    ProcedureChangeFlight f(at);
    f.flyUntil(600, [&] { return f.activeIdent() == "TALIF"; }, [] {});
    ASSERT_EQ(f.activeIdent(), "TALIF");
    f.run("call radio1 adjustNavStandbyFrequency 1 900\ncall radio1 transferNavFrequencies\n"
          "call radio2 adjustNavStandbyFrequency 1 900\ncall radio2 transferNavFrequencies\nrun 1\n"
          "call autopilot pressApp\nwait call autopilot getPitchMode = 7 600\ncall mechanisation sendGearDownEvent\n"
          "call autopilot adjustAltitude 1000\nevent 65698 10239\ncall autopilot adjustIas -30\n"
          "wait call radalt getAltitude < 300 400\ncall autopilot pressToga\n"
          "expect call autopilot getApA 0\nwait flight vs > 300 30\ncall mechanisation setGearLever -1\n"
          "wait call radalt getAltitude > 400 60\ncall autopilot pressLnav\n"
          "wait call radalt getAltitude > 1000 120\ncall autopilot pressVnav\nrun 75\n"
          "call autopilot setApA 1\n");
    ASSERT_EQ(f.activeIdent(), "OSMAN");
    ASSERT_EQ(f.ap->rollMode, ROLL_LNAV);
    bool lnavKept = true;
    f.flyUntil(600, [&] { return f.activeLeg().isHold() || !lnavKept; },
               [&] { lnavKept = f.ap->rollMode == ROLL_LNAV; });
    EXPECT_TRUE(lnavKept) << "LNAV left " << f.fms.lnavState.crossTrack << " NM off the leg to OSMAN"
                          << (messageShown(f.fms, "NOT ON INTERCEPT HEADING") ? ", NOT ON INTERCEPT HEADING" : "");
    EXPECT_TRUE(f.activeLeg().isHold()) << "the hold at OSMAN reached";
}
