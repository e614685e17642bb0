#pragma once

#include <string>

class Aircraft;

// Where the crew is shown the top of descent against where the descent
// begins (the FMS's descent phase set at T/D, less the pitch-over's lead),
// watched after every timer call:
// - the CDU page in view (PROGRESS, CRZ or DES) while it reads "TO T/D":
//   its distance, shown in whole NM, turns from 1 to 0 half a NM before the
//   T/D it means; the T/D shown is taken there;
// - the map's "T/D", the active plan's pseudo waypoint;
// each within BOUND_NM of the aircraft when its descent begins. A descent
// begun by DES NOW is not a top of descent and is not measured.
class TopOfDescentShown {
public:
    static constexpr double BOUND_NM = 0.2;

    void measure(const Aircraft& aircraft, double now);

    double descentBegan = -1;  // s, when the descent phase was set; -1 never
    double pageGap = -1;       // NM from the page's T/D to there; -1 not seen
    double mapGap = -1;        // NM from the map's T/D to there; -1 not seen

    // Each figure against its bound, one line each.
    std::string report() const;
    // An empty string when the descent began within the bound of what every
    // view showed (those that showed nothing pass), else the report.
    std::string failures() const;

private:
    bool zeroShown_ = false;  // the page read 0 NM after reading more
    double zeroLatitude_ = 0, zeroLongitude_ = 0;
    int lastShown_ = -1;
    bool mapTopOfDescentSeen_ = false;  // on the tick before
    double mapDistance_ = 0;
    bool done_ = false;
};
