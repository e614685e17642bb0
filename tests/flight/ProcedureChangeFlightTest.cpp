// Runway 23's arrival chosen in the descent and flown to a landing, closed
// loop through the CDU and the MCP, in the whole flight's world with runway
// 23's arrival: past the top of descent on MUDEK-SOVIL, 21 NM before SOVIL,
// VNAV on its path to SOVIL, the crew chooses I23, SOV1C and I23's
// transition KIRAS. Before the mend the route held SOVIL twice with a
// discontinuity between, VNAV lost its path without a word and crossed NEBOR
// 4000 ft below its 9000 ft.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "guidance/AutopilotModes.h"
#include "module/SystemQueries.h"
#include "tests/flight/ProcedureChangeBed.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/ScenarioRun.h"

namespace {

// The whole flight's arrival (SOV1B and the ILS 05), cleared to 10000 ft,
// placed on UY300 3 NM before MUDEK at FL220 and flown on past the top of
// descent to 21 NM before SOVIL.
Placement pastTheTopOfDescent() {
    Placement p;
    p.from = fix::KAT;
    p.to = fix::MUDEK;
    p.before = 3;
    return p;
}

// The crew's keys after DEP ARR and XTAL ARRIVALS: I23, SOV1C, I23's transition KIRAS.
const std::vector<const char*> I23_SOV1C_BY_KIRAS = {"2R", "2L", "2R"};

struct Crossing {
    double feet = 0, knots = 0;
    bool dragRequired = false;
};

}  // namespace

TEST(ProcedureChangeFlight, RunwayTwentyThreesArrivalChosenInTheDescentIsFlownToALanding) {
    ProcedureChangeFlight f(pastTheTopOfDescent());
    f.flyUntil(
        900, [&] { return f.activeIdent() == "SOVIL" && host::distanceNm(f.here(), fix::SOVIL.at) < 21; }, [] {});
    ASSERT_EQ(f.activeIdent(), "SOVIL");
    ASSERT_TRUE(f.fms.actPerf.descentPhase) << "past the top of descent";
    ASSERT_EQ(f.ap->pitchMode, PITCH_VNAV);

    f.run(std::string(kXtalArrivals) + arrivalKeys(I23_SOV1C_BY_KIRAS));
    EXPECT_EQ(joined(legTexts(f.plan(), f.plan().activeLegIndex)),
              "SOVIL /15000B, NEBOR 250/9000, KIRAS 210/5000A, ILVOT /4000A, FATEL 150/4000, RW23 150/1800, "
              "(4000) /4000, OSMAN /, HOLD OSMAN /5000")
        << "the route as the cruise gives it, the leg to SOVIL kept, SOV1C's 210 kt at KIRAS kept where I23's "
           "transition begins";
    // LEGS and DES as the crew reads them a second later.
    const std::vector<std::string> legs = cduRows(f.run("run 1\ncdu key LEGS\nrun 0.2\nprint cdu\n"));
    ASSERT_EQ(legs.size(), 14u);
    EXPECT_EQ(legs[2].substr(0, 5), "SOVIL");
    EXPECT_EQ(legs[4].substr(0, 5), "NEBOR");
    EXPECT_EQ(legs[6].substr(0, 5), "KIRAS");
    EXPECT_NE(legs[6].find("210/ 5000A"), std::string::npos) << legs[6];
    const std::vector<std::string> des = cduRows(f.run("cdu key DES\nrun 0.2\nprint cdu\n"));
    ASSERT_EQ(des.size(), 14u);
    EXPECT_EQ(des[3], " TGT SPD        TO SOVIL") << "the path to SOVIL laid again";
    EXPECT_EQ(des[7].substr(0, 9), " VERT DEV");
    EXPECT_NE(des[6].find("SOVIL/15000"), std::string::npos) << des[6];
    EXPECT_EQ(f.ap->pitchMode, PITCH_VNAV);
    EXPECT_EQ(f.ap->rollMode, ROLL_LNAV);

    // VNAV to NEBOR, the MCP at its 9000 ft. Past NEBOR the crew flies the
    // base and the turn onto the final as the whole flight flies its
    // approach: level change to KIRAS's 5000 ft at 210 kt, flaps 1 below
    // 215 kt and 190 kt, flaps 5 below 195 kt; at ILVOT level change to
    // 4000 ft at 170 kt and the ILS 23 (110.30) on both receivers' standby and
    // transferred; on the final APP.
    f.run("call autopilot adjustAltitude -1000\n");
    Crossing sovil, nebor;
    bool vnavLost = false, lnavLost = false, flaps1 = false, flaps5 = false;
    double worstBank = 0;
    std::string last = f.activeIdent();
    f.flyUntil(1200, [&] { return f.ap->armedRollMode == ARMED_VOR_LOC || f.ap->rollMode == ROLL_VOR_LOC; }, [&] {
        const std::string now = f.activeIdent();
        if (now != last) {
            if (last == "SOVIL" || last == "NEBOR") {
                Crossing& c = last == "SOVIL" ? sovil : nebor;
                c.feet = f.world().flight.state.altitude;
                c.knots = indicatedAirspeed(f.aircraft);
                c.dragRequired = messageShown(f.fms, "DRAG REQUIRED");
            }
            if (now == "KIRAS")
                f.run("call autopilot adjustAltitude -4000\ncall autopilot adjustIas -400\n"
                      "call autopilot adjustIas 100\ncall autopilot pressLvlChg\n");
            if (now == "ILVOT")
                f.run("call autopilot adjustAltitude -1000\ncall autopilot adjustIas -20\ncall autopilot pressLvlChg\n"
                      "call radio1 adjustNavStandbyFrequency 2 300\ncall radio1 transferNavFrequencies\n"
                      "call radio2 adjustNavStandbyFrequency 2 300\ncall radio2 transferNavFrequencies\n");
            last = now;
        }
        if (last == "SOVIL" || last == "NEBOR") vnavLost = vnavLost || f.ap->pitchMode != PITCH_VNAV;
        lnavLost = lnavLost || f.ap->rollMode != ROLL_LNAV;
        worstBank = std::max(worstBank, std::fabs(f.world().flight.state.bank));
        const float ias = indicatedAirspeed(f.aircraft);
        if (!flaps1 && last != "SOVIL" && last != "NEBOR" && ias < 215) {
            f.run("event 65698 2048\ncall autopilot adjustIas -20\n");
            flaps1 = true;
        }
        if (!flaps5 && flaps1 && ias < 195) {
            f.run("event 65698 6144\n");
            flaps5 = true;
        }
        if (now == "FATEL") f.ap->pressApp();
    });
    std::printf("[ flight   ] SOVIL crossed at %.0f ft, %.0f kt; NEBOR at %.0f ft, %.0f kt (DRAG REQUIRED %d)\n",
                sovil.feet, sovil.knots, nebor.feet, nebor.knots, int(nebor.dragRequired));
    EXPECT_FALSE(vnavLost) << "VNAV engaged to NEBOR";
    EXPECT_FALSE(lnavLost) << "LNAV engaged to the final approach";
    // SOVIL's AT OR BELOW 15000, where the path levels off before NEBOR:
    // VNAV levels off before the fix, not through it.
    EXPECT_LE(sovil.feet, 15000);
    EXPECT_NEAR(nebor.feet, 9000, 100);
    EXPECT_TRUE(nebor.knots <= 250 + 5 || nebor.dragRequired) << nebor.knots << " kt at NEBOR";
    ASSERT_EQ(f.activeIdent(), "FATEL") << "APP armed on the final course";

    // At the glide slope's capture the gear down, CMD B, flaps 15, 25 and 30
    // at VREF + 5, the speed brake armed.
    f.run("wait call autopilot getPitchMode = 7 600\n"
          "call mechanisation sendGearDownEvent\ncall autopilot setApB 1\nevent 65698 10239\n"
          "call autopilot adjustIas -400\ncall autopilot adjustIas 45\nwait flight ias < 175 120\n"
          "event 65698 12287\ncall autopilot adjustIas -18\nwait flight ias < 165 120\nevent 65698 14335\n"
          "event 66066\n"
          // On the localizer and the glide slope within a quarter dot from
          // 500 ft to 200 ft, as the whole flight's ILS 05.
          "wait call radalt getAltitude < 500 300\nmark\nwait call radalt getAltitude < 200 120\n"
          "expect flight max loc dots 0 0.25\nexpect flight min loc dots 0 0.25\n"
          "expect flight max gs dots 0 0.25\nexpect flight min gs dots 0 0.25\n");
    EXPECT_EQ(f.ap->rollMode, ROLL_VOR_LOC) << "on the localizer";
    const host::FlightState& s = f.world().flight.state;
    bool flare = false;
    f.flyUntil(600, [&] { return s.touchedDown; }, [&] {
        flare = flare || f.ap->pitchMode == PITCH_FLARE;
        worstBank = std::max(worstBank, std::fabs(s.bank));
    });
    ASSERT_TRUE(s.touchedDown);
    const host::Runway* runway = f.world().runways.nearest(s.touchdownPosition, s.touchdownHeading);
    ASSERT_NE(runway, nullptr);
    const double touchdown = f.world().touchdownDistance();
    std::printf("[ flight   ] touchdown on %s %.0f ft past the threshold of %.0f; bank %.1f degrees at most\n",
                runway->ident.c_str(), touchdown, runway->length, worstBank);
    EXPECT_EQ(runway->ident, "XTAL23");
    EXPECT_LT(worstBank, 30 + 0.5);
    f.run("expect flight touchdown sink 400 300\nexpect flight touchdown offset 0 15\n");
    EXPECT_TRUE(flare);
    EXPECT_GT(touchdown, 0);
    EXPECT_LT(touchdown, runway->length / 3) << "beyond the first third";
}
