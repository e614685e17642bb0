#include "module/SystemQueries.h"

#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/DefaultTurnLaw.h"
#include "module/Elapsed.h"
#include "systems/Adc.h"
#include "systems/Aws.h"
#include "systems/Baro.h"
#include "systems/Electric.h"
#include "systems/FuelSystem.h"
#include "systems/Hydraulic.h"
#include "systems/JetEngine.h"
#include "systems/Radio.h"

// Each neighbour below reads its slot once its class is built into the
// module; until then its slot stays empty and it answers as absent.

namespace {

JetEngine* engine(const Aircraft* aircraft, int number) {
    if (!aircraft) return nullptr;
    return number == 1 ? aircraft->engine1() : number == 2 ? aircraft->engine2() : nullptr;
}

// The fuel system answers once it has read the simulator's tanks: in the first
// tick the network (slot 9) steps before it (slot 18), and its constructed
// empty tanks would shut down an APU that startup mode 1 has running.
const FuelSystem* fuelSystemRead(const Aircraft* aircraft) {
    const FuelSystem* f = aircraft ? aircraft->fuelSystem() : nullptr;
    return f && f->firstUpdateDone ? f : nullptr;
}


// A value of the air data computer, or what an absent one reads.
template <typename T, typename Record>
T adcValue(const Aircraft* aircraft, T Record::*member, T absent) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->*member : absent;
}

}  // namespace

bool isEngineBurning(const Aircraft* aircraft, int number) {
    const JetEngine* e = engine(aircraft, number);
    return e && e->combustion;
}

bool isEngineRunning(const Aircraft* aircraft, int number) {
    const JetEngine* e = engine(aircraft, number);
    return e && e->running;
}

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

float thrustLever(const Aircraft* aircraft, int number) {
    const JetEngine* e = engine(aircraft, number);
    return e ? e->throttleLever : 0.0f;
}

float hydraulicPressure(const Aircraft* aircraft, int system) {
    const Hydraulic* h = !aircraft ? nullptr : system == 1 ? aircraft->hydraulic1() : system == 2 ? aircraft->hydraulic2()
                                                                                                  : nullptr;
    return h ? h->pressure : 0.0f;
}

bool isOnGround(const Aircraft*) { return true; }
float parkingBrake(const Aircraft*) { return 0; }
float flapAngle(const Aircraft*) { return 0; }
int leftGearPosition(const Aircraft*) { return 0; }
int rightGearPosition(const Aircraft*) { return 0; }
bool isGearDown(const Aircraft*) { return false; }
bool isGearUp(const Aircraft*) { return true; }
int elevatorPosition(const Aircraft*) { return 0; }
int aileronPosition(const Aircraft*) { return 0; }
int stabiliserTrim(const Aircraft*) { return 0; }
int fltControlBSwitch(const Aircraft*) { return 0; }

float staticAirTemperature(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::sat, 0.0f); }

float indicatedAirspeed(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::ias, 0.0f); }

float smoothedAirspeed(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::iasSmoothed, 0.0f); }

float trueAirspeed(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::tas, 0.0f); }

float machNumber(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::mach, 0.0f); }

double zuluTimeSeconds(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::zuluTime, 0.0); }

double baroAltitude(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::baroAltitude, 0.0f); }

double adcMachFromCas(const Aircraft* aircraft, double cas) {
    return aircraft && aircraft->adc() ? Adc::machFromCas(cas) : 0.0;
}

double adcCasFromMach(const Aircraft* aircraft, double mach) {
    return aircraft && aircraft->adc() ? Adc::casFromMach(mach) : 0.0;
}

float currentMaxSpeed(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::currentMaxSpeed, 0.0f); }

float minManoeuvreSpeed(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::minManoeuvreSpeed, 0.0f); }

float angleOfAttackMargin(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::aoaMargin, 0.0f); }

std::int32_t liftOffTime(const Aircraft* aircraft) { return adcValue(aircraft, &Adc::liftOffTime, LONG_AGO); }

float baroSensedAltitude(const Aircraft* aircraft) {
    const Baro* baro = aircraft ? aircraft->baro() : nullptr;
    return baro ? baro->altitude : 0.0f;
}

double gpsGroundSpeed(const Aircraft*) { return 0; }
float gpsTrueTrack(const Aircraft*) { return 0; }

float irsPitch(const Aircraft*, int) { return 0; }
float irsRoll(const Aircraft*, int) { return 0; }
float irsReferenceHeading(const Aircraft*, int) { return 0; }
float irsSensedTrueHeading(const Aircraft*, int) { return 0; }
float irsHeading(const Aircraft*, int) { return 0; }
int irsState(const Aircraft*, int) { return 0; }
bool isIrsNavInvalid(const Aircraft*, int) { return true; }
double irs1VerticalSpeed(const Aircraft*) { return 0; }
float irs1GroundSpeed(const Aircraft*) { return 0; }
float irs1TurnRate(const Aircraft*) { return 0; }
double irs1TrueTrack(const Aircraft*) { return 0; }
double irs1MagneticTrack(const Aircraft*) { return 0; }

float radioAltitude(const Aircraft*) { return 0; }
int displayedRadioAltitude(const Aircraft*) { return 0; }

bool isLocalizerValid(const Aircraft* aircraft, int receiver) {
    Radio* radio = aircraft ? aircraft->radio() : nullptr;
    if (!radio || (receiver != 1 && receiver != 2)) return false;
    return (receiver == 1 ? radio->half1 : radio->half2).localizerValid;
}

void fmsPresentPosition(const Aircraft* aircraft, double& latitude, double& longitude) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    latitude = fms ? fms->fmsLatitude : 0;
    longitude = fms ? fms->fmsLongitude : 0;
}
bool fmsInFlight(const Aircraft*) { return false; }
bool fmsPerfDataComplete(const Aircraft*) { return false; }

// The FMS guidance records: module/SystemQueriesGuidance.cpp.

int engine1TankSelector(const Aircraft* aircraft) {
    const FuelSystem* f = fuelSystemRead(aircraft);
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

int autopilotPitchMode(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->getPitchMode() : 0;
}
int autopilotRollMode(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->getRollMode() : 0;
}
int autopilotArmedRollMode(const Aircraft* aircraft) {
    Autopilot* a = aircraft ? aircraft->autopilot() : nullptr;
    return a ? a->getArmedRollMode() : 0;
}
double turnRadiusForHeadingChange(Aircraft* aircraft, double headingChange, double speed, double* anticipation,
                                  double altitude) {
    Autopilot* ap = aircraft ? aircraft->autopilot() : nullptr;
    if (ap) return ap->turnRadiusForHeadingChange(headingChange, speed, anticipation, altitude);
    return defaultTurnRadiusForHeadingChange(headingChange, speed, anticipation, altitude);
}

bool isApuBleedInUse(const Aircraft*) { return false; }
bool isStartAirSupplied(const Aircraft*, int) { return false; }
float ductPressure(const Aircraft*, int) { return 0; }

bool isBusPowered(const Aircraft* aircraft, int bus) {
    const Electric* e = aircraft ? aircraft->electric() : nullptr;
    return e && e->isBusPowered(bus);
}

bool isDcPowerAvailable(const Aircraft* aircraft) {
    const Electric* e = aircraft ? aircraft->electric() : nullptr;
    return e && e->dcPowerAvailable;
}

bool playSound(Aircraft* aircraft, int sound, bool force) {
    Aws* aws = aircraft ? aircraft->aws() : nullptr;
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
