#include "module/SystemQueries.h"

#include "module/Aircraft.h"
#include "systems/Electric.h"

// Each neighbour below reads its slot once its class is built into the
// module; until then its slot stays empty and it answers as absent.

bool isEngineBurning(const Aircraft*, int) { return false; }
bool isEngineRunning(const Aircraft*, int) { return false; }
void sendEngineEvent(Aircraft*, int) {}

bool isOnGround(const Aircraft*) { return true; }
float parkingBrake(const Aircraft*) { return 0; }

float staticAirTemperature(const Aircraft*) { return 0; }

double gpsGroundSpeed(const Aircraft*) { return 0; }

int engine1TankSelector(const Aircraft*) { return 0; }
float tank1Lb(const Aircraft*) { return 0; }
float tank2Lb(const Aircraft*) { return 0; }
float centreTankLb(const Aircraft*) { return 0; }

int autopilotPitchMode(const Aircraft*) { return 0; }

bool isApuBleedInUse(const Aircraft*) { return false; }

bool isBusPowered(const Aircraft* aircraft, int bus) {
    const Electric* e = aircraft ? aircraft->electric() : nullptr;
    return e && e->isBusPowered(bus);
}

bool isDcPowerAvailable(const Aircraft* aircraft) {
    const Electric* e = aircraft ? aircraft->electric() : nullptr;
    return e && e->dcPowerAvailable;
}

bool playSound(Aircraft*, int, bool) { return false; }
bool loopSound(Aircraft*, int, bool) { return false; }
bool stopSound(Aircraft*, int) { return false; }
bool isSoundPlaying(const Aircraft*, int) { return false; }
int soundVolume(const Aircraft*, int) { return 0; }
void setSoundVolume(Aircraft*, int, int) {}
int masterSoundVolume(const Aircraft*) { return 0; }
