// LNAV's hold entries over their envelope: an HM hold at H (inbound 360,
// one-minute legs) reached along the arrival course, entered direct, by a
// teardrop and by a parallel entry, right and left, at 150 to 250 kt (the
// parallel entry at flaps 15 too), calm and with 30 kt across the way in;
// flown through the entry and one circuit, held to the LNAV watch's
// invariants (tests/flight/LnavFlightBed.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/MathUtil.h"
#include "tests/flight/LnavFlightBed.h"
#include "tests/flight/SweepReport.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace lnav_sweep_hold {


using host::GeoPoint;

const GeoPoint H{47.3, 8.6};

struct HoldEntry {
    std::string name;
    double knots;
    double arrival;  // degrees true, the course into H
    bool right;
    double across;  // the wind across the way in: 0, -90 from its left, 90
    bool flaps15;
};

std::string flyHoldEntry(const HoldEntry& c) {
    if (!sweepCaseWanted(c.name)) return "";
    const double windFrom = c.across == 0 ? 0 : normalize360(c.arrival + c.across);
    LnavFlightBed b(host::travel(H, c.arrival + 180, 12), c.arrival, windFrom, c.across == 0 ? 0 : 30);
    traceSweepCase(b.bed, c.name);
    b.ap->setMcpIas(float(c.knots));
    if (c.flaps15) runLines(b.bed, "event 65698 10240\nwait call mechanisation getFlapAngle = 15 60\n");
    RouteBuilder route = b.route();
    // The racetrack and its entry laid out for the speed flown over the ground.
    b.fms.route.modFpl.defaultSpeed = std::int32_t(c.knots * 1.15);
    route.leg(b.fixLeg(host::travel(H, c.arrival + 180, 20), "S"))
        .leg(b.fixLeg(H, "H"))
        .leg(b.fixLeg(host::travel(H, 0, 20), "F"))
        .hold("H", 0.0, c.right, 1.0, LEG_HM)
        .activate()
        .exec();
    int hold = 0;
    for (int i = 0; i < b.act().legCount(); ++i)
        if (b.act().legs[i].isHold()) hold = i;
    b.startOn(hold - 1);
    LnavWatch watch(b.bed);
    EXPECT_TRUE(b.engageLnav()) << c.name;
    // Through the entry and one circuit: until the second turn outbound.
    int turnsOutbound = 0, phase = -1;
    b.fly(
        1200, [&] { return turnsOutbound >= 2 || b.ap->rollMode != ROLL_LNAV; },
        [&] {
            if (b.act().activeLegIndex != hold) return;
            const HoldRecord& h = b.act().legs[hold].holding;
            if (h.entered && h.holdPhase == 1 && phase != 1) ++turnsOutbound;
            phase = h.entered ? h.holdPhase : -1;
        });
    std::printf("[ sweep    ] %s: entry %d, reversals %d of %d, corrections %d (%.1f deg), beyond %.3f, off %.3f, "
                "track beyond %.1f, bank over %.1f\n",
                c.name.c_str(), b.act().legs[hold].holding.entry, watch.reversals, watch.reversalsAllowed,
                watch.corrections, watch.correctionSize, watch.beyondLine, watch.offLine, watch.headingBeyond,
                watch.bankOverLimit);
    return watch.report("hold", c.name, {{"circuitNotFlown", turnsOutbound >= 2 ? 0.0 : 1.0, 0}});
}


// Direct (arrival 010), teardrop (135 right, 225 left) and parallel (225
// right, 135 left) entries at 150, 200 and 250 kt, calm and with 30 kt
// across; the parallel entries at flaps 15 at 150 and 200 kt.
TEST(LnavSweepHold, EntriesDirectTeardropParallel) {
    struct Way {
        const char* entry;
        double arrival;
        bool right;
    } ways[] = {{"direct", 10, true},     {"direct", 10, false},     {"teardrop", 135, true},
                {"teardrop", 225, false}, {"parallel", 225, true}, {"parallel", 135, false}};
    const double speeds[] = {150, 200, 250};
    const double winds[] = {0, -90, 90};
    const bool whole = sweepWholeGrid();
    for (const Way& w : ways)
        for (double knots : speeds)
            for (double across : winds)
                for (bool flaps : {false, true}) {
                    if (flaps && (std::string(w.entry) != "parallel" || knots > 200)) continue;
                    const bool corner = across == 0 && knots == 200 && !flaps && w.right &&
                                        std::string(w.entry) == "direct";
                    if (!whole && !corner) continue;
                    char name[160];
                    std::snprintf(name, sizeof name, "%s entry %s hold %.0f kt%s %s", w.entry,
                                  w.right ? "right" : "left", knots, flaps ? " flaps 15" : "",
                                  across == 0 ? "calm" : across < 0 ? "30 kt from the left" : "30 kt from the right");
                    EXPECT_EQ(flyHoldEntry({name, knots, w.arrival, w.right, across, flaps}), "") << name;
                }
}

}  // namespace lnav_sweep_hold
