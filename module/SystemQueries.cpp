#include "module/SystemQueries.h"

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "module/DefaultTurnLaw.h"
#include "systems/Adc.h"
#include "systems/Aws.h"
#include "systems/Electric.h"
#include "systems/FuelSystem.h"
#include "systems/Gps.h"
#include "systems/Hydraulic.h"
#include "systems/Irs.h"
#include "systems/JetEngine.h"
#include "systems/Mechanisation.h"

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

float hydraulicPressure(const Aircraft* aircraft, int system) {
    const Hydraulic* h = !aircraft ? nullptr : system == 1 ? aircraft->hydraulic1() : system == 2 ? aircraft->hydraulic2()
                                                                                                  : nullptr;
    return h ? h->pressure : 0.0f;
}

float thrustLever(const Aircraft* aircraft, int number) {
    const JetEngine* e = engine(aircraft, number);
    return e ? e->throttleLever : 0.0f;
}

bool isOnGround(const Aircraft* aircraft) {
    const Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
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
    return m && m->isGearDown();
}

bool isGearUp(const Aircraft* aircraft) {
    Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    return !m || m->isGearUp();
}

float staticAirTemperature(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->sat : 0.0f;
}

float smoothedAirspeed(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->iasSmoothed : 0.0f;
}

float driftAngle(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->driftAngle : 0.0f;
}

std::int32_t touchdownTime(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->touchdownTime : 0;
}

float indicatedAirspeed(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->ias : 0.0f;
}

double zuluTimeSeconds(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->zuluTime : 0.0;
}

double baroAltitude(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    return adc ? adc->baroAltitude : 0.0;
}

double gpsGroundSpeed(const Aircraft* aircraft) {
    const Gps* g = aircraft ? aircraft->gps() : nullptr;
    return g ? g->groundSpeed : 0;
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

namespace {

Irs* irsOfSide(const Aircraft* aircraft, int side) {
    if (!aircraft) return nullptr;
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


void fmsPresentPosition(const Aircraft* aircraft, double& latitude, double& longitude) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    latitude = fms ? fms->fmsLatitude : 0;
    longitude = fms ? fms->fmsLongitude : 0;
}
bool fmsInFlight(const Aircraft*) { return false; }
bool fmsPerfDataComplete(const Aircraft*) { return false; }
CduCell cduScreenCell(int) { return {}; }
bool fmsKeyboardMode(const Aircraft*) { return false; }
// Dropped until the FMS has its CDU: the messages have nowhere to show.
void postFmsMessage(Aircraft*, const char*, int) {}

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

int autopilotPitchMode(const Aircraft*) { return 0; }
int autopilotChannel(const Aircraft*, int) { return 0; }
void setAutopilotChannel(Aircraft*, int, int) {}
bool isYawDamperLightOn(const Aircraft*) { return false; }
int autopilotRollMode(const Aircraft*) { return 0; }
int autopilotArmedRollMode(const Aircraft*) { return 0; }
double turnRadiusForHeadingChange(Aircraft*, double headingChange, double speed, double* anticipation,
                                  double altitude) {
    return defaultTurnRadiusForHeadingChange(headingChange, speed, anticipation, altitude);
}

bool isApuBleedInUse(const Aircraft*) { return false; }
bool isStartAirSupplied(const Aircraft*, int) { return false; }
float ductPressure(const Aircraft*, int) { return 0; }

bool isCabinAltitudeWarning(const Aircraft*) { return false; }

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
