#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "nav/PathSegment.h"

// Great-circle pieces of a leg and rhumb-line pieces of an intercept leg are
// at most this long, NM.
inline constexpr double GC_SEGMENT_LENGTH = 20.0;
inline constexpr double RHUMB_SEGMENT_LENGTH = 100.0;
// A course change up to this (degrees) is flown without a turn.
inline constexpr double MIN_TURN_ANGLE = 5.0;
// The turn law anticipates turns up to this (degrees): a fly-by turn of more
// ends far inside its fix.
inline constexpr double MAX_FLY_BY_TURN = 150.0;

// The signed turn (degrees, positive to the right) from course a to course b
// in the given direction; direction 0 takes the shorter way.
double turnAngle(double a, double b, std::int32_t direction);

// Completes an arc whose start, end, centre, turn direction and radius are set:
// start bearing, sweep (the long way round when large), the ends put on the
// circle and the five arc points.
void buildArcPoints(PathSegment& arc, bool large);
// The same without the five arc points, for an arc whose pieces get their own.
void placeArcEnds(PathSegment& arc, bool large);

// Appends an arc whose ends are placed: in two halves about its centre where
// `inHalves` (more than half round: the ends of each say which way the
// aircraft goes round, and those of the whole turn do not), else whole.
void appendArc(std::vector<PathSegment>& pieces, const PathSegment& arc, bool inHalves, bool large);

// The last piece of the turn whose first piece is path[first]: a turn of
// more than half round is laid in two pieces about one centre.
std::size_t lastPieceOfTurn(const std::vector<PathSegment>& path, std::size_t first);

// A straight piece.
PathSegment straightSegment(double startLatitude, double startLongitude, double endLatitude, double endLongitude);

// Length of a piece along its path, NM.
double segmentLength(const PathSegment& segment);

// The bank (degrees) that holds a turn of the radius (NM) at the ground
// speed (kt): the inverse of the autopilot's turn law.
double bankForTurn(double groundSpeed, double radius);
// Its inverse: the radius (NM) the bank (degrees) turns at the ground speed.
double radiusForBank(double groundSpeed, double bank);
// How far (NM) before the start of a turn the roll into its bank (degrees)
// begins at that ground speed (kt), so that the roll is centred on the
// turn's start: half the roll at the autopilot's roll rate (degrees a
// second), and the time (s) the bank trails a ramping command. None without
// a roll rate.
double rollInDistance(double groundSpeed, double bank, double rollRate, double rollLag);
// The same from a present bank (degrees, positive into the turn): the turn
// flown from it reaches the heading of a turn begun this far ahead at its
// bank. Already banked into the turn the roll is shorter; banked the other
// way, the aircraft first rolls level and turns back what it turned away.
double rollInDistanceFrom(double groundSpeed, double bank, double presentBank, double rollRate, double rollLag);
// Seconds the bank trails the command into a turn from wings level (a fly-by
// turn from the straight before it, the turn a direct leg starts with, the
// one after a fly-over fix or a climb just flown), rolled into on the arc's
// steering with its turn-rate correction held, and out of it again: the roll
// loop's half second and the aileron loop's rise.
inline constexpr double START_TURN_ROLL_LAG = 2.0;

// Whole feet of an altitude, towards zero; false for a value that is not a number.
bool truncateToFeet(double altitude, std::int32_t& feet);
