#include <gtest/gtest.h>

#include <string>

#include "fms/FmsStatics.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/JetEngine.h"
#include "systems/Pneumatic.h"
#include "systems/Mechanisation.h"
#include "systems/Radio.h"
#include "tests/fms/RouteRig.h"

namespace {

const std::string TAI = "TAI ON ABOVE 10\xB0" "C";

// An active route, airborne; the test sets the readings and runs the checks
// once at a time.
class AlertMessages : public ::testing::Test {
protected:
    AlertMessages() : fms(rig.fms), adc(*rig.aircraft->adc()) {
        rig.basicRoute().activate().exec();
        rig.aircraft->mechanisation()->onGround = 0;
        fms.started = 1;
        adc.baroAltitude = 20000;
        rig.clearMessages();
    }
    // Anti-ice on by the second engine's switch, or by the wing's.
    void antiIce(bool on, bool wing = false) {
        rig.aircraft->engine1()->antiIce = 0;
        rig.aircraft->engine2()->antiIce = on && !wing;
        rig.aircraft->pneumatic()->wingAntiIceSwitch = on && wing;
    }
    bool shown(const std::string& text) const { return rig.shown(text); }
    // The active leg on the final approach to a runway with an ILS of that
    // course, the captain's NAV tuned to it.
    void onFinalApproach(double ilsCourse, int selectedCourse) {
        FlightPlan& plan = rig.act();
        plan.dest.kind = WAYPOINT_RUNWAY;
        plan.destIls.databaseId = 7;
        plan.destIls.frequency = 0x01095000;
        plan.destIls.crs = ilsCourse;
        plan.legs[plan.activeLegIndex].trmLeg.procKind = PROC_FINAL_APPROACH;
        rig.aircraft->radio()->half1.course = selectedCourse;
        rig.aircraft->radio()->half1.navActive = 0x01095000;
    }

    RouteRig rig;
    Fms& fms;
    Adc& adc;
};

}  // namespace

// Posted at 10 °C with anti-ice on, kept from 8 to 10 °C whatever the
// switches, removed below 8 °C or at 10 °C and above with anti-ice off.
TEST_F(AlertMessages, ThermalAntiIceHysteresis) {
    struct Row {
        float sat;
        bool antiIce;
        bool shown;
        bool wing = false;
    };
    const Row rows[] = {
        {9, true, false},  {10, true, true},  {8.5f, true, true}, {7.9f, true, false},
        {10, true, true},  {9, false, true},  {10, false, false}, {12, true, true, true},
        {12, false, false},
    };
    for (const Row& row : rows) {
        adc.sat = row.sat;
        antiIce(row.antiIce, row.wing);
        fms.updateAlertMessages();
        EXPECT_EQ(shown(TAI), row.shown) << row.sat << " °C, anti-ice " << row.antiIce;
        EXPECT_EQ(bool(fms.taiAlertShown), row.shown) << row.sat;
    }
}

// The degree sign is one byte of the 8-bit text, one cell on the screen.
TEST_F(AlertMessages, TheDegreeSignIsOneByte) {
    adc.sat = 15;
    antiIce(true);
    fms.updateAlertMessages();
    ASSERT_FALSE(fms.messages.empty());
    const std::string& text = fms.messages.back().text;
    EXPECT_EQ(text.size(), 17u);
    EXPECT_EQ(static_cast<unsigned char>(text[15]), 0xB0);
    EXPECT_EQ(text[16], 'C');
}

// Raised at 37180 ft, removed at 37050 ft: 37100 ft keeps what was.
TEST_F(AlertMessages, MaxCertifiedAltitudeHysteresis) {
    struct Row {
        double altitude;
        bool shown;
    };
    for (const Row& row : {Row{37100, false}, Row{37179, false}, Row{37180, true}, Row{37100, true},
                           Row{37051, true}, Row{37050, false}}) {
        adc.baroAltitude = float(row.altitude);
        fms.updateAlertMessages();
        EXPECT_EQ(shown("ABOVE MAX CERT ALT"), row.shown) << row.altitude;
    }
}

// A covered message goes with its cause as the top one does, the message
// over it staying.
TEST_F(AlertMessages, ACoveredMessageGoesWithItsCause) {
    adc.baroAltitude = 37200;
    fms.updateAlertMessages();
    fms.postMessage("NOT ON INTERCEPT HEADING", MESSAGE_ALERT);
    adc.baroAltitude = 36000;
    fms.updateAlertMessages();
    EXPECT_FALSE(fms.maxCertAltShown);
    EXPECT_FALSE(shown("ABOVE MAX CERT ALT"));
    EXPECT_TRUE(shown("NOT ON INTERCEPT HEADING"));
    EXPECT_TRUE(fms.isMsgLit()) << "the alert left keeps the light";
}

// Whole degrees: 123.5 agrees with 124, 123.4 does not; the tuning compared
// with the captain's NAV frequency.
TEST_F(AlertMessages, ApproachCourseAndTuning) {
    struct Row {
        double ils;
        int selected;
        bool error;
    };
    for (const Row& row : {Row{123.5, 124, false}, Row{123.4, 124, true}, Row{359.6, 0, false}}) {
        rig.clearMessages();
        fms.rwAppCrsShown = 0;
        onFinalApproach(row.ils, row.selected);
        fms.updateAlertMessages();
        EXPECT_EQ(shown("RW/APP CRS ERROR"), row.error) << row.ils << " against " << row.selected;
        EXPECT_FALSE(shown("RW/APP TUNE DISAGREE"));
    }
    rig.aircraft->radio()->half1.navActive = 0x01103000;
    fms.updateAlertMessages();
    EXPECT_TRUE(shown("RW/APP TUNE DISAGREE"));
    rig.aircraft->radio()->half1.navActive = 0x01095000;
    fms.updateAlertMessages();
    EXPECT_FALSE(shown("RW/APP TUNE DISAGREE"));
}

// While EXEC is lit the course and tuning checks neither raise nor clear.
TEST_F(AlertMessages, ExecLitFreezesTheApproachChecks) {
    onFinalApproach(123.4, 124);
    fms.route.modPending = 1;
    ASSERT_TRUE(fms.isExecLit());
    fms.updateAlertMessages();
    EXPECT_FALSE(shown("RW/APP CRS ERROR")) << "not raised";
    fms.route.modPending = 0;
    fms.updateAlertMessages();
    ASSERT_TRUE(shown("RW/APP CRS ERROR"));
    fms.route.modPending = 1;
    rig.aircraft->radio()->half1.course = 123;
    fms.updateAlertMessages();
    EXPECT_TRUE(shown("RW/APP CRS ERROR")) << "not cleared";
    EXPECT_TRUE(fms.rwAppCrsShown);
    fms.route.modPending = 0;
}

// No VREF on the approach in the descent: advisory until one is selected.
TEST_F(AlertMessages, ApproachVrefNotSelected) {
    FlightPlan& plan = rig.act();
    plan.legs[plan.activeLegIndex].trmLeg.procKind = PROC_APPROACH_TRANSITION;
    fms.actPerf.descentPhase = 1;
    approachRef.vref = 0;
    fms.updateAlertMessages();
    EXPECT_TRUE(shown("APPRCH VREF NOT SELECTED"));
    approachRef.vref = 132;
    fms.updateAlertMessages();
    EXPECT_FALSE(shown("APPRCH VREF NOT SELECTED"));
    approachRef.reset();
}

// Departure fuel follows the tanks on the ground and is kept once airborne;
// ten seconds after liftoff V1, VR and the runway entries go, V2 stays.
TEST_F(AlertMessages, DepartureFuelAndTakeoffEntries) {
    fms.actPerf.referenceFuel = 1234;
    fms.modPerf.referenceFuel = 0;
    fms.updateAlertMessages();
    EXPECT_EQ(fms.actPerf.referenceFuel, 1234) << "airborne, already set";
    EXPECT_DOUBLE_EQ(fms.modPerf.referenceFuel, fuelOnBoardLb(rig.aircraft)) << "not set yet";
    rig.aircraft->mechanisation()->onGround = 1;
    fms.updateAlertMessages();
    EXPECT_DOUBLE_EQ(fms.actPerf.referenceFuel, fuelOnBoardLb(rig.aircraft));

    takeoffData.selectedV1 = 140;
    takeoffData.selectedVr = 145;
    takeoffData.selectedV2 = 150;
    takeoffData.wetRunway = 1;
    takeoffData.windSpeed = 10;
    fms.updateAlertMessages();
    EXPECT_EQ(takeoffData.selectedV1, 140) << "on the ground";
    rig.aircraft->mechanisation()->onGround = 0;
    rig.aircraft->adc()->liftOffTime = rig.aircraft->getTime() - 10000;
    fms.updateAlertMessages();
    EXPECT_EQ(takeoffData.selectedV1, 0);
    EXPECT_EQ(takeoffData.selectedVr, 0);
    EXPECT_EQ(takeoffData.selectedV2, 150);
    EXPECT_EQ(takeoffData.wetRunway, 0);
    EXPECT_EQ(takeoffData.windSpeed, -1);
    EXPECT_EQ(takeoffData.bugV1, 140) << "the bugs keep the speeds";
    EXPECT_EQ(takeoffData.bugV2, 150);
    takeoffData.reset();
}
