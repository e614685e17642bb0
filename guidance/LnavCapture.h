#pragma once

// LNAV onto a straight line from off it: the capture turn from an intercept
// track, and the intercept LNAV takes of its own when the line lies beyond
// the reach of the straight steering.
//
// The capture turn is the circle of the turn's radius tangent to the line
// (laid as the fly-by turns are, for the bank and the ground speed flown).
// Along the line any such circle will do, so the law steers onto the one
// through the present position: it asks for the track of that circle's
// tangent there, with the circle's turn rate as feed-forward. Away from the
// circle it keeps a crew's intercept or flies its own, and it hands the last
// degrees of the turn, no more than the roll out of its bank, to the
// straight steering.

// Where the aircraft stands against the line and how it may turn.
struct LineCapture {
    double crossTrack = 0;   // NM, right of the line positive
    double trackError = 0;   // degrees, the track flown less the line's course
    double groundSpeed = 0;  // kt
    double turnBank = 0;     // degrees: the capture turn is laid with it
    double bankLimit = 0;    // degrees: the most the law commands
    double headingGain = 0;  // degrees of bank per degree of track error
    double rollRate = 0;     // degrees a second the autopilot rolls at
    double rollLag = 0;      // seconds the bank trails a ramping command
    double rollCommand = 0;  // degrees commanded now, rising at the roll rate (left wing down positive)
    // Degrees the straight steering would close on the line at now: near
    // the line LNAV's own intercept blends into it.
    double straightIntercept = 0;
};

// Closer to the line than this (NM), away from a capture turn, the straight
// steering flies as it always has; from there LNAV's own intercept grows
// out of the straight steering's, whole from the second.
inline constexpr double FINE_TRACKING_OFFSET = 0.1;
inline constexpr double OWN_INTERCEPT_WHOLE = 0.3;
// The steepest intercept LNAV flies of its own onto a line, degrees.
inline constexpr double OWN_INTERCEPT = 30.0;

// The bank the capture commands (degrees, left wing down positive, as the
// autopilot's roll command); false when the straight steering is to fly
// instead (near the line away from a capture turn, the turn as good as done,
// or nothing to go by: no speed, a value that is not a number).
bool lineCaptureBank(const LineCapture& c, double& bank);

// Whether the capture turn is due: the aircraft, closing on the line, has
// come to where the turn onto it begins (the capture asks to roll towards
// the line's course).
bool captureTurnDue(const LineCapture& c);

// How the straight steering closes on a line near it: degrees of intercept
// for each NM off, and the most it asks.
struct StraightSteering {
    double perNm = 0;
    double most = 0;
};

// The wind against the line, kt: along its course, and across it to the
// right.
struct LineWind {
    double along = 0;
    double across = 0;
};

// NM along the line, from abeam the aircraft, where this law and the
// straight steering it hands over to leave the aircraft wings level on the
// line: the law flown ahead from where the aircraft stands, banked as it is
// (the bank trailing the roll command by the roll's lag), at its true
// airspeed in the wind. Infinity where that is not within `within` NM
// along; NaN with nothing to go by.
double captureRunAlong(LineCapture start, const StraightSteering& straight, double within,
                       const LineWind& wind = {});
