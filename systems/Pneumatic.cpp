/*
 * Simulates the bleed air, duct pressures, packs, cabin zone temperatures, window heat, probe heat
 * and wing anti-ice once per tick. update first copies what the other systems show into the
 * neighbours snapshot, then step runs the parts in a fixed order: bleed air, packs, zones, window
 * heat, probe heat. Bleed air runs before the packs, so duct pressures use the pack flows left by
 * the previous tick, while the packs use this tick's duct supply. All state lives in the two
 * record bases, which are saved and loaded as they stand.
 */
#include "systems/Pneumatic.h"

#include <algorithm>
#include <cmath>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "systems/EicasDau.h"
#include "systems/Electric.h"

namespace {

enum : int {
    SOUND_PNEUMATIC_CLICK = 47,
    SOUND_PACK_LEFT = 56,
    SOUND_PACK_RIGHT = 57,
    CAUTION_CHANNEL_AIR_CONDITIONING = 11,
    TOKEN_PITOT_HEAT = 13,
    TOKEN_WING_ANTI_ICE = 905,
};

enum : std::uint32_t {
    EVENT_PITOT_HEAT_ON = 66072,
    EVENT_PITOT_HEAT_OFF = 66073,
    EVENT_TOGGLE_WING_ANTI_ICE = 66337,
};

// A duct pressure moves 7 psi a second toward its target, and settles on it
// once within 0.2 psi.
constexpr float DUCT_SLEW_PSI_PER_S = 7.0f;
constexpr float DUCT_SNAP_PSI = 0.2f;
constexpr float PSI_PER_PACK_FLOW = 6.0f;
// The pack sound fades over one second, from silence (hundredths of a decibel).
constexpr std::uint32_t PACK_FADE_MS = 1000;
constexpr int PACK_SILENT = -10000;

constexpr float ZONE_RATE[ZONES] = {0.05f, 0.05f, 0.06f};  // per second

// Duct pressure from an engine's own bleed and across the open isolation valve.
float spool(float n1) { return (clampFloat(20, 75, n1) - 20) / 55; }
float ownSide(float n1) { return spool(n1) * 16 + 32; }
float crossSide(float n1) { return spool(n1) * 18 + 28; }

// Moves current by at most DUCT_SLEW_PSI_PER_S * dt toward target. At dt 0.05 that is 0.35 psi, so
// a duct at 30 psi aiming for 40 reads 30.35 after one tick.
void slewDuct(float& current, float target, float dt) {
    const float step = DUCT_SLEW_PSI_PER_S * dt;
    if (target > current) {
        if (current + step >= target || target - current < DUCT_SNAP_PSI)
            current = target;
        else
            current += step;
    } else {
        // Falling may pass the target by less than a step; the next tick rises onto it.
        if (current - target < DUCT_SNAP_PSI)
            current = target;
        else
            current -= step;
    }
    // Targets can go negative after the pack and starter deductions, so the duct is held at zero
    // or above.
    current = std::max(current, 0.0f);
}

// AUTO, and any value other than OFF or HIGH, gives normal flow 1.
int flowFor(std::int32_t selector) {
    if (selector == PACK_OFF) return 0;
    return selector == PACK_HIGH ? 2 : 1;
}

}  // namespace

// The pointer is kept for the panel methods, which read the clock and play sounds through it.
Pneumatic::Pneumatic(Aircraft* aircraft) : aircraft(aircraft) {
    // Until the first update reads them, the neighbours count as absent.
    neighbours.onGround = true;
}

// ---------------------------------------------------------------- update

void Pneumatic::update(Aircraft* a) {
    // step reads other systems only through the snapshot, so the snapshot must be filled first on
    // every tick.
    readNeighbours(a);
    step(a);
}

void Pneumatic::readNeighbours(Aircraft* a) {
    PneumaticNeighbours& n = neighbours;
    // The queries number engines from 1, and the snapshot arrays index them from 0.
    for (int e = 0; e < 2; ++e) {
        n.engineBurning[e] = isEngineBurning(a, e + 1);
        n.n1[e] = engineN1(a, e + 1);
        n.engineStarting[e] = isEngineStarting(a, e + 1);
    }
    n.apuRunning = isApuRunning(a);
    n.ias = indicatedAirspeed(a);
    n.sat = staticAirTemperature(a);
    n.onGround = isOnGround(a);
    n.flapAngle = flapAngle(a);
    n.exitOpen = isExitOpen(a);
    for (int bus = 0; bus < BUS_COUNT; ++bus) n.busPowered[bus] = isBusPowered(a, bus);
    n.pressureAutoFail = isPressureAutoFailLight(a);
    n.soundOn = a->simTables.isSoundOn();
}

void Pneumatic::step(Aircraft* a) {
    const PneumaticNeighbours& n = neighbours;
    const std::int32_t now = a->getTime();
    // Frame time comes in milliseconds and is turned into seconds. For example 50 ms gives dt
    // 0.05.
    const float dt = float(a->getFrameTime()) * 0.001f;
    firstUpdateDone = true;
    // The battery bus from the snapshot gates every panel light that checks powered.
    powered = busPowered(BATTERY_BUS);

    // The wing anti-ice switch drops out as the wheels leave the ground.
    if (!n.onGround && wasOnGround && wingAntiIceSwitch) {
        wingAntiIceSwitch = 0;
        // Stamping the time makes the valve light show in transit after the switch drops at
        // lift-off.
        wingAntiIceTime = now;
    }
    wasOnGround = n.onGround;

    // Once only: the clock may stand at 0 for a few ticks, and what the crew
    // sets meanwhile stays set.
    if (!started && !startupApplied && !a->savedStatePresent) applyStartup();
    // Set after the first step whether or not the startup was applied, so a saved state, or a
    // clock already past 0, never gets the startup switches later.
    startupApplied = true;

    updateBleedAir(dt);
    updatePacks(a, now);
    updateZones(dt);
    updateWindowHeat(a);
    updateProbeHeat(a);

    // The caution is only set when a DAU exists. It is lit by a dual bleed or by the
    // pressurisation's AUTO FAIL light.
    if (EicasDau* dau = a->eicasDau()) dau->setCaution(CAUTION_CHANNEL_AIR_CONDITIONING, dualBleed || n.pressureAutoFail);
    // started stays false while the clock reads 0. That holds off the probe heat events and keeps
    // the zones jumping straight to their start values.
    if (!started && now != 0) started = true;
}

void Pneumatic::applyStartup() {
    // startupMode comes from readSettings. Any value other than 0 or 1 is treated as engines
    // running, and switches a mode does not list keep their record defaults.
    switch (startupMode) {
        case 0:  // cold and dark
            probeHeatA = probeHeatB = 0;
            fan1Switch = fan2Switch = 0;
            packSelectorL = packSelectorR = PACK_OFF;
            isolationSelector = ISOLATION_OPEN;
            apuBleedSwitch = 0;
            bleed2Switch = bleed1Switch = 1;
            break;
        case 1:  // on the APU
            bleed1Switch = bleed2Switch = 0;
            apuBleedSwitch = 1;
            probeHeatA = probeHeatB = 0;
            break;
        default:  // engines running
            for (std::uint8_t& sw : windowHeatSwitch) sw = 1;
            probeHeatA = probeHeatB = 1;
            apuBleedSwitch = 0;
            bleed2Switch = bleed1Switch = 1;
            break;
    }
}

void Pneumatic::updateBleedAir(float dt) {
    const PneumaticNeighbours& n = neighbours;
    // An engine supplies bleed only while it is burning and its bleed switch is on. The APU
    // supplies it only while running with its bleed switch on.
    const bool e1 = n.engineBurning[0] && bleed1Switch;
    const bool e2 = n.engineBurning[1] && bleed2Switch;
    const bool apu = n.apuRunning && apuBleedSwitch;
    const bool bus12 = busPowered(SWITCHED_HOT_BATTERY_BUS);

    // With the valve closed, the left duct is fed by engine 1 or the APU and the right duct by
    // engine 2 alone.
    auto closeValve = [&] {
        leftDuctSupplied = e1 || apu;
        rightDuctSupplied = e2;
        isolationValveOpen = 0;
    };
    // The valve is motor-driven from the switched hot battery bus.
    auto openValve = [&] {
        // Without the switched hot battery bus, an open request falls back to the closed case.
        if (!bus12) return closeValve();
        isolationValveOpen = 1;
        leftDuctSupplied = rightDuctSupplied = e1 || apu || e2;
    };
    switch (isolationSelector) {
        case ISOLATION_CLOSE: closeValve(); break;
        case ISOLATION_AUTO:
            // AUTO closes the valve only while both engine bleeds are on and neither pack is off;
            // any other combination opens it.
            if (bleed1Switch && bleed2Switch && packSelectorL != PACK_OFF && packSelectorR != PACK_OFF)
                closeValve();
            else
                openValve();
            break;
        case ISOLATION_OPEN: openValve(); break;
        // A selector outside 0 to 2 leaves the valve and duct supply as the previous tick set
        // them.
        default: break;
    }
    apuBleedAvailable = apu;
    // Dual bleed needs the APU bleed switch plus bleed 1, or plus bleed 2 while the isolation
    // selector, not the valve itself, is off CLOSE.
    dualBleed = apuBleedSwitch && (bleed1Switch || (bleed2Switch && isolationSelector != ISOLATION_CLOSE));

    const bool open = isolationValveOpen;
    float left = 0;
    // The first matching case sets the target. For example, with the valve open and only engine 2
    // at N1 47.5, the left duct aims for crossSide 37 and the right duct for ownSide 40.
    if (e1 && (!open || e2))
        left = ownSide(n.n1[0]);
    else if (apu && (!open || e2))
        left = 40;
    else if (open && e1)
        left = apuBleedAvailable ? std::max(crossSide(n.n1[0]), 45.0f) : crossSide(n.n1[0]);
    else if (open && e2)
        left = crossSide(n.n1[1]);
    else if (open && apu)
        left = 38;
    float right = 0;
    if (e2 && (!open || e1 || apuBleedAvailable))
        right = ownSide(n.n1[1]);
    else if (open && e1)
        right = apuBleedAvailable ? std::max(crossSide(n.n1[0]), 40.0f) : crossSide(n.n1[0]);
    else if (open && e2)
        right = crossSide(n.n1[1]);
    else if (open && apu)
        right = 38;

    // Each unit of pack flow from the previous tick takes 6 psi off its duct. A pack on high flow
    // therefore costs 12 psi.
    left -= PSI_PER_PACK_FLOW * float(packFlowL);
    right -= PSI_PER_PACK_FLOW * float(packFlowR);

    // A starter takes its share from its own side, and from the other side
    // while the APU bleed is on; less at speed in the air.
    const bool fast = n.ias > 100 && !n.onGround;
    // For example, on the ground with the APU bleed on, an engine 2 start takes 17 psi off the
    // right duct and 10 psi off the left.
    const float own = fast ? 9 : 17;
    const float other = fast ? 5 : 10;
    for (int e = 0; e < 2; ++e) {
        if (!n.engineStarting[e]) continue;
        float& ownTarget = e == 0 ? left : right;
        float& otherTarget = e == 0 ? right : left;
        ownTarget -= own;
        if (apuBleedSwitch) otherTarget -= other;
    }

    slewDuct(ductPressureL, left, dt);
    slewDuct(ductPressureR, right, dt);
}

void Pneumatic::updatePacks(Aircraft* a, std::int32_t now) {
    const PneumaticNeighbours& n = neighbours;
    // Running means the pack is selected and its duct is fed. Comparing this with the previous
    // tick's flow finds the tick a pack starts or stops and stamps its time for the sound fade.
    const bool runL = packSelectorL != PACK_OFF && leftDuctSupplied;
    const bool ranL = packFlowL != 0 && leftDuctSupplied;
    if (runL && !ranL) packStartTimeL = now;
    if (ranL && !runL) packStopTimeL = now;
    const bool runR = packSelectorR != PACK_OFF && rightDuctSupplied;
    const bool ranR = packFlowR != 0 && rightDuctSupplied;
    if (runR && !ranR) packStartTimeR = now;
    if (ranR && !runR) packStopTimeR = now;

    // A single pack in flight runs high, with the flaps up or on APU bleed alone.
    const bool singlePackHigh =
        !n.onGround && (n.flapAngle == 0 || (!bleed1Switch && !bleed2Switch && apuBleedAvailable));
    // When one pack is off and singlePackHigh holds, the other pack is forced to flow 2, even with
    // its selector on AUTO.
    packFlowL = flowFor(packSelectorL);
    if (packSelectorR == PACK_OFF) {
        if (packSelectorL != PACK_OFF && singlePackHigh) packFlowL = 2;
        packFlowR = 0;
    } else {
        packFlowR = flowFor(packSelectorR);
        if (packSelectorL == PACK_OFF && singlePackHigh) packFlowR = 2;
    }
    // Both trip lights share one rule: on the ground, or with the flaps out below 180 kt.
    packTripL = packTripR = n.onGround || (n.flapAngle != 0 && n.ias < 180);

    updatePackSound(a, SOUND_PACK_LEFT, runL, now, packStartTimeL, packStopTimeL);
    updatePackSound(a, SOUND_PACK_RIGHT, runR, now, packStartTimeR, packStopTimeR);
}

// A pack fades in over a second after it starts and out over a second after it stops.
void Pneumatic::updatePackSound(Aircraft* a, int sound, bool running, std::int32_t now, std::int32_t startTime,
                                std::int32_t stopTime) {
    const int full = masterSoundVolume(a);
    int volume;
    if (running) {
        const std::uint32_t t = elapsedMs(now, startTime);
        // Volume climbs linearly from -10000 toward 0, for example to -5000 at 500 ms. Once a
        // second has passed it becomes the master volume.
        volume = t < PACK_FADE_MS ? int(t) * -PACK_SILENT / int(PACK_FADE_MS) + PACK_SILENT : full;
    } else {
        const std::uint32_t t = elapsedMs(now, stopTime);
        // The fade-out runs from 0 down to -10000, for example -2500 at 250 ms. At exactly 0 ms
        // since the stop it is the master volume.
        volume = t != 0 ? int(PACK_FADE_MS - std::min(t, PACK_FADE_MS)) * -PACK_SILENT / int(PACK_FADE_MS) + PACK_SILENT : full;
    }
    // The volume is only written while the simulator's sound is on and the value has changed.
    if (soundVolume(a, sound) != volume && neighbours.soundOn) setSoundVolume(a, sound, volume);
    if (running) {
        if (!isSoundPlaying(a, sound)) loopSound(a, sound, true);
    } else if (isSoundPlaying(a, sound) && elapsedMs(now, stopTime) > PACK_FADE_MS) {
        stopSound(a, sound);
    }
}

void Pneumatic::updateZones(float dt) {
    const float sat = neighbours.sat;
    const bool flowing = packFlowL != 0 || packFlowR != 0;
    if (!started) {
        // Before the start, zones jump to their selectors if any pack flows, or to the static air
        // temperature held within -10 to 30 °C.
        for (int i = 0; i < ZONES; ++i) zoneTemperature[i] = flowing ? zoneSelector[i] : clampFloat(-10, 30, sat);
    }
    float target[ZONES];
    float diff[ZONES];
    for (int i = 0; i < ZONES; ++i) target[i] = flowing ? zoneSelector[i] : sat;
    supplyDuctTemperature = flowing ? 60 : sat;
    for (int i = 0; i < ZONES; ++i) {
        // diff is taken before the move, and it also feeds the duct indicators on ticks when an
        // open exit resets the zones.
        diff[i] = target[i] - zoneTemperature[i];
        if (neighbours.exitOpen) {
            zoneTemperature[i] = sat;
            continue;
        }
        // Each tick closes dt * rate of the gap. For example, a 10 °C gap at dt 0.05 and rate 0.05
        // moves the zone by 0.025 °C. The reached test stops it landing past the target.
        const float moved = zoneTemperature[i] + diff[i] * dt * ZONE_RATE[i];
        const bool reached = diff[i] >= 0 ? moved >= target[i] : moved <= target[i];
        zoneTemperature[i] = reached ? target[i] : moved;
    }
    auto indicator = [](float zoneTarget, float zoneDiff) {
        // The target, held within 10 to 40 °C, maps to 0 to 100, and each degree of gap adds 2, up
        // to ±20. For example, target 22 with gap 5 gives 40 + 10 = 50.
        return clampFloat(0, 100, (clampFloat(10, 40, zoneTarget) - 10) / 30 * 100 + 2 * clampFloat(-10, 10, zoneDiff));
    };
    // The left indicator follows zone 2 (aft cabin) and the right follows zone 0 (cockpit).
    ductTemperatureL = indicator(target[2], diff[2]);
    ductTemperatureR = indicator(target[0], diff[0]);
}

void Pneumatic::updateWindowHeat(Aircraft* a) {
    // The simulator's wing anti-ice follows the valve as the last tick left it.
    const bool sim905 = a->tokens.integer(TOKEN_WING_ANTI_ICE) != 0;
    simToken905On = sim905;
    // The simulator offers only a toggle, so one is sent on each tick its state differs from the
    // valve.
    if (sim905 != (wingAntiIceValveOpen != 0)) sendSimKeyEvent(EVENT_TOGGLE_WING_ANTI_ICE, 0);
    for (int i = 0; i < WINDOW_HEATS; ++i)
        windowHeatPowered[i] = windowHeatSwitch[i] && busPowered(i % 2 == 0 ? AC_MAIN_BUS_1 : AC_MAIN_BUS_2);
}

void Pneumatic::updateProbeHeat(Aircraft* a) {
    const PneumaticNeighbours& n = neighbours;
    const bool simPitot = a->tokens.integer(TOKEN_PITOT_HEAT) != 0;
    simPitotHeatOn = simPitot;
    // Pitot heat events are held back until started, then sent only when the simulator's state
    // differs from the panel's.
    if (started) {
        const bool heat = (probeHeatA && busPowered(AC_MAIN_BUS_1)) || (probeHeatB && busPowered(AC_MAIN_BUS_2));
        if (heat && !simPitot) sendSimKeyEvent(EVENT_PITOT_HEAT_ON, 0);
        if (!heat && simPitot) sendSimKeyEvent(EVENT_PITOT_HEAT_OFF, 0);
    }
    // Bleed air from an engine at high power closes the wing anti-ice valve.
    bool highPower = false;
    // For example, a burning engine at N1 46 keeps the valve shut even with the switch on.
    for (int e = 0; e < 2; ++e) highPower = highPower || (n.engineBurning[e] && n.n1[e] > 45);
    wingAntiIceValveOpen = wingAntiIceSwitch && !highPower;
}
