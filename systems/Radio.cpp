/*
 * Runs the radio panel on each update. The two halves refresh from the simulator first. Then side
 * 1's power gates a simulator token, the three mirrored switches are reconciled by key events, the
 * transponder state is written through FSUIPC when that is enabled, and the simulator's radio
 * failures follow the halves' failed flags. updatePower sets those flags from two DC buses, so
 * update uses the flags from the last power pass. Panel switches are plain fields changed by the
 * IRadio calls and saved as a packed 47-byte block plus a separate transponder mode key.
 */
#include "systems/Radio.h"

#include "core/Elapsed.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "platform/fsuipc/FsuipcClient.h"
#include "systems/Electric.h"

namespace {

enum : std::uint32_t {
    EVENT_66463 = 66463,
    EVENT_66464 = 66464,
    EVENT_LINKED_SWITCHES = 66466,
    EVENT_881_SWITCH = 66478,
};

enum : int {
    TOKEN_354 = 354,
    TOKEN_874 = 874,
    TOKEN_876 = 876,
    TOKEN_881 = 881,
    TOKEN_RADIOS_FAILED_331 = 273,
    TOKEN_RADIOS_FAILED_335 = 277,
};

enum : std::int32_t {
    SIM_VALUE_331 = 331,
    SIM_VALUE_335 = 335,
    TRANSPONDER_STBY = 1,
};

enum : std::uint32_t {
    SB3_STANDBY_OFFSET = 0x7B91,
    SB3_IDENT_OFFSET = 0x7B93,
};

// An IDENT is reported for 18 s at most.
constexpr std::uint32_t IDENT_REPORT_MS = 18000;
// Drawn on each side's bus: DC standby for side 1 and DC bus 2 for side 2.
constexpr float RECEIVER_AMPS = 4.0f;

// "737.Radio" "mainData": 47 bytes from linkedSwitch1 on, packed, so the
// 32-bit numbers lie at odd offsets.
constexpr auto RADIO_MAIN_BLOCK = savedFields<Radio, 47>(
    SAVED_FIELD(0, linkedSwitch1),
    SAVED_FIELD(1, linkedSwitch2),
    SAVED_FIELD(2, sb3Enabled),
    SAVED_FIELD(3, token874Selection),
    SAVED_FIELD(7, reserved),
    SAVED_FIELD(11, token354Value),
    SAVED_FIELD(15, token354OnTime),
    SAVED_FIELD(19, adfAudioSelector),
    SAVED_FIELD(23, anyUnpowered),
    SAVED_FIELD(24, anyUnpowered2),
    SAVED_FIELD(27, unpoweredTime),
    SAVED_FIELD(31, transponderSelector),
    SAVED_FIELD(35, secondSelector),
    SAVED_FIELD(39, identActive),
    SAVED_FIELD(40, token881Switch),
    SAVED_FIELD(43, identTime));
static_assert(RADIO_MAIN_BLOCK.fits());

}  // namespace

Radio::Radio(Aircraft* aircraft) : aircraft(aircraft), half1(this, 1), half2(this, 2) {}

std::int32_t Radio::now() const { return aircraft ? aircraft->getTime() : 0; }

// ---------------------------------------------------------------- update

void Radio::update(Aircraft* a) {
    // Kept so that now(), the halves' frame() and the lamp query use this update's aircraft.
    aircraft = a;
    half1.update(a);
    half2.update(a);

    const std::int32_t was354 = token354Value;
    // A dead side 1 forces 0, so when power returns the value counts as turning on again and
    // token354OnTime is restamped.
    token354Value = half1.failed ? 0 : a->tokens.integer(TOKEN_354);
    if (was354 == 0 && token354Value != 0) token354OnTime = std::uint32_t(now());

    mirrorSimulatorSwitches(a);
    if (sb3Enabled && a->fsuipcReady) reportToSquawkBox(a);
    failSimulatorRadios(a);

    if (now() != 0) firstUpdateDone = true;
}

// The simulator keeps these switches itself: an event goes out only when its
// token disagrees with the panel.
void Radio::mirrorSimulatorSwitches(Aircraft* a) {
    // Each switch's event is sent only on a mismatch, with 1 to turn it on and 0 to turn it off,
    // so a steady state sends nothing.
    const bool on881 = a->tokens.integer(TOKEN_881) != 0;
    const bool want881 = !half1.failed && token881Switch;
    if (!on881 && want881) sendSimKeyEvent(EVENT_881_SWITCH, 1);
    if (on881 && !want881) sendSimKeyEvent(EVENT_881_SWITCH, 0);

    // This one is not a switch: the selection is read back from the token, 1 when the token is
    // nonzero and 2 otherwise.
    token874Selection = a->tokens.integer(TOKEN_874) != 0 ? 1 : 2;

    const bool on876 = a->tokens.integer(TOKEN_876) != 0;
    const bool want876 = linkedSwitch1 && linkedSwitch2;
    if (!on876 && want876) sendSimKeyEvent(EVENT_LINKED_SWITCHES, 1);
    if (on876 && !want876) sendSimKeyEvent(EVENT_LINKED_SWITCHES, 0);
}

void Radio::reportToSquawkBox(Aircraft*) {
    std::uint32_t result = 0;
    // Reported as standby in TEST or STBY (mode 1 or below) or while side 1 is dead.
    const std::uint8_t standby = transponderMode <= TRANSPONDER_STBY || half1.failed ? 1 : 0;
    platform::fsuipc::fsuipcWrite(SB3_STANDBY_OFFSET, 1, &standby, &result);
    if (!identActive) return;
    const std::uint8_t identing = 1;
    platform::fsuipc::fsuipcWrite(SB3_IDENT_OFFSET, 1, &identing, &result);
    // The ident byte is written on each update until the mode falls to STBY or below or 18 s pass.
    // Example: an ident at 10000 ms and an update at 28001 ms give 18001 > 18000, so that update
    // writes the byte for the last time.
    if (transponderMode <= TRANSPONDER_STBY || elapsedMs(now(), std::int32_t(identTime)) > IDENT_REPORT_MS)
        identActive = false;
}

// With both sides dead the simulator's own radios are failed as well, and
// restored when either side has power again.
void Radio::failSimulatorRadios(Aircraft* a) {
    AircraftDataServices* data = a->simTables.aircraftData();
    if (!data) return;
    const std::int32_t both = half1.failed && half2.failed ? 1 : 0;
    // The setter is called only when the token disagrees, so a steady state writes nothing.
    if (SimValueSetter* setter = data->valueSetter ? data->valueSetter() : nullptr) {
        if (both != a->tokens.integer(TOKEN_RADIOS_FAILED_335)) setter->setValue(SIM_VALUE_335, &both, 1);
        if (both != a->tokens.integer(TOKEN_RADIOS_FAILED_331)) setter->setValue(SIM_VALUE_331, &both, 1);
    }
    // The per-side failure flags, unlike the value pair, are written on every update.
    if (SimAircraftData* user = data->userAircraft ? data->userAircraft() : nullptr) {
        user->radio1Failed = half1.failed ? 1 : 0;
        user->radio2Failed = half2.failed ? 1 : 0;
    }
}

// ---------------------------------------------------------------- power and settings

void Radio::updatePower(Aircraft* a) {
    half1.failed = !isBusPowered(a, DC_STANDBY_BUS);
    half2.failed = !isBusPowered(a, DC_BUS_2);
    const bool either = half1.failed || half2.failed;
    // Stamped only on the update that first finds a dead side; while a side stays dead, both flags
    // are already set and the time is kept.
    if (either && (!anyUnpowered || !anyUnpowered2)) unpoweredTime = std::uint32_t(now());
    anyUnpowered = either;
    anyUnpowered2 = either;
}

void Radio::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    loads.bus[DC_STANDBY_BUS] += RECEIVER_AMPS;
    loads.bus[DC_BUS_2] += RECEIVER_AMPS;
}

void Radio::readSettings(Aircraft* a) { sb3Enabled = a->readBool("FSUIPC", "enableSb3Integration", false); }

// ---------------------------------------------------------------- saved state

void Radio::saveState(FlightFileContext* context) {
    half1.saveState(context);
    half2.saveState(context);
    // The transponder mode lies outside the packed block and has a key of its own.
    std::int32_t mode = transponderMode;
    writeFlightFileKey(context, RADIO_SECTION, "xpdrMode", FLIGHT_KEY_INT32, &mode, sizeof mode);
    RADIO_MAIN_BLOCK.save(context, RADIO_SECTION, "mainData", *this);
}

void Radio::loadState(FlightFileContext* context) {
    half1.loadState(context);
    half2.loadState(context);
    std::int32_t mode = transponderMode;
    readFlightFileKey(context, RADIO_SECTION, "xpdrMode", FLIGHT_KEY_INT32, &mode, sizeof mode);
    // Out-of-range modes are pulled into 0-5: -1 becomes 0 and 9 becomes 5.
    transponderMode = mode < 0 ? 0 : mode > 5 ? 5 : mode;
    RADIO_MAIN_BLOCK.load(context, RADIO_SECTION, "mainData", *this);
    // Any value below 2 becomes side 1 and any other value side 2, so a damaged file still selects
    // a side.
    transponderSelector = transponderSelector < 2 ? 1 : 2;
    adfAudioSelector = adfAudioSelector < 0 ? 0 : adfAudioSelector > 2 ? 2 : adfAudioSelector;
}

// ---------------------------------------------------------------- IRadio

IRadio::IHalf* Radio::getHalf1() { return &half1; }
IRadio::IHalf* Radio::getHalf2() { return &half2; }
std::int32_t Radio::getSimToken354() { return token354Value; }

// One of the two linked switches always stays on.
void Radio::toggleLinkedSwitch1() {
    // Example: with switch 1 on and switch 2 off, turning 1 off is refused; once 2 is on, either
    // one may be turned off.
    if (linkedSwitch1 && !linkedSwitch2) return;
    linkedSwitch1 = !linkedSwitch1;
}

void Radio::toggleLinkedSwitch2() {
    if (linkedSwitch2 && !linkedSwitch1) return;
    linkedSwitch2 = !linkedSwitch2;
}

bool Radio::isLinkedSwitch1On() { return linkedSwitch1; }
bool Radio::isLinkedSwitch2On() { return linkedSwitch2; }
std::int32_t Radio::getToken874Selection() { return token874Selection; }
void Radio::sendEvent66463() { sendSimKeyEvent(EVENT_66463, 1); }
void Radio::sendEvent66464() { sendSimKeyEvent(EVENT_66464, 1); }
std::int32_t Radio::getAdfAudioSelector() { return adfAudioSelector; }

void Radio::adfAudioSelectorRight() {
    if (adfAudioSelector < 2) ++adfAudioSelector;
}

void Radio::adfAudioSelectorLeft() {
    if (adfAudioSelector > 0) --adfAudioSelector;
}

std::int32_t Radio::getTransponderSelector() { return transponderSelector; }
std::int32_t Radio::getSecondSelector() { return secondSelector; }
// Any value other than 1, not just 2, flips to 1.
void Radio::flipTransponderSelector() { transponderSelector = transponderSelector == 1 ? 2 : 1; }
void Radio::flipSecondSelector() { secondSelector = secondSelector == 1 ? 2 : 1; }

bool Radio::isTransponderFailLight() { return (transponderSelector == 2 ? half2 : half1).failed; }

bool Radio::isTransponderFailLampLit() {
    // Dark without DC power; otherwise lit for the selected side's failure or while the mode is at
    // TEST.
    return isDcPowerAvailable(aircraft) && (isTransponderFailLight() || transponderMode == 0);
}

void Radio::ident() {
    identActive = true;
    identTime = std::uint32_t(now());
}

bool Radio::isToken881SwitchOn() { return token881Switch; }
void Radio::toggleToken881Switch() { token881Switch = !token881Switch; }
