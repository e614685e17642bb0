// The guidance's reads of its neighbours, under the absent rule.
#include "module/SystemQueries.h"

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "displays/IEhsi.h"
#include "module/Aircraft.h"
#include "systems/Adc.h"
#include "systems/EicasDau.h"
#include "systems/Irs.h"
#include "systems/JetEngine.h"
#include "systems/Lights.h"
#include "systems/Mechanisation.h"
#include "systems/RadAlt.h"
#include "systems/Radio.h"

namespace {

// Maps engine number 1 or 2 to its slot. Any other number, or a null aircraft, gives null, which
// every caller treats as an absent engine.
JetEngine* jetEngine(const Aircraft* aircraft, int number) {
    if (!aircraft) return nullptr;
    return number == 1 ? aircraft->engine1() : number == 2 ? aircraft->engine2() : nullptr;
}

// Shared by every radio call in this file. It yields null unless the radio exists and side is 1 or
// 2, so side 0 or 3 turns each read into its defaults and each command into nothing.
Radio::Half* radioHalf(const Aircraft* aircraft, int side) {
    Radio* radio = aircraft ? aircraft->radio() : nullptr;
    if (!radio || (side != 1 && side != 2)) return nullptr;
    return side == 1 ? &radio->half1 : &radio->half2;
}

// True only with both an aircraft and an Fms. It gates the module-wide records below, which exist
// whether or not the FMS does.
bool hasFms(const Aircraft* aircraft) { return aircraft && aircraft->fms(); }

// The bit of navFlags that marks a back course.
constexpr std::int32_t BACK_COURSE = 4;

}  // namespace

// Each air-data read from here down answers 0 while the ADC is absent.
float maxOperatingSpeed(const Aircraft* aircraft) {
    Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->getMaxSpeed() : 0.0f;
}

float manoeuvreSpeedForFlaps(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->manoeuvreSpeed : 0.0f;
}

float grossWeight(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->grossWeight : 0.0f;
}

// Weight and altitude are narrowed to float before the table lookup, so any precision beyond float
// is lost.
float highSpeedBuffet(const Aircraft* aircraft, double weight, double altitude) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->highBuffetTable.lookup(float(weight), float(altitude)) : 0.0f;
}

float lowSpeedBuffet(const Aircraft* aircraft, double weight, double altitude) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->lowBuffetTable.lookup(float(weight), float(altitude)) : 0.0f;
}

float smoothedDriftAngle(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->driftSmoothed : 0.0f;
}

// Takes no aircraft and simply forwards to casFromMach, so it answers even while the ADC is
// absent.
double adcCasFromMachAt(double mach, double altitude) { return casFromMach(mach, altitude); }

// Engine numbers other than 1 or 2 are ignored, as is an absent engine.
void setThrustLever(Aircraft* aircraft, int engine, float fraction) {
    if (JetEngine* e = jetEngine(aircraft, engine)) e->setThrottleFraction(fraction);
}

// Reads 0 for a missing engine, the same as a lever at idle.
int thrustLeverPosition(const Aircraft* aircraft, int engine) {
    JetEngine* e = jetEngine(aircraft, engine);
    return e ? e->getThrottlePosition() : 0;
}

float irsTrueHeading(const Aircraft* aircraft, int side) {
    // Side 2 picks the second unit; any other side, 0 or 3 included, reads the first.
    const Irs* irs = !aircraft ? nullptr : side == 2 ? aircraft->irs2() : aircraft->irs1();
    return irs ? irs->trueHeading : 0;
}

// An absent radio altimeter reads as not failed.
bool isRadioAltimeterFailed(const Aircraft* aircraft) {
    const RadAlt* r = aircraft ? aircraft->radAlt() : nullptr;
    return r && r->failed;
}

// Reads one NAV receiver; an unknown receiver number or a missing radio returns the struct's
// defaults.
NavReceiverReading navReceiver(const Aircraft* aircraft, int receiver) {
    NavReceiverReading r;
    const Radio::Half* h = radioHalf(aircraft, receiver);
    if (!h) return r;
    r.navSignal = h->navSignalValid;
    r.localizer = h->localizerValid;
    r.glideslope = h->glideslopeFlag;
    // Tests one bit. For example, navFlags 6 contains 4 and reads as a back course, while navFlags
    // 3 does not.
    r.backCourse = (h->navFlags & BACK_COURSE) != 0;
    r.courseDeviation = h->courseDeviation;
    r.glideslopeDeviation = h->glideslopeDeviation;
    r.localizerCourse = h->value503;
    r.glideslopeAngle = h->value504;
    r.stationVariation = h->value500;
    r.selectedCourse = h->course;
    r.navActive = std::uint32_t(h->navActive);
    r.ils = h->isIls();
    r.autoTune = h->navAutoTune != 0;
    r.failed = h->failed != 0;
    return r;
}

int navCourse(const Aircraft* aircraft, int side) {
    const Radio::Half* h = radioHalf(aircraft, side);
    return h ? h->course : 0;
}

void adjustNavCourse(Aircraft* aircraft, int side, int delta) {
    if (Radio::Half* h = radioHalf(aircraft, side)) h->adjustCourse(delta);
}

// This and the next three switch commands act on half 1 only, whichever panel side is meant.
void transponderModeLeft(Aircraft* aircraft) {
    if (Radio::Half* h = radioHalf(aircraft, 1)) h->transponderModeLeft();
}

void transponderModeRight(Aircraft* aircraft) {
    if (Radio::Half* h = radioHalf(aircraft, 1)) h->transponderModeRight();
}

void tcasBandSwitchLeft(Aircraft* aircraft) {
    if (Radio::Half* h = radioHalf(aircraft, 1)) h->tcasBandSwitchLeft();
}

void tcasBandSwitchRight(Aircraft* aircraft) {
    if (Radio::Half* h = radioHalf(aircraft, 1)) h->tcasBandSwitchRight();
}

void resetMasterCaution(Aircraft* aircraft) {
    if (EicasDau* e = aircraft ? aircraft->eicasDau() : nullptr) e->resetMasterCaution();
}

// ---- Flight management ----------------------------------------------------

LnavState fmsLnav(const Aircraft* aircraft) {
    // Without an FMS this returns a value-initialised LnavState.
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    return fms ? fms->lnavState : LnavState();
}

void clearFmsLnavSkipFlag(Aircraft* aircraft) {
    if (Fms* fms = aircraft ? aircraft->fms() : nullptr) fms->lnavState.segmentChanged = 0;
}

// Valid when the LNAV state is either on a discontinuity or allows capture. Without an FMS the
// answer is whatever a reset LnavState holds for those two fields.
bool fmsLnavValid(const Aircraft* aircraft) {
    const LnavState l = fmsLnav(aircraft);
    return l.onDiscontinuity || l.captureAllowed;
}

// Copies the active VNAV path. available and valid both come from the path's computed flag, and
// levelSegment from its todFound flag.
VnavPathValues fmsVnavPath(const Aircraft* aircraft) {
    VnavPathValues v;
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    if (!fms) return v;
    const VnavPath& p = fms->actVnav;
    v.targetAltitude = p.targetAltitude;
    v.available = p.computed;
    v.phase = p.phase;
    v.previousPhase = p.previousPhase;
    v.targetCas = p.targetCas;
    v.targetMach = p.targetMach;
    v.targetIsCas = p.targetIsCas;
    v.targetIsMach = p.targetIsMach;
    v.verticalDeviation = p.verticalDeviation;
    v.valid = p.computed;
    v.levelSegment = p.todFound;
    v.decelerating = p.decelerating;
    v.pathAngle = p.pathAngle;
    v.pathVerticalSpeed = p.requiredVerticalSpeed;
    v.deviationAngle = p.deviationAngle;
    return v;
}

// Each of these three builds the whole VnavPathValues copy to read a single field.
bool fmsVnavAvailable(const Aircraft* aircraft) { return fmsVnavPath(aircraft).available != 0; }
int fmsVnavTargetAltitude(const Aircraft* aircraft) { return fmsVnavPath(aircraft).targetAltitude; }
int fmsVnavPhase(const Aircraft* aircraft) { return fmsVnavPath(aircraft).phase; }

// Writes straight into the active VNAV path, so later reads by any caller see the new phase.
void setFmsVnavPhase(Aircraft* aircraft, int phase) {
    if (Fms* fms = aircraft ? aircraft->fms() : nullptr) fms->actVnav.phase = phase;
}

void setFmsVnavDecelerating(Aircraft* aircraft, bool decelerating) {
    if (Fms* fms = aircraft ? aircraft->fms() : nullptr) fms->actVnav.decelerating = decelerating;
}

// Reads the active performance record; descendNow is reported as desPageFlag.
PerfGuidanceValues fmsPerfValues(const Aircraft* aircraft) {
    PerfGuidanceValues v;
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    if (!fms) return v;
    const PerfData& p = fms->actPerf;
    v.restrictionAltitude = p.descentRestrictionAltitude;
    v.restrictionSpeed = p.descentRestrictionSpeed;
    v.desPageFlag = p.descendNow;
    v.decelSpeedFlag = p.decelSpeedFlag;
    return v;
}

void setFmsDecelSpeedFlag(Aircraft* aircraft, bool flag) {
    if (Fms* fms = aircraft ? aircraft->fms() : nullptr) fms->actPerf.decelSpeedFlag = flag;
}

// Pairs the restriction altitude with the restriction speed. Without an FMS both come from a reset
// PerfGuidanceValues.
SpeedRestriction fmsSpeedRestriction(const Aircraft* aircraft) {
    const PerfGuidanceValues p = fmsPerfValues(aircraft);
    return {p.restrictionAltitude, p.restrictionSpeed};
}

// The takeoff, approach and thrust records are module-wide; the guidance sees
// them only while an Fms is in its slot.
TakeoffSpeeds fmsTakeoffSpeeds(const Aircraft* aircraft) {
    if (!hasFms(aircraft)) return {};
    return {takeoffData.selectedV1, takeoffData.selectedVr, takeoffData.selectedV2};
}

ApproachRefValues fmsApproachRef(const Aircraft* aircraft) {
    if (!hasFms(aircraft)) return {};
    return {approachRef.flapSetting, approachRef.vref};
}

const FlightPlan* fmsActivePlan(const Aircraft* aircraft) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    return fms ? &fms->route.actFpl : nullptr;
}

// Answers THRUST_MODE_NONE without an FMS, even though the module-wide thrustLimits still holds a
// mode.
int fmsThrustMode(const Aircraft* aircraft) { return hasFms(aircraft) ? thrustLimits.mode : THRUST_MODE_NONE; }

void setFmsThrustMode(Aircraft* aircraft, int mode) {
    // Without an FMS the module-wide record is left unchanged.
    if (hasFms(aircraft)) thrustLimits.mode = mode;
}

float fmsN1Limit(const Aircraft* aircraft) {
    // Without an FMS this answers a freshly constructed record's limit, not the stored one.
    return hasFms(aircraft) ? thrustLimits.n1Limit1 : ThrustLimitsRecord().n1Limit1;
}

void clearFmsReducedGoAroundThrust(Aircraft* aircraft) {
    if (hasFms(aircraft)) thrustLimits.goAroundReduced = 0;
}

void fmsAlignPositionToRunway(Aircraft* aircraft) {
    if (Fms* fms = aircraft ? aircraft->fms() : nullptr) fms->alignPositionToRunway();
}

void fmsPushScratchpadNumber(Aircraft* aircraft, int number) {
    if (Fms* fms = aircraft ? aircraft->fms() : nullptr) fms->pushScratchpadNumber(number);
}

// False without an FMS; otherwise it is the result of the toggle itself.
bool fmsToggleKeyboardMode(Aircraft* aircraft) {
    Fms* fms = aircraft ? aircraft->fms() : nullptr;
    return fms && fms->toggleKeyboardMode();
}

// Dispatches one command; a value outside the listed cases does nothing.
void mechanisationCommand(Aircraft* aircraft, MechanisationCommand command) {
    Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    if (!m) return;
    switch (command) {
        case MechanisationCommand::CutOutGearWarning: m->cutOutGearWarning(); break;
        case MechanisationCommand::AutobrakeLeft: m->autobrakeLeft(); break;
        case MechanisationCommand::AutobrakeRight: m->autobrakeRight(); break;
    }
}

// A lights command with no Lights system, or outside the listed cases, does nothing.
void lightsCommand(Aircraft* aircraft, LightsCommand command) {
    Lights* l = aircraft ? aircraft->lights() : nullptr;
    if (!l) return;
    switch (command) {
        case LightsCommand::TogglePanel: l->togglePanelLight(); break;
        case LightsCommand::PositionLeft: l->positionSwitchLeft(); break;
        case LightsCommand::PositionRight: l->positionSwitchRight(); break;
        case LightsCommand::ToggleBeacon: l->toggleBeacon(); break;
        case LightsCommand::ToggleLanding: l->toggleLandingLights(); break;
        case LightsCommand::ToggleTaxi: l->toggleTaxiLight(); break;
        case LightsCommand::ToggleLogo: l->toggleLogoLight(); break;
    }
}

// Forwards one panel key to the first EHSI only; the second is never reached from here.
void ehsi1Command(Aircraft* aircraft, EhsiCommand command) {
    IEhsi* e = aircraft ? aircraft->getEhsi1() : nullptr;
    if (!e) return;
    switch (command) {
        case EhsiCommand::ModeDown: e->modeDown(); break;
        case EhsiCommand::ModeUp: e->modeUp(); break;
        case EhsiCommand::RangeDown: e->rangeDown(); break;
        case EhsiCommand::RangeUp: e->rangeUp(); break;
        case EhsiCommand::ToggleTraffic: e->toggleTraffic(); break;
        case EhsiCommand::ToggleVorAdf: e->toggleVorAdf(); break;
        case EhsiCommand::ToggleNavaids: e->toggleNavaids(); break;
        case EhsiCommand::ToggleAirports: e->toggleAirports(); break;
        case EhsiCommand::ToggleRouteData: e->toggleRouteData(); break;
        case EhsiCommand::ToggleWaypoints: e->toggleWaypoints(); break;
    }
}
