// The guidance laws on the module's own records, between ticks: each test
// sets the state a law starts from and calls the law as the tick would.
#include <gtest/gtest.h>

#include <cmath>

#include "guidance/Autopilot.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "nav/FlightPlan.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/JetEngine.h"
#include "systems/RadAlt.h"
#include "systems/Radio.h"
#include "tests/guidance/AutopilotBed.h"

namespace {

LnavState& lnav(Aircraft* aircraft) { return aircraft->fms()->lnavState; }
const std::deque<CduMessage>& messages(Aircraft* aircraft) { return aircraft->fms()->messages; }

VnavPath& vnavPath(Aircraft* aircraft) { return aircraft->fms()->actVnav; }
FlightPlan& activePlan(Aircraft* aircraft) { return aircraft->fms()->route.actFpl; }

// An active plan of two straight legs, the second active, each with a path.
void makeActivePlan(Aircraft* aircraft, bool manualTermination = false) {
    FlightPlan& plan = activePlan(aircraft);
    plan.legs.resize(2);
    for (FlightPlanLeg& leg : plan.legs) {
        leg.path.resize(1);
        leg.carriedValue = 0;
        if (manualTermination) leg.trmLeg.legType = LEG_FM;
    }
    plan.legs[1].course = 45;
    plan.activeLegIndex = 1;
}

// Guidance available (a flight director on), a tick's frame time, and the
// FMS's records at hand.
struct GuidanceBed : AutopilotBed {
    explicit GuidanceBed(const Preferences& preferences = {}) : AutopilotBed(preferences) {
        flightDirectorOn();
        ap->frameSeconds = 0.05;
    }
    // LNAV engaged on an active plan, steering valid.
    void engageLnav() {
        makeActivePlan(aircraft);
        lnav(aircraft).captureAllowed = 1;
        ap->setRollMode(ROLL_LNAV);
    }
    // VNAV engaged on a valid path in the phase, its target CAS 250 kt.
    void engageVnav(int phase, int targetAltitude) {
        path.computed = 1;
        path.phase = path.previousPhase = phase;
        path.targetAltitude = targetAltitude;
        path.targetIsCas = 1;
        path.targetCas = 250;
        ap->setPitchMode(PITCH_VNAV);
    }
    VnavPath& path = vnavPath(aircraft);
};

}  // namespace

TEST(AutopilotTurnLaw, RadiusAndAnticipationByAltitude) {
    struct Row {
        double change, speed, altitude, radius, anticipation;
    };
    const Row rows[] = {
        // 30 degrees of bank below 5000 ft, 22.5 at 30000 ft (0.75 of it).
        {90, 250, 4000, 1.578, 1.578},
        {90, 250, 30000, 2.199, 2.199},
        {170, 250, 4000, 1.578, 1.578 * std::tan(75 * M_PI / 180)},
        // No heading change, no bank: no turn at all.
        {0, 250, 4000, 0, 0},
    };
    for (const Row& r : rows) {
        AutopilotBed b;
        double anticipation = -1;
        const double radius = b.ap->turnRadiusForHeadingChange(r.change, r.speed, &anticipation, r.altitude);
        EXPECT_NEAR(radius, r.radius, 0.002) << r.change << " at " << r.altitude;
        EXPECT_NEAR(anticipation, r.anticipation, 0.003) << r.change << " at " << r.altitude;
    }
    // Without bank to turn with: radius and anticipation 0, never infinite.
    AutopilotBed b(Preferences{{"maxBank", "0"}});
    double anticipation = -1;
    EXPECT_EQ(b.ap->turnRadiusForHeadingChange(90, 250, &anticipation, 4000), 0);
    EXPECT_EQ(anticipation, 0);
    // The plan geometry's law is the autopilot's.
    EXPECT_EQ(turnRadiusForHeadingChange(b.aircraft, 90, 250, &anticipation, 4000), 0);
}

TEST(AutopilotTurnLaw, HeadingGainScheduleWithEqualOrReversedSpeeds) {
    struct Row {
        const char* lo;
        const char* hi;
        float speed;
        double kp;
    };
    const Row rows[] = {
        {"150", "250", 200, -2.0},
        {"150", "250", 100, -1.5},
        {"200", "200", 300, -1.5},  // equal speeds: the low-speed gain, never 0/0
        {"250", "150", 200, -2.0},  // reversed: the same line, bounds put in order
        {"250", "150", 400, -1.5},  // at the bound the line meets: 250 gives the low gain
    };
    for (const Row& r : rows) {
        AutopilotBed b(Preferences{{"hdg_LoSpd", r.lo}, {"hdg_HiSpd", r.hi}});
        b.ap->scheduleHeadingGain(r.speed);
        EXPECT_NEAR(b.ap->headingController.kp, r.kp, 1e-9) << r.lo << ".." << r.hi << " at " << r.speed;
        EXPECT_TRUE(std::isfinite(b.ap->headingController.kp));
    }
}

TEST(AutopilotLateral, HeadingErrorIsFlownAsNinetyAtMost) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.frameSeconds = 0.05;
    ap.headingLaw(120, false, false);  // the present heading reads 0
    EXPECT_DOUBLE_EQ(ap.headingController.setPoint, 90);
    ap.headingLaw(-150, false, false);
    EXPECT_DOUBLE_EQ(ap.headingController.setPoint, -90);
    // The bank limit only when asked; maxBank always.
    ap.bankLimit = 10;
    ap.headingLaw(120, false, true);
    EXPECT_FLOAT_EQ(std::fabs(ap.rollCommand), 10);
    ap.headingLaw(120, false, false);
    EXPECT_FLOAT_EQ(std::fabs(ap.rollCommand), 30);
}

TEST(AutopilotLateral, RollBarMovesAtItsRate) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.frameSeconds = 0.05;  // "bank_spd_max_output" 5: 0.25 degrees a tick
    ap.rollCommandRateLimited = 0;
    ap.updateRollCommandRateLimited(10);
    EXPECT_FLOAT_EQ(ap.rollCommandRateLimited, 0.25f);
    ap.updateRollCommandRateLimited(0.4f);
    EXPECT_FLOAT_EQ(ap.rollCommandRateLimited, 0.4f);
    ap.updateRollCommandRateLimited(-10);
    EXPECT_FLOAT_EQ(ap.rollCommandRateLimited, 0.15f);
}

TEST(AutopilotLateral, VorAndLocalizerCaptureThresholds) {
    struct Row {
        const char* what;
        bool localizer;
        int course;  // selected course; the heading reads 0
        float deviation;
        bool captures;
    };
    const Row rows[] = {
        {"VOR at 30 degrees, raw 50", false, 30, 50, true},
        {"VOR at 30 degrees, raw 51", false, 30, 51, false},
        {"VOR within 0.7 dot at any angle", false, 0, 44, true},
        {"VOR head-on, 0.8 dot", false, 0, 51, false},
        {"localizer at 1.9 dots", true, 30, 96, true},
        {"localizer beyond 1.9 dots", true, 30, 97, false},
        {"localizer at 1.9 dots head-on", true, 0, -96, true},
    };
    for (const Row& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        b.flightDirectorOn();
        ap.mcpDark = 0;  // side 1 is the master side
        Radio::Half& h = b.aircraft->radio()->half1;
        h.navSignalValid = true;
        h.localizerValid = r.localizer;
        h.course = r.course;
        h.value503 = float(r.course);
        h.courseDeviation = r.deviation;
        ap.armedRollMode = ARMED_VOR_LOC;
        ap.checkVorLocCapture();
        EXPECT_EQ(ap.rollMode == ROLL_VOR_LOC, r.captures) << r.what;
        EXPECT_EQ(ap.armedRollMode == ARMED_ROLL_NONE, r.captures) << r.what;
    }
}

// Each master side watches its own receiver: both sides with both channels
// in CMD and both directors on.
TEST(AutopilotLateral, LostStationEndsVorLocAfterFiveSeconds) {
    struct Row {
        const char* what;
        bool fd1, fd2, bothCmd;
        int lostReceiver;
        int lostMs;
        bool drops;
    };
    const Row rows[] = {
        {"side 1 master, receiver 1 lost 4.9 s", true, false, false, 1, 4900, false},
        {"side 1 master, receiver 1 lost 5.2 s", true, false, false, 1, 5200, true},
        {"side 1 master, receiver 2 lost 5.2 s", true, false, false, 2, 5200, false},
        {"side 2 master, receiver 2 lost 4.9 s", false, true, false, 2, 4900, false},
        {"side 2 master, receiver 2 lost 5.2 s", false, true, false, 2, 5200, true},
        {"side 2 master, receiver 1 lost 5.2 s", false, true, false, 1, 5200, false},
        {"both master, receiver 1 lost 5.2 s", true, true, true, 1, 5200, true},
        {"both master, receiver 2 lost 4.9 s", true, true, true, 2, 4900, false},
        {"both master, receiver 2 lost 5.2 s", true, true, true, 2, 5200, true},
    };
    for (const Row& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        ap.mcpDark = 0;
        if (r.fd1 != bool(ap.fd1On)) ap.toggleFd1();
        if (r.fd2 != bool(ap.fd2On)) ap.toggleFd2();
        if (r.bothCmd) ap.apA = ap.apB = CHANNEL_CMD;
        ASSERT_EQ(ap.showsFdCommand1(), r.fd1) << r.what;
        ASSERT_EQ(ap.showsFdCommand2(), r.fd2) << r.what;
        ap.frameSeconds = 0.05;
        Radio::Half& h1 = b.aircraft->radio()->half1;
        Radio::Half& h2 = b.aircraft->radio()->half2;
        h1.navSignalValid = h2.navSignalValid = true;
        ap.setRollMode(ROLL_VOR_LOC);
        ap.nav1SignalValid = ap.nav2SignalValid = true;
        ap.vorLocLaw();
        (r.lostReceiver == 1 ? h1 : h2).navSignalValid = false;  // the station goes off the air
        ap.vorLocLaw();
        b.wait(r.lostMs);
        ap.vorLocLaw();
        EXPECT_EQ(ap.rollMode, r.drops ? ROLL_NONE : ROLL_VOR_LOC) << r.what;
    }
}

TEST(AutopilotLateral, LnavFromFilledRecords) {
    GuidanceBed b;
    Autopilot& ap = *b.ap;
    b.engageLnav();
    ap.lnavEngageHeading = 60;

    // 4 NM off: the engage heading, until within 3 NM.
    lnav(b.aircraft).crossTrack = 4;
    lnav(b.aircraft).desiredTrack = 45;
    ap.lnavLaw();
    EXPECT_FALSE(ap.lnavCaptured);
    EXPECT_NEAR(ap.headingController.setPoint, 60, 1e-6) << "toward 60 from 0";
    lnav(b.aircraft).crossTrack = 2.9;
    ap.lnavLaw();
    EXPECT_TRUE(ap.lnavCaptured);
    // Once captured, a later excursion no longer goes back to it.
    lnav(b.aircraft).crossTrack = 4;
    lnav(b.aircraft).steering = -1;
    ap.lnavLaw();
    EXPECT_TRUE(ap.lnavCaptured);
    EXPECT_NEAR(ap.lnavController.setPoint, -1, 1e-9) << "the straight path's track correction";

    // The skip flag: cleared, no steering on this tick.
    lnav(b.aircraft).segmentChanged = 1;
    ap.lnavController.setPoint = 99;
    ap.lnavLaw();
    EXPECT_EQ(lnav(b.aircraft).segmentChanged, 0);
    EXPECT_EQ(ap.lnavController.setPoint, 99);

    // Steering not valid while the capture begun is still short of the
    // line: LNAV flies it on. Once on the line, LNAV drops, with the
    // intercept message.
    lnav(b.aircraft).captureAllowed = 0;
    lnav(b.aircraft).interceptWarn = 1;
    ap.lnavLaw();
    EXPECT_EQ(ap.rollMode, ROLL_LNAV) << "the capture begun flown to its end";
    EXPECT_TRUE(messages(b.aircraft).empty());
    lnav(b.aircraft).captureAllowed = 1;
    lnav(b.aircraft).crossTrack = 0.1;
    lnav(b.aircraft).desiredTrack = gpsTrueTrack(b.aircraft);
    ap.lnavLaw();
    lnav(b.aircraft).captureAllowed = 0;
    ap.lnavLaw();
    EXPECT_EQ(ap.rollMode, ROLL_NONE);
    ASSERT_FALSE(messages(b.aircraft).empty());
    EXPECT_EQ(messages(b.aircraft).back().text, "NOT ON INTERCEPT HEADING");
    EXPECT_EQ(messages(b.aircraft).back().kind, 0);
}

TEST(AutopilotLateral, LnavWithoutAnActiveLegDrops) {
    GuidanceBed b;
    Autopilot& ap = *b.ap;
    b.engageLnav();
    activePlan(b.aircraft).activeLegIndex = 2;
    ap.lnavLaw();
    EXPECT_EQ(ap.rollMode, ROLL_NONE);
}

TEST(AutopilotLateral, LnavCurvedPathSteersTowardTheArcBothWays) {
    // Right of the path in a right turn and in a left turn: both steer left
    // (a positive, left-wing-down, bank share), so right turns mirror left ones.
    // Both turns are laid within LNAV's bank limit here (24.5 degrees).
    for (double turnBank : {-20.0, 20.0}) {
        GuidanceBed b;
        Autopilot& ap = *b.ap;
        b.engageLnav();
        lnav(b.aircraft).arcSteering = 1;
        lnav(b.aircraft).bankAngle = turnBank;
        lnav(b.aircraft).turnRate = turnBank < 0 ? 2 : -2;
        ap.lnavCaptured = true;
        ap.filteredTurnRate = lnav(b.aircraft).turnRate;  // turning at the path's rate
        lnav(b.aircraft).crossTrack = 0.5;
        ap.lnavLaw();
        EXPECT_GT(ap.turnRateController.output, 0) << "turn bank " << turnBank;
    }
}

TEST(AutopilotLateral, LnavCurvedPathLoopGathersNothingPastTheBankLimit) {
    // An arc laid 25 degrees each way, past LNAV's 24.5 limit: off the arc's
    // outside the loop would ask more bank than can be flown, and gathers
    // none; off its inside it eases the turn as before.
    struct Row {
        double turnBank, crossTrack;
        int outputSign;  // of the loop's output after one step
    };
    const Row rows[] = {
        {25, 0.5, 0}, {-25, -0.5, 0},   // outside: held
        {25, -0.5, -1}, {-25, 0.5, 1},  // inside: eased
    };
    for (const Row& r : rows) {
        GuidanceBed b;
        Autopilot& ap = *b.ap;
        b.engageLnav();
        lnav(b.aircraft).arcSteering = 1;
        lnav(b.aircraft).bankAngle = r.turnBank;
        lnav(b.aircraft).turnRate = r.turnBank < 0 ? 2 : -2;
        ap.lnavCaptured = true;
        ap.filteredTurnRate = lnav(b.aircraft).turnRate;
        lnav(b.aircraft).crossTrack = r.crossTrack;
        ap.lnavLaw();
        const double out = ap.turnRateController.output;
        const int sign = out > 0 ? 1 : out < 0 ? -1 : 0;
        EXPECT_EQ(sign, r.outputSign) << "turn bank " << r.turnBank << ", cross-track " << r.crossTrack;
        EXPECT_LE(std::fabs(ap.rollCommand), 24.5 + 1e-6);
    }
}

TEST(AutopilotLateral, LnavBankLimitBelowItsSpeed) {
    GuidanceBed b(Preferences{{"lnav_max_bank_ias", "300"}, {"lnav_max_bank", "15"}});
    Autopilot& ap = *b.ap;
    b.engageLnav();
    lnav(b.aircraft).arcSteering = 1;
    lnav(b.aircraft).bankAngle = 25;
    ap.lnavCaptured = true;
    ap.lnavLaw();
    EXPECT_FLOAT_EQ(ap.rollCommand, 15) << "the airspeed reads 0, below 300 kt";
}

TEST(AutopilotVertical, GlideSlopeCapturesAtFourTenthsOfADot) {
    for (float deviation : {20.5f, -20.5f, 20.7f}) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        b.flightDirectorOn();
        ap.mcpDark = 0;  // side 1 is the master side
        Radio::Half& h = b.aircraft->radio()->half1;
        h.glideslopeFlag = true;
        h.glideslopeDeviation = deviation;  // 0.4 dot is 20.57
        ap.rollMode = ROLL_VOR_LOC;
        ap.armedPitchMode = ARMED_GS;
        ap.checkGlideSlopeCapture();
        EXPECT_EQ(ap.pitchMode == PITCH_GS, std::fabs(deviation) < 20.6f) << deviation;
    }
}

// The tick that engages FLARE at 50 ft still flies the beam's path: the
// vertical-speed step, the elevator stage and the pitch bar all run.
TEST(AutopilotVertical, FlareEngagingTickStillFliesThePath) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.mcpDark = 0;
    b.flightDirectorOn();
    ap.apA = ap.apB = CHANNEL_CMD;
    ap.frameSeconds = 0.05;
    ap.onGround = 0;
    for (Radio::Half* h : {&b.aircraft->radio()->half1, &b.aircraft->radio()->half2}) {
        h->navSignalValid = h->localizerValid = h->glideslopeFlag = true;
        h->glideslopeDeviation = 0;
        h->value503 = 90;  // the localizer course, flown along the track
        h->value504 = 3;   // the beam's angle
    }
    ap.gs1SignalValid = ap.gs2SignalValid = true;
    b.aircraft->gps()->groundSpeed = 140;
    b.aircraft->gps()->trueTrack = 90;
    b.aircraft->radAlt()->radioAltitude = 45;
    ap.rollMode = ROLL_VOR_LOC;
    ap.pitchMode = PITCH_GS;
    ap.armedPitchMode = ARMED_FLARE;
    ap.gsTrimPending = false;
    // What the tick's own steps would overwrite.
    ap.vsRateController.setPoint = 12345;
    ap.pitchRateController.setPoint = 99;
    ap.pitchCommandRateLimited = ap.pitch + 15;

    ap.flyGlideSlope();
    ASSERT_EQ(ap.pitchMode, PITCH_FLARE);
    // On the beam: the nominal rate (tangent) and the gain -5 on what the
    // sine of the same angle gives beyond it.
    const double alongCourse = 140 / 1.944 * 3.28084 * 60;  // ft/min
    const double beam = 3 * 0.017453292519943295;
    const double nominal = alongCourse * std::tan(-beam);
    EXPECT_NEAR(ap.vsRateController.setPoint, nominal + 5 * (alongCourse * std::sin(-beam) - nominal), 0.01)
        << "the 3-degree beam's descent rate is the target";
    EXPECT_NE(ap.pitchRateController.setPoint, 99) << "the elevator stage ran";
    EXPECT_NE(ap.pitchCommandRateLimited, ap.pitch + 15) << "the pitch bar moved";
}

TEST(AutopilotVertical, PitchBarRateAndLimits) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.frameSeconds = 0.1;  // "pitch_spd_max_output" 2.5: 0.25 a tick in the air
    ap.onGround = 0;
    ap.pitch = 0;
    ap.pitchCommandRateLimited = 0;
    ap.updatePitchCommandRateLimited(5);
    EXPECT_FLOAT_EQ(ap.pitchCommandRateLimited, 0.25f);
    ap.pitchMode = PITCH_TOGA;  // half as fast in the air in TO/GA
    ap.updatePitchCommandRateLimited(5);
    EXPECT_FLOAT_EQ(ap.pitchCommandRateLimited, 0.375f);
    ap.onGround = 1;  // twice as fast on the ground
    ap.updatePitchCommandRateLimited(5);
    EXPECT_FLOAT_EQ(ap.pitchCommandRateLimited, 0.875f);
    // Never more than 20 degrees from the pitch.
    ap.pitchCommandRateLimited = 30;
    ap.updatePitchCommandRateLimited(30);
    EXPECT_FLOAT_EQ(ap.pitchCommandRateLimited, 20);
}

TEST(AutopilotVertical, VerticalSpeedCancelledBeyondThreeHundredFeet) {
    struct Row {
        float mcpAltitude, vs;
        int expected;
    };
    const Row rows[] = {
        {5000 - 301, 1000, PITCH_NONE},  // climbing away from it
        {5000 - 299, 1000, PITCH_VS},
        {5000 + 301, -1000, PITCH_NONE},
        {5000 + 301, 1000, PITCH_VS},
    };
    for (const Row& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        b.flightDirectorOn();
        ap.frameSeconds = 0.05;
        ap.setPitchMode(PITCH_VS);
        ap.altitude = 5000;
        ap.mcpAltitude = r.mcpAltitude;
        ap.mcpVerticalSpeed = r.vs;
        ap.flyVerticalSpeed(r.vs);
        EXPECT_EQ(ap.pitchMode, r.expected) << r.mcpAltitude << " at " << r.vs;
        EXPECT_EQ(ap.armedPitchMode, ARMED_PITCH_NONE);
    }
}

TEST(AutopilotVertical, AltitudeAcquireEndsOnlyWithinFortyFeetAndSlow) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    b.flightDirectorOn();
    ap.frameSeconds = 0.05;
    ap.setPitchMode(PITCH_VS);
    ap.mcpAltitude = 5000;
    ap.setPitchMode(PITCH_ALT_ACQ);
    ap.altitude = 4950;
    ap.flyAltitudeAcquire(5000);
    EXPECT_EQ(ap.pitchMode, PITCH_ALT_ACQ) << "50 ft away";
    ap.altitude = 4965;
    ap.flyAltitudeAcquire(5000);
    EXPECT_EQ(ap.pitchMode, PITCH_ALT_HOLD_CAPTURED) << "within 40 ft, vertical speed 0";
    EXPECT_FLOAT_EQ(ap.targetAltitude, 5000);

    // In VNAV the FMS's phase changes, not the pitch mode.
    vnavPath(b.aircraft).phase = 3;
    vnavPath(b.aircraft).computed = 1;
    ap.setPitchMode(PITCH_VNAV);
    ap.flyAltitudeAcquire(5000);
    EXPECT_EQ(ap.pitchMode, PITCH_VNAV);
    EXPECT_EQ(vnavPath(b.aircraft).phase, 4);
}

TEST(AutopilotVertical, AltitudeWithinCaptureNeedsTheAir) {
    AutopilotBed b;
    EXPECT_FALSE(b.ap->isAltitudeWithinCapture(b.ap->altitude + 100)) << "on the ground";
}

// In the air, from 100 ft radio altitude: the capture distance K x vertical
// speed toward the altitude, never less than 150 ft.
TEST(AutopilotVertical, AltitudeWithinCaptureInTheAir) {
    struct Row {
        const char* what;
        float radioAltitude;
        float verticalSpeed;  // ft/min
        float distance;       // the altitude asked about, above the aircraft
        bool within;
    };
    const Row rows[] = {
        {"level, 150 ft above", 500, 0, 150, true},
        {"level, 151 ft above", 500, 0, 151, false},
        {"level, 150 ft below", 500, 0, -150, true},
        {"level, 151 ft below", 500, 0, -151, false},
        {"at it", 500, 0, 0, false},
        {"climbing toward it, 300 ft", 500, 2400, 300, true},
        {"climbing toward it, 301 ft", 500, 2400, 301, false},
        {"climbing away, 150 ft below", 500, 2400, -150, true},
        {"climbing away, 151 ft below", 500, 2400, -151, false},
        {"descending toward it, 300 ft", 500, -2400, -300, true},
        {"descending toward it, 301 ft", 500, -2400, -301, false},
        {"descending away, 150 ft above", 500, -2400, 150, true},
        {"descending away, 151 ft above", 500, -2400, 151, false},
        {"at 100 ft radio altitude", 100, 0, 100, true},
        {"below 100 ft radio altitude", 99, 0, 100, false},
    };
    for (const Row& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        ap.onGround = 0;
        ap.altitude = 5000;
        ap.altAcqGain = 0.125;  // minutes: 300 ft at 2400 ft/min
        b.aircraft->radAlt()->radioAltitude = r.radioAltitude;
        b.aircraft->irs1()->verticalSpeed = r.verticalSpeed;
        EXPECT_EQ(ap.isAltitudeWithinCapture(5000 + r.distance), r.within) << r.what;
    }
}

TEST(AutopilotSpeedOnPitch, LevelChangeLadderAtHighAltitude) {
    // At 32000 ft the climb rate A is 500 fpm: below A/8 the law asks A/3.
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    b.flightDirectorOn();
    ap.frameSeconds = 0.05;
    ap.setPitchMode(PITCH_LVL_CHG);
    ap.altitude = 32000;
    ap.mcpAltitude = 35000;
    ap.flySpeedOnPitch(250);
    EXPECT_NEAR(ap.vsRateController.setPoint, 500.0 / 3, 0.01);
    EXPECT_FALSE(ap.lvlChgSpeedCaptured);
    // Descending, at 20000 ft: D/3 while the descent is slower than D/8.
    ap.altitude = 20000;
    ap.mcpAltitude = 10000;
    ap.flySpeedOnPitch(250);
    EXPECT_NEAR(ap.vsRateController.setPoint, -500.0 / 3, 0.01);
}

TEST(AutopilotVnav, DisconnectInTheLevelPhase) {
    struct Row {
        float mcpFromTarget;
        int expected;
    };
    for (const Row& row : {Row{30, PITCH_ALT_HOLD_CAPTURED}, Row{80, PITCH_ALT_HOLD}}) {
        GuidanceBed b;
        Autopilot& ap = *b.ap;
        b.engageVnav(4, 10000);
        ap.mcpAltitude = 10000 + row.mcpFromTarget;
        b.path.computed = 0;  // the path is gone
        ap.flyVnav();
        EXPECT_EQ(ap.pitchMode, row.expected) << row.mcpFromTarget;
        ASSERT_FALSE(messages(b.aircraft).empty());
        EXPECT_EQ(messages(b.aircraft).back().text, "VNAV DISCONNECT");
        EXPECT_EQ(messages(b.aircraft).back().kind, 2);
    }
}

TEST(AutopilotVnav, NewTargetBeyondTheMcpAltitudeDisconnects) {
    for (float mcp : {5100.0f, 9000.0f}) {
        GuidanceBed b;
        Autopilot& ap = *b.ap;
        b.engageVnav(1, 6000);
        ap.altitude = 5000;
        ap.mcpAltitude = mcp;
        b.path.targetAltitude = 8000;  // more than 200 ft above the aircraft
        ap.flyVnav();
        EXPECT_EQ(ap.pitchMode, mcp < 5200 ? PITCH_NONE : PITCH_VNAV) << mcp;
        if (mcp > 5200) {
            EXPECT_EQ(ap.vnavLastTargetAltitude, 8000);
        }
    }
}

// An AT fix met at the MCP altitude, then sequenced: the FMS brings the next
// target, below the MCP altitude, and the path's phase in one computation.
// VNAV ends (VNAV DISCONNECT) where the aircraft was: held level from the
// level phase, still capturing the MCP altitude from the capture (within
// its range). Taken from the new phase alone, both ended without a pitch mode.
TEST(AutopilotVnav, ANextTargetBelowTheMcpAltitudeEndsVnavWhereTheAircraftWas) {
    struct Row {
        int before;     // the phase until the fix was sequenced
        float feet;     // the aircraft
        int expected;
    } rows[] = {
        {VNAV_LEVEL, 10000, PITCH_ALT_HOLD},
        {VNAV_CAPTURE, 10080, PITCH_ALT_ACQ},
        {VNAV_PATH, 10150, PITCH_NONE},
    };
    for (const Row& row : rows) {
        GuidanceBed b;
        Autopilot& ap = *b.ap;
        b.engageVnav(row.before, 10000);
        ap.altitude = row.feet;
        ap.mcpAltitude = 10000;
        b.aircraft->irs1()->verticalSpeed = row.before == VNAV_CAPTURE ? -300 : 0;
        b.aircraft->radAlt()->radioAltitude = 8000;
        ap.onGround = false;
        ap.flyVnav();
        ASSERT_EQ(ap.pitchMode, PITCH_VNAV) << row.before;
        b.path.previousPhase = row.before;
        b.path.phase = VNAV_PATH;
        b.path.targetAltitude = 5000;
        ap.flyVnav();
        EXPECT_EQ(ap.pitchMode, row.expected) << row.before;
        ASSERT_FALSE(messages(b.aircraft).empty());
        EXPECT_EQ(messages(b.aircraft).back().text, "VNAV DISCONNECT");
    }
}

TEST(AutopilotVnav, PathDescentNeverShallowerThanAThousandFeetAMinute) {
    GuidanceBed b;
    Autopilot& ap = *b.ap;
    makeActivePlan(b.aircraft);
    b.engageVnav(6, 3000);
    ap.altitude = 9000;
    ap.mcpAltitude = 2000;
    ap.flyVnav();
    EXPECT_DOUBLE_EQ(ap.vsRateController.setPoint, -1000);
    EXPECT_EQ(b.path.decelerating, 0);
}

// On the path at a ground speed: the nominal rate of the next constraint's
// angle, corrected toward the path's own rate (gain -24, within 2000 fpm) by
// no more than closes VERT DEV at 5 fpm a foot and, within 500 ft above the
// path, steepens it by 0.22 of the nominal rate (of 1000 fpm where that is
// shallower), never shallower than 1000 fpm down. Higher, the steepening
// opens with the height beyond 500 ft as a rate that comes back to the share
// at a steady pace, the share's own closing counted (e^2 + 2 share e = 5
// span beyond), to the controller's 2000 fpm (some 960 ft above at 250 kt on
// 3 degrees), as long as the speed is no more than 10 kt over VNAV's target
// (none from 14 kt over).
TEST(AutopilotVnav, PathDescentFollowsTheAngleAtTheGroundSpeed) {
    struct Row {
        const char* what;
        float groundSpeed;  // kt
        double angle;       // degrees, the next constraint's path
        double pathFromNominal;  // the path's own rate less the nominal one, fpm
        int above;               // VERT DEV, ft above the path
        double expectedFromNominal;  // the target less the nominal rate; NAN: -1000
        int target = 250;            // kt, VNAV's target at 250 kt
    };
    // 0.22 of the nominal rate at 250 kt on 3 degrees (-1326.7 fpm).
    const double share = -0.22 * 1326.7094;
    const double span = 2000 + share;
    const auto opened = [&](double beyond) {
        const double extra = std::sqrt(share * share + 5 * span * beyond) + share;
        return share + (-2000 - share) * std::min(extra / span, 1.0);
    };
    const Row rows[] = {
        {"on the path's rate", 250, 3, 0, 0, 0},
        {"the path 10 fpm shallower, 500 ft below it", 250, 3, 10, -500, 240},
        {"the path 10 fpm steeper, 500 ft above it", 250, 3, -10, 500, -240},
        // The controller's 2000 fpm and the deviation's 2000 lie beyond it.
        {"the correction at its limit, 400 ft above", 250, 3, -100, 400, share},
        {"the steepening closed, 500 ft above", 250, 3, -100, 500, share},
        {"the steepening half open, 585 ft above", 250, 3, -100, 585, opened(85)},
        {"the steepening most of the way open, 842 ft above", 250, 3, -100, 842, opened(342)},
        {"the steepening open, 959 ft above", 250, 3, -100, 959, -2000},
        {"the steepening open, 1000 ft above", 250, 3, -100, 1000, -2000},
        {"open, 10 kt over the target", 250, 3, -100, 1000, -2000, 240},
        {"half closed, 12 kt over the target", 250, 3, -100, 1000, share + (-2000 - share) * 0.5, 238},
        {"closed, 14 kt over the target", 250, 3, -100, 1000, share, 236},
        {"the path 10 fpm steeper, 20 ft above it", 250, 3, -10, 20, -100},
        {"the path 10 fpm shallower, 20 ft below it", 250, 3, 10, -20, 100},
        {"the rates apart, on the path", 250, 3, -100, 0, 0},
        {"the rates apart, away from the deviation", 250, 3, -100, -50, 0},
        {"a 1-degree path, shallower than 1000 fpm", 250, 1, 0, 0, NAN},
        {"a 3-degree path at 120 kt", 120, 3, 0, 0, NAN},
        {"a 3-degree path at 200 kt", 200, 3, 0, 0, 0},
    };
    for (const Row& row : rows) {
        GuidanceBed b;
        Autopilot& ap = *b.ap;
        makeActivePlan(b.aircraft);
        activePlan(b.aircraft).legs[1].vnav.pathAngle = row.angle;
        b.aircraft->gps()->groundSpeed = row.groundSpeed;
        b.aircraft->adc()->ias = 250;
        b.engageVnav(6, 3000);
        b.path.targetCas = row.target;
        ap.altitude = 9000;
        ap.mcpAltitude = 2000;
        const double nominal =
            row.groundSpeed / 1.944 * 3.28084 * 60 * std::tan(-row.angle * 0.017453292519943295);
        b.path.requiredVerticalSpeed = nominal + row.pathFromNominal;
        b.path.verticalDeviation = row.above;
        ap.flyVnav();
        ASSERT_EQ(ap.pitchMode, PITCH_VNAV) << row.what;
        const double expected = std::isnan(row.expectedFromNominal) ? -1000 : nominal + row.expectedFromNominal;
        EXPECT_NEAR(ap.vsRateController.setPoint, expected, 0.01) << row.what << " (nominal " << nominal << ")";
    }
}

// On the final approach's legs the path's own rate is flown, and above the
// path it is steepened by the share of that rate, not of the 1000 fpm floor
// flown elsewhere: of the floor, 220 fpm on a 743 fpm path, the V/S law's lag
// took the descent to 1.44 times the path's rate.
TEST(AutopilotVnav, OnTheFinalApproachTheSteepeningIsAShareOfThePathsOwnRate) {
    // 140 kt on 3 degrees: 742.9 fpm.
    const double nominal = -140 / 1.944 * 3.28084 * 60 * std::tan(3 * 0.017453292519943295);
    struct Row {
        const char* what;
        bool finalApproach;
        double expected;
    } rows[] = {
        {"on the final approach", true, 1.22 * nominal},
        {"elsewhere, the floor", false, -1000},
    };
    for (const Row& row : rows) {
        GuidanceBed b;
        Autopilot& ap = *b.ap;
        makeActivePlan(b.aircraft);
        FlightPlanLeg& leg = activePlan(b.aircraft).legs[1];
        leg.vnav.pathAngle = 3;
        if (row.finalApproach) leg.trmLeg.procKind = PROC_FINAL_APPROACH;
        b.aircraft->gps()->groundSpeed = 140;
        b.aircraft->adc()->ias = 140;
        b.engageVnav(6, 1000);
        b.path.targetCas = 140;
        ap.altitude = 2500;
        ap.mcpAltitude = 1000;
        // 100 ft above, the path's own rate 100 fpm steeper: the correction
        // reaches the steepening's cap.
        b.path.requiredVerticalSpeed = nominal - 100;
        b.path.verticalDeviation = 100;
        ap.flyVnav();
        ASSERT_EQ(ap.pitchMode, PITCH_VNAV) << row.what;
        EXPECT_NEAR(ap.vsRateController.setPoint, row.expected, 0.5) << row.what;
    }
}

// The V/S law lags its command as a first-order lag of (1 + a L) / (a k):
// a its integral gain on the rate (Kp / Ti) times the climb a degree of pitch
// gives at the true airspeed, k the rate law's gain, L the predictor's lead.
// At 250 kt, Kp 4e-7, Ti 0.00125, k 2 and L 1: 4.04 s.
TEST(AutopilotVnav, TheVerticalSpeedLawsLagFollowsItsGainsAndTheSpeed) {
    GuidanceBed b;
    Autopilot& ap = *b.ap;
    ap.vsController.kp = -4e-7;
    ap.vsController.ti = 0.00125;
    ap.vsRateController.kp = 2;
    ap.vsPredictor.leadTime = 1;
    const auto lag = [&](float knots) {
        ap.trueAirspeed = knots;
        return ap.verticalSpeedLagSeconds();
    };
    const double perDegree = 250 / 1.944 * 3.28084 * 60 * 0.017453292519943295;
    const double a = 4e-7 / 0.00125 * perDegree;
    EXPECT_NEAR(lag(250), (1 + a) / (2 * a), 1e-9);
    EXPECT_NEAR(lag(250), 4.04, 0.01);
    EXPECT_GT(lag(150), lag(250)) << "slower, a degree of pitch gives less climb";
    EXPECT_EQ(lag(0), 0) << "no airspeed, no lag to count";
    ap.vsController.ti = 0;
    EXPECT_EQ(lag(250), 0) << "no integral term";
}

// Closing on the path from above, the correction is for the deviation left
// once the V/S law has caught up with its command, not the deviation of the
// moment: 20 ft above at 250 kt on 3 degrees, the V/S already 300 fpm
// steeper than the path's rate closes those 20 ft within the law's 4 s, and
// nothing is added; drawing away, the correction is for the deviation it
// will have grown to (held to the deviation of the moment, 100 fpm more, the
// V/S law ran 250 fpm past a command that shallowed behind it, and a final
// approach's descent reached 1.41 times the path's rate).
TEST(AutopilotVnav, ThePathsCorrectionCountsTheVerticalSpeedLawsLag) {
    const double nominal = -250 / 1.944 * 3.28084 * 60 * std::tan(3 * 0.017453292519943295);
    struct Row {
        const char* what;
        float trueAirspeed;
        double verticalSpeedFromNominal;
        int above;
        double expectedFromNominal;
    } rows[] = {
        {"at the path's rate, 20 ft above", 250, 0, 20, -100},
        {"300 fpm steeper, 20 ft above: closing in the lag", 250, -300, 20, 0},
        {"150 fpm steeper, 20 ft above: half of it closing", 250, -150, 20, -5 * (20 - 150 * 4.04 / 60)},
        {"300 fpm shallower, 20 ft below: closing in the lag", 250, 300, -20, 0},
        {"300 fpm steeper, 20 ft below: drawing away, more", 250, -300, -20, 5 * (20 + 300 * 4.04 / 60)},
        {"no airspeed known: the deviation of the moment", 0, -300, 20, -100},
    };
    for (const Row& row : rows) {
        GuidanceBed b;
        Autopilot& ap = *b.ap;
        makeActivePlan(b.aircraft);
        activePlan(b.aircraft).legs[1].vnav.pathAngle = 3;
        b.aircraft->gps()->groundSpeed = 250;
        b.aircraft->adc()->ias = 250;
        b.engageVnav(6, 3000);
        b.path.targetCas = 250;
        ap.altitude = 9000;
        ap.mcpAltitude = 2000;
        ap.vsController.kp = -4e-7;
        ap.trueAirspeed = row.trueAirspeed;
        b.aircraft->irs1()->verticalSpeed = float(nominal + row.verticalSpeedFromNominal);
        // The path's own rate beside the nominal one, toward the deviation.
        b.path.requiredVerticalSpeed = nominal - (row.above > 0 ? 10 : -10);
        b.path.verticalDeviation = row.above;
        ap.flyVnav();
        ASSERT_EQ(ap.pitchMode, PITCH_VNAV) << row.what;
        EXPECT_NEAR(ap.vsRateController.setPoint, nominal + row.expectedFromNominal, 0.5) << row.what;
    }
}

TEST(AutopilotAutothrottle, RequestsEachModeSuits) {
    struct Row {
        const char* what;
        int pitchMode;
        float mcpAbove;  // MCP altitude less the aircraft's
        int request;
        bool taken;
    };
    const Row rows[] = {
        {"MCP SPD in level change", PITCH_LVL_CHG, 1000, AT_MCP_SPD, false},
        {"MCP SPD in VNAV", PITCH_VNAV, 1000, AT_MCP_SPD, false},
        {"MCP SPD in V/S", PITCH_VS, 1000, AT_MCP_SPD, true},
        {"MCP SPD in G/S", PITCH_GS, 1000, AT_MCP_SPD, true},
        {"FMC SPD outside VNAV", PITCH_VS, 1000, AT_FMC_SPD, false},
        {"FMC SPD in VNAV", PITCH_VNAV, 1000, AT_FMC_SPD, true},
        {"THR HLD anywhere", PITCH_VNAV, 1000, AT_THR_HLD, true},
        {"N1 climbing in level change", PITCH_LVL_CHG, 1000, AT_N1, true},
        {"N1 descending in level change", PITCH_LVL_CHG, -1000, AT_N1, false},
        {"RETARD descending in level change", PITCH_LVL_CHG, -1000, AT_RETARD, true},
        {"RETARD climbing in level change", PITCH_LVL_CHG, 1000, AT_RETARD, false},
        {"RETARD in FLARE", PITCH_FLARE, 0, AT_RETARD, true},
        {"GA outside a go-around", PITCH_TOGA, 0, AT_GA, false},
        {"GA in a go-around", PITCH_GO_AROUND, 0, AT_GA, true},
    };
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.toggleAtArm();
    for (const Row& r : rows) {
        ap.atMode = AT_ARM;
        ap.pitchMode = r.pitchMode;
        ap.altitude = 5000;
        ap.mcpAltitude = 5000 + r.mcpAbove;
        ap.setAtMode(r.request);
        EXPECT_EQ(ap.atMode, r.taken ? r.request : AT_ARM) << r.what;
    }
    ap.toggleAtArm();
    ap.pitchMode = PITCH_VS;
    ap.setAtMode(AT_MCP_SPD);
    EXPECT_EQ(ap.atMode, AT_OFF) << "disarmed";
}

TEST(AutopilotAutothrottle, N1LoopStepsAtMostTheMaximumDifference) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.frameSeconds = 0.05;
    b.aircraft->engine1()->combustion = 1;
    ap.n1Predictor1.output = 60;
    ap.flyN1Engine1(95);
    EXPECT_DOUBLE_EQ(ap.n1Controller1.setPoint, 65);
    ap.flyN1Engine1(20);
    EXPECT_DOUBLE_EQ(ap.n1Controller1.setPoint, 55);
    // No combustion: the lever is left alone.
    b.aircraft->engine1()->combustion = 0;
    ap.n1Controller1.setPoint = 0;
    ap.flyN1Engine1(95);
    EXPECT_DOUBLE_EQ(ap.n1Controller1.setPoint, 0);
}

TEST(AutopilotAutothrottle, ButtonsOnTheGroundAndLow) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.toggleAtArm();
    ap.setAtMode(AT_ARM);
    thrustLimits.mode = THRUST_MODE_TO;
    ap.pressN1();  // below 400 ft radio altitude
    EXPECT_EQ(ap.atMode, AT_ARM);
    EXPECT_EQ(thrustLimits.mode, THRUST_MODE_TO);
    ap.pressSpeed();  // on the ground
    EXPECT_EQ(ap.atMode, AT_ARM);
    // In the air the SPEED button toggles MCP SPD and ARM.
    ap.onGround = 0;
    ap.pressSpeed();
    EXPECT_EQ(ap.atMode, AT_MCP_SPD);
    ap.pressSpeed();
    EXPECT_EQ(ap.atMode, AT_ARM);
    ap.pitchMode = PITCH_VNAV;
    ap.pressSpeed();
    EXPECT_EQ(ap.atMode, AT_ARM) << "not in VNAV";
}

TEST(AutopilotAutothrottle, RetardTakesTheLeversToIdleThenArms) {
    // From 0.8 at the default 0.2 a second: idle after 4 s, ARM on the tick after.
    FlyingBed b({250, 3000, 0});
    Autopilot& ap = *b.ap;
    b.aircraft->engine1()->setThrottleFraction(0.8f);
    b.aircraft->engine2()->setThrottleFraction(0.8f);
    b.bed.frame(0.05);
    ASSERT_NEAR(thrustLever(b.aircraft, 1), 0.8, 1e-3);
    if (!ap.fd1On) ap.toggleFd1();
    ap.toggleAtArm();
    ap.pitchMode = PITCH_FLARE;
    ap.setAtMode(AT_RETARD);
    ASSERT_EQ(ap.atMode, AT_RETARD);
    double idleAt = -1;
    for (int i = 1; i <= 100 && ap.atMode == AT_RETARD; ++i) {
        b.bed.frame(0.05);
        if (idleAt < 0 && thrustLeverPosition(b.aircraft, 1) == 0 && thrustLeverPosition(b.aircraft, 2) == 0)
            idleAt = i * 0.05;
    }
    EXPECT_NEAR(idleAt, 4.0, 0.11);
    EXPECT_EQ(ap.atMode, AT_ARM);
}

TEST(AutopilotAutothrottle, SpeedModesOnTheGroundGoToArm) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.toggleAtArm();
    ap.setAtMode(AT_ARM);
    ap.pitchMode = PITCH_ALT_HOLD;
    ap.setAtMode(AT_MCP_SPD);
    ASSERT_EQ(ap.atMode, AT_MCP_SPD);
    ap.frameSeconds = 0.05;
    ap.onGround = 1;
    ap.updateAutothrottle();
    EXPECT_EQ(ap.atMode, AT_ARM);
}

TEST(AutopilotSpeedOnPitch, TakeoffBarOnTheGround) {
    {
        AutopilotBed b;  // standing: below 60 kt the bar goes 10 degrees nose down
        Autopilot& ap = *b.ap;
        ap.frameSeconds = 0.05;
        ap.pitchMode = PITCH_TOGA;
        for (int i = 0; i < 100; ++i) ap.flyTakeoffToga();
        EXPECT_FLOAT_EQ(ap.pitchCommandRateLimited, 10);
    }
    FlyingBed f({250, 3000, 0});  // from 60 kt: 15 nose up
    Autopilot& ap = *f.ap;
    ap.frameSeconds = 0.05;
    ap.pitchMode = PITCH_TOGA;
    ap.onGround = 1;
    ap.pitch = 0;
    for (int i = 0; i < 200; ++i) ap.flyTakeoffToga();
    const float noseUpLimit = std::max(ap.pitchUpLimit, -angleOfAttackMargin(f.aircraft) - 2);
    EXPECT_FLOAT_EQ(ap.pitchCommandRateLimited, std::max(-15.0f, noseUpLimit));
    EXPECT_LT(ap.pitchCommandRateLimited, 0);
}

TEST(AutopilotSpeedOnPitch, EngineOutTakeoffTargets) {
    struct Row {
        int v2;
        float expected;  // flying at 250 kt
    };
    // Below V2: V2; up to 20 kt above it: the present speed; beyond: V2 + 15.
    for (const Row& r : {Row{260, 260}, Row{240, 0}, Row{225, 240}}) {
        FlyingBed b({250, 3000, 0});
        Autopilot& ap = *b.ap;
        takeoffData.selectedV2 = r.v2;
        ap.frameSeconds = 0.05;
        ap.pitchMode = PITCH_TOGA;
        ap.togaFlag1 = ap.togaFlag2 = 0;
        ap.onGround = 0;
        b.aircraft->engine2()->combustion = 0;
        const float v = indicatedAirspeed(b.aircraft);
        ap.flyTakeoffToga();
        EXPECT_TRUE(ap.togaFlag1) << r.v2;
        EXPECT_FLOAT_EQ(ap.togaSpeedTarget, r.expected == 0 ? v : r.expected) << r.v2 << " at " << v;
    }
}
