#include "module/SystemQueries.h"

#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/DefaultTurnLaw.h"
#include "module/Elapsed.h"
#include "systems/Aws.h"
#include "systems/Electric.h"
#include "systems/Radio.h"

// Each neighbour below reads its slot once its class is built into the
// module; until then its slot stays empty and it answers as absent.

bool isEngineBurning(const Aircraft*, int) { return false; }
bool isEngineRunning(const Aircraft*, int) { return false; }
void sendEngineEvent(Aircraft*, int) {}
float engineN1(const Aircraft*, int) { return 0; }
float thrustLever(const Aircraft*, int) { return 0; }

bool isOnGround(const Aircraft*) { return true; }
float parkingBrake(const Aircraft*) { return 0; }
float flapAngle(const Aircraft*) { return 0; }
bool isGearDown(const Aircraft*) { return false; }
int elevatorPosition(const Aircraft*) { return 0; }
int aileronPosition(const Aircraft*) { return 0; }
int stabiliserTrim(const Aircraft*) { return 0; }
int fltControlBSwitch(const Aircraft*) { return 0; }

float staticAirTemperature(const Aircraft*) { return 0; }
float indicatedAirspeed(const Aircraft*) { return 0; }
float smoothedAirspeed(const Aircraft*) { return 0; }
float trueAirspeed(const Aircraft*) { return 0; }
float machNumber(const Aircraft*) { return 0; }
double baroAltitude(const Aircraft*) { return 0; }
double adcMachFromCas(const Aircraft*, double) { return 0; }
double adcCasFromMach(const Aircraft*, double) { return 0; }
float currentMaxSpeed(const Aircraft*) { return 0; }
float minManoeuvreSpeed(const Aircraft*) { return 0; }
float angleOfAttackMargin(const Aircraft*) { return 0; }
std::int32_t liftOffTime(const Aircraft*) { return LONG_AGO; }

float baroSensedAltitude(const Aircraft*) { return 0; }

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

int engine1TankSelector(const Aircraft*) { return 0; }
float tank1Lb(const Aircraft*) { return 0; }
float tank2Lb(const Aircraft*) { return 0; }
float centreTankLb(const Aircraft*) { return 0; }

void fmsPresentPosition(const Aircraft* aircraft, double& latitude, double& longitude) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    latitude = fms ? fms->fmsLatitude : 0;
    longitude = fms ? fms->fmsLongitude : 0;
}
bool fmsInFlight(const Aircraft*) { return false; }
bool fmsPerfDataComplete(const Aircraft*) { return false; }

// The FMS guidance records: module/SystemQueriesGuidance.cpp.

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
