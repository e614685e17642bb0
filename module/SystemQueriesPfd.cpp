// The attitude displays' reads of their neighbours, under the absent rule.
#include "module/SystemQueriesPfd.h"

#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "systems/Adc.h"
#include "systems/Irs.h"
#include "systems/RadAlt.h"
#include "systems/Tcas.h"

// The side is resolved by Irs::forSide, not by a 1-or-2 mapping here; a null unit returns the
// defaults with all three invalid flags set.
IrsReading displayIrs(const Aircraft* aircraft, int side) {
    IrsReading r;
    Irs* irs = Irs::forSide(aircraft, side);
    if (!irs) return r;
    r.attitudeInvalid = irs->isAttitudeInvalid();
    r.navInvalid = irs->isNavInvalid();
    r.positionInvalid = irs->isPositionInvalid();
    r.state = int(irs->state);
    r.pitch = irs->getPitchSmoothed();
    r.roll = irs->getRollSmoothed();
    r.verticalSpeed = irs->getVerticalSpeed();
    r.groundSpeed = irs->groundSpeed;
    return r;
}

// No air data computer: the defaults leave airspeedOff and machOff true on both sides, that is,
// unpowered.
AirDataReading airData(const Aircraft* aircraft) {
    AirDataReading r;
    Adc* adc = aircraft ? aircraft->adc() : nullptr;
    if (!adc) return r;
    r.ias = adc->getIas();
    r.iasSmoothed = adc->getIasSmoothed();
    r.mach = adc->getMach();
    r.baroAltitude = adc->getBaroAltitude();
    r.maxSpeed = adc->getMaxSpeed();
    // Several names differ between the computer and the reading (gearPlacard to gearLimitSpeed,
    // highBuffet to upperManoeuvreLimit, lowBuffet to highAltitudeManoeuvreSpeed,
    // stallWarningSpeed to minimumSpeed); keep this mapping when adding fields.
    r.gearLimitSpeed = adc->gearPlacard;
    r.flapPlacard = adc->flapPlacard;
    r.nextFlapPlacard = adc->nextFlapPlacard;
    r.upperManoeuvreLimit = adc->highBuffet;
    r.lowerManoeuvreSpeed = adc->minManoeuvreSpeed;
    r.highAltitudeManoeuvreSpeed = adc->lowBuffet;
    r.minimumSpeed = adc->stallWarningSpeed;
    r.manoeuvreSpeed = adc->manoeuvreSpeed;
    r.nextManoeuvreSpeed = adc->manoeuvreSpeedNext;
    r.speedTrend = adc->speedTrend;
    r.angleOfAttack = adc->aoa;
    r.angleOfAttackLimit = adc->criticalAoa;
    // The indicator shows while the margin to the critical angle is valid: flaps out.
    r.pitchLimitShown = adc->aoaMarginValid != 0;
    // Pair 0 is the airspeed's channels, pair 1 the Mach's: bus 6 for side 1, bus 3 for side 2.
    for (int side = 0; side < 2; ++side) {
        // Loop index 0 is display side 1; the first index of channelFailed selects the airspeed or
        // the Mach pair.
        r.airspeedOff[side] = adc->channelFailed[0][side] != 0;
        r.machOff[side] = adc->channelFailed[1][side] != 0;
    }
    return r;
}

float airDataCasFromMach(const Aircraft* aircraft, double mach, double altitude) {
    // casFromMach is a free function and does not read the computer; its presence only decides
    // whether 0 is returned.
    return aircraft && aircraft->adc() ? float(casFromMach(mach, altitude)) : 0.0f;
}

bool isRadioAltimeterPowered(const Aircraft* aircraft, int side) {
    const RadAlt* r = aircraft ? aircraft->radAlt() : nullptr;
    if (!r) return false;
    // Any side other than 2, such as 0 or 3, reads the captain's power.
    return side == 2 ? r->firstOfficerPowered != 0 : r->captainPowered != 0;
}

FlightModeReading flightModes(const Aircraft* aircraft) {
    FlightModeReading r;
    Autopilot* ap = aircraft ? aircraft->autopilot() : nullptr;
    // No autopilot: every mode 0, both channels off, every flag false and the commands and targets
    // 0.
    if (!ap) return r;
    r.pitchMode = ap->getPitchMode();
    r.armedPitchMode = ap->getArmedPitchMode();
    r.rollMode = ap->getRollMode();
    r.armedRollMode = ap->getArmedRollMode();
    r.atMode = ap->getAtMode();
    r.pitchModeChangeTime = ap->pitchModeChangeTime;
    r.rollModeChangeTime = ap->rollModeChangeTime;
    r.atModeChangeTime = ap->atModeChangeTime;
    r.channelA = ap->getApA();
    r.channelB = ap->getApB();
    r.cmdEngaged = ap->isCmdEngaged();
    r.approachMode = ap->isApproachMode();
    r.fdOn[0] = ap->isFd1On();
    r.fdOn[1] = ap->isFd2On();
    r.fdBars[0] = ap->showsFdBars1();
    r.fdBars[1] = ap->showsFdBars2();
    // The director bars take the rate-limited commands, not the raw ones.
    r.pitchCommand = ap->pitchCommandRateLimited;
    r.rollCommand = ap->rollCommandRateLimited;
    r.machSelected = ap->isMachSelected();
    r.mcpIas = ap->getMcpIas();
    r.mcpMach = ap->getMcpMach();
    return r;
}

TcasAdvisoryReading tcasAdvisory(const Aircraft* aircraft) {
    TcasAdvisoryReading r;
    const Tcas* t = aircraft ? aircraft->tcas() : nullptr;
    if (!t) return r;
    // The advisory is shown whenever raSet holds any entry; kind is copied as it stands,
    // independent of that test.
    r.advisory = !t->raSet.empty();
    r.kind = t->advisory;
    r.test = t->testActive;
    return r;
}
