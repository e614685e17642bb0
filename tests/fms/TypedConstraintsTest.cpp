// Crossing altitudes typed on RTE LEGS: the phase each takes from where the
// predictions put its leg, and what that phase then does to the profile.
#include <gtest/gtest.h>

#include <string>

#include "core/PathAngle.h"
#include "fms/FmsPerf.h"
#include "fms/FmsStatics.h"
#include "systems/Adc.h"
#include "systems/RadAlt.h"
#include "tests/fms/RouteRig.h"
#include "tests/support/FmsSetup.h"

namespace {

constexpr std::int32_t NO_CRUISE_ALTITUDE = -1;

// XALP and fifteen fixes 10 NM apart due east of it, then XBRV; active.
// PERF INIT complete at 10000 ft unless said, 250 kt climb and descent and
// 280 kt cruise selected, on the test's tables: a climb of 60 s and 100 lb
// per 1000 ft, 50 lb a minute in cruise, 20 lb per 1000 ft of descent. T/C
// comes near 38 NM, so leg 1 (20 NM) lies in the climb and leg 5 (60 NM)
// after it. Nothing ticks: the predictions run when the test asks.
class TypedConstraints : public ::testing::Test {
protected:
    TypedConstraints() : fms(rig.fms) {
        rig.aircraft->adc()->grossWeight = 100000;
        rig.aircraft->radAlt()->radioAltitude = 0;
        rig.build().origin("XALP").destination("XBRV");
        rig.appendFixes(15);
        rig.build().activate().exec();
        completePerfInit(rig.aircraft, {50, 10000, 5000});
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->climbSpeedMode = 3;
            d->cruiseSpeedMode = 2;
            d->descentSpeedMode = 1;
            d->climbTarget.cas[0] = 250;
            d->cruiseTarget.cas[0] = 280;
            d->descentTarget.cas[0] = 250;
            for (SpeedSchedule* s : {&d->climbTarget, &d->cruiseTarget, &d->descentTarget}) s->mach[0] = 0;
            d->climbRestrictionSpeed = 0;
            d->descentRestrictionSpeed = 0;
        }
        clearPerfTables();
        fill({PERF_CLIMB_FUEL_23_5K, PERF_CLIMB_FUEL_22K, PERF_CLIMB_FUEL_20K, PERF_CLIMB_FUEL_18_5K}, 100.0f);
        fillClimbTimes(60.0f);
        fill({PERF_CRUISE_FUEL_FLOW}, 50.0f);
        fill({PERF_DESCENT_FUEL}, 20.0f);
        fms.updatePredictions();
        rig.clearMessages();
    }
    ~TypedConstraints() override { clearPerfTables(); }

    // Every node of the tables but the axes.
    static void fill(std::initializer_list<int> tables, float value) {
        for (int t : tables)
            for (int r = 1; r < PERF_TABLE_ROWS; ++r)
                for (int c = 1; c < PERF_TABLE_COLUMNS; ++c) perfTables[t][r * PERF_TABLE_COLUMNS + c] = value;
    }
    // s per 1000 ft of climb, 0 for tables that have learned nothing.
    static void fillClimbTimes(float seconds) {
        fill({PERF_CLIMB_TIME_23_5K, PERF_CLIMB_TIME_22K, PERF_CLIMB_TIME_20K, PERF_CLIMB_TIME_18_5K}, seconds);
    }

    // The text typed into the scratchpad ("DELETE": the DEL key) and the
    // line key of leg `index` pressed on its RTE LEGS page.
    void typeOnLegsLine(int index, const std::string& text) {
        const int fromActive = index - rig.mod().activeLegIndex;
        fms.showPage(PAGE_RTE_LEGS, fromActive / 5 + 1);
        fms.scratchpad.clear();
        if (text == "DELETE")
            fms.pressKey(KEY_DEL);
        else
            rig.type(text);
        fms.pressKey(KEY_1R + fromActive % 5);
    }
    void exec() { fms.pressKey(KEY_EXEC); }
    // A cruise altitude typed on PERF INIT (NO_CRUISE_ALTITUDE: DELETE).
    void enterCruiseAltitude(std::int32_t feet) {
        fms.showPage(PAGE_PERF_INIT, 1);
        fms.scratchpad.clear();
        if (feet == NO_CRUISE_ALTITUDE)
            fms.pressKey(KEY_DEL);
        else
            rig.type(std::to_string(feet));
        fms.pressKey(KEY_1R);
    }
    std::int32_t phase(int index) { return rig.mod().legs[index].vnav.altitudePhase; }
    static double endOf(const FlightPlan& plan, int i) {
        double d = 0;
        for (int k = 0; k <= i; ++k) d += plan.legs[k].distance;
        return d;
    }
    double topOfClimb() const { return fms.modPerf.summaries[0].topOfClimb.distance; }

    RouteRig rig;
    Fms& fms;
};

}  // namespace

// Where the leg lies against the last predictions' T/C: in the climb at or
// before it, in the descent after it or once the cruise is under way; with
// no cruise altitude there are no predictions and no phase.
TEST_F(TypedConstraints, TypedAltitudeTakesThePhaseOfWhereItsLegLies) {
    ASSERT_LT(endOf(rig.mod(), 1), topOfClimb());
    ASSERT_GT(endOf(rig.mod(), 5), topOfClimb());
    struct Case {
        const char* name;
        std::int32_t cruiseAltitude;
        bool cruising;
        int leg;
        const char* text;
        std::int32_t phase;
    } cases[] = {
        {"before T/C", 10000, false, 1, "/5000", ALTITUDE_PHASE_CLIMB},
        {"after T/C", 10000, false, 5, "/5000", ALTITUDE_PHASE_DESCENT},
        {"after T/C, with a speed", 10000, false, 6, "240/6000A", ALTITUDE_PHASE_DESCENT},
        {"in the cruise", 10000, true, 1, "/5000", ALTITUDE_PHASE_DESCENT},
        {"no cruise altitude", NO_CRUISE_ALTITUDE, false, 5, "/5000", ALTITUDE_PHASE_OTHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->cruiseAltitude = c.cruiseAltitude;
            d->cruisePhase = c.cruising;
        }
        fms.updatePredictions();
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) d->cruisePhase = c.cruising;
        typeOnLegsLine(c.leg, c.text);
        ASSERT_EQ(fms.scratchpad, "");
        EXPECT_EQ(phase(c.leg), c.phase);
        exec();
        EXPECT_EQ(rig.act().legs[c.leg].vnav.altitudePhase, c.phase) << "at EXEC";
        typeOnLegsLine(c.leg, "DELETE");
        exec();
    }
}

// A typed altitude that found no predictions, PERF INIT lacking its cost
// index, takes its phase at EXEC once the cost index is in and the
// predictions have run. (Once a phase is set the predictions follow it: a
// climb altitude holds T/C back behind itself, a descent altitude that ends
// the descent keeps T/C ahead of itself.)
TEST_F(TypedConstraints, DecidedAgainAtExec) {
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) d->costIndex = -1;
    fms.updatePredictions();
    typeOnLegsLine(5, "/7000");
    ASSERT_EQ(phase(5), ALTITUDE_PHASE_OTHER);
    fms.showPage(PAGE_PERF_INIT, 1);
    rig.type("50");
    fms.pressKey(KEY_1L + 4);
    ASSERT_EQ(fms.modPerf.costIndex, 50);
    fms.updatePredictions();
    EXPECT_EQ(phase(5), ALTITUDE_PHASE_OTHER) << "not before EXEC";
    exec();
    EXPECT_EQ(rig.act().legs[5].vnav.altitudePhase, ALTITUDE_PHASE_DESCENT);
}

// Climb tables that have learned nothing (a first flight) climb in no
// distance and put T/C at the aircraft. With the climb to the cruise
// altitude still ahead that T/C places nothing: a typed altitude takes no
// phase (not the descent's, which would end the descent at a fix of the
// climb). Within 500 ft of the cruise altitude the climb is done and the
// altitude is the descent's. Once the climb is learned, EXEC decides again.
TEST_F(TypedConstraints, TopOfClimbOfUnlearnedTablesPlacesNoPhase) {
    struct Case {
        const char* name;
        float altitude;  // ft, the aircraft's
        std::int32_t phase;
    } cases[] = {
        {"on the ground", 0.0f, ALTITUDE_PHASE_OTHER},
        {"300 ft below the cruise altitude", 9700.0f, ALTITUDE_PHASE_DESCENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillClimbTimes(0.0f);
        rig.aircraft->adc()->baroAltitude = c.altitude;
        fms.updatePredictions();
        ASSERT_LT(topOfClimb(), 0.1) << "T/C at the aircraft";
        typeOnLegsLine(1, "/5000");
        EXPECT_EQ(phase(1), c.phase);
        exec();
        EXPECT_EQ(rig.act().legs[1].vnav.altitudePhase, c.phase) << "at EXEC";
        EXPECT_EQ(rig.act().descentStartFound, c.phase == ALTITUDE_PHASE_DESCENT) << "the end of descent";
        if (c.phase == ALTITUDE_PHASE_OTHER) {
            // Learned: T/C comes near 38 NM out, past the leg, and the next
            // EXEC makes the altitude the climb's.
            fillClimbTimes(60.0f);
            rig.aircraft->adc()->baroAltitude = 0.0f;
            fms.updatePredictions();
            typeOnLegsLine(8, "/6000");
            exec();
            EXPECT_EQ(rig.act().legs[1].vnav.altitudePhase, ALTITUDE_PHASE_CLIMB) << "learned";
            typeOnLegsLine(8, "DELETE");
        }
        typeOnLegsLine(1, "DELETE");
        exec();
    }
}

// A cruise altitude entered decides again: with none there is no phase,
// FL300 puts T/C past the typed altitude, DELETE takes the predictions and
// the phase away, and 10000 ft puts T/C before it.
TEST_F(TypedConstraints, DecidedAgainAfterACruiseAltitude) {
    struct Step {
        std::int32_t cruiseAltitude;
        std::int32_t phase;
    } steps[] = {{30000, ALTITUDE_PHASE_CLIMB},
                 {NO_CRUISE_ALTITUDE, ALTITUDE_PHASE_OTHER},
                 {10000, ALTITUDE_PHASE_DESCENT}};
    enterCruiseAltitude(NO_CRUISE_ALTITUDE);
    exec();
    typeOnLegsLine(5, "/7000");
    ASSERT_EQ(phase(5), ALTITUDE_PHASE_OTHER);
    for (const Step& s : steps) {
        enterCruiseAltitude(s.cruiseAltitude);
        EXPECT_EQ(phase(5), s.phase) << s.cruiseAltitude;
        exec();
        EXPECT_EQ(rig.act().legs[5].vnav.altitudePhase, s.phase) << s.cruiseAltitude;
    }
}

// The same plan gives a typed altitude the same phase whichever was entered
// first, the altitude or the cruise altitude: typed before it, the altitude
// has no phase while there are no predictions, and a T/C laid with it (its
// leg then capping the climb, T/C beyond it) would make it the climb's.
// (the climb walked to FL100 comes down to it on leg 3, where it would reach
// FL100, and climbs on after it). Decided from the T/C of the plan without it
// (near 38 NM), leg 3's 40 NM lie in the descent either way, and the
// predictions that follow agree.
TEST_F(TypedConstraints, ThePhaseDoesNotDependOnTheOrderOfEntries) {
    constexpr int LEG = 3;
    ASSERT_GT(endOf(rig.mod(), LEG), topOfClimb());
    struct Order {
        const char* name;
        bool altitudeFirst;
    } orders[] = {{"cruise altitude first", false}, {"typed altitude first", true}};
    double firstTopOfClimb = -1;
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        enterCruiseAltitude(NO_CRUISE_ALTITUDE);
        exec();
        if (o.altitudeFirst) {
            typeOnLegsLine(LEG, "/7000");
            exec();
            ASSERT_EQ(rig.act().legs[LEG].vnav.altitudePhase, ALTITUDE_PHASE_OTHER) << "no predictions yet";
        }
        enterCruiseAltitude(10000);
        exec();
        if (!o.altitudeFirst) {
            typeOnLegsLine(LEG, "/7000");
            exec();
        }
        fms.updatePredictions();
        EXPECT_EQ(rig.act().legs[LEG].vnav.altitudePhase, ALTITUDE_PHASE_DESCENT);
        const double laid = fms.actPerf.summaries[0].topOfClimb.distance;
        EXPECT_LT(laid, endOf(rig.act(), LEG));
        if (firstTopOfClimb < 0) firstTopOfClimb = laid;
        EXPECT_NEAR(laid, firstTopOfClimb, 0.01);
        typeOnLegsLine(LEG, "DELETE");
        exec();
    }
}

// A procedure's altitudes keep the phases their procedure gave, wherever
// T/C falls: a departure's after it, an arrival's before it, also retyped.
// A leg of a procedure without an altitude of its own takes a typed one's
// phase from where it lies.
TEST_F(TypedConstraints, ProcedurePhasesStay) {
    struct Case {
        const char* name;
        int leg;
        std::int32_t procKind, procedurePhase, typedPhase;
    } cases[] = {
        {"departure after T/C", 5, PROC_SID, ALTITUDE_PHASE_CLIMB, ALTITUDE_PHASE_CLIMB},
        {"arrival before T/C", 1, PROC_STAR, ALTITUDE_PHASE_DESCENT, ALTITUDE_PHASE_DESCENT},
        {"arrival leg without an altitude, before T/C", 1, PROC_STAR, ALTITUDE_PHASE_OTHER, ALTITUDE_PHASE_CLIMB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As the procedure's builder lays the leg: its row's altitude text,
        // and from it the altitude and the phase.
        FlightPlanLeg& leg = rig.mod().legs[c.leg];
        leg.trmLeg.procKind = c.procKind;
        leg.vnav.altitudePhase = c.procedurePhase;
        const bool ownAltitude = c.procedurePhase != ALTITUDE_PHASE_OTHER;
        if (ownAltitude) {
            leg.trmLeg.altitudeText = "8000A";
            leg.vnav.altitudeValid = 1;
            leg.vnav.altitude = 8000;
            leg.vnav.altitudeType = ALTITUDE_AT_OR_ABOVE;
        }
        exec();
        enterCruiseAltitude(12000);
        EXPECT_EQ(phase(c.leg), c.procedurePhase) << "a cruise altitude";
        exec();
        EXPECT_EQ(rig.act().legs[c.leg].vnav.altitudePhase, c.procedurePhase) << "EXEC";
        typeOnLegsLine(c.leg, "/7000");
        EXPECT_EQ(phase(c.leg), c.typedPhase) << "typed";
        exec();
        enterCruiseAltitude(10000);
        exec();
        EXPECT_EQ(rig.act().legs[c.leg].vnav.altitudePhase, c.typedPhase);
        typeOnLegsLine(c.leg, "DELETE");
        rig.mod().legs[c.leg].trmLeg.procKind = PROC_ENROUTE;
        rig.mod().legs[c.leg].trmLeg.altitudeText.clear();
        rig.mod().legs[c.leg].vnav.altitudePhase = ALTITUDE_PHASE_OTHER;
        exec();
    }
}

// An altitude typed on an arrival's leg that came without one is the
// pilot's, as on any leg: each cruise altitude entry and EXEC decide its
// phase again (T/C near 38 NM at 10000 ft, past leg 5's 60 NM at FL300), and
// after DELETE the next altitude typed there takes its phase afresh.
TEST_F(TypedConstraints, TypedOnAProcedureLegWithoutItsOwnAltitudeIsDecidedAgain) {
    constexpr int LEG = 5;
    rig.mod().legs[LEG].trmLeg.procKind = PROC_STAR;
    exec();
    struct Step {
        const char* action;
        std::int32_t cruiseAltitude;  // entered first, unless 0
        const char* typed;            // then typed on the leg's line, unless null
        std::int32_t phase;
    } steps[] = {
        {"typed", 0, "/7000", ALTITUDE_PHASE_DESCENT},
        {"FL300", 30000, nullptr, ALTITUDE_PHASE_CLIMB},
        {"10000", 10000, nullptr, ALTITUDE_PHASE_DESCENT},
        {"deleted", 0, "DELETE", ALTITUDE_PHASE_OTHER},
        {"typed again at FL300", 30000, "/6000", ALTITUDE_PHASE_CLIMB},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        if (s.cruiseAltitude != 0) {
            enterCruiseAltitude(s.cruiseAltitude);
            if (!s.typed) EXPECT_EQ(phase(LEG), s.phase) << "before EXEC";
            exec();
        }
        if (s.typed) {
            typeOnLegsLine(LEG, s.typed);
            exec();
        }
        EXPECT_EQ(rig.act().legs[LEG].vnav.altitudePhase, s.phase);
        EXPECT_EQ(rig.act().legs[LEG].trmLeg.procKind, PROC_STAR);
    }
}

// At 5000 ft after T/C the typed altitude ends the descent: it is the plan's
// first descent leg, T/D lies a 3-degree path back from it, and the
// predictions end there as they do at any end of
// descent: the legs after it carry no time, fuel or altitude, and the trip
// fuel counts to it.
TEST_F(TypedConstraints, DescentAltitudeEndsTheDescent) {
    const float tripWithout = fms.actPerf.summaries[0].tripFuel;
    ASSERT_FALSE(rig.act().descentStartFound);
    typeOnLegsLine(8, "/5000");
    exec();
    fms.updatePredictions();
    const FlightPlan& plan = rig.act();
    ASSERT_TRUE(plan.descentStartFound);
    EXPECT_EQ(plan.descentStartIndex, 8);
    const PredictionSummary& s = fms.actPerf.summaries[0];
    EXPECT_NEAR(endOf(plan, 8) - s.topOfDescent.distance,
                distanceForAltitudeChange(10000.0f, 5000.0f, plan.defaultPathAngle), 0.5);
    EXPECT_EQ(plan.legs[8].vnav.predictedAltitude, 5000);
    for (int i = 9; i < plan.legCount(); ++i) {
        EXPECT_EQ(plan.legs[i].tfd.time, 0.0f) << i;
        EXPECT_EQ(plan.legs[i].tfd.fuelUsed, 0.0f) << i;
        EXPECT_FALSE(plan.legs[i].cruiseFlag) << i;
    }
    EXPECT_LT(s.tripFuel, tripWithout);
}

// At 5000 ft in the climb the typed altitude caps the legs before it, and
// the climb levels there before it goes on to the cruise altitude, so T/C
// comes later than without it.
TEST_F(TypedConstraints, ClimbAltitudeCapsTheClimb) {
    const double free = topOfClimb();
    typeOnLegsLine(2, "/5000");
    exec();
    fms.updatePredictions();
    const FlightPlan& plan = rig.act();
    for (int i = 0; i < 2; ++i) EXPECT_LE(plan.legs[i].vnav.altitude, 5000) << i;
    EXPECT_EQ(plan.legs[2].vnav.predictedAltitude, 5000);
    EXPECT_GT(fms.actPerf.summaries[0].topOfClimb.distance, free + 1.0f);
    EXPECT_FALSE(plan.descentStartFound) << "a climb altitude ends no descent";
}
