#include "module/SystemQueries.h"

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "module/DefaultTurnLaw.h"
#include "systems/Aws.h"
#include "systems/Electric.h"
#include "systems/Pneumatic.h"
#include "systems/Pressure.h"

// Each neighbour below reads its slot once its class is built into the
// module; until then its slot stays empty and it answers as absent.

bool isEngineBurning(const Aircraft*, int) { return false; }
bool isEngineRunning(const Aircraft*, int) { return false; }
void sendEngineEvent(Aircraft*, int) {}
float engineN1(const Aircraft*, int) { return 0; }
bool isEngineStarting(const Aircraft*, int) { return false; }
bool isEngineAntiIceOn(const Aircraft*, int) { return false; }
void setEngineAntiIce(Aircraft*, int, bool) {}

bool isOnGround(const Aircraft*) { return true; }
float parkingBrake(const Aircraft*) { return 0; }
float flapAngle(const Aircraft*) { return 0; }
bool isExitOpen(const Aircraft*) { return false; }

double baroReferencePressure(const Aircraft*) { return 0; }
double altitudeAtPressure(const Aircraft*, double) { return 0; }
double pressureDifference(const Aircraft*, double, double) { return 0; }
double altitudeAfterPressureChange(const Aircraft*, double, double) { return 0; }

float staticAirTemperature(const Aircraft*) { return 0; }
double indicatedAirspeed(const Aircraft*) { return 0; }
std::int32_t liftOffTime(const Aircraft*) { return 0; }
double baroAltitude(const Aircraft*) { return 0; }

double irs1TrueTrack(const Aircraft*) { return 0; }
double irs1MagneticTrack(const Aircraft*) { return 0; }
double irs1VerticalSpeed(const Aircraft*) { return 0; }

void fmsPresentPosition(const Aircraft* aircraft, double& latitude, double& longitude) {
    const Fms* fms = aircraft ? aircraft->fms() : nullptr;
    latitude = fms ? fms->fmsLatitude : 0;
    longitude = fms ? fms->fmsLongitude : 0;
}
bool fmsInFlight(const Aircraft*) { return false; }
bool fmsPerfDataComplete(const Aircraft*) { return false; }

double gpsGroundSpeed(const Aircraft*) { return 0; }

int engine1TankSelector(const Aircraft*) { return 0; }
float tank1Lb(const Aircraft*) { return 0; }
float tank2Lb(const Aircraft*) { return 0; }
float centreTankLb(const Aircraft*) { return 0; }

int autopilotPitchMode(const Aircraft*) { return 0; }
double turnRadiusForHeadingChange(Aircraft*, double headingChange, double speed, double* anticipation,
                                  double altitude) {
    return defaultTurnRadiusForHeadingChange(headingChange, speed, anticipation, altitude);
}

namespace {

Pneumatic* pneumaticOf(const Aircraft* aircraft) { return aircraft ? aircraft->pneumatic() : nullptr; }
Pressure* pressureOf(const Aircraft* aircraft) { return aircraft ? aircraft->pressure() : nullptr; }

}  // namespace

bool isApuBleedInUse(const Aircraft* aircraft) {
    const Pneumatic* p = pneumaticOf(aircraft);
    return p && p->apuBleedAvailable;
}
bool isStartAirSupplied(const Aircraft* aircraft, int engine) {
    const Pneumatic* p = pneumaticOf(aircraft);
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

bool isCabinAltitudeHornOn(const Aircraft* aircraft) {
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
    return e && e->isBusPowered(bus);
}

bool isDcPowerAvailable(const Aircraft* aircraft) {
    const Electric* e = aircraft ? aircraft->electric() : nullptr;
    return e && e->dcPowerAvailable;
}

bool isApuRunning(const Aircraft* aircraft) {
    const Electric* e = aircraft ? aircraft->electric() : nullptr;
    return e && e->apu.state == APU_RUNNING;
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
