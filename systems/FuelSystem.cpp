/*
 * Each update turns the simulator's tank gallons into pounds and derives the pump low-pressure
 * lights from quantity and bus power. It then sets each engine's tank selector in the simulator
 * when it differs from the chosen tank, reads the three level gauges, and eases the fuel
 * temperature toward outside air. Last, it turns the drop in the tanks into burn, splits that burn
 * between the engines by fuel flow, and reports the cautions. The order matters: previous pounds
 * are kept before new ones are written, and lights are set before the caution report reads them.
 * Panel toggles change pumps or crossfeed and stamp times that the lights and valve light measure
 * from.
 */
#include "systems/FuelSystem.h"

#include <algorithm>

#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "core/Units.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "systems/EicasDau.h"
#include "systems/Electric.h"

namespace {

// Section under which saveState and loadState keep the record, keyed "data".
constexpr const char* FUEL_SECTION = "737.Fuel";
// Token numbers are read as reals from the aircraft each update; the caution channel is passed to
// both EicasDau caution setters.
enum : int {
    CAUTION_CHANNEL_FUEL = 2,
    TOKEN_TANK2_GALLONS = 303,
    TOKEN_TANK1_GALLONS = 304,
    TOKEN_CENTRE_GALLONS = 305,
    TOKEN_WEIGHT_PER_GALLON = 306,
};

// Selector events for "all"; left, right and centre follow at the selector's value less one.
constexpr std::uint32_t SELECTOR_EVENT_BASE[2] = {65956, 66517};

// Shared by updateLights and chooseTanks, so a tank under 100 lb both lights its pumps and stops
// counting as a feed.
constexpr float PUMP_UNCOVERED_LB = 100.0f;  // below this a tank feeds no pump

}  // namespace

// Both selector variables are variable 388, with index 1 for engine 1 and 2 for engine 2; the
// level variables come in percent and update divides them by 100.
FuelSystem::FuelSystem(Aircraft* aircraft) : aircraft(aircraft) {
    variable525Var.init(525, "BOOL", 0);
    selector1Var.init(388, "ENUM", 1);
    selector2Var.init(388, "ENUM", 2);
    levelBVar.init(357, "PERCENT", 0);
    levelCVar.init(367, "PERCENT", 0);
    levelAVar.init(348, "PERCENT", 0);
}

// With no aircraft bound, the time is measured from 0.
std::uint32_t FuelSystem::msSince(std::int32_t stamp) const {
    return elapsedMs(aircraft ? aircraft->getTime() : 0, stamp);
}

// The table follows FuelPump order; any index outside 0..5 gives 0.
int FuelSystem::pumpBus(int pump) {
    static constexpr int BUS[FUEL_PUMPS] = {AC_TRANSFER_BUS_2, AC_MAIN_BUS_1, AC_TRANSFER_BUS_1,
                                            AC_MAIN_BUS_2,     AC_MAIN_BUS_2, AC_MAIN_BUS_1};
    return pump >= 0 && pump < FUEL_PUMPS ? BUS[pump] : 0;
}

// ---------------------------------------------------------------- update

void FuelSystem::update(Aircraft* a) {
    // Rebinding here keeps the getters and toggles, which use the member pointer, on the aircraft
    // last updated.
    aircraft = a;
    const std::int32_t now = a->getTime();
    const bool first = !firstUpdateDone;
    firstUpdateDone = true;

    // Only a fresh flight with no saved state sets its pumps: all on when startupMode is nonzero,
    // all off when it is 0. readSettings must already have run.
    if (first && !a->savedStatePresent)
        for (std::uint8_t& pump : pumps) pump = startupMode != 0;

    weightPerGallon = float(a->tokens.real(TOKEN_WEIGHT_PER_GALLON));
    // Previous pounds are taken before the new ones are written, so updateBurn sees exactly one
    // tick's change, e.g. 5000 lb falling to 4998 gives a 2 lb drop.
    tank1Previous = tank1Lb;
    tank2Previous = tank2Lb;
    centrePrevious = centreLb;
    tank1Gallons = a->tokens.real(TOKEN_TANK1_GALLONS);
    tank2Gallons = a->tokens.real(TOKEN_TANK2_GALLONS);
    centreGallons = a->tokens.real(TOKEN_CENTRE_GALLONS);
    // Pounds are gallons times weight per gallon, e.g. 1000 gal at 6.7 lb/gal gives 6700 lb.
    tank1Lb = float(weightPerGallon * tank1Gallons);
    tank2Lb = float(weightPerGallon * tank2Gallons);
    centreLb = float(weightPerGallon * centreGallons);

    // Lights use this tick's pounds and must precede reportCaution, which reads them.
    updateLights(a, now);
    updateSelectors(a);

    // Levels become fractions 0..1, which levelSteps turns into 0..20 gauge steps.
    levelA = float(levelAVar.read() / 100.0);
    levelB = float(levelBVar.read() / 100.0);
    levelC = float(levelCVar.read() / 100.0);

    updateTemperature(a, first);
    // Burn must come before updateFuelUsed, which splits burnThisTick.
    updateBurn();
    updateFuelUsed(a, now);
    reportCaution(a);

    // Set once, on the first tick whose time is not 0.
    if (!initialised && now != 0) initialised = true;
}

// With no battery bus power every light is dark. A main-tank light shows when its pump is off, the
// tank is under 100 lb, or the bus checked for it is dead. A centre light shows only while its
// pump is on.
void FuelSystem::updateLights(Aircraft* a, std::int32_t now) {
    if (!isBusPowered(a, BATTERY_BUS)) {
        std::fill(std::begin(lights), std::end(lights), std::uint8_t(0));
        return;
    }
    const bool bus2 = isBusPowered(a, AC_MAIN_BUS_1);
    const bool bus3 = isBusPowered(a, AC_MAIN_BUS_2);
    const bool centreLow = centreLb < PUMP_UNCOVERED_LB;
    // A centre pump just switched on shows low pressure until it is up to speed.
    lights[PUMP_CENTRE_L] = pumps[PUMP_CENTRE_L] && (centreLow || elapsedMs(now, centreLTime) < 1000 || !bus3);
    // E.g. switched on at 5000 ms, the light stays lit until now reaches 6000 ms.
    lights[PUMP_CENTRE_R] = pumps[PUMP_CENTRE_R] && (centreLow || elapsedMs(now, centreRTime) < 1000 || !bus2);
    lights[PUMP_TANK1_A] = !pumps[PUMP_TANK1_A] || tank1Lb < PUMP_UNCOVERED_LB || !bus3;
    lights[PUMP_TANK1_B] = !pumps[PUMP_TANK1_B] || tank1Lb < PUMP_UNCOVERED_LB || !bus2;
    lights[PUMP_TANK2_A] = !pumps[PUMP_TANK2_A] || tank2Lb < PUMP_UNCOVERED_LB || !bus2;
    lights[PUMP_TANK2_B] = !pumps[PUMP_TANK2_B] || tank2Lb < PUMP_UNCOVERED_LB || !bus3;
}

// A feeding centre tank takes both engines. Otherwise an open, powered crossfeed sends both
// engines to the only main tank that feeds; if both feed or neither does, each engine keeps its
// own side. Only LEFT, RIGHT and CENTRE are ever chosen.
void FuelSystem::chooseTanks(Aircraft* a, std::int32_t& engine1, std::int32_t& engine2) const {
    // A pump feeds when switched on and the bus from pumpBus is powered.
    auto feeding = [&](int pump) { return pumps[pump] && isBusPowered(a, pumpBus(pump)); };
    const bool centreFeeds =
        centreLb >= PUMP_UNCOVERED_LB && (feeding(PUMP_CENTRE_L) || feeding(PUMP_CENTRE_R));
    const bool tank1Feeds = tank1Lb >= PUMP_UNCOVERED_LB && (feeding(PUMP_TANK1_A) || feeding(PUMP_TANK1_B));
    const bool tank2Feeds = tank2Lb >= PUMP_UNCOVERED_LB && (feeding(PUMP_TANK2_A) || feeding(PUMP_TANK2_B));

    engine1 = TANK_SELECTOR_LEFT;
    engine2 = TANK_SELECTOR_RIGHT;
    if (centreFeeds) {
        engine1 = engine2 = TANK_SELECTOR_CENTRE;
    } else if (crossfeedOpen && isBusPowered(a, BATTERY_BUS)) {
        if (tank1Feeds && !tank2Feeds) engine1 = engine2 = TANK_SELECTOR_LEFT;
        if (tank2Feeds && !tank1Feeds) engine1 = engine2 = TANK_SELECTOR_RIGHT;
    }
}

// The selectors read back are what the simulator holds now, and that is what the record keeps.
void FuelSystem::updateSelectors(Aircraft* a) {
    engine1Selector = truncateToInt32(selector1Var.read());
    engine2Selector = truncateToInt32(selector2Var.read());
    std::int32_t wanted[2];
    chooseTanks(a, wanted[0], wanted[1]);
    // The simulator hears only of a change.
    const std::int32_t present[2] = {engine1Selector, engine2Selector};
    for (int e = 0; e < 2; ++e)
        if (present[e] != wanted[e]) sendSimKeyEvent(SELECTOR_EVENT_BASE[e] + std::uint32_t(wanted[e] - 1), 0);
}

// The first call starts at 5 °C for a fresh flight. Later ticks move the temperature a fraction dt
// × 0.0002 / max(levelB, 0.2) of the gap to static air temperature, so a fuller tank B changes
// more slowly.
void FuelSystem::updateTemperature(Aircraft* a, bool first) {
    if (first) {
        // A loaded flight keeps the temperature it saved.
        if (!a->savedStatePresent) fuelTemperature = 5.0f;
        tank1Previous = tank1Lb;
        tank2Previous = tank2Lb;
        return;
    }
    const float outside = staticAirTemperature(a);
    const float dt = float(a->getFrameTime()) * 0.001f;
    const float lowest = isEngineBurning(a, 1) ? -20.0f : -35.0f;
    // E.g. dt 1 s, levelB 0.5, outside -30 and fuel 10 give 1 × 0.0002 / 0.5 × (-40) = -0.016 °C.
    fuelTemperature += dt * 0.0002f / std::max(levelB, 0.2f) * (outside - fuelTemperature);
    // Engine 1 burning raises the floor from -35 to -20 °C; 60 °C is the ceiling.
    fuelTemperature = clampFloat(lowest, 60.0f, fuelTemperature);
}

// All three drops must lie in [0, 10) lb, or the tick counts no burn and totalBurned stays as it
// is. A NaN drop also fails the test. E.g. drops of 1.2, 1.1 and 0 give 2.3 lb.
void FuelSystem::updateBurn() {
    const float d[3] = {tank1Previous - tank1Lb, tank2Previous - tank2Lb, centrePrevious - centreLb};
    // A tank that rose (refuelling) or jumped by 10 lb or more was not burned from.
    burnThisTick = 0;
    for (float decrease : d)
        if (!(decrease >= 0.0f && decrease < 10.0f)) return;
    burnThisTick = d[0] + d[1] + d[2];
    totalBurned += burnThisTick;
}

// Burn is shared by each engine's part of the total flow, which includes the APU; the APU's part
// goes to no counter. E.g. 2000, 2000 and 200 pph with 4.2 lb burned add 2 lb to each engine. A
// total flow of 0 adds nothing.
void FuelSystem::updateFuelUsed(Aircraft* a, std::int32_t now) {
    const float flow1 = engineFuelFlowPph(a, 1);
    const float flow2 = engineFuelFlowPph(a, 2);
    Electric* electric = a->electric();
    const float total = flow1 + flow2 + (electric ? electric->apu.getFuelFlow() : 0.0f);
    if (total != 0.0f) {
        fuelUsed1 += burnThisTick * (flow1 / total);
        fuelUsed2 += burnThisTick * (flow2 / total);
    }

    // After RESET the used values show for 4 s and are zeroed on every tick from 2 s on. After
    // USED they show for 10 s. Otherwise the engine flows show.
    bool showUsed = false;
    if (resetShown) {
        const std::uint32_t since = elapsedMs(now, resetTime);
        if (since >= 2000) fuelUsed1 = fuelUsed2 = 0.0f;
        if (since >= 4000) resetShown = 0;
        showUsed = true;
    } else if (usedShown) {
        if (elapsedMs(now, usedTime) > 9999) usedShown = 0;
        showUsed = true;
    }
    flowShown1 = showUsed ? fuelUsed1 : flow1;
    flowShown2 = showUsed ? fuelUsed2 : flow2;
}

// With no DAU nothing is reported. The first caution needs both lights of one tank lit, and for
// the centre tank both centre pumps switched on too. The second caution needs any one light lit.
void FuelSystem::reportCaution(Aircraft* a) {
    EicasDau* dau = a->eicasDau();
    if (!dau) return;
    const bool centre = pumps[PUMP_CENTRE_L] && pumps[PUMP_CENTRE_R] && lights[PUMP_CENTRE_L] && lights[PUMP_CENTRE_R];
    const bool tank1 = lights[PUMP_TANK1_A] && lights[PUMP_TANK1_B];
    const bool tank2 = lights[PUMP_TANK2_A] && lights[PUMP_TANK2_B];
    dau->setCaution(CAUTION_CHANNEL_FUEL, centre || tank1 || tank2);
    dau->setCaution2(CAUTION_CHANNEL_FUEL, std::any_of(std::begin(lights), std::end(lights), [](std::uint8_t l) {
                         return l != 0;
                     }));
}

// ---------------------------------------------------------------- System slots

void FuelSystem::readSettings(Aircraft* a) {
    startupMode = a->readInt("Startup", "startupMode", 0);
    fuelInKg = a->readBool("Preferences", "fuelUseKg", false);
}

// 4 goes to each switched-on pump's bus, 2 to the battery bus while the crossfeed is open, and 1
// to the DC standby bus always.
void FuelSystem::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    for (int pump = 0; pump < FUEL_PUMPS; ++pump)
        if (pumps[pump]) loads.bus[pumpBus(pump)] += 4.0f;
    if (crossfeedOpen) loads.bus[BATTERY_BUS] += 2.0f;
    loads.bus[DC_STANDBY_BUS] += 1.0f;
}

void FuelSystem::saveState(FlightFileContext* context) {
    saveRecord<FuelSystemRecord>(context, FUEL_SECTION, "data", *this);
}

// r starts as the current record and is filled from the flight. Flags are forced to 0 or 1 before
// only the record part of this object is overwritten, so the variables and settings are kept.
void FuelSystem::loadState(FlightFileContext* context) {
    FuelSystemRecord r = *this;
    loadRecord(context, FUEL_SECTION, "data", r);
    // Switches are on or off, whatever a damaged flight holds.
    for (std::uint8_t& pump : r.pumps) pump = pump != 0;
    r.crossfeedOpen = r.crossfeedOpen != 0;
    r.usedShown = r.usedShown != 0;
    r.resetShown = r.resetShown != 0;
    static_cast<FuelSystemRecord&>(*this) = r;
}

// ---------------------------------------------------------------- IFuelSystem

float FuelSystem::getTank1Lb() { return tank1Lb; }
float FuelSystem::getTank2Lb() { return tank2Lb; }
float FuelSystem::getCentreLb() { return centreLb; }
float FuelSystem::getTank1Kg() { return tank1Lb * KG_PER_LB_F; }
float FuelSystem::getTank2Kg() { return tank2Lb * KG_PER_LB_F; }
float FuelSystem::getCentreKg() { return centreLb * KG_PER_LB_F; }

// With AC main bus 2 dead the gauge reads -60.
float FuelSystem::getFuelTemperature() {
    return isBusPowered(aircraft, AC_MAIN_BUS_2) ? fuelTemperature : -60.0f;
}

bool FuelSystem::isTank1PumpAOn() { return pumps[PUMP_TANK1_A]; }
bool FuelSystem::isTank1PumpBOn() { return pumps[PUMP_TANK1_B]; }
bool FuelSystem::isTank2PumpAOn() { return pumps[PUMP_TANK2_A]; }
bool FuelSystem::isTank2PumpBOn() { return pumps[PUMP_TANK2_B]; }
bool FuelSystem::isCentrePumpLOn() { return pumps[PUMP_CENTRE_L]; }
bool FuelSystem::isCentrePumpROn() { return pumps[PUMP_CENTRE_R]; }
// Main pumps take no time stamp; the centre toggles below do, to start their one-second light.
void FuelSystem::toggleTank1PumpA() { pumps[PUMP_TANK1_A] = !pumps[PUMP_TANK1_A]; }
void FuelSystem::toggleTank1PumpB() { pumps[PUMP_TANK1_B] = !pumps[PUMP_TANK1_B]; }
void FuelSystem::toggleTank2PumpA() { pumps[PUMP_TANK2_A] = !pumps[PUMP_TANK2_A]; }
void FuelSystem::toggleTank2PumpB() { pumps[PUMP_TANK2_B] = !pumps[PUMP_TANK2_B]; }

void FuelSystem::toggleCentrePumpL() {
    pumps[PUMP_CENTRE_L] = !pumps[PUMP_CENTRE_L];
    centreLTime = aircraft ? aircraft->getTime() : 0;
}

void FuelSystem::toggleCentrePumpR() {
    pumps[PUMP_CENTRE_R] = !pumps[PUMP_CENTRE_R];
    centreRTime = aircraft ? aircraft->getTime() : 0;
}

bool FuelSystem::isTank1PumpALowPressure() { return lights[PUMP_TANK1_A]; }
bool FuelSystem::isTank1PumpBLowPressure() { return lights[PUMP_TANK1_B]; }
bool FuelSystem::isTank2PumpALowPressure() { return lights[PUMP_TANK2_A]; }
bool FuelSystem::isTank2PumpBLowPressure() { return lights[PUMP_TANK2_B]; }
bool FuelSystem::isCentrePumpLLowPressure() { return lights[PUMP_CENTRE_L]; }
bool FuelSystem::isCentrePumpRLowPressure() { return lights[PUMP_CENTRE_R]; }
bool FuelSystem::isCrossfeedOpen() { return crossfeedOpen; }

// The stamp starts the three-second in-transit valve light.
void FuelSystem::toggleCrossfeed() {
    crossfeedOpen = !crossfeedOpen;
    crossfeedTime = aircraft ? aircraft->getTime() : 0;
}

// 0 is dark, 2 is in transit for 3000 ms after a toggle, and after that 1 is open and 0 is closed.
int FuelSystem::getCrossfeedValveLight() {
    if (!isBusPowered(aircraft, BATTERY_BUS)) return 0;
    if (msSince(crossfeedTime) < 3000) return 2;
    return crossfeedOpen ? 1 : 0;
}

// The 0.025 offset rounds to the nearest 0.05 step, e.g. 0.5 → 525 / 50 = 10 and 0.975 → 1000 / 50
// = 20. The result is clamped to 0..20 and is 0 unpowered.
int FuelSystem::levelSteps(float level) {
    if (!isBusPowered(aircraft, DC_STANDBY_BUS)) return 0;
    return std::clamp(truncateToInt32((double(level) + 0.025) * 1000.0) / 50, 0, 20);
}

int FuelSystem::getLevelStepsA() { return levelSteps(levelA); }
int FuelSystem::getLevelStepsB() { return levelSteps(levelB); }
int FuelSystem::getLevelStepsC() { return levelSteps(levelC); }
bool FuelSystem::isGaugePowered() { return isBusPowered(aircraft, DC_STANDBY_BUS); }
bool FuelSystem::isFuelInKg() { return fuelInKg; }
bool FuelSystem::isFuelFlowUsedShown() { return usedShown; }
bool FuelSystem::isFuelFlowResetShown() { return resetShown; }

// Choosing USED cancels RESET and starts the 10-second window.
void FuelSystem::selectFuelFlowUsed() {
    usedShown = 1;
    resetShown = 0;
    usedTime = aircraft ? aircraft->getTime() : 0;
}

// Choosing RESET cancels USED; the values are zeroed 2 s later.
void FuelSystem::selectFuelFlowReset() {
    resetShown = 1;
    usedShown = 0;
    resetTime = aircraft ? aircraft->getTime() : 0;
}

// These are lb/h normally, or lb used while USED or RESET shows.
float FuelSystem::getEngine1FuelFlowShownLb() { return flowShown1; }
float FuelSystem::getEngine2FuelFlowShownLb() { return flowShown2; }
float FuelSystem::getEngine1FuelFlowShownKg() { return flowShown1 * KG_PER_LB_F; }
float FuelSystem::getEngine2FuelFlowShownKg() { return flowShown2 * KG_PER_LB_F; }
