#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "host/world/Earth.h"
#include "nav/FlightPlan.h"
#include "tests/flight/SweepReport.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/NavDbFixture.h"
#include "tests/support/RouteBuilder.h"
#include "tests/support/ScenarioRun.h"

// The present position against the great circle from a to b, measured in the
// world's own geometry: NM right of it (negative left) and along it from a.
struct WorldLinePosition {
    double crossTrack = 0;
    double alongTrack = 0;
};
inline WorldLinePosition worldOnLine(const host::GeoPoint& a, const host::GeoPoint& b, const host::GeoPoint& p) {
    const double r = host::kEarthRadiusNm;
    const double d = host::distanceNm(a, p) / r;
    const double angle = (host::courseDeg(a, p) - host::courseDeg(a, b)) * host::kDegToRad;
    const double x = std::asin(std::sin(d) * std::sin(angle));
    double along = std::acos(std::clamp(std::cos(d) / std::cos(x), -1.0, 1.0)) * r;
    if (std::cos(angle) < 0) along = -along;
    return {x * r, along};
}

// A path segment's ends and its turn's centre as world points.
inline host::GeoPoint startOf(const PathSegment& s) { return {s.startLatitude, s.startLongitude}; }
inline host::GeoPoint endOf(const PathSegment& s) { return {s.endLatitude, s.endLongitude}; }
inline host::GeoPoint centreOf(const PathSegment& s) { return {s.centreLatitude, s.centreLongitude}; }
// The first piece of a path that turns; its size when none does.
inline std::size_t firstTurn(const std::vector<PathSegment>& path) {
    std::size_t turn = 0;
    while (turn < path.size() && path[turn].turnDirection == TURN_NONE) ++turn;
    return turn;
}

// A turn onto a straight line, watched frame by frame from the world's true
// position, NM: the farthest outside the path (beyond the arc while abeam
// it, beyond the line on the turn's outer side); the last place along the
// line more than 0.1 NM off it; the farthest off it from 3 NM along on.
// LNAV's capture of a line lays no arc: its turn has a direction and no
// radius, and only the line is watched.
struct TurnOntoLineWatch {
    PathSegment arc;
    host::GeoPoint lineStart, lineEnd;
    double outside = 0, within = 0, settled = 0;
    bool lineReached = false;
    // Of the last position seen: degrees round the arc from its start (its
    // sweep's sign), and whether that lies within the arc's sweep.
    double swept = 0;
    bool abeam = false;

    void see(const host::GeoPoint& p) {
        const WorldLinePosition x = worldOnLine(lineStart, lineEnd, p);
        outside = std::max(outside, arc.turnDirection == TURN_RIGHT ? -x.crossTrack : x.crossTrack);
        if (arc.radius > 0) {
            swept = headingDelta(float(arc.startBearing), float(host::courseDeg(centreOf(arc), p)));
            abeam = arc.sweep >= 0 ? swept >= 0 && swept <= arc.sweep : swept <= 0 && swept >= arc.sweep;
        }
        if (abeam) outside = std::max(outside, host::distanceNm(centreOf(arc), p) - arc.radius);
        if (x.alongTrack < 0) return;
        lineReached = true;
        if (std::fabs(x.crossTrack) > 0.1) within = x.alongTrack;
        if (x.alongTrack >= 3) settled = std::max(settled, std::fabs(x.crossTrack));
    }
};

// The crew's invariants of a flight in LNAV, watched frame by frame from the
// moment LNAV is first engaged (call see() after every frame):
// - LNAV, once engaged, stays engaged unless the crew leaves it (say so with
//   crewLeavesLnav), the route ends or reaches a discontinuity, or LNAV
//   still holds the heading it was engaged on beyond 3 NM off a leg (not an
//   intercept leg's) that heading no longer meets, whatever message is
//   posted; the roll hold that follows LNAV is left wings level;
// - each turn (one side's bank beyond 10 degrees) is one roll in, a steady
//   bank and one roll out, with at most one correction of no more than 10
//   degrees (a fall and rise again of the bank by 4 degrees or more, or a
//   smaller bank to either side after the turn); the bank reverses only
//   where the laid path asks it to: a turn of the path the other way, the
//   turn towards a line before the turn onto it (LNAV's own intercept), a
//   route changed by the crew, LNAV engaged while banked (a capture begun
//   inside its lead is one turn onto its line, not a swing back through it);
// - the track never turns more than 30 degrees beyond what the path needs,
//   counted on from piece to piece (no circling, no S-turn, no turn the
//   wrong way);
// - the bank within LNAV's limit at the speed flown, and no arc asking
//   more than it at the ground speed flown (a turn laid for a slower speed
//   or less wind behind);
// - once on a straight line of the path (within the bound and along it),
//   never farther off than the bound, 0.1 NM (0.13 NM at FL350 and above),
//   nor, along a line approached and never reached, farther off it (a line
//   crossed was reached: what is left beyond it is an overshoot);
//   never more than 0.15 NM beyond a line after a turn or capture onto it,
//   plus, for a capture begun inside its lead, the overshoot a turn at
//   LNAV's bank limit needs from where it began (the first line after an
//   intercept leg's fix excepted: no turn is laid before that fix);
// - every fix sequenced once, in order, and only once reached: abeam it or
//   in the turn laid at it, a bypassed fix where the way laid past it
//   reaches the leg's share of it, and the next leg's way, the same, not
//   moved from under the aircraft (a route the crew changes starts the count
//   anew).
class LnavWatch {
public:
    // Watches every frame the bed runs from now on, whatever runs it (a
    // scenario's run, flyUntil, a frame), until it is destroyed.
    explicit LnavWatch(TestBed& bed);
    ~LnavWatch();
    LnavWatch(const LnavWatch&) = delete;
    LnavWatch& operator=(const LnavWatch&) = delete;
    // The crew leaves LNAV now (a mode pressed, the autopilot disengaged).
    void crewLeavesLnav() { crewLeft_ = true; }
    // LNAV flies a straight line of the path now, and has come onto it.
    bool onLine() const { return lastRollMode_ == ROLL_LNAV && line_ && lineOn_; }

    // The figures against their bounds, larger worse; the text of those
    // broken (empty when all held); the same with the case's own figures,
    // the case reported to the sweep.
    std::vector<SweepFigure> figures() const;
    std::string broken() const;
    std::string report(const std::string& law, const std::string& caseName,
                       const std::vector<SweepFigure>& more = {}) const;

    bool engaged = false;  // LNAV was engaged at some time
    int drops = 0;         // LNAV left, not by the crew, where it need not
    double bankedAfterDrop = 0;  // degrees, the roll hold's bank once settled after LNAV left
    int reversals = 0, reversalsAllowed = 0;
    int corrections = 0;          // the most in one turn
    double correctionSize = 0;    // degrees of bank, the largest
    double headingBeyond = 0;     // degrees beyond the path's need
    double bankOverLimit = -90;   // degrees, the bank less LNAV's limit at its worst
    // Degrees, the bank the arc flown asks for less LNAV's limit at its worst.
    double arcBankOverLimit = -90;
    double offLine = 0;           // NM, off a line once on it
    double neverReached = 0;      // NM, off a line flown along and left before it was reached
    double beyondLine = 0;        // NM beyond a line, less a late capture's own overshoot
    double lateCaptureNeed = 0;   // NM, that overshoot at its largest
    int sequencingFaults = 0;
    double onLineBound = 0.1;     // NM, 0.13 at FL350 and above

    static constexpr double BEYOND_BOUND = 0.15;        // NM
    static constexpr double HEADING_BOUND = 30.0;       // degrees
    static constexpr double CORRECTION_BOUND = 10.0;    // degrees
    static constexpr double BANK_TOLERANCE = 0.5;       // degrees over the limit, the roll's own overshoot
    static constexpr double ARC_BANK_TOLERANCE = 0.1;   // degrees an arc asks over the limit
    static constexpr double DROPPED_BANK_BOUND = 5.0;   // degrees, the roll hold's once LNAV has left

private:
    void see();
    // The straight line LNAV flies now, or none (a turn, a hold's turn, an arc).
    bool onStraight() const;
    void newPiece();
    // The turn the present piece of the path is (+1 right, -1 left, 0 none).
    int turnOfPiece() const;
    // The path asks for a turn that way next: against the one before, a
    // reversal of its own.
    void expectTurn(int side);
    void watchBank(double bank);
    // LNAV left where it has to: the route's end, a discontinuity, a
    // heading it was engaged on that no longer meets its line.
    bool dropAccepted() const;
    // The leg's fix reached (abeam it, or in the turn that ends it) as it is
    // sequenced.
    bool fixReached(int index) const;
    // NM the present line was approached to, along it, without reaching it
    // (0 once reached).
    double approachedOff() const;

    TestBed& bed_;
    std::function<void()> before_;  // the simulator's watch before this one
    bool crewLeft_ = false;
    bool droppedUnasked_ = false;  // LNAV left of itself: the track is still watched
    // LNAV left not by the crew (accepted or not), and when (ms).
    bool dropped_ = false;
    std::int32_t droppedAt_ = 0;
    // The heading LNAV was engaged on, and whether it holds it still.
    double engageHeading_ = 0;
    bool onEngageHeading_ = false;
    int lastRollMode_ = 0;
    std::string planSignature_;
    int activeLeg_ = -1, piece_ = -1, holdPhase_ = -1, holdEntered_ = -1, entryFlown_ = -1, arc_ = -1;
    double lastDesiredTrack_ = 0;
    // The track error the path imposes, shrinking as the aircraft takes it up;
    // the desired track as the last piece ended; a fresh start of it.
    double need_ = 0;
    double pieceTrack_ = 0;
    bool restartNeed_ = true;
    // The present line: its approach side (+1 from its right, 0 unknown),
    // whether the aircraft has been on it, and the overshoot its capture
    // needs.
    bool line_ = false, lineOn_ = false;
    double closest_ = -1;  // NM, the nearest along it before reaching it (-1: none)
    bool lineCrossed_ = false;  // been past it from its approach side
    double lineOffset_ = 0;  // NM off it last seen
    bool lineExempt_ = false;
    bool freshPending_ = false;  // a new piece, taken up once the module has run
    std::int32_t freshAt_ = 0;   // the module's time (ms) the new piece was seen at
    bool relaidTurn_ = false;    // the route changed by the crew, its first piece not yet taken up
    // The active leg's fix, and whether the aircraft was in the turn that
    // ends its leg, as last seen; the fix of that turn when the crew changed
    // the route in it (none: changed elsewhere).
    std::string activeIdent_, turnFixAtChange_;
    bool inEndTurn_ = false;
    int exemptLeg_ = -1;  // the leg after an intercept leg's fix
    // Where the active leg's last straight piece began a frame ago: the way
    // laid to its fix, as LNAV flew it before the sequencing laid it again.
    int wayLeg_ = -1;
    double wayLatitude_ = 0, wayLongitude_ = 0;
    // A bypassed active leg a frame ago: the point of the way laid past its
    // fix where the leg's share of that way ends, and the way's course there.
    int shareLeg_ = -1;
    double shareLatitude_ = 0, shareLongitude_ = 0, shareCourse_ = 0;
    // Flying the first piece after a bypassed fix sequenced, and how far off
    // the way the aircraft stood then, NM.
    bool bypassSequenced_ = false;
    double bypassOff_ = 0;
    int lineSide_ = 0;
    double lineNeed_ = 0;
    // The bank: the present stretch of one side's bank, whether it is a
    // turn, its extremes; the side of the last turn and its corrections; the
    // side of the path's last turn.
    int stretchSide_ = 0, turnSide_ = 0, expectedSide_ = 0;
    bool stretchIsTurn_ = false, falling_ = false;
    double peak_ = 0, trough_ = 0;
    int turnCorrections_ = 0;
};

// The watch's invariants held, each broken one named with the case.
inline void expectWatchHeld(const LnavWatch& watch, const std::string& caseName) {
    EXPECT_EQ(watch.broken(), "") << caseName;
}

// With LOGIC_SWEEP_TRACE naming a folder, the case's flight is traced there
// as simhost traces one (CASE.csv, its blanks as '-', for scripts/plot).
void traceSweepCase(TestBed& bed, const std::string& caseName);

// A leg to a fix exactly at the place (an entered latitude/longitude keeps
// only tenths of a minute), to be appended to the plan.
inline FlightPlanLeg fixLegAt(const host::GeoPoint& p, const std::string& ident, const FlightPlan& plan) {
    FlightPlanLeg leg;
    leg.wpt.kind = WAYPOINT_FIX;
    leg.wpt.ident = ident;
    leg.wpt.databaseId = 6000 + plan.legCount();
    leg.wpt.latitude = p.latitude;
    leg.wpt.longitude = p.longitude;
    return leg;
}

// The FMS flying its route closed loop in the simulator's world: CMD A with
// LNAV and ALT HOLD at 8000 ft and 250 kt, the A/T holding the speed, the
// IRSs without drift ("IRS"/"enableDrift" 0), calm or in a uniform wind.
// The FMS does not compute its own position yet (position updating): until
// it does, the test hands it the world's true position before every frame.
class LnavFlightBed : public EngagedBed {
public:
    // extraSql: lines of the test's added to the fixture navigation database.
    LnavFlightBed(const host::GeoPoint& start, double heading, double windFrom = 0, double windKnots = 0,
                  const std::string& extraSql = "")
        : EngagedBed({250, 8000, heading}, true, {{"IRS/enableDrift", "0"}},
                     [&](TestBed& b) {
                         if (!extraSql.empty()) b.navDatabase(buildNavDb(b.folder(), extraSql));
                     }),
          fms(*aircraft->fms()) {
        char text[160];
        std::snprintf(text, sizeof text, "fly 8000 250 %.6f %.9f %.9f\nwind %.1f %.1f\n", heading, start.latitude,
                      start.longitude, windFrom, windKnots);
        const ScenarioOutcome placed = runScenario(bed, text);
        EXPECT_TRUE(placed.ok) << placed.error;
        ap->setMcpAltitude(8000);
        ap->setMcpIas(250);
        ap->pressAltHold();
        frame();
    }

    host::GeoPoint here() { return world().flight.state.position; }
    FlightPlan& act() { return fms.route.actFpl; }
    // The route's start: XALP to XBRV, legs to be added, planned at the
    // ground speed flown.
    RouteBuilder route() {
        RouteBuilder b(fms);
        b.origin("XALP").destination("XBRV");
        fms.route.modFpl.defaultSpeed = PLANNED_SPEED;
        return b;
    }
    // The legs' planned speed, from which their turns and holds are laid
    // out: 250 kt at 8000 ft is about 283 kt over the ground, 303 kt with
    // 20 kt behind. (The predictions will plan it; until they do, the plan's
    // default speed is every leg's.)
    static constexpr std::int32_t PLANNED_SPEED = 300;
    FlightPlanLeg fixLeg(const host::GeoPoint& p, const std::string& ident) {
        return fixLegAt(p, ident, fms.route.modFpl);
    }

    void frame() {
        fmsPosition.latitude = here().latitude;
        fmsPosition.longitude = here().longitude;
        fmsPosition.valid = 1;
        bed.frame(0.05);
    }
    // Runs until done() or the time is up; calls each() after every frame.
    template <class Done, class Each>
    double fly(double seconds, Done done, Each each) {
        double t = 0;
        while (t < seconds && !done()) {
            frame();
            t += 0.05;
            each();
        }
        return t;
    }
    // The flight starts on this leg of the route just executed.
    void startOn(int legIndex) {
        fms.route.actFpl.activeLegIndex = fms.route.modFpl.activeLegIndex = legIndex;
    }
    bool engageLnav() {
        frame();
        ap->pressLnav();
        frame();
        return ap->rollMode == ROLL_LNAV;
    }
    // The CDU's message line.
    std::string messageLine() {
        fms.renderPage();
        std::string text;
        for (int c = 0; c < CDU_COLUMNS; ++c) text += char(cduScreen[SCRATCHPAD_ROW * CDU_COLUMNS + c].character);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        while (!text.empty() && text.front() == ' ') text.erase(text.begin());
        return text;
    }

    Fms& fms;
};
