/*
 * Each call, once started, works out whether the aircraft is in flight, refreshes the reference
 * fuel of both performance records, clears the takeoff entries once airborne long enough, and
 * posts or drops four CDU messages. Every message has a flag of its own: it is posted only while
 * its flag is clear and dropped only while it is set, so each is posted once and dropped once, and
 * the gap between the posting and clearing thresholds keeps it from flickering. The two runway and
 * approach messages and the VREF message are checked only while the active leg index lies within
 * the plan.
 */
#include <cmath>

#include "core/Elapsed.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Radio.h"

namespace {

// The degree sign is one byte of the 8-bit message text.
const char* const MSG_TAI_ON = "TAI ON ABOVE 10\xB0" "C";
const char* const MSG_RW_APP_CRS = "RW/APP CRS ERROR";
const char* const MSG_RW_APP_TUNE = "RW/APP TUNE DISAGREE";
const char* const MSG_VREF = "APPRCH VREF NOT SELECTED";
const char* const MSG_MAX_CERT_ALT = "ABOVE MAX CERT ALT";

constexpr float TAI_POST_SAT = 10.0f;   // °C
constexpr float TAI_CLEAR_SAT = 8.0f;
constexpr std::int32_t TAKEOFF_ENTRIES_KEPT_MS = 10000;
constexpr double MAX_CERT_ALT_POST = 37180.0;  // ft
constexpr double MAX_CERT_ALT_CLEAR = 37050.0;

// Whole degrees, 0..359.
int wholeDegrees(double course) {
    // Rounds half up, then wraps the remainder into 0..359: 359.6 gives floor(360.1) = 360, which
    // becomes 0; -0.6 gives -1, which becomes 359.
    int c = int(std::floor(course + 0.5)) % 360;
    return c < 0 ? c + 360 : c;
}

}  // namespace

void Fms::updateAlertMessages() {
    if (!started) return;
    // Either test alone is enough: 50 kt indicated or 80 kt of GPS ground speed.
    inFlight = indicatedAirspeed(g_aircraft) > 50.0f || gpsGroundSpeed(g_aircraft) > 80.0;
    const bool onGround = isOnGround(g_aircraft);

    const double fuel = fuelOnBoardLb(g_aircraft);
    // On the ground, or while unset, the reference fuel follows the fuel on board; once airborne
    // it keeps the last value set.
    for (PerfData* data : {&modPerf, &actPerf})
        if (data->referenceFuel == 0.0 || onGround) data->referenceFuel = fuel;

    // Thermal anti-ice above 10 °C; between 8 and 10 °C the message stays.
    const float sat = staticAirTemperature(g_aircraft);
    const bool antiIce = isWingAntiIceOn(g_aircraft) || isEngineAntiIceOn(g_aircraft, 1) ||
                         isEngineAntiIceOn(g_aircraft, 2);
    if (!taiAlertShown) {
        if (sat >= TAI_POST_SAT && antiIce) {
            postMessage(MSG_TAI_ON, MESSAGE_ADVISORY);
            taiAlertShown = 1;
        }
    } else if (sat < TAI_CLEAR_SAT || (sat >= TAI_POST_SAT && !antiIce)) {
        // Posted at 11 °C with anti-ice on, the message stays at 9 °C even with anti-ice off, and
        // drops only below 8 °C or at 10 °C and above with anti-ice off.
        taiAlertShown = 0;
        dropMessage(MSG_TAI_ON);
    }

    // From 10 000 ms after lift-off on, these entries are reset on every call; selectedV2 is not
    // among them.
    if (!onGround && elapsedMs(g_aircraft->getTime(), liftOffTime(g_aircraft)) >= TAKEOFF_ENTRIES_KEPT_MS) {
        takeoffData.selectedV1 = 0;
        takeoffData.selectedVr = 0;
        takeoffData.runwaySlope = 0.0;
        takeoffData.windDirection = -1;
        takeoffData.windSpeed = -1;
        takeoffData.wetRunway = 0;
    }
    // A bug speed is copied only from a nonzero selection, so after the reset above the V1 and VR
    // bugs keep their last values.
    if (takeoffData.selectedV1 != 0) takeoffData.bugV1 = takeoffData.selectedV1;
    if (takeoffData.selectedVr != 0) takeoffData.bugVr = takeoffData.selectedVr;
    if (takeoffData.selectedV2 != 0) takeoffData.bugV2 = takeoffData.selectedV2;

    const FlightPlan& plan = route.actFpl;
    if (plan.activeLegIndex >= 0 && plan.activeLegIndex < plan.legCount()) {
        const std::int32_t part = plan.legs[plan.activeLegIndex].trmLeg.procKind;
        const bool approach = part == PROC_FINAL_APPROACH;
        const Ils& ils = plan.destIls;
        // While a modification waits for EXEC the approach may be about to change.
        if (plan.dest.kind == WAYPOINT_RUNWAY && (ils.databaseId != 0 || ils.frequency != 0) && !isExecLit() &&
            radio) {
            // Compared in whole degrees, so courses of 109.6 and 110.4 agree.
            const bool coursesAgree = wholeDegrees(ils.crs) == wholeDegrees(radio->half1.course);
            if (!rwAppCrsShown && approach && !coursesAgree) {
                postMessage(MSG_RW_APP_CRS, MESSAGE_ALERT);
                rwAppCrsShown = 1;
            } else if (rwAppCrsShown && (!approach || coursesAgree)) {
                rwAppCrsShown = 0;
                dropMessage(MSG_RW_APP_CRS);
            }
            // The ILS frequency must equal the first half's active nav frequency exactly.
            const bool tuned = ils.frequency == radio->half1.navActive;
            if (!rwAppTuneShown && approach && !tuned) {
                postMessage(MSG_RW_APP_TUNE, MESSAGE_ALERT);
                rwAppTuneShown = 1;
            } else if (rwAppTuneShown && (!approach || tuned)) {
                rwAppTuneShown = 0;
                dropMessage(MSG_RW_APP_TUNE);
            }
        }
        const bool approachParts = approach || part == PROC_APPROACH_TRANSITION;
        // Posting needs a descent phase and the aircraft off the ground, but clearing does not, so
        // the message stays after touchdown while an approach leg is active and no VREF is set.
        if (!vrefAlertShown && approachParts && approachRef.vref == 0 && actPerf.descentPhase && !onGround) {
            postMessage(MSG_VREF, MESSAGE_ADVISORY);
            vrefAlertShown = 1;
        } else if (vrefAlertShown && (!approachParts || approachRef.vref != 0)) {
            vrefAlertShown = 0;
            dropMessage(MSG_VREF);
        }
    }

    const double altitude = baroAltitude(g_aircraft);
    // Posted at 37 180 ft and dropped at 37 050 ft or below, a band of 130 ft.
    if (!maxCertAltShown && altitude >= MAX_CERT_ALT_POST) {
        postMessage(MSG_MAX_CERT_ALT, MESSAGE_ADVISORY);
        maxCertAltShown = 1;
    } else if (maxCertAltShown && altitude <= MAX_CERT_ALT_CLEAR) {
        maxCertAltShown = 0;
        dropMessage(MSG_MAX_CERT_ALT);
    }
}
