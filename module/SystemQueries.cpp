#include "module/SystemQueries.h"

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/DefaultTurnLaw.h"
#include "systems/Aws.h"
#include "systems/Electric.h"

// Each neighbour below reads its slot once its class is built into the
// module; until then its slot stays empty and it answers as absent.

bool isEngineBurning(const Aircraft*, int) { return false; }
bool isEngineRunning(const Aircraft*, int) { return false; }
void sendEngineEvent(Aircraft*, int) {}

bool isOnGround(const Aircraft*) { return true; }
float parkingBrake(const Aircraft*) { return 0; }

float staticAirTemperature(const Aircraft*) { return 0; }
double baroAltitude(const Aircraft*) { return 0; }

double irs1TrueTrack(const Aircraft*) { return 0; }
double irs1MagneticTrack(const Aircraft*) { return 0; }

void fmsPresentPosition(const Aircraft* aircraft, double& latitude, double& longitude) {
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

double gpsGroundSpeed(const Aircraft*) { return 0; }

float irsSensedTrueHeading(const Aircraft*, int) { return 0; }
float irsHeading(const Aircraft*, int) { return 0; }
float irsReferenceHeading(const Aircraft*, int) { return 0; }

int engine1TankSelector(const Aircraft*) { return 0; }
float tank1Lb(const Aircraft*) { return 0; }
float tank2Lb(const Aircraft*) { return 0; }
float centreTankLb(const Aircraft*) { return 0; }

int autopilotPitchMode(const Aircraft*) { return 0; }
int autopilotRollMode(const Aircraft*) { return 0; }
int autopilotArmedRollMode(const Aircraft*) { return 0; }
double turnRadiusForHeadingChange(Aircraft*, double headingChange, double speed, double* anticipation,
                                  double altitude) {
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

int irsTransferSwitch(const Aircraft*) { return 1; }

double gpsLatitude(const Aircraft*) { return 0; }
double gpsLongitude(const Aircraft*) { return 0; }

float indicatedAirspeed(const Aircraft*) { return 0; }

void setAutopilotPitchMode(Aircraft*, int) {}
void setAutopilotRollMode(Aircraft*, int) {}
