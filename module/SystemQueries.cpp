#include "module/SystemQueries.h"

#include "fms/Fms.h"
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
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    latitude = fms ? fms->fmsLatitude : 0;
    longitude = fms ? fms->fmsLongitude : 0;
}
bool fmsInFlight(const Aircraft*) { return false; }
bool fmsPerfDataComplete(const Aircraft*) { return false; }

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
