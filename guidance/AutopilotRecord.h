/*
 * Defines the autopilot's saved state as one fixed-layout record, and the table that cuts it into
 * the six saved keys. The Autopilot methods read and write these fields as their own state. Saving
 * a key copies its offset-and-size slice of the record, so a field's bytes must stay where the
 * static assertions pin them. Explicit padding fields fill each gap, so the layout does not rest
 * on the compiler's own padding. Adding, removing or resizing a field shifts every later offset
 * and breaks the assertions.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Elapsed.h"

// The autopilot's saved state: 528 contiguous bytes, saved as the six keys
// "data.0" to "data.5" of section "737.Autopilot" (100, 124, 96, 88, 52 and 68
// bytes). The object keeps this record as its state; the keys are slices of
// it. Flags are one byte, times module milliseconds, pitch in the simulator's
// sign (nose up negative).
struct alignas(8) AutopilotRecord {
    // "data.0"
    std::uint8_t autotrim = 1;
    std::uint8_t overspeedLimit = 0;   // the MCP speed is above the current maximum speed
    std::uint8_t underspeedLimit = 0;  // the MCP speed or the airspeed at the minimum manoeuvre speed
    std::uint8_t holdThrottles = 1;
    std::uint8_t disengageBarDown = 0;
    // The five flag bytes take offsets 0 to 4; these three bytes bring pitch to offset 8.
    std::uint8_t padding0[3] = {};
    float pitch = 0;  // IRS 1
    float bank = 0;   // IRS 1
    float pitchCommand = 0;
    float rollCommand = 0;
    float trimThresholdExtra = 0;  // always 0; the trim law adds it to its threshold
    float altitude = 0;            // barometric, this tick
    float previousAltitude = 0;
    // Nose up is negative, so this is the smaller bound. commandLimited lets the angle-of-attack
    // margin tighten it: pitch -5, margin 3 gives -10, which beats a limit of -15.
    float pitchUpLimit = 0;    // - "maxPitch"
    float pitchDownLimit = 0;  // - "minPitch"
    float maxBank = 0;
    std::int32_t apA = 0;  // ChannelState
    std::int32_t apB = 0;
    // When both channels are in CMD outside an approach, the flare and go-around 11, setPitchMode
    // compares these two times as unsigned values and turns off the channel whose time is later.
    std::int32_t apAChangeTime = LONG_AGO;
    std::int32_t apBChangeTime = LONG_AGO;
    // Holds offset 64, so fd1SwitchTime stays at the asserted offset of 68.
    std::int32_t reserved64 = 0;
    std::int32_t fd1SwitchTime = 0;
    std::int32_t fd2SwitchTime = 0;
    std::uint8_t reserved76[2] = {};
    std::uint8_t mcpDark = 0;
    std::uint8_t bankHoldMode = 0;  // without a roll mode (or in CWS) hold holdBank, not holdHeading
    std::uint8_t yawDamperOn = 0;
    std::uint8_t onGround = 0;
    std::uint8_t annunciatorPowered = 0;
    // One byte so the float pilotPitchInput starts at offset 84.
    std::uint8_t padding83 = 0;
    float pilotPitchInput = 0;  // control column, -1..1
    float pilotRollInput = 0;   // control wheel, -1..1
    float previousPilotPitchInput = 0;
    float previousPilotRollInput = 0;

    // "data.1"
    std::int32_t pitchModeChangeTime = 0;
    std::int32_t rollModeChangeTime = 0;
    std::int32_t atModeChangeTime = 0;
    // The three 4-byte times fill offsets 100 to 111, so this first double lands on 112, an 8-byte
    // boundary.
    double pitchGainLoAltitude = 0;
    double pitchGainHiAltitude = 0;
    double pitchLoAltKp = 0;
    double pitchHiAltKp = 0;
    double vsGainLoAltitude = 0;
    double vsGainHiAltitude = 0;
    double vsLoAltKp = 0;
    double vsHiAltKp = 0;
    double bankGainLoAltitude = 0;
    double bankGainHiAltitude = 0;
    double bankLoAltKp = 0;
    double bankHiAltKp = 0;
    // autoTrim moves the trim by this rate, or by trimHiRate with flaps out, times frameSeconds,
    // as a fraction of full scale. A rate of 0.02 over a 0.05 s tick moves it a thousandth of full
    // scale.
    double trimLoRate = 0;
    double trimHiRate = 0;

    // "data.2"
    float trimElevatorThreshold = 0;
    // Offsets 228 to 231 bring the next double to 232.
    std::uint8_t padding228[4] = {};
    double altAcqLoAltitude = 0;
    double altAcqHiAltitude = 0;
    // Rates are divided by this only when it is positive; a zero tick gives a rate of zero.
    double frameSeconds = 0;
    double altAcqLoK = 0;
    double altAcqHiK = 0;
    double altAcqGain = 0;
    float lvlChgCaptureCasDiff = 0;
    float lvlChgLooseCasDiff = 0;
    float lvlChgClimbAccelerateFpm = 0;
    float lvlChgDescentDecelerateFpm = 0;
    float n1MaxDiff = 0;
    float retardRate = 0;
    float trim400 = 0;
    // At the start of the flare, setPitchMode applies this as a single stabiliser trim step.
    float trim50 = 0;
    float heldThrottle1 = 0;
    float heldThrottle2 = 0;

    // "data.3"
    float mcpIas = 110;
    float mcpMach = 0.6f;
    float mcpAltitude = 0;
    // ALT HLD sets this to the barometric altitude of the moment; a capture and ALT ACQ set it to
    // the MCP altitude.
    float targetAltitude = 0;
    float mcpHeading = 0;
    float mcpVerticalSpeed = 0;
    float holdHeading = 0;
    float n1Limit = 0;
    // When LVL CHG engages without an A/T speed mode, it selects Mach at or above 26100 ft and IAS
    // below.
    std::uint8_t machSelected = 0;
    std::uint8_t fd1On = 0;
    std::uint8_t fd2On = 0;
    std::uint8_t lvlChgSpeedCaptured = 0;
    std::int32_t bankLimit = 30;
    std::int32_t nav1FrequencyAtCapture = 0;
    std::int32_t nav2FrequencyAtCapture = 0;
    std::uint8_t atArmed = 0;
    std::uint8_t machChangeoverPending = 0;
    std::uint8_t n1Loop1Engaged = 0;
    std::uint8_t n1Loop2Engaged = 0;
    // Set when G/S engages.
    std::uint8_t gsTrimPending = 0;
    std::uint8_t padding373[3] = {};
    float pitchCommandRateLimited = 0;  // the flight director's pitch bar
    float rollCommandRateLimited = 0;   // the flight director's roll bar
    float flarePitch = 0;
    // The GPS true track taken as the go-around begins.
    float goAroundTrack = 0;
    float togaSpeedTarget = 0;
    float lnavEngageHeading = 0;
    std::uint8_t nav1SignalValid = 0;
    std::uint8_t nav2SignalValid = 0;
    std::uint8_t gs1SignalValid = 0;
    std::uint8_t gs2SignalValid = 0;
    std::uint8_t touchdownLatch = 0;
    std::uint8_t padding405[3] = {};

    // "data.4"
    std::int32_t nav1SignalLostTime = 0;
    std::int32_t nav2SignalLostTime = 0;
    std::int32_t gs1SignalLostTime = 0;
    std::int32_t gs2SignalLostTime = 0;
    std::int32_t touchdownTime = 0;
    std::int32_t togaTimer = 0;
    // TOGA clears all three flags; a go-around clears the first two; any real change of pitch mode
    // clears the third.
    std::uint8_t togaFlag1 = 0;
    std::uint8_t togaFlag2 = 0;
    std::uint8_t togaFlag3 = 0;
    std::uint8_t enableApOverforce = 0;
    std::uint8_t lnavCaptured = 0;
    // Cleared each time VNAV engages.
    std::uint8_t vnavFlag = 0;  // VNAV thrust override
    std::uint8_t padding438[2] = {};
    std::int32_t reservedValue1 = 0;
    std::int32_t reservedValue2 = 0;
    // Holds DisconnectWarning values; altitudeAlertState holds AltitudeAlert values.
    std::int32_t apDisconnectWarning = 0;
    std::int32_t atDisconnectWarning = 0;
    std::int32_t altitudeAlertState = 0;

    // "data.5"
    float cwsPitchOn = 0.3f;
    float cwsPitchOff = 0.1f;
    float cwsPitchApOff = 0.6f;
    std::uint8_t cwsPitchActive = 0;  // the pilot steers in pitch
    std::uint8_t padding473[3] = {};
    float cwsRollOn = 0.3f;
    float cwsRollOff = 0.1f;
    float cwsRollApOff = 0.6f;
    std::uint8_t cwsRollActive = 0;
    std::uint8_t padding489[3] = {};
    // setPitchMode writes this. It leaves the value unchanged for 8, for unknown values and for
    // any refused request.
    std::int32_t pitchMode = 0;  // PitchMode
    // keepGsArmed turns 8 into 7, keeps 7, and clears every other value on the engagements that
    // keep G/S armed.
    std::int32_t armedPitchMode = 0;
    std::int32_t rollMode = 0;
    std::int32_t armedRollMode = 0;
    std::int32_t atMode = 0;
    // In CWS or with no pitch mode, driveElevator steers to this value; it passes through
    // commandLimited first.
    float holdPitch = 0;
    float holdBank = 0;
    std::uint8_t calloutThrustSet = 0;
    // TOGA clears this and the three callouts after it, but not calloutThrustSet.
    std::uint8_t callout80Knots = 0;
    std::uint8_t calloutV1 = 0;
    std::uint8_t calloutVr = 0;
    std::uint8_t calloutPositiveRate = 0;
    std::uint8_t padding525[3] = {};

    // The default comparison checks every member, padding arrays included; these start zeroed, so
    // two default records compare equal.
    bool operator==(const AutopilotRecord&) const = default;
};

// The six keys, in their order, as slices of the record.
struct AutopilotBlock {
    const char* key;
    // Byte offset of the key's slice from the start of the record.
    std::size_t offset;
    std::size_t size;
};
// The slices come one after another with no gaps: 100+124+96+88+52+68 makes 528.
inline constexpr AutopilotBlock AUTOPILOT_BLOCKS[] = {
    {"data.0", 0, 100},  {"data.1", 100, 124}, {"data.2", 224, 96},
    {"data.3", 320, 88}, {"data.4", 408, 52},  {"data.5", 460, 68},
};

// A new field that does not take the place of padding changes this size and fails here.
static_assert(sizeof(AutopilotRecord) == 528);
// data.0
static_assert(offsetof(AutopilotRecord, pitch) == 8);
static_assert(offsetof(AutopilotRecord, trimThresholdExtra) == 24);
static_assert(offsetof(AutopilotRecord, maxBank) == 44);
static_assert(offsetof(AutopilotRecord, apA) == 48);
static_assert(offsetof(AutopilotRecord, apBChangeTime) == 60);
static_assert(offsetof(AutopilotRecord, fd1SwitchTime) == 68);
static_assert(offsetof(AutopilotRecord, mcpDark) == 78);
static_assert(offsetof(AutopilotRecord, annunciatorPowered) == 82);
static_assert(offsetof(AutopilotRecord, pilotPitchInput) == 84);
static_assert(offsetof(AutopilotRecord, previousPilotRollInput) == 96);
// data.1 (block offset 100)
static_assert(offsetof(AutopilotRecord, pitchModeChangeTime) == 100 + 0);
static_assert(offsetof(AutopilotRecord, atModeChangeTime) == 100 + 8);
static_assert(offsetof(AutopilotRecord, pitchGainLoAltitude) == 100 + 12);
static_assert(offsetof(AutopilotRecord, pitchGainHiAltitude) == 100 + 20);
static_assert(offsetof(AutopilotRecord, vsGainLoAltitude) == 100 + 44);
static_assert(offsetof(AutopilotRecord, bankGainLoAltitude) == 100 + 76);
static_assert(offsetof(AutopilotRecord, trimLoRate) == 100 + 108);
static_assert(offsetof(AutopilotRecord, trimHiRate) == 100 + 116);
// data.2 (224)
static_assert(offsetof(AutopilotRecord, trimElevatorThreshold) == 224 + 0);
static_assert(offsetof(AutopilotRecord, altAcqLoAltitude) == 224 + 8);
static_assert(offsetof(AutopilotRecord, frameSeconds) == 224 + 24);
static_assert(offsetof(AutopilotRecord, altAcqGain) == 224 + 48);
static_assert(offsetof(AutopilotRecord, lvlChgCaptureCasDiff) == 224 + 56);
static_assert(offsetof(AutopilotRecord, n1MaxDiff) == 224 + 72);
static_assert(offsetof(AutopilotRecord, trim50) == 224 + 84);
static_assert(offsetof(AutopilotRecord, heldThrottle2) == 224 + 92);
// data.3 (320)
static_assert(offsetof(AutopilotRecord, mcpIas) == 320 + 0);
static_assert(offsetof(AutopilotRecord, n1Limit) == 320 + 28);
static_assert(offsetof(AutopilotRecord, machSelected) == 320 + 32);
static_assert(offsetof(AutopilotRecord, bankLimit) == 320 + 36);
static_assert(offsetof(AutopilotRecord, atArmed) == 320 + 48);
static_assert(offsetof(AutopilotRecord, gsTrimPending) == 320 + 52);
static_assert(offsetof(AutopilotRecord, pitchCommandRateLimited) == 320 + 56);
static_assert(offsetof(AutopilotRecord, lnavEngageHeading) == 320 + 76);
static_assert(offsetof(AutopilotRecord, nav1SignalValid) == 320 + 80);
static_assert(offsetof(AutopilotRecord, touchdownLatch) == 320 + 84);
// data.4 (408)
static_assert(offsetof(AutopilotRecord, nav1SignalLostTime) == 408 + 0);
static_assert(offsetof(AutopilotRecord, togaTimer) == 408 + 20);
static_assert(offsetof(AutopilotRecord, togaFlag1) == 408 + 24);
static_assert(offsetof(AutopilotRecord, vnavFlag) == 408 + 29);
static_assert(offsetof(AutopilotRecord, reservedValue1) == 408 + 32);
static_assert(offsetof(AutopilotRecord, altitudeAlertState) == 408 + 48);
// data.5 (460)
static_assert(offsetof(AutopilotRecord, cwsPitchOn) == 460 + 0);
static_assert(offsetof(AutopilotRecord, cwsPitchActive) == 460 + 12);
static_assert(offsetof(AutopilotRecord, cwsRollOn) == 460 + 16);
static_assert(offsetof(AutopilotRecord, cwsRollActive) == 460 + 28);
static_assert(offsetof(AutopilotRecord, pitchMode) == 460 + 32);
static_assert(offsetof(AutopilotRecord, atMode) == 460 + 48);
static_assert(offsetof(AutopilotRecord, holdPitch) == 460 + 52);
static_assert(offsetof(AutopilotRecord, holdBank) == 460 + 56);
static_assert(offsetof(AutopilotRecord, calloutThrustSet) == 460 + 60);
static_assert(offsetof(AutopilotRecord, calloutPositiveRate) == 460 + 64);
// Together with the size check, this shows that the last key ends exactly at the end of the
// record.
static_assert(AUTOPILOT_BLOCKS[5].offset + AUTOPILOT_BLOCKS[5].size == sizeof(AutopilotRecord));
