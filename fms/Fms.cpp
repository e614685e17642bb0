/*
 * Builds, steps and tears down the flight-management computer. Construction links to the
 * simulator's GPS module and points the parser at the modified performance record. Destruction
 * closes the navigation database connection and saves the learned performance tables. Each update
 * fetches the neighbouring systems and tracks power edges. While powered, it runs the steps of the
 * tick in a fixed order and renders the page. Without power it blanks the screen, drops the LNAV
 * and VNAV autopilot modes and, after a long power loss, resets.
 */
#include "fms/Fms.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/Elapsed.h"
#include "fms/FmsStatics.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "platform/db/ComError.h"
#include "platform/db/Connection.h"
#include "platform/os/Paths.h"
#include "systems/Electric.h"

namespace {

// A power loss of this length on the ground resets the FMS.
constexpr std::uint32_t POWER_LOSS_RESET_MS = 10000;

// The end of a cycle's last day, from its start.
constexpr std::int64_t LAST_SECOND_OF_DAY = 86399;

}  // namespace

Fms::Fms() {
    // The simulator's GPS module and the session and service behind it; a
    // missing link leaves the rest null.
    PanelServices* panels = panelServices();
    gpsModule = panels && panels->getSimInterface ? static_cast<SimGpsModule*>(panels->getSimInterface("FS9GPS"))
                                                  : nullptr;
    gpsSession = gpsModule ? gpsModule->session(0) : nullptr;
    gpsService = gpsSession ? gpsSession->service() : nullptr;
    navLockFilePath = platform::os::executableDriveAndFolder() + "Kovrant\\Nd\\nd.ldb";
    // The address stays valid for the object's life: resetAfterPowerLoss assigns a fresh PerfData
    // to modPerf in place rather than replacing the member.
    parser.readTransitionAltitudeFrom(&modPerf.transitionAltitude);
}

Fms::~Fms() {
    if (navConnection) {
        // A failed close must not escape the shutdown: it is logged, and the
        // connection is released all the same.
        try {
            if (navConnection->state() == platform::db::adStateOpen) navConnection->close();
        } catch (const platform::db::ComError& e) {
            log("CloseShort");
            if (!e.description().empty()) log(e.description());
        }
        // The reset runs whether or not close threw, so this object's reference to the connection
        // is always dropped.
        navConnection.reset();
    }
    // The tables are saved only when the modified record's data is complete.
    if (modPerf.isDataComplete()) perf.saveTables();
}

void Fms::readSettings(Aircraft* aircraft) {
    gMarginFaa = aircraft->readBool("Preferences", "gMarginFaa", true);
    pauseAtTod = aircraft->readBool("Preferences", "pauseAtTod", false);
    nmBeforeTod = aircraft->readDouble("Preferences", "nmBeforeTod", 20.0);
    fuelUseKg = aircraft->readBool("Preferences", "fuelUseKg", false);
    thrustLimits.selectEngineRating(aircraft->readInt("Engines", "derate", 0));
    // A path angle the descent cannot fly would make its tangent a divisor of 0.
    auto pathAngle = [&](const char* key, float fallback) {
        const float angle = aircraft->readFloat("Autopilot", key, fallback);
        // For example, 0, -1 or 95 is logged and replaced by the fallback, while 3.0 passes.
        if (angle > 0.0f && angle < 90.0f) return angle;
        char line[120];
        std::snprintf(line, sizeof line, "Autopilot/%s %g is not a path angle; %g taken", key, double(angle),
                      double(fallback));
        log(line);
        return fallback;
    };
    vnavMinPathAngle = pathAngle("vnavMinPathAngle", 2.75f);
    vnavMaxPathAngle = pathAngle("vnavMaxPathAngle", 3.77f);
    // Entries given the wrong way round are swapped, so 3.5 and 3.0 become a minimum of 3.0 and a
    // maximum of 3.5.
    if (vnavMinPathAngle > vnavMaxPathAngle) std::swap(vnavMinPathAngle, vnavMaxPathAngle);
    permanentConnect = aircraft->readBool("DB", "permanentConnect", true);
}

void Fms::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    // powered is the state found at the last update, so the load follows power with a one-tick
    // lag.
    if (powered) loads.bus[DC_BUS_1] += 5.0f;
}

void Fms::update(Aircraft* aircraft) {
    // The database is opened only before the first update with a running clock, and only while
    // there is no connection.
    if (!started && !navConnection) openNavDatabase();

    // This comes first because every later step reads these pointers.
    fetchNeighbours(aircraft);

    const bool poweredNow = isFmcPowered(aircraft);
    if (!poweredNow && powered) {
        powerLossTime = aircraft->getTime();
        resetDone = false;
    } else if (poweredNow && !powered) {
        powerUpPage();
    }
    powered = poweredNow;

    if (powered) {
        // IDENT stays on the screen, and the cycle is checked again on every tick, until started
        // is set.
        if (page == PAGE_NONE || (page == PAGE_IDENT && !started)) {
            checkNavDatabaseCycle();
            page = PAGE_IDENT;
        }
        // A restored flight's plans are rebuilt once, at the first update
        // that has power: a flight saved without power rebuilds when power
        // returns.
        if (restoreRecomputePending) {
            route.modFpl.recomputeGeometry();
            route.actFpl.recomputeGeometry();
            updatePredictions();
            accumulateLegTimes(route.modFpl);
            accumulateLegTimes(route.actFpl);
            restoreRecomputePending = false;
        }
        updatePosition();
        updateThrustMode();
        updateN1Limit();
        updateNearbyNavdata();
        addLegFuelBurn();
        updateAlertMessages();
        resyncModifiedPlan();
        updateLnav();
        updateFuelAndWeight();
        updateVnav(true);
        updateVnav(false);
        renderPage();
    } else {
        clearScreen();
        // resetDone is set even when resetAfterPowerLoss returns early in the air. A loss that
        // began in the air therefore never resets, even after landing.
        if (elapsedMs(aircraft->getTime(), powerLossTime) >= POWER_LOSS_RESET_MS && !resetDone) {
            resetDone = true;
            resetAfterPowerLoss();
        }
        // Without power, a VNAV pitch mode or an LNAV roll mode is released.
        if (autopilotPitchMode(aircraft) == PITCH_VNAV) setAutopilotPitchMode(aircraft, 0);
        if (autopilotRollMode(aircraft) == ROLL_LNAV) setAutopilotRollMode(aircraft, 0);
    }

    // This runs on every tick, powered or not.
    disconnectNavDatabase();
    updateSpeedBugs();
    // started is set after this tick's work, so the IDENT check above has still run on the first
    // tick with a nonzero clock.
    if (!started && aircraft->getTime() != 0) started = true;
}

void Fms::fetchNeighbours(Aircraft* aircraft) {
    electric = aircraft->electric();
    gps = aircraft->gps();
    mechanisation = aircraft->mechanisation();
    adc = aircraft->adc();
    radio = aircraft->radio();
    autopilot = aircraft->autopilot();
    fuelSystem = aircraft->fuelSystem();
    // With the switch at 0 both sides use IRS 1, at 2 both use IRS 2; any other value gives each
    // side its own IRS.
    switch (irsTransferSwitch(aircraft)) {
        case 0: irsOwn = irsOther = aircraft->irs1(); break;
        case 2: irsOwn = irsOther = aircraft->irs2(); break;
        default:
            irsOwn = aircraft->irs1();
            irsOther = aircraft->irs2();
            break;
    }
}

void Fms::powerUpPage() {
    if (isOnGround(g_aircraft)) {
        showPage(PAGE_IDENT, 1);
        return;
    }
    showPage(PAGE_RTE_LEGS, 1);
    postMessage("SELECT ACTIVE WPT/LEG", MESSAGE_ADVISORY);
}

void Fms::resetAfterPowerLoss() {
    // In the air nothing is cleared. On the ground the last position is kept from GPS, but the FMS
    // position is marked invalid.
    if (!isOnGround(g_aircraft)) return;
    messages.clear();
    msgLight = false;
    route = RouteState();
    modIdentNumbers.clear();
    actIdentNumbers.clear();
    modPerf = PerfData();
    actPerf = PerfData();
    takeoffData.reset();
    approachRef.reset();
    fmsPosition.lastLatitude = gpsLatitude(g_aircraft);
    fmsPosition.lastLongitude = gpsLongitude(g_aircraft);
    fmsPosition.valid = false;
    fmsPosition.latitude = 0.0;
    fmsPosition.longitude = 0.0;
}

void Fms::checkNavDatabaseCycle() {
    cycleStart = 0;
    cycleEnd = 0;
    // Once read, the cycle's texts are kept for the Fms's life.
    if (cycleStartText.empty()) cycleStartText = getConfigParam("CycleStartDate");
    if (cycleEndText.empty()) cycleEndText = getConfigParam("CycleEndDate");
    cycleStart = parser.parseDate(cycleStartText, false);
    // Adding 86399 makes the whole last day count: the end falls at that day's last second.
    cycleEnd = parser.parseDate(cycleEndText, false) + LAST_SECOND_OF_DAY;
    if (cycleName.empty()) cycleName = "AIRAC-" + getConfigParam("CycleName");

    const std::int32_t year = truncateToInt32(calculatorNumber("(P:ZULU YEAR, number)"));
    const std::int32_t month = truncateToInt32(calculatorNumber("(P:ZULU MONTH OF YEAR, number)"));
    const std::int32_t day = truncateToInt32(calculatorNumber("(P:ZULU DAY OF MONTH, number)"));
    char date[40];
    // The text holds the day as two digits, the parser's month name and the year's last two
    // digits, so 2024 gives 24. today thus falls at the day's start, and the cycle is compared by
    // day.
    std::snprintf(date, sizeof date, "%02d%3s%02d", day, parser.monthName(month).c_str(), year % 100);
    today = parser.parseDate(date, false);

    if (today < cycleStart || today > cycleEnd) postMessage("NAV DATABASE OUT OF DATE", MESSAGE_ADVISORY);
}

void Fms::log(const std::string& line) const {
    if (g_aircraft) g_aircraft->log(line);
}

void Fms::logNavError(const char* label, const platform::db::ComError& error) const {
    log(label);
    if (!error.description().empty()) log(error.description());
}

double Fms::variationAt(double latitude, double longitude) const {
    // MagDev takes floats, so the position is narrowed.
    return magDev.variationAt(static_cast<float>(latitude), static_cast<float>(longitude));
}
