#include "module/SystemQueries.h"

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "module/DefaultTurnLaw.h"
#include "systems/Aws.h"
#include "systems/Electric.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/Mechanisation.h"

// Each neighbour below reads its slot once its class is built into the
// module; until then its slot stays empty and it answers as absent.

bool isEngineBurning(const Aircraft*, int) { return false; }
bool isEngineRunning(const Aircraft*, int) { return false; }
void sendEngineEvent(Aircraft*, int) {}
float thrustLever(const Aircraft*, int) { return 0; }

float hydraulicPressure(const Aircraft*, int) { return 0; }

bool isOnGround(const Aircraft* aircraft) {
    const Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    return !m || m->onGround;
}
float parkingBrake(const Aircraft* aircraft) {
    const Mechanisation* m = aircraft ? aircraft->mechanisation() : nullptr;
    return m ? m->parkingBrakePosition : 0;
}

float staticAirTemperature(const Aircraft*) { return 0; }
float smoothedAirspeed(const Aircraft*) { return 0; }
float driftAngle(const Aircraft*) { return 0; }
std::int32_t touchdownTime(const Aircraft*) { return 0; }
double baroAltitude(const Aircraft*) { return 0; }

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
// Dropped until the FMS has its CDU: the messages have nowhere to show.
void postFmsMessage(Aircraft*, const char*, int) {}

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
