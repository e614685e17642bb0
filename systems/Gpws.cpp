/*
 * Computes the ground-proximity warnings and callouts once per tick. update gathers every reading
 * into a GpwsInputs, step evaluates them only while powered and not paused, and the voices it
 * returns are queued in order. evaluate copies the state as before, then runs the modes in a fixed
 * order, each setting flags in the shared GpwsState. It then picks at most one warning voice, adds
 * the advisories unless the pull-up light is on, and last releases the latches whose conditions
 * have ended. Most thresholds come from the small tables of lines, segments, envelopes and rows
 * below. The whole GpwsState round-trips through the packed block, so its field offsets must stay
 * as listed.
 */
#include "systems/Gpws.h"

#include <algorithm>
#include <cmath>

#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"

namespace {

// Voice numbers passed to enqueueSound; the callout voices, 28 to 36, sit in CALLOUTS instead.
enum : int {
    SOUND_PULL_UP = 16,
    SOUND_SINK_RATE = 17,
    SOUND_TERRAIN_TERRAIN = 18,
    SOUND_TERRAIN = 19,
    SOUND_DONT_SINK = 20,
    SOUND_TOO_LOW_TERRAIN = 21,
    SOUND_TOO_LOW_GEAR = 22,
    SOUND_TOO_LOW_FLAP = 23,
    SOUND_GLIDESLOPE = 24,
    SOUND_BANK_ANGLE = 25,
    SOUND_APPROACHING_MINIMUMS = 26,
    SOUND_MINIMUMS = 27,
};

// The autopilot pitch-mode value that, with course and glideslope both within 2 dots, counts as
// flying the glideslope and selects mode 2's envelope B.
enum : int { PITCH_MODE_GLIDESLOPE = 7 };

constexpr const char* GPWS_SECTION = "737.GPWS";

// "737.GPWS" "data": packed, 79 bytes, its 32-bit numbers at odd offsets.
constexpr auto GPWS_BLOCK = savedFields<GpwsState, 79>(
    SAVED_FIELD(0, belowMinimums), SAVED_FIELD(1, minimumsArmed), SAVED_FIELD(2, approachingMinimums),
    SAVED_FIELD(3, unpowered), SAVED_FIELD(7, minimumsTime), SAVED_FIELD(11, armTime),
    SAVED_FIELD(15, previousRadioAltitude), SAVED_FIELD(19, previousBank), SAVED_FIELD(23, sinkRate),
    SAVED_FIELD(24, pullUp), SAVED_FIELD(25, sinkAnnounced), SAVED_FIELD(26, terrain),
    SAVED_FIELD(27, terrainAnnounced), SAVED_FIELD(28, altitudeLoss), SAVED_FIELD(29, takeoffArmed),
    SAVED_FIELD(30, dontSink), SAVED_FIELD(31, maxBaroAltitude), SAVED_FIELD(35, previousBaroAltitude),
    SAVED_FIELD(39, tooLow), SAVED_FIELD(40, gearEnvelope), SAVED_FIELD(41, flapEnvelope),
    SAVED_FIELD(43, tooLowAltitude), SAVED_FIELD(47, tooLowLatched), SAVED_FIELD(48, glideslopeSoft),
    SAVED_FIELD(49, glideslopeHard), SAVED_FIELD(50, glideslopeAnnounced), SAVED_FIELD(51, glideslopeCancelled),
    SAVED_FIELD(52, bankAngle),
    SAVED_FIELD(53, calloutDue[0]), SAVED_FIELD(54, calloutDue[1]), SAVED_FIELD(55, calloutDue[2]),
    SAVED_FIELD(56, calloutDue[3]), SAVED_FIELD(57, calloutDue[4]), SAVED_FIELD(58, calloutDue[5]),
    SAVED_FIELD(59, calloutDue[6]), SAVED_FIELD(60, calloutDue[7]), SAVED_FIELD(61, calloutDue[8]),
    SAVED_FIELD(63, terrainTime),
    SAVED_FIELD(67, calloutLatch[0]), SAVED_FIELD(68, calloutLatch[1]), SAVED_FIELD(69, calloutLatch[2]),
    SAVED_FIELD(70, calloutLatch[3]), SAVED_FIELD(71, calloutLatch[4]), SAVED_FIELD(72, calloutLatch[5]),
    SAVED_FIELD(73, calloutLatch[6]), SAVED_FIELD(74, calloutLatch[7]), SAVED_FIELD(75, calloutLatch[8]));
static_assert(GPWS_BLOCK.fits());

// Mode 1 is off at or below this height, modes 2 to 5 only below it, so exactly 30 ft still
// evaluates them.
constexpr float FLOOR_RA = 30;        // ft: no envelope below it
constexpr float LANDING_FLAPS = 22;    // degrees
constexpr float TAKEOFF_FLAPS = 15;
constexpr std::uint32_t TERRAIN_LINGER_MS = 500;
// Envelope B applies for a minute after lift-off, whatever the configuration.
constexpr std::uint32_t LIFT_OFF_2B_MS = 60000;
// How long the arming condition must hold before the minimums voices can play.
constexpr std::uint32_t MINIMUMS_ARMING_MS = 5000;

// A straight line of a threshold: base + rise × (x − from) / over.
struct Line {
    float base, rise, from, over;
    // At x = from the result is base, at x = from + over it is base + rise; outside that span it
    // keeps extrapolating, so callers bound x themselves.
    float at(float x) const { return base + rise * (x - from) / over; }
};

// Mode 2's closure thresholds by radio altitude and speed (min(IAS, 310)).
enum class SpeedBand { Any, AtMost220, Above220 };
// Segments are tried in table order, and the first whose envelope, speed band and height range all
// match supplies the threshold.
struct ClosureSegment {
    bool envelopeB;
    float lowest;  // RA above this (or at it, for the segments from the floor)
    bool lowestIncluded;
    float highest;  // RA at most this
    SpeedBand band;
    bool bySpeed;  // the line runs on (speed − 220) × 8.9 instead of the RA
    Line line;
};
// At 630 ft in envelope A the second row gives 2038 + 1507 × 600 / 1190 ≈ 2798 ft/min. Above 220
// kt between 1220 and 1560 ft no row matches, so the threshold is 0 and mode 2 stays silent there.
constexpr ClosureSegment CLOSURE_SEGMENTS[] = {
    {true, 30, true, 789, SpeedBand::Any, false, {2038, 962, 30, 759}},
    {false, 30, true, 1220, SpeedBand::Any, false, {2038, 1507, 30, 1190}},
    {false, 1220, false, 1650, SpeedBand::AtMost220, false, {3545, 2188, 1220, 430}},
    // Above 220 kt the threshold follows the speed, from 1560 ft.
    {false, 1560, false, 2450, SpeedBand::Above220, true, {5733, 4067, 0, 800}},
};
// Capping the speed at 310 kt keeps the speed line's x at most (310 − 220) × 8.9 = 801, a
// threshold of about 9805 ft/min.
constexpr float MODE_2_SPEED_LIMIT = 310;
// Envelope B with the gear down never asks for more closure than this: the first row's 3000 ft/min
// at 789 ft becomes 2253.
constexpr float MODE_2B_GEAR_DOWN_LIMIT = 2253;

// Mode 4's envelopes: RA at most base, rising with speed above a knee (speed
// min(IAS, 250)).
struct SpeedEnvelope {
    float base, rise, knee, over;
    bool contains(float ra, float speed) const { return ra <= base + rise * std::max(0.0f, speed - knee) / over; }
};
// Gear envelope at 220 kt: 500 + 500 × 30 / 60 = 750 ft; below the 190 kt knee it stays at 500 ft.
// Both envelopes reach 1000 ft at the 250 kt cap.
constexpr SpeedEnvelope GEAR_ENVELOPE = {500, 500, 190, 60};
constexpr SpeedEnvelope FLAP_ENVELOPE = {245, 755, 159, 91};
constexpr float MODE_4_SPEED_LIMIT = 250;

// Mode 4's warnings, the first row that fits.
enum class Envelope { Either, Gear, Flap };
enum class FlapRule { Below15, AtLeast15, Zero };
enum class GearRule { NotDown, Up, Down };
struct TooLowRow {
    Envelope envelope;
    FlapRule flaps;
    GearRule gear;
    int sound;
};
// NotDown also holds with the gear in transit, while Up needs the gear fully up, so a gear in
// transit can only match the first row.
constexpr TooLowRow TOO_LOW_ROWS[] = {
    {Envelope::Either, FlapRule::Below15, GearRule::NotDown, SOUND_TOO_LOW_TERRAIN},
    {Envelope::Gear, FlapRule::AtLeast15, GearRule::Up, SOUND_TOO_LOW_GEAR},
    {Envelope::Flap, FlapRule::Zero, GearRule::Down, SOUND_TOO_LOW_FLAP},
};

// The callouts in the order they are looked at, from 400 ft down: the height,
// the height above which a played callout is re-armed, the voice, and the
// flag's place in the saved block.
struct Callout {
    // Heights in ft of radio altitude; rearmAbove is 1.3 times the height in every row.
    float altitude;
    float rearmAbove;
    int sound;
    // Position in calloutDue and calloutLatch, so the saved order (100 to 400, then 10 to 50)
    // differs from this table's order.
    int index;
};
constexpr Callout CALLOUTS[GPWS_CALLOUTS] = {
    {400, 520, 36, 3}, {300, 390, 35, 2}, {200, 260, 34, 1}, {100, 130, 33, 0}, {50, 65, 32, 8},
    {40, 52, 31, 7},   {30, 39, 30, 6},   {20, 26, 29, 5},   {10, 13, 28, 4},
};

// Crossing any of these upwards between two evaluated ticks sets bankAngle; going from 38° to 46°
// crosses two limits but still gives one voice.
constexpr float BANK_LIMITS[] = {35, 40, 45};  // degrees

bool inBand(SpeedBand band, float speed) {
    switch (band) {
        case SpeedBand::AtMost220: return speed <= 220;
        case SpeedBand::Above220: return speed > 220;
        default: return true;
    }
}

// Mode 2's threshold T for this RA and speed; 0 outside the envelope.
float closureThreshold(bool envelopeB, float ra, float speed, bool gearDown) {
    for (const ClosureSegment& s : CLOSURE_SEGMENTS) {
        if (s.envelopeB != envelopeB || !inBand(s.band, speed)) continue;
        // A row's lowest height is excluded unless lowestIncluded is set, so 1220 ft at 220 kt
        // falls in the second row, not the third.
        if (ra > s.highest || ra < s.lowest || (ra == s.lowest && !s.lowestIncluded)) continue;
        // Speed lines take (speed − 220) × 8.9 as x: at 300 kt x = 712, and the threshold is 5733
        // + 4067 × 712 / 800 ≈ 9353.
        const float t = s.line.at(s.bySpeed ? (speed - 220) * 8.9f : ra);
        return envelopeB && gearDown ? std::min(t, MODE_2B_GEAR_DOWN_LIMIT) : t;
    }
    // No matching segment gives 0, which terrainClosureMode reads as outside the envelope.
    return 0;
}

bool fits(const TooLowRow& row, const GpwsState& s, const GpwsInputs& in) {
    const bool envelope = row.envelope == Envelope::Gear   ? s.gearEnvelope
                          : row.envelope == Envelope::Flap ? s.flapEnvelope
                                                           : s.gearEnvelope || s.flapEnvelope;
    const bool flaps = row.flaps == FlapRule::Below15     ? in.flaps < TAKEOFF_FLAPS
                       : row.flaps == FlapRule::AtLeast15 ? in.flaps >= TAKEOFF_FLAPS
                                                          : in.flaps == 0;
    const bool gear = row.gear == GearRule::NotDown ? !in.gearDown : row.gear == GearRule::Up ? in.gearUp : in.gearDown;
    return envelope && flaps && gear;
}

// Mode 4's voice for this configuration; 0 where no row fits.
int tooLowSound(const GpwsState& s, const GpwsInputs& in) {
    // Rows are tried in order, so with flaps below 15 and the gear not down, TOO LOW TERRAIN wins
    // over the others.
    for (const TooLowRow& row : TOO_LOW_ROWS)
        if (fits(row, s, in)) return row.sound;
    return 0;
}

// Gear down and flaps at least 22°. It selects envelope B, gates the minimums and callouts, and
// turns repeated terrain warnings into TERRAIN.
bool landingConfiguration(const GpwsInputs& in) { return in.gearDown && in.flaps >= LANDING_FLAPS; }

}  // namespace

// All state starts from the member initialisers; the aircraft pointer is not kept.
Gpws::Gpws(Aircraft*) {}

// ---------------------------------------------------------------- update

GpwsInputs Gpws::gatherInputs(Aircraft* a) {
    GpwsInputs in;
    in.now = a->getTime();
    in.frameTime = a->getFrameTime();
    in.radioAltitude = radioAltitude(a);
    in.closureRate = radioAltitudeClosureRate(a);
    in.verticalSpeed = irsVerticalSpeed(a, 1);
    in.bank = std::fabs(irsRollSmoothed(a, 1));
    in.ias = indicatedAirspeed(a);
    in.baroAltitude = float(baroAltitude(a));
    in.flaps = flapAngle(a);
    in.gearDown = isGearDown(a);
    in.gearUp = isGearUp(a);
    in.onGround = isOnGround(a);
    in.liftOffTime = liftOffTime(a);
    in.pitchMode = autopilotPitchMode(a);
    // One side is chosen for both the NAV receiver and the decision height, so the glideslope and
    // minimums follow the same commanding side.
    const int side = flightDirectorCommandSide(a);
    const NavReceiverReading nav = navReceiver(a, side);
    // A course deviation of 127 becomes 2 dots, the limit that mode 2's glideslope test uses.
    in.courseDots = nav.courseDeviation / 127 * 2;
    // A glideslope deviation of 120 becomes 0.7 / 0.3 ≈ 2.33 dots; negative readings, below the
    // beam, stay negative.
    in.glideslopeDots = nav.glideslopeDeviation / 120 * 0.7f / 0.3f;
    in.glideslopeFlag = nav.glideslope;
    in.decisionHeight = pfdDecisionHeight(a, side);
    return in;
}

void Gpws::update(Aircraft* a) {
    inputs = gatherInputs(a);
    const GpwsVoices voices = step(inputs);
    for (int k = 0; k < voices.count; ++k) enqueueSound(a, voices.sounds[k], false);
}

GpwsVoices Gpws::step(const GpwsInputs& in) {
    GpwsVoices voices;
    // Paused ticks (frame time 0) and unpowered ticks produce no voices and leave every flag as it
    // was.
    if (in.frameTime != 0 && !unpowered) voices = evaluate(in);
    // Stored on every tick, evaluated or not, so the crossing tests in minimumsCheck and
    // calloutsDue always compare with the tick just before.
    previousRadioAltitude = in.radioAltitude;
    // Set once module time is non-zero and never cleared here; it is not part of the saved block.
    if (in.now != 0) started = true;
    return voices;
}

GpwsVoices Gpws::evaluate(const GpwsInputs& in) {
    // Snapshot taken before any mode runs. The voices are chosen on edges between it and the new
    // flags, and mode 2's linger needs the old terrain flag.
    const GpwsState before = *this;
    calloutRearming(in);
    sinkRateMode(in);
    terrainClosureMode(in, before.terrain);
    altitudeLossMode(in);
    terrainClearanceMode(in);
    glideslopeMode(in);
    bankAngleCheck(in);
    minimumsCheck(in);
    calloutsDue(in);

    // Room for six voices: one warning, then glideslope, bank angle, approaching minimums,
    // minimums and one callout.
    GpwsVoices voices;
    warningVoice(in, before, voices);
    // While any warning mode holds the pull-up light, the advisories are dropped and their latches
    // stay as they were. A callout crossed during that time is never played later, since it is due
    // only on its crossing tick.
    if (!isPullUpLightOn()) advisoryVoices(before, voices);
    // Runs after the voices, so an announced or latched flag is only released once its condition
    // has been false for a whole evaluation.
    bookkeeping(in);
    return voices;
}

// One played callout a tick is re-armed, the highest first, once the
// aircraft is well above it again.
void Gpws::calloutRearming(const GpwsInputs& in) {
    for (const Callout& c : CALLOUTS) {
        // With the 100 ft callout played, it is freed once RA exceeds 130 ft.
        if (calloutLatch[c.index] && in.radioAltitude > c.rearmAbove) {
            calloutLatch[c.index] = false;
            return;
        }
    }
}

void Gpws::sinkRateMode(const GpwsInputs& in) {
    sinkRate = pullUp = false;
    const float ra = in.radioAltitude, vs = in.verticalSpeed;
    // Mode 1 works only above 30 ft and up to 2450 ft.
    if (ra <= FLOOR_RA || ra > 2450) return;
    // At 1000 ft, SINK RATE needs a vertical speed of −2606 ft/min or steeper (1000 + 4007 × 970 /
    // 2420).
    sinkRate = vs <= -Line{1000, 4007, 30, 2420}.at(ra);
    if (!sinkRate) return;
    // PULL UP needs a steeper sink still. Both lines give 1710 ft/min at 284 ft, so the threshold
    // has no step there, and it reaches 7125 ft/min at 2450 ft.
    pullUp = ra <= 284 ? vs <= -Line{1500, 210, 30, 254}.at(ra) : vs <= -Line{1710, 5415, 284, 2166}.at(ra);
}

// The stamp is taken on every tick the envelope is met, so the warning holds
// for 500 ms after the closure falls below the threshold; only a warning
// already sounding lingers (none starts from an old stamp).
void Gpws::terrainClosureMode(const GpwsInputs& in, bool wasTerrain) {
    terrain = false;
    const float ra = in.radioAltitude;
    if (ra < FLOOR_RA) return;
    const bool onGlideslope = in.pitchMode == PITCH_MODE_GLIDESLOPE && std::fabs(in.courseDots) < 2 &&
                              std::fabs(in.glideslopeDots) < 2;
    // Landing configuration, flying the glideslope or the first minute after lift-off each select
    // envelope B.
    const bool envelopeB = landingConfiguration(in) || onGlideslope ||
                           elapsedMs(in.now, in.liftOffTime) <= LIFT_OFF_2B_MS;
    const float t = closureThreshold(envelopeB, ra, std::min(in.ias, MODE_2_SPEED_LIMIT), in.gearDown);
    // The t > 0 test stops the 0 returned outside the envelope from matching any closure rate of
    // zero or more.
    if (t > 0 && t <= in.closureRate) {
        terrain = true;
        terrainTime = std::uint32_t(in.now);
    } else {
        terrain = wasTerrain && elapsedMs(in.now, std::int32_t(terrainTime)) <= TERRAIN_LINGER_MS;
    }
}

void Gpws::altitudeLossMode(const GpwsInputs& in) {
    const float ra = in.radioAltitude;
    // Arming happens on the ground and lasts until RA exceeds 1500 ft, so mode 3 covers only the
    // climb-out after a takeoff.
    if (in.onGround) takeoffArmed = true;
    if (ra > 1500) takeoffArmed = false;
    // Outside takeoff conditions altitudeLoss clears but dontSink keeps its value; warningVoice
    // reads dontSink only under altitudeLoss.
    if (!(takeoffArmed && in.flaps < TAKEOFF_FLAPS && !in.gearDown && !in.onGround)) {
        altitudeLoss = false;
        return;
    }
    // DON'T SINK continues only while it was already sounding and the aircraft still descends on
    // both baro altitude and vertical speed. This result is kept only below 30 ft, where the
    // return just after leaves altitudeLoss as it was.
    dontSink = altitudeLoss && dontSink && in.baroAltitude < previousBaroAltitude && in.verticalSpeed < 0;
    if (ra < FLOOR_RA || ra > 1500) return;
    // Loss is measured from the highest baro altitude since the ground: 5 ft is enough at 30 ft
    // RA, 143 ft at 1500 ft.
    if (maxBaroAltitude - in.baroAltitude >= Line{5, 138, 30, 1470}.at(ra)) {
        altitudeLoss = true;
        dontSink = in.verticalSpeed < 0;
    } else {
        altitudeLoss = dontSink = false;
    }
}

void Gpws::terrainClearanceMode(const GpwsInputs& in) {
    tooLow = gearEnvelope = flapEnvelope = false;
    // Climbing faster than 200 ft/min turns mode 4 off entirely.
    if (in.radioAltitude < FLOOR_RA || in.verticalSpeed > 200) return;
    const float speed = std::min(in.ias, MODE_4_SPEED_LIMIT);
    gearEnvelope = GEAR_ENVELOPE.contains(in.radioAltitude, speed);
    flapEnvelope = FLAP_ENVELOPE.contains(in.radioAltitude, speed);
    // tooLow needs one of the rows to fit as well; being inside an envelope is not enough.
    tooLow = tooLowSound(*this, in) != 0;
}

void Gpws::glideslopeMode(const GpwsInputs& in) {
    glideslopeSoft = glideslopeHard = false;
    const float ra = in.radioAltitude;
    // Mode 5 needs a valid glideslope, RA from 30 to 1000 ft, and more than 1.3 dots below the
    // beam.
    if (ra < FLOOR_RA || ra > 1000 || !in.glideslopeFlag || !(in.glideslopeDots < -1.3f)) return;
    const float d = std::fabs(in.glideslopeDots);
    // The soft boundary falls as the deviation grows: at 1.3 dots it starts at 150 ft, at 2.98
    // dots at 30 ft.
    glideslopeSoft = ra >= 150 - 120 * (d - 1.3f) / 1.68f;
    // The hard area needs 2 dots or more and RA at most 300 ft; at 2 dots its floor is 150 ft, at
    // 3.68 dots 30 ft.
    glideslopeHard = glideslopeSoft && d >= 2 && ra >= 150 - 120 * (d - 2) / 1.68f && ra <= 300;
}

void Gpws::bankAngleCheck(const GpwsInputs& in) {
    bankAngle = false;
    for (float limit : BANK_LIMITS)
        if (previousBank <= limit && in.bank > limit) bankAngle = true;
    // Updated only on evaluated ticks, so a bank change during a pause counts as a crossing when
    // evaluation resumes.
    previousBank = in.bank;
}

// Armed after 5 s above 1000 ft or with the gear not down; disarmed on the
// ground or below 10 ft.
void Gpws::minimumsCheck(const GpwsInputs& in) {
    approachingMinimums = false;
    const float ra = in.radioAltitude;
    // On the ground or below 10 ft the timer goes idle and the minimums disarm.
    if (in.onGround || ra < 10) {
        armTime = -1;
        minimumsArmed = false;
    } else if (ra > 1000 || !in.gearDown) {
        if (armTime == -1) {
            armTime = in.now;
            minimumsArmed = false;
        } else if (elapsedMs(in.now, armTime) >= MINIMUMS_ARMING_MS) {
            minimumsArmed = true;
        }
    }
    const float dh = float(in.decisionHeight);
    // With DH 200, RA going from 305 to 299 ft sets it for that one tick.
    if (minimumsArmed) approachingMinimums = previousRadioAltitude > dh + 100 && ra <= dh + 100;
    // Unlike the approaching voice, this also needs landing configuration.
    const bool below = minimumsArmed && ra < dh && landingConfiguration(in);
    if (below && !belowMinimums) minimumsTime = std::uint32_t(in.now);
    belowMinimums = below;
}

void Gpws::calloutsDue(const GpwsInputs& in) {
    for (bool& due : calloutDue) due = false;
    // Out of landing configuration no callout is due, so a height crossed then is never called.
    if (!landingConfiguration(in)) return;
    for (const Callout& c : CALLOUTS)
        calloutDue[c.index] = previousRadioAltitude > c.altitude && in.radioAltitude <= c.altitude &&
                              in.decisionHeight != std::int32_t(c.altitude);
}

// The one warning voice of the tick, the first mode that applies.
void Gpws::warningVoice(const GpwsInputs& in, const GpwsState& before, GpwsVoices& voices) {
    // Sink rate outranks terrain, terrain outranks altitude loss, and altitude loss outranks too
    // low; a lower mode stays silent while a higher one holds.
    if (sinkRate) {
        // PULL UP repeats on every evaluated tick, while SINK RATE plays once until sinkRate
        // clears.
        if (pullUp) {
            voices.add(SOUND_PULL_UP);
        } else if (!sinkAnnounced) {
            voices.add(SOUND_SINK_RATE);
            sinkAnnounced = true;
        }
    } else if (terrain) {
        // The first terrain tick says TERRAIN TERRAIN; each later tick adds TERRAIN in landing
        // configuration, else PULL UP.
        if (!terrainAnnounced)
            voices.add(SOUND_TERRAIN_TERRAIN);
        else
            voices.add(landingConfiguration(in) ? SOUND_TERRAIN : SOUND_PULL_UP);
        terrainAnnounced = true;
    } else if (altitudeLoss) {
        // DON'T SINK is added on every tick it holds.
        if (dontSink) voices.add(SOUND_DONT_SINK);
    } else if (tooLow) {
        if (!before.tooLow) {
            tooLowAltitude = in.radioAltitude;  // a latch still closed keeps it silent
        } else if (tooLowLatched && in.radioAltitude <= 0.8f * tooLowAltitude) {
            // Another fifth of the height lost: the voice again.
            tooLowLatched = false;
            tooLowAltitude = in.radioAltitude;
        }
        if (!tooLowLatched) {
            const int sound = tooLowSound(*this, in);
            if (sound)
                voices.add(sound);
            else
                tooLow = false;
        }
        // The latch holds until tooLow clears in bookkeeping or another fifth of the height is
        // lost.
        tooLowLatched = true;
    }
}

void Gpws::advisoryVoices(const GpwsState& before, GpwsVoices& voices) {
    if (glideslopeSoft) {
        // A new BELOW G/S episode undoes an earlier cancel, so cancelGlideslopeAlert silences only
        // the current episode.
        if (!glideslopeAnnounced) {
            glideslopeAnnounced = true;
            glideslopeCancelled = false;
        }
        // GLIDESLOPE is added on every tick while soft and not cancelled.
        if (!glideslopeCancelled) voices.add(SOUND_GLIDESLOPE);
    }
    if (bankAngle) voices.add(SOUND_BANK_ANGLE);
    // Plays only on the tick the flag becomes set, measured against the state before this
    // evaluation.
    if (approachingMinimums && !before.approachingMinimums) voices.add(SOUND_APPROACHING_MINIMUMS);
    if (belowMinimums && !before.belowMinimums) voices.add(SOUND_MINIMUMS);
    // At most one callout plays a tick, the first due in table order; its latch stops it repeating
    // until calloutRearming frees it.
    for (const Callout& c : CALLOUTS) {
        if (calloutDue[c.index] && !before.calloutDue[c.index] && !calloutLatch[c.index]) {
            voices.add(c.sound);
            calloutLatch[c.index] = true;
            return;
        }
    }
}

void Gpws::bookkeeping(const GpwsInputs& in) {
    // Announcement and latch flags reset only once their mode is false, so the next episode starts
    // afresh.
    if (!sinkRate) sinkAnnounced = false;
    if (!terrain) terrainAnnounced = false;
    if (!tooLow) tooLowLatched = false;
    if (!glideslopeSoft) glideslopeAnnounced = false;
    // On the ground the maximum follows baro altitude, so mode 3 measures loss from the highest
    // point since the last ground tick.
    maxBaroAltitude = in.onGround ? in.baroAltitude : std::max(maxBaroAltitude, in.baroAltitude);
    previousBaroAltitude = in.baroAltitude;
}

// ---------------------------------------------------------------- System slots

void Gpws::addElectricalLoad(Aircraft*, ElectricalLoads& loads) { loads.bus[AC_MAIN_BUS_1] += 1; }

// While the bus is down, step skips evaluation and both lamps read off.
void Gpws::updatePower(Aircraft* a) { unpowered = !isBusPowered(a, AC_MAIN_BUS_1); }

void Gpws::saveState(FlightFileContext* context) {
    // The cast limits the block to GpwsState, so inputs and started are neither saved nor loaded.
    GPWS_BLOCK.save(context, GPWS_SECTION, "data", static_cast<const GpwsState&>(*this));
}

void Gpws::loadState(FlightFileContext* context) {
    GPWS_BLOCK.load(context, GPWS_SECTION, "data", static_cast<GpwsState&>(*this));
}

// ---------------------------------------------------------------- IGpws

bool Gpws::isPullUpLightOn() { return !unpowered && (sinkRate || terrain || altitudeLoss || tooLow); }
// The lamp follows glideslopeSoft alone; a cancel silences the voice but leaves the lamp lit.
bool Gpws::isBelowGlideslopeLightOn() { return !unpowered && glideslopeSoft; }
// Holds until glideslopeSoft clears and a new episode begins.
void Gpws::cancelGlideslopeAlert() { glideslopeCancelled = true; }
