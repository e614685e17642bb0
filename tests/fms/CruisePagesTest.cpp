#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displays/Ehsi.h"
#include "fms/FmsPerf.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/Mechanisation.h"
#include "tests/fms/PerfPagesRows.h"
#include "tests/fms/PerfPagesFixture.h"

// CRZ, CRZ CLB and CRZ DES on the performance pages' route at FL300, 480 kt
// over the ground. The predictions' numbers are ours: T/C 45 NM and T/D
// 150 NM from the origin, T/D 1800 s ahead, 12345 lb at the destination,
// optimum FL350 and maximum FL370. The manoeuvring envelope is a table of ours: 210 to
// 330 kt at every weight and altitude. A right-aligned text's column is
// that of its last character.
namespace {

const std::string CRZ_BOXES = "\u041F\u041F\u041F\u041F\u041F";
const std::string DASHES24(24, '-');

// 3 x 3 tables (row 0 the weights, column 0 the altitudes) of one speed.
const float LOW_ENVELOPE[] = {0, 50000, 200000, 0, 210, 210, 50000, 210, 210};
const float HIGH_ENVELOPE[] = {0, 50000, 200000, 0, 330, 330, 50000, 330, 330};

class CruisePages : public PerfPagesFixture {
protected:
    void TearDown() override { clearPerfTables(); }
    void SetUp() override {
        ASSERT_NE(fms.adc, nullptr);
        ASSERT_NE(fms.mechanisation, nullptr);
        fms.page = PAGE_CRZ;
        setWorld(30000.0f, 0.0f);
        fms.adc->lowBuffetTable.attach(LOW_ENVELOPE, 3, 3);
        fms.adc->highBuffetTable.attach(HIGH_ENVELOPE, 3, 3);
        rig.aircraft->gps()->groundSpeed = 480.0f;
    }
    // The route flown with complete data and computed paths: the ACTIVE
    // record shown, the cruise not yet begun.
    void activeRoute() {
        flyActiveRoute();
        rig.mod().flownDistance = 0.0;
        rig.mod().destinationFound = 1;
        writeRecords();
    }
    // The predictions' numbers of both records.
    void writeRecords() {
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->cruiseTarget.cas[0] = 280;
            d->cruiseTarget.mach[0] = 0.78;
            d->cruiseTarget.casControls = 0;
            d->summaries[0].topOfClimb.distance = 45.0f;
            d->summaries[0].topOfClimb.time = 600.0f;
            d->summaries[0].topOfDescent.distance = 150.0f;
            d->summaries[0].topOfDescent.time = 1800.0f;
            d->summaries[0].destinationFuel = 12345.0f;
            d->summaries[0].landingWeight = 112345.0f;
            PerfDataRecord& stored = *d;
            stored.maxAltitude = 37000;
            stored.optimumOrMaxAltitude = 35000;
        }
    }
    void cruising() {
        fms.actPerf.cruisePhase = fms.modPerf.cruisePhase = 1;
    }
    // A step to FL340 at stepPoint NM, with the step's own destination fuel.
    void step(double stepPoint, double ratio) {
        fms.modPerf.stepAltitude = 34000;
        fms.modPerf.stepPointFound = 1;
        fms.modPerf.stepPoint = stepPoint;
        fms.modPerf.stepFuelRatio = ratio;
        fms.modPerf.summaries[1].destinationFuel = 13210.0f;
        fms.modPerf.summaries[1].landingWeight = 113210.0f;
        fms.inFlight = 1;
    }
    void windValid(bool valid, float direction = 270.0f, float speed = 20.0f) {
        auto* ehsi = static_cast<Ehsi*>(rig.aircraft->getEhsi1());
        ASSERT_NE(ehsi, nullptr);
        ehsi->windValid = valid;
        ASSERT_NE(fms.irsOwn, nullptr);
        fms.irsOwn->windDirection = direction;
        fms.irsOwn->windSpeed = speed;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const CduMessage& m : fms.messages) texts.push_back(m.text);
        return texts;
    }
};

}  // namespace

TEST_F(CruisePages, CruiseNothingEntered) {
    render();
    EXPECT_EQ(screenText(0), "      ECON CRZ      1/1");
    EXPECT_EQ(screenText(1), " CRZ ALT  OPT/MAX");
    EXPECT_EQ(screenText(2), CRZ_BOXES);
    EXPECT_EQ(screenText(3), " TGT SPD");
    EXPECT_EQ(screenText(4), "");
    EXPECT_EQ(screenText(5), cduRow(" TURB N1", "ACTUAL WIND"));
    EXPECT_EQ(screenText(6), cduRow("", "---°/---"));
    EXPECT_EQ(screenText(7), " FUEL AT");
    EXPECT_EQ(screenText(8), "");
    EXPECT_EQ(screenText(9), DASHES24);
    EXPECT_EQ(screenText(10), "") << "no ECON prompt while the mode is economy";
    EXPECT_EQ(screenText(12), "<LRC");
}

// Before the cruise the active values show without a prefix; with the
// cruise the title turns ACT, the target goes inverse and T/D shows.
TEST_F(CruisePages, CruiseBeforeAndAfterCruisePhase) {
    activeRoute();
    render();
    EXPECT_EQ(screenText(0), "      ECON CRZ      1/1") << "ACT only in the cruise";
    EXPECT_EQ(screenText(1), cduRow(" CRZ ALT  OPT/MAX", "STEP"));
    EXPECT_EQ(screenText(2), "FL300   FL350/370  -----");
    EXPECT_EQ(screenText(3), " TGT SPD") << "no T/D before the cruise";
    EXPECT_EQ(screenText(4), ".780");
    EXPECT_EQ(screenLook(4, 0, 3), "LLLL");
    EXPECT_EQ(screenText(5), cduRow(" TURB N1", "ACTUAL WIND"));
    EXPECT_EQ(screenText(6), cduRow(" 87.3/ 87.3%", "---°/---"));
    EXPECT_EQ(screenText(7), " FUEL AT XBRV");
    EXPECT_EQ(screenLook(7, 9, 12), "ssss");
    EXPECT_EQ(screenText(8), "        12.3") << "no label without a step";
    EXPECT_EQ(screenText(9), DASHES24);
    EXPECT_EQ(screenText(12), "<LRC");

    cruising();
    render();
    EXPECT_EQ(screenText(0), "  ACT ECON CRZ      1/1");
    EXPECT_EQ(screenLook(0, 2, 4), "LLL");
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO T/D"));
    // T/D beyond the leg and the climb behind it: the predicted time.
    EXPECT_EQ(screenText(4), ".780      " + zulu(now() + 1800.0) + "Z/ 150NM");
    EXPECT_EQ(screenLook(4, 0, 3), "IIII");
}

TEST_F(CruisePages, CruiseTitleAndTarget) {
    activeRoute();
    struct Row {
        std::int32_t mode;
        std::int32_t cas;
        double mach;
        bool casControls;
        const char* row0;
        const char* row4;
    };
    const Row rows[] = {
        {1, 280, 0.78, false, "      LRC CRZ       1/1", ".780"},
        {2, 250, 0.78, true, "      250KT CRZ     1/1", "250"},  // .78 is above 250 kt at FL300
        {2, 310, 0.78, false, "      M.780 CRZ     1/1", ".780"},
        {2, 300, 0.0, true, "      300KT CRZ     1/1", "300"},
        {2, 0, 0.80, false, "      M.800 CRZ     1/1", ".800"},
    };
    for (const Row& r : rows) {
        fms.actPerf.cruiseSpeedMode = r.mode;
        fms.actPerf.cruiseTarget.cas[0] = r.cas;
        fms.actPerf.cruiseTarget.mach[0] = r.mach;
        fms.actPerf.cruiseTarget.casControls = r.casControls;
        fms.adc->baroAltitude = 5000.0f;  // the cruise altitude decides, not the present one
        render();
        EXPECT_EQ(screenText(0), r.row0) << r.row0;
        EXPECT_EQ(screenText(4), r.row4) << r.row0;
    }
    fms.modPerf.cruiseSpeedMode = 1;
    render();
    EXPECT_EQ(screenText(10), "<ECON") << "the prompts follow the MODIFIED record";
    EXPECT_EQ(screenText(12), "");
}

TEST_F(CruisePages, CruiseStepRows) {
    activeRoute();
    cruising();
    step(80.0, 0.98);
    render();
    EXPECT_EQ(screenText(1), cduRow(" CRZ ALT  OPT/MAX", "STEP"));
    EXPECT_EQ(screenText(2), "FL300   FL350/370  FL340");
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "STEP POINT"));
    // 80 NM at 480 kt: 600 s.
    EXPECT_EQ(screenText(4), ".780      " + zulu(now() + 600.0) + "Z/  80NM");
    EXPECT_EQ(screenText(7), cduRow(" FUEL AT XBRV", "SAVINGS"));
    EXPECT_EQ(screenText(8), cduRow(" W/STEP 13.2", "2.0%")) << "the step's own fuel";

    rig.aircraft->gps()->groundSpeed = 0.0f;  // no GPS: the time has nothing to go by
    render();
    EXPECT_EQ(screenText(4), ".780" + std::string(13, ' ') + "/  80NM");

    fms.modPerf.stepPoint = 0.0;  // passed
    render();
    EXPECT_EQ(screenText(4), cduRow(".780", "NOW"));

    fms.modPerf.stepFuelRatio = 1.05;  // no gain: T/D again, the penalty shown
    rig.aircraft->gps()->groundSpeed = 480.0f;
    render();
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO T/D"));
    EXPECT_EQ(screenText(7), cduRow(" FUEL AT XBRV", "PENALTY"));
    EXPECT_EQ(screenText(8), cduRow(" W/STEP 13.2", "5.0%"));

    fms.modPerf.stepFuelRatio = 1.0;  // CRZ shows an even ratio as savings
    render();
    EXPECT_EQ(screenText(8), cduRow(" W/STEP 13.2", "0.0%"));

    fms.inFlight = 0;  // on the ground no step point
    render();
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO T/D"));
}

TEST_F(CruisePages, CruiseModifiedRecordShown) {
    activeRoute();
    cruising();
    step(80.0, 0.98);
    press(leftKey(6), "");  // LRC
    EXPECT_TRUE(fms.route.modPending);
    EXPECT_EQ(fms.modPerf.cruiseSpeedMode, 1);
    EXPECT_EQ(fms.actPerf.cruiseSpeedMode, 0);
    render();
    EXPECT_EQ(screenText(0), "  MOD LRC CRZ       1/1");
    EXPECT_EQ(screenLook(0, 2, 4), "III");
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO T/D")) << "the step point is the ACTIVE record's";
    EXPECT_EQ(screenText(7), " FUEL AT XBRV") << "no savings";
    EXPECT_EQ(screenText(8), " W/MOD  12.3");
    EXPECT_EQ(screenText(10), "<ECON");
    EXPECT_EQ(screenText(12), cduRow("", "ERASE>"));
    press(leftKey(6), "");
    EXPECT_EQ(fms.modPerf.cruiseSpeedMode, 1) << "the MODIFIED record is shown: already LRC";
    press(rightKey(6), "");
    EXPECT_FALSE(fms.route.modPending);
    EXPECT_EQ(fms.modPerf.cruiseSpeedMode, 0);
}

// The step line and STEP TO need more than 100 NM to T/D; T/D 999.5 NM or
// more ahead is not shown.
TEST_F(CruisePages, CruiseTopOfDescentDistances) {
    activeRoute();
    cruising();
    struct Row {
        float topOfDescent;
        bool stepShown;
        const char* row3Right;
    };
    const Row rows[] = {
        {100.0f, false, "TO T/D"},
        {100.5f, true, "TO T/D"},
        {999.0f, true, "TO T/D"},
        {999.5f, true, ""},
    };
    for (const Row& r : rows) {
        // STEP TO runs the predictions: the records are ours again.
        writeRecords();
        cruising();
        fms.actPerf.summaries[0].topOfDescent.distance = r.topOfDescent;
        fms.modPerf.stepAltitude = -1;
        render();
        EXPECT_EQ(screenText(1), r.stepShown ? cduRow(" CRZ ALT  OPT/MAX", "STEP") : " CRZ ALT  OPT/MAX")
            << r.topOfDescent;
        EXPECT_EQ(screenText(3), *r.row3Right ? cduRow(" TGT SPD", r.row3Right) : " TGT SPD") << r.topOfDescent;
        press(rightKey(1), "FL340");
        EXPECT_EQ(fms.modPerf.stepAltitude, r.stepShown ? 34000 : -1) << r.topOfDescent;
        EXPECT_EQ(fms.scratchpad.empty(), r.stepShown) << r.topOfDescent;
        fms.route.modPending = 0;
    }
}

// T/D's time by case: within the current leg by LNAV's time to go, beyond it
// at the ground speed while the climb ends within it, else LNAV's time to
// the leg's fix and the prediction from there (T/D's 1800 s counted from
// the aircraft, less the 75 s of the leg).
// A hold of no length, LNAV's time not computed and no ground speed leave
// the time out and keep the distance.
TEST_F(CruisePages, CruiseTopOfDescentTime) {
    activeRoute();
    cruising();
    FlightPlanLeg& current = rig.mod().legs[a];
    struct Row {
        const char* what;
        float topOfClimb, topOfDescent;
        double legLength, timeToGo;
        float groundSpeed;
        double toGo;  // -1: not drawn
        const char* distance;
    };
    const Row rows[] = {
        {"within the leg", 0, 4, 10, 150, 480, 60, "  4"},
        {"within, not computed", 0, 4, 10, -1, 480, -1, "  4"},
        {"within a hold", 0, 0, 0, 120, 480, 0, "  0"},
        {"within a hold, not computed", 0, 0, 0, -1, 480, -1, "  0"},
        {"climb ends in the leg", 5, 40, 10, 150, 480, 300, " 40"},
        {"climb ends in the leg, no GPS", 5, 40, 10, 150, 0, -1, " 40"},
        {"beyond the leg", 45, 150, 10, 150, 0, 150 + 1800 - 75, "150"},
        {"beyond the leg, not computed", 45, 150, 10, -1, 0, 1800, "150"},
        {"beyond a hold", 45, 150, 0, 150, 480, 1800, "150"},
    };
    for (const Row& r : rows) {
        fms.actPerf.summaries[0].topOfClimb.distance = r.topOfClimb;
        fms.actPerf.summaries[0].topOfDescent.distance = r.topOfDescent;
        current.distance = r.legLength;
        current.time = r.legLength > 0 ? 75.0 : 0.0;
        fms.lnavState.computed = r.timeToGo >= 0;
        fms.lnavState.timeToGo = r.timeToGo;
        rig.aircraft->gps()->groundSpeed = r.groundSpeed;
        render();
        const std::string time = r.toGo < 0 ? std::string(7, ' ') : zulu(now() + r.toGo) + "Z";
        EXPECT_EQ(screenText(4), ".780      " + time + "/ " + r.distance + "NM") << r.what;
    }
}

TEST_F(CruisePages, CruiseAfterTopOfDescent) {
    activeRoute();
    cruising();
    fms.actPerf.descentPhase = fms.modPerf.descentPhase = 1;
    windValid(true);
    render();
    EXPECT_EQ(screenText(0), "  ACT ECON CRZ      1/1");
    EXPECT_EQ(screenText(1), " CRZ ALT");
    EXPECT_EQ(screenText(2), CRZ_BOXES);
    for (int row = 3; row <= 12; ++row) EXPECT_EQ(screenText(row), "") << "row " << row;

    for (std::int32_t key : {leftKey(2), leftKey(5), leftKey(6), rightKey(1)}) {
        press(key, "300");
        EXPECT_EQ(fms.scratchpad, "300") << "only 1L takes an entry";
        EXPECT_FALSE(fms.route.modPending);
    }
    press(leftKey(1), "FL200");
    EXPECT_EQ(fms.modPerf.cruiseAltitude, 20000);
}

// Without the legs reaching the destination, the cruise on to it comes off
// the fuel; a reference leg outside the legs (a record restored raw) leaves
// the value out.
TEST_F(CruisePages, CruiseDestinationBeyondTheLegs) {
    // The cruise burns 50 lb a minute (the test's table).
    clearPerfTables();
    for (int r = 1; r < PERF_TABLE_ROWS; ++r)
        for (int c = 1; c < PERF_TABLE_COLUMNS; ++c)
            perfTables[PERF_CRUISE_FUEL_FLOW][r * PERF_TABLE_COLUMNS + c] = 50.0f;
    activeRoute();
    cruising();
    FlightPlan& legs = rig.mod();
    legs.destinationFound = 0;
    legs.descentStartFound = 0;
    legs.destinationLegIndex = legs.legCount() - 1;
    render();
    const std::string row8 = screenText(8);
    ASSERT_EQ(row8.size(), 12u) << row8;
    const double fuel = std::stod(row8);
    // F5 to XBRV: about 110 NM, a quarter of an hour.
    EXPECT_LT(fuel, 12.0) << "the cruise to the destination uses fuel";
    EXPECT_GT(fuel, 11.0);

    legs.descentStartFound = 1;
    legs.descentStartIndex = legs.legCount() - 1;
    render();
    EXPECT_EQ(screenText(8), row8) << "the first descent leg is the same fix here";

    legs.descentStartIndex = 500;
    render();
    EXPECT_EQ(screenText(8), "");
    step(80.0, 0.98);
    render();
    EXPECT_EQ(screenText(8), cduRow("", "2.0%")) << "nor its label";
    legs.descentStartFound = 0;
    legs.destinationLegIndex = -1;
    render();
    EXPECT_EQ(screenText(8), cduRow("", "2.0%"));
}

// The wind line: CRZ by the EHSI's wind-valid flag alone; CRZ CLB and CRZ
// DES only while their data are incomplete.
TEST_F(CruisePages, WindLine) {
    struct Row {
        std::int32_t page;
        bool complete;
        bool valid;
        const char* wind;
    };
    const Row rows[] = {
        {PAGE_CRZ, true, true, "270°/ 20"},       {PAGE_CRZ, true, false, "---°/---"},
        {PAGE_CRZ, false, true, "270°/ 20"},      {PAGE_CRZ_CLB, true, true, "---°/---"},
        {PAGE_CRZ_CLB, false, true, "270°/ 20"},  {PAGE_CRZ_CLB, false, false, "---°/---"},
        {PAGE_CRZ_DES, true, true, "---°/---"},   {PAGE_CRZ_DES, false, true, "270°/ 20"},
    };
    activeRoute();
    for (const Row& r : rows) {
        fms.actPerf.costIndex = r.complete ? 30 : -1;
        windValid(r.valid, 270.9f, 20.9f);
        fms.page = r.page;
        render();
        EXPECT_EQ(screenText(5).substr(13), "ACTUAL WIND") << r.page;
        EXPECT_EQ(screenText(6).substr(16), r.wind) << r.page << (r.complete ? " complete" : "");
    }
}

// Entries on 2L go into the MODIFIED record whatever it says; those outside
// the envelope (210-330 kt) post advisories in this order, the last on top.
TEST_F(CruisePages, CruiseSpeedEntries) {
    activeRoute();
    cruising();
    struct Row {
        std::int32_t page;
        const char* entry;
        std::int32_t cas;
        double mach;
        std::vector<std::string> messages;
    };
    // The envelope's Mach at FL300, ours: .567 to .862.
    const Row rows[] = {
        {PAGE_CRZ, "300", 300, 0.78, {}},
        {PAGE_CRZ, "340", 340, 0.78, {"MAX CAS 330"}},
        {PAGE_CRZ, "200", 200, 0.78, {"MIN CAS 210"}},
        {PAGE_CRZ, ".800", 280, 0.80, {}},
        {PAGE_CRZ, ".880", 280, 0.88, {"MAX MACH .862", "UNABLE MACH .880"}},
        {PAGE_CRZ, ".500", 280, 0.50, {"MIN MACH .567"}},
        {PAGE_CRZ, "340/.800", 340, 0.80, {"MAX CAS 330"}},
        {PAGE_CRZ, "300/.880", 300, 0.88, {"MAX MACH .862"}},
        {PAGE_CRZ, "340/.880", 340, 0.88, {"MAX CAS 330", "MAX MACH .862"}},
        {PAGE_CRZ, "200/.500", 200, 0.50, {"MIN CAS 210", "MIN MACH .567"}},
        {PAGE_CRZ_CLB, "340", 340, 0.78, {"MAX CAS 330"}},
        {PAGE_CRZ_CLB, ".880", 280, 0.88, {"MAX MACH .862", "UNABLE MACH .880"}},
        {PAGE_CRZ_CLB, "340/.880", 340, 0.88, {"UNABLE MACH .880"}},
        {PAGE_CRZ_DES, "200/.500", 200, 0.50, {}},
        {PAGE_CRZ_DES, "300/.880", 300, 0.88, {"UNABLE MACH .880"}},
    };
    const PerfData active = fms.actPerf;
    for (const Row& r : rows) {
        fms.modPerf = active;
        fms.route.modPending = 0;
        fms.page = r.page;
        press(leftKey(2), r.entry);
        EXPECT_EQ(messages(), r.messages) << r.page << " " << r.entry;
        EXPECT_EQ(fms.modPerf.cruiseTarget.cas[0], r.cas) << r.entry;
        EXPECT_DOUBLE_EQ(fms.modPerf.cruiseTarget.mach[0], r.mach) << r.entry;
        EXPECT_EQ(fms.modPerf.cruiseSpeedMode, 2) << r.entry;
        EXPECT_TRUE(fms.route.modPending) << r.entry;
        EXPECT_TRUE(fms.scratchpad.empty()) << r.entry;
        EXPECT_EQ(fms.actPerf, active) << "the ACTIVE record stays until EXEC";
    }

    // The step altitude raises the envelope's Mach: .880 is within it at FL370.
    fms.modPerf = active;
    fms.page = PAGE_CRZ;
    fms.modPerf.stepAltitude = 37000;
    press(leftKey(2), ".880");
    EXPECT_EQ(messages(), std::vector<std::string>{});

    for (const char* bad : {"ABC", "300/ABC", "DELETE"}) {
        fms.modPerf = active;
        fms.route.modPending = 0;
        press(leftKey(2), bad);
        EXPECT_EQ(rig.message(), std::string(bad) == "DELETE" ? "INVALID DELETE" : "INVALID ENTRY") << bad;
        EXPECT_EQ(fms.modPerf, active) << bad;
        EXPECT_FALSE(fms.route.modPending) << bad;
    }
}

// A CAS above the maximum stays in force; the title's form follows the
// crossover at the cruise altitude.
TEST_F(CruisePages, CruiseSpeedTitleAfterMaxCas) {
    activeRoute();
    cruising();
    press(leftKey(2), "340");
    EXPECT_EQ(rig.message(), "MAX CAS 330");
    press(KEY_EXEC, "");
    fms.adc->baroAltitude = 10000.0f;
    render();
    EXPECT_EQ(screenText(0), "  ACT M.780 CRZ     1/1") << ".78 is below 340 kt at FL300";
    fms.actPerf.cruiseAltitude = 10000;
    fms.adc->baroAltitude = 30000.0f;
    render();
    EXPECT_EQ(screenText(0), "  ACT 340KT CRZ     1/1") << "and above it at 10000 ft";
}

TEST_F(CruisePages, IncompleteDataMakeCruiseKeysInert) {
    rig.build().origin("XALP").destination("XBRV");
    rig.appendFixes(3);
    fms.modVnav.computed = 1;
    for (std::int32_t page : {PAGE_CRZ, PAGE_CRZ_CLB, PAGE_CRZ_DES}) {
        fms.page = page;
        for (std::int32_t key : {leftKey(2), leftKey(3), leftKey(5), rightKey(1)}) {
            press(key, "300/10000");
            EXPECT_EQ(fms.scratchpad, "300/10000") << page << " " << key;
            EXPECT_FALSE(fms.route.modPending) << page << " " << key;
        }
    }
}

// The CLB page hands over to CRZ the frame after the cruise begins.
TEST_F(CruisePages, ClimbTurnsIntoCruiseNextFrame) {
    activeRoute();
    fms.page = PAGE_CLB;
    render();
    EXPECT_EQ(screenText(0), "  ACT ECON CLB      1/1");
    cruising();
    render();
    EXPECT_EQ(screenText(0), "  ACT ECON CLB      1/1") << "this frame still CLB";
    EXPECT_EQ(fms.page, PAGE_CRZ);
    render();
    EXPECT_EQ(screenText(0), "  ACT ECON CRZ      1/1");
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO T/D"));
}

// ---- CRZ CLB ----------------------------------------------------------------

TEST_F(CruisePages, CruiseClimbRows) {
    activeRoute();
    cruising();
    fms.actPerf.cruiseClimbActive = fms.modPerf.cruiseClimbActive = 1;
    fms.actPerf.cruiseAltitudeChangeFuelRatio = 0.97;
    fms.page = PAGE_CRZ_CLB;
    fms.adc->baroAltitude = 5000.0f;
    thrustLimits.climbDerate = 1;  // no reduced N1 line here
    fms.actVnav.climbConstraintFound = 1;
    fms.actVnav.climbConstraintLeg = a + 2;
    fms.actVnav.climbConstraintDistance = 23.6;
    fms.actVnav.climbConstraintExcess = -350;  // no error line here
    FlightPlanLeg& f2 = rig.mod().legs[a + 2];
    f2.vnav.altitudeValid = 1;
    f2.vnav.altitudeType = ALTITUDE_AT_OR_ABOVE;
    f2.vnav.altitude = 8000;
    f2.arrivalTime = 14 * 3600 + 32 * 60 + 30;
    render();
    EXPECT_EQ(fms.page, PAGE_CRZ_CLB);
    EXPECT_EQ(screenText(0), "  ACT CRZ CLB       1/1");
    EXPECT_EQ(screenText(1), cduRow(" CRZ ALT", "AT F2"));
    EXPECT_EQ(screenText(2), cduRow("FL300", "8000A"));
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO F2"));
    EXPECT_EQ(screenText(4), ".780      1432.5Z/  24NM");
    EXPECT_EQ(screenLook(4, 0, 3), "IIII") << "inverse in the cruise phase";
    EXPECT_EQ(screenText(5), cduRow(" SPD REST", "ACTUAL WIND"));
    EXPECT_EQ(screenText(6), cduRow("250/10000", "---°/---"));
    EXPECT_EQ(screenLook(6, 0, 2), "III") << "the climb restriction limits the climb target";
    EXPECT_EQ(screenText(7), "------------") << "no savings with the ACTIVE record, no N1";
    EXPECT_EQ(screenText(8), "<ECON");
    EXPECT_EQ(screenText(9), cduRow("", "------------"));
    EXPECT_EQ(screenText(10), "<MAX RATE");
    EXPECT_EQ(screenText(12), "<MAX ANGLE");

    fms.actVnav.climbConstraintLeg = 500;  // restored raw: counts as none
    render();
    EXPECT_EQ(screenText(1), " CRZ ALT");
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO FL300"));

    // A modification: the MODIFIED record and its savings.
    fms.modPerf.cruiseAltitudeChangeFuelRatio = 0.97;
    press(leftKey(3), "240/8000");
    render();
    EXPECT_EQ(screenText(0), "  MOD CRZ CLB       1/1");
    EXPECT_EQ(screenText(6), cduRow("240/ 8000", "---°/---"));
    EXPECT_EQ(screenText(7), cduRow("------------", "SAVINGS"));
    EXPECT_EQ(screenText(8), cduRow("<ECON", "3.0%"));
    EXPECT_EQ(screenText(12), cduRow("<MAX ANGLE", "ERASE>"));
    fms.modPerf.cruiseAltitudeChangeFuelRatio = 1.0;
    render();
    EXPECT_EQ(screenText(7), "------------") << "an even ratio shows nothing here";
}

TEST_F(CruisePages, CruiseClimbTurnsIntoCruise) {
    activeRoute();
    cruising();
    fms.page = PAGE_CRZ_CLB;
    fms.actPerf.cruiseClimbActive = 1;
    render();
    EXPECT_EQ(fms.page, PAGE_CRZ_CLB);
    fms.actPerf.cruiseClimbActive = 0;
    render();
    EXPECT_EQ(screenText(0), "  ACT CRZ CLB       1/1") << "this frame still drawn";
    EXPECT_EQ(fms.page, PAGE_CRZ);
}

// A climb mode on CRZ CLB ends the cruise and returns to CLB, even the mode
// already set.
TEST_F(CruisePages, CruiseClimbModeKeys) {
    activeRoute();
    cruising();
    fms.actPerf.cruiseClimbActive = fms.modPerf.cruiseClimbActive = 1;
    for (int line : {4, 5, 6}) {
        fms.page = PAGE_CRZ_CLB;
        fms.modPerf.cruisePhase = 1;
        fms.modPerf.climbSpeedMode = 0;
        fms.route.modPending = 0;
        press(leftKey(line), "");
        EXPECT_EQ(fms.modPerf.climbSpeedMode, line - 4);
        EXPECT_FALSE(fms.modPerf.cruisePhase);
        EXPECT_TRUE(fms.route.modPending);
        EXPECT_EQ(fms.page, PAGE_CLB);
    }
    // DELETE on 1R takes the next constraint off.
    fms.page = PAGE_CRZ_CLB;
    fms.actVnav.climbConstraintFound = 1;
    fms.actVnav.climbConstraintLeg = a + 1;
    fms.route.modPending = 0;
    fms.modPerf.cruisePhase = 1;
    rig.mod().legs[a + 1].vnav.altitudeValid = 1;
    press(rightKey(1), "DELETE");
    EXPECT_EQ(rig.message(), "");
    EXPECT_FALSE(rig.mod().legs[a + 1].vnav.altitudeValid);
}

// ---- CRZ DES ----------------------------------------------------------------

TEST_F(CruisePages, CruiseDescentRows) {
    activeRoute();
    cruising();
    fms.actPerf.cruiseDescentActive = fms.modPerf.cruiseDescentActive = 1;
    fms.actPerf.cruiseAltitude = 26000;
    fms.page = PAGE_CRZ_DES;
    render();
    EXPECT_EQ(fms.page, PAGE_CRZ_DES);
    EXPECT_EQ(screenText(0), "  ACT CRZ DES");
    EXPECT_EQ(screenText(1), " CRZ ALT");
    EXPECT_EQ(screenText(2), "FL260");
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO FL260"));
    // 4000 ft at 1000 ft/min: 240 s, 32 NM at 480 kt.
    EXPECT_EQ(screenText(4), ".780      " + zulu(now() + 240.0) + "Z/  32NM");
    EXPECT_EQ(screenText(5), cduRow(" SPD REST", "ACTUAL WIND"));
    EXPECT_EQ(screenText(6), cduRow("---/-----", "---°/---"));
    EXPECT_EQ(screenText(7), "") << "no dashes on row 7";
    EXPECT_EQ(screenText(9), DASHES24);
    EXPECT_EQ(screenText(10), cduRow("", "PLANNED DES>"));
    EXPECT_EQ(screenText(12), "<FORECAST");

    fms.adc->baroAltitude = 20000.0f;  // below the new altitude: no time to go
    rig.aircraft->gps()->groundSpeed = -5.0f;
    render();
    EXPECT_EQ(screenText(4), ".780      " + zulu(now()) + "Z/   0NM");

    fms.actPerf.cruiseDescentActive = 0;
    render();
    EXPECT_EQ(fms.page, PAGE_CRZ);
}

// The descent restriction limits L from 20 ft above its altitude; the line
// names it only at or below.
TEST_F(CruisePages, CruiseDescentRestriction) {
    activeRoute();
    fms.page = PAGE_CRZ_DES;
    fms.actPerf.descentTarget.cas[0] = 280;
    fms.actPerf.descentTarget.mach[0] = 0.78;
    struct Row {
        float altitude;
        const char* line;
        const char* look;
    };
    const Row rows[] = {
        {10021, "---/-----", "LLL"},
        {10015, "---/-----", "LLL"},  // limited to 240 kt but not shown
        {10000, "240/10000", "III"},
        {9000, "240/10000", "III"},
    };
    for (const Row& r : rows) {
        fms.adc->baroAltitude = r.altitude;
        render();
        EXPECT_EQ(screenText(6), cduRow(r.line, "---°/---")) << r.altitude;
        EXPECT_EQ(screenLook(6, 0, 2), r.look) << r.altitude;
    }
    // 15 ft above with flaps: L is the restriction's 240 kt below the 270 kt
    // gear placard, named by the flaps.
    fms.adc->flapPlacard = 250.0f;
    fms.mechanisation->flapAngle = 1.0f;
    fms.adc->baroAltitude = 10015.0f;
    render();
    EXPECT_EQ(screenText(6), cduRow("240/FLAPS", "---°/---"));
    EXPECT_EQ(screenLook(6, 0, 2), "LLL") << "above the restriction: never limited";
}

TEST_F(CruisePages, CruiseDescentKeys) {
    activeRoute();
    struct Row {
        std::int32_t key;
        const char* entry;
        const char* message;
        std::int32_t page;
        std::int32_t speed, altitude;
        bool modified;
    };
    const Row rows[] = {
        {leftKey(3), "220/9000", "", PAGE_CRZ_DES, 220, 9000, true},
        {leftKey(3), "220/", "INVALID ENTRY", PAGE_CRZ_DES, 240, 10000, false},
        {leftKey(3), "DELETE", "", PAGE_CRZ_DES, 0, 0, true},
        {rightKey(1), "DELETE", "INVALID DELETE", PAGE_CRZ_DES, 240, 10000, false},
        {leftKey(6), "", "", PAGE_DES_FORECASTS, 240, 10000, false},
        {rightKey(5), "", "", PAGE_DES, 240, 10000, false},
    };
    for (const Row& r : rows) {
        fms.page = PAGE_CRZ_DES;
        fms.modPerf.descentRestrictionSpeed = 240;
        fms.modPerf.descentRestrictionAltitude = 10000;
        fms.route.modPending = 0;
        press(r.key, r.entry);
        EXPECT_EQ(rig.message(), r.message) << r.entry;
        EXPECT_EQ(fms.page, r.page) << r.entry;
        EXPECT_EQ(fms.modPerf.descentRestrictionSpeed, r.speed) << r.entry;
        EXPECT_EQ(fms.modPerf.descentRestrictionAltitude, r.altitude) << r.entry;
        EXPECT_EQ(bool(fms.route.modPending), r.modified) << r.entry;
    }
}
