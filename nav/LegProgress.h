#pragma once

#include "nav/FlightPlanLeg.h"
#include "nav/PathSegment.h"

// Where LNAV stands on a leg's path: the segment being flown and, on a
// curve, its chord. Taken from a leg before its path is laid anew (a
// geometry pass, or EXEC putting the modified plan in the active one's place)
// and given to the new path.
struct LegProgress {
    // AS_SAVED: a leg loaded from a saved flight, its path not laid since;
    // its segment index stands for the same place on the path laid again
    // from the saved data.
    enum State { NOT_STARTED, FLYING, ALL_FLOWN, AS_SAVED };
    State state = NOT_STARTED;
    PathSegment segment;  // the one being flown, while FLYING
    int savedIndex = 0;   // while AS_SAVED
};

LegProgress legProgress(const FlightPlanLeg& leg);

// The leg's segment and chord indexes set to the same place on its path. A
// new path may lay the straight stretch in one segment more or fewer, or
// move a turn: the index goes to the segment of the same kind whose end
// lies nearest the flown one's (of any kind when none of that kind ends
// near it: the turn flown is gone), and a curve keeps its chord. Chords of
// the other segments start afresh.
void keepLegProgress(FlightPlanLeg& leg, const LegProgress& progress);
