#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "nav/FlightPlanLeg.h"
#include "nav/Ils.h"
#include "nav/LegArrivals.h"
#include "nav/LegWalks.h"
#include "nav/PathSegment.h"
#include "nav/RouteRow.h"
#include "nav/Runway.h"
#include "nav/Waypoint.h"

namespace platform::os {
class IniDocument;
}

// Altitude returned by the constraint queries when there is none, feet.
inline constexpr std::int32_t NO_ALTITUDE_CONSTRAINT = 100000;

// A saved plan holds at most this many legs; a larger count in a damaged
// saved flight is cut to it.
inline constexpr std::int32_t MAX_SAVED_LEGS = 10000;

// The plan's own numbers as saved ("%s.data"). The first eight bytes carry
// nothing and are never read back; they stay zero.
struct FlightPlanBlock {
    std::uint32_t reserved = 0;
    std::uint32_t padding = 0;
    std::int32_t defaultSpeed = 250;  // kt
    std::int32_t activeLegIndex = 0;
    std::int32_t destinationLegIndex = 0;
    std::int32_t descentStartIndex = 0;
    double totalDistance = 0.0;  // NM, first leg to destination
    double flownDistance = 0.0;  // NM, the legs sequenced so far as they now are
    double timeToGo = 0.0;       // seconds, active leg to destination leg
    float destinationFuel = 0.0f;         // lb left at the destination, by the last prediction
    float plannedDestinationFuel = 0.0f;  // the same, by the last prediction on the ground
    float fuelBurned = 0.0f;        // on the legs sequenced so far
    float defaultPathAngle = 3.0f;  // degrees
    std::uint8_t changed = 0;
    std::uint8_t destinationFound = 0;
    std::uint8_t descentStartFound = 0;
    std::uint8_t recomputationSuspended = 0;  // batch loading
    std::int32_t nextActiveOffset = -1;

    bool operator==(const FlightPlanBlock&) const = default;
};
static_assert(sizeof(FlightPlanBlock) == 72, "plan block size");
static_assert(offsetof(FlightPlanBlock, defaultSpeed) == 8, "plan block layout");
static_assert(offsetof(FlightPlanBlock, activeLegIndex) == 12, "plan block layout");
static_assert(offsetof(FlightPlanBlock, destinationLegIndex) == 16, "plan block layout");
static_assert(offsetof(FlightPlanBlock, descentStartIndex) == 20, "plan block layout");
static_assert(offsetof(FlightPlanBlock, totalDistance) == 24, "plan block layout");
static_assert(offsetof(FlightPlanBlock, flownDistance) == 32, "plan block layout");
static_assert(offsetof(FlightPlanBlock, timeToGo) == 40, "plan block layout");
static_assert(offsetof(FlightPlanBlock, destinationFuel) == 48, "plan block layout");
static_assert(offsetof(FlightPlanBlock, plannedDestinationFuel) == 52, "plan block layout");
static_assert(offsetof(FlightPlanBlock, fuelBurned) == 56, "plan block layout");
static_assert(offsetof(FlightPlanBlock, defaultPathAngle) == 60, "plan block layout");
static_assert(offsetof(FlightPlanBlock, changed) == 64, "plan block layout");
static_assert(offsetof(FlightPlanBlock, destinationFound) == 65, "plan block layout");
static_assert(offsetof(FlightPlanBlock, descentStartFound) == 66, "plan block layout");
static_assert(offsetof(FlightPlanBlock, recomputationSuspended) == 67, "plan block layout");
static_assert(offsetof(FlightPlanBlock, nextActiveOffset) == 68, "plan block layout");

// The speed a turn of the path is laid for: the leg's planned speed (a turn
// far ahead); the one the aircraft will fly it at (a turn it reaches soon);
// the one it flies now, from where it is.
enum class TurnSpeed { PLANNED, SOON, NOW };

// One route: origin, destination, their runways, the destination ILS, a name
// and the legs in flight order, with the active leg and the totals.
class FlightPlan : public FlightPlanBlock {
public:
    FlightPlan() = default;
    FlightPlan(const FlightPlan&) = default;
    FlightPlan& operator=(const FlightPlan&) = default;
    virtual ~FlightPlan() = default;

    int legCount() const { return static_cast<int>(legs.size()); }
    // Whatever changes the legs' distances, times or constraints says so, and
    // what is worked out from them (the searches below, the arrival times) is
    // worked out again. A revision is unique among all plans: a copy of a plan
    // shares its revision as it shares its legs.
    void legsChanged();
    std::uint64_t legsRevision() const { return legsRevision_; }
    // When leg i's fix is reached, seconds of the day; negative when unknown.
    // Of the legs from the active one on, as the FMS lays them each tick; of
    // any other, the time it was last given.
    double arrivalTime(int i) const;
    // The same of a leg of this plan, found by where it lies (-1 for a leg
    // that is not).
    double arrivalTimeOf(const FlightPlanLeg& leg) const;
    // False when there are no legs.
    bool lastLeg(FlightPlanLeg& leg) const;
    // The fix leg n starts from; an empty waypoint for an index outside the legs.
    Waypoint legStartFix(int n) const;
    // How far along leg n (NM) a point lies, as LNAV, VNAV, the predictions
    // and the pages measure it: on the great circle from the leg's start to
    // its fix; on an intercept leg, whose start lies far behind, the leg's
    // length less the rhumb-line way left to its fix. 0 outside the legs.
    double alongLeg(int n, double latitude, double longitude) const;
    // The same as every distance from the aircraft is measured (VNAV, the
    // pages, the predictions): through a fly-by turn the way round its arc
    // stands for the corner the legs' lengths are measured over, so that the
    // distance flown reaches the leg's length at the turn's bisector, where
    // the leg is sequenced and the next one begins at 0. Measured straight,
    // a 127 degree turn sequenced 8 NM short of its fix put the aircraft
    // 16 NM farther along the route in one tick.
    double alongPath(int n, double latitude, double longitude) const;
    // Where the legs around a bypassed fix (a turn that did not fit) lie on
    // the one way laid for them: leg n's stretch of it, from and to, and the
    // whole way's length, NM along the laid pieces. False for a leg that is
    // neither bypassed nor the one flown after a bypassed leg.
    struct BypassSpan {
        double from = 0.0, to = 0.0, length = 0.0;
    };
    bool bypassSpan(int n, BypassSpan& span) const;
    // A bypassed leg n is passed once the aircraft stands abeam its fix on
    // the way laid; false for any other leg.
    bool passedAbeam(int n, double latitude, double longitude) const;
    // The length of leg n as the pages show it: from its start fix to its
    // fix, also where the leg is bypassed and its length is its stretch of
    // the way laid.
    double fixToFixDistance(int n) const;
    // A leg that begins or ends with a half of a fly-by turn is measured
    // round the arc: the straight stretches the halves cut off (from the
    // start fix, to the fix) against the halves' arcs, the leg's fix-to-fix
    // length and its length along the way flown, NM. False for a leg with
    // no such half, a bypassed one and one not measured along its line.
    struct FlyByEnds {
        bool in = false, out = false;
        double inStraight = 0.0, inArc = 0.0, outStraight = 0.0, outArc = 0.0;
        double fixToFix = 0.0, length = 0.0;
    };
    bool flyByEnds(int n, FlyByEnds& ends) const;
    // Index of the first regular leg at or after active + offset, or -1; the
    // offset found from the active leg is kept in nextActiveOffset.
    int findNextActiveLeg(int offset);
    bool containsFixAhead(const Waypoint& waypoint) const;
    bool usesPilotPointName(const std::string& ident) const;

    void findDestinationIndex();
    void recomputeTotals();
    // The active leg has been passed.
    void sequenceLeg();
    void buildRouteRows();

    // Altitudes in feet; NO_ALTITUDE_CONSTRAINT means none.
    void propagateAltitudeConstraints();
    std::int32_t nextAltitudeConstraint(int index) const;
    std::int32_t previousAltitudeConstraint(int index) const;
    int nextAtConstraintLeg() const;
    int nextRelevantConstraintLeg() const;
    // phase 1 is the climb, any other value the descent.
    bool findLegAtDistance(double from, double to, double& distance, int& index, int phase) const;
    void findDescentStartLeg();
    void clearLegMarks();
    int endOfSidIndex() const;
    // Belongs to the approach: an approach procedure's leg, the destination or
    // its runway, a missed-approach leg, or a fix of the destination airport.
    bool isApproachPartLeg(const FlightPlanLeg& leg) const;
    // Where removing the approach or STAR legs starts: the active leg, and
    // airborne the leg after it.
    int approachSearchStart() const;

    // Editing. Each operation that changes the legs cleans up duplicate fixes
    // and discontinuities and recomputes, unless said otherwise; both do
    // nothing while recomputation is suspended.
    void setOrigin(const Waypoint& waypoint);
    // The origin becomes the far end of the runway, where the departure starts.
    void setOriginRunway(const Runway& runway);
    void setDestination(const Waypoint& waypoint);
    void setDestinationRunway(const Runway& runway);
    void setDestinationIls(const Ils& ils);  // no recomputation
    void clear();
    // recompute: recompute afterwards (no clean-up).
    bool insertDiscontinuity(int index, bool recompute);
    bool insertFix(const Waypoint& waypoint, int index, bool discontinuityAfter);
    bool insertViaLegs(int index, const std::string& via, const std::vector<Waypoint>& waypoints);
    bool insertHoldAt(int index);
    bool deleteLeg(int index);
    void normalizeDiscontinuities();
    bool directTo(const Waypoint& waypoint);
    // A direct leg starts from its source fix now: the time, and the track
    // the aircraft flies and the speed it is brought to, for which its turn
    // is laid.
    static void startDirectLegNow(FlightPlanLeg& leg);
    bool interceptTo(const Waypoint& waypoint, bool& found);
    void interceptCourse(double course);
    // Remove the departure, approach and arrival parts ahead before new
    // procedures are built; the two index results are where they stood.
    void removeSidLegs();
    int removeApproachLegs();
    int removeStarLegs();
    void joinSidToRoute();
    // In flight, a procedure that reaches the active leg's fix joins the
    // route at the leg being flown: the procedure's leg to that fix goes,
    // with the discontinuity and the legs before it, which lie behind, and
    // the active leg takes its procedure part, via and constraints. The fix
    // is looked for in the next leg, in the one after a discontinuity, and,
    // when the legs after the active leg up to `builtEnd` are the procedure
    // just built, among those up to its runway. True when it joined.
    bool keepActiveLegBeforeSameFix(int builtEnd = -1);
    void joinRouteToArrival();

    // Geometry of the legs (entries are positions in the geometry list).
    bool buildLegPath(int entry, bool startFlyOver, bool endFlyOver);
    double inboundCourse(int entry) const;
    bool computeTurn(int e, int f, double& anticipation, std::vector<PathSegment>& pieces);
    // joinAllowed false lays the turn after an intercept leg's fix without
    // its join (the leg has no room for it and the turn at its fix).
    bool addStartTurn(int entry, bool startFlyOver, double& anticipation, bool joinAllowed = true);
    // Pieces the aircraft has begun are not laid again: the active leg's
    // start turn, laid while the aircraft flew it or the leg before, and the
    // fly-by turn at its fix once LNAV rolls into it (with the next leg's
    // half of it) are held from the plan flown (null lets go of them) through
    // a recomputation and laid as held, unless the crew changed the legs they
    // join.
    void holdTurnsFlown(const FlightPlan* flown) const;
    bool keepStartTurnFlown(int entry, double& anticipation);
    // NM along a line, from abeam the aircraft, where LNAV's capture of it
    // from there ends wings level on it (given the aircraft's NM right of
    // it, NM along it from its start, its course in degrees true, and how
    // far along to look: infinity where it ends beyond, or where LNAV does
    // not take the line up from there); NaN where no law tells.
    using CaptureRun = std::function<double(double crossTrack, double along, double course, double within)>;
    // The active leg just after an intercept leg's fix, the aircraft there
    // on its track (degrees true; trackAfterRoll once its bank is rolled to
    // the turn's) at its ground speed (kt). Passed on its line where the turn
    // laid is a turn and a join of the line: that turn and join laid again
    // from the aircraft on trackAfterRoll, where the join ends before the
    // line's end with room to roll out. Else, passed off its line
    // (passedOff) where LNAV's capture of the leg's line (captureRun)
    // cannot end on it before its end, or passed on it where the turn laid
    // is a turn to a straight into the fix off the leg's line, or a join
    // that no longer fits: the start turn is laid again from the aircraft
    // (banked the other way, from where its bank has rolled through), after
    // the least run ahead on its track that leaves a straight to the line's
    // end long enough to roll out on. Held as begun. False where it is not
    // (the line is captured, or the turn laid flown).
    bool layLateTurnToFix(double latitude, double longitude, double track, double trackAfterRoll, double groundSpeed,
                          bool passedOff, const CaptureRun& captureRun);
    bool keepEndTurnFlown(int entry, double& anticipation);
    // A fly-by turn computeTurn laid at an entry's fix, with its pieces.
    struct EndTurnLaid {
        bool fitted = false;
        double anticipation = 0.0;
        std::vector<PathSegment> pieces;
    };
    // laidOnThisPath: the turn already laid on the leg's path as it stands,
    // taken as it is.
    bool addEndTurn(int entry, double& anticipation, const EndTurnLaid* laidOnThisPath = nullptr);
    // The turn at the end of a leg, theta degrees (positive right) from the
    // inbound course, by the autopilot's turn law: its radius (NM), and its
    // anticipation (NM) and the ground speed on the inbound course, where the
    // aircraft rolls into it (kt), written out.
    // Laid for (TurnSpeed): a turn flown now from where the aircraft is, at
    // the present altitude, for the speed and the bank the aircraft will fly
    // it with: the true airspeed flownAt (kt) when above 0, else the one it
    // is brought to. A turn the aircraft reaches soon (at the active fix or
    // the next) for the speed it will fly there; any other for the leg's
    // planned speed. Both of these for no more bank than LNAV's arc law
    // gives, less a little in hand.
    // laid, where given, receives the speed the radius was laid for and the
    // most bank LNAV flies the turn with, less what it keeps in hand.
    struct TurnLaidFor {
        double speed = 0.0;        // kt, with the turn's strongest tailwind
        double highestBank = 0.0;  // degrees
    };
    double layTurn(const FlightPlanLeg& leg, double inbound, double theta, double& anticipation,
                   double* groundSpeed = nullptr, TurnSpeed laidFor = TurnSpeed::PLANNED,
                   double flownAt = 0.0, TurnLaidFor* laid = nullptr) const;
    // What a turn at the end of the entry, or one the entry begins with, is
    // laid for.
    TurnSpeed turnSpeedAt(int entry, bool flownNow) const;
    // The bank (degrees) and the speed over the ground (kt) a hold leg's
    // turns are laid for; the true airspeed (kt) the hold is flown at.
    double layHoldTurns(int n, double& bank, double& groundSpeed) const;
    void buildRhumbPath(int entry);
    void buildHoldPath(int entry);
    // The first half of the fly-by turn a hold whose exit is armed is left
    // by, after its inbound side, where it fits.
    void addHoldExitTurn(int entry);
    void buildProcedureTurnPath(int entry);
    static void appendGcSegments(double startLatitude, double startLongitude, double endLatitude,
                                 double endLongitude, double maximumLength, std::vector<PathSegment>& list);
    static void appendRhumbSegments(double startLatitude, double startLongitude, double endLatitude,
                                    double endLongitude, double maximumLength, std::vector<PathSegment>& list);

    // Recomputation of every derived value; nothing while suspended.
    void recomputeGeometry();
    // The paths laid again once a fix is sequenced, for the turn at the fix
    // now next, the path angles and the prediction's state kept.
    void relayAfterSequencing();
    // The same, the turns under way kept as the plan flown (the active one,
    // which this modified plan replaces) has them, where its legs are these.
    void recomputeGeometryKeeping(const FlightPlan& flown);
    // Laid so where the plan flown has turns under way; true when it did.
    bool keepTurnsFlown(const FlightPlan& flown);
    // The hold leg n, flown, laid again for the speed it is flown at now
    // (at a passage of its fix), and the plan's paths with it.
    void relayHold(int n);
    // One pass over the geometry list; false when it changed the plan.
    bool geometryPass();
    // A named point at a distance (NM) along the plan: a pseudo waypoint
    // where the aircraft is that far along as LNAV and VNAV count it, or
    // (insert) a fix that far along the path flown.
    void makePointAtDistance(double distance, const std::string& name);
    void insertPointAtDistance(double distance, const std::string& name);
    // Several at once, each placed on the plan as it stands before any is in.
    struct NamedDistance {
        double distance;
        std::string name;
    };
    void insertPointsAtDistances(const std::vector<NamedDistance>& points);

    // Company routes. saveRouteFile returns whether the file was written.
    bool saveRouteFile(const std::string& fileName) const;
    bool loadRouteEnds(const std::string& fileName);
    bool loadRouteFile(const std::string& fileName);
    // Replaces the plan by the simulator's GPS flight plan.
    bool importSimulatorPlan();

    // Keys "<prefix>.data", ".org", ".dest", ".orgRwy", ".destRwy", ".destIls",
    // ".name", ".legs.count" and each leg under "<prefix>.legs.<n>". Loading
    // does not recompute: the caller recomputes before paths or rows are used.
    void save(FlightFileContext* context, const char* section, const std::string& prefix) const;
    void load(FlightFileContext* context, const char* section, const std::string& prefix);

    Waypoint org;
    Waypoint dest;
    Runway orgRwy;
    // A departure runway was chosen for the origin: the takeoff data and the
    // position update to its threshold need one.
    bool hasDepartureRunway() const { return orgRwy.isChosen(); }
    Runway destRwy;
    Ils destIls;
    std::string name;
    std::vector<FlightPlanLeg> legs;
    // The legs' times as the FMS lays them; read through arrivalTime. Not saved
    // (each saved leg carries its time).
    LegArrivals arrivals;
    // The legs that are not merged, as indices into legs, so that a copy of the
    // plan refers to its own legs.
    std::vector<std::int32_t> geometryList;
    std::vector<RouteRow> routeRows;
    // Set while a procedure is being built: its legs may stand beside a
    // duplicate or a discontinuity for a moment, so normalizeDiscontinuities
    // leaves them; the geometry is still recomputed (a PI leg reads the
    // course the recomputation gave the leg before it). Not saved.
    bool procedureBuilding = false;
    // A copy laid for its figures only (FIX INFO's, a step climb's trial):
    // what its laying finds is no news for the crew, who never see it. Not
    // saved.
    bool scratch = false;

    // Recomputation gives up after this many passes per leg (and ten more):
    // a backstop against conflicts that would never settle.
    static constexpr int PASSES_PER_LEG = 20;

private:
    // The legs' searches as a walk over every leg, where the gathered ones cannot answer.
    bool walkToLegAtDistance(double from, double to, double& distance, int& index, int phase) const;
    int walkToRelevantConstraintLeg(double baroAltitude) const;
    std::uint64_t legsRevision_ = 0;
    mutable LegWalks walks_;
    int firstActive() const { return activeLegIndex > 0 ? activeLegIndex : 0; }
    void eraseLegs(int first, int last);  // legs first..last - 1
    // A new leg to its fix at the index, its procedure part from its
    // neighbours, a discontinuity after it if asked (not at the end); then
    // the clean-up and the recomputation.
    void insertNewLeg(FlightPlanLeg leg, int index, bool discontinuityAfter);
    // A fix not ahead, made the active leg for a direct-to or intercept.
    bool insertAtActiveLeg(const Waypoint& waypoint);
    void cleanUpAndRecompute();
    // A direct leg that a fix now stands before (not the active leg) is
    // flown from that fix.
    void flyDirectLegsFromTheFixBefore();
    // Geometry helpers.
    const FlightPlanLeg& entryLeg(int entry) const { return legs[geometryList[entry]]; }
    FlightPlanLeg& entryLeg(int entry) { return legs[geometryList[entry]]; }
    int entryCount() const { return static_cast<int>(geometryList.size()); }
    void entryStart(int entry, double& latitude, double& longitude) const;
    // The entry is a course-to-fix leg whose course line runs through the fix
    // before it: the turn at that fix is a fly-by onto the line.
    bool turnsOntoCourseLine(int entry) const;
    void resolveConflict(int entry, bool startFitted, bool endFitted);
    bool resolveBothFlyOver(const FlightPlanLeg& p, const FlightPlanLeg& l);
    bool bracketManualTermination(const FlightPlanLeg& p, const FlightPlanLeg& l);
    bool breakDirectTo(const FlightPlanLeg& p, const FlightPlanLeg& l);
    // The route turns back at the fix of this entry by more than a fly-by
    // turn is laid for: the fix is flown over. The line the next leg turns
    // back onto: its course line for a course-to-fix leg, else from the fix.
    bool turnsBackAtFix(int entry) const;
    bool turnsBackAtFixNow(int entry) const;
    bool lineAfterReversal(int entry, Waypoint& from, Waypoint& to) const;
    // That line and the turn onto it, from the course the fix is reached on.
    struct ReversalLine {
        Waypoint from, to;
        double inbound = 0.0, outbound = 0.0;  // degrees
        double theta = 0.0;                    // the turn, degrees, right positive
        double side = 1.0;                     // +1 right, -1 left
    };
    bool reversalLine(int entry, ReversalLine& line) const;
    // After such a fix, a track or course-to-fix leg turns on past its line
    // and joins it at an intercept: pieces laid, false where they do not fit.
    // After an intercept leg's fix (afterIntercept) the join's intercept is
    // the steepest up to the reversal's that the offset left by the turn
    // holds, and the join ends before the leg's fix.
    // Where the turn law's bank leaves no such join after an intercept leg's
    // fix, the turn is laid with the least bank up to LNAV's own that does.
    bool addReversalJoin(int entry, double& anticipation, bool afterIntercept = false);
    // The join's pieces for a turn of this radius (NM) flown at this ground
    // speed (kt): false where they do not fit, with room for the roll out of
    // the join before the fix; laid where given. From the fix on the course
    // arrived on, or from where the aircraft is (start) on its track.
    struct JoinStart {
        double latitude = 0.0, longitude = 0.0, course = 0.0;
    };
    bool layReversalJoin(int entry, double radius, double groundSpeed, bool afterIntercept,
                         std::vector<PathSegment>* laid, const JoinStart* start = nullptr) const;
    // The entry's leg follows an intercept leg's fix.
    bool followsInterceptFix(int entry) const;
    // The active leg (at this entry), or it and the next one, joined as
    // when their turns under way were held.
    bool heldLegUnchanged(int entry) const;
    bool heldEndTurnUnchanged(int entry) const;
    bool turnsHeld() const;
    // The entry is the active leg and the aircraft already beyond its fix.
    bool beyondActiveFix(int entry) const;
    void postDiscontinuityMessage(const FlightPlanLeg& named, int position);
    void markMerged(FlightPlanLeg& leg);
    void recomputeLeg(int n, bool perfComplete);
    // A distance along a leg is measured along its path flown (FIX INFO's
    // crossings, found on the path), or abeam on its line as every reader of
    // the distance flown measures it (the pseudo waypoints).
    enum class PointMeasure { AlongThePath, AlongTheLeg };
    bool findPointAtDistance(double distance, const std::string& name, int& legIndex, PilotPoint& point,
                             PointMeasure measure) const;
    void pointAlongLeg(int n, double r, double& latitude, double& longitude) const;
    // Bypassed legs and the leg flown after them take their stretch of the
    // one way laid for them as their length, the measure every distance from
    // the aircraft runs on.
    void layBypassedLengths();
    // Those legs take their way flown as their length, as bypassed ones do.
    void layFlyByLengths();
    // A leg not measured round its turns (it turns elsewhere too): a half's
    // share of its sweep laid over the stretch of the line it cuts off.
    double alongOverCutOffStretches(int n, double latitude, double longitude, double along) const;
    // The ends of a company route into this plan; false, with the reason, when
    // the database does not know them.
    bool loadRouteEndsFrom(const platform::os::IniDocument& file, std::string& reason);
};
