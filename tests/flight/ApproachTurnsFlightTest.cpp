// The turns of an approach flown in LNAV at approach speed, closed loop in
// the simulator's world: the whole flight's world (flight.sql, variation 2
// east, wind from 330 at 12 kt) with a second ILS and approach at XTAL
// (tests/data/navdb/ils23.sql), chosen on ARRIVALS and flown on CMD A at
// 180 kt and 4000 ft, APP armed once LNAV has turned onto the final.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/flight/LnavFlightBed.h"

namespace {

using host::GeoPoint;

const GeoPoint OSMAN{48.422377, 9.105047};
const GeoPoint NEBOR{48.546065, 9.499384};
const GeoPoint FATEL{48.685921, 9.546450};
// The localizer of runway 23: its antenna, and its course, true.
const GeoPoint IXTL{48.588166, 9.381920};
constexpr double LOCALIZER_COURSE = 228.0;

// The text of a database file of the test's, which must be there.
std::string sqlOf(const std::string& path) {
    const std::string text = fileText(path);
    EXPECT_FALSE(text.empty()) << path;
    return text;
}

// On the downwind from OSMAN to NEBOR, 6 NM before NEBOR, at 4000 ft and
// 180 kt with flaps 5: the crew has loaded the company route XVEN-XTAL with
// the STAR SOV1B and the approach I23 by OSMAN, holds 4000 ft and goes
// direct to NEBOR in LNAV.
class ApproachFlight : public EngagedBed {
public:
    ApproachFlight()
        : EngagedBed({180, 4000, host::courseDeg(start(), NEBOR)}, true, {{"IRS/enableDrift", "0"}},
                     [&](TestBed& b) {
                         b.sim().world().flight.state.position = start();
                         const std::string world = b.folder().path() + "/xtal23.sql";
                         b.folder().write("xtal23.sql", sqlOf(std::string(HOST_DATA_DIR) + "/navdb/flight.sql") +
                                                            sqlOf(std::string(LOGIC_TEST_DATA) + "/navdb/ils23.sql"));
                         const ScenarioOutcome o = runScenario(b, "navdb " + world + "\nvariation 2\n");
                         EXPECT_TRUE(o.ok) << o.error;
                     }),
          fms(*aircraft->fms()) {
        ap->setMcpAltitude(4000);
        ap->setMcpIas(180);
        ap->pressAltHold();
        cdu("wind 330 12\nevent 65698 6144\n"
            "cdu key RTE\ncdu type XVEN-XTAL\ncdu key 2L\nrun 0.2\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "cdu key DEP_ARR\nrun 0.2\ncdu key 2R\nrun 0.2\ncdu key 2R\nrun 0.2\ncdu key 2R\nrun 0.2\n"
            "cdu key 1L\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "expect cdu 2 SOV1B  <ACT><ACT> I23 23\n"
            "cdu key LEGS\nrun 0.2\ncdu type NEBOR\ncdu key 1L\nrun 0.2\ncdu key EXEC\nrun 0.2\n"
            "call autopilot pressLnav\nrun 1\nexpect call autopilot getRollMode 3\n");
    }
    static GeoPoint start() { return host::travel(NEBOR, host::courseDeg(NEBOR, OSMAN), 6); }

    void cdu(const std::string& lines) { runLines(bed, lines); }
    const FlightPlan& plan() const { return fms.route.actFpl; }
    int indexOf(const std::string& ident) const {
        for (int i = plan().activeLegIndex; i < plan().legCount(); ++i)
            if (plan().legs[i].wpt.ident == ident) return i;
        return -1;
    }
    GeoPoint here() { return world().flight.state.position; }

    Fms& fms;
};

// A fly-by turn from the fix of one leg onto the straight part of the next,
// watched as flown: the farthest beyond the next leg's line on the turn's
// outer side, and the farthest off it once abeam its straight part.
struct FlyByWatch {
    int into = -1;  // the leg whose fix it is
    GeoPoint lineStart, lineEnd;
    double beyond = -1, straight = -1;
    bool laid = false;

    void see(const FlightPlan& plan, const GeoPoint& p) {
        if (into < 0 || into + 1 >= plan.legCount() || plan.activeLegIndex < into ||
            plan.activeLegIndex > into + 1)
            return;
        const FlightPlanLeg& out = plan.legs[into + 1];
        laid = out.path.size() >= 2 && out.path[0].turnDirection != TURN_NONE;
        if (!laid) return;
        // Until the turn that ends the next leg.
        const int piece = out.carriedValue;
        if (plan.activeLegIndex == into + 1 && piece > 1 && piece < int(out.path.size()) &&
            out.path[std::size_t(piece)].turnDirection != TURN_NONE)
            return;
        lineStart = startOf(out.path[1]);
        if (lineEnd.latitude == 0) lineEnd = out.wpt.latitude != 0 ? GeoPoint{out.wpt.latitude, out.wpt.longitude}
                                                                     : endOf(out.path.back());
        const WorldLinePosition x = worldOnLine(lineStart, lineEnd, p);
        if (x.alongTrack < -10) return;
        beyond = std::max(beyond, out.path[0].turnDirection == TURN_RIGHT ? -x.crossTrack : x.crossTrack);
        if (plan.activeLegIndex == into + 1 && x.alongTrack >= 0)
            straight = std::max(straight, std::fabs(x.crossTrack));
    }
};

}  // namespace

// The I23's 90 degree left turns at KIRAS onto the base leg and at ILVOT,
// the intermediate fix, onto the course-to-fix final (FATEL CF, on the
// localizer's 228 true), flown at 180 kt: LNAV's arc law holds 24.5 degrees
// of bank below 184 kt. Laid for the turn law's 30 degrees, the turn at KIRAS
// ran 0.25 NM beyond the base leg. No turn was laid at ILVOT: a CF leg takes
// its own course and the leg before it ends over its fix, so the roll began
// at the fix and the aircraft ran a mile through the final, the localizer
// never captured. Each is now a fly-by turn laid for LNAV's bank, onto the
// base leg and onto the final's course line: within 0.1 NM of the line once
// on its straight part, never 0.15 NM beyond it; APP armed after the turn,
// the localizer is captured at once and the glide slope at FATEL.
TEST(ApproachTurnsFlight, TheTurnsOntoTheBaseLegAndTheCourseToFixFinalRollOutOnThem) {
    ApproachFlight f;
    std::string idents;
    for (int i = f.plan().activeLegIndex; i < f.plan().legCount() && idents.size() < 40; ++i)
        idents += f.plan().legs[i].wpt.ident + " ";
    EXPECT_EQ(idents.rfind("NEBOR KIRAS ILVOT FATEL RW23 ", 0), 0u) << idents;
    const int ilvot = f.indexOf("ILVOT");
    ASSERT_GT(ilvot, 0);
    ASSERT_EQ(f.plan().legs[ilvot + 1].trmLeg.legType, LEG_CF) << "FATEL's leg";
    FlyByWatch kiras, final;
    kiras.into = f.indexOf("KIRAS");
    final.into = ilvot;
    // The final's line is the localizer's.
    final.lineEnd = host::travel(IXTL, LOCALIZER_COURSE, 1);

    double armedAt = -1, locAt = -1, glideSlopeAt = -1, t = 0;
    double bankWorst = 0;
    f.flyUntil(
        900, [&] { return glideSlopeAt >= 0 || f.ap->rollMode == ROLL_NONE; },
        [&] {
            t += 0.05;
            const GeoPoint p = f.here();
            kiras.see(f.plan(), p);
            final.see(f.plan(), p);
            bankWorst = std::max(bankWorst, std::fabs(f.world().flight.state.bank));
            const FlightPlan& plan = f.plan();
            if (armedAt < 0 && plan.activeLegIndex == ilvot + 1 && plan.legs[ilvot + 1].carriedValue >= 1) {
                f.ap->pressApp();
                armedAt = t;
            }
            if (armedAt >= 0 && locAt < 0 && f.ap->rollMode == ROLL_VOR_LOC) locAt = t;
            if (locAt >= 0 && f.ap->pitchMode == PITCH_GS) glideSlopeAt = t;
        });
    std::printf("[ flight   ] KIRAS: beyond %.3f, straight %.3f; ILVOT: beyond %.3f, straight %.3f; bank %.1f; "
                "LOC %.1f s after APP, G/S %.2f NM from FATEL\n",
                kiras.beyond, kiras.straight, final.beyond, final.straight, bankWorst, locAt - armedAt,
                host::distanceNm(f.here(), FATEL));
    for (const FlyByWatch* w : {&kiras, &final}) {
        const char* which = w == &kiras ? "KIRAS" : "ILVOT";
        EXPECT_TRUE(w->laid) << which << ": a fly-by turn";
        EXPECT_LT(w->beyond, 0.15) << which << ": beyond the next leg";
        EXPECT_GE(w->straight, 0) << which << ": its straight part never reached";
        EXPECT_LT(w->straight, 0.1) << which << ": off the straight part";
    }
    EXPECT_LT(bankWorst, 24.5 + 0.5) << "LNAV's bank below 184 kt";
    ASSERT_GE(armedAt, 0) << "the final's straight part never reached";
    EXPECT_GE(locAt, 0) << "the localizer never captured";
    EXPECT_LT(locAt - armedAt, 5) << "captured as soon as armed";
    EXPECT_GE(glideSlopeAt, 0) << "the glide slope never captured";
    EXPECT_LT(host::distanceNm(f.here(), FATEL), 1.0) << "the glide slope captured at FATEL";
}
