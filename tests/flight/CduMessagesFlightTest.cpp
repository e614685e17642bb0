// The CDU's messages as a crew meets them in the climb, on CMD A in LNAV and
// VNAV on the whole flight's route: a message covered by a later one leaves
// when its cause ends. Before the mend only the top message was taken away:
// UNABLE CRZ ALT under USING RSV FUEL stayed in the stack after the crew
// lowered the cruise altitude, and came back at the next CLR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/flight/ProcedureChangeBed.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/ScenarioRun.h"

namespace {

// Climbing to FL220 through 16000 ft, 20 NM short of BEKOS.
Placement climbingPastRalon() {
    Placement p;
    p.from = fix::RALON;
    p.to = fix::BEKOS;
    p.before = 20;
    p.feet = 16000;
    p.knots = 280;
    p.cruise = "FL220";
    p.mcpFeet = 22000;
    return p;
}

std::string scratchpadAfter(ProcedureChangeFlight& f, const std::string& lines) {
    const std::vector<std::string> rows = cduRows(f.run(lines + "print cdu\n"));
    return rows.empty() ? std::string() : rows.back();
}

}  // namespace

TEST(CduMessages, AMessageCoveredByAnotherLeavesWithItsCause) {
    ProcedureChangeFlight f(climbingPastRalon());
    // FL330 on the short route: no cruise left between T/C and T/D.
    f.run("call autopilot adjustAltitude 11000\ncdu key CRZ\nrun 0.2\ncdu type FL330\ncdu key 1L\nrun 0.2\n"
          "cdu key EXEC\nrun 2\n");
    ASSERT_TRUE(messageShown(f.fms, "UNABLE CRZ ALT"));
    // Reserves of 20000 lb: USING RSV FUEL goes up over it.
    f.run("cdu key INIT_REF\nrun 0.2\ncdu key 6L\nrun 0.2\ncdu key 3L\nrun 0.2\ncdu type 20\ncdu key 4L\nrun 0.2\ncdu key EXEC\nrun 2\n");
    ASSERT_TRUE(messageShown(f.fms, "USING RSV FUEL"));
    ASSERT_EQ(f.fms.messages.back().text, "USING RSV FUEL") << "on top of UNABLE CRZ ALT";

    // Back to FL220: UNABLE CRZ ALT's cause ends beneath the fuel message.
    f.run("call autopilot adjustAltitude -11000\ncdu key CRZ\nrun 0.2\ncdu type FL220\ncdu key 1L\nrun 0.2\n"
          "cdu key EXEC\nrun 2\n");
    EXPECT_FALSE(messageShown(f.fms, "UNABLE CRZ ALT")) << "gone from under USING RSV FUEL";
    EXPECT_TRUE(messageShown(f.fms, "USING RSV FUEL")) << "its own cause still stands";
    // The crew clears the fuel message: nothing of the ended cause comes back.
    const std::string scratchpad = scratchpadAfter(f, "cdu key CLR\nrun 0.5\n");
    EXPECT_EQ(scratchpad.find("UNABLE CRZ ALT"), std::string::npos) << scratchpad;
}
