// Fly-by turns on the way down, flown closed loop from a placed aircraft in
// the whole flight's arrival and held to the vertical watch: a fix the crew
// types on LEGS after MUDEK, 25-30 NM from SOVIL, placed so that the route
// turns there by 15 to 150 degrees onto the way to SOVIL, before the T/D
// (level at FL220) or inside the descent (from FL260), reached along the
// route or DIRECT TO from the aircraft (the direct leg beginning with a turn
// from the heading flown). Every distance from the aircraft (to the
// destination, to the T/D, to the active fix) changes as the aircraft flies,
// through the turn and its sequencing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/flight/ArrivalFlightBed.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/TraceFile.h"
#include "tests/flight/VerticalBounds.h"

using namespace arrival;

namespace {

// The typed fix lies this far from SOVIL, before the T/D at FL220 or inside
// the descent from FL260; the aircraft starts this far before MUDEK.
constexpr double TURN_BEFORE_SOVIL_NM = 30;
constexpr double TURN_IN_DESCENT_NM = 25;
constexpr double START_BEFORE_MUDEK_NM = 10;
// A distance from the aircraft moves by no more than this from one frame
// to the next (some 0.02 NM at 500 kt, three times that within a 150
// degree turn, where the legs' corner is measured round the arc), NM.
constexpr double DISTANCE_STEP_NM = 0.1;
// Along one leg the distance flown grows by no more than the way the aircraft
// flies over the ground, each mile of it. Measured over the legs' corner, a
// 127 degree turn ran it at 1.8 times the ground speed.
constexpr double ALONG_RATE_WINDOW_NM = 1.0;
constexpr double ALONG_RATE_SHARE = 1.1;
// Measured on the path only: inside an arc the distance flown, measured
// round it, rightly runs faster than the ground the aircraft covers.
constexpr double ON_PATH_NM = 0.1;

struct TurnCase {
    double degrees;  // positive right
    bool inDescent;  // from FL260, the T/D before the turn; else level at FL220
    bool corner;
    bool direct = false;  // DIRECT TO the fix from the start, off the heading flown
};

std::string turnName(const TurnCase& c) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f deg %s %s%s", std::fabs(c.degrees), c.degrees > 0 ? "right" : "left",
                  c.inDescent ? "inside the descent" : "before the T/D", c.direct ? ", direct to the fix" : "");
    return text;
}

std::vector<TurnCase> turnGrid() {
    std::vector<TurnCase> grid;
    for (bool direct : {false, true})
        for (bool inDescent : {false, true})
            for (double degrees : {15.0, -45.0, 90.0, -127.0, 150.0})
                // The large turn inside the descent is the mend's case, a
                // smaller one the other way a corner; direct, the large one.
                grid.push_back({degrees, inDescent,
                                inDescent && (degrees == -127.0 || (degrees == -45.0 && !direct)), direct});
    return sweepCasesFlown(grid);
}

// The typed fix, this far from SOVIL where the route from MUDEK to it turns
// by the case's angle onto the way to SOVIL (the nearest of half-degree
// bearings from SOVIL). Direct from the aircraft (heading for MUDEK), of the
// fixes within a degree of the angle and ahead of the aircraft (within 90
// degrees of the heading, as far as MUDEK or further) the one furthest off
// the heading.
GeoPoint turnFix(const TurnCase& c, const GeoPoint& aircraft) {
    const GeoPoint from = c.direct ? aircraft : MUDEK.at;
    const double heading = host::courseDeg(aircraft, MUDEK.at);
    GeoPoint best{};
    // Ranked: a direct case's fix within a degree and ahead first, the
    // furthest off the heading; then the nearest to the angle.
    std::pair<int, double> bestRank{2, 0.0};
    for (double bearing = 0; bearing < 360; bearing += 0.5) {
        const GeoPoint q = host::travel(SOVIL.at, bearing, c.inDescent ? TURN_IN_DESCENT_NM : TURN_BEFORE_SOVIL_NM);
        const double inbound = host::courseDeg(from, q);
        const double off = std::fabs(std::remainder(host::courseDeg(q, SOVIL.at) - inbound, 360.0) - c.degrees);
        const double fromHeading = std::fabs(std::remainder(inbound - heading, 360.0));
        const bool ahead = fromHeading <= 90.0 && host::distanceNm(aircraft, q) >= START_BEFORE_MUDEK_NM;
        const std::pair<int, double> rank =
            c.direct && off <= 1.0 && ahead ? std::pair{0, -fromHeading} : std::pair{1, off};
        if (rank < bestRank) {
            bestRank = rank;
            best = q;
        }
    }
    return best;
}

ArrivalStart turnStart(const TurnCase& c) {
    ArrivalStart s;
    if (c.inDescent) {
        s.feet = 26000;
        s.cruise = "FL260";
    }
    return s;
}

// The fix typed after MUDEK leaves a discontinuity before SOVIL, closed
// with SOVIL itself.
void typeTurnFix(ArrivalFlight& b, const GeoPoint& fix) {
    b.cdu("cdu key LEGS\nrun 0.2\ncdu type " + typedPosition(fix) +
          "\ncdu key 2L\nrun 0.2\ncdu key 4L\nrun 0.2\ncdu key 3L\nrun 0.2\ncdu key EXEC\nrun 0.5\n");
}

// The case's fix typed. For a direct case it goes in on LEGS 1L, before the
// active leg, the discontinuity after it closed with SOVIL; then DIRECT TO
// it from the aircraft.
void typeTurnFix(ArrivalFlight& b, const TurnCase& c) {
    const GeoPoint fix = turnFix(c, b.world().flight.state.position);
    if (!c.direct) {
        typeTurnFix(b, fix);
        return;
    }
    b.cdu("cdu key LEGS\nrun 0.2\ncdu type " + typedPosition(fix) +
          "\ncdu key 1L\nrun 0.2\ncdu key 4L\nrun 0.2\ncdu key 2L\nrun 0.2\ncdu key EXEC\nrun 0.5\n");
    const std::string typed = b.activeIdent();
    const FlightPlanLeg& active = b.plan().legs[std::size_t(b.plan().activeLegIndex)];
    ASSERT_LT(host::distanceNm({active.wpt.latitude, active.wpt.longitude}, fix), 0.1) << b.legIdents();
    b.cdu("cdu key DIR_INTC\nrun 0.1\ncdu type " + typed + "\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.5\n");
    const FlightPlanLeg& direct = b.plan().legs[std::size_t(b.plan().activeLegIndex)];
    ASSERT_EQ(direct.wpt.ident, typed) << b.legIdents();
    ASSERT_TRUE(direct.isDirectLeg()) << b.legIdents();
    // The corner's direct course lies 32 degrees off the heading.
    if (c.corner) ASSERT_GT(direct.startTurnPieces, 0) << "no turn from the heading laid";
}

class VerticalSweepTurns : public ::testing::TestWithParam<TurnCase> {};

// The distance flown along the active leg against the ground flown, over
// each mile of one leg, on the path: the most of it seen.
class AlongRate {
public:
    explicit AlongRate(ArrivalFlight& b) : last_(b.world().flight.state.position) {}
    void see(ArrivalFlight& b) {
        const GeoPoint here = b.world().flight.state.position;
        groundNm_ += host::distanceNm(last_, here);
        last_ = here;
        const int leg = b.plan().activeLegIndex;
        const double along = b.fms.lnavState.legAlongTrack;
        if (leg != leg_ || !std::isfinite(along_) || !(std::fabs(b.fms.lnavState.crossTrack) <= ON_PATH_NM)) {
            leg_ = leg;
            along_ = along;
            groundNm_ = 0;
        } else if (groundNm_ >= ALONG_RATE_WINDOW_NM) {
            worst_ = std::max(worst_, (along - along_) / groundNm_);
            along_ = along;
            groundNm_ = 0;
        }
    }
    double worst() const { return worst_; }

private:
    GeoPoint last_;
    double worst_ = 0, along_ = NAN, groundNm_ = 0;
    int leg_ = -1;
};

// Where the route is measured from the aircraft: to the destination, to the
// T/D and along the active leg to its fix, NM.
struct Distances {
    double toDestination = NAN, toTopOfDescent = NAN, toFix = NAN;
};

Distances distancesNow(const ArrivalFlight& b) {
    Distances d;
    const FlightPlan& plan = b.plan();
    const double flown = plan.flownDistance + b.fms.lnavState.legAlongTrack;
    d.toDestination = plan.totalDistance - flown;
    if (!b.fms.actPerf.descentPhase) d.toTopOfDescent = b.fms.actPerf.summaries[0].topOfDescent.distance - flown;
    const int a = plan.activeLegIndex;
    if (a >= 0 && a < plan.legCount()) d.toFix = plan.legs[std::size_t(a)].distance - b.fms.lnavState.legAlongTrack;
    return d;
}

}  // namespace

TEST_P(VerticalSweepTurns, DistancesAndThePathHoldThroughTheTurn) {
    const TurnCase& c = GetParam();
    const std::string name = turnName(c);
    ArrivalFlight b(KAT, MUDEK, START_BEFORE_MUDEK_NM, turnStart(c));
    const GeoPoint fix = turnFix(c, b.world().flight.state.position);
    VerticalBounds watch(*b.aircraft);
    typeTurnFix(b, c);
    if (HasFatalFailure()) return;
    ASSERT_NE(b.legIdents().find(" SOVIL LARIK"), std::string::npos) << b.legIdents();
    const int turnLeg = b.plan().activeLegIndex + (c.direct ? 0 : 1);
    traceFlight(b.bed, "turn " + name);
    const int larik = [&] {
        for (int i = b.plan().activeLegIndex; i < b.plan().legCount(); ++i)
            if (b.plan().legs[std::size_t(i)].wpt.ident == "LARIK") return i;
        return -1;
    }();
    ASSERT_GE(larik, 0);
    double jumpNm = 0;
    std::string jumpWhat = "none";
    Distances last;
    int lastLeg = b.plan().activeLegIndex;
    double lastLength = NAN;
    bool cleared = false, descending = false;
    AlongRate alongRate(b);
    std::printf("legs: %s (active %d, LARIK %d)\n", b.legIdents().c_str(), turnLeg, larik);
    const double flown = b.flyUntil(
        1500, [&] { return b.plan().activeLegIndex > larik; },
        [&] {
            watch.measure(b.bed.sim());
            descending = descending || b.fms.actPerf.descentPhase;
            if (!cleared && b.plan().activeLegIndex == larik && b.fms.lnavState.distanceToGo < 3) {
                cleared = true;
                b.ap->setMcpAltitude(5000);
            }
            const Distances d = distancesNow(b);
            const int leg = b.plan().activeLegIndex;
            const auto step = [&](double before, double now, const char* what) {
                if (!std::isfinite(before) || !std::isfinite(now)) return;
                const double moved = std::fabs(now - before);
                if (moved > jumpNm) {
                    jumpNm = moved;
                    char text[120];
                    std::snprintf(text, sizeof text, "%s %.2f to %.2f NM, leg %d to %d at %.1f s", what, before, now,
                                  lastLeg, leg, b.bed.sim().simTime());
                    jumpWhat = text;
                }
            };
            step(last.toDestination, d.toDestination, "to the destination");
            step(last.toTopOfDescent, d.toTopOfDescent, "to the T/D");
            // The active fix's distance moves on to the next fix's at a sequencing.
            // The leg's own length is laid again as the route is (not by the aircraft's moving).
            if (leg == lastLeg) step(last.toFix - lastLength, d.toFix - b.plan().legs[std::size_t(leg)].distance, "along the leg");
            else if (leg == lastLeg + 1)
                step(last.toFix + b.plan().legs[std::size_t(leg)].distance, d.toFix, "to the next fix");
            alongRate.see(b);
            last = d;
            lastLeg = leg;
            lastLength = leg >= 0 && leg < b.plan().legCount() ? b.plan().legs[std::size_t(leg)].distance : NAN;
        });
    std::printf("flown %.0f s, legs: %s, roll %d pitch %d, %.0f ft, %.1f NM from the fix\n", flown, b.legIdents().c_str(),
                b.ap->rollMode, b.ap->pitchMode, b.altitude(), host::distanceNm(b.world().flight.state.position, fix));
    EXPECT_GT(b.plan().activeLegIndex, turnLeg) << "the turn's fix not passed";
    EXPECT_GT(b.plan().activeLegIndex, larik) << "LARIK not passed";
    std::printf("turn %s: a distance from the aircraft moved %.2f NM in a frame at most (%s), along the leg %.2f "
                "times the ground flown at most\n%s",
                name.c_str(), jumpNm, jumpWhat.c_str(), alongRate.worst(), watch.report().c_str());
    std::vector<SweepFigure> figures = watch.figures();
    figures.push_back({"distanceStepNm", jumpNm, DISTANCE_STEP_NM});
    figures.push_back({"alongRateShare", alongRate.worst(), ALONG_RATE_SHARE});
    EXPECT_EQ(reportSweepCase("vertical", "turn " + name, figures), "") << watch.report();
}

INSTANTIATE_TEST_SUITE_P(, VerticalSweepTurns, ::testing::ValuesIn(turnGrid()));

// The 150 degree turn at the typed fix before the T/D: SOVIL's own turn onto
// LARIK is sequenced at its bisector 5.4 NM from SOVIL, with the aircraft
// 2,600 ft above SOVIL's AT OR BELOW 15000. The watch judged a constraint
// only where the active leg moved on within 2 NM of its fix, so SOVIL was
// never judged, met or missed; a fix sequenced with the route ahead
// otherwise unchanged is passed wherever the turn sequences it.
TEST(VerticalTurnsFlight, TheWatchJudgesAConstraintSequencedFarOutInItsTurn) {
    const TurnCase c{150.0, false, false};
    ArrivalFlight b(KAT, MUDEK, START_BEFORE_MUDEK_NM, turnStart(c));
    VerticalBounds watch(*b.aircraft);
    typeTurnFix(b, c);
    const int sovil = legTo(b.plan(), "SOVIL");
    ASSERT_GE(sovil, 0) << b.legIdents();
    b.flyUntil(
        1200, [&] { return b.plan().activeLegIndex > sovil; }, [&] { watch.measure(b.bed.sim()); });
    ASSERT_GT(b.plan().activeLegIndex, sovil) << "SOVIL not passed";
    EXPECT_EQ(watch.constraintsPassed, 1) << "SOVIL\n" << watch.report();
}

// A turn too tight for the legs' corner, 150 degrees at the typed fix 25 NM
// before SOVIL inside the descent: the fix is bypassed and the way laid
// from MUDEK to SOVIL is 29 NM against 72 NM of legs. The path down to
// SOVIL's AT OR BELOW 15000 is laid on the way flown: laid on the legs'
// lengths, it stood 2.5 times steeper under the aircraft than its angle,
// the distances to go ran 2.5 times faster than the aircraft and SOVIL was
// crossed at 20,120 ft. LEGS keeps the legs' fix-to-fix lengths.
TEST(VerticalTurnsFlight, APathOverABypassedFixIsLaidOnTheWayFlown) {
    const TurnCase c{150.0, true, false};
    ArrivalFlight b(KAT, MUDEK, START_BEFORE_MUDEK_NM, turnStart(c));
    const GeoPoint fix = turnFix(c, b.world().flight.state.position);
    typeTurnFix(b, fix);
    const auto rowAfter = [](const std::vector<std::string>& rows, const std::string& ident) {
        for (std::size_t k = 0; k + 1 < rows.size(); ++k)
            if (rows[k].rfind(ident, 0) == 0) return rows[k + 1];
        return std::string();
    };
    const std::vector<std::string> legs = b.screen();
    EXPECT_NE(rowAfter(legs, "MUDEK").find("47NM   BYPASS"), std::string::npos) << "LEGS: " << rowAfter(legs, "MUDEK");
    EXPECT_NE(rowAfter(legs, "WPT01").find("25NM"), std::string::npos) << "LEGS: " << rowAfter(legs, "WPT01");
    const auto toDestination = [&] {
        b.cdu("cdu key PROG\nrun 0.1\n");
        for (const std::string& row : b.screen()) {
            int nm = -1;
            if (row.rfind("XTAL", 0) == 0 && std::sscanf(row.c_str() + 4, "%d", &nm) == 1) return nm;
        }
        return -1;
    };
    const int sovil = [&] {
        for (int i = b.plan().activeLegIndex; i < b.plan().legCount(); ++i)
            if (b.plan().legs[std::size_t(i)].wpt.ident == "SOVIL") return i;
        return -1;
    }();
    ASSERT_GE(sovil, 0) << b.legIdents();
    const int before = toDestination();
    double flownNm = 0, crossedFt = NAN;
    GeoPoint last = b.world().flight.state.position;
    b.flyUntil(
        900, [&] { return b.plan().activeLegIndex > sovil; },
        [&] {
            const GeoPoint here = b.world().flight.state.position;
            flownNm += host::distanceNm(last, here);
            last = here;
            crossedFt = b.altitude();
        });
    ASSERT_GT(b.plan().activeLegIndex, sovil) << "SOVIL not passed";
    // PROGRESS's distances to go shrink as the aircraft flies, whole miles apart.
    EXPECT_NEAR(before - toDestination(), flownNm, 2.0) << "XTAL " << before << " NM before";
    EXPECT_LE(crossedFt, 15000 + 100) << "SOVIL's AT OR BELOW 15000 crossed high";
}

// FIX INFO over the same bypassed fix: a circle of 5 NM round SOVIL, read
// while the aircraft flies the way laid past WPT01, counts its distance to
// go along that way, as PROGRESS and VNAV do; from LNAV's straight distance
// to WPT01 it counted from a place the aircraft was not.
TEST(VerticalTurnsFlight, FixInfoCountsItsDistanceToGoAlongTheWayFlown) {
    const TurnCase c{150.0, true, false};
    ArrivalFlight b(KAT, MUDEK, START_BEFORE_MUDEK_NM, turnStart(c));
    typeTurnFix(b, c);
    b.cdu("cdu key FIX\nrun 0.1\ncdu type SOVIL\ncdu key 1L\nrun 0.2\ncdu type /5\ncdu key 2L\nrun 0.2\n");
    const auto fixToGo = [&] {
        b.cdu("cdu key FIX\nrun 0.1\n");
        const std::vector<std::string> rows = b.screen();
        int nm = -1;
        // "RAD/ DIS ETA   DTG   ALT": the distance to go ends before column 18.
        if (rows.size() > 4 && rows[4].size() >= 18) std::sscanf(rows[4].substr(14, 4).c_str(), "%d", &nm);
        return nm;
    };
    // Some way past MUDEK, on the leg whose fix is bypassed.
    b.flyUntil(600, [&] { return b.activeIdent() == "WPT01"; }, [] {});
    ASSERT_EQ(b.activeIdent(), "WPT01") << b.legIdents();
    b.flyUntil(20, [] { return false; }, [] {});
    ASSERT_EQ(b.activeIdent(), "WPT01") << "left the bypassed leg";
    const int toGo = fixToGo();
    ASSERT_GT(toGo, 0) << "no crossing shown on FIX INFO";
    double flownNm = 0;
    GeoPoint last = b.world().flight.state.position;
    b.flyUntil(
        600, [&] { return host::distanceNm(b.world().flight.state.position, SOVIL.at) <= 5; },
        [&] {
            const GeoPoint here = b.world().flight.state.position;
            flownNm += host::distanceNm(last, here);
            last = here;
        });
    ASSERT_LE(host::distanceNm(b.world().flight.state.position, SOVIL.at), 5.01) << "the circle not reached";
    EXPECT_NEAR(toGo, flownNm, 1.5) << "FIX INFO's distance to go against the way flown to the circle";
}

// FIX INFO's time, distance and altitude for a circle round SOVIL, read on
// the bypassed leg and on the leg after it (once from a copy of the plan
// taken before its sequencing, once after), and met as the aircraft reaches
// the circle. The crossing's point was placed along the whole way from
// MUDEK instead of its own leg's stretch, near MUDEK (FL225 and a time nine
// minutes late for a crossing flown at 16,600 ft); the plan laid anew round
// it moved the bypassed WPT01 by 1.9 NM; every time was anchored on LNAV's
// straight time to WPT01, four minutes off; and after WPT01 the crossing was
// sought along the way from its start (20 NM to go for 1.4). With a second
// circle on page 2 in the same stretch, the way laid anew round the two
// points no longer bypassed WPT01 and was broken after the first (a
// discontinuity, posted to the crew): both times were minutes off.
TEST(VerticalTurnsFlight, FixInfoPredictsItsCrossingOnTheWayFlown) {
    struct Reading {
        const char* activeLeg;  // read this long after the leg became active
        double after;
        int circleNm;
        int secondNm;  // a smaller circle on page 2, or 0
    };
    for (const Reading& r : {Reading{"WPT01", 20, 5, 0}, Reading{"SOVIL", 5, 5, 0}, Reading{"SOVIL", 62, 2, 0},
                             Reading{"WPT01", 20, 5, 2}, Reading{"SOVIL", 5, 5, 2}}) {
        SCOPED_TRACE(std::string("read on the leg to ") + r.activeLeg + ", circle of " + std::to_string(r.circleNm) +
                     (r.secondNm ? " and of " + std::to_string(r.secondNm) : std::string()));
        const TurnCase c{150.0, true, false};
        ArrivalFlight b(KAT, MUDEK, START_BEFORE_MUDEK_NM, turnStart(c));
        typeTurnFix(b, c);
        b.cdu("cdu key FIX\nrun 0.1\ncdu type SOVIL\ncdu key 1L\nrun 0.2\ncdu type /" + std::to_string(r.circleNm) +
              "\ncdu key 2L\nrun 0.2\n");
        if (r.secondNm)
            b.cdu("cdu key NEXT_PAGE\nrun 0.1\ncdu type SOVIL\ncdu key 1L\nrun 0.2\ncdu type /" +
                  std::to_string(r.secondNm) + "\ncdu key 2L\nrun 0.2\n");
        b.flyUntil(600, [&] { return b.activeIdent() == r.activeLeg; }, [] {});
        ASSERT_EQ(b.activeIdent(), r.activeLeg) << b.legIdents();
        b.flyUntil(r.after, [] { return false; }, [] {});
        ASSERT_EQ(b.activeIdent(), r.activeLeg) << "left the leg";
        struct Shown {
            std::string line;
            double eta = NAN;
            int toGo = -1, feet = -1;
        };
        // "RAD/ DIS ETA   DTG   ALT": the time from column 8, the altitude
        // right-aligned to column 24.
        const auto readPage = [&](bool second, Shown& shown) {
            b.cdu(second ? "cdu key FIX\nrun 0.1\ncdu key NEXT_PAGE\nrun 0.1\n" : "cdu key FIX\nrun 0.1\n");
            const std::vector<std::string> rows = b.screen();
            ASSERT_GT(rows.size(), 4u);
            const std::string line = shown.line = rows[4];
            // The points are FIX INFO's own: laying a way round them
            // broke the route and told the crew so.
            EXPECT_EQ(rows.back().find("DISCO"), std::string::npos) << rows.back();
            ASSERT_GE(line.size(), 24u) << line;
            int hours = -1, minutes = -1, tenths = -1;
            ASSERT_EQ(std::sscanf(line.substr(8, 6).c_str(), "%2d%2d.%1d", &hours, &minutes, &tenths), 3) << line;
            ASSERT_EQ(std::sscanf(line.substr(14, 4).c_str(), "%d", &shown.toGo), 1) << line;
            const std::string alt = line.substr(19, 5);
            const bool level = alt.rfind("FL", 0) == 0;
            ASSERT_EQ(std::sscanf(alt.c_str() + (level ? 2 : 0), "%d", &shown.feet), 1) << line;
            if (level) shown.feet *= 100;
            shown.eta = hours * 3600.0 + minutes * 60.0 + tenths * 6.0;
        };
        Shown shown[2];
        readPage(false, shown[0]);
        if (r.secondNm) readPage(true, shown[1]);
        if (HasFatalFailure()) return;
        const double readAt = zuluTimeSeconds(b.aircraft);
        // FIX INFO's copy of the plan times every fix ahead as the active
        // plan does: its points split their legs and move no other fix, and
        // its times follow LNAV's time to go between two prediction runs
        // (timed only at them, 3 s off 20 s after MUDEK's sequencing).
        const FlightPlan& active = b.plan();
        const FlightPlan& withPoints = b.fms.fixInfo.plan;
        for (int i = active.activeLegIndex, k = withPoints.activeLegIndex; i < active.legCount(); ++i) {
            const FlightPlanLeg& fix = active.legs[std::size_t(i)];
            if (fix.wpt.ident == "LARIK") break;
            while (k < withPoints.legCount() && withPoints.legs[std::size_t(k)].wpt.ident != fix.wpt.ident) ++k;
            ASSERT_LT(k, withPoints.legCount()) << fix.wpt.ident << " not on FIX INFO's plan";
            EXPECT_NEAR(withPoints.arrivalTimeOf(withPoints.legs[std::size_t(k)]), active.arrivalTimeOf(fix), 1)
                << fix.wpt.ident;
        }
        double flownNm = 0;
        GeoPoint last = b.world().flight.state.position;
        for (int circle = 0; circle < (r.secondNm ? 2 : 1); ++circle) {
            const int nm = circle == 0 ? r.circleNm : r.secondNm;
            b.flyUntil(
                600, [&] { return host::distanceNm(b.world().flight.state.position, SOVIL.at) <= nm; },
                [&] {
                    const GeoPoint here = b.world().flight.state.position;
                    flownNm += host::distanceNm(last, here);
                    last = here;
                });
            ASSERT_LE(host::distanceNm(b.world().flight.state.position, SOVIL.at), nm + 0.01)
                << "the circle of " << nm << " not reached";
            const double crossedAt = zuluTimeSeconds(b.aircraft);
            const Shown& s = shown[circle];
            std::printf("%s: %s; read %.0f s, crossed %.0f s later (%.1f NM) at %.0f ft\n", r.activeLeg,
                        s.line.c_str(), readAt, crossedAt - readAt, flownNm, b.altitude());
            // The time is shown in tenths of a minute; the aircraft flies the
            // path within VNAV's own margins.
            EXPECT_NEAR(s.eta, crossedAt, 20) << s.line;
            EXPECT_NEAR(s.feet, b.altitude(), 300) << s.line;
            EXPECT_NEAR(s.toGo, flownNm, 1.5) << s.line;
        }
    }
}
