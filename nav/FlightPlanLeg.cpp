/*
 * Answers questions about one leg from its leg type, flags and fix: whether it is a hold, a
 * fly-over or a regular leg, and which pieces of its path are turns entered from a straight. It
 * also compares two legs' fixes to find duplicates, and can turn a hold into a track-to-fix leg
 * when it no longer follows its own fix. It saves and loads the leg as raw blocks and strings
 * under keys formed from one prefix. save and load use the same keys in the same order, and load
 * only writes what it reads.
 */
#include "nav/FlightPlanLeg.h"

#include <cmath>

#include "core/MathUtil.h"
#include "nav/PathGeometry.h"

#include "core/SavedBlock.h"

// The base block's fields keep their declared defaults; only the three records need their own
// init.
FlightPlanLeg::FlightPlanLeg() {
    vnav.init();
    holding.init();
    pcdrTurn.init();
}

bool FlightPlanLeg::isRegularLeg() const {
    return !isDiscontinuity() && wpt.kind != WAYPOINT_NONE && !isManualTermination();
}

double FlightPlanLeg::holdSpeed() const {
    // The entered speed is used only when all three hold: for example, speedEntered with a valid
    // vnav speed of 0 falls back to HOLD_BEST_SPEED.
    return holding.speedEntered && vnav.speedValid && vnav.speed > 0 ? double(vnav.speed) : HOLD_BEST_SPEED;
}

bool FlightPlanLeg::isFlyOver() const {
    // Every hold counts as a fly-over, whatever its flyOver flag says.
    return trmLeg.flyOver != 0 || trmLeg.legType == LEG_AF || isHold();
}

bool FlightPlanLeg::pathLaidByOwnRules() const {
    return isHold() || trmLeg.legType == LEG_PI || trmLeg.legType == LEG_AF || pathMode == PATH_INTERCEPT;
}

int FlightPlanLeg::wingsLevelStartTurn() const {
    if (pathLaidByOwnRules()) return -1;
    // Only such a turn follows a straight piece and is followed by one: the
    // fly-by turn at the fix ends the path, and the second half of the one
    // before begins it.
    if (path.size() < 3 || path[0].turnDirection != TURN_NONE || path[1].turnDirection == TURN_NONE) return -1;
    // The turn that begins at piece 1 must be followed by a straight piece of positive length; a
    // leg that ends inside that turn has no such start turn.
    const std::size_t after = lastPieceOfTurn(path, 1) + 1;
    if (after >= path.size() || path[after].turnDirection != TURN_NONE || segmentLength(path[after]) <= 0.0)
        return -1;
    return 1;
}

bool FlightPlanLeg::turnAfterStraight(int piece) const {
    // A hold's racetrack turns are flown by its own law: its exit turn, after
    // its inbound side, as any other fly-by.
    if (isHold() ? piece != holdExitTurn() : pathLaidByOwnRules()) return false;
    // Piece 0 never qualifies, because there is no piece before it to be straight.
    if (piece < 1 || piece >= int(path.size())) return false;
    return path[std::size_t(piece)].turnDirection != TURN_NONE &&
           path[std::size_t(piece) - 1].turnDirection == TURN_NONE;
}

int FlightPlanLeg::holdExitTurn() const {
    // The racetrack fills indices 0 to HOLD_RACETRACK_PIECES - 1, so an exit turn can only be the
    // single extra piece at that index.
    const std::size_t exit = HOLD_RACETRACK_PIECES;
    if (!isHold() || path.size() != exit + 1 || path[exit].turnDirection == TURN_NONE) return -1;
    return int(exit);
}

bool FlightPlanLeg::hasNamedFix() const {
    // An empty ident counts as named; only a leading "(" excludes the fix.
    return !isDiscontinuity() && wpt.kind != WAYPOINT_NONE && (wpt.ident.empty() || wpt.ident[0] != '(');
}

bool FlightPlanLeg::hasAltitudeConstraint() const {
    return vnav.altitudeType != ALTITUDE_NONE && wpt.kind != WAYPOINT_NONE;
}

// Subtracts the variation from the true course and wraps the result into the 0 to 360 range.
double FlightPlanLeg::magneticCourse() const { return normalize360(course - wpt.magneticVariation); }

void FlightPlanLeg::setDiscontinuity(bool flag) {
    discontinuity = flag;
    // Only setting the flag resets the constraints and the leg type; clearing it changes nothing
    // else.
    if (flag) {
        vnav.init();
        trmLeg.legType = LEG_DS;
    }
}

bool FlightPlanLeg::sameFixAs(FlightPlanLeg& other) const {
    // This is const on this leg but may rewrite other's leg type, which is why other is taken by
    // non-const reference.
    bool same = matchesFix(other);
    // A hold that no longer follows its own fix is flown as a track to fix.
    if (!same && !isDiscontinuity() && !(wpt.kind == WAYPOINT_NONE && other.wpt.kind == WAYPOINT_NONE) &&
        !other.isDiscontinuity() && !isHold() && other.isHold() && !(wpt == other.wpt))
        other.trmLeg.legType = LEG_TF;
    return same;
}

bool FlightPlanLeg::matchesFix(const FlightPlanLeg& other) const {
    // The checks run in order. Two discontinuities match, and so do two legs without fixes. After
    // that, this leg being a discontinuity fails the match, and a non-hold never matches a hold (a
    // hold may still match a non-hold).
    if (isDiscontinuity() && other.isDiscontinuity()) return true;
    if (wpt.kind == WAYPOINT_NONE && other.wpt.kind == WAYPOINT_NONE) return true;
    if (discontinuity) return false;
    if (trmLeg.legType == LEG_DS || other.isDiscontinuity()) return false;
    if (!isHold() && other.isHold()) return false;
    return wpt == other.wpt || samePosition(wpt, other.wpt);
}

void FlightPlanLeg::save(FlightFileContext* context, const char* section, const std::string& prefix) const {
    saveRecord<FlightPlanLegBlock>(context, section, (prefix + ".data").c_str(), *this);
    saveRecord(context, section, (prefix + ".vnav").c_str(), vnav);
    saveFlightFileString(context, section, (prefix + ".via").c_str(), viaText);
    wpt.save(context, section, prefix + ".wpt");
    src.save(context, section, prefix + ".src");
    saveRecord(context, section, (prefix + ".holding").c_str(), holding);
    saveRecord(context, section, (prefix + ".pcdrTurn").c_str(), pcdrTurn);
    // The block is the terminal data without its last four bytes.
    saveRecordSlice<0, TERMINAL_LEG_BLOCK_SIZE>(context, section, (prefix + ".trmLeg.data").c_str(),
                                                static_cast<const TerminalLegData&>(trmLeg));
    saveFlightFileString(context, section, (prefix + ".trmLeg.alt").c_str(), trmLeg.altitudeText);
    saveRecord(context, section, (prefix + ".tfd").c_str(), tfd);
}

void FlightPlanLeg::load(FlightFileContext* context, const char* section, const std::string& prefix) {
    // Each raw block missing from the section keeps what stood there before.
    loadRecord<FlightPlanLegBlock>(context, section, (prefix + ".data").c_str(), *this);
    // The eight leading bytes are zeroed whatever the file held, keeping the block's rule that
    // they stay zero.
    reserved = padding = 0;
    loadRecord(context, section, (prefix + ".vnav").c_str(), vnav);
    viaText = loadFlightFileString(context, section, (prefix + ".via").c_str());
    wpt.load(context, section, prefix + ".wpt");
    src.load(context, section, prefix + ".src");
    loadRecord(context, section, (prefix + ".holding").c_str(), holding);
    loadRecord(context, section, (prefix + ".pcdrTurn").c_str(), pcdrTurn);
    // Only the first TERMINAL_LEG_BLOCK_SIZE bytes are read back; the fields after them keep their
    // current values.
    loadRecordSlice<0, TERMINAL_LEG_BLOCK_SIZE>(context, section, (prefix + ".trmLeg.data").c_str(),
                                                static_cast<TerminalLegData&>(trmLeg));
    trmLeg.altitudeText = loadFlightFileString(context, section, (prefix + ".trmLeg.alt").c_str());
    loadRecord(context, section, (prefix + ".tfd").c_str(), tfd);
}
