// The vertical watch's judges fed faulty flights: the figures the flights
// were recorded with where the laws once failed, as samples, and each judge
// breaking on them. The same judges hold the laws as they are over the
// vertical sweeps (tests/flight/VerticalSweep*).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/flight/SequencingStep.h"
#include "tests/flight/VerticalBounds.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace vertical_watch {

// ---- VERT DEV's step at a fix -------------------------------------------------

// The route ahead as the watch writes it (a leg a word: the fix, the
// altitude constraint and its type, the speed constraint).
const std::string FROM_SOVIL = "SOVIL/15000/3/-1 LARIK/10000/1/250 OSMAN/5000/2/210 ";
const std::string FROM_LARIK = "LARIK/10000/1/250 OSMAN/5000/2/210 ";
const std::string TYPED_FROM_SOVIL = "SOVIL/15000/2/-1 LARIK/13000/3/250 OSMAN/5000/2/210 ";
const std::string TYPED_FROM_LARIK = "LARIK/13000/3/250 OSMAN/5000/2/210 ";
const std::string FROM_MUDEK = "MUDEK/-1/-1/-1 SOVIL/17000/1/-1 LARIK/10000/1/250 ";
const std::string DETOUR_FROM_SOVIL = "SOVIL/17000/1/-1 LARIK/10000/1/250 ";

// VERT DEV read on each side of a fix's sequencing, as the faulty flights
// showed it: with /15000A and /13000B typed the line beyond SOVIL lay 1,236
// ft under its floor, VERT DEV went 128 to 1,342 ft HI and VNAV dived to 302
// kt; within the detour's 127 degree turn at MUDEK the distances jumped and
// VERT DEV went 215 LO to 4,450 HI. The step counts where the route ahead is
// the last frame's less the leg passed and was not changed within the second
// before; a route changed in that second, or a leg left by a DIRECT TO, is
// no step of the path.
TEST(VerticalWatch, BreaksOnVertDevSteppingAsAFixIsSequenced) {
    struct Row {
        const char* what;
        double before, after;     // VERT DEV, ft
        std::string from, ahead;  // the route ahead before and after
        double routeChangedS;     // before the sequencing (from another route); < 0 not changed
        int legsOn;               // the active leg moved on by
        double stepFt;            // NaN not counted
    } rows[] = {
        {"typed /15000A /13000B", 128, 1342, TYPED_FROM_SOVIL, TYPED_FROM_LARIK, -1, 1, 1214},
        {"the 127 degree turn at MUDEK", -215, 4450, FROM_MUDEK, DETOUR_FROM_SOVIL, -1, 1, 4665},
        {"the path continuous", 66, 66, FROM_SOVIL, FROM_LARIK, -1, 1, 0},
        {"an EXEC in the same second", 128, 1342, FROM_SOVIL, FROM_LARIK, 0.5, 1, NAN},
        {"an EXEC 2 s before", 128, 160, FROM_SOVIL, FROM_LARIK, 2, 1, 32},
        {"a DIRECT TO past LARIK", 128, 1342, FROM_SOVIL, "OSMAN/5000/2/210 ", -1, 2, NAN},
        {"VERT DEV not read before", NAN, 1342, FROM_SOVIL, FROM_LARIK, -1, 1, NAN},
    };
    for (const Row& r : rows) {
        SequencingStep step;
        constexpr double SEQUENCED_S = 100, FRAME_S = 0.05;
        const double changedAt = SEQUENCED_S - std::max(r.routeChangedS, 0.0);
        const std::string earlier = r.routeChangedS >= 0 ? TYPED_FROM_SOVIL : r.from;
        double t = SEQUENCED_S - 5;
        for (; t < changedAt - 1e-9; t += FRAME_S) step.see(t, 5, earlier, r.before);
        for (; t < SEQUENCED_S - 1e-9; t += FRAME_S) step.see(t, 5, r.from, r.before);
        const double seen = step.see(SEQUENCED_S, 5 + r.legsOn, r.ahead, r.after);
        if (std::isnan(r.stepFt)) {
            EXPECT_TRUE(std::isnan(seen)) << r.what << ": " << seen;
        } else {
            EXPECT_NEAR(seen, r.stepFt, 0.01) << r.what;
            EXPECT_EQ(seen > VerticalBounds::SEQUENCING_STEP_FT, r.stepFt > VerticalBounds::SEQUENCING_STEP_FT)
                << r.what;
        }
    }
}

}  // namespace vertical_watch
