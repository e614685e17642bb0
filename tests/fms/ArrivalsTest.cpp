#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fms/ProcedureBed.h"
#include "tests/support/RouteBuilder.h"

namespace {

// XALP's runways as the lists give them, and the approaches: I27L and VORA
// land on 27L, R09R on 09R.
const std::vector<std::string> ALL_RUNWAYS = {"RW09L", "RW09R", "RW27L", "RW27R"};

std::vector<std::string> identsOf(const std::vector<Runway>& runways) {
    std::vector<std::string> idents;
    for (const Runway& r : runways) idents.push_back(r.ident);
    return idents;
}

// From XBRV to XALP over GAMUR and the fixes given.
void routeToXalp(ProcedureBed& b, std::vector<int> fixes) {
    fixes.insert(fixes.begin(), 8);
    b.route(2, 1, fixes);
    b.f().loadArrivalLists("XALP", true, false);
}

// The right column's line of a runway: after the approaches.
std::int32_t runwayLine(ProcedureBed& b, const std::string& ident) {
    return static_cast<std::int32_t>(b.perf().iaps.size()) + ProcedureBed::line(identsOf(b.perf().arrRunways), ident);
}

void expectRunwayLeg(const FlightPlanLeg& l, const std::string& via) {
    EXPECT_EQ(l.wpt.kind, WAYPOINT_RUNWAY);
    EXPECT_EQ(l.via(), via);
    EXPECT_EQ(l.trmLeg.procKind, PROC_FINAL_APPROACH);
    EXPECT_EQ(l.trmLeg.flyOver, 1);
    EXPECT_EQ(l.vnav.altitudeType, ALTITUDE_AT);
    EXPECT_EQ(l.vnav.altitude, l.wpt.elevation + 50) << "50 ft over the runway";
    EXPECT_EQ(l.vnav.altitudeValid, 1);
    EXPECT_EQ(l.vnav.speed, 150);
    EXPECT_EQ(l.vnav.speedValid, 1);
}

}  // namespace

TEST(Arrivals, AStarWithoutRunwayTransitionsKeepsEveryRunwayOffered) {
    ProcedureBed b(procedureSql(
        300, 1, "'ALP2A', NULL, NULL, NULL",
        {"'2', NULL, 'TF', 3, 47.4, 8.9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
         "'2', NULL, 'TF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"}));
    routeToXalp(b, {});
    EXPECT_EQ(b.perf().stars, (std::vector<std::string>{"ALP2A", "KOR1E"}));
    EXPECT_EQ(b.perf().iaps, (std::vector<std::string>{"I27L", "R09R", "VORA"}));
    EXPECT_EQ(b.perf().arrivalsPageCount, 2) << "three approaches and four runways";

    b.f().selectStar(ProcedureBed::line(b.perf().stars, "ALP2A"));
    EXPECT_EQ(identsOf(b.perf().arrRunways), ALL_RUNWAYS);
    EXPECT_EQ(b.perf().iaps, (std::vector<std::string>{"I27L", "R09R", "VORA"}));
    EXPECT_EQ(b.idents(), "GAMUR -- CUMOL BEREK");

    b.f().loadArrivalLists("XALP", true, false);
    b.f().selectStar(ProcedureBed::line(b.perf().stars, "KOR1E"));
    EXPECT_EQ(identsOf(b.perf().arrRunways), (std::vector<std::string>{"RW09R", "RW27L"}))
        << "the runways of its transitions, in order";
    EXPECT_EQ(b.perf().arrivalsPageCount, 1);
}

TEST(Arrivals, StarLegsNameTheTransitionFirstAndJoinTheRouteAtACommonFix) {
    struct Case {
        std::vector<int> route;
        const char* legs;
        const char* parts;
    };
    const Case cases[] = {
        {{}, "GAMUR -- ELVAS KOR CUMOL BEREK", "011111"},
        {{5}, "GAMUR ELVAS KOR CUMOL BEREK", "01111"},
    };
    for (const Case& c : cases) {
        ProcedureBed b;
        routeToXalp(b, c.route);
        b.f().route.routeActive = 1;
        b.f().selectStar(ProcedureBed::line(b.perf().stars, "KOR1E"));
        EXPECT_TRUE(b.f().route.modPending) << "EXEC lights with a route active";
        b.f().selectStar(1 + ProcedureBed::line(b.perf().starTransitions, "ELVAS"));
        SCOPED_TRACE(c.legs);
        EXPECT_EQ(b.idents(), c.legs);
        EXPECT_EQ(b.parts(), c.parts);
        EXPECT_EQ(b.leg("KOR").via(), "ELVAS.KOR1E");
        EXPECT_EQ(b.leg("BEREK").vnav.altitude, 8000);
        EXPECT_EQ(b.leg("BEREK").vnav.altitudePhase, ALTITUDE_PHASE_DESCENT);
        EXPECT_EQ(b.f().page, PAGE_ARRIVALS);
    }
}

TEST(Arrivals, TheApproachTransitionJoinsTheStarAndTheMissedApproachFollowsTheRunway) {
    ProcedureBed b;
    routeToXalp(b, {3});
    b.f().selectStar(ProcedureBed::line(b.perf().stars, "KOR1E"));
    b.f().selectApproach(ProcedureBed::line(b.perf().iaps, "I27L"));
    b.f().selectApproach(1 + ProcedureBed::line(b.perf().iapTransitions, "RINKA"));
    // The STAR, rebuilt for the approach's runway, joins the route at CUMOL
    // as it did when first chosen. The STAR's RINKA and the transition's
    // meet; the procedure turn at RINKA swallows the row after it; the
    // missed-approach point lies on the runway, which comes before the
    // missed approach.
    EXPECT_EQ(b.idents(), "GAMUR CUMOL BEREK RINKA (INTC) RINKA RW27L (2000) MISAP MISAP");
    EXPECT_EQ(b.parts(), "0114443555");
    const FlightPlan& p = b.plan();
    EXPECT_EQ(p.legs[3].via(), "APPR TRANS");
    EXPECT_EQ(p.legs[3].vnav.speed, 170) << "the leg into the procedure turn";
    EXPECT_EQ(p.legs[4].trmLeg.legType, LEG_PI);
    expectRunwayLeg(p.legs[6], "I27L 27L");
    EXPECT_EQ(p.legs[7].via(), "MISSED APPRCH");
    EXPECT_EQ(p.legs[9].trmLeg.legType, LEG_HM);
    EXPECT_EQ(p.destRwy.ident, "RW27L");
    EXPECT_EQ(p.dest.kind, WAYPOINT_AIRPORT);
    EXPECT_EQ(p.destIls.ident, "IALP");
    EXPECT_TRUE(p.destIls.hasDme);
    EXPECT_EQ(b.perf().arrRunways.size(), 1u);
}

// The STAR first, then the approach, and the other way round: every choice
// rebuilds the arrival, and the STAR rebuilt joins the route at CUMOL again.
// With the STAR dropped the route keeps CUMOL.
TEST(Arrivals, TheRoutesFixWhereTheStarJoinedItOutlivesTheStar) {
    // Each leg's fix, via, procedure and constraints: what both orders must agree on.
    auto legs = [](ProcedureBed& b) {
        std::string s;
        for (const FlightPlanLeg& l : b.plan().legs) {
            s += l.isDiscontinuity() ? "--" : l.wpt.ident;
            s += "/" + l.via() + "/" + std::to_string(l.trmLeg.procKind);
            if (l.vnav.altitudeValid)
                s += "/" + std::to_string(l.vnav.altitudeType) + ":" + std::to_string(l.vnav.altitude);
            if (l.vnav.speedValid) s += "/" + std::to_string(l.vnav.speed) + "kt";
            s += " ";
        }
        return s;
    };
    auto star = [](ProcedureBed& b) { b.f().selectStar(ProcedureBed::line(b.perf().stars, "KOR1E")); };
    auto approach = [](ProcedureBed& b) { b.f().selectApproach(ProcedureBed::line(b.perf().iaps, "I27L")); };
    // Airborne, the active leg is the route's GAMUR, before the STAR.
    auto bed = [](ProcedureBed& b, bool flying) {
        routeToXalp(b, {3});
        b.f().inFlight = flying;
        b.plan().activeLegIndex = 0;
    };
    for (const bool flying : {false, true}) {
        SCOPED_TRACE(flying ? "airborne" : "on the ground");
        std::string approachFirst;
        {
            ProcedureBed b;
            bed(b, flying);
            approach(b);
            star(b);
            approachFirst = legs(b);
        }
        ProcedureBed b;
        bed(b, flying);
        star(b);
        EXPECT_EQ(b.idents(), "GAMUR CUMOL BEREK");
        approach(b);
        EXPECT_EQ(legs(b), approachFirst);
        EXPECT_EQ(b.idents(), "GAMUR CUMOL BEREK RINKA -- SOTIN RW27L (2000) MISAP MISAP");
        EXPECT_EQ(b.leg("CUMOL").via(), "KOR1E");

        // Another runway, which KOR1E does not serve, drops the STAR: CUMOL
        // stays, flown direct, outside the arrival.
        b.f().loadArrivalLists("XALP", true, false);
        b.f().selectApproach(runwayLine(b, "RW27R"));
        EXPECT_EQ(b.perf().star, "");
        EXPECT_EQ(b.idents(), "GAMUR CUMOL -- RW27R");
        EXPECT_EQ(b.parts(), "0033");
        EXPECT_EQ(b.leg("CUMOL").via(), "");
    }
}

// Airborne, a STAR or approach whose first fix is the active leg's joins the
// route at the leg being flown: that leg keeps its path (a direct leg from
// where the aircraft was, a hold at the fix), takes the procedure's part and
// via, and a leg that is not a hold its constraints; the procedure's leg to
// that fix goes with the break before it. Cleaned up as a plan on the ground
// is, the procedure's leg took its place, laid from the fix before, where
// the aircraft is not: a direct leg 2.9 NM beside the aircraft, a hold turned
// into a leg of no length from the fix to itself.
TEST(Arrivals, AProcedureChosenAirborneKeepsTheActiveLegToItsFirstFix) {
    struct Case {
        const char* what;
        std::vector<int> fixes;  // the route to XALP after GAMUR
        bool direct;             // DIRECT TO the active leg's fix
        bool hold;               // a hold at it, the leg flown
        const char* star;        // "" for none; its transition is its first fix
        const char* approach;
        const char* legs;
        std::int32_t part;
        const char* via;
    };
    const Case cases[] = {
        {"a direct leg to the STAR's first fix", {5}, true, false, "KOR1E", "", "GAMUR ELVAS KOR CUMOL BEREK",
         PROC_STAR, "ELVAS.KOR1E"},
        {"a direct leg to the approach's first fix", {23}, true, false, "", "R09R", "GAMUR MISAP RW09R",
         PROC_FINAL_APPROACH, "R09R 09R"},
        {"the missed approach's hold at the approach's first fix", {23}, false, true, "", "R09R",
         "GAMUR MISAP MISAP RW09R",
         PROC_FINAL_APPROACH, "R09R 09R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcedureBed b;
        routeToXalp(b, c.fixes);
        b.f().inFlight = true;
        FlightPlan& plan = b.plan();
        // GAMUR flown; the next fix's leg (or its hold) is active.
        const int at = 1;
        plan.activeLegIndex = at;
        if (c.direct) {
            ASSERT_TRUE(plan.directTo(plan.legs[at].wpt));
        }
        if (c.hold) {
            // A missed approach's hold, the plan's last leg, as a go-around
            // leaves it.
            ASSERT_TRUE(plan.insertHoldAt(at));
            plan.activeLegIndex = at + 1;
            for (FlightPlanLeg& l : plan.legs) {
                if (&l == &plan.legs[0]) continue;
                l.setVia("MISSED APPRCH");
                l.trmLeg.procKind = PROC_SID;
            }
            ASSERT_EQ(plan.activeLegIndex + 1, plan.legCount());
        }
        const FlightPlanLeg flown = plan.legs[plan.activeLegIndex];

        if (*c.star) {
            b.f().selectStar(ProcedureBed::line(b.perf().stars, c.star));
            b.f().selectStar(1 + ProcedureBed::line(b.perf().starTransitions, flown.wpt.ident));
        } else {
            b.f().selectApproach(ProcedureBed::line(b.perf().iaps, c.approach));
        }
        EXPECT_EQ(b.idents(), c.legs);
        ASSERT_LT(plan.activeLegIndex, plan.legCount());
        const FlightPlanLeg& active = plan.legs[plan.activeLegIndex];
        EXPECT_EQ(active.wpt.ident, flown.wpt.ident);
        EXPECT_EQ(active.trmLeg.legType, flown.trmLeg.legType) << "the leg flown, not the procedure's";
        EXPECT_EQ(active.pathMode, flown.pathMode);
        EXPECT_EQ(active.src.kind, flown.src.kind);
        EXPECT_TRUE(samePosition(active.src, flown.src));
        EXPECT_EQ(active.trmLeg.procKind, c.part);
        EXPECT_EQ(active.via(), c.via);
        if (c.hold) {
            EXPECT_TRUE(active.holding == flown.holding);
            EXPECT_TRUE(active.vnav == flown.vnav) << "the hold's own altitude and speed";
        } else if (*c.approach) {
            // The approach's constraints at its first fix: 3000 ft, 150 kt.
            EXPECT_EQ(active.vnav.altitudeType, ALTITUDE_AT);
            EXPECT_EQ(active.vnav.altitude, 3000);
            EXPECT_EQ(active.vnav.speed, 150);
        }
        ASSERT_FALSE(active.path.empty());
        EXPECT_NEAR(gcDistance(active.path.front().startLatitude, active.path.front().startLongitude,
                               flown.path.front().startLatitude, flown.path.front().startLongitude),
                    0.0, 0.01)
            << "the path starts where it did";
    }
}

TEST(Arrivals, TheMissedApproachPointAddsALegOnlyOffTheRunway) {
    struct Case {
        const char* approach;
        const char* legs;
        const char* runwayVia;
    };
    const Case cases[] = {
        // On the runway, before the missed approach.
        {"I27L", "GAMUR CUMOL -- SOTIN RW27L (2000) MISAP MISAP", "I27L 27L"},
        // On the runway and nothing after it: the approach still ends there.
        {"R09R", "GAMUR CUMOL -- MISAP RW09R", "R09R 09R"},
        // Off the runway: the point at 150 kt, then the runway.
        {"VORA", "GAMUR CUMOL -- ELVAS WPT01 RW27L", "VORA 27L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.approach);
        ProcedureBed b;
        routeToXalp(b, {3});
        b.f().selectApproach(ProcedureBed::line(b.perf().iaps, c.approach));
        EXPECT_EQ(b.idents(), c.legs);
        EXPECT_EQ(b.plan().legs[2].trmLeg.procKind, PROC_FINAL_APPROACH) << "the approach starts after a break";
        int runwayAt = 0;
        for (int i = 0; i < b.plan().legCount(); ++i)
            if (b.plan().legs[i].wpt.kind == WAYPOINT_RUNWAY) runwayAt = i;
        ASSERT_GT(runwayAt, 0);
        expectRunwayLeg(b.plan().legs[runwayAt], c.runwayVia);
        EXPECT_EQ(b.plan().destRwy.ident, b.plan().legs[runwayAt].wpt.ident);
        for (int i = 3; i < runwayAt; ++i) {
            EXPECT_EQ(b.plan().legs[i].vnav.speed, 150) << i << ": final approach";
            EXPECT_EQ(b.plan().legs[i].vnav.speedValid, 1) << i;
        }
    }
}

TEST(Arrivals, ARunwayWithAnExtensionGetsItsPointOnTheCentreLine) {
    ProcedureBed b;
    routeToXalp(b, {3});
    b.f().selectApproach(runwayLine(b, "RW27L"));
    ASSERT_TRUE(b.perf().arrivalRunwaySelected);
    EXPECT_EQ(b.idents(), "GAMUR CUMOL -- RW27L");

    b.f().setScratchpad("30");
    b.f().selectApproach(2);
    ASSERT_FALSE(b.f().messages.empty());
    EXPECT_EQ(b.f().messages.back().text, "INVALID ENTRY");
    EXPECT_EQ(b.f().messages.back().kind, MESSAGE_ENTRY_ERROR);
    EXPECT_EQ(b.f().scratchpad, "30") << "the entry stays";
    EXPECT_EQ(b.perf().runwayExtension, 0.0);

    b.f().setScratchpad("5");
    b.f().selectApproach(2);
    EXPECT_EQ(b.perf().runwayExtension, 5.0);
    EXPECT_TRUE(b.f().scratchpad.empty());
    EXPECT_EQ(b.idents(), "GAMUR CUMOL -- RX27L -- RW27L");
    EXPECT_EQ(b.parts(), "003333");
    const FlightPlanLeg& rx = b.leg("RX27L");
    const Runway rw27l = b.runway(14);
    EXPECT_NEAR(ProcedureBed::distance(rw27l, rx.wpt), 5.0, 1e-6);
    EXPECT_NEAR(ProcedureBed::course(rw27l, rx.wpt), 95.0, 0.5) << "out on the reciprocal of 275";
    EXPECT_EQ(rx.trmLeg.flyOver, 1);
    EXPECT_EQ(rx.vnav.speed, 150);
    expectRunwayLeg(b.leg("RW27L"), " 27L");
    EXPECT_EQ(b.plan().destIls.ident, "IALP");

    b.f().setScratchpad("5");
    b.f().selectApproach(1);
    EXPECT_EQ(b.f().scratchpad, "5") << "only line 3R takes the extension";
}

TEST(Arrivals, APathAngleOfTenOrMoreIsAFlyOverGlidePathAndSpeedLimitsHold) {
    // An approach to 27R whose missed-approach point is the runway and that
    // has no missed approach.
    const std::string approach = procedureSql(
        300, 3, "'T27R', 'RNAV 27R', '27R', 12",
        {"'F', NULL, 'IF', 21, 46.97, 8.35, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '4000', 0.5",
         "'F', NULL, 'CF', 22, 46.985, 8.19, NULL, NULL, NULL, NULL, NULL, NULL, 272.0, 6.8, '2400', 13.0",
         "'F', NULL, 'TF', NULL, 47.005, 8.03, NULL, NULL, NULL, NULL, NULL, NULL, 272.0, 6.8, 'MAP', 3.0"});
    ProcedureBed b(approach + "INSERT INTO TerminalLegsEx (ID, IsFlyOver, SpeedLimit) VALUES (" +
                   std::to_string(testLegId(300, 1)) + ", 0, 180);");
    routeToXalp(b, {3});
    b.f().selectApproach(ProcedureBed::line(b.perf().iaps, "T27R"));
    ASSERT_EQ(b.idents(), "GAMUR CUMOL -- RINKA SOTIN RW27R");
    const FlightPlanLeg& sotin = b.leg("SOTIN");
    EXPECT_EQ(sotin.trmLeg.flyOver, 1);
    EXPECT_FLOAT_EQ(sotin.vnav.pathAngle, 3.0f);
    EXPECT_EQ(sotin.vnav.angleEntered, 1) << "kept and shown";
    EXPECT_EQ(sotin.vnav.altitude, 2400);
    EXPECT_EQ(sotin.vnav.altitudePhase, ALTITUDE_PHASE_DESCENT);
    EXPECT_EQ(sotin.vnav.speed, 180) << "the database's speed limit over the final approach's 150 kt";
    const FlightPlanLeg& rinka = b.leg("RINKA");
    EXPECT_EQ(rinka.trmLeg.flyOver, 0);
    EXPECT_EQ(rinka.vnav.angleEntered, 0) << "0.5 degrees is no glide path";
}

TEST(Arrivals, TheArrivalEndsOnTheRunwayTheRouteEndedOn) {
    // A STAR of one runway makes that runway the end without an approach.
    const std::string sql = procedureSql(
        300, 1, "'ALP3C', NULL, NULL, NULL",
        {"'2', NULL, 'TF', 2, 47.3, 8.6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
         "'3', 'RW09R', 'TF', 23, 47.05, 7.7, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '4000', NULL"});
    // One bed at a time: the beds share the module's one aircraft.
    {
        ProcedureBed b(sql);
        routeToXalp(b, {3});
        b.plan().insertFix(b.runway(14), b.plan().legCount(), false);
        b.f().selectStar(ProcedureBed::line(b.perf().stars, "KOR1E"));
        EXPECT_EQ(b.idents(), "GAMUR CUMOL BEREK -- RW27L") << "the route's runway moves behind the STAR";
        expectRunwayLeg(b.leg("RW27L"), " 27L");
    }
    ProcedureBed c(sql);
    routeToXalp(c, {3});
    c.plan().insertFix(c.runway(14), c.plan().legCount(), false);
    c.f().selectStar(ProcedureBed::line(c.perf().stars, "ALP3C"));
    ASSERT_EQ(identsOf(c.perf().arrRunways), (std::vector<std::string>{"RW09R"}));
    EXPECT_EQ(c.idents(), "GAMUR CUMOL -- BEREK -- RW09R");
    EXPECT_EQ(c.plan().destRwy.ident, "RW09R");
    EXPECT_EQ(c.plan().destIls.databaseId, 0) << "09R has no ILS";
}

TEST(Arrivals, AnAirportWithoutRunwaysGetsNoRunwayLeg) {
    // XBRV's runways gone from the database; the route still ends on the
    // runway it was given, and XBRV has a STAR.
    ProcedureBed b("DELETE FROM ILSes WHERE ID = 2; DELETE FROM Runways WHERE AirportID = 2;\n"
                   "INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES "
                   "(300, 2, 'XBRV', 1, 'BRV1A', NULL, NULL, NULL);\n"
                   "INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon) "
                   "VALUES (30000, 300, '2', NULL, 'TF', 8, 48.0, 8.6);");
    Runway rw20;
    rw20.ident = "RW20";
    rw20.aptIdent = "XBRV";
    rw20.databaseId = 22;
    rw20.latitude = 48.515;
    rw20.longitude = 11.001;
    b.route(1, 2, {3});
    b.plan().insertFix(rw20, b.plan().legCount(), false);
    ASSERT_TRUE(b.plan().destinationFound);
    b.f().loadArrivalLists("XBRV", true, false);
    ASSERT_TRUE(b.perf().arrRunways.empty());
    b.perf().runwayExtension = 5.0;
    b.f().selectStar(0);
    EXPECT_EQ(b.idents(), "CUMOL -- GAMUR") << "no runway to end on, no extension point";
}

TEST(Arrivals, IndexesOutsideTheListsAreIgnored) {
    // XBRV has runways and no approach: its first runway is on line 1R, the
    // line after the one that reads "-NONE-".
    {
        ProcedureBed b;
        b.route(1, 2, {3});
        b.f().loadArrivalLists("XBRV", true, false);
        ASSERT_TRUE(b.perf().iaps.empty());
        b.f().page = PAGE_RTE;
        for (std::int32_t index : {-1, 0, 3, 1000}) b.f().selectApproach(index);
        for (std::int32_t index : {-1, 0, 1000}) b.f().selectStar(index);
        EXPECT_FALSE(b.perf().arrivalRunwaySelected);
        EXPECT_EQ(b.f().page, PAGE_RTE) << "nothing changed, nothing shown";
        b.f().selectApproach(1);
        EXPECT_EQ(identsOf(b.perf().arrRunways), (std::vector<std::string>{"RW02"}));
    }

    ProcedureBed x;
    routeToXalp(x, {3});
    x.f().selectStar(0);
    x.f().selectApproach(ProcedureBed::line(x.perf().iaps, "I27L"));
    const std::string legs = x.idents();
    for (std::int32_t index : {-1, -2, 0}) {
        x.f().selectStar(index);
        x.f().selectApproach(index);
    }
    EXPECT_FALSE(x.perf().starTransitionSelected);
    EXPECT_FALSE(x.perf().iapTransitionSelected);
    EXPECT_EQ(x.idents(), legs);

    // Lists not of the route choose nothing.
    x.f().loadArrivalLists("XALP", false, false);
    x.f().selectStar(0);
    x.f().selectApproach(0);
    EXPECT_FALSE(x.perf().starSelected);
    EXPECT_FALSE(x.perf().iapSelected);
}

// The route builder's STAR and approach steps choose by name what the page's
// lines choose by index, the approach keeping the STAR chosen before it.
TEST(Arrivals, TheRouteBuilderChoosesByNameWhatTheLinesChoose) {
    // One bed at a time: the module is one per process.
    std::string idents, parts;
    {
        ProcedureBed byLine;
        routeToXalp(byLine, {3});
        byLine.f().selectStar(ProcedureBed::line(byLine.perf().stars, "KOR1E"));
        byLine.f().selectApproach(ProcedureBed::line(byLine.perf().iaps, "I27L"));
        byLine.f().selectApproach(1 + ProcedureBed::line(byLine.perf().iapTransitions, "RINKA"));
        idents = byLine.idents();
        parts = byLine.parts();
    }
    ProcedureBed byName;
    byName.route(2, 1, {8, 3});
    RouteBuilder(byName.f()).star("KOR1E").approach("I27L", "RINKA");
    EXPECT_EQ(byName.idents(), idents);
    EXPECT_EQ(byName.parts(), parts);
    EXPECT_EQ(byName.perf().star, "KOR1E");
    EXPECT_EQ(byName.perf().iapTransition, "RINKA");
}
