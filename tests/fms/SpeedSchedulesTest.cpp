#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "systems/Adc.h"
#include "systems/RadAlt.h"
#include "tests/fms/FmsRig.h"
#include "tests/support/FmsSetup.h"

namespace {

// An FMS with PERF INIT complete (cost index 50, FL350) on an aircraft of
// 100000 lb whose flaps-up reference speed is 210 kt; nothing ticks, so the
// neighbours' values stay as the test sets them.
class SpeedSchedules : public ::testing::Test {
protected:
    SpeedSchedules() : fms(rig.fms), adc(*rig.aircraft->adc()) {
        adc.grossWeight = 100000;
        adc.manoeuvreSpeedFlapsUp = 210;
        rig.aircraft->radAlt()->radioAltitude = 0;
        completePerfInit(rig.aircraft, {50, 35000, 5000});
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) d->referenceGrossWeight = 100000;
    }
    PerfData& perf() { return fms.modPerf; }
    // The record's stored altitude limits, beside the look-ups of the same name.
    PerfDataRecord& stored() { return fms.modPerf; }
    struct Speeds {
        float cas = 0, mach = 0;
    };
    Speeds econ(int costIndex, float altitude, float weight) {
        Speeds s;
        fms.perf.econSpeeds(costIndex, altitude, weight, s.cas, s.mach);
        return s;
    }
    // The selected climb, cruise and descent speeds, in both records.
    void selected(int cas, double mach) {
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->climbSpeedMode = 3;
            d->cruiseSpeedMode = 2;
            d->descentSpeedMode = 1;
            for (SpeedSchedule* s : {&d->climbTarget, &d->cruiseTarget, &d->descentTarget}) {
                s->cas[0] = cas;
                s->mach[0] = mach;
            }
        }
    }
    void fuelWeight(float weight) { perf().zeroFuelWeight = weight - fuelOnBoardLb(rig.aircraft); }
    // The three schedules of the MODIFIED record, climb, cruise and descent.
    struct Scheduled {
        std::int32_t cas = -1;
        float mach = -1;
    };
    std::array<Scheduled, 3> schedules(float altitude) {
        std::array<Scheduled, 3> s;
        fms.climbSpeedSchedule(altitude, true, s[0].cas, s[0].mach);
        fms.cruiseSpeedSchedule(altitude, true, 0, s[1].cas, s[1].mach);
        fms.descentSpeedSchedule(altitude, true, s[2].cas, s[2].mach);
        return s;
    }
    void expectAll(const std::array<Scheduled, 3>& got, std::int32_t cas, float mach, const char* what) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].cas, cas) << what << ", schedule " << i;
            EXPECT_FLOAT_EQ(got[i].mach, mach) << what << ", schedule " << i;
        }
    }

    FmsRig rig;
    Fms& fms;
    Adc& adc;
};

int casOfMach(double mach, double altitude) { return int(casFromMach(mach, altitude)); }

}  // namespace

// Economy: the CAS from below the crossover (24800 ft), the Mach from the
// cruise altitude; the climb at the reference weight, the cruise and the
// descent at the live one (the tanks and the zero-fuel weight).
TEST_F(SpeedSchedules, EconomyTakesCasBelowTheCrossoverAndMachAtCruise) {
    fuelWeight(140000);
    const std::array<Scheduled, 3> got = schedules(5000);
    const char* names[] = {"climb, at the reference weight", "cruise, at the live weight",
                           "descent, at the live weight"};
    for (int i = 0; i < 3; ++i) {
        const float weight = i == 0 ? 100000 : 140000;
        EXPECT_EQ(got[i].cas, int(econ(50, 24800, weight).cas)) << names[i];
        EXPECT_FLOAT_EQ(got[i].mach, econ(50, 35000, weight).mach) << names[i];
    }
    ASSERT_NE(int(econ(50, 24800, 100000).cas), int(econ(50, 24800, 140000).cas)) << "the weights tell apart";

    perf().cruiseAltitude = 20000;
    std::int32_t cas;
    float mach;
    fms.climbSpeedSchedule(5000, true, cas, mach);
    EXPECT_EQ(cas, int(econ(50, 20000, 100000).cas)) << "a cruise below the crossover";
    fms.climbSpeedSchedule(5000, false, cas, mach);
    EXPECT_EQ(cas, int(econ(50, 24800, 100000).cas)) << "the ACTIVE record keeps FL350";
}

TEST_F(SpeedSchedules, EconomyIsCappedAt335AndMach0809) {
    perf().costIndex = 200;
    perf().referenceGrossWeight = 150000;
    fuelWeight(150000);
    perf().cruiseAltitude = 27000;
    ASSERT_GT(econ(200, 24800, 150000).cas, 335.0f);
    ASSERT_GT(econ(200, 27000, 150000).mach, 0.809f);
    expectAll(schedules(5000), 335, 0.809f, "capped");
}

TEST_F(SpeedSchedules, FixedLawsSelectedSpeedsAndUnknownModes) {
    std::int32_t cas;
    float mach;
    perf().climbSpeedMode = 1;
    fms.climbSpeedSchedule(18500, true, cas, mach);
    EXPECT_EQ(cas, 260) << "maximum rate: flaps-up speed + 50";
    EXPECT_FLOAT_EQ(mach, 0.74f);
    perf().climbSpeedMode = 2;
    fms.climbSpeedSchedule(18500, true, cas, mach);
    EXPECT_EQ(cas, 245) << "maximum angle: altitude / 37000 x 30 + flaps-up speed + 20";
    EXPECT_FLOAT_EQ(mach, econ(50, 35000, 100000).mach);
    fms.climbSpeedSchedule(50000, true, cas, mach);
    EXPECT_EQ(cas, 260) << "the altitude is taken up to 37000 ft";

    selected(290, 0.76);
    expectAll(schedules(5000), 290, 0.76f, "selected");
    perf().climbSpeedMode = perf().cruiseSpeedMode = perf().descentSpeedMode = 7;
    expectAll(schedules(5000), 0, 0.0f, "an unknown mode");
}

// Long-range cruise blends cost indexes 10 and 30 by the live gross weight.
TEST_F(SpeedSchedules, LongRangeCruiseBetweenCostIndexes10And30) {
    perf().cruiseSpeedMode = 1;
    struct Case {
        float weight;
        float share30;  // of cost index 30
    };
    for (Case c : {Case{60000, 0}, Case{70000, 0}, Case{102500, 0.5f}, Case{135000, 1}, Case{140000, 1}}) {
        fuelWeight(c.weight);
        std::int32_t cas;
        float mach;
        fms.cruiseSpeedSchedule(5000, true, 0, cas, mach);
        const Speeds low = econ(10, 24800, c.weight), high = econ(30, 24800, c.weight);
        const Speeds lowMach = econ(10, 35000, c.weight), highMach = econ(30, 35000, c.weight);
        EXPECT_EQ(cas, int(low.cas + (high.cas - low.cas) * c.share30)) << c.weight;
        EXPECT_NEAR(mach, lowMach.mach + (highMach.mach - lowMach.mach) * c.share30, 1e-6) << c.weight;
    }
}

// In a cruise climb or descent the cruise schedule follows the altitude flown.
TEST_F(SpeedSchedules, CruiseScheduleAltitude) {
    std::int32_t cas;
    float mach;
    perf().cruisePhase = 1;
    perf().cruiseClimbActive = 1;
    fms.cruiseSpeedSchedule(25000, true, 0, cas, mach);
    EXPECT_FLOAT_EQ(mach, econ(50, 25000, 100000).mach);
    perf().descentPhase = 1;
    fms.cruiseSpeedSchedule(25000, true, 0, cas, mach);
    EXPECT_FLOAT_EQ(mach, econ(50, 35000, 100000).mach) << "past T/D the cruise altitude";
    perf().descentPhase = 0;
    perf().cruiseClimbActive = 0;
    fms.cruiseSpeedSchedule(25000, true, 0, cas, mach);
    EXPECT_FLOAT_EQ(mach, econ(50, 35000, 100000).mach);
}

// The descent schedule sets the plan's path angle between the preference
// angles by cost index.
TEST_F(SpeedSchedules, DescentSetsThePlansPathAngle) {
    std::int32_t cas;
    float mach;
    for (auto [ci, angle] : {std::pair{0, 2.75f}, {100, 3.26f}, {200, 3.77f}, {-1, 2.75f}}) {
        perf().costIndex = ci;
        fms.descentSpeedSchedule(0, true, cas, mach);
        EXPECT_FLOAT_EQ(fms.route.modFpl.defaultPathAngle, angle) << "cost index " << ci;
    }
    EXPECT_FLOAT_EQ(fms.route.actFpl.defaultPathAngle, 3.0f) << "the other plan keeps its own";
}

// The lower of the CAS and the Mach's CAS: the Mach governs high, the CAS low.
TEST_F(SpeedSchedules, TargetIsTheLowerOfCasAndMach) {
    selected(280, 0.74);
    EXPECT_EQ(fms.climbTargetSpeed(35000, true, 99, false), casOfMach(0.74, 35000));
    EXPECT_EQ(fms.climbTargetSpeed(10000, true, 99, false), 280);
    selected(280, 0.0);
    EXPECT_EQ(fms.climbTargetSpeed(35000, true, 99, false), 268) << "CAS alone, within the envelope's top";
    selected(0, 0.74);
    EXPECT_EQ(fms.climbTargetSpeed(10000, true, 99, false), casOfMach(0.74, 10000)) << "Mach alone";
}

// The descent restriction holds 2000 ft above its altitude; the cruise only at or below it.
TEST_F(SpeedSchedules, Restrictions) {
    selected(280, 0.74);
    EXPECT_EQ(fms.descentTargetSpeed(11500, true, 99, false), 240);
    EXPECT_EQ(fms.descentTargetSpeed(12500, true, 99, false), 280);
    perf().descentRestrictionSpeed = 0;
    EXPECT_EQ(fms.descentTargetSpeed(11500, true, 99, false), 280) << "no restriction";
    perf().descentRestrictionSpeed = 240;
    perf().cruiseAltitude = 10000;
    EXPECT_EQ(fms.cruiseTargetSpeed(10000, true, 99, false), 240);
    perf().cruiseAltitude = 11000;
    EXPECT_EQ(fms.cruiseTargetSpeed(10000, true, 99, false), 280) << "the cruise altitude counts, above";
    EXPECT_EQ(fms.climbTargetSpeed(5000, true, 99, false), 280) << "the climb target has none";
}

// A leg's speed constraint takes the CAS and its flag, stored or not; in the
// descent only once the slow-down toward it has begun.
TEST_F(SpeedSchedules, LegSpeedConstraints) {
    selected(280, 0.74);
    FlightPlanLeg leg;
    leg.vnav.speed = 230;
    leg.vnav.speedValid = 1;
    leg.vnav.speedValue = 5.0;  // NM
    fms.route.modFpl.legs = {FlightPlanLeg(), leg};
    perf().climbTarget.casControls = 0;
    perf().climbTarget.machControls = 1;
    EXPECT_EQ(fms.climbTargetSpeed(5000, true, 1, false), 230);
    EXPECT_TRUE(perf().climbTarget.casControls);
    EXPECT_FALSE(perf().climbTarget.machControls);
    EXPECT_EQ(fms.climbTargetSpeed(5000, true, 0, false), 280) << "a leg without one";
    EXPECT_EQ(fms.climbTargetSpeed(5000, false, 1, false), 280) << "the active plan has no such leg";

    fms.lnavState.distanceToGo = 10;
    EXPECT_EQ(fms.descentTargetSpeed(15000, true, 1, false), 280);
    fms.lnavState.distanceToGo = 3;
    EXPECT_EQ(fms.descentTargetSpeed(15000, true, 1, false), 230);
    fms.route.modFpl.legs[1].vnav.speedValid = 0;
    EXPECT_EQ(fms.descentTargetSpeed(15000, true, 1, false), 280);
}

// The speed envelope of the present weight: minimum and maximum manoeuvring
// CAS, and their Machs.
TEST_F(SpeedSchedules, TheEnvelopeLimitsCasAndMach) {
    const float low = adc.lowBuffetTable.lookup(100000, 35000);
    const float high = adc.highBuffetTable.lookup(100000, 35000);
    selected(150, 0.0);
    EXPECT_EQ(fms.climbTargetSpeed(35000, true, 99, false), int(low));
    selected(0, 0.9);
    EXPECT_NEAR(fms.climbTargetSpeed(35000, true, 99, false), high, 1.0) << "the Mach at its top";
    adc.grossWeight = 130000;
    selected(150, 0.0);
    EXPECT_EQ(fms.climbTargetSpeed(35000, true, 99, false), int(adc.lowBuffetTable.lookup(130000, 35000)));
}

// Stored: the schedule and its governing flag, the limited target and its flag.
TEST_F(SpeedSchedules, StoredTargetsAndTheirFlags) {
    selected(280, 0.74);
    fms.climbTargetSpeed(35000, true, 99, true);
    EXPECT_EQ(perf().climbTarget.cas[0], 280);
    EXPECT_FALSE(perf().climbTarget.casControls) << "the Mach's CAS is lower at FL350";
    EXPECT_TRUE(perf().climbTarget.machControls);
    EXPECT_EQ(perf().climbLimitedTarget.cas[0], 268) << "within the envelope";
    EXPECT_FLOAT_EQ(float(perf().climbLimitedTarget.mach[0]), 0.74f);
    EXPECT_FALSE(perf().climbLimitedTarget.casControls);

    fms.climbTargetSpeed(10000, true, 99, true);
    EXPECT_TRUE(perf().climbTarget.casControls);
    EXPECT_TRUE(perf().climbLimitedTarget.casControls);
    EXPECT_FALSE(perf().climbLimitedTarget.machControls);

    // The cruise stores its altitude limits; its target flags end as the limited ones.
    fuelWeight(59990 / 0.453592f);  // just under 60 t
    fms.gMarginFaa = 1;
    fms.cruiseTargetSpeed(35000, true, 99, true);
    EXPECT_EQ(stored().maxAltitude, 35400);
    EXPECT_EQ(stored().optimumOrMaxAltitude, 32200);
    EXPECT_EQ(perf().cruiseTarget.casControls, perf().cruiseLimitedTarget.casControls);
    EXPECT_FALSE(perf().cruiseTarget.casControls);
    fms.gMarginFaa = 0;
    fms.cruiseTargetSpeed(35000, true, 99, true);
    EXPECT_EQ(stored().maxAltitude, 33700) << "1.3 g";
    perf().costIndex = -1;
    fms.cruiseTargetSpeed(35000, true, 99, true);
    EXPECT_EQ(stored().maxAltitude, 0) << "not without PERF INIT";
    EXPECT_EQ(stored().optimumOrMaxAltitude, 0);
}

TEST_F(SpeedSchedules, RefreshStoresTheTargetsOfBothPlans) {
    adc.baroAltitude = 12000;
    fms.refreshSpeedTargets();
    const int cas = int(econ(50, 24800, 100000).cas);
    for (const PerfData* d : {&fms.modPerf, &fms.actPerf}) {
        EXPECT_EQ(d->climbTarget.cas[0], cas);
        EXPECT_EQ(d->cruiseTarget.cas[0], cas);
        EXPECT_EQ(d->descentTarget.cas[0], cas);
        EXPECT_FLOAT_EQ(float(d->descentTarget.mach[0]), econ(50, 35000, 100000).mach);
    }
}

// Near the origin the climb is flown at V2 + 20, at most 180 kt; below the
// restriction altitude at most its speed.
TEST_F(SpeedSchedules, PredictedClimbSpeeds) {
    selected(280, 0.74);
    struct Case {
        const char* name;
        int v2;
        float altitude, distance, expected;
    };
    rig.aircraft->autopilot()->setMcpIas(150);
    const Case cases[] = {
        {"V2 145", 145, 1500, 5, 165},          {"V2 170", 170, 1500, 5, 180},
        {"no V2: MCP + 20", 0, 1500, 5, 170},   {"15 NM out", 145, 1500, 15, 250},
        {"4000 ft up", 145, 4000, 5, 250},      {"above the restriction", 145, 10000, 20, 280},
    };
    for (const Case& c : cases) {
        takeoffData.selectedV2 = c.v2;
        EXPECT_EQ(fms.predictedClimbSpeed(c.altitude, 0, c.distance, true, 99), c.expected) << c.name;
    }
    takeoffData.selectedV2 = 145;
    rig.aircraft->radAlt()->radioAltitude = 4500;
    EXPECT_EQ(fms.predictedClimbSpeed(1500, 0, 5, true, 99), 250) << "the larger of height and radio altitude";
}

TEST_F(SpeedSchedules, PredictedCruiseAndDescentSpeeds) {
    selected(280, 0.0);
    EXPECT_EQ(fms.predictedCruiseSpeed(9000, true, 99), 240) << "at or below the restriction altitude";
    EXPECT_EQ(fms.predictedCruiseSpeed(11000, true, 99), 268) << "the target of the cruise altitude's envelope";

    approachRef.vref = 140;
    fms.route.modFpl.dest.elevation = 1000;
    EXPECT_EQ(fms.predictedDescentSpeed(3900, 10, true, 99), 140);
    EXPECT_EQ(fms.predictedDescentSpeed(4000, 10, true, 99), 240) << "3000 ft above the destination";
    EXPECT_EQ(fms.predictedDescentSpeed(3900, 20, true, 99), 240) << "20 NM out";
    approachRef.vref = 0;
    EXPECT_EQ(fms.predictedDescentSpeed(3900, 10, true, 99), 240);
    EXPECT_EQ(fms.predictedDescentSpeed(15000, 10, true, 99), 280);
}
