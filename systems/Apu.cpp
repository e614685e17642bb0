/*
 * Runs the auxiliary power unit once per tick. update() turns switch moves, detected against
 * switchLast, into start or run-down, then hands off by state to stepStarting, stepRunning or
 * stepRunningDown. It then clamps the speed n, updates the exhaust temperature and updates the low
 * oil pressure light. Times are module milliseconds from the aircraft clock, compared through
 * elapsedMs. Burned fuel builds up in fuelBurned and is taken from the simulator's tank once it
 * reaches a pound. All of this state is the ApuRecord base, which is saved after the PowerSource
 * base record.
 */
#include "systems/Apu.h"

#include <algorithm>
#include <cmath>

#include "core/Elapsed.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "platform/os/Random.h"
#include "systems/Electric.h"

namespace {

// Sound numbers given to the PowerSource sound helpers for the start, run and run-down noises.
enum : int { SOUND_APU_START = 51, SOUND_APU_RUN = 52, SOUND_APU_RUN_DOWN = 53 };

// 390 °C plus randomUpTo(20), so each unit peaks at a slightly different exhaust temperature.
float drawEgtCeiling() { return 390.0f + float(platform::os::randomUpTo(20)); }

}  // namespace

Apu::Apu(Electric* owner) : PowerSource(owner) {
    egtCeiling = drawEgtCeiling();
    connected = true;
}

// Gives 0 while there is no owner or aircraft, so switch times stamped before the aircraft exists
// read as time 0.
std::int32_t Apu::moduleTime() const { return owner && owner->aircraft ? owner->aircraft->getTime() : 0; }

bool Apu::isGeneratorAvailable() {
    // On the ground the generator's field needs the battery on line.
    return voltage >= 100.0f && owner && (!owner->neighbours.onGround || owner->battery.connected);
}

float Apu::getGeneratorLoad() { return load; }
int Apu::getApuSwitch() { return apuSwitch; }

// Positions outside OFF..START are ignored. switchOffTime is stamped only when the switch enters
// or leaves OFF: ON to START keeps it, OFF to ON restamps it. switchMovedTime is stamped on any
// change, and stepStarting waits 5 s from it.
void Apu::setApuSwitch(int position) {
    if (position < APU_SWITCH_OFF || position > APU_SWITCH_START) return;
    const std::int32_t now = moduleTime();
    if ((position == APU_SWITCH_OFF) != (apuSwitch == APU_SWITCH_OFF)) switchOffTime = now;
    if (position != apuSwitch) switchMovedTime = now;
    apuSwitch = position;
}

// Stops at START without calling setApuSwitch, so no time is stamped at the end of travel.
void Apu::incApuSwitch() {
    if (apuSwitch < APU_SWITCH_START) setApuSwitch(apuSwitch + 1);
}

void Apu::decApuSwitch() {
    if (apuSwitch > APU_SWITCH_OFF) setApuSwitch(apuSwitch - 1);
}

float Apu::getN() { return n; }

// Five minutes after the switch went to OFF the gauge reads 0, whatever egt still holds.
float Apu::getEgt() {
    if (apuSwitch == APU_SWITCH_OFF && elapsedMs(moduleTime(), switchOffTime) > 300000) return 0;
    return egt;
}

float Apu::getFuelFlow() { return fuelFlow; }
bool Apu::isLowOilPressureLight() { return lowOilPressureLight; }

// Selector 6 is the centre tank, 2 is tank 1, 3 is tank 2 and 1 is any tank. Any other selector
// reports fuel only until the owner is initialised.
bool Apu::hasFuel() const {
    const PowerNeighbours& w = owner->neighbours;
    switch (w.fuelTankSelector) {
        case 6: return w.centreTankLb > 0;
        case 2: return w.tank1Lb > 0;
        case 3: return w.tank2Lb > 0;
        case 1: return w.tank1Lb > 0 || w.tank2Lb > 0 || w.centreTankLb > 0;
        default: return !owner->initialised;
    }
}

// Either ground power or the battery, connected at 22 V or more, can turn the starter.
bool Apu::hasStartPower() const {
    const Gpu& gpu = owner->gpu;
    const Battery& battery = owner->battery;
    return (gpu.connected && gpu.voltage >= 22.0f) || (battery.connected && battery.voltage >= 22.0f);
}

// Unlike the fuel-starved path in stepRunning, this also swaps the sounds to the run-down noise.
void Apu::runDown(Aircraft* aircraft) {
    state = APU_RUNNING_DOWN;
    stopSound(aircraft, SOUND_APU_START);
    stopSound(aircraft, SOUND_APU_RUN);
    playSound(aircraft, SOUND_APU_RUN_DOWN, false);
}

void Apu::update(Aircraft* aircraft) {
    const std::int32_t now = aircraft->getTime();
    // Frame time comes in milliseconds; dt is in seconds, so every rate below is per second.
    const float dt = float(aircraft->getFrameTime()) * 0.001f;

    fuelAvailable = hasFuel();
    const bool startPower = hasStartPower();

    // Switch moves since the last tick.
    if (apuSwitch == APU_SWITCH_START && switchLast != APU_SWITCH_START) {
        // A start is taken only when the unit isn't already running and has start power. From
        // RUNNING_DOWN it restarts from the current n.
        if (state != APU_RUNNING && startPower) {
            startTime = now;
            state = APU_STARTING;
            playSound(aircraft, SOUND_APU_START, true);
            stopSound(aircraft, SOUND_APU_RUN_DOWN);
            stopSound(aircraft, SOUND_APU_RUN);
        }
    } else if (apuSwitch == APU_SWITCH_OFF && switchLast != APU_SWITCH_OFF) {
        // With the speed already at 0 there is nothing to run down, so the unit goes straight to
        // OFF.
        state = n > 0 ? APU_RUNNING_DOWN : APU_OFF;
        stopSound(aircraft, SOUND_APU_START);
        stopSound(aircraft, SOUND_APU_RUN);
        if (state == APU_RUNNING_DOWN) playSound(aircraft, SOUND_APU_RUN_DOWN, false);
    }
    // START is spring-loaded back to ON.
    if (apuSwitch == APU_SWITCH_START && elapsedMs(now, startTime) >= 500) setApuSwitch(APU_SWITCH_ON);

    if (state == APU_STARTING || state == APU_RUNNING) {
        const bool batterySupplying = owner->battery.isSupplying();
        // Running down when there is no fuel above 30 % speed, or when the battery isn't supplying
        // once the unit is at full speed. During the start, losing start power below 95 % also
        // runs it down.
        if ((!fuelAvailable && n > 30.0f) || (!batterySupplying && n >= maximumN))
            runDown(aircraft);
        else if (state == APU_STARTING && !startPower && n <= 95.0f)
            runDown(aircraft);
    }

    fuelFlow = 0;
    // Worked out before the step functions, so fuelFlow stays 0 on the tick the start ends. That
    // tick's state is still STARTING.
    if (state == APU_RUNNING) fuelFlow = connected && voltage >= 22.0f ? 400.0f : 350.0f;

    // APU_OFF falls to the default and holds the generator at 0 V.
    switch (state) {
        case APU_STARTING: stepStarting(aircraft, now, dt); break;
        case APU_RUNNING_DOWN: stepRunningDown(aircraft, dt); break;
        case APU_RUNNING: stepRunning(aircraft, now, dt); break;
        default: voltage = 0; break;
    }

    n = std::clamp(n, 0.0f, maximumN);
    // Runs after the clamp, so the temperature law never sees n outside 0..maximumN.
    stepEgt(now, dt);
    // Stored only after the edge handling, so each switch move triggers start or run-down once.
    switchLast = apuSwitch;
    stepLowOilPressureLight(now);
}

// Starter timing: 5 s wait, then 3 % at 8 %/s (0.375 s), 11 % at 7 %/s (1.6 s), 71 % at 4.8 %/s
// (14.8 s) and 10 % at 4 %/s (2.5 s). That is about 24 s in all, which matches the 24000 ms sound
// threshold below.
void Apu::stepStarting(Aircraft* aircraft, std::int32_t now, float dt) {
    voltage = 0;
    // The starter waits for the ECU after the switch moved.
    if (elapsedMs(now, switchMovedTime) < 5000) return;
    if (n < 95.0f) {
        float rate = 4.0f;
        if (n < 3.0f)
            rate = 8.0f;
        else if (n < 14.0f)
            rate = 7.0f;
        else if (n < 85.0f)
            rate = 4.8f;
        n += rate * dt;
    } else {
        // Swaps to the run loop when the start ends, unless the run loop is already playing within
        // 24 s of the start.
        if (!(isSoundPlaying(aircraft, SOUND_APU_RUN) && elapsedMs(now, startTime) < 24000)) {
            loopSound(aircraft, SOUND_APU_RUN, false);
            stopSound(aircraft, SOUND_APU_START);
        }
        state = APU_RUNNING;
        runningTime = now;
    }
    // After 24 s the start noise gives way to the run loop even if the unit is still spinning up.
    if (!isSoundPlaying(aircraft, SOUND_APU_RUN) && elapsedMs(now, startTime) >= 24000) {
        loopSound(aircraft, SOUND_APU_RUN, false);
        stopSound(aircraft, SOUND_APU_START);
    }
    if (!isSoundPlaying(aircraft, SOUND_APU_START) && !isSoundPlaying(aircraft, SOUND_APU_RUN))
        loopSound(aircraft, SOUND_APU_RUN, false);
}

// The generator holds nominal voltage until n drops below 95 %. OFF is set only when n was already
// 0 or less at entry, so one more decrement follows and update's clamp returns it to 0. From 100 %
// the run-down takes about 2.5 + 2 + 2.5 + 1.7 + 5 ≈ 13.7 s.
void Apu::stepRunningDown(Aircraft* aircraft, float dt) {
    voltage = n >= 95.0f ? nominalVoltage : 0.0f;
    if (n <= 0) state = APU_OFF;
    float rate = 4.0f;
    if (n > 70.0f)
        rate = 12.0f;
    else if (n > 50.0f)
        rate = 10.0f;
    else if (n > 30.0f)
        rate = 8.0f;
    else if (n > 20.0f)
        rate = 6.0f;
    n -= rate * dt;
    if (isSoundPlaying(aircraft, SOUND_APU_RUN)) stopSound(aircraft, SOUND_APU_RUN);
    if (isSoundPlaying(aircraft, SOUND_APU_START)) stopSound(aircraft, SOUND_APU_START);
}

// The generator stays at 0 V for 7 s after runningTime while n climbs at 8 %/s. At 400 lb/h
// fuelBurned gains about 0.111 lb/s, so a tank is drawn on roughly every 9 s.
void Apu::stepRunning(Aircraft* aircraft, std::int32_t now, float dt) {
    // This changes state without swapping the sounds; stepRunningDown stops the running noises on
    // the next tick.
    if (!fuelAvailable) {
        state = APU_RUNNING_DOWN;
        return;
    }
    // The generator comes on line once the unit has settled at speed.
    if (elapsedMs(now, runningTime) >= 7000) {
        voltage = nominalVoltage;
    } else {
        if (n < maximumN) n += 8.0f * dt;
        voltage = 0;
    }
    fuelBurned += fuelFlow / 3600.0f * dt;
    if (fuelBurned >= 1.0f) takeFuelFromTank(aircraft);
    if (!isSoundPlaying(aircraft, SOUND_APU_START) && !isSoundPlaying(aircraft, SOUND_APU_RUN))
        loopSound(aircraft, SOUND_APU_RUN, false);
}

// Every selector other than 6 and 3 draws from tank 1, including selector 1 (any tank). fuelBurned
// is cleared even when no data or too little fuel let it be taken.
void Apu::takeFuelFromTank(Aircraft* aircraft) {
    SimAircraftData* data = aircraft->simTables.userAircraft();
    if (data) {
        double* tank = &data->tank1Quantity;
        if (owner->neighbours.fuelTankSelector == 6)
            tank = &data->centreTankQuantity;
        else if (owner->neighbours.fuelTankSelector == 3)
            tank = &data->tank2Quantity;
        // The simulator's own unit: the pound count goes in as it is.
        if (double(fuelBurned) <= *tank) *tank -= fuelBurned;
    }
    fuelBurned = 0;
}

// While starting, the temperature rises linearly from air temperature s to s+30 over 0–14 % speed,
// then to the ceiling at full speed, and never falls. Example: s 15, ceiling 400, max 100, n 57
// gives 45 + 43/86 × 355 ≈ 222.5 °C.
void Apu::stepEgt(std::int32_t now, float dt) {
    const float s = owner->neighbours.staticAirTemperature;
    const float c = egtCeiling;
    const float w = egt;
    if (state == APU_STARTING) {
        if (n < 14.0f)
            egt = std::max(w, s + 30.0f * n / 14.0f);
        else
            egt = std::max(w, s + 30.0f + (n - 14.0f) / (maximumN - 14.0f) * (c - s - 30.0f));
        return;
    }

    // Steady target in proportion to speed. x adds 40 for bleed use, 40 for generator load and 75
    // for the first 4 s of running.
    const float t = s + (c - s) * n / maximumN;
    float x = 0;
    if (owner->neighbours.apuBleedInUse) x += 40.0f;
    if (isGeneratorAvailable() && load > 0) x += 40.0f;
    if (state == APU_RUNNING && elapsedMs(now, runningTime) < 4000) x += 75.0f;
    const bool running = state == APU_RUNNING;
    const bool runningDown = state == APU_RUNNING_DOWN;
    // Below 100 °C a stopped unit cools slowly toward the outside air.
    const bool slowCooling = w < 100.0f && w > s + 1.0f;

    // During run-down above target + 5 it falls at 60 °C/s, or at 0.5 °C/s once below 100 °C,
    // never below the air.
    if (runningDown && w > t + 5.0f) {
        egt = slowCooling ? std::max(s, w - 0.5f * dt) : w - 60.0f * dt;
    } else if (w > t + x && !running && w >= 150.0f) {
        egt = w - 50.0f * dt;
    } else if (n < maximumN || w < 150.0f) {
        if ((state == APU_OFF || runningDown) && slowCooling)
            egt = std::max(s, w - 0.5f * dt);
        else
            egt = t;
    } else if (running && x > 0 && w < t + x) {
        egt = std::min(t + x, w + 20.0f * dt);
    } else if (running && w > t + x) {
        egt = w - 10.0f * dt;
    } else if (runningDown) {
        egt = t;
    }
}

// On when the switch is on below 40 % speed with DC power. Off when DC power goes, when the unit
// reaches 40 % with the switch on, or 5 minutes after the switch went to OFF.
void Apu::stepLowOilPressureLight(std::int32_t now) {
    const bool dcPower = owner->dcPowerAvailable;
    const bool switchOn = apuSwitch != APU_SWITCH_OFF;
    if (!lowOilPressureLight) {
        if (switchOn && n < 40.0f && dcPower) lowOilPressureLight = true;
    } else if (!dcPower || (n >= 40.0f && switchOn) ||
               (!switchOn && elapsedMs(now, switchOffTime) > 300000)) {
        lowOilPressureLight = false;
    }
}

// The base record comes first under its own key, then the APU record in the electric section.
void Apu::saveState(FlightFileContext* context) {
    saveBase(context, "apuDataBase");
    saveRecord<ApuRecord>(context, ELECTRIC_SECTION, "apuData", *this);
}

void Apu::loadState(FlightFileContext* context) {
    loadBase(context, "apuDataBase");
    ApuRecord r = *this;
    loadRecord(context, ELECTRIC_SECTION, "apuData", r);
    // Clamps the switch positions and state into their enum ranges, so a damaged file can't leave
    // the switch logic out of range.
    r.apuSwitch = std::clamp<std::int32_t>(r.apuSwitch, APU_SWITCH_OFF, APU_SWITCH_START);
    r.switchLast = std::clamp<std::int32_t>(r.switchLast, APU_SWITCH_OFF, APU_SWITCH_START);
    r.state = std::clamp<std::int32_t>(r.state, APU_OFF, APU_RUNNING);
    // The speed law divides by the maximum: a damaged one keeps the unit's own.
    if (!(r.maximumN > 14.0f)) r.maximumN = maximumN;
    // Clamped against the possibly restored maximum, so a speed above a loaded maximum is cut to
    // it.
    r.n = std::clamp(r.n, 0.0f, r.maximumN);
    static_cast<ApuRecord&>(*this) = r;
    // Every unit runs a little differently after a reload.
    egtCeiling = drawEgtCeiling();
}
