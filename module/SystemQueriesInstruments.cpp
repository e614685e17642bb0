/*
 * Each function finds one system through the Aircraft pointer and copies what a display reads from
 * it, or hands back a default-built value, false or 0 when the aircraft or that system is missing.
 * Engine and IRS lookups go through two local helpers that map number 1 and 2 to the first and
 * second unit, so any other number reads like an empty slot. The keypad entry calls forward to a
 * unit only when one is found. No state is kept between calls.
 */
#include "module/SystemQueriesInstruments.h"

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "systems/Adc.h"
#include "systems/FuelSystem.h"
#include "systems/Irs.h"
#include "systems/JetEngine.h"

namespace {

// Maps 1 to engine1 and 2 to engine2; any other number, such as 0 or 3, gives null, which every
// caller treats as an absent engine.
JetEngine* instrumentEngine(const Aircraft* aircraft, int number) {
    if (!aircraft) return nullptr;
    return number == 1 ? aircraft->engine1() : number == 2 ? aircraft->engine2() : nullptr;
}

Irs* irsUnit(const Aircraft* aircraft, int unit) {
    if (!aircraft) return nullptr;
    return unit == 1 ? aircraft->irs1() : unit == 2 ? aircraft->irs2() : nullptr;
}

}  // namespace

EngineGauges engineGauges(const Aircraft* aircraft, int number) {
    JetEngine* e = instrumentEngine(aircraft, number);
    // No engine: every gauge keeps its zero default.
    if (!e) return {};
    // The braces fill EngineGauges in member order (n1, n2, egt, oil pressure, oil temperature,
    // vibration), so a reorder of the struct silently swaps dials.
    return {e->getN1(), e->getN2(), e->getEgt(), e->getOilPressure(), e->getOilTemperature(), e->vibration};
}

bool isFuelShownInKg(const Aircraft* aircraft) {
    FuelSystem* f = aircraft ? aircraft->fuelSystem() : nullptr;
    // Reads false with no fuel system, so an absent system reads as pounds.
    return f && f->isFuelInKg();
}

float shownFuelFlow(const Aircraft* aircraft, int number) {
    FuelSystem* f = aircraft ? aircraft->fuelSystem() : nullptr;
    if (!f || (number != 1 && number != 2)) return 0.0f;
    // The unit follows the same flag isFuelShownInKg reports, so the shown flow and its unit label
    // agree.
    if (f->isFuelInKg()) return number == 1 ? f->getEngine1FuelFlowShownKg() : f->getEngine2FuelFlowShownKg();
    return number == 1 ? f->getEngine1FuelFlowShownLb() : f->getEngine2FuelFlowShownLb();
}

bool fmsFullN1Limit(const Aircraft* aircraft, float& limit) {
    Fms* fms = aircraft ? aircraft->fms() : nullptr;
    if (!fms) return false;
    // limit is written only on the true path; on false the caller's value is left as it was.
    limit = fms->getN1Limit2();
    return true;
}

bool isAirDataInvalid(const Aircraft* aircraft) {
    const Adc* adc = aircraft ? aircraft->adc() : nullptr;
    // Set either with no air data computer or while clearedEachUpdate is non-zero.
    return !adc || adc->clearedEachUpdate != 0;
}

IrsReadout irsReadout(const Aircraft* aircraft, int unit) {
    Irs* irs = irsUnit(aircraft, unit);
    // No unit: the defaults give selector 0 and every invalid flag set.
    if (!irs) return {};
    IrsReadout r;
    r.state = std::int32_t(irs->state);
    r.modeSelector = irs->getModeSelector();
    r.positionInvalid = irs->isPositionInvalid();
    r.headingInvalid = irs->isHeadingInvalid();
    r.groundSpeedInvalid = irs->isGroundSpeedInvalid();
    r.trueTrack = irs->trueTrack;
    r.groundSpeed = irs->groundSpeed;
    r.latitude = irs->latitude;
    r.longitude = irs->longitude;
    r.windDirection = irs->windDirection;
    r.windSpeed = irs->windSpeed;
    r.trueHeading = irs->trueHeading;
    r.alignSecondsLeft = irs->getAlignSecondsLeft();
    return r;
}

int irsModeSelector(const Aircraft* aircraft, int unit) {
    Irs* irs = irsUnit(aircraft, unit);
    // An absent unit, or a unit number other than 1 or 2, reads IRS_MODE_OFF.
    return irs ? irs->getModeSelector() : IRS_MODE_OFF;
}

void enterIrsLatitude(Aircraft* aircraft, int unit, double degrees) {
    // Entries for a missing unit are dropped without any report.
    if (Irs* irs = irsUnit(aircraft, unit)) irs->setEnteredLatitude(degrees);
}

void enterIrsLongitude(Aircraft* aircraft, int unit, double degrees) {
    if (Irs* irs = irsUnit(aircraft, unit)) irs->setEnteredLongitude(degrees);
}

void enterIrsAttitudeHeading(Aircraft* aircraft, int unit, float degrees) {
    if (Irs* irs = irsUnit(aircraft, unit)) irs->setAttitudeHeading(degrees);
}

IrsWind irs1Wind(const Aircraft* aircraft) {
    const Irs* irs = irsUnit(aircraft, 1);
    if (!irs) return {};
    // Always unit 1; the braces follow IrsWind's member order: valid, direction, speed, heading.
    return {irs->windValid, irs->windDirection, irs->windSpeed, irs->trueHeading};
}

bool simTemperatureAt(const Aircraft* aircraft, double latitude, double longitude, double altitude, float& celsius) {
    // With a null aircraft the short-circuit skips temperatureAt, and celsius is left as it was.
    return aircraft && aircraft->simTables.temperatureAt(latitude, longitude, altitude, celsius);
}
