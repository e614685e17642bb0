#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cdu/FmsParser.h"
#include "core/System.h"
#include "fms/Cdu.h"
#include "fms/ConstraintSpan.h"
#include "fms/FixInfoData.h"
#include "fms/FmsPerf.h"
#include "fms/HoldList.h"
#include "fms/IFms.h"
#include "fms/LnavState.h"
#include "fms/NearbyNavdata.h"
#include "fms/PerfData.h"
#include "fms/PerfPageView.h"
#include "fms/RouteState.h"
#include "fms/SelectWaypointList.h"
#include "fms/VnavPath.h"
#include "nav/Airport.h"
#include "nav/FlightPlan.h"
#include "nav/Ils.h"
#include "nav/MagDev.h"
#include "nav/Navaid.h"
#include "nav/PilotPoint.h"
#include "nav/Runway.h"
#include "nav/TerminalLegRecord.h"
#include "nav/Waypoint.h"

class NavQuery;
class Electric;
class Irs;
class Gps;
class Mechanisation;
class Adc;
class Radio;
class Autopilot;
class FuelSystem;

namespace platform::db {
class ComError;
class Connection;
class Recordset;
}  // namespace platform::db

// The Fms's numbers from rows on, laid out as in the object: the bytes from
// page to the learning window are saved as one block ("data", 68 bytes), so
// their order, widths and alignment are a file format.
struct FmsRecord {
    std::int32_t rows = CDU_ROWS;
    std::int32_t columns = CDU_COLUMNS;  // also the scratchpad's length
    std::uint8_t started = 0;  // the first update with a running clock is done
    std::uint8_t padding9[3] = {};
    std::int32_t page = PAGE_NONE;  // the page on the CDU
    std::uint8_t powered = 1;       // FMC power at the last update
    std::uint8_t unused17 = 1;
    std::uint8_t todPauseDone = 0;
    std::uint8_t pauseAtTod = 0;  // pause the simulator before the top of descent
    std::uint8_t padding20[4] = {};
    double nmBeforeTod = 20.0;  // NM before the top of descent for that pause
    std::int32_t powerLossTime = 0;  // module clock when power was last lost
    std::int32_t unused36 = INT32_MIN;
    std::uint8_t inFlight = 0;   // IAS above 50 kt or GPS ground speed above 80 kt
    std::uint8_t fuelUseKg = 0;  // weights shown and entered in kilograms
    std::uint8_t taiAlertShown = 0;
    std::uint8_t msgLight = 0;  // the MSG light
    std::uint8_t resetDone = 0;  // the reset after a long power loss was made for this loss
    std::uint8_t rwAppCrsShown = 0;
    std::uint8_t rwAppTuneShown = 0;
    std::uint8_t singleIrsNavShown = 0;
    std::uint8_t maxCertAltShown = 0;
    std::uint8_t vrefAlertShown = 0;
    std::uint8_t routeReady = 1;  // set by a direct-to or intercept
    std::uint8_t gMarginFaa = 1;  // buffet margin 1.2 g when set, else 1.3 g
    // The performance tables' learning window.
    float learnLastAltitude = 0.0f;  // ft
    float learnWindowStart = 0.0f;   // s of the module clock, 0 = not started
    float learnCurrentTime = 0.0f;   // s
    float learnWindowFuel = 0.0f;    // lb
    float learnWindowDuration = 0.0f;  // s
    float learnStartSpeed = 0.0f;      // kt
    float learnEndSpeed = 0.0f;        // kt

    bool operator==(const FmsRecord&) const = default;
};
inline constexpr std::size_t FMS_DATA_OFFSET = 12;  // page
inline constexpr std::size_t FMS_DATA_SIZE = 68;
static_assert(offsetof(FmsRecord, page) == FMS_DATA_OFFSET);
static_assert(sizeof(FmsRecord) == FMS_DATA_OFFSET + FMS_DATA_SIZE);
// Offsets inside the saved block.
static_assert(offsetof(FmsRecord, powered) - FMS_DATA_OFFSET == 4);
static_assert(offsetof(FmsRecord, unused17) - FMS_DATA_OFFSET == 5);
static_assert(offsetof(FmsRecord, todPauseDone) - FMS_DATA_OFFSET == 6);
static_assert(offsetof(FmsRecord, pauseAtTod) - FMS_DATA_OFFSET == 7);
static_assert(offsetof(FmsRecord, nmBeforeTod) - FMS_DATA_OFFSET == 12);
static_assert(offsetof(FmsRecord, powerLossTime) - FMS_DATA_OFFSET == 20);
static_assert(offsetof(FmsRecord, unused36) - FMS_DATA_OFFSET == 24);
static_assert(offsetof(FmsRecord, inFlight) - FMS_DATA_OFFSET == 28);
static_assert(offsetof(FmsRecord, gMarginFaa) - FMS_DATA_OFFSET == 39);
static_assert(offsetof(FmsRecord, learnLastAltitude) - FMS_DATA_OFFSET == 40);
static_assert(offsetof(FmsRecord, learnEndSpeed) - FMS_DATA_OFFSET == 64);

// The flight-management computer: the CDU with its screen, scratchpad,
// messages and pages, the FMS records, the navigation database's one
// connection (navdb/, one source per concern), the pilot-defined waypoints,
// the magnetic variation, the entry parser and the learned performance. Its
// update runs after the radios and before the autopilot, which reads its
// records in the same tick. Its numbers from rows to the learning window are
// in FmsRecord.
class Fms : public System, public IFms, public FmsRecord {
public:
    Fms();
    ~Fms() override;
    // Its parser reads its own performance record by address.
    Fms(const Fms&) = delete;
    Fms& operator=(const Fms&) = delete;

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    bool onKeyDown(Aircraft* aircraft, int virtualKey, bool shift, bool ctrl) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IFms (fms/CduKeys.cpp)
    void enterChar(char16_t character) override;
    void pressKey(std::int32_t key) override;
    DisplayPos* getScreen() override;
    bool hasMessage() override;
    bool isExecLit() override;
    float getN1Limit2() override;
    float getN1Limit1() override;
    const char* thrustModeLabel() override;
    std::int32_t getThrustMode() override;
    bool isMsgLit() override;
    void clearMsgLight() override;
    float getSpeedBug(std::int32_t index) override;
    bool isKeyboardMode() override;
    bool toggleKeyboardMode() override;

    // ---- Start-up and power -------------------------------------------
    void powerUpPage();
    void resetAfterPowerLoss();
    void checkNavDatabaseCycle();

    // ---- Screen (fms/CduScreen.cpp) -------------------------------------
    // Texts are 8-bit (each byte its own character) or 16-bit; every write is
    // clipped to the screen.
    void putText(int row, int column, std::string_view text, std::uint8_t size, std::uint8_t inverse);
    void putText(int row, int column, std::u16string_view text, std::uint8_t size, std::uint8_t inverse);
    // The text ends just before endColumn.
    void putTextRight(int row, int endColumn, std::string_view text, std::uint8_t size, std::uint8_t inverse);
    void putTextRight(int row, int endColumn, std::u16string_view text, std::uint8_t size, std::uint8_t inverse);
    void putTitle(std::string_view text);
    void putPageNumber(int page, int count);
    void putLeftPrompt(std::string_view label, int row);
    void putRightPrompt(std::string_view label, int row);
    void clearScreen();

    // ---- Scratchpad and messages (fms/CduKeys.cpp) ---------------------
    std::string takeScratchpad();
    void setScratchpad(const std::string& text);
    bool isScratchpadDelete() const { return scratchpad == SCRATCHPAD_DELETE; }
    void postMessage(const std::string& text, std::int32_t kind);
    // Removes the messages with this text and kind, wherever they stand.
    void removeMessage(const std::string& text, std::int32_t kind);
    // Removes the messages with this text, of any kind (fms/PositionUpdate.cpp).
    void dropMessage(const std::string& text);
    void drawScratchpadLine();

    // ---- Pages ----------------------------------------------------------
    void showPage(std::int32_t page, std::int32_t subPage);
    void renderPage();

    // ---- Reference pages, each a renderer and a key handler (CduPages.cpp)
    // IDENT, INIT/REF INDEX, NAV STATUS and NAV OPTIONS (fms/IdentPages.cpp).
    void renderIdentPage();
    bool handleIdentPageKey(std::int32_t key);
    void renderInitRefIndexPage();
    bool handleInitRefIndexPageKey(std::int32_t key);
    void renderNavOptionsPage();
    bool handleNavOptionsPageKey(std::int32_t key);
    // POS INIT, POS REF and POS SHIFT (fms/PositionPages.cpp).
    void renderPosInitPage();
    bool handlePosInitPageKey(std::int32_t key);
    // REF NAV DATA and SELECT DESIRED WPT (fms/RefNavDataPages.cpp).
    void renderRefNavDataPage();
    bool handleRefNavDataPageKey(std::int32_t key);
    void renderSelectDesiredWptPage();
    bool handleSelectDesiredWptPageKey(std::int32_t key);
    // APPROACH REF (fms/ApproachRefPage.cpp).
    void renderApproachRefPage();
    bool handleApproachRefPageKey(std::int32_t key);
    // PERF INIT (fms/PerfInitPage.cpp).
    void renderPerfInitPage();
    bool handlePerfInitPageKey(std::int32_t key);
    // N1 LIMIT (fms/N1LimitPage.cpp).
    void renderN1LimitPage();
    bool handleN1LimitPageKey(std::int32_t key);
    // TAKEOFF REF (fms/TakeoffRefPage.cpp).
    void renderTakeoffRefPage();
    bool handleTakeoffRefPageKey(std::int32_t key);
    // What N1 LIMIT's takeoff layout and TAKEOFF REF share (fms/N1LimitPage.cpp):
    // the SEL/OAT line at a row, the takeoff N1 at a row in the left or
    // right column with the rating label above it, and the SEL/OAT entry,
    // true when it was taken.
    void drawSelOat(int row);
    void drawTakeoffN1(int row, bool right);
    bool enterSelOat();
    bool storeSelOat();  // the entry alone, without its effect on the speeds

    // ---- Performance pages -----------------------------------------------
    // Their shared rules (fms/PerfPageRules.cpp). The record and path shown,
    // completeness with the page's phase term, and the current leg.
    PerfPageView perfPageView(PerfPageView::PhaseTerm term);
    // "MOD" (inverse) while a modification is pending, else "ACT" when the
    // ACTIVE record is shown and act allows it.
    void putPerfPagePrefix(const PerfPageView& view, bool act);
    // Lights EXEC and shows "MOD" until EXEC or ERASE.
    void markRouteModified();
    // ERASE on 6R and EXEC while a modification is pending; true when the
    // key was one of them.
    bool eraseOrExecute(std::int32_t key);
    // The leg of modFpl at index, or null outside its legs.
    const FlightPlanLeg* modLegAt(std::int32_t index) const;
    // Along-track distance (NM) of the present position on the current
    // leg; 0 while incomplete or not finite.
    double alongTrackOnCurrentLeg(const PerfPageView& view) const;
    // The way left along the active leg as the path is measured: within a
    // fly-by turn its length less the distance flown along it, continuous
    // through the turn's sequencing; elsewhere LNAV's straight distance to
    // the fix.
    double pathDistanceToGo(const FlightPlan& plan) const;
    // The same with the aircraft's place along the active leg's path known.
    double pathDistanceToGo(const FlightPlan& plan, double alongPath) const;
    // The next leg is a hold reached within 180 s.
    bool holdAhead(const PerfPageView& view) const;
    // L: the gear and maximum speeds, then with complete data the hold, the
    // leg's constraint, the restriction (when restrictionApplies) and flaps.
    PerfSpeedLimit perfSpeedLimit(const PerfPageView& view, bool restrictionApplies, std::int32_t restrictionSpeed);
    // The speed-limit line on a row: L (inverse when limited) with its
    // reason; "---/-----" when none (restrictionShown gates that case).
    void putSpeedLimitLine(int row, const PerfPageView& view, const PerfSpeedLimit& limit, bool limited,
                           bool restrictionShown, std::int32_t restrictionAltitude);
    // Row's time and distance: "hhmm.tZ/ dddNM". A time of day that is not
    // finite or valid is left out with its "Z".
    void putTimeDistance(int row, double timeOfDay, bool timeValid, double distance);
    float presentAltitude() const;
    // L holds a target below the smaller of its CAS and its Mach's CAS.
    bool limitsTarget(const PerfSpeedLimit& limit, const SpeedSchedule& target, float altitude) const;
    // A selected speed's title ("280KT CLB", "M.740 CLB"): with both parts the
    // CAS form below the crossover at altitude.
    std::string selectedSpeedTitle(const SpeedSchedule& target, float altitude, const char* phase) const;
    // Row 2 left: the cruise altitude, or five boxes while incomplete.
    void putCruiseAltitudeField(const PerfPageView& view);
    // Seconds to fly distance at the GPS ground speed; false at 0 or less.
    bool timeAtGroundSpeed(double distance, double& toGo) const;
    // A speed/altitude restriction entry into the MODIFIED record's fields:
    // true when DELETE cleared it.
    bool enterSpeedRestriction(bool deleting, std::int32_t& speed, std::int32_t& altitude);
    // A CAS/Mach entry (the Mach first when machFirst) into a target, true
    // when taken; "INVALID ENTRY" otherwise.
    bool enterTargetSpeed(SpeedSchedule& target, bool machFirst);
    // DELETE takes the altitude constraint off modFpl's leg at index (none
    // outside its legs); true when it did.
    bool deleteAltitudeConstraint(std::int32_t index);
    // Time to go (s) to a point of the route pointDistance NM from the origin
    // by the T/C rule: within the current leg its share of LNAV's time to the
    // leg's fix, beyond it LNAV's time to the fix and the predicted time from
    // there (pointTime, which counts from the aircraft as the predictions
    // last found it, less the current leg's predicted time). False when there
    // is no time: LNAV's not computed within the leg, or not finite.
    bool routePointTimeToGo(const PerfPageView& view, double pointDistance, double pointTime, double along,
                            double& toGo) const;
    // PROGRESS (fms/ProgressPage.cpp).
    void renderProgressPage();
    bool handleProgressPageKey(std::int32_t key);
    // CLB (fms/ClimbPage.cpp), and what CRZ CLB shows alike: L with the
    // limited flag of the climb target and restriction; rows 1-3 and 5-7
    // left; the next constraint or T/C on rows 1-4 right (the constraint's
    // leg, or null); DELETE of the next constraint on 1R.
    void renderClimbPage();
    bool handleClimbPageKey(std::int32_t key);
    bool climbSpeedLimited(const PerfPageView& view, PerfSpeedLimit& limit);
    void putClimbLeftRows(const PerfPageView& view, const PerfSpeedLimit& limit, bool limited);
    const FlightPlanLeg* putClimbNextAltitude(const PerfPageView& view);
    bool deleteClimbConstraint(const PerfPageView& view, bool deleting);
    // CRZ, CRZ CLB and CRZ DES (fms/CruisePages.cpp), and what they share:
    // the cruise speed entry on 2L, T/D's distance and time to go, the wind
    // and savings lines, the cruise target on row 4.
    void renderCruisePage();
    bool handleCruisePageKey(std::int32_t key);
    void renderCruiseClimbPage();
    bool handleCruiseClimbPageKey(std::int32_t key);
    void renderCruiseDescentPage();
    bool handleCruiseDescentPageKey(std::int32_t key);
    bool enterCruiseSpeed(bool cruisePage);
    double topOfDescentDistance(const PerfPageView& view, double along) const;
    // NM along the plan from its start to where the descent begins: the
    // predicted T/D less the pitch-over's lead, as VNAV starts down
    // (fms/Vnav.cpp). The pages and the map show T/D there.
    double descentStartDistance(const FlightPlan& plan, double topOfDescent) const;
    bool topOfDescentTimeToGo(const PerfPageView& view, double along, double distance, double& toGo) const;
    void putWindLine(bool shown);
    void putSavingsLine(double ratio, bool showEven);
    void putCruiseTarget(const PerfPageView& view);
    // DES and DES FORECASTS (fms/DescentPages.cpp).
    void renderDescentPage();
    bool handleDescentPageKey(std::int32_t key);
    void renderDesForecastsPage();
    bool handleDesForecastsPageKey(std::int32_t key);
    // modFpl's first descent leg, or null when it has none inside its legs.
    const FlightPlanLeg* firstDescentLeg() const;
    // DES NOW can start the descent early, with this record shown.
    bool desNowAvailable(const PerfData& shown) const;
    // The cabin's rate of descent (ft/min) the descent needs; false when
    // there is none to show.
    bool cabinRate(const PerfPageView& view, double& rate) const;

    // ---- Saved state (fms/FmsSavedState.cpp) ---------------------------
    void savePerfData(FlightFileContext* context, const char* prefix, const PerfData& data);
    void loadPerfData(FlightFileContext* context, const char* prefix, PerfData& data);
    void saveRouteState(FlightFileContext* context, const char* prefix);
    void loadRouteState(FlightFileContext* context, const char* prefix);
    void saveNavOptions(FlightFileContext* context, const char* prefix);
    void loadNavOptions(FlightFileContext* context, const char* prefix);

    // ---- Steps of the update that their own sources fill ----------------
    void updatePosition();        // fms/PositionUpdate.cpp
    // SET IRS POS: both IRSs, the FMS position and the last SET IRS POS take
    // the position, and the FMS position's offset from the IRSs starts afresh
    // there (fms/PositionUpdate.cpp).
    void enterIrsPosition(double latitude, double longitude);
    void updateNearbyNavdata();   // fms/PositionUpdate.cpp
    void resyncModifiedPlan();    // fms/Lnav.cpp
    void updateLnav();            // fms/Lnav.cpp
    // At EXEC: the plan about to become active keeps LNAV's progress on its
    // active leg when that is the leg being flown, flown the same way.
    void keepLnavProgress(FlightPlan& next) const;  // fms/Lnav.cpp
    // At EXEC: whether the aircraft is in the turn at the end of the leg being
    // flown and the plan about to become active turns otherwise there.
    bool turnUnderWayChanged(const FlightPlan& next) const;  // fms/Lnav.cpp
    void updateThrustMode();      // fms/ThrustLimits.cpp
    void updateN1Limit();         // fms/ThrustLimits.cpp
    // Each mode's N1 limits (% N1), full and selected, from the air data,
    // the bleed and anti-ice state and the thrust model (fms/ThrustLimits.cpp).
    void computeTakeoffN1(float& full, float& selected);
    void computeClimbN1(float& full, float& selected);
    void computeContinuousN1(float& full, float& selected);
    void computeCruiseN1(float& full, float& selected);
    void computeGoAroundN1(float& full, float& selected);
    void addLegFuelBurn();        // fms/Predictions.cpp
    void updateFuelAndWeight();   // fms/Predictions.cpp
    void updatePredictions();     // fms/Predictions.cpp
    // Estimated times of arrival from the active leg on (-1 while unknown).
    void accumulateLegTimes(FlightPlan& plan);  // fms/Predictions.cpp
    // The same, LNAV's time to go ending at the fix of leg anchor (the active
    // fix, which points placed on the active leg stand before): the legs
    // between the active leg and it are timed back from it.
    void accumulateLegTimes(FlightPlan& plan, int anchor);
    // FIX INFO's plan timed on LNAV's time to the active fix, as the active
    // plan is, through every sequencing between two prediction runs.
    void timeFixInfoPlan();  // fms/Predictions.cpp
#ifdef LOGIC_CHECK_PLAN_CACHES
    void checkArrivalTimes(const FlightPlan& plan, int anchor, bool predicted, double atAnchor,
                           double groundSpeed) const;
#endif

    // ---- Entries and events the predictions follow (fms/PredictionEntries.cpp)
    // CRZ ALT and STEP TO from the scratchpad (or a shown prompt); false
    // after "INVALID ENTRY".
    bool enterCruiseAltitude(bool deleteAllowed);
    bool enterStepAltitude();
    // TO/GA selected: on the runway the position moves to the origin runway;
    // a go-around rebuilds the active plan from the missed approach.
    void alignPositionToRunway();
    // The simulator's wind at the cruise altitude over each cruise leg ahead.
    void loadCruiseLegWinds();
    void updateAlertMessages();   // fms/AlertMessages.cpp
    void updateVnav(bool modified);  // fms/Vnav.cpp
    // The speed VNAV flies, into the plan's VNAV record (fms/VnavDescentPath.cpp).
    void computeVnavTargetSpeed(bool modified);
    // The CAS VNAV holds for a wanted speed on leg i of a plan: within the
    // aircraft's limits, the speed constraint in force and the flaps', and
    // the buffet's CAS where the aircraft flies (none when the high is 0).
    double vnavSpeedWithinLimits(const FlightPlan& plan, const PerfData& p, int i, double v, float lowBuffet,
                                 float highBuffet) const;
    // The CAS VNAV flies hold leg i of a plan at: RTE HOLD's speed within
    // those limits (0 for no such leg). Its racetrack is laid for it.
    double vnavHoldSpeed(const FlightPlan& plan, int i) const;
    // The path descent's geometry of one computation; returns its target
    // altitude, given the one so far and the vertical deviation the last
    // computation found (fms/VnavDescentPath.cpp).
    std::int32_t computeVnavDescentPath(bool modified, std::int32_t target,
                                        std::int32_t previousDeviation = VNAV_DEVIATION_UNKNOWN);
    void updateSpeedBugs();          // fms/TakeoffSpeeds.cpp
    void computeTakeoffSpeeds();     // fms/TakeoffSpeeds.cpp
    // Zeroes the selected and computed takeoff speeds once any was selected.
    void deleteTakeoffSpeeds();      // fms/TakeoffSpeeds.cpp

    // ---- Route editing (fms/RouteEditing.cpp) ----------------------------
    // Every change goes to route.modFpl; once a route is active each lights
    // EXEC. Line and row keys pass their leg or row in route.selectedIndex.
    void insertWaypoint(std::int32_t index, const std::string& entry);
    bool legsLineSelect();
    bool enterDirectTo();
    bool enterInterceptLegTo();
    void directTo(const Waypoint& fix);
    void interceptLegTo(const Waypoint& fix);
    // A DIRECT TO or INTC LEG TO the plan could not make: its fix back in
    // the scratchpad, with "INVALID ENTRY".
    void refuseRouteFix(const Waypoint& fix);
    bool enterHoldAt();
    bool enterRouteTo();
    bool enterRouteVia();
    void clearRoute();
    void selectDesiredWaypoint(std::int32_t index);
    bool isIdentInModifiedRoute(const std::string& ident) const;
    void executeModification();
    void eraseModification();
    // The autopilot's number as a prompt on the cruise pages.
    void pushScratchpadNumber(std::int32_t value);
    // SELECT DESIRED WPT on the candidates; the requesting page is the page
    // shown, its sub-page that of RTE LEGS or RTE.
    void openChoiceList(const std::string& text, const std::vector<Waypoint>& candidates);

    // ---- Route pages: renderers and key handlers ------------------------
    // RTE and company routes (fms/RoutePage.cpp).
    void renderRoutePage();
    bool handleRoutePageKey(std::int32_t key);
    // RTE LEGS and RTE DATA (fms/LegsPages.cpp).
    void renderLegsPage();
    bool handleLegsPageKey(std::int32_t key);
    void renderRouteDataPage();
    bool handleRouteDataPageKey(std::int32_t key);
    // RTE HOLD (fms/HoldPage.cpp).
    void renderHoldPage();
    bool handleHoldPageKey(std::int32_t key);
    // DEP/ARR INDEX, DEPARTURES and ARRIVALS (fms/DepArrPages.cpp).
    void renderDepArrIndexPage();
    bool handleDepArrIndexPageKey(std::int32_t key);
    void renderDeparturesPage();
    bool handleDeparturesPageKey(std::int32_t key);
    void renderArrivalsPage();
    bool handleArrivalsPageKey(std::int32_t key);
    // "MOD" highlighted at row 0 while a modification is pending, else "ACT"
    // while the active plan has a leg to fly.
    void putRouteStatus();
    // EXEC (run while exec holds) and PREV PAGE / NEXT PAGE (page turned
    // within count), as the route pages take them; false for other keys.
    bool handleExecOrPaging(std::int32_t key, std::int32_t& pageNumber, std::int32_t count, bool exec);
    // Company routes: "...Kovrant\CustomDB\" + name + ".U10.fpl".
    std::string companyRoutePath(const std::string& name) const;

    // ---- Leg constraints (fms/LegConstraints.cpp) ------------------------
    // Both draw on the data row below the label row given.
    void formatLegConstraint(int row, const FlightPlanLeg& leg);
    void formatHoldConstraint(int row, const FlightPlanLeg& leg);
    void enterLegConstraint();
    // The crossing altitudes the pilot typed on the legs ahead take the
    // phase of where their leg lies against the plan's T/C laid without them
    // (perf's cruise altitude): the climb up to T/C, the descent after it;
    // none without predictions. A procedure's own altitudes keep theirs.
    // Run on an entry, at EXEC and after a cruise altitude entry; true when
    // a phase changed, the plan's caps and descent start then laid again and
    // its predictions asked for.
    bool phaseTypedConstraints(FlightPlan& plan, const PerfData& perf);
    // The leg's procedure gave it an altitude, and with it its phase.
    bool procedureGavePhase(const FlightPlanLeg& leg) const;
    // An altitude on the leg takes its phase from phaseTypedConstraints.
    bool phaseIsDecidedHere(const FlightPlanLeg& leg) const;
    // NM along the plan to T/C as the predictions place it with the typed
    // altitudes ahead left out; the plan's legs are left as they were.
    double topOfClimbWithoutTypedAltitudes(FlightPlan& plan, bool modified);

    // ---- A new route from a load (fms/RouteLoad.cpp) ---------------------
    // Both start a new route in modFpl; a load that fails leaves both plans,
    // their numbering, the pilot waypoints and the performance records as
    // they were, with the loader's message. True when the route was taken.
    bool loadCompanyRoute(const std::string& path);
    bool requestSimulatorRoute();

    // ---- Speed schedules and targets (fms/SpeedSchedules.cpp) -----------
    // useModified picks the MODIFIED record and the modified plan, else the
    // ACTIVE ones. Altitudes ft, speeds kt CAS.
    void climbSpeedSchedule(float altitude, bool useModified, std::int32_t& cas, float& mach);
    void cruiseSpeedSchedule(float altitude, bool useModified, int legIndex, std::int32_t& cas, float& mach);
    void descentSpeedSchedule(float altitude, bool useModified, std::int32_t& cas, float& mach);
    // The speed to fly: the schedule within the speed envelope, restrictions
    // and the leg's speed constraint. store keeps the schedule and the
    // limited target in the record, for the pages and VNAV.
    std::int32_t climbTargetSpeed(float altitude, bool useModified, unsigned legIndex, bool store);
    std::int32_t cruiseTargetSpeed(float altitude, bool useModified, unsigned legIndex, bool store);
    std::int32_t descentTargetSpeed(float altitude, bool useModified, unsigned legIndex, bool store);
    // The stored targets of both plans, at the present altitude.
    void refreshSpeedTargets();
    // The speed of the climb just after takeoff: V2 + 20 kt, or the MCP
    // speed + 20 kt while no V2 is set.
    float takeoffClimbSpeed() const;
    // The speeds the predictions fly in each step (fms/SpeedSchedules.cpp).
    float predictedClimbSpeed(float altitude, float originElevation, float distanceFromOrigin, bool useModified,
                              int legIndex);
    float predictedCruiseSpeed(float altitude, bool useModified, int legIndex);
    float predictedDescentSpeed(float altitude, float distanceToDestination, bool useModified, int legIndex);

    // ---- Learning the performance tables (fms/PerfLearning.cpp) --------
    void learnPerformance();

    // ---- Connection (navdb/NavConnection.cpp) --------------------------
    void openNavDatabase();
    void connectNavDatabase();
    void disconnectNavDatabase();
    void probeSpeedRestrictions();

    // ---- Look-ups by identifier and key (navdb/NavLookups.cpp) ---------
    std::string getConfigParam(const std::string& key);
    void getRunwayInfo(std::int32_t runwayId, Runway& runway);
    void getRunwayInfoByIdent(const std::string& airportIdent, const std::string& runwayIdent, Runway& runway);
    void getWaypointInfo(std::int32_t id, Waypoint& waypoint);
    void getAirportInfo(std::int32_t id, Airport& airport);
    void getIlsInfo(std::int32_t id, Ils& ils);
    void getIlsInfoForRunway(std::int32_t runwayId, Ils& ils);
    void getNavaidInfo(std::int32_t id, Navaid& navaid);
    Waypoint navaidToWpt(const Waypoint& waypoint);
    std::int32_t ssearchAirway(const std::string& ident);
    void getIapMapPoint(const std::string& airportIdent, const std::string& name, const std::string& fullName,
                        TerminalLegRecord& record);

    // ---- Terminal procedures (navdb/NavProcedures.cpp) -----------------
    void getSidLegs(const std::string& airportIdent, Runway runway, const std::string& sid,
                    const std::string& transition, std::vector<TerminalLegRecord>& legs);
    void getStarIapLegs(const std::string& airportIdent, Runway runway, const std::string& star,
                        const std::string& starTransition, const std::string& approach,
                        const std::string& approachFullName, const std::string& approachTransition,
                        std::vector<TerminalLegRecord>& legs);
    void getSids(const std::string& airportIdent, Runway runway, std::vector<std::string>& names);
    void getStars(const std::string& airportIdent, Runway runway, std::vector<std::string>& names);
    void getSidRunways(const std::string& airportIdent, const std::string& sid, std::vector<std::string>& runways);
    void getStarRunways(const std::string& airportIdent, const std::string& star, std::vector<std::string>& runways);
    void getSidEnrouteTransitions(const std::string& airportIdent, const std::string& sid,
                                  std::vector<std::string>& transitions);
    void getStarEnrouteTransitions(const std::string& airportIdent, const std::string& star,
                                   std::vector<std::string>& transitions);
    void getAirportIaps(const std::string& airportIdent, const std::vector<Runway>& usableRunways,
                        std::vector<std::string>& names, std::vector<std::string>& fullNames,
                        std::vector<Runway>& runways);
    void getIapTransitions(const std::string& airportIdent, const std::string& name, const std::string& fullName,
                           std::vector<std::string>& transitions);

    // ---- Departure procedures (fms/Departures.cpp) ---------------------
    // The DEPARTURES page's lists and choices; every choice rebuilds the
    // SID part of modFpl. Indexes are list positions of the page's lines;
    // one outside its list is ignored.
    void loadDepartureLists(const std::string& airportIdent, bool ofOrigin);
    void selectDepartureRunway(std::int32_t index);
    void selectSid(std::int32_t index);
    void buildSidLegs();

    // ---- Arrival procedures (fms/Arrivals.cpp) -------------------------
    // The ARRIVALS page's lists and choices; every choice rebuilds the
    // arrival and approach part of modFpl.
    void loadArrivalLists(const std::string& airportIdent, bool ofRoute, bool ofOrigin);
    void selectStar(std::int32_t index);
    void selectApproach(std::int32_t index);
    void buildArrivalLegs();
    void returnStarFixesToStandingStar();

    // ---- Row readers (navdb/NavRowReaders.cpp) -------------------------
    void readTerminalLeg(TerminalLegRecord& record, const platform::db::Recordset& rows, bool readSpeedLimit);
    void readAirport(const platform::db::Recordset& rows, Airport& airport);
    // airportIdent is used when the row carries no ICAO column.
    void readRunway(const platform::db::Recordset& rows, Runway& runway, const std::string* airportIdent);
    void readWaypoint(const platform::db::Recordset& rows, Waypoint& waypoint);
    void readIls(const platform::db::Recordset& rows, Ils& ils);
    void readNavaid(const platform::db::Recordset& rows, Navaid& navaid);
    // Latitude, longitude and database ID, which every row of a place carries.
    void readPlace(const platform::db::Recordset& rows, Waypoint& waypoint);
    // A navaid's class, usage, and its frequency and channel unless null.
    void readNavaidCoding(const platform::db::Recordset& rows, Navaid& navaid);
    // A row of an identifier search: the ident asked for, the kind, the place
    // and its magnetic variation.
    Waypoint searchRow(const platform::db::Recordset& rows, const std::string& ident, std::int32_t kind);

    // ---- Searches (navdb/NavSearches.cpp) ------------------------------
    void getClosestWaypoints(double latitude, double longitude, double distance, std::vector<Waypoint>& result);
    void getClosestAirports(double latitude, double longitude, double distance, std::vector<Airport>& result);
    void getClosestNavaids(double latitude, double longitude, double distance, std::vector<Navaid>& result);
    void searchAirports(const std::string& icao, std::vector<Waypoint>& result);
    void searchIlses(const std::string& ident, std::vector<Waypoint>& result);
    void searchVors(const std::string& ident, std::vector<Waypoint>& result);
    void searchWpts(const std::string& ident, std::vector<Waypoint>& result);
    void findWaypoints(const std::string& ident, std::vector<Waypoint>& result, bool searchRouteFirst);
    void removeDuplicateWaypoints(std::vector<Waypoint>& list);
    bool isPointOnAirway(const Waypoint& point, const std::string& airwayIdent);

    // ---- Runways, airways, refresh (navdb/NavRunwaysAirways.cpp) -------
    void getAirportRunways(const std::string& icao, std::vector<Runway>& result);
    void getAirwayPoints(const Waypoint& entry, const std::string& airwayIdent, const std::string& exitIdent,
                         std::vector<Waypoint>& result);
    // A runway is looked for at the modified plan's destination, or at the
    // destination airport given (a route loads its ends before its legs).
    bool refreshWaypoint(Waypoint& point);
    bool refreshWaypoint(Waypoint& point, const std::string& destinationAirport);
    bool refreshLegWaypoint(FlightPlanLeg& leg);
    bool refreshLegWaypoint(FlightPlanLeg& leg, const std::string& destinationAirport);

    // ---- Pilot-defined waypoints (fms/PilotWaypoints.cpp) ---------------
    void addPilotPoint(PilotPoint point);
    void removePilotPoint(const std::string& ident);
    std::int32_t nextIdentNumber(const std::string& prefix);
    // Bearings are degrees, magnetic while the IRS's magnetic reference holds.
    PilotPoint makeBearingDistancePoint(const std::string& name, const Waypoint& reference, double bearing,
                                        double distance);
    // ppType 0 when the bearings do not meet within 400 NM of the first place.
    PilotPoint makeIntersectionPoint(const std::string& name, const Waypoint& place1, double bearing1,
                                     const Waypoint& place2, double bearing2);
    // False when the entry is none of the pilot-waypoint forms; otherwise ident
    // names the waypoint made, or is empty when a message was posted or the
    // choice list opened.
    bool pilotWaypointFromScratchpad(const std::string& entry, std::string& ident);
    bool createNumberedPilotPoint(FlightPlan& plan, const std::string& place, double distance);
    bool createPresentPositionWaypoint();

    // ---- Position and radio updating (fms/PositionUpdate.cpp) ------------
    // Whether the NAV receivers give a position fix; the fix found sets the
    // used flags and anp of fmsPosition.
    bool radioFixTest();
    // A station the radio updating must not use: that kind's updating is off
    // on NAV OPTIONS, or the identifier is one of its two inhibited ones.
    bool isVorInhibited(const std::string& ident) const;
    bool isDmeInhibited(const std::string& ident) const;
    // NAV receiver side (1 or 2) tuned to the navaid, whose frequency comes
    // from its TACAN channel when it has none; false without a frequency.
    bool tuneNavaid(Navaid& navaid, int side);

    // ---- FIX INFO page (fms/FixInfoPage.cpp) ----------------------------
    void renderFixInfoPage();
    bool handleFixInfoPageKey(std::int32_t key);
    // 1L: the fix by its identifier, or DELETE.
    bool enterFixInfoFix(FixEntry& entry);

    // ---- FIX INFO (fms/FixInfo.cpp) ------------------------------------
    // Every crossing anew, into fixInfo.plan, a copy of the active plan.
    void refreshFixInfo();
    // A line's crossing (lines 0 to 2) or the abeam point of the entry's fix:
    // false when there is none, else its distance along the plan (NM).
    bool computeFixLine(int entry, int line, double& along);
    bool computeFixAbeam(int entry, double& along);
    // Where two great-circle pieces cross, within both.
    static bool fixSegmentIntersection(const FixSegment& a, const FixSegment& b, double& latitude,
                                       double& longitude);
    // The line's radial or distance circle crossing the piece of route: sets
    // the line's crossingFound and its computed radial or distance.
    bool fixRadialCrossing(int entry, int line, const FixSegment& segment);
    // Whether the point projects onto the piece, and how far along (0 to 1).
    static bool alongTrackFraction(const FixSegment& segment, double latitude, double longitude, double& fraction);

    // ---- Members ---------------------------------------------------------
    LnavState lnavState;
    // EXEC laid again the turn the aircraft is in: LNAV's next tick decides
    // how it is flown on (not saved: a turn is over long before a flight
    // is loaded again).
    bool turnLaidAgain = false;
    // The autopilot's roll mode was LNAV at the last tick (not saved: LNAV
    // engaged in a loaded flight is taken up as it stands).
    bool lnavWasEngaged = false;
    VnavPath actVnav;
    VnavPath modVnav;
    // The path descent's span to its next constraint, of the active plan (0)
    // and the modified one (1).
    ConstraintSpans constraintSpans[2];

    // The database's one connection and its settings.
    std::shared_ptr<platform::db::Connection> navConnection;
    MagDev magDev;
    std::deque<CduMessage> messages;  // the top is the back
    std::map<std::string, PilotPoint> pilotWaypoints;
    std::map<std::string, std::int32_t> modIdentNumbers;  // prefix -> last number handed out
    std::map<std::string, std::int32_t> actIdentNumbers;
    std::vector<Waypoint> pt1Candidates;  // places of a pilot-waypoint entry
    std::vector<Waypoint> pt2Candidates;
    std::int64_t cycleStart = 0;  // calendar times, s
    std::int64_t cycleEnd = 0;
    std::int64_t today = 0;
    std::string scratchpad;
    std::string cycleStartText;
    std::string cycleEndText;
    std::string cycleName;
    std::string customDbFolder;  // company routes: "...Kovrant\CustomDB\"
    float speedBugs[5] = {};     // kt, for the speed tape
    bool keyboardMode = false;   // CDU keyboard mode; not saved
    // The neighbours, fetched at the start of every update.
    Electric* electric = nullptr;
    Irs* irsOwn = nullptr;
    Irs* irsOther = nullptr;
    Gps* gps = nullptr;
    Mechanisation* mechanisation = nullptr;
    Adc* adc = nullptr;
    Radio* radio = nullptr;
    Autopilot* autopilot = nullptr;
    FuelSystem* fuelSystem = nullptr;
    FmsParser parser;
    FmsPerf perf{this};
    std::string navConnectionString;
    std::string navLockFilePath;  // "...Kovrant\Nd\nd.ldb", deleted before each connection attempt
    bool permanentConnect = true;
    bool speedRestrictionsAvailable = false;

    // The records the FMS keeps for its life.
    NearbyNavdata nearbyNavdata;
    SelectWaypointList selectWaypointList;
    PerfData modPerf;  // MODIFIED, which the pages edit ("perfInit")
    PerfData actPerf;  // ACTIVE, which EXEC fills ("actPerfInit")
    RouteState route;
    HoldList holdList;
    FixInfoData fixInfo;

    // A restored flight's plans are rebuilt at the first powered update.
    bool restoreRecomputePending = false;

    // Messages on the stack at most; the oldest goes first.
    static constexpr std::size_t MAX_MESSAGES = 32;

    // One line through the Aircraft's log.
    void log(const std::string& line) const;
    // A query's two lines for a database error: its label, then the description.
    void logNavError(const char* label, const platform::db::ComError& error) const;

    // The records useModified picks.
    PerfData& perfData(bool useModified) { return useModified ? modPerf : actPerf; }
    FlightPlan& plan(bool useModified) { return useModified ? route.modFpl : route.actFpl; }

    // The first steps of every query: connect, then a command with the text.
    NavQuery navQuery(const char* text);
    // Appends each row of a terminal-leg query as a record with the role.
    void appendTerminalLegs(NavQuery& query, std::int32_t role, std::vector<TerminalLegRecord>& legs);

private:
    // ---- VNAV's own steps (fms/Vnav.cpp) ----------------------------------
    struct VnavTick;
    double vnavAlongTrack(const FlightPlan& plan) const;
    double alongTrackOnLeg(const FlightPlan& plan, int index) const;
    double alongTrackOfPoint(const FlightPlan& plan, int index, double latitude, double longitude) const;
    bool vnavWithinCapture(double altitude) const;
    // The target (reached) or the MCP altitude captured.
    void vnavCaptured(VnavTick& t, bool reached);
    void vnavSetPhaseFromMcp(VnavTick& t, bool reached, double captureAltitude);
    void vnavPhaseOrMcpRule(VnavTick& t, std::int32_t target, std::int32_t abovePhase,
                            std::initializer_list<std::int32_t> abovePhases);
    bool vnavThrustChangeAllowed(const VnavTick& t) const;
    double vnavDistanceToTod(const VnavTick& t) const;
    double vnavHalfPitchChange(double angle) const;
    double vnavPitchOverLead(const FlightPlan& plan) const;
    bool vnavWithinLevelOff(const VnavTick& t, double altitude) const;
    void vnavPauseAtTod();
    void vnavClimbStep(VnavTick& t);
    void vnavCruiseStep(VnavTick& t);
    void vnavSpeedDescent(VnavTick& t);
    void vnavPathDescentAvailability(VnavTick& t);
    void vnavPathDescentPhase(VnavTick& t, std::int32_t target);
    void vnavEndMessages(VnavTick& t);
    // The altitude of a "T/D-" point's name (fms/VnavDescentPath.cpp).
    std::int32_t tdPointAltitude(const std::string& name) const;

    // ---- Route editing's own steps ---------------------------------------
    // The edit rule: a change lights EXEC once a route is active; an airway
    // waiting for its TO fix is given up.
    void applyEditRule() {
        route.modPending = route.routeActive;
        route.viaEntry.clear();
    }
    // 150 legs or more from the active leg on.
    bool isRouteFull() const;
    void showRequestingPage();
    bool enterDirectOrIntercept(bool intercept);
    // DELETE of a leg: a procedure turn with the leg after it, and the pilot
    // waypoint of the fix when no leg uses it any more.
    void deleteRouteLeg(int index);
    void replaceRowByAirway(const RouteRow& row, const std::string& airway, const std::vector<Waypoint>& points);
    // RTE HOLD on the page of the first hold at that fix.
    void showHoldPageFor(const std::string& ident);
    // The pilot waypoint of the entry in progress from its place(s), named
    // and registered; the pair gives false for a crossing out of reach.
    void makePlaceBearingDistancePoint(const Waypoint& place);
    bool makePlaceBearingPairPoint();
    // "%s%02d" of the first three characters and the prefix's next number.
    std::string pilotPointName(const std::string& place);
    bool magneticReference() const;
    double trueBearing(const Waypoint& place, double bearing) const;
    // RTE HOLD's list names a hold of the modified plan, collected again when
    // stale; false, with RTE LEGS in HOLD AT mode shown, when there is none.
    bool holdListCurrent();
    // Snapshot, clearRoute, the load into modFpl, and back on failure.
    template <class Load>
    bool startRouteFromLoad(Load load);


    // ---- The predictions' own steps (fms/Predictions.cpp) ----------------
    // The MODIFIED plan flown with the step climb, when a step point is found.
    void predictStepClimb();
    // The point (NM along the plan) where the weight allows the step
    // altitude, searched minute by minute from start within room; false
    // when none.
    bool findStepPoint(double weight, double start, double room, double& point) const;
    void updateTripAltitude(PerfData& data) const;
    void updatePredictionMessages();
    // The plan FIX INFO shows, predicted and timed like the active plan.
    void predictFixInfoPlan();
    // The leg of FIX INFO's plan that ends at the active plan's active fix.
    int fixInfoActiveFixLeg() const;
    // The text of an altitude entry: the scratchpad, or a shown prompt's
    // when it is empty; usedPrompt says which.
    bool altitudeEntryText(std::string& text, bool& usedPrompt) const;
    // DELETE on CRZ ALT or STEP TO: the altitude and the previous cruise
    // altitude gone, predicted again.
    void deleteAltitudeEntry(std::int32_t& altitude);
    void rebuildAfterGoAround();

    enum class SpeedPhase { Climb, Cruise, Descent };
    // The three target speeds' one way (fms/SpeedSchedules.cpp).
    std::int32_t targetSpeed(SpeedPhase phase, float altitude, bool useModified, unsigned legIndex, bool store);
    // The working altitude of the cruise schedule.
    float cruiseScheduleAltitude(float altitude, const PerfData& data) const;
    // The system pointers, and the IRSs by the transfer switch.
    void fetchNeighbours(Aircraft* aircraft);
    // The key handler of the page on the CDU, with the dispatcher's own
    // answers for a key it did not use.
    void dispatchToPage(std::int32_t key);
    // The page's renderer; nothing for a page outside 1 to 25.
    void renderCurrentPage();
    // Pops the top message; the MSG light goes out unless an alert is left on top.
    void popMessage();
    // Takes every message with this text (and kind, unless any) from the stack.
    static constexpr std::int32_t ANY_MESSAGE_KIND = -1;
    void withdrawMessage(const std::string& text, std::int32_t kind);

    // The first fields of an ILS or navaid row: ident, place, elevation, kind, variation.
    void readStation(const platform::db::Recordset& rows, Waypoint& station, std::int32_t kind);
    // The magnetic variation at a position read from the database.
    double variationAt(double latitude, double longitude) const;
    // The selected IRS and its position as the last position update saw them:
    // a keypad entry moves it between updates, which its own previous
    // position does not show.
    struct SeenIrs {
        const Irs* unit = nullptr;
        double latitude = 0.0;
        double longitude = 0.0;
    } seenOwnIrs;
    // The first crossing that FIX INFO keeps on the active route ahead: find
    // gives the candidate on a piece; the result is its distance along the
    // plan. A dropped candidate clears the line's crossingFound.
    template <class Find>
    bool findFixCrossing(int entry, int line, Find find, double& latitude, double& longitude, double& along);
    // One box search's query over the longitude ranges of the box.
    template <class Row>
    void runBoxQuery(const char* text, const char* label, double latitude, double longitude, double distance,
                     Row row);
    // One walk of getAirwayPoints; true when it filled the result.
    bool walkAirway(const Waypoint& entry, const std::string& airwayIdent, const std::string& exitIdent,
                    bool reverse, std::vector<Waypoint>& result);
};
