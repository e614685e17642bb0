/*
 * Gives each system one plain function for every value it reads from, or command it sends to,
 * another system, all reached through the Aircraft's slot accessors. Each function resolves its
 * slot first. When the Aircraft pointer or the slot is null, it returns a fixed absent answer
 * instead of calling in: false, true, 0 or a starting default, or it does nothing. Small helpers
 * in anonymous namespaces pick the engine, IRS side, baro, pneumatic and pressure slots, and two
 * templates read a data member through a member pointer. No state is kept here; the fuel queries
 * also wait until the fuel system reports its first update done.
 */
#include "module/SystemQueries.h"

#include <cmath>

#include "displays/IPfd.h"
#include "displays/Pfd.h"
#include "fms/Cdu.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/DefaultTurnLaw.h"
#include "nav/Nav.h"
#include "systems/Adc.h"
#include "systems/Aws.h"
#include "systems/Baro.h"
#include "systems/Electric.h"
#include "systems/FuelSystem.h"
#include "systems/Gps.h"
#include "systems/Hydraulic.h"
#include "systems/Irs.h"
#include "systems/JetEngine.h"
#include "systems/Mechanisation.h"
#include "systems/Pneumatic.h"
#include "systems/Pressure.h"
#include "systems/RadAlt.h"
#include "systems/Radio.h"

// Each neighbour below reads its slot once its class is built into the
// module; until then its slot stays empty and it answers as absent.

namespace {

// Engine numbers other than 1 or 2 resolve to null, so every engine query below reads as absent
// for them; for example, engineN1(aircraft, 3) gives 0.
JetEngine* engine(const Aircraft* aircraft, int number) {
    if (!aircraft) return nullptr;
    return number == 1 ? aircraft->engine1() : number == 2 ? aircraft->engine2() : nullptr;
}

// The fuel system answers once it has read the simulator's tanks: in the first
// tick the network (slot 9) steps before it (slot 18), and its constructed
// empty tanks would shut down an APU that startup mode 1 has running.
const FuelSystem* fuelSystemRead(const Aircraft* aircraft) {
    // Both tests are needed: a fuel system that is already built still reads as absent until
    // firstUpdateDone is set, so every tank query returns 0 in that first tick.
    const FuelSystem* f = aircraft ? aircraft->fuelSystem() : nullptr;
    return f && f->firstUpdateDone ? f : nullptr;
}

// A member of a system, or what an absent one reads.
template <typename System, typename T, typename Record>
T valueOf(const System* system, T Record::*member, T absent) {
    // T is deduced from both the member pointer and the absent value, so the two must agree in
    // type; this is why callers with integer members pass std::int32_t(0) rather than a plain 0.
    return system ? system->*member : absent;
}

// A value of the air data computer, or what an absent one reads.
template <typename T, typename Record>
T adcValue(const Aircraft* aircraft, T Record::*member, T absent) {
    // A null aircraft gives a null ADC here, so the single absence test in valueOf covers both
    // cases.
    return valueOf(aircraft ? aircraft->adc() : nullptr, member, absent);
}

const Mechanisation* mechanisationOf(const Aircraft* aircraft) {
    return aircraft ? aircraft->mechanisation() : nullptr;
}

}  // namespace

// Reads the combustion flag, which is separate from the running flag that isEngineRunning reads;
// an absent engine reads false for both.
bool isEngineBurning(const Aircraft* aircraft, int number) {
    const JetEngine* e = engine(aircraft, number);
    return e && e->combustion;
}

bool isEngineRunning(const Aircraft* aircraft, int number) {
    const JetEngine* e = engine(aircraft, number);
    return e && e->running;
}

// A command with no result: with no engine in the slot it does nothing.
void sendEngineEvent(Aircraft* aircraft, int number) {
    if (JetEngine* e = engine(aircraft, number)) e->sendEngineEvent();
}

float engineN1(const Aircraft* aircraft, int number) {
    const JetEngine* e = engine(aircraft, number);
    return e ? e->n1 : 0.0f;
}

float engineFuelFlowPph(const Aircraft* aircraft, int number) {
    const JetEngine* e = engine(aircraft, number);
    return e ? e->fuelFlow : 0.0f;
}

float hydraulicPressure(const Aircraft* aircraft, int system) {
    // System 1 reads hydraulic1 and system 2 reads hydraulic2; any other number, like a null
    // aircraft, reads 0 psi.
    const Hydraulic* h = !aircraft ? nullptr : system == 1 ? aircraft->hydraulic1() : system == 2 ? aircraft->hydraulic2()
                                                                                                  : nullptr;
    return h ? h->pressure : 0.0f;
}

bool isEngineStarting(const Aircraft* aircraft, int number) {
    JetEngine* e = engine(aircraft, number);
    // True while isStarterOrIgniting says so; false without the engine.
    return e && e->isStarterOrIgniting();
}

bool isEngineAntiIceOn(const Aircraft* aircraft, int number) {
    const JetEngine* e = engine(aircraft, number);
    return e && e->antiIce;
}

void setEngineAntiIce(Aircraft* aircraft, int number, bool on) {
    if (JetEngine* e = engine(aircraft, number)) e->setAntiIce(on);
}

float thrustLever(const Aircraft* aircraft, int number) {
    const JetEngine* e = engine(aircraft, number);
    return e ? e->throttleLever : 0.0f;
}

bool isOnGround(const Aircraft* aircraft) {
    const Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    // An absent mechanisation counts as on the ground: this returns true, the opposite of most
    // absent answers here.
    return !m || m->onGround;
}

float parkingBrake(const Aircraft* aircraft) {
    const Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    return m ? m->parkingBrakePosition : 0.0f;
}

float flapAngle(const Aircraft* aircraft) {
    const Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    return m ? m->flapAngle : 0.0f;
}

bool isExitOpen(const Aircraft* aircraft) {
    Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    // Either exit open is enough; without a mechanisation, no exit counts as open.
    return m && (m->isExit1Open() || m->isExit2Open());
}

int leftGearPosition(const Aircraft* aircraft) {
    const Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    return m ? m->leftGear : 0;
}

int rightGearPosition(const Aircraft* aircraft) {
    const Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    return m ? m->rightGear : 0;
}

bool isGearDown(const Aircraft* aircraft) {
    Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    // Absent, the gear does not read as down, while isGearUp below answers true, so an empty slot
    // reads as gear up.
    return m && m->isGearDown();
}

float flightSpoilersUp(const Aircraft* aircraft) {
    const Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    return m ? m->flightSpoilersUp() : 0.0f;
}

bool isGearUp(const Aircraft* aircraft) {
    Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    // True without a mechanisation, matching the rule that absent gear positions read 0, which
    // means up.
    return !m || m->isGearUp();
}

int elevatorPosition(const Aircraft* aircraft) {
    // Raw simulator units in -16383..16383; divide by CONTROL_FULL_SCALE for a fraction, so 8191
    // is about 0.5 of full travel.
    return valueOf(mechanisationOf(aircraft), &Mechanisation::elevatorPosition, std::int32_t(0));
}

int aileronPosition(const Aircraft* aircraft) {
    return valueOf(mechanisationOf(aircraft), &Mechanisation::aileronPosition, std::int32_t(0));
}

int stabiliserTrim(const Aircraft* aircraft) {
    // Reads the raw trim member, in the same units as the control positions above.
    return valueOf(mechanisationOf(aircraft), &Mechanisation::rawTrim, std::int32_t(0));
}

int fltControlBSwitch(const Aircraft* aircraft) {
    Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    // Reads 0 without a mechanisation, which is not the ON value 2.
    return m ? m->getFltControlB() : 0;
}

// Each air data read below is one member taken through adcValue, and each reads its absent value
// without an ADC.
float staticAirTemperature(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::sat, 0.0f); }

float outsideAirTemperature(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::oat, 0.0f); }

float centreOfGravity(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::centreOfGravity, 0.0f); }

float smoothedAirspeed(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::iasSmoothed, 0.0f); }

float driftAngle(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::driftAngle, 0.0f); }

std::int32_t touchdownTime(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::touchdownTime, std::int32_t(0)); }

float indicatedAirspeed(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::ias, 0.0f); }

double zuluTimeSeconds(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::zuluTime, 0.0); }

double baroAltitude(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::baroAltitude, 0.0f); }

float trueAirspeed(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::tas, 0.0f); }

float machNumber(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::mach, 0.0f); }

double adcMachFromCas(const Aircraft* aircraft, double cas) {
    // machFromCas is a static Adc function that needs no instance, yet the result is still gated
    // on the ADC slot, so an absent ADC reads 0 just as its members do.
    return aircraft && aircraft->adc() ? Adc::machFromCas(cas) : 0.0;
}

double adcCasFromMach(const Aircraft* aircraft, double mach) {
    return aircraft && aircraft->adc() ? Adc::casFromMach(mach) : 0.0;
}

float currentMaxSpeed(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::currentMaxSpeed, 0.0f); }

float minManoeuvreSpeed(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::minManoeuvreSpeed, 0.0f); }

float minManoeuvreSpeedInTurn(const Aircraft* aircraft, double bank) {
    // The range test is written negated so that a NaN bank, which fails both comparisons, also
    // returns 0, as does a bank of 80 degrees or more, where 1 / cos grows very large.
    if (!aircraft || !aircraft->adc() || !(bank >= 0.0 && bank < 80.0)) return 0.0f;
    // The level-turn load factor is 1 / cos(bank): at 60 degrees it is 1 / 0.5 = 2, and at 30
    // degrees about 1.155. The ADC's minManoeuvreSpeedUnder receives that factor.
    return aircraft->adc()->minManoeuvreSpeedUnder(float(1.0 / std::cos(bank * NAV_DEG_TO_RAD)));
}

float angleOfAttackMargin(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::aoaMargin, 0.0f); }


// The altimeters' own sensed altitude, kept apart from the ADC's baroAltitude above.
float baroSensedAltitude(const Aircraft* aircraft) {
    const Baro* baro = aircraft ? aircraft->baro() : nullptr;
    return baro ? baro->altitude : 0.0f;
}

namespace {

// Shared lookup for the four pressure-model calls below, each of which returns 0 when it yields
// null.
Baro* baroOf(const Aircraft* aircraft) { return aircraft ? aircraft->baro() : nullptr; }

}  // namespace

double baroReferencePressure(const Aircraft* aircraft) {
    Baro* b = baroOf(aircraft);
    return b ? b->getReferencePressure() : 0;
}
double altitudeAtPressure(const Aircraft* aircraft, double psi) {
    Baro* b = baroOf(aircraft);
    return b ? b->altitudeAtPressure(psi) : 0;
}
double pressureDifference(const Aircraft* aircraft, double a, double c) {
    Baro* b = baroOf(aircraft);
    return b ? b->pressureDifference(a, c) : 0;
}
double altitudeAfterPressureChange(const Aircraft* aircraft, double feet, double psi) {
    Baro* b = baroOf(aircraft);
    return b ? b->altitudeAfterPressureChange(feet, psi) : 0;
}

std::int32_t liftOffTime(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    // Read directly rather than through adcValue, with the same outcome: 0 without an ADC.
    return adc ? adc->liftOffTime : 0;
}

double gpsGroundSpeed(const Aircraft* aircraft) {
    const Gps* g = aircraft ? aircraft->gps() : nullptr;
    return g ? g->groundSpeed : 0;
}

float gpsTrueTrack(const Aircraft* aircraft) {
    const Gps* g = aircraft ? aircraft->gps() : nullptr;
    return g ? g->trueTrack : 0;
}

double irs1TrueTrack(const Aircraft* aircraft) {
    const Irs* irs = aircraft ? aircraft->irs1() : nullptr;
    return irs ? irs->trueTrack : 0;
}
double irs1MagneticTrack(const Aircraft* aircraft) {
    const Irs* irs = aircraft ? aircraft->irs1() : nullptr;
    return irs ? irs->magneticTrack : 0;
}
float irs1GroundSpeed(const Aircraft* aircraft) {
    const Irs* irs = aircraft ? aircraft->irs1() : nullptr;
    return irs ? irs->groundSpeed : 0;
}
bool irs1Wind(const Aircraft* aircraft, double& from, double& speed) {
    const Irs* irs = aircraft ? aircraft->irs1() : nullptr;
    // On false, from and speed are left untouched, so callers must check the result before using
    // them. The wind is reported absent both without IRS 1 and while windValid is clear.
    if (!irs || !irs->windValid) return false;
    from = irs->windDirection;
    speed = irs->windSpeed;
    return true;
}
double irs1VerticalSpeed(const Aircraft* aircraft) {
    const Irs* irs = aircraft ? aircraft->irs1() : nullptr;
    return irs ? irs->verticalSpeed : 0;
}

namespace {

Irs* irsOfSide(const Aircraft* aircraft, int side) {
    if (!aircraft) return nullptr;
    // Side 2 selects IRS 2; every other value, including 0 or 3, selects IRS 1.
    return side == 2 ? aircraft->irs2() : aircraft->irs1();
}

}  // namespace

float irsSensedTrueHeading(const Aircraft* aircraft, int side) {
    const Irs* irs = irsOfSide(aircraft, side);
    return irs ? irs->sensedTrueHeading : 0;
}
float irsHeading(const Aircraft* aircraft, int side) {
    const Irs* irs = irsOfSide(aircraft, side);
    return irs ? irs->sensedMagneticHeading : 0;
}
float irsReferenceHeading(const Aircraft* aircraft, int side) {
    const Irs* irs = irsOfSide(aircraft, side);
    return irs ? irs->referenceHeading() : 0;
}
float irsPitch(const Aircraft* aircraft, int side) {
    Irs* irs = irsOfSide(aircraft, side);
    return irs ? irs->getPitch() : 0;
}
float irsRoll(const Aircraft* aircraft, int side) {
    Irs* irs = irsOfSide(aircraft, side);
    return irs ? irs->getRoll() : 0;
}
int irsState(const Aircraft* aircraft, int side) {
    const Irs* irs = irsOfSide(aircraft, side);
    return irs ? int(irs->state) : 0;
}
void irsPosition(const Aircraft* aircraft, int side, double& latitude, double& longitude) {
    const Irs* irs = irsOfSide(aircraft, side);
    // Both outputs are written on every call, as 0, 0 when absent, so the caller's previous values
    // never survive.
    latitude = irs ? irs->latitude : 0.0;
    longitude = irs ? irs->longitude : 0.0;
}
bool isIrsNavInvalid(const Aircraft* aircraft, int side) {
    Irs* irs = irsOfSide(aircraft, side);
    // Absent counts as invalid, the opposite default of most queries here, so an empty slot never
    // reads as valid navigation.
    return !irs || irs->isNavInvalid();
}
float irsVerticalSpeed(const Aircraft* aircraft, int side) {
    const Irs* irs = irsOfSide(aircraft, side);
    return irs ? irs->verticalSpeed : 0;
}
float irsRollSmoothed(const Aircraft* aircraft, int side) {
    Irs* irs = irsOfSide(aircraft, side);
    return irs ? irs->getRollSmoothed() : 0;
}
float irs1TurnRate(const Aircraft* aircraft) {
    // IRS 1 through the side helper, with the side fixed at 1.
    const Irs* irs = irsOfSide(aircraft, 1);
    return irs ? irs->turnRate : 0;
}

float radioAltitude(const Aircraft* aircraft) {
    RadAlt* r = aircraft ? aircraft->radAlt() : nullptr;
    return r ? r->getAltitude() : 0;
}
int displayedRadioAltitude(const Aircraft* aircraft) {
    RadAlt* r = aircraft ? aircraft->radAlt() : nullptr;
    return r ? r->getDisplayedAltitude() : 0;
}
float radioAltitudeClosureRate(const Aircraft* aircraft) {
    const RadAlt* r = aircraft ? aircraft->radAlt() : nullptr;
    return r ? r->closureRate : 0;
}
bool isEitherRadioAltimeterPowered(const Aircraft* aircraft) {
    const RadAlt* r = aircraft ? aircraft->radAlt() : nullptr;
    // True if either indicator is powered; false needs both unpowered or an empty slot.
    return r && (r->captainPowered || r->firstOfficerPowered);
}

bool isLocalizerValid(const Aircraft* aircraft, int receiver) {
    Radio* radio = aircraft ? aircraft->radio() : nullptr;
    // Receivers other than 1 or 2 read false rather than falling through to one of the halves.
    if (!radio || (receiver != 1 && receiver != 2)) return false;
    return (receiver == 1 ? radio->half1 : radio->half2).localizerValid;
}


void fmsPresentPosition(const Aircraft* aircraft, double& latitude, double& longitude) {
    // The position comes from the shared fmsPosition record, not from the Fms object; the slot is
    // only tested for presence, so both values read 0 without an FMS.
    const bool present = aircraft && aircraft->fms();
    latitude = present ? fmsPosition.latitude : 0;
    longitude = present ? fmsPosition.longitude : 0;
}
bool fmsInFlight(const Aircraft* aircraft) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    return fms && fms->inFlight;
}
bool fmsPerfDataComplete(const Aircraft* aircraft) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    return fms && fms->modPerf.isDataComplete();
}
bool fmsActivePerfDataComplete(const Aircraft* aircraft) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    return fms && fms->actPerf.isDataComplete();
}
CduCell cduScreenCell(int index) {
    // The index is checked against CDU_CELLS before the shared cduScreen array is read, and out of
    // range returns the default large space. With rows of 24 cells, row 2 column 5 is index 2 * 24
    // + 5 = 53.
    if (index < 0 || index >= CDU_CELLS) return {};
    const DisplayPos& cell = cduScreen[index];
    // Any non-zero inverse value counts as inverse, and every size other than CDU_SMALL counts as
    // large.
    return {cell.character, cell.inverse != 0, cell.size != CDU_SMALL};
}
bool fmsKeyboardMode(const Aircraft* aircraft) {
    Fms* fms = aircraft ? aircraft->fms() : nullptr;
    return fms && fms->isKeyboardMode();
}

// A message for the CDU from a neighbour; nowhere to show it without the FMS.
void postFmsMessage(Aircraft* aircraft, const char* text, int kind) {
    // A null text is replaced by an empty string before postMessage sees it.
    if (Fms* fms = aircraft ? aircraft->fms() : nullptr) fms->postMessage(text ? text : "", kind);
}
// The FMS guidance records and its calls: module/SystemQueriesGuidance.cpp.

int engine1TankSelector(const Aircraft* aircraft) {
    const FuelSystem* f = fuelSystemRead(aircraft);
    // Reads 0 while the fuel system is absent or not yet read, which is none of the selector
    // values 1, 2, 3 or 6.
    return f ? f->engine1Selector : 0;
}

float tank1Lb(const Aircraft* aircraft) {
    const FuelSystem* f = fuelSystemRead(aircraft);
    return f ? f->tank1Lb : 0.0f;
}

float tank2Lb(const Aircraft* aircraft) {
    const FuelSystem* f = fuelSystemRead(aircraft);
    return f ? f->tank2Lb : 0.0f;
}

float centreTankLb(const Aircraft* aircraft) {
    const FuelSystem* f = fuelSystemRead(aircraft);
    return f ? f->centreLb : 0.0f;
}
// Each tank reads 0 until the fuel system's first update, so the total is 0 then too; otherwise,
// for example, 5000 + 5000 + 2000 lb gives 12000.
float fuelOnBoardLb(const Aircraft* aircraft) { return tank1Lb(aircraft) + tank2Lb(aircraft) + centreTankLb(aircraft); }

int autopilotPitchMode(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->getPitchMode() : 0;
}
bool autopilotFliesGoAround(const Aircraft* aircraft) {
    const Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a && a->goAroundClimb();
}
int flightDirectorCommandSide(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    // Falls back to side 1 both without an autopilot and while director 2's commands are not
    // shown.
    return a && a->showsFdCommand2() ? 2 : 1;
}
float autopilotMcpAltitude(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->getMcpAltitude() : 0.0f;
}
int autopilotChannel(const Aircraft* aircraft, int channel) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    if (!a) return 0;
    // Channels other than 1 or 2 read 0, which is off.
    return channel == 1 ? a->getApA() : channel == 2 ? a->getApB() : 0;
}
void setAutopilotChannel(Aircraft* aircraft, int channel, int state) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    if (!a) return;
    // Two separate tests rather than else: channel 1 sets A, channel 2 sets B, and any other value
    // changes nothing.
    if (channel == 1) a->setApA(state);
    if (channel == 2) a->setApB(state);
}
bool isYawDamperLightOn(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a && a->isYawDamperLightOn();
}
int autopilotRollMode(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->getRollMode() : 0;
}
double autopilotRollRate(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    // fabs turns the limit into a magnitude, whatever sign the controller's output limit carries.
    return a ? std::fabs(a->rollRateController.maxOutput) : 0;
}
double autopilotRollLag(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    // The lag is the reciprocal of the roll-rate loop's proportional gain, so kp 2 gives 0.5 s; a
    // gain of 0 or less returns 0 instead of dividing.
    return a && a->rollRateController.kp > 0 ? 1.0 / a->rollRateController.kp : 0;
}
double autopilotLnavBankLimit(const Aircraft* aircraft, double indicatedAirspeed) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->lnavBankLimit(indicatedAirspeed) : 0;
}
double autopilotDescentPitchRate(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->descentPitchRate() : 0;
}
void pressAutopilotLnav(Aircraft* aircraft) {
    if (Autopilot* a = aircraft ? aircraft->autopilot() : nullptr) a->pressLnav();
}
int autopilotArmedRollMode(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->getArmedRollMode() : 0;
}
double turnRadiusForHeadingChange(Aircraft* aircraft, double headingChange, double speed, double* anticipation,
                                  double altitude) {
    Autopilot* ap = aircraft ? aircraft->autopilot() : nullptr;
    // With an autopilot, its own turn law answers. Without one, the default law still computes a
    // radius, so this query does not fall back to 0 as the others do. anticipation is passed
    // through unchanged.
    if (ap) return ap->turnRadiusForHeadingChange(headingChange, speed, anticipation, altitude);
    return defaultTurnRadiusForHeadingChange(headingChange, speed, anticipation, altitude);
}

namespace {

// Lookups shared by the pneumatic and pressurisation queries below.
Pneumatic* pneumaticOf(const Aircraft* aircraft) { return aircraft ? aircraft->pneumatic() : nullptr; }
Pressure* pressureOf(const Aircraft* aircraft) { return aircraft ? aircraft->pressure() : nullptr; }

}  // namespace

bool isApuBleedInUse(const Aircraft* aircraft) {
    const Pneumatic* p = pneumaticOf(aircraft);
    return p && p->apuBleedAvailable;
}
bool isStartAirSupplied(const Aircraft* aircraft, int engine) {
    const Pneumatic* p = pneumaticOf(aircraft);
    // Engine 1 reads the left duct, and any other number reads the right; ductPressure, packFlow
    // and engineAntiIceLight split sides the same way.
    return p && (engine == 1 ? p->leftDuctSupplied : p->rightDuctSupplied);
}
float ductPressure(const Aircraft* aircraft, int engine) {
    const Pneumatic* p = pneumaticOf(aircraft);
    if (!p) return 0;
    return engine == 1 ? p->ductPressureL : p->ductPressureR;
}
bool isEngineBleedOn(const Aircraft* aircraft, int engine) {
    const Pneumatic* p = pneumaticOf(aircraft);
    return p && (engine == 1 ? p->bleed1Switch : p->bleed2Switch);
}
int packFlow(const Aircraft* aircraft, int side) {
    const Pneumatic* p = pneumaticOf(aircraft);
    if (!p) return 0;
    return side == 1 ? p->packFlowL : p->packFlowR;
}
int engineAntiIceLight(const Aircraft* aircraft, int engine) {
    Pneumatic* p = pneumaticOf(aircraft);
    if (!p) return 0;
    return engine == 1 ? p->getEngine1AntiIceLight() : p->getEngine2AntiIceLight();
}
bool isWingAntiIceOn(const Aircraft* aircraft) {
    const Pneumatic* p = pneumaticOf(aircraft);
    return p && p->wingAntiIceSwitch;
}
bool isWingAntiIceValveOpen(const Aircraft* aircraft) {
    const Pneumatic* p = pneumaticOf(aircraft);
    return p && p->wingAntiIceValveOpen;
}

bool isCabinAltitudeWarning(const Aircraft* aircraft) {
    const Pressure* p = pressureOf(aircraft);
    return p && p->cabinAltitudeHorn;
}
bool isPressureAutoFailLight(const Aircraft* aircraft) {
    Pressure* p = pressureOf(aircraft);
    return p && p->isAutoFailLight();
}
int cabinAltitude(const Aircraft* aircraft) {
    Pressure* p = pressureOf(aircraft);
    return p ? p->getCabinAltitude() : 0;
}
int landingAltitude(const Aircraft* aircraft) {
    const Pressure* p = pressureOf(aircraft);
    return p ? p->landingAltitude : 0;
}

bool isBusPowered(const Aircraft* aircraft, int bus) {
    const Electric* e = aircraft ? aircraft->electric() : nullptr;
    // Bus numbers are interpreted by Electric::isBusPowered; without the network, every bus reads
    // unpowered.
    return e && e->isBusPowered(bus);
}

bool isDcPowerAvailable(const Aircraft* aircraft) {
    const Electric* e = aircraft ? aircraft->electric() : nullptr;
    return e && e->dcPowerAvailable;
}

bool isApuRunning(const Aircraft* aircraft) {
    const Electric* e = aircraft ? aircraft->electric() : nullptr;
    // Only the APU_RUNNING state counts; any other APU state reads false.
    return e && e->apu.state == APU_RUNNING;
}

bool playSound(Aircraft* aircraft, int sound, bool force) {
    Aws* aws = aircraft ? aircraft->aws() : nullptr;
    // False without an aural warning unit; otherwise the unit's own answer is returned, and the
    // other sound calls below follow the same rule.
    return aws && aws->play(sound, force);
}
bool loopSound(Aircraft* aircraft, int sound, bool force) {
    Aws* aws = aircraft ? aircraft->aws() : nullptr;
    return aws && aws->playLoop(sound, force);
}
bool stopSound(Aircraft* aircraft, int sound) {
    Aws* aws = aircraft ? aircraft->aws() : nullptr;
    return aws && aws->stop(sound);
}
std::int32_t pfdDecisionHeight(Aircraft* aircraft, int side) {
    // Side 2 selects the second display, and any other side selects the first.
    IPfd* pfd = !aircraft ? nullptr : side == 2 ? aircraft->getPfd2() : aircraft->getPfd1();
    // An empty display slot reads Pfd::INITIAL_DECISION_HEIGHT rather than 0, so the value matches
    // a display that has just started.
    return pfd ? pfd->getDecisionHeight() : Pfd::INITIAL_DECISION_HEIGHT;
}

bool enqueueSound(Aircraft* aircraft, int sound, bool force) {
    Aws* aws = aircraft ? aircraft->aws() : nullptr;
    return aws && aws->enqueue(sound, force);
}
bool isSoundPlaying(const Aircraft* aircraft, int sound) {
    const Aws* aws = aircraft ? aircraft->aws() : nullptr;
    return aws && aws->isPlaying(sound);
}
int soundVolume(const Aircraft* aircraft, int sound) {
    const Aws* aws = aircraft ? aircraft->aws() : nullptr;
    return aws ? aws->getVolume(sound) : 0;
}
void setSoundVolume(Aircraft* aircraft, int sound, int volume) {
    if (Aws* aws = aircraft ? aircraft->aws() : nullptr) aws->setVolume(sound, volume);
}
int masterSoundVolume(const Aircraft* aircraft) {
    const Aws* aws = aircraft ? aircraft->aws() : nullptr;
    return aws ? aws->getMasterVolume() : 0;
}

bool isFmcPowered(const Aircraft* aircraft) {
    const Electric* e = aircraft ? aircraft->electric() : nullptr;
    return e && e->fmcPowered;
}

int irsTransferSwitch(const Aircraft* aircraft) {
    // The switch is a static Irs member, read only while IRS 1 is present; without it the answer
    // is IRS_NORMAL.
    return aircraft && aircraft->irs1() ? Irs::transferSwitch : IRS_NORMAL;
}

double gpsLatitude(const Aircraft* aircraft) {
    const Gps* g = aircraft ? aircraft->gps() : nullptr;
    return g ? g->latitude : 0;
}
double gpsLongitude(const Aircraft* aircraft) {
    const Gps* g = aircraft ? aircraft->gps() : nullptr;
    return g ? g->longitude : 0;
}

void setAutopilotPitchMode(Aircraft* aircraft, int mode) {
    if (Autopilot* a = aircraft ? aircraft->autopilot() : nullptr) a->setPitchMode(mode);
}
void setAutopilotRollMode(Aircraft* aircraft, int mode) {
    if (Autopilot* a = aircraft ? aircraft->autopilot() : nullptr) a->setRollMode(mode);
}

int autothrottleMode(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->getAtMode() : 0;
}
float mcpSpeed(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->getMcpIas() : 0.0f;
}
float mcpMachSelected(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    // Reads 0 unless the speed window is in Mach, so a non-zero result also tells the caller that
    // Mach is selected.
    return a && a->isMachSelected() ? a->getMcpMach() : 0.0f;
}

float fuelBurnedThisTick(const Aircraft* aircraft) {
    const FuelSystem* f = fuelSystemRead(aircraft);
    // Uses the same first-update gate as the tank queries, so the burn reads 0 in the first tick.
    return f ? f->burnThisTick : 0.0f;
}

float flapsUpReferenceSpeed(const Aircraft* aircraft) {
    // Read through adcValue, so it is 0 without an ADC.
    return adcValue(aircraft, &Adc::manoeuvreSpeedFlapsUp, 0.0f);
}

