#pragma once

#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/PiController.h"
#include "core/PidController.h"
#include "core/SignalFilter.h"
#include "core/System.h"
#include "core/TrendPredictor.h"
#include "guidance/AutopilotControlRecord.h"
#include "guidance/AutopilotModes.h"
#include "guidance/AutopilotRecord.h"
#include "guidance/IAutopilot.h"
#include "guidance/LnavCapture.h"
#include "module/SystemQueries.h"
struct FlightPlanLeg;

// The last report of an MCP unit of product 0x60: five knob counts (course,
// heading, speed, vertical speed, altitude), the button byte, the switch byte.
struct Mcp60Controls {
    std::int16_t knobs[5];
    std::uint8_t buttons;
    std::uint8_t switches;
};

// The last report of an MCP unit of product 0x64: six knob counts (course 1,
// speed, heading, altitude, vertical speed, course 2), the button-and-switch word.
struct Mcp64Controls {
    std::int16_t knobs[6];
    std::uint32_t buttons;
};

// The flight guidance: the mode control panel, the two autopilot channels,
// the flight directors, the pitch, roll and autothrottle modes with the laws
// that fly them, and the control outputs. The saved state is the record it
// derives; everything else is rebuilt from the preferences and the aircraft.
//
// mcpLock guards the whole object: the MCP hardware's input thread changes the
// knob counts and presses buttons, so every operation holds it while it runs.
// It is re-entrant, so operations may call one another.
class Autopilot : public System, public IAutopilot, public AutopilotRecord {
public:
    // The speed laws and the autothrottle fly no slower than this above the
    // minimum manoeuvre speed.
    static constexpr double MANOEUVRE_MARGIN_KT = 5.0;
    // The A/T's target stays this far below the maximum operating speed, kt.
    static constexpr double MAX_SPEED_MARGIN_KT = 2.0;
    explicit Autopilot(Aircraft* aircraft);
    ~Autopilot() override;

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    bool onKeyDown(Aircraft* aircraft, int virtualKey, bool shift, bool ctrl) override;
    void onKeyEvent(std::int32_t event, std::uint32_t value) override;
    bool wantsKeyEvents() override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IAutopilot
    std::int32_t getApA() override;
    std::int32_t getApB() override;
    void setApA(std::int32_t state) override;
    void setApB(std::int32_t state) override;
    void toggleAutopilot() override;
    bool isCmdEngaged() override;
    bool isCwsEngaged() override;
    bool isDisengageBarDown() override;
    void toggleDisengageBar() override;
    bool isFd1On() override;
    bool isFd2On() override;
    bool isAnyFdOn() override;
    void toggleFd1() override;
    void toggleFd2() override;
    bool showsFdCommand1() override;
    bool showsFdCommand2() override;
    bool isAtArmed() override;
    void toggleAtArm() override;
    bool isYawDamperOn() override;
    void toggleYawDamper() override;
    bool isYawDamperLightOn() override;
    float getFdPitchCommand() override;
    float getFdRollCommand() override;
    std::int32_t getPitchMode() override;
    std::int32_t getRollMode() override;
    std::int32_t getArmedPitchMode() override;
    std::int32_t getArmedRollMode() override;
    std::int32_t getAtMode() override;
    float getMcpIas() override;
    float getMcpMach() override;
    float getMcpAltitude() override;
    float getMcpVerticalSpeed() override;
    float getMcpHeading() override;
    std::int32_t getBankLimit() override;
    void adjustBankLimit(std::int32_t delta) override;
    void adjustAltitude(std::int32_t delta) override;
    void adjustVerticalSpeed(std::int32_t delta) override;
    void adjustIas(std::int32_t delta) override;
    void adjustMach(float delta) override;
    void adjustHeading(float delta) override;
    void setN1Limit(float limit) override;
    bool isMachSelected() override;
    void toggleIasMach() override;
    bool isSpeedWindowOpen() override;
    bool isOverspeedLimit() override;
    bool isUnderspeedLimit() override;
    void pressVs() override;
    void pressAltHold() override;
    void pressLvlChg() override;
    void pressApp() override;
    bool isApproachMode() override;
    void pressToga() override;
    void pressVnav() override;
    bool isVnavActive() override;
    bool isAltHoldMode() override;
    bool isVsMode() override;
    bool isMcpSpdPitchMode() override;
    bool isGsArmed() override;
    bool isVnavMode() override;
    void pressHdgSel() override;
    void pressVorLoc() override;
    void pressLnav() override;
    bool isHdgSelMode() override;
    bool isVorLocOnly() override;
    bool isLnavMode() override;
    void pressN1() override;
    void pressSpeed() override;
    bool isN1Mode() override;
    bool isMcpSpdAtMode() override;
    std::int32_t getReservedValue1() override;
    std::int32_t getReservedValue2() override;
    void setReservedValue1(std::int32_t value) override;
    void setReservedValue2(std::int32_t value) override;
    std::int32_t getApDisconnectWarning() override;
    std::int32_t getAtDisconnectWarning() override;
    void resetApDisconnectWarning() override;
    void resetAtDisconnectWarning() override;
    std::int32_t getAltitudeAlertState() override;
    bool isMcpDark() override;
    void reloadSettings() override;

    // Operations other systems call directly.
    void setPitchMode(int mode);
    void setRollMode(int mode);
    void setAtMode(int mode);
    bool isGoAroundMode();
    // A go-around's climb: its own modes, or the level change an engine-out
    // go-around becomes until the MCP altitude is set anew.
    bool goAroundClimb() const;
    bool showsFdBars1();
    bool showsFdBars2();

    // MCP values (the IAutopilot adjusters end here).
    void setMcpIas(int knots);
    void setMcpMach(float mach);
    void setMcpAltitude(int feet);
    void setMcpVerticalSpeed(int fpm);
    void setHeadingBug(float heading);

    // The per-tick steps.
    void updateInputsAndInterlocks();
    void syncMcpFromSimulator();
    void syncIasMach();
    void detectAirspeedJump();
    void runGuidance();
    void scheduleGains();
    void updateWarnings();
    void updateTakeoffCallouts();
    // The axes the autopilot flies, as FSUIPC's axis-disconnect byte.
    std::uint8_t axisFlags() const;

    // Control outputs: the elevator, aileron and stabiliser-trim stages.
    void driveElevator(bool engage);
    void driveAilerons(bool engage);
    void autoTrim();

    // The pitch command and the held pitch within the command limit: the
    // pitch limits, and no more nose-up than the angle-of-attack margin allows.
    void setPitchCommandLimited(float x);
    void setHoldPitchLimited(float x);

    // The vertical laws, each tick before the lateral step.
    void updateVerticalModes();
    void flyVerticalSpeed(float fpm);
    void flyAltitudeHold(float altitude, bool heldByButton);
    void flyAltitudeAcquire(float altitude);
    void flyGlideSlope();
    void flyFlare();
    void holdPitchAttitude();
    void updatePitchCommandRateLimited(float command);  // the flight director's pitch bar
    void checkAltitudeCapture();
    void checkGlideSlopeCapture();
    void cancelVerticalSpeed();
    bool isAltitudeWithinCapture(float altitude);  // also asked by the FMS's VNAV
    // How far along the path, NM, VNAV's path law takes to regain it from
    // this far above it (ft) at a ground speed (kt) along a path angle
    // (degrees), idle holding the speed; 0 within its margin. Asked by the
    // FMS's VNAV for DES PATH UNACHIEVABLE.
    double pathRegainNm(double aboveFt, double groundSpeedKt, double pathAngleDeg) const;
    // How fast the V/S law pitches the nose over into a descent, degrees a
    // second: its integral step on the largest change of rate it asks for, at
    // the descent's share of the gain for the present altitude; 0 without an
    // integral term. Also asked by the FMS's VNAV.
    double descentPitchRate() const;
    // How far the vertical speed lags its command under the V/S law, s: its
    // time constant at the altitude schedule's gain and the true airspeed.
    double verticalSpeedLagSeconds() const;
    // The share of the V/S law's gain in a descent of 1000 fpm or more.
    static constexpr double VS_DESCENT_GAIN_SHARE = 0.5;
    // On the glide slope the V/S law flies this many times its gain, never
    // the descent's share: the beam's correction tightens as the beam
    // narrows, and the law must follow the attitude and speed of a landing
    // configuration selected on it. At its plain gain (halved below -1000
    // fpm) it lagged by 500 fpm for 20 s after flaps 30 at 1300 ft: 1.24 dot
    // low, then 2.5 dots high at the flare.
    static constexpr double GS_VS_GAIN_SHARE = 3.0;
    void stabiliserTrimStep(float amount);          // one step of the stabiliser, a fraction of full travel

    // Speed on pitch: level change, VNAV, TO/GA and the go-arounds.
    void flySpeedOnPitch(float targetKt);
    void flyLevelChange();
    void flyVnav();
    void flyTakeoffToga();
    void flyGoAround();
    void flyGoAroundEngineOut();

    // The lateral laws, each tick after the vertical step.
    void updateLateral();
    void checkVorLocCapture();
    void headingLaw(float heading, bool useTrueHeading, bool useBankLimit);
    void trackLaw(float track);
    void vorLocLaw();
    void lnavLaw();
    // The heading's turn rate (degrees a second) that flies a path's turn
    // rate over the ground.
    double arcHeadingRate(double trackRate) const;
    // The bank the arc law adds for the path's offset and the track's angle to it.
    double arcPathBank(const LnavState& l, double arcBank);
    void rollHoldLaw();
    void updateRollCommandRateLimited(float target);  // the flight director's roll bar
    void scheduleHeadingGain(float speed);
    // The turn of a heading change at a speed (kt) and altitude (ft): its
    // radius (NM), and the distance (NM) to begin it before the fix. Also the
    // flight plan's turn geometry. No bank, no turn: both 0.
    double turnRadiusForHeadingChange(double headingChange, double speed, double* anticipation, double altitude);
    // The most bank (degrees) LNAV commands at an indicated airspeed (kt),
    // on an arc or a straight line: less below a speed, and with the flaps
    // at 15 or more.
    double lnavBankLimit(double indicatedAirspeed);
    // The IAS (kt) a go-around on both engines flies from TO/GA on, which
    // its speed phase puts on the MCP only seconds later; 0 outside one.
    float goAroundSpeedAhead() const;
    // The aircraft against LNAV's straight line and the turn onto it.
    LineCapture lineCaptureFor(const LnavState& l);
    // A capture of a line LNAV has begun is under way until the aircraft is
    // on a line: LNAV flies it to its end, though the heading no longer
    // passes the test LNAV was engaged by.
    void watchCaptureUnderway(const FlightPlanLeg& leg, const LnavState& l);
    // The active leg is an intercept leg (INTC LEG TO's).
    bool activeLegIsIntercept() const;
    bool lnavCaptureUnderway = false;
    // How much of the arc law's hold of its path is in, 0-1.
    double arcPathWeight = 0;
    // LNAV's roll command without a step back against a roll under way:
    // where its steering changes mid-roll (a capture handing its roll-in
    // over to the straight steering, an arc's end to the next line's
    // capture, a line laid again under a capture), the new command starts
    // from the last one, no farther on than the roll under way carries the
    // bank, held while the bank rolls on towards it, and then fades out at
    // the roll rate. A step back reversed the roll rate wanted at once, a
    // step the aileron loop drops whole, and the bank rolled on for seconds
    // past LNAV's limit. Neither is saved.
    bool lnavSteered = false;  // the last command was LNAV's own steering's
    double lnavHandOver = 0;   // degrees of roll command still to fade out
    double lnavHandedOver(double command);

    // The autothrottle's laws, the last step of each tick.
    void updateAutothrottle();
    void flyN1Engine1(float targetN1);
    void flyN1Engine2(float targetN1);
    void flySpeedOnThrust(float targetKt);
    void flyMcpSpeed();
    void flyFmcSpeed();
    void updateThrottleHold();
    void updateRetard();

    // The MCP hardware link through the device kit.
    void openMcpKit();
    void startMcpLink();
    void updateMcp60();
    void updateMcp64();
    void closeMcpKit();
    // The kit's input callback, on the kit's own thread: stores the report and
    // queues its presses; update carries them out. 1 taken, 0 refused.
    std::int32_t mcpInputCallback(std::int32_t kind, std::uint16_t unit, const void* report);
    void applyMcp60Input();
    void applyMcp64Input();
    // A step of the MCP vertical speed from v, as the V/S keys take it: 50 fpm
    // inside the band of +-1000 fpm, 100 outside; the large steps 950 or 1000.
    static int verticalSpeedKeyStep(float v, bool up, bool large);

    Aircraft* aircraft;
    bool firstUpdateDone = false;
    std::int32_t startupMode = 0;
    // The simulator's ticks in which the MCP speed, altitude and heading
    // were last set here (-1 none): the tokens read at the tick's start show
    // the old values for the rest of that tick.
    std::int32_t mcpSpeedSentAt = -1;
    std::int32_t mcpAltitudeSentAt = -1;
    std::int32_t mcpHeadingSentAt = -1;

    TrendPredictor trimTrendPredictor{5, 0.1};
    TrendPredictor lvlChgCasPredictor{5, 0.2};
    TrendPredictor vsPredictor{1, 0.8};
    TrendPredictor n1Predictor1{1, 0.5};
    TrendPredictor n1Predictor2{1, 0.5};
    TrendPredictor speedCasPredictor{5, 1};
    // The vertical speed a go-around's pitch-up is heading for, for the
    // capture it may not wait for.
    TrendPredictor goAroundVsPredictor{3, 0.5};
    // A go-around's climb handed to a capture, its own or VNAV's.
    struct GoAroundCapture {
        float altitude = 0;  // the MCP altitude captured; 0 when none
        float speed = 0;     // the go-around's speed, on the MCP from the hand-over
        float limit = 0;     // the most the A/T flies, kt (0 none): the hand-over's speed, rising once level
    } goAroundCapture;

    PiController rollRateController{2, 0, -5, 5};
    PiController pitchRateController{2, 0, -3, 3};
    PiController vsRateController{2, 0, -1500, 1500};
    PiController altController{2, 0, -2000, 2000};
    PiController altAcqController{4, 0, -2500, 2500};
    PiController headingController{-2.5, 0, -30, 30};
    PiController lvlChgAccController{0.75, 0, -7, 7};
    PiController speedAccController{0.5, 0, -7, 10};
    PiController vorController{15, 0, -30, 30};
    PiController locController{10, 0, -20, 20};
    PiController gsController{-5, 0, -300, 300};
    PiController lnavController{30, 0, -30, 30};
    PiController vnavController{-24, 0, -2000, 2000};

    PidController pitchController{-0.2, 0.1, 1, 0, 1, 0.125, -1, 1};
    PidController bankController{-0.3, 0.1, 1, 0, 2, 0.001, -1, 1};
    PidController vsController{-1e-6, 0.1, 1, 0, 0.00125, 0.002, -1, 1};
    PidController lvlChgController{-4e-5, 0.1, 1, 0, 0.0005, 0.001, -1, 1};
    PidController n1Controller1{0.005, 0.1, 1, 0, 0.1, 0.001, 0, 1};
    PidController n1Controller2{0.005, 0.1, 1, 0, 0.1, 0.001, 0, 1};
    PidController speedController1{0.0005, 0.1, 1, 0, 0.1, 0.001, 0, 1};
    PidController speedController2{0.0005, 0.1, 1, 0, 0.1, 0.001, 0, 1};

    SignalFilter turnRateFilter{0, 1.0, 1, 0};  // IRS 1's turn rate, first-order lag
    double filteredTurnRate = 0;                // degrees per second

    double turnBackForceScalar = 0;
    double bfThreshold = 0;
    double lnavMaxBank = 0;
    double lnavMaxBankIas = 0;
    bool disableAxes = true;

    // The LNAV turn-rate loop; its maximum stays at 10 whatever the preferences say.
    PidController turnRateController{0.005, 0.1, 1, 0, 0.1, 0.001, -30, 10};
    PiController crossTrackController{1, 0, -2, 2};  // its output is the LNAV cross-track correction

    // The MCP hardware link.
    std::int32_t kitOpenResult = 12;  // anything but 0: the kit is not open
    Mcp60Controls mcp60Controls{};
    Mcp64Controls mcp64Controls{};
    std::int32_t mcp60Count = 0;
    std::int32_t mcp64Count = 0;
    std::int32_t pendingCourse1 = 0;
    std::int32_t pendingHeading = 0;
    std::int32_t pendingSpeed = 0;
    std::int32_t pendingVerticalSpeed = 0;
    std::int32_t pendingAltitude = 0;
    std::int32_t pendingCourse2 = 0;
    // The button and switch words of the reports, queued on the kit's thread
    // and carried out in order by the next update (a full queue drops the newest).
    struct McpInput {
        int product;  // 0x60 or 0x64
        std::uint32_t word;
    };
    static constexpr std::size_t MCP_INPUT_QUEUE_SIZE = 64;
    std::vector<McpInput> mcpInputQueue;
    std::int32_t mcpInputDropped = 0;  // reports whose presses were dropped since the last update

    std::int32_t vnavLastTargetAltitude = 0;
    double pathAngleFollowed = NAN;  // degrees, the path law's nominal angle as it follows the path's
    float hdgLoSpd = 0;
    float hdgHiSpd = 0;
    float hdgLoKp = 0;
    float hdgHiKp = 0;
    std::int32_t mcpAltitudeChangeTime = 0;
    float previousPitch = 0;
    float previousBank = 0;
    bool airspeedJumpFlag = false;  // the true airspeed jumped by 1 kt or more within the last 5 s
    float trueAirspeed = 0;
    float previousTrueAirspeed = 0;
    std::int32_t airspeedJumpTime = 0;
    std::int32_t mcpLightMask64 = -1;
    std::string mcpDisplayText[6];
    std::recursive_mutex mcpLock;

    // The loops' running state, as the key "controls" carries it in a saved flight.
    AutopilotControlRecord controlRecord() const;
    void restoreControls(const AutopilotControlRecord& record);

private:
    // The go-around's attitude phases: the pitch bars, nose up negative.
    static constexpr float GO_AROUND_PITCH = -15.0f;
    static constexpr float GO_AROUND_ENGINE_OUT_PITCH = -13.0f;

    // Held by every operation for its whole run.
    [[nodiscard]] std::lock_guard<std::recursive_mutex> locked() { return std::lock_guard<std::recursive_mutex>(mcpLock); }
    std::int32_t now() const;
    bool cmdEngaged() const { return apA == CHANNEL_CMD || apB == CHANNEL_CMD; }
    bool bothCmd() const { return apA == CHANNEL_CMD && apB == CHANNEL_CMD; }
    bool cwsEngaged() const { return apA == CHANNEL_CWS || apB == CHANNEL_CWS; }
    bool anyFdOn() const { return fd1On || fd2On; }
    bool guidanceAvailable() const { return cmdEngaged() || anyFdOn(); }
    bool approachLocked() const { return pitchMode == PITCH_GS && rollMode == ROLL_VOR_LOC; }
    // The elevator is flown: in the air, or on the wheels at go-around or
    // climb thrust, a go-around's touch of the runway (not a landing).
    bool elevatorFlown() const { return !onGround || atMode == AT_GA || atMode == AT_N1; }
    bool climbing() const { return altitude < mcpAltitude; }
    bool descending() const { return altitude > mcpAltitude; }
    bool sideIsMaster(int side) const;
    void setChannel(int channel, std::int32_t state);
    // The pitch, less the speed brake's share of it: what the pitch laws'
    // controllers are reset to.
    float presentPitchLimited() const;
    // The nose-up the speed brake's spoilers take to hold the lift they
    // spoil, degrees (nose up negative): the pitch laws add it to their own.
    float speedBrakePitch() const;
    float commandLimited(float x) const;
    float presentBankLimited() const;
    void resetPitchControllerToElevator();
    void resetBankControllerToAilerons();
    void pressVsBody();
    int presetVerticalSpeed() const;
    void endTakeoffRollModes(int oldPitchMode);

    // Guidance-law helpers.
    bool holdsAltitude() const;  // ALT HOLD, or VNAV level
    int glideSlopeReceiver();    // the master side's NAV receiver
    static double glideSlopeDots(const NavReceiverReading& receiver);
    void speedProtection();
    void resetSpeedOnPitch();
    void requestAtUnlessHeld(int mode);
    void requestRetardUnlessIdle();
    void overspeedCheck();
    void flyDecelerationSegment(const PerfGuidanceValues& perf);
    double decelerationSegmentRate(const PerfGuidanceValues& perf) const;
    double pathRate(const VnavPathValues& path, double targetSpeed);
    double steepening(double above, double onPath, double targetSpeed) const;
    bool idleForTheSpeedBrake(double targetSpeed) const;
    void requestSpeedThrust(double targetSpeed);
    bool aboveThePath(const VnavPathValues& path) const;
    struct CeilingLead {
        double feet = 0;  // under the path
        double fpm = 0;   // the rate of that line beside the path's
    };
    bool levelsAtCeiling(int leg) const;
    CeilingLead ceilingLead() const;
    double ceilingHold(const VnavPathValues& path) const;
    bool slowingDownSoon(double speed) const;
    void flyVnavPath(const VnavPathValues& path, const PerfGuidanceValues& perf, double speed, bool deceleration);
    float engineOutSpeedTarget(float reference, float v, bool keepPresentUpTo20) const;
    void climbThresholdWatch(double fpm);
    void setGoAroundSpeed();
    float goAroundSpeed() const;
    float goAroundFloor(float v) const;
    double speedOnPitchFloor(bool climb) const;
    bool goAroundPitchUp();
    void handGoAroundToCapture(int oldPitchMode);
    void updateGoAroundCapture();
    bool flysGoAroundCapture(const VnavPathValues& path) const;
    float goAroundSpeedCap(float target) const;
    void flyN1Engine(int engine, float target);
    float speedEnvelope(double target) const;
    static double speedLoopBoost(double off);
    void applyMcpKnobs(bool withCourse2);
    void applyQueuedMcpInput();
    void queueMcpInput(int product, std::uint32_t word);
    void applyMcp60Word(std::uint32_t word);
    void applyMcp64Word(std::uint32_t word);
    std::string mcpSpeedText();
};

// Runs the key command of that name (table name, exact text); false when there is none.
bool runKeyCommand(Autopilot& autopilot, Aircraft* aircraft, const char* name);
