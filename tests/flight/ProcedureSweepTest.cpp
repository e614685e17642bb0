// Every procedure change a crew makes on ARRIVALS in flight, as a sweep: a
// STAR, its transition, an approach, its transition, a runway with and
// without its STAR, in either order and chosen again; made in the cruise, in
// the descent before the STAR, on the STAR, on the approach's transition, on
// the final approach and after a go-around, the leg flown a track to a fix,
// a direct leg, a hold, a course to a fix, a climb to an altitude and a
// direct-to-fix leg. Each case starts from a flight saved there and holds one
// set of invariants: no fix twice in a row or with only a discontinuity
// between; the procedures' altitude constraints on LEGS as the database
// gives them; the route from the leg flown on as the same keys give it in
// the cruise (after a go-around, which leaves the missed approach the plan,
// as they give the procedures on the route without an arrival); LNAV's line
// on the leg flown where it was; in the descent, VNAV's path laid again
// within a second or a VNAV message saying why not; LNAV and VNAV kept, or
// VNAV left saying why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/VnavPath.h"
#include "guidance/AutopilotModes.h"
#include "nav/GcNav.h"
#include "tests/flight/ProcedureChangeBed.h"
#include "tests/flight/SweepReport.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/ScenarioRun.h"

namespace {

// ---- Where the changes are made ---------------------------------------------

// The arrival chosen in the preflight: SOV1B with the ILS 05, or with I23 by
// its transition OSMAN.
const std::vector<const char*> SOV1B_I05 = {"1R", "1L"};
const std::vector<const char*> SOV1B_I23_BY_OSMAN = {"2R", "3R", "1L"};

// A flight flown from its placement in stages, each until its fix is the
// active leg's and then its scenario lines, and saved there.
struct Stage {
    const char* untilActive;
    std::string then;
};
struct Base {
    const char* name;
    Placement at;
    std::vector<Stage> stages;
};

Placement placed(RouteFix from, RouteFix to, double before, double feet, double knots,
                 const std::vector<const char*>& arrival, int mcp, const std::string& flaps = "",
                 const std::string& cruise = "FL220") {
    Placement p;
    p.from = from;
    p.to = to;
    p.before = before;
    p.feet = feet;
    p.knots = knots;
    p.arrival = arrival;
    p.mcpFeet = mcp;
    p.flaps = flaps;
    p.cruise = cruise;
    p.starTransitions = true;
    return p;
}

// Flaps 1, and 5, as a crew sets them.
const std::string FLAPS_1 = "event 65698 2048\n";
const std::string FLAPS_5 = FLAPS_1 + "event 65698 6144\n";
// DES NOW on the DES page, executed.
const std::string DES_NOW = "cdu key DES\nrun 0.2\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 1\n";

// The ILS 05 flown on both channels, as a crew flies it: 109.90 tuned on
// both receivers' standby and transferred, APP, at the glide slope's capture
// the gear down, the MCP at the hold's 5000 ft, CMD B and flaps 15; TO/GA at
// 300 ft, the gear up at a positive rate, LNAV at 400 ft and VNAV at 1000 ft.
const std::string ILS_AND_GO_AROUND =
    "call radio1 adjustNavStandbyFrequency 1 900\ncall radio1 transferNavFrequencies\n"
    "call radio2 adjustNavStandbyFrequency 1 900\ncall radio2 transferNavFrequencies\nrun 1\n"
    "call autopilot pressApp\nwait call autopilot getPitchMode = 7 600\ncall mechanisation sendGearDownEvent\n"
    "call autopilot adjustAltitude 1000\ncall autopilot setApB 1\nevent 65698 10239\ncall autopilot adjustIas -30\n"
    "wait call autopilot getArmedPitchMode = 9 600\nwait call radalt getAltitude < 300 120\n"
    "call autopilot pressToga\nwait flight vs > 300 30\ncall mechanisation setGearLever -1\n"
    "wait call radalt getAltitude > 400 60\ncall autopilot pressLnav\nwait call radalt getAltitude > 1000 120\n"
    "call autopilot pressVnav\nrun 1\n";

const Base BASES[] = {
    // On UY300 past BEKOS at FL220: the leg to KAT.
    {"cruise", placed(fix::RALON, fix::BEKOS, 3, 22000, 290, SOV1B_I05, 10000), {{"KAT", "run 5\n"}}},
    {"cruise to I23", placed(fix::RALON, fix::BEKOS, 3, 22000, 290, SOV1B_I23_BY_OSMAN, 10000), {{"KAT", "run 5\n"}}},
    // Past the top of descent on MUDEK-SOVIL, 21 NM before SOVIL, VNAV on its
    // path to SOVIL at or below 15000 ft.
    {"descent", placed(fix::KAT, fix::MUDEK, 3, 22000, 290, SOV1B_I05, 10000),
     {{"SOVIL", "wait flight distance 47.985986 8.792467 < 21 600\n"}}},
    // On SOV1B past SOVIL: the leg to LARIK.
    {"STAR", placed(fix::KAT, fix::MUDEK, 3, 22000, 290, SOV1B_I05, 10000), {{"LARIK", "run 10\n"}}},
    // On I23's transition OSMAN past OSMAN, cruising at 6000 ft and then
    // descending at once (DES NOW): the downwind to NEBOR.
    {"approach transition", placed(fix::LARIK, fix::OSMAN, 3, 6000, 210, SOV1B_I23_BY_OSMAN, 4000, FLAPS_1, "6000"),
     {{"OSMAN", DES_NOW}, {"NEBOR", "run 10\n"}}},
    // On the ILS 05's final course past OSMAN: the course to TALIF.
    {"final approach", placed(fix::LARIK, fix::OSMAN, 3, 5000, 180, SOV1B_I05, 4000, FLAPS_5), {{"TALIF", "run 10\n"}}},
    // The ILS 05 from 2 NM past OSMAN at 4000 ft and a go-around at 300 ft:
    // the missed approach's climb to 3000 ft, then its direct leg to OSMAN.
    {"go-around", placed(fix::OSMAN, fix::TALIF, 6, 4000, 170, SOV1B_I05, 4000), {{"TALIF", ILS_AND_GO_AROUND}}},
    {"go-around to OSMAN", placed(fix::OSMAN, fix::TALIF, 6, 4000, 170, SOV1B_I05, 4000),
     {{"TALIF", ILS_AND_GO_AROUND}, {"OSMAN", "run 5\n"}}},
    // The cruise on the company route without an arrival chosen.
    {"cruise without an arrival", placed(fix::RALON, fix::BEKOS, 3, 22000, 290, {}, 10000), {{"KAT", "run 5\n"}}},
};

// A flight saved at a base, flown once a process.
const std::string& baseFlight(const Base& base) {
    static std::map<std::string, std::string> saved;
    auto found = saved.find(base.name);
    if (found != saved.end()) return found->second;
    ProcedureChangeFlight f(base.at);
    for (const Stage& stage : base.stages) {
        f.flyUntil(1800, [&] { return f.activeIdent() == stage.untilActive; }, [] {});
        EXPECT_EQ(f.activeIdent(), stage.untilActive) << base.name;
        f.run(stage.then);
    }
    f.run("save flight base.flt\n");
    return saved[base.name] = f.bed.folder().read("base.flt");
}

std::string directTo(const char* fix) {
    return std::string("cdu key DIR_INTC\nrun 0.2\ncdu type ") + fix + "\ncdu key 6L\nrun 0.2\ncdu key EXEC\nrun 0.2\n";
}
// HOLD with the missed approach's hold in the plan: NEXT HOLD, then PPOS
// (offered with the scratchpad cleared of its messages).
const std::string HOLD_HERE =
    "cdu key CLR\nrun 0.2\ncdu key CLR\nrun 0.2\ncdu key HOLD\nrun 0.2\ncdu key 6L\nrun 0.2\ncdu key 6R\nrun 0.2\n"
    "cdu key EXEC\nrun 0.2\n";

// Where a change is made: a base and what the crew did there (DIRECT TO, a
// hold at the present position), the leg then flown and the arrival chosen
// in the preflight, by which the cruise's route is found.
struct Start {
    const char* name;
    const Base& base;
    std::string crew;
    const char* active;  // the active leg's fix
    bool approachByOsman;
    bool afterGoAround = false;

    // The leg flown is not on the route the cruise flies: a hold made here,
    // or the missed approach after a go-around.
    bool offTheCruisesRoute() const { return afterGoAround || crew == HOLD_HERE; }
};

const Start STARTS[] = {
    {"cruise, TF", BASES[0], "", "KAT", false},
    {"cruise, direct", BASES[0], directTo("MUDEK"), "MUDEK", false},
    {"cruise, hold", BASES[0], HOLD_HERE, "WPT01", false},
    {"cruise to I23, TF", BASES[1], "", "KAT", true},
    {"descent, TF", BASES[2], "", "SOVIL", false},
    {"descent, direct", BASES[2], directTo("SOVIL"), "SOVIL", false},
    {"descent, hold", BASES[2], HOLD_HERE, "WPT01", false},
    {"STAR, TF", BASES[3], "", "LARIK", false},
    {"STAR, direct", BASES[3], directTo("OSMAN"), "OSMAN", false},
    {"STAR, hold", BASES[3], HOLD_HERE, "WPT01", false},
    {"approach transition, TF", BASES[4], "", "NEBOR", true},
    {"approach transition, direct", BASES[4], directTo("KIRAS"), "KIRAS", true},
    {"approach transition, hold", BASES[4], HOLD_HERE, "WPT01", true},
    {"final approach, CF", BASES[5], "", "TALIF", false},
    {"go-around, CA", BASES[6], "", "(3000)", false, true},
    {"go-around, DF", BASES[7], "", "OSMAN", false, true},
    {"go-around, direct", BASES[6], directTo("OSMAN"), "OSMAN", false, true},
};

// The cruise whose routes are the references: on the plan the flight was
// placed with (SOV1B with I05, or with I23 by OSMAN), or on the company route
// without an arrival.
const Start& CRUISE = STARTS[0];
const Start& CRUISE_TO_I23 = STARTS[3];
const Start CRUISE_WITHOUT_AN_ARRIVAL = {"cruise without an arrival, TF", BASES[8], "", "KAT", false};

// ---- The changes ------------------------------------------------------------

// Keys on XTAL's ARRIVALS loaded again (DEP/ARR INDEX 2R): STARs SOV1B 1L,
// SOV1C 2L; approaches I05 1R, I23 2R, runways 05 3R, 23 4R; a chosen
// approach's transitions KIRAS and OSMAN on the lines after it, a chosen
// STAR's transition KAT on 2L.
struct Change {
    const char* name;
    std::vector<const char*> keys;
};

const Change CHANGES[] = {
    {"I23", {"2R"}},
    {"I23 by OSMAN", {"2R", "3R"}},
    {"I23 by KIRAS", {"2R", "2R"}},
    {"I23, SOV1C, by KIRAS", {"2R", "2L", "2R"}},
    {"I23, SOV1C", {"2R", "2L"}},
    {"SOV1C", {"2L"}},
    {"SOV1C, I23 by KIRAS", {"2L", "1R", "2R"}},
    {"SOV1C, I23", {"2L", "1R"}},
    {"SOV1C by KAT", {"2L", "2L"}},
    {"runway 23", {"4R"}},
    {"runway 23, SOV1C", {"4R", "2L"}},
    {"SOV1C, runway 23", {"2L", "2R"}},
    {"runway 05", {"3R"}},
    {"I05 again", {"1R"}},
    {"SOV1B again", {"1L"}},
    {"SOV1B by KAT", {"1L", "2L"}},
    {"SOV1B, I05 again", {"1L", "1R"}},
};

// ---- What a change leaves ---------------------------------------------------

struct LegFlown {
    int index = -1;
    std::string fix;
    std::vector<PathSegment> path;
    int piece = 0;
    bool hold = false;
    HoldRecord holding;
};

LegFlown legFlown(const FlightPlan& plan) {
    LegFlown l;
    l.index = plan.activeLegIndex;
    if (l.index < 0 || l.index >= plan.legCount()) return l;
    const FlightPlanLeg& leg = plan.legs[l.index];
    l.fix = leg.wpt.ident;
    l.path = leg.path;
    l.piece = leg.carriedValue;
    l.hold = leg.isHold();
    l.holding = leg.holding;
    return l;
}

double apartNm(double lat1, double lon1, double lat2, double lon2) {
    return host::distanceNm({lat1, lon1}, {lat2, lon2});
}

// NM the line LNAV flies moved: the piece of the leg's path flown after the
// change against the same piece before it, its ends off the old line (a
// straight piece may start or end elsewhere along it: the turn flown before
// it, or the turn onto a new next leg), or an arc's centre and radius.
double legMovedNm(const LegFlown& before, const LegFlown& after) {
    // A hold keeps its fix, inbound course and turns; its size follows the
    // speed predicted there.
    if (before.hold || after.hold) {
        const HoldRecord& a = before.holding;
        const HoldRecord& b = after.holding;
        if (before.fix != after.fix || !after.hold || a.rightTurns != b.rightTurns) return 99;
        return apartNm(a.cornerLatitude[1], a.cornerLongitude[1], b.cornerLatitude[1], b.cornerLongitude[1]) +
               std::fabs(headingDelta(float(a.inboundCourse), float(b.inboundCourse))) / 60.0;
    }
    const int flown = after.piece;
    if (before.fix != after.fix || flown < before.piece || flown < 0 || flown >= int(before.path.size()) ||
        flown >= int(after.path.size()))
        return 99;
    const PathSegment& a = before.path[flown];
    const PathSegment& b = after.path[flown];
    if (a.turnDirection != b.turnDirection) return 99;
    if (a.turnDirection != TURN_NONE)
        return apartNm(a.centreLatitude, a.centreLongitude, b.centreLatitude, b.centreLongitude) +
               std::fabs(a.radius - b.radius);
    double moved = 0;
    for (const auto& [latitude, longitude] : {std::pair{b.startLatitude, b.startLongitude},
                                              std::pair{b.endLatitude, b.endLongitude}}) {
        double cross = 0, along = 0;
        gcCrossTrack(a.startLatitude, a.startLongitude, a.endLatitude, a.endLongitude, latitude, longitude, cross,
                     along);
        moved = std::max(moved, std::fabs(cross));
    }
    return moved;
}

// Fixes that stand twice in a row from the leg flown on, or with only a
// discontinuity between (a hold after its own fix is its fix's).
int fixesTwice(const FlightPlan& plan) {
    int twice = 0;
    const FlightPlanLeg* last = nullptr;
    for (int i = std::max(plan.activeLegIndex, 0); i < plan.legCount(); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        if (!leg.isRegularLeg()) continue;
        if (last && !leg.isHold() && (last->wpt.ident == leg.wpt.ident || samePosition(last->wpt, leg.wpt))) ++twice;
        last = &leg;
    }
    return twice;
}

std::string identOf(const std::string& text) { return text.substr(0, text.rfind(' ')); }

// Legs of `a` that differ from `b`, place by place.
int differing(std::vector<std::string>::const_iterator a, std::vector<std::string>::const_iterator aEnd,
              std::vector<std::string>::const_iterator b, std::vector<std::string>::const_iterator bEnd) {
    int apart = 0;
    for (; a != aEnd || b != bEnd; ++apart) {
        if (a != aEnd && b != bEnd && *a == *b) --apart;
        if (a != aEnd) ++a;
        if (b != bEnd) ++b;
    }
    return apart;
}

// How many legs at the start of `after` stood there before the change, or
// are discontinuities.
std::size_t legsKeptBefore(const std::vector<std::string>& after, const std::vector<std::string>& before) {
    std::size_t kept = 0;
    while (kept < after.size() &&
           (after[kept] == "--" || std::find(before.begin(), before.end(), after[kept]) != before.end()))
        ++kept;
    return kept;
}

// A leg's parts as LEGS shows them.
std::string speedOf(const std::string& text) {
    const std::size_t space = text.rfind(' '), slash = text.rfind('/');
    return text.substr(space + 1, slash - space - 1);
}
std::string altitudeOf(const std::string& text) { return text.substr(text.rfind('/') + 1); }

// The route after the leg flown against the cruise's from its active leg
// on: from the leg flown's fix on where the cruise has it before its runway
// (the route and the procedures may both hold it: from either); else the
// end of the cruise's route after a discontinuity or legs that stood there
// before the change. The legs that differ from the closest. Joined there
// after a discontinuity, the first fix may be one the cruise meets twice and
// keeps once with the STAR's speed: with the STAR flown and left behind, the
// procedure's own leg there stands without it.
int legsApartFromTheCruise(const std::vector<std::string>& after, const std::string& flownFix,
                           const std::vector<std::string>& before, const std::vector<std::string>& cruise) {
    int best = -1;
    bool runway = false;
    for (std::size_t k = 0; k < cruise.size(); ++k) {
        runway = runway || cruise[k].rfind("RW", 0) == 0;
        if (cruise[k] == "--" || identOf(cruise[k]) != flownFix || runway) continue;
        const int apart = differing(after.begin(), after.end(), cruise.begin() + k + 1, cruise.end());
        if (best < 0 || apart < best) best = apart;
    }
    if (best >= 0) return best;
    const std::size_t kept = legsKeptBefore(after, before);
    for (std::size_t m = 0; m <= kept; ++m)
        for (std::size_t j = 0; j <= cruise.size(); ++j) {
            std::vector<std::string> tail(cruise.begin() + j, cruise.end());
            const bool joined = m > 0 && m < after.size() && after[m - 1] == "--" && !tail.empty() &&
                                identOf(tail.front()) == identOf(after[m]) &&
                                altitudeOf(tail.front()) == altitudeOf(after[m]) && speedOf(after[m]).empty();
            if (joined) tail.front() = after[m];
            const int apart = differing(after.begin() + m, after.end(), tail.begin(), tail.end());
            if (best < 0 || apart < best) best = apart;
        }
    return best;
}

// The procedures' legs followed by legs that stood, met at a common fix as
// the route meets it: the later leg stays, with the earlier's altitude
// constraint when it has none of its own.
std::vector<std::string> joinedAtCommonFix(std::vector<std::string> procedures,
                                           std::vector<std::string>::const_iterator standing,
                                           std::vector<std::string>::const_iterator standingEnd) {
    if (!procedures.empty() && standing != standingEnd && procedures.back() != "--" &&
        identOf(procedures.back()) == identOf(*standing)) {
        const std::string own = altitudeOf(*standing);
        const std::string altitude = own.empty() ? altitudeOf(procedures.back()) : own;
        procedures.back() = identOf(*standing) + " " + speedOf(*standing) + "/" + altitude;
        ++standing;
    }
    procedures.insert(procedures.end(), standing, standingEnd);
    return procedures;
}

// The route the same keys give in the cruise from its active leg on, and
// where the procedures they chose leave the route flown before them.
struct CruiseRoute {
    std::vector<std::string> legs;
    std::size_t procedures = 0;
};

// Where the leg flown is off the cruise's route (a hold made here, or the
// missed approach after a go-around, which erased the approach flown and the
// STAR before it), the route after it against the procedures the keys
// choose as the cruise builds them on the route without an arrival: from
// the leg flown's fix on where they hold it, else from where they leave the
// route, after a discontinuity or legs that stood there before the change;
// then any legs that stood at the end, met at a common fix. The legs that
// differ from the closest.
int legsApartFromTheProcedures(const std::vector<std::string>& after, const std::string& flownFix,
                               const std::vector<std::string>& before, const CruiseRoute& alone) {
    const std::vector<std::string>& legs = alone.legs;
    std::vector<std::vector<std::string>> procedures;
    for (std::size_t k = alone.procedures; k < legs.size(); ++k)
        if (legs[k] != "--" && identOf(legs[k]) == flownFix) procedures.emplace_back(legs.begin() + k + 1, legs.end());
    const std::size_t starts = procedures.size();
    if (alone.procedures < legs.size()) procedures.emplace_back(legs.begin() + alone.procedures, legs.end());
    int best = -1;
    for (std::size_t p = 0; p < procedures.size(); ++p)
        for (std::size_t m = 0; m <= (p < starts ? 0 : legsKeptBefore(after, before)); ++m)
            for (std::size_t s = 0; s <= before.size(); ++s) {
                const std::vector<std::string> route =
                    joinedAtCommonFix(procedures[p], before.begin() + s, before.end());
                const int apart = differing(after.begin() + m, after.end(), route.begin(), route.end());
                if (best < 0 || apart < best) best = apart;
            }
    return best;
}

std::string constraintText(const VnavRecord& vnav) {
    if (!vnav.altitudeValid) return "";
    return std::to_string(vnav.altitude) + (vnav.altitudeType == ALTITUDE_AT_OR_ABOVE   ? "A"
                                            : vnav.altitudeType == ALTITUDE_AT_OR_BELOW ? "B"
                                                                                        : "");
}

// The procedures' legs ahead, up to the runway, whose altitude constraint
// on LEGS is none the database gives them in the procedures chosen.
int constraintsNotTheDatabases(Fms& fms) {
    const FlightPlan& plan = fms.route.actFpl;
    const PerfData& p = fms.actPerf;
    std::vector<TerminalLegRecord> rows;
    const Runway runway = plan.destRwy.kind == WAYPOINT_RUNWAY ? plan.destRwy : Runway();
    fms.getStarIapLegs(p.arrIcao, runway, p.star, p.starTransition, p.iap, p.iapFull, p.iapTransition, rows);
    std::map<std::string, std::vector<std::string>> given;
    for (const TerminalLegRecord& row : rows) {
        if (row.fixId == 0 || row.procKind == PROC_MISSED_APPROACH || row.altitudeText == "MAP") continue;
        Waypoint fix;
        fms.getWaypointInfo(row.fixId, fix);
        given[fix.ident].push_back(row.altitudeText);
    }
    int wrong = 0;
    for (const auto& [ident, texts] : given) {
        for (int i = std::max(plan.activeLegIndex, 0); i < plan.legCount(); ++i) {
            const FlightPlanLeg& leg = plan.legs[i];
            if (leg.wpt.kind == WAYPOINT_RUNWAY) break;
            if (leg.isHold() || leg.wpt.ident != ident || leg.trmLeg.procKind == PROC_ENROUTE) continue;
            if (std::find(texts.begin(), texts.end(), constraintText(leg.vnav)) == texts.end()) ++wrong;
            break;
        }
    }
    return wrong;
}

bool vnavMessageShown(const Fms& fms) {
    for (const char* text : {"PATH DES NOT AVAILABLE", "UNABLE NEXT ALTITUDE", "DES PATH UNACHIEVABLE",
                             "VNAV DISCONNECT", "DRAG REQUIRED"})
        if (messageShown(fms, text)) return true;
    return false;
}

// In the descent, the path to the first descent constraint laid: the DES
// page's target and VERT DEV. Before it VNAV flies the climb or the cruise,
// and a path that cannot be laid is told before the top of descent.
bool vnavPathLaid(const Fms& fms) {
    if (!fms.actPerf.descentPhase) return true;
    return fms.route.actFpl.descentStartFound && fms.actVnav.verticalDeviation != VNAV_DEVIATION_UNKNOWN;
}

struct Outcome {
    std::vector<std::string> after;   // the legs after the leg flown
    std::vector<std::string> before;  // the same before the change
    std::vector<std::string> fromFlown;  // the legs from the leg flown on
    std::vector<std::string> fromFlownBefore;  // the same before the change
    std::string flownFix;
    int fixesTwice = 0;
    int constraintsWrong = 0;
    double legMoved = 0;
    double vnavSilent = 0;  // s after EXEC without the path or a message
    int modesLeft = 0;      // frames without LNAV, or VNAV untold, engaged before
    bool startHeld = true;
    std::string startWhy;
};

constexpr double WATCHED_AFTER_EXEC = 3.0;  // s

Outcome makeTheChange(const Start& start, const Change& change) {
    Outcome o;
    LoadedFlight f(baseFlight(start.base), true);
    Fms& fms = f.fms();
    Autopilot& ap = *f.aircraft()->autopilot();
    f.run(start.crew + "run 1\n");
    const FlightPlan& plan = fms.route.actFpl;
    const LegFlown flown = legFlown(plan);
    if (flown.fix != start.active) {
        o.startHeld = false;
        o.startWhy = "the leg flown is " + flown.fix + ", not " + start.active + ": " +
                     joined(legTexts(plan, plan.activeLegIndex));
    }
    const bool lnav = ap.rollMode == ROLL_LNAV, vnav = ap.pitchMode == PITCH_VNAV;
    f.run(std::string(kXtalArrivals) + arrivalKeys(change.keys, false));
    const LegFlown beforeExec = legFlown(plan);
    o.before = legTexts(plan, plan.activeLegIndex + 1);
    o.fromFlownBefore = legTexts(plan, plan.activeLegIndex);
    f.run("cdu key EXEC\n");
    bool settled = false;
    for (double t = 0; t < WATCHED_AFTER_EXEC; t += 0.05) {
        f.bed.frame(0.05);
        // VNAV leaves, saying so, for a new constraint beyond the MCP altitude.
        if ((lnav && ap.rollMode != ROLL_LNAV) ||
            (vnav && ap.pitchMode != PITCH_VNAV && !messageShown(fms, "VNAV DISCONNECT")))
            ++o.modesLeft;
        settled = settled || vnavPathLaid(fms) || vnavMessageShown(fms);
        if (!settled) o.vnavSilent = t + 0.05;
        if (std::fabs(t - 0.2) < 0.01) o.legMoved = legMovedNm(beforeExec, legFlown(plan));
    }
    o.flownFix = legFlown(plan).fix;
    o.after = legTexts(plan, plan.activeLegIndex + 1);
    o.fromFlown = legTexts(plan, plan.activeLegIndex);
    o.fixesTwice = fixesTwice(plan);
    o.constraintsWrong = constraintsNotTheDatabases(fms);
    return o;
}

// The route the same keys give in a cruise, made once a process.
const CruiseRoute& cruiseRoute(const Start& cruise, const Change& change) {
    static std::map<std::string, CruiseRoute> routes;
    const std::string key = std::string(cruise.name) + " / " + change.name;
    auto found = routes.find(key);
    if (found != routes.end()) return found->second;
    const Outcome o = makeTheChange(cruise, change);
    CruiseRoute& route = routes[key];
    route.legs = o.fromFlown;
    while (route.procedures < route.legs.size() && route.procedures < o.fromFlownBefore.size() &&
           route.legs[route.procedures] == o.fromFlownBefore[route.procedures])
        ++route.procedures;
    return route;
}

struct SweepCase {
    const Start* start;
    const Change* change;
};

std::string caseName(const SweepCase& c) { return std::string(c.start->name) + " / " + c.change->name; }

// CTest flies the changes that broke the route in the descent (I23 with
// SOV1C by KIRAS, and I23 then SOV1C) on the leg to SOVIL, on a direct leg
// and in a hold there, and in the cruise, where their routes come from; and
// two corners: SOV1B chosen again there (the approach standing) and SOV1C by
// KAT in the cruise (the STAR's first fix met by its transition's last).
bool flownInCi(const SweepCase& c) {
    const std::string start = c.start->name, change = c.change->name;
    const bool descentCases = change == "I23, SOV1C, by KIRAS" || change == "I23, SOV1C";
    const bool cruiseOrDescent = start == "cruise, TF" || start.rfind("descent", 0) == 0;
    return (descentCases && cruiseOrDescent) || (start == "descent, TF" && change == "SOV1B again") ||
           (start == "cruise, TF" && (change == "SOV1C by KAT" || change == "SOV1B again"));
}

std::vector<SweepCase> sweepCases() {
    std::vector<SweepCase> cases;
    for (const Start& s : STARTS)
        for (const Change& c : CHANGES)
            if (sweepWholeGrid() || flownInCi({&s, &c})) cases.push_back({&s, &c});
    return cases;
}

std::string testName(const testing::TestParamInfo<SweepCase>& info) {
    std::string name;
    for (char ch : caseName(info.param))
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
}

}  // namespace

class ProcedureSweepChanges : public testing::TestWithParam<SweepCase> {};

TEST_P(ProcedureSweepChanges, KeepTheRouteTheLegFlownAndThePath) {
    const SweepCase& c = GetParam();
    const Outcome o = makeTheChange(*c.start, *c.change);
    ASSERT_TRUE(o.startHeld) << o.startWhy;
    // After a go-around the plan flown is its missed approach, the cruise's
    // approach and the STAR before it gone: the procedures alone are its
    // reference. In a hold made here, the closer of the two (in a hold on the
    // approach's transition its first fix lies behind, and a STAR chosen
    // again keeps its own leg there, not the transition's).
    const CruiseRoute& cruise = cruiseRoute(c.start->approachByOsman ? CRUISE_TO_I23 : CRUISE, *c.change);
    int apart = c.start->afterGoAround ? -1 : legsApartFromTheCruise(o.after, o.flownFix, o.before, cruise.legs);
    const CruiseRoute* alone = nullptr;
    if (c.start->offTheCruisesRoute() && apart != 0) {
        alone = &cruiseRoute(CRUISE_WITHOUT_AN_ARRIVAL, *c.change);
        const int fromAlone = legsApartFromTheProcedures(o.after, o.flownFix, o.before, *alone);
        if (apart < 0 || fromAlone < apart) apart = fromAlone;
    }
    const std::string broken = reportSweepCase(
        "procedures", caseName(c),
        {{"fixes twice", double(o.fixesTwice), 0},
         {"constraints not the database's", double(o.constraintsWrong), 0},
         {"legs apart from the cruise's", double(apart), 0},
         {"leg flown moved NM", o.legMoved, 0.01},
         {"VNAV silent s", o.vnavSilent, 1.0},
         {"LNAV or VNAV left untold frames", double(o.modesLeft), 0}});
    EXPECT_TRUE(broken.empty()) << caseName(c) << ":\n"
                                << broken << "flown " << o.flownFix << ", then " << joined(o.after)
                                << "\nthe cruise's: " << joined(cruise.legs)
                                << (alone ? "\nthe procedures alone: " + joined(alone->legs) : "")
                                << "\nbefore: " << joined(o.before);
}

INSTANTIATE_TEST_SUITE_P(ProcedureSweep, ProcedureSweepChanges, testing::ValuesIn(sweepCases()), testName);
