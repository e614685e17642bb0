/*
 * Simulates the aircraft's electrical network, one tick per update. update first copies engine,
 * ground, autopilot and fuel readings into neighbours, then step advances the battery, ground
 * power, APU and generators, keeps the simulator's own battery and avionics switches in line with
 * the panel, and applies the configured startup state once. updateNetwork then works out from
 * sideSource, the panel switches and the TR voltages which of the 13 buses are powered. sumLoads
 * gathers each system's and display's demand and passes it down from the DC buses to the TRs, then
 * to the AC buses and the source feeding each side. Panel methods change sideSource and the switch
 * fields at once; the lights, meters and hum read what the last tick left, and the ElectricRecord
 * base is saved and loaded as one block.
 */
#include "systems/Electric.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Elapsed.h"
#include "core/SavedBlock.h"
#include "displays/IPanelElement.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "platform/os/Random.h"
#include "systems/EicasDau.h"

namespace {

// Sound, caution-channel and autopilot pitch-mode identifiers, used with the aircraft's sound and
// caution calls and compared with the pitch mode read from the autopilot.
enum : int {
    SOUND_ELECTRIC_CLICK = 46,
    SOUND_INSTRUMENT_HUM = 54,
    SOUND_RELAY = 55,
    CAUTION_CHANNEL_ELEC = 3,
    PITCH_MODE_GLIDE_SLOPE = 7,
};

// Key events sent through sendSimKeyEvent by syncSimulator.
enum : std::uint32_t {
    EVENT_TOGGLE_MASTER_BATTERY = 66241,
    EVENT_TOGGLE_AVIONICS = 66293,
};

// Indices into a->tokens that syncSimulator compares with the panel state.
enum : int { TOKEN_MASTER_BATTERY = 364, TOKEN_AVIONICS = 740 };

// A TR holds its DC bus only at 22 V or more.
constexpr float TR_ON_LINE_VOLTS = 22.0f;
// Amperes drawn on the AC side for one ampere delivered on the DC side, and back.
constexpr float AC_AMPS_PER_DC_AMP = 28.0f / 115.0f * 1.1f;
// As a worked number, 10 A taken from the battery bus through the static inverter counts as about
// 45 A, and 10 A on a TR counts as about 2.7 A on its AC bus.
constexpr float DC_AMPS_PER_AC_AMP = 115.0f / 28.0f * 1.1f;
// The hum fades in and out over half a second.
constexpr std::uint32_t HUM_FADE_MS = 500;
// The quietest volume of the hum ramp; updateHum moves the hum volume between this value and 0
// while it fades in or out.
constexpr int HUM_SILENT = -10000;

// updateNetwork sets a TR's voltage to either its nominal value or 0, so an unfed TR always fails
// this test, and a fed one passes while its nominal voltage is at least 22.
bool onLine(const PowerSource& tr) { return tr.voltage >= TR_ON_LINE_VOLTS; }

}  // namespace

// Each source is given this object so that it can read neighbours and the network state while it
// updates.
Electric::Electric(Aircraft* aircraft)
    : aircraft(aircraft),
      battery(this),
      gpu(this),
      apu(this),
      generator1(this, 1),
      generator2(this, 2),
      tr1(this),
      tr2(this),
      tr3(this) {
    // Until the first update reads them, the neighbours count as absent.
    neighbours.onGround = true;
    using platform::os::randomUpTo;
    // Each build draws its own meter readings, so two aircraft show slightly different values; a
    // draw of 20 gives 400.0.
    inverterFrequency = 398.0f + 0.1f * float(randomUpTo(40));
    inverterVoltage = 110.0f + 0.1f * float(randomUpTo(100));
    // TR nominal voltages start at 26 plus up to a few tenths per draw, which is always above the
    // 22 V on-line threshold.
    for (PowerSource* tr : {&tr1, &tr2, &tr3}) tr->nominalVoltage = 26.0f + 0.1f * float(randomUpTo(40));
    for (PowerSource* s : {static_cast<PowerSource*>(&gpu), static_cast<PowerSource*>(&apu),
                           static_cast<PowerSource*>(&generator1), static_cast<PowerSource*>(&generator2)})
        s->nominalVoltage = 110.0f + 0.1f * float(randomUpTo(100));
    // A frequency is drawn for every source, including the battery and the TRs, although only the
    // AC meter reads frequencies.
    for (PowerSource* s : {static_cast<PowerSource*>(&battery), static_cast<PowerSource*>(&gpu),
                           static_cast<PowerSource*>(&apu), static_cast<PowerSource*>(&generator1),
                           static_cast<PowerSource*>(&generator2), &tr1, &tr2, &tr3})
        s->frequency = 398.0f + 0.1f * float(randomUpTo(40));
    // Each bus is told its own index, which is also its slot in ElectricalLoads::bus.
    for (int i = 0; i < BUS_COUNT; ++i) buses[i].index = i;
    // The battery comes on line as built: only a change from that is stamped.
    batterySupplied = battery.isSupplying();
}

// ---------------------------------------------------------------- update

void Electric::update(Aircraft* a) {
    // The order matters: the sources and the network read neighbours during step, so the readings
    // must be fresh before it runs.
    readNeighbours(a);
    step(a);
}

// Only copies values; it makes no decisions, so the same readings hold for the whole tick.
void Electric::readNeighbours(Aircraft* a) {
    PowerNeighbours& n = neighbours;
    for (int e = 0; e < 2; ++e) {
        n.engineBurning[e] = isEngineBurning(a, e + 1);
        n.engineRunning[e] = isEngineRunning(a, e + 1);
    }
    n.onGround = isOnGround(a);
    n.parkingBrake = parkingBrake(a);
    n.groundSpeed = gpsGroundSpeed(a);
    n.staticAirTemperature = staticAirTemperature(a);
    n.pitchMode = autopilotPitchMode(a);
    n.apuBleedInUse = isApuBleedInUse(a);
    n.fuelTankSelector = engine1TankSelector(a);
    n.tank1Lb = tank1Lb(a);
    n.tank2Lb = tank2Lb(a);
    n.centreTankLb = centreTankLb(a);
}

// The order within step matters: sources update before the network is rebuilt from their
// availability, loads are summed from the new powered flags, and the caution is reported last.
void Electric::step(Aircraft* a) {
    // The one time stamp used for every on/off stamp made during this tick.
    const std::int32_t now = a->getTime();

    // Compared with the end of the last tick, so that a switch moved between
    // ticks is caught as well as a battery running flat.
    const bool wasSupplying = batterySupplied;
    battery.update(a);
    const bool supplying = battery.isSupplying();
    if (supplying && !wasSupplying) batteryOnTime = now;
    if (!supplying && wasSupplying) batteryOffTime = now;
    batterySupplied = supplying;
    gpu.update(a);
    apu.update(a);
    generator1.update(a);
    generator2.update(a);

    // Runs before the startup state and the network, so it compares the simulator's switches with
    // the panel as the last tick left them.
    syncSimulator(a);
    // Once only: the clock may stand at 0 for a few ticks, and what the crew
    // sets meanwhile stays set.
    if (!initialised && !startupApplied && !a->savedStatePresent) applyStartup(a);
    // Set even when saved state was present, so the startup state can never apply later in the
    // flight.
    startupApplied = true;

    // Decides which buses are powered and sums their loads before the buses run their own update.
    updateNetwork(a, now);
    for (PowerBus& bus : buses) bus.update();

    // Spring-loaded switches return to 0 once they have been held for 500 ms after the last
    // setSpringSwitch.
    for (int i = 0; i < SPRING_SWITCHES; ++i)
        if (switches[i] != 0 && elapsedMs(now, switchTimes[i]) >= 500) switches[i] = 0;

    // The galley sheds its load while any side hangs on the APU.
    auto galleySide = [](std::int32_t s) { return s == SIDE_GENERATOR || s == SIDE_GROUND_POWER; };
    // Galley power needs its switch and both sides on a generator or ground power; a side with no
    // source or on the APU sheds it, and the galley's 10 A per main bus disappears on the next
    // load sum.
    galleyPowered = galleySwitch && galleySide(sideSource[0]) && galleySide(sideSource[1]);

    reportCaution(a);
    // Stays false while the clock stands at 0, which keeps the startup check above open for those
    // ticks.
    if (now != 0) initialised = true;
}

void Electric::syncSimulator(Aircraft* a) {
    // The simulator keeps a master battery and an avionics switch of its own;
    // both follow the panel.
    if (battery.connected != (a->tokens.integer(TOKEN_MASTER_BATTERY) != 0))
        sendSimKeyEvent(EVENT_TOGGLE_MASTER_BATTERY, 0);
    // Unlike the battery, the avionics event is sent every tick the token reads 0, whatever the
    // panel shows.
    if (a->tokens.integer(TOKEN_AVIONICS) == 0) sendSimKeyEvent(EVENT_TOGGLE_AVIONICS, 0);
    // An engine whose burning and running flags disagree gets an engine event, once per tick until
    // the two agree.
    for (int e = 0; e < 2; ++e)
        if (neighbours.engineBurning[e] != neighbours.engineRunning[e]) sendEngineEvent(a, e + 1);
}

// startupMode comes from readSettings; any value other than 0, 1 or 2 leaves every switch as
// built.
void Electric::applyStartup(Aircraft* a) {
    switch (startupMode) {
        case 0:  // cold and dark
            battery.guardOpen = true;
            battery.setConnected(false);
            generator1.setConnected(false);
            generator2.setConnected(false);
            galleySwitch = false;
            sideSource[0] = sideSource[1] = SIDE_NONE;
            break;
        // The APU is forced straight into its running state with full speed and EGT, and updated
        // again here because step updated it before this point; both sides then take the APU
        // generator.
        case 1:  // on the APU
            battery.guardOpen = false;
            battery.setConnected(true);
            generator1.setConnected(false);
            generator2.setConnected(false);
            apu.n = apu.maximumN;
            apu.switchOffTime = LONG_AGO;
            apu.runningTime = LONG_AGO;
            apu.egt = apu.egtCeiling;
            apu.apuSwitch = APU_SWITCH_ON;
            apu.state = APU_RUNNING;
            apu.update(a);
            sideSource[0] = sideSource[1] = SIDE_APU;
            galleySwitch = false;
            break;
        // Both sides are set to their generators; if an engine is not yet producing power,
        // updateNetwork drops that side again in the same tick.
        case 2:  // engines running
            battery.guardOpen = false;
            battery.setConnected(true);
            generator1.setConnected(true);
            generator2.setConnected(true);
            galleySwitch = true;
            sideSource[0] = sideSource[1] = SIDE_GENERATOR;
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- network

bool Electric::isSideSourceAvailable(int side) {
    // side is 0 or 1; a side with no source or an unknown value reads as unavailable.
    switch (sideSource[side]) {
        case SIDE_GENERATOR: return generator(side).isAvailable();
        case SIDE_APU: return apu.isGeneratorAvailable();
        // Ground power feeds only while its contactor is actually closed.
        case SIDE_GROUND_POWER: return gpu.isAvailable() && gpu.connected;
        default: return false;
    }
}

// Returns the same object that isSideSourceAvailable checks, or null for SIDE_NONE, so callers
// must test the result.
PowerSource* Electric::sideSourceObject(int side) {
    switch (sideSource[side]) {
        case SIDE_GENERATOR: return &generator(side);
        case SIDE_APU: return &apu;
        case SIDE_GROUND_POWER: return &gpu;
        default: return nullptr;
    }
}

// Rebuilds every powered flag from scratch each tick from sideSource, the switches and the TRs, so
// a bus remembers nothing of its last state.
void Electric::updateNetwork(Aircraft* a, std::int32_t now) {
    // A source that went away drops its side at once.
    for (int side = 0; side < 2; ++side)
        if (sideSource[side] != SIDE_NONE && !isSideSourceAvailable(side)) sideSource[side] = SIDE_NONE;
    // From here on, side1 and side2 mean "this AC side has a live source".
    const bool side1 = sideSource[0] != SIDE_NONE;
    const bool side2 = sideSource[1] != SIDE_NONE;

    // Each side's generator bus and main bus live and die together.
    buses[AC_GENERATOR_BUS_1].powered = buses[AC_MAIN_BUS_1].powered = side1;
    buses[AC_GENERATOR_BUS_2].powered = buses[AC_MAIN_BUS_2].powered = side2;

    // With one side lost, the transfer buses change over to the other.
    busTransfer = batterySwitch && !(side1 && side2);
    buses[AC_TRANSFER_BUS_1].powered = busTransfer ? side1 || side2 : side1;
    buses[AC_TRANSFER_BUS_2].powered = busTransfer ? side1 || side2 : side2;

    // TR 1 and TR 2 hang on the transfer buses, and TR 3 on AC main bus 2, as the bus enum notes.
    tr1.voltage = buses[AC_TRANSFER_BUS_1].powered ? tr1.nominalVoltage : 0.0f;
    tr2.voltage = buses[AC_TRANSFER_BUS_2].powered ? tr2.nominalVoltage : 0.0f;
    tr3.voltage = buses[AC_MAIN_BUS_2].powered ? tr3.nominalVoltage : 0.0f;
    const bool tr1On = onLine(tr1), tr2On = onLine(tr2), tr3On = onLine(tr3);
    // The FMC runs from the TRs alone: the battery by itself does not power it.
    fmcPowered = tr1On || tr2On || tr3On;

    // The cross-tie opens for a glide-slope approach so that a single failure
    // cannot take both DC buses.
    dcCrossTie = (tr3On && neighbours.pitchMode != PITCH_MODE_GLIDE_SLOPE) || !batterySwitch;

    // The charger is live when either generator bus 1 or main bus 2 is powered, and it keeps the
    // hot battery bus up even with the battery flat.
    chargerPowered = buses[AC_GENERATOR_BUS_1].powered || buses[AC_MAIN_BUS_2].powered;
    buses[HOT_BATTERY_BUS].powered = chargerPowered || battery.isSupplying();
    buses[SWITCHED_HOT_BATTERY_BUS].powered = buses[HOT_BATTERY_BUS].powered && battery.connected;
    // TR 3 can hold the battery bus without the battery switch.
    buses[BATTERY_BUS].powered = buses[SWITCHED_HOT_BATTERY_BUS].powered || tr3On;

    // DC bus 1 needs TR 1 or the cross-tie to another TR; DC bus 2 is fed by TR 2 or TR 3 directly
    // and by TR 1 only through the cross-tie.
    buses[DC_BUS_1].powered = tr1On || (dcCrossTie && (tr2On || tr3On));
    buses[DC_BUS_2].powered = tr2On || tr3On || (dcCrossTie && tr1On);

    standbyOnBattery = false;
    PowerBus& acStandby = buses[AC_STANDBY_BUS];
    PowerBus& dcStandby = buses[DC_STANDBY_BUS];
    // 1 (OFF) falls to the default case along with any other value.
    switch (standbyPowerSwitch) {
        case 0:  // AUTO: the battery takes over the standby buses in flight
            if (buses[AC_TRANSFER_BUS_1].powered) {
                acStandby.powered = true;
                dcStandby.powered = buses[DC_BUS_1].powered;
            } else if (!neighbours.onGround && buses[BATTERY_BUS].powered) {
                acStandby.powered = dcStandby.powered = true;
                standbyOnBattery = true;
            } else {
                acStandby.powered = dcStandby.powered = false;
            }
            break;
        case 2: {  // BAT
            const bool hot = buses[HOT_BATTERY_BUS].powered;
            // BAT overrides the battery bus set above: it follows the hot battery bus, and the TR
            // 3 path no longer counts.
            buses[BATTERY_BUS].powered = hot;
            acStandby.powered = dcStandby.powered = hot;
            standbyOnBattery = hot;
            break;
        }
        default:  // OFF
            acStandby.powered = dcStandby.powered = false;
            break;
    }

    // Must follow every powered flag above, since sumLoads drops loads on dead buses and routes
    // standby loads by standbyOnBattery.
    sumLoads(a);

    const bool anyTr = tr1On || tr2On || tr3On;
    const bool dcPower = anyTr || battery.isSupplying();
    onBatteryOnly = !anyTr && battery.isSupplying();
    // Stamps only on a change, so the on and off times keep the moment of the last switch-over,
    // which updateHum uses for its fade.
    if (dcPower != dcPowerAvailable) (dcPower ? dcPowerOnTime : dcPowerOffTime) = now;
    dcPowerAvailable = dcPower;
    // Stamps when the AC standby bus's powered flag differs from the flag it kept as
    // poweredLastTick.
    if (acStandby.powered != acStandby.poweredLastTick) (acStandby.powered ? bus6OnTime : bus6OffTime) = now;

    // Runs after dcPowerAvailable is updated so that a change this tick starts its fade from now.
    updateHum(a, now);
}

// Charges at the missing amount, held between 5 and 40: 2 short gives 5, 100 short gives 40, and a
// full battery gives 0.
float Electric::chargeCurrent() const {
    if (battery.isFull()) return 0;
    return std::clamp(battery.capacity - battery.charge, 5.0f, 40.0f);
}

// Converts the charger's DC output to AC draw; it goes on generator bus 1 when that is live, and
// otherwise onto the ground power unit directly.
void Electric::addChargerDraw(float dcAmps) {
    const float acAmps = dcAmps * AC_AMPS_PER_DC_AMP;
    if (buses[AC_GENERATOR_BUS_1].powered)
        buses[AC_GENERATOR_BUS_1].load += acAmps;
    else
        gpu.addLoad(acAmps);
}

// Loads flow in a fixed order: users, then standby buses, then TRs and charger, then AC buses,
// then generator buses, then the side sources. Each stage adds into totals the next stage reads,
// so reordering drops load.
void Electric::sumLoads(Aircraft* a) {
    for (PowerBus& bus : buses) bus.load = 0;
    tr1.setLoad(0);
    tr2.setLoad(0);
    tr3.setLoad(0);

    ElectricalLoads loads{};
    // Every system in a slot reports, including this one, which adds the galley through
    // addElectricalLoad.
    for (int slot = 0; slot < SYSTEM_SLOTS; ++slot)
        if (System* s = a->system(slot)) s->addElectricalLoad(a, loads);
    for (int slot = 0; slot < DISPLAY_SLOTS; ++slot)
        if (IPanelElement* d = a->display(slot)) d->addElectricalLoad(a, loads);
    // A dead DC bus carries nothing, whatever its users claim.
    if (!buses[DC_BUS_1].powered) loads.bus[DC_BUS_1] = 0;
    if (!buses[DC_BUS_2].powered) loads.bus[DC_BUS_2] = 0;
    // Each bus's load now holds only what its own users asked for; the feeds added below stack on
    // top of that.
    for (int i = 0; i < BUS_COUNT; ++i) buses[i].load += loads.bus[i];

    generator1.setLoad(0);
    generator2.setLoad(0);
    battery.setLoad(0);
    apu.setLoad(0);
    gpu.setLoad(0);

    PowerBus& acStandby = buses[AC_STANDBY_BUS];
    PowerBus& dcStandby = buses[DC_STANDBY_BUS];
    PowerBus& batteryBus = buses[BATTERY_BUS];
    PowerBus& hotBus = buses[HOT_BATTERY_BUS];
    // The standby loads go either to the battery bus, through the inverter factor for AC, or back
    // onto transfer bus 1 and DC bus 1, which feed them otherwise.
    if (standbyOnBattery) {
        // The static inverter feeds the AC standby bus from the battery bus.
        if (acStandby.powered) batteryBus.load += acStandby.load * DC_AMPS_PER_AC_AMP;
        if (dcStandby.powered) batteryBus.load += dcStandby.load;
    } else {
        buses[AC_TRANSFER_BUS_1].load += acStandby.load;
        buses[DC_BUS_1].load += dcStandby.load;
    }

    const bool tr1On = onLine(tr1), tr2On = onLine(tr2), tr3On = onLine(tr3);
    if (tr1On || tr2On || tr3On) {
        // With TR 3 on line it carries the battery bus, so the battery is not drained.
        if (tr3On) tr3.addLoad(batteryBus.load);
        if (chargerPowered) {
            const float c = chargeCurrent();
            // A negative load means charging; getDcAmps shows it as a positive reading.
            battery.setLoad(-c);
            addChargerDraw(hotBus.load + c);
        }
        const float dc1 = buses[DC_BUS_1].load, dc2 = buses[DC_BUS_2].load;
        // With the cross-tie open each DC bus stays on its own TR, and DC bus 2 falls to TR 3 when
        // TR 2 is off.
        if (!dcCrossTie) {
            if (tr1On) tr1.addLoad(dc1);
            if (tr2On)
                tr2.addLoad(dc2);
            else
                tr3.addLoad(dc2);
        } else if (tr1On && tr2On) {
            // With the tie closed and both TRs on line they share equally: DC 1 at 10 A and DC 2
            // at 6 A puts 8 A on each.
            tr1.addLoad((dc1 + dc2) * 0.5f);
            tr2.addLoad((dc1 + dc2) * 0.5f);
        } else if (tr1On) {
            tr1.addLoad(dc1 + dc2);
        } else if (tr2On) {
            tr2.addLoad(dc1 + dc2);
        } else {
            tr3.addLoad(dc1 + dc2);
        }
    } else {
        // With no TR on line, the battery bus and the switched hot bus fold into the hot battery
        // bus, which the battery or the charger then carries.
        if (batteryBus.powered) hotBus.load += batteryBus.load;
        if (buses[SWITCHED_HOT_BATTERY_BUS].powered) hotBus.load += buses[SWITCHED_HOT_BATTERY_BUS].load;
        if (!chargerPowered) {
            battery.setLoad(hotBus.load);
        } else {
            // On its own the charger lets the battery sag to 26 V before it
            // tops it up to 27.9 V again.
            if (battery.voltage <= 26.0f)
                charging = true;
            else if (battery.voltage >= 27.9f)
                charging = false;
            const float c = charging ? chargeCurrent() : 0.0f;
            battery.setLoad(-c);
            addChargerDraw(hotBus.load + c);
        }
    }

    // TR loads become AC draw on the bus feeding each TR, and only after every TR load above is
    // final.
    if (buses[AC_TRANSFER_BUS_1].powered) buses[AC_TRANSFER_BUS_1].load += tr1.load * AC_AMPS_PER_DC_AMP;
    if (buses[AC_TRANSFER_BUS_2].powered) buses[AC_TRANSFER_BUS_2].load += tr2.load * AC_AMPS_PER_DC_AMP;
    if (buses[AC_MAIN_BUS_2].powered) buses[AC_MAIN_BUS_2].load += tr3.load * AC_AMPS_PER_DC_AMP;

    PowerBus& gen1Bus = buses[AC_GENERATOR_BUS_1];
    PowerBus& gen2Bus = buses[AC_GENERATOR_BUS_2];
    // Main bus loads, which now include TR 3, are added to their generator bus before the transfer
    // buses are added.
    if (gen1Bus.powered) gen1Bus.load += buses[AC_MAIN_BUS_1].load;
    if (gen2Bus.powered) gen2Bus.load += buses[AC_MAIN_BUS_2].load;
    const float transfer1 = buses[AC_TRANSFER_BUS_1].load, transfer2 = buses[AC_TRANSFER_BUS_2].load;
    // With the transfer active, both transfer loads go to whichever generator bus is live, trying
    // bus 1 first.
    if (!busTransfer) {
        if (gen1Bus.powered) gen1Bus.load += transfer1;
        if (gen2Bus.powered) gen2Bus.load += transfer2;
    } else if (gen1Bus.powered) {
        gen1Bus.load += transfer1 + transfer2;
    } else if (gen2Bus.powered) {
        gen2Bus.load += transfer1 + transfer2;
    }

    // A side with no source has no object, so its bus load is charged to nobody.
    if (PowerSource* s = sideSourceObject(0)) s->addLoad(gen1Bus.load);
    if (PowerSource* s = sideSourceObject(1)) s->addLoad(gen2Bus.load);
}

// Fades the instrument hum in over HUM_FADE_MS once DC power comes on and out once it goes. A
// quarter of the way through, 250 ms, gives -5000 going either way.
void Electric::updateHum(Aircraft* a, std::int32_t now) {
    int volume;
    if (dcPowerAvailable) {
        if (!isSoundPlaying(a, SOUND_INSTRUMENT_HUM)) loopSound(a, SOUND_INSTRUMENT_HUM, false);
        const std::uint32_t since = elapsedMs(now, dcPowerOnTime);
        // After the fade-in it follows the master volume.
        volume = since < HUM_FADE_MS ? int(since) * -HUM_SILENT / int(HUM_FADE_MS) + HUM_SILENT : masterSoundVolume(a);
    } else {
        const std::uint32_t since = elapsedMs(now, dcPowerOffTime);
        // Once the fade-out is over the sound is stopped and no volume is set.
        if (since > HUM_FADE_MS) {
            if (isSoundPlaying(a, SOUND_INSTRUMENT_HUM)) stopSound(a, SOUND_INSTRUMENT_HUM);
            return;
        }
        volume = int(since) * HUM_SILENT / int(HUM_FADE_MS);
    }
    // The volume is set only when the sound is on and the value differs from the current one.
    if (a->simTables.isSoundOn() && volume != soundVolume(a, SOUND_INSTRUMENT_HUM))
        setSoundVolume(a, SOUND_INSTRUMENT_HUM, volume);
}

// Without an EICAS DAU nothing is reported.
void Electric::reportCaution(Aircraft* a) {
    EicasDau* dau = a->eicasDau();
    if (!dau) return;
    // The electrical caution shows with the standby switch at OFF or any of the four AC bus off
    // lights lit; those lights need DC power, the switch test does not.
    dau->setCaution(CAUTION_CHANNEL_ELEC, standbyPowerSwitch == 1 || isBus4OffLight() || isBus5OffLight() ||
                                              isBus0OffLight() || isBus1OffLight());
    // The second caution flag on this channel is cleared each tick.
    dau->setCaution2(CAUTION_CHANNEL_ELEC, false);
}

// ---------------------------------------------------------------- System slots

void Electric::readSettings(Aircraft* a) {
    battery.readSettings(a);
    // Missing settings give mode 0, cold and dark.
    startupMode = a->readInt("Startup", "startupMode", 0);
}

void Electric::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    // The flag comes from step, which also needs the galley switch on.
    if (!galleyPowered) return;
    loads.bus[AC_MAIN_BUS_1] += 10.0f;
    loads.bus[AC_MAIN_BUS_2] += 10.0f;
}

// The record is written as one raw block, then each source, the TRs and every bus under its own
// key; loadState reads them in the same order.
void Electric::saveState(FlightFileContext* context) {
    saveRecord<ElectricRecord>(context, ELECTRIC_SECTION, "mainData", *this);
    battery.saveState(context);
    gpu.saveState(context);
    apu.saveState(context);
    generator1.saveState(context);
    generator2.saveState(context);
    tr1.saveBase(context, "tr.1");
    tr2.saveBase(context, "tr.2");
    tr3.saveBase(context, "tr.3");
    for (PowerBus& bus : buses) bus.saveState(context);
}

void Electric::loadState(FlightFileContext* context) {
    // r starts as a copy of the live values, and the saved block is read over it.
    ElectricRecord r = *this;
    loadRecord(context, ELECTRIC_SECTION, "mainData", r);
    // Positions from a damaged flight are kept inside what the panel can show.
    for (std::int32_t& position : r.switches) position = std::clamp<std::int32_t>(position, 0, 2);
    for (std::int32_t& source : r.sideSource) source = std::clamp<std::int32_t>(source, SIDE_NONE, SIDE_GROUND_POWER);
    r.standbyPowerSwitch = std::clamp<std::int32_t>(r.standbyPowerSwitch, 0, 2);
    r.dcMeterSelector = std::clamp<std::int32_t>(r.dcMeterSelector, 0, 5);
    r.acMeterSelector = std::clamp<std::int32_t>(r.acMeterSelector, 0, 5);
    // The clamped record replaces the whole ElectricRecord base in one assignment.
    static_cast<ElectricRecord&>(*this) = r;
    battery.loadState(context);
    // The change detection goes on from the battery as it was saved.
    batterySupplied = battery.isSupplying();
    gpu.loadState(context);
    apu.loadState(context);
    generator1.loadState(context);
    generator2.loadState(context);
    tr1.loadBase(context, "tr.1");
    tr2.loadBase(context, "tr.2");
    tr3.loadBase(context, "tr.3");
    for (PowerBus& bus : buses) bus.loadState(context);
}

// ---------------------------------------------------------------- panel

void Electric::click() { playSound(aircraft, SOUND_ELECTRIC_CLICK, true); }
// The relay sound plays only when a side's source actually changes.
void Electric::relay() { playSound(aircraft, SOUND_RELAY, true); }

IBattery* Electric::getBattery() { return &battery; }
IGpu* Electric::getGpu() { return &gpu; }
IGenerator* Electric::getGenerator1() { return &generator1; }
IGenerator* Electric::getGenerator2() { return &generator2; }
IApu* Electric::getApu() { return &apu; }

// Annunciators follow the same flag that every off light requires.
bool Electric::isAnnunciatorPowerAvailable() { return dcPowerAvailable; }
bool Electric::isOnBatteryOnly() { return onBatteryOnly; }
bool Electric::isBus2Powered() { return buses[AC_MAIN_BUS_1].powered; }
bool Electric::isBus3Powered() { return buses[AC_MAIN_BUS_2].powered; }
bool Electric::isBus10Powered() { return buses[BATTERY_BUS].powered; }
bool Electric::isBus6Powered() { return buses[AC_STANDBY_BUS].powered; }

bool Electric::isBatteryOn() { return batterySwitch; }
// The battery switch only enters the network through busTransfer, the cross-tie and the BAT
// standby position; the battery itself reads its own connection.
void Electric::setBattery(bool on) { batterySwitch = on; }
void Electric::toggleBattery() { batterySwitch = !batterySwitch; }
bool Electric::isBatteryGuardOpen() { return batteryGuardOpen; }

void Electric::toggleBatteryGuard() {
    batteryGuardOpen = !batteryGuardOpen;
    // Closing the guard pushes the switch on.
    if (!batteryGuardOpen && !batterySwitch) batterySwitch = true;
    click();
}

bool Electric::isStandbyGuardOpen() { return standbyGuardOpen; }

void Electric::toggleStandbyGuard() {
    standbyGuardOpen = !standbyGuardOpen;
    // Closing the standby guard returns the switch to AUTO.
    if (!standbyGuardOpen) standbyPowerSwitch = 0;
    click();
}

int Electric::getStandbyPowerSwitch() { return standbyPowerSwitch; }

void Electric::incStandbyPowerSwitch() {
    // The standby switch stays within 0..2, without a click.
    if (standbyPowerSwitch < 2) ++standbyPowerSwitch;
}

void Electric::decStandbyPowerSwitch() {
    if (standbyPowerSwitch > 0) --standbyPowerSwitch;
}

// Stamps the time so that step can return the switch to 0 after 500 ms; which is not checked, so
// callers pass a SpringSwitch value.
void Electric::setSpringSwitch(int which, int position) {
    switches[which] = position;
    switchTimes[which] = aircraft->getTime();
}

// Position 1 trips the generator off its side, and 2 connects it only when the generator is
// available; 0 and a refused 2 only move the switch.
void Electric::setGeneratorSwitch(int side, int position) {
    if (position < 0 || position > 2) return;
    setSpringSwitch(side == 0 ? GEN1_SWITCH : GEN2_SWITCH, position);
    Generator& g = generator(side);
    if (position == 1) {
        g.setConnected(false);
        if (sideSource[side] == SIDE_GENERATOR) {
            sideSource[side] = SIDE_NONE;
            relay();
        }
    } else if (position == 2 && g.isAvailable()) {
        g.setConnected(true);
        // The relay sounds only if the side was not already on its generator.
        if (sideSource[side] != SIDE_GENERATOR) relay();
        sideSource[side] = SIDE_GENERATOR;
    }
}

// Position 1 removes the APU from this side, and 2 puts it on when its generator is available; the
// APU is marked connected at any valid position.
void Electric::setApuGeneratorSwitch(int side, int position) {
    if (position < 0 || position > 2) return;
    setSpringSwitch(side == 0 ? APU_GEN1_SWITCH : APU_GEN2_SWITCH, position);
    apu.setConnected(true);
    if (position == 1) {
        if (sideSource[side] == SIDE_APU) {
            sideSource[side] = SIDE_NONE;
            relay();
        }
    } else if (position == 2 && apu.isGeneratorAvailable()) {
        // In flight the APU generator may carry one side only.
        if (!neighbours.onGround && sideSource[1 - side] == SIDE_APU) return;
        if (sideSource[side] != SIDE_APU) relay();
        sideSource[side] = SIDE_APU;
    }
}

int Electric::getGen1Switch() { return switches[GEN1_SWITCH]; }
int Electric::getGen2Switch() { return switches[GEN2_SWITCH]; }
void Electric::setGen1Switch(int position) { setGeneratorSwitch(0, position); }
void Electric::setGen2Switch(int position) { setGeneratorSwitch(1, position); }
int Electric::getApuGen1Switch() { return switches[APU_GEN1_SWITCH]; }
int Electric::getApuGen2Switch() { return switches[APU_GEN2_SWITCH]; }
void Electric::setApuGen1Switch(int position) { setApuGeneratorSwitch(0, position); }
void Electric::setApuGen2Switch(int position) { setApuGeneratorSwitch(1, position); }
int Electric::getGroundPowerSwitch() { return switches[GROUND_POWER_SWITCH]; }

// Position 1 disconnects ground power from both sides at once, and 2 puts it on both sides
// together.
void Electric::setGroundPowerSwitch(int position) {
    if (position < 0 || position > 2) return;
    setSpringSwitch(GROUND_POWER_SWITCH, position);
    if (position == 1) {
        gpu.setConnected(false);
        if (sideSource[0] == SIDE_GROUND_POWER || sideSource[1] == SIDE_GROUND_POWER) {
            relay();
            for (std::int32_t& s : sideSource)
                if (s == SIDE_GROUND_POWER) s = SIDE_NONE;
        }
    } else if (position == 2 && gpu.isAvailable()) {
        gpu.setConnected(true);
        // Without the battery on line the contactor stays open: nothing changes.
        if (!gpu.connected) return;
        // The relay sounds unless both sides were already on ground power.
        if (sideSource[0] != SIDE_GROUND_POWER || sideSource[1] != SIDE_GROUND_POWER) relay();
        sideSource[0] = sideSource[1] = SIDE_GROUND_POWER;
    }
}

bool Electric::isGalleyPowerOn() { return galleySwitch; }
void Electric::toggleGalleyPower() { galleySwitch = !galleySwitch; }

// Lit only at OFF and only while DC power is available.
bool Electric::isStandbyPowerOffLight() { return standbyPowerSwitch == 1 && dcPowerAvailable; }
bool Electric::isBus4OffLight() { return !buses[AC_TRANSFER_BUS_1].powered && dcPowerAvailable; }
bool Electric::isBus5OffLight() { return !buses[AC_TRANSFER_BUS_2].powered && dcPowerAvailable; }
bool Electric::isBus0OffLight() { return !buses[AC_GENERATOR_BUS_1].powered && dcPowerAvailable; }
bool Electric::isBus1OffLight() { return !buses[AC_GENERATOR_BUS_2].powered && dcPowerAvailable; }

// The generator can power its side but is not the side's source.
bool Electric::isGen1OffBusLight() {
    return generator1.isAvailable() && sideSource[0] != SIDE_GENERATOR && dcPowerAvailable;
}

bool Electric::isGen2OffBusLight() {
    return generator2.isAvailable() && sideSource[1] != SIDE_GENERATOR && dcPowerAvailable;
}

// Lit when the APU generator is ready and neither side uses it.
bool Electric::isApuGenOffBusLight() {
    return apu.isGeneratorAvailable() && sideSource[0] != SIDE_APU && sideSource[1] != SIDE_APU &&
           dcPowerAvailable;
}

int Electric::getDcMeterSelector() { return dcMeterSelector; }

// Selectors stay within 0..5; the click sounds only when the position moves.
void Electric::incDcMeterSelector() {
    if (dcMeterSelector >= 5) return;
    ++dcMeterSelector;
    click();
}

void Electric::decDcMeterSelector() {
    if (dcMeterSelector <= 0) return;
    --dcMeterSelector;
    click();
}

int Electric::getAcMeterSelector() { return acMeterSelector; }

void Electric::incAcMeterSelector() {
    if (acMeterSelector >= 5) return;
    ++acMeterSelector;
    click();
}

void Electric::decAcMeterSelector() {
    if (acMeterSelector <= 0) return;
    --acMeterSelector;
    click();
}

// ---------------------------------------------------------------- meters

float Electric::standbyDcVolts() const {
    float sum = 0;
    int count = 0;
    if (onLine(tr1)) {
        sum += tr1.voltage;
        ++count;
    }
    if (dcCrossTie && onLine(tr2)) {
        sum += tr2.voltage;
        ++count;
    }
    // TR 3 joins only if fewer than two TRs are already counted.
    if (dcCrossTie && onLine(tr3) && count < 2) {
        sum += tr3.voltage;
        ++count;
    }
    return count ? sum / float(count) : 0.0f;
}

float Electric::getDcVolts() {
    // The battery position reads the battery itself, powered or not.
    if (dcMeterSelector == 2) return battery.voltage;
    if (!dcPowerAvailable) return 0;
    // Position 0 reads the standby bus, 1 the battery bus, and 3 to 5 TRs 1 to 3, even when they
    // are off line.
    switch (dcMeterSelector) {
        case 0:
            if (standbyOnBattery) return battery.voltage;
            return buses[DC_STANDBY_BUS].powered ? standbyDcVolts() : 0.0f;
        case 1:
            if (!buses[BATTERY_BUS].powered) return 0;
            // The battery bus shows TR 3 when it is holding the bus, and the battery otherwise.
            return onLine(tr3) ? tr3.voltage : battery.voltage;
        case 3: return tr1.voltage;
        case 4: return tr2.voltage;
        case 5: return tr3.voltage;
        default: return 0;
    }
}

float Electric::getDcAmps() {
    // Charging at 40 A sets the battery load to -40, which reads as +40 here; a disconnected
    // battery reads 0.
    if (dcMeterSelector == 2) return battery.connected ? -battery.load : 0.0f;
    if (!dcPowerAvailable) return 0;
    switch (dcMeterSelector) {
        case 3: return onLine(tr1) ? tr1.load : 0.0f;
        case 4: return onLine(tr2) ? tr2.load : 0.0f;
        case 5: return onLine(tr3) ? tr3.load : 0.0f;
        default: return 0;
    }
}

// May return null when both sides are without a source.
PowerSource* Electric::standbyFeed() {
    // With the transfer active the standby bus hangs on whichever side is left.
    if (busTransfer && sideSource[1] != SIDE_NONE) return sideSourceObject(1);
    if (sideSource[0] != SIDE_NONE) return sideSourceObject(0);
    return sideSourceObject(1);
}

float Electric::getAcFrequency() {
    if (!dcPowerAvailable) return 0;
    // Position 0 reads the standby bus, 1 ground power, 2 generator 1, 3 the APU, 4 generator 2
    // and 5 the static inverter; each source reads 0 unless it is available.
    switch (acMeterSelector) {
        case 0: {
            if (standbyOnBattery) return inverterFrequency;
            PowerSource* feed = buses[AC_STANDBY_BUS].powered ? standbyFeed() : nullptr;
            return feed ? feed->frequency : 0.0f;
        }
        case 1: return gpu.isAvailable() ? gpu.frequency : 0.0f;
        case 2: return generator1.isAvailable() ? generator1.frequency : 0.0f;
        case 3: return apu.isGeneratorAvailable() ? apu.frequency : 0.0f;
        case 4: return generator2.isAvailable() ? generator2.frequency : 0.0f;
        case 5: return standbyOnBattery ? inverterFrequency : 0.0f;
        default: return 0;
    }
}

// Same positions as the frequency meter, but a source's voltage is shown without checking that it
// is available.
float Electric::getAcVolts() {
    if (!dcPowerAvailable) return 0;
    switch (acMeterSelector) {
        case 0: {
            if (standbyOnBattery) return inverterVoltage;
            PowerSource* feed = buses[AC_STANDBY_BUS].powered ? standbyFeed() : nullptr;
            return feed ? feed->voltage : 0.0f;
        }
        case 1: return gpu.voltage;
        case 2: return generator1.voltage;
        case 3: return apu.voltage;
        case 4: return generator2.voltage;
        case 5: return standbyOnBattery ? inverterVoltage : 0.0f;
        default: return 0;
    }
}

bool Electric::isAuxSwitchOn() { return auxSwitch; }
void Electric::toggleAuxSwitch() { auxSwitch = !auxSwitch; }
// These times are stamped by updateNetwork and step when the matching state changes; they start as
// LONG_AGO or 0 as the record sets them.
std::int32_t Electric::getBus6PowerOnTime() { return bus6OnTime; }
std::int32_t Electric::getBus6PowerOffTime() { return bus6OffTime; }
std::int32_t Electric::getBatteryPowerOnTime() { return batteryOnTime; }
std::int32_t Electric::getBatteryPowerOffTime() { return batteryOffTime; }
std::int32_t Electric::getDcPowerOnTime() { return dcPowerOnTime; }
std::int32_t Electric::getDcPowerOffTime() { return dcPowerOffTime; }
