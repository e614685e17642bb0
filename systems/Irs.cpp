/*
 * Simulates one inertial reference unit per side. Each tick, update caches the aircraft, GPS and
 * electric pointers and reads the true position from the GPS. It can run a startup alignment, then
 * reads attitude, headings, track and wind from the sim, moves the state machine and sets the
 * lights. The state machine runs PowerTest, then an alignment (Aligning or ShortAlign, possibly
 * waiting for a position), then Nav or Attitude, and PowerDown then Off. The position error is
 * kept as a course and distance from the GPS position and grows in flight. Both units share the
 * static transfer switch, which only side 1 resets and saves.
 */
#include "systems/Irs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "fms/Cdu.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "platform/os/Random.h"
#include "systems/EicasDau.h"
#include "systems/Electric.h"
#include "systems/Gps.h"
#include "systems/SharedTokens.h"

namespace {

// Indices into the aircraft's token table, read in update and readSensors.
enum : int {
    TOKEN_TICK = 1,
    TOKEN_VERTICAL_SPEED = 65,
    TOKEN_MAGNETIC_HEADING = 81,
    TOKEN_MAGNETIC_VARIATION = 82,
    TOKEN_IRS_FLAG = 85,
    TOKEN_TRUE_HEADING = 86,
};

// The DAU channel that updateDauCaution sets from both units' lights.
enum : int { CAUTION_IRS = 1 };

// Sent from readSensors every hundredth tick while the TOKEN_IRS_FLAG token is non-zero.
enum : std::uint32_t { EVENT_IRS_FLAG = 66046 };

// Entered positions farther than this from the true one are refused.
constexpr double POSITION_TOLERANCE_NM = 4;
// Used only when ATT is selected on the ground before any alignment has finished; otherwise
// attitude mode starts at once.
constexpr int ATTITUDE_ALIGN_SECONDS = 20;

// Each side saves data.N.0 and data.N.1 under this section; side 1 also saves the selector key.
constexpr const char* IRS_SECTION = "737.IRS";

// "data.%d.0": 96 bytes; the doubles lie at offsets that are not multiples of 8.
constexpr auto IRS_DATA_0 = savedFields<Irs, 96>(
    SAVED_FIELD(0, alignTime),
    SAVED_FIELD(4, fastAlignTime),
    SAVED_FIELD(8, alignDuration),
    SAVED_FIELD(12, trueTrack),
    SAVED_FIELD(16, magneticTrack),
    SAVED_FIELD(20, groundSpeed),
    SAVED_FIELD(24, reserved[0]),
    SAVED_FIELD(28, reserved[1]),
    SAVED_FIELD(32, sensedTrueHeading),
    SAVED_FIELD(36, trueHeading),
    SAVED_FIELD(40, sensedMagneticHeading),
    SAVED_FIELD(44, magneticHeading),
    SAVED_FIELD(48, headingOffset),
    SAVED_FIELD(52, latitude),
    SAVED_FIELD(60, longitude),
    SAVED_FIELD(68, trueLatitude),
    SAVED_FIELD(76, trueLongitude),
    SAVED_FIELD(84, unpowered),
    SAVED_FIELD(85, latitudeEntered),
    SAVED_FIELD(86, longitudeEntered),
    SAVED_FIELD(87, onDcLight),
    SAVED_FIELD(88, onAcPower),
    SAVED_FIELD(89, dcFailLight),
    SAVED_FIELD(90, alignLight),
    SAVED_FIELD(91, motionDetected),
    SAVED_FIELD(92, enableDrift));
// The build fails unless the layout's fits() holds, so moving an offset or adding a field must
// keep it true.
static_assert(IRS_DATA_0.fits());

// "data.%d.1": 124 bytes, likewise.
constexpr auto IRS_DATA_1 = savedFields<Irs, 124>(
    SAVED_FIELD(0, stateTime),
    SAVED_FIELD(4, pitch),
    SAVED_FIELD(8, pitchFilterState),
    SAVED_FIELD(12, pitchSmoothed),
    SAVED_FIELD(16, roll),
    SAVED_FIELD(20, rollFilterState),
    SAVED_FIELD(24, rollSmoothed),
    SAVED_FIELD(28, turnRate),
    SAVED_FIELD(32, appliedVariation),
    SAVED_FIELD(36, magneticVariation),
    SAVED_FIELD(40, verticalSpeed),
    SAVED_FIELD(44, driftDirection),
    SAVED_FIELD(52, driftRate),
    SAVED_FIELD(60, offsetCourse),
    SAVED_FIELD(68, offsetDistance),
    SAVED_FIELD(76, windDirection),
    SAVED_FIELD(80, windSpeed),
    SAVED_FIELD(84, magneticReference),
    SAVED_FIELD(85, onGround),
    SAVED_FIELD(88, referenceChangeTime),
    SAVED_FIELD(92, state),
    SAVED_FIELD(96, modeSelector),
    SAVED_FIELD(100, previousLatitude),
    SAVED_FIELD(108, previousLongitude),
    SAVED_FIELD(116, alignedOnce));
// Same check for the second block; driftDirection through offsetDistance sit 8 bytes apart.
static_assert(IRS_DATA_1.fits());

// The magnitude of a preference; the most negative number keeps its distance.
std::int32_t magnitude(std::int32_t v) { return v == INT_MIN ? INT_MAX : std::abs(v); }

// These are the states in which the alignment clock counts and completeAlignment may fire, from
// the default branch of runStateMachine. Waiting for a position and a mismatched position count
// too, so a later entry finishes the alignment on the next tick.
bool isAligning(IrsState s) {
    return s == IrsState::Aligning || s == IrsState::ShortAlign || s == IrsState::AwaitingPosition ||
           s == IrsState::PositionMismatch;
}

}  // namespace

// Shared by both units: forSide reads it, and only side 1 resets, saves and loads it.
std::int32_t Irs::transferSwitch = IRS_NORMAL;

// Each unit gets its own random drift: a direction from randomUpTo(359), and a rate of 0.70 plus
// 0.01 per step of randomUpTo(29), so a draw of 29 gives 0.99. applyDrift moves the position by
// that distance per hour.
Irs::Irs(Aircraft* aircraft, int side) : side(side), aircraft(aircraft) {
    // A new aircraft starts with the switch at NORMAL.
    if (side == 1) transferSwitch = IRS_NORMAL;
    // Pitch and roll are read for this unit's side, while turn rate and ground speed use index 0
    // for both units.
    pitchVar.init(52, "DEGREE", side);
    rollVar.init(53, "DEGREE", side);
    turnRateVar.init(68, "degree per second", 0);
    groundSpeedVar.init(23, "KNOTS", 0);
    driftDirection = platform::os::randomUpTo(359);
    driftRate = 0.70 + 0.01 * platform::os::randomUpTo(29);
}

// Milliseconds from the aircraft, or 0 before one is attached; stateTime is stamped from this
// value.
std::int32_t Irs::now() const { return aircraft ? aircraft->getTime() : 0; }

// Returns null while there is no aircraft.
Irs* Irs::otherUnit() const {
    if (!aircraft) return nullptr;
    return side == 1 ? aircraft->irs2() : aircraft->irs1();
}

// With the switch at BOTH ON L or BOTH ON R, both sides get the same unit. At NORMAL, side 2 gets
// unit 2 and any other side number gets unit 1.
Irs* Irs::forSide(const Aircraft* aircraft, int side) {
    if (!aircraft) return nullptr;
    if (transferSwitch == IRS_BOTH_ON_L) return aircraft->irs1();
    if (transferSwitch == IRS_BOTH_ON_R) return aircraft->irs2();
    return side == 2 ? aircraft->irs2() : aircraft->irs1();
}

// Without a GPS it falls back to trueLatitude and trueLongitude, which update sets to 0 in that
// case.
void Irs::gpsPosition(double& lat, double& lon) const {
    lat = gps ? gps->latitude : trueLatitude;
    lon = gps ? gps->longitude : trueLongitude;
}

// Stores the unit's position as a course and distance from the GPS position. applyDrift later
// projects from the current GPS position by this offset, so the error travels with the aircraft.
// Entering the exact GPS position gives a distance of 0.
void Irs::recomputeOffset() {
    double lat, lon;
    gpsPosition(lat, lon);
    GcNav from(lat, lon);
    offsetCourse = from.courseTo(latitude, longitude);
    offsetDistance = from.distanceTo(latitude, longitude);
}

// ---------------------------------------------------------------- entries

bool Irs::isUnpowered() { return unpowered; }

// Each coordinate recomputes the offset with the other one as it currently stands.
// completeAlignment only proceeds once both entered flags are set.
void Irs::setEnteredLatitude(double degrees) {
    if (unpowered) return;
    latitude = degrees;
    latitudeEntered = true;
    recomputeOffset();
}

void Irs::setEnteredLongitude(double degrees) {
    if (unpowered) return;
    longitude = degrees;
    longitudeEntered = true;
    recomputeOffset();
}

// The offset is added to every sensed heading in readSensors. For example, entering 100 while the
// sensed heading is 90 gives an offset of 10, so a later sensed heading of 95 reads 105.
void Irs::setAttitudeHeading(float degrees) {
    if (unpowered) return;
    trueHeading = degrees;
    headingOffset = degrees - sensedTrueHeading;
}

// For example, with alignDuration 204 and 60 s since stateTime, 144 is left. The 64-bit
// subtraction lets an overrun go negative and clamp to 0 instead of wrapping.
std::int32_t Irs::getAlignSecondsLeft() {
    // Counted signed: waiting for a position, or in the air, the time runs out
    // and stays at 0.
    const std::int64_t left = std::int64_t(alignDuration) - std::int64_t(elapsedMs(now(), std::int32_t(stateTime)) / 1000);
    return std::int32_t(std::clamp<std::int64_t>(left, 0, INT_MAX));
}

// Magnetic unless applyDrift has switched the reference to true in a polar band.
float Irs::referenceHeading() const { return magneticReference ? magneticHeading : trueHeading; }

// The two waiting states keep stateTime, so the alignment clock and the flashing phase carry on.
// Off and the start of an alignment clear the entries, so each new alignment needs a fresh
// position. Entering Nav rebuilds the offset from the current entries.
void Irs::enterState(IrsState s) {
    state = s;
    if (s != IrsState::AwaitingPosition && s != IrsState::PositionMismatch) stateTime = std::uint32_t(now());
    if (s == IrsState::Off || s == IrsState::Aligning || s == IrsState::ShortAlign) {
        latitudeEntered = false;
        longitudeEntered = false;
    }
    if (s == IrsState::Nav) recomputeOffset();
}

// The branch order matters: no power wins over everything, and turning to OFF always starts a
// power-down. Going from Nav to ATT is immediate. Other ATT selections take 20 s on the ground
// before the first alignment and 0 otherwise. ALIGN from Nav or Attitude runs a short realignment
// of fastAlignTime seconds.
void Irs::setModeSelector(std::int32_t position) {
    const std::int32_t old = modeSelector;
    if (unpowered) {
        enterState(IrsState::Off);
    } else if (old == IRS_MODE_OFF && position == IRS_MODE_ALIGN) {
        enterState(IrsState::PowerTest);
    } else if (position == IRS_MODE_OFF) {
        enterState(IrsState::PowerDown);
    } else if (state == IrsState::Nav && position == IRS_MODE_ATT) {
        enterState(IrsState::Attitude);
    } else if (position == IRS_MODE_ATT) {
        alignDuration = onGround && !alignedOnce ? ATTITUDE_ALIGN_SECONDS : 0;
        motionDetected = false;
        enterState(alignDuration == 0 ? IrsState::Attitude : IrsState::ShortAlign);
    } else if ((state == IrsState::Nav || state == IrsState::Attitude) && position == IRS_MODE_ALIGN) {
        alignDuration = fastAlignTime;
        motionDetected = false;
        enterState(IrsState::ShortAlign);
    }
    // Any other change only moves the selector.
    modeSelector = position;
}

// ---------------------------------------------------------------- update

void Irs::update(Aircraft* a) {
    // Cached for use between ticks by now, otherUnit and gpsPosition.
    aircraft = a;
    gps = a->gps();
    electric = a->electric();
    onGround = a->tokens.integer(TOKEN_ON_GROUND) != 0;
    // A missing GPS gives 0,0, which the last line of update treats as no known position.
    trueLatitude = gps ? gps->getLatitude() : 0;
    trueLongitude = gps ? gps->getLongitude() : 0;

    // Runs only before a true position is known, and only when no saved state was loaded, so a
    // restored flight is not realigned.
    if (!positionKnown && !a->savedStatePresent && startupMode != 0) applyStartup(a);

    // Captured before readSensors and applyDrift move this tick's position.
    previousLatitude = latitude;
    previousLongitude = longitude;
    magneticVariation = float(a->tokens.real(TOKEN_MAGNETIC_VARIATION));
    // Zero while the reference is true.
    appliedVariation = magneticReference ? magneticVariation : 0;

    // Sensors come first so that drift uses this tick's heading and ground speed; lights are set
    // inside the state machine after any state change.
    readSensors(a);
    runStateMachine(a);
    // Side 1 alone, because it combines both units' lights into one caution.
    if (side == 1) updateDauCaution(a);
    updateWindValid(a);
    // Latches once the GPS gives a non-zero position; until then startup and filter seeding repeat
    // every tick.
    if (trueLatitude != 0 || trueLongitude != 0) positionKnown = true;
}

// Started with the aircraft ready: aligned at the true position, selector at NAV.
void Irs::applyStartup(Aircraft*) {
    // While the GPS still reads 0,0 the unit is left Aligning at NAV, and the next tick runs this
    // again and restamps stateTime. While unpowered, runStateMachine puts it back to Off on the
    // same tick.
    if (unpowered) enterState(IrsState::Off);
    modeSelector = IRS_MODE_NAV;
    enterState(IrsState::Aligning);
    if (trueLatitude == 0 && trueLongitude == 0) return;
    // Both calls recompute the offset; after the second, the distance is the gap between the true
    // and GPS positions.
    setEnteredLongitude(trueLongitude);
    setEnteredLatitude(trueLatitude);
    enterState(IrsState::Nav);
}

void Irs::readSensors(Aircraft* a) {
    pitch = float(pitchVar.read());
    roll = float(normalize180(rollVar.read()));
    // Seeds the filters until a position is known, so smoothing starts from the present attitude
    // rather than from 0.
    if (!positionKnown) {
        pitchFilterState = pitch;
        rollFilterState = roll;
    }
    // Per tick, not per second. The raw readings stay as they are.
    pitchSmoothed = pitch;
    convergeValues(pitchSmoothed, pitchFilterState, 0.2f);
    rollSmoothed = roll;
    convergeValues(rollSmoothed, rollFilterState, 0.2f);

    sensedTrueHeading = float(a->tokens.real(TOKEN_TRUE_HEADING));
    sensedMagneticHeading = float(a->tokens.real(TOKEN_MAGNETIC_HEADING));
    trueHeading = float(normalize360(headingOffset + sensedTrueHeading));
    // In Attitude the magnetic heading is the offset-corrected true heading.
    magneticHeading = state == IrsState::Attitude ? trueHeading
                                                  : float(normalize360(headingOffset + sensedMagneticHeading));
    groundSpeed = float(groundSpeedVar.read());

    // Outside Nav the tracks simply equal the magnetic heading.
    double track = magneticHeading;
    double magnetic = magneticHeading;
    if (state == IrsState::Nav) {
        // Standing or taxiing slowly in Nav, the true track is the sensed true heading, and the
        // magnetic track works out to the sensed magnetic heading because the offset is added and
        // then taken away.
        if (groundSpeed < 5 && onGround) {
            track = sensedTrueHeading;
            magnetic = magneticHeading - headingOffset;
        } else {
            const double drift = driftAngle(a);
            track = drift + sensedTrueHeading;
            magnetic = drift + sensedMagneticHeading;
        }
    }
    trueTrack = float(normalize360(track));
    magneticTrack = float(normalize360(magnetic));

    turnRate = float(turnRateVar.read());
    // For example, a token value of 1280 gives 1280 × 3.28084 × 60 / 256 ≈ 984 ft/min.
    verticalSpeed = float(a->tokens.real(TOKEN_VERTICAL_SPEED) * 3.28084 * 60 / 256);
    windDirection = float(a->tokens.real(TOKEN_WIND_DIRECTION));
    windSpeed = float(a->tokens.real(TOKEN_WIND_SPEED));
    if (a->tokens.integer(TOKEN_IRS_FLAG) != 0 && a->tokens.integer(TOKEN_TICK) % 100 == 0)
        sendSimKeyEvent(EVENT_IRS_FLAG, 0);
}

void Irs::runStateMachine(Aircraft* a) {
    // Only on the change into Off, so stateTime is not restamped on every unpowered tick.
    if (unpowered && state != IrsState::Off) enterState(IrsState::Off);
    const std::uint32_t since = elapsedMs(now(), std::int32_t(stateTime));
    switch (state) {
        case IrsState::PowerTest:
            // The power test lasts 4 s before the alignment starts.
            if (since > 4000) {
                // Longer at high latitudes: 1.7 times at 45°, then from just above 1.
                const double l = std::clamp(std::fabs(gps ? gps->getLatitude() : trueLatitude), 0.0, 75.0);
                // With an alignTime of 120, the factor is 0.7 at the equator (84 s), 1.7 at 45°
                // (204 s), 1.425 at 60° (171 s) and 1.85 at 75° and beyond (222 s).
                const double factor = l <= 45 ? l / 45 + 0.7 : 1 + 0.85 * (l - 45) / 30;
                alignDuration = truncateToInt32(factor * alignTime);
                motionDetected = false;
                enterState(IrsState::Aligning);
            }
            break;
        case IrsState::PowerDown:
            // After 30 s the unit is off and alignedOnce is cleared, so the next ground ATT
            // selection needs the 20 s alignment again.
            if (since > 30000) {
                enterState(IrsState::Off);
                alignedOnce = false;
            }
            break;
        case IrsState::Nav:
            alignedOnce = true;
            applyDrift(a);
            break;
        default:
            // Completion happens only on the ground; in the air the time runs out and waits. The
            // test is strictly greater, so a 204 s alignment finishes after 205 s.
            if (isAligning(state) && std::int64_t(since / 1000) > alignDuration && onGround) completeAlignment(a);
            break;
    }
    updateLights(a);
}

// ATT completes with a fixed heading of 90. Otherwise the unit's own entries decide, then the
// other unit's entries, and failing both it asks the crew once. The motion check at the end runs
// after whichever branch was taken.
void Irs::completeAlignment(Aircraft* a) {
    Irs* other = otherUnit();
    double trueLat, trueLon;
    gpsPosition(trueLat, trueLon);
    if (modeSelector == IRS_MODE_ATT) {
        setAttitudeHeading(90);
        enterState(IrsState::Attitude);
        alignedOnce = true;
    } else if (latitudeEntered && longitudeEntered) {
        // An entry 5 nm from the GPS position fails, so the unit flashes in PositionMismatch until
        // a closer entry arrives.
        if (gcDistance(trueLat, trueLon, latitude, longitude) < POSITION_TOLERANCE_NM) {
            setAttitudeHeading(sensedTrueHeading);
            enterState(IrsState::Nav);
            alignedOnce = true;
        } else {
            // The entries stay: a better one is tested on the next tick.
            enterState(IrsState::PositionMismatch);
        }
    } else if (other && other->latitudeEntered && other->longitudeEntered) {
        // Copies the other unit's entered position, which sets this unit's entered flags and
        // offset.
        setEnteredLatitude(other->latitude);
        setEnteredLongitude(other->longitude);
        // As with the unit's own entry: an attitude-mode offset must not stay
        // in the navigation headings.
        setAttitudeHeading(sensedTrueHeading);
        enterState(IrsState::Nav);
        alignedOnce = true;
    } else if (state != IrsState::AwaitingPosition) {
        // After "IRS MOTION" the crew's entry completes it; no second request.
        if (motionDetected) return;
        if (modeSelector != IRS_MODE_ATT) {
            enterState(IrsState::AwaitingPosition);
            // Posted once, because while the unit stays AwaitingPosition the enclosing else-if no
            // longer matches.
            postFmsMessage(a, "ENTER IRS POSITION", MESSAGE_ALERT);
        }
    }
    // Moving when the time is up restarts the alignment, once.
    if (!motionDetected && gps && gps->getGroundSpeed() >= 3 && modeSelector != IRS_MODE_ATT) {
        motionDetected = true;
        postFmsMessage(a, "IRS MOTION", MESSAGE_ALERT);
        // Clears the entries and restamps stateTime, so the full alignDuration runs again.
        enterState(IrsState::Aligning);
    }
}

void Irs::applyDrift(Aircraft* a) {
    // Frame time is in ms; with a zero frame, nothing moves.
    const double dt = a->getFrameTime() / 1000.0;
    if (dt == 0) return;
    // For example, a rate of 0.85 and a 0.05 s frame give 0.0000118 per frame, or 0.85 per hour.
    // Drift applies only above 40 kt.
    const double step = groundSpeed > 40 && enableDrift ? dt * driftRate / 3600 : 0;
    if (!enableDrift) {
        // With drift off the offset is zeroed, so the position follows the GPS exactly.
        offsetCourse = offsetDistance = 0;
    } else if (step > 0) {
        // The drift is kept as an offset from the true position, moved on a
        // sphere centred at (0, 0) so that it does not depend on where the
        // aircraft is. Standing still it stays as it is.
        const GcNav origin(0, 0);
        double lat, lon;
        // Turns the offset into a point, moves that point along the sensed true heading plus
        // driftDirection, then turns it back into a course and distance.
        origin.project(offsetCourse, offsetDistance, lat, lon);
        double movedLat, movedLon;
        GcNav(lat, lon).project(sensedTrueHeading + driftDirection, step, movedLat, movedLon);
        offsetCourse = origin.courseTo(movedLat, movedLon);
        offsetDistance = origin.distanceTo(movedLat, movedLon);
    }

    double trueLat, trueLon;
    gpsPosition(trueLat, trueLon);
    // The unit's position is the GPS position projected by the offset.
    GcNav(trueLat, trueLon).project(offsetCourse, offsetDistance, latitude, longitude);

    // Near the poles magnetic headings mean nothing; between the two bands the
    // reference keeps what it was.
    if (latitude >= 73 || latitude <= -60)
        setMagneticReference(false);
    else if (latitude > -59 && latitude < 72)
        setMagneticReference(true);
}

// The time is stamped only on a real change.
void Irs::setMagneticReference(bool on) {
    if (magneticReference == on) return;
    magneticReference = on;
    referenceChangeTime = std::uint32_t(now());
}

void Irs::updateLights(Aircraft* a) {
    const bool powered = !unpowered;
    const bool selected = modeSelector > IRS_MODE_OFF;
    // ON DC shows while the unit runs without AC power, and always during the power test.
    onDcLight = powered && selected && (!onAcPower || state == IrsState::PowerTest);
    dcFailLight = powered && selected && !isBusPowered(a, SWITCHED_HOT_BATTERY_BUS);
    // A 1500 ms cycle lit for its first 751 ms, counted from stateTime.
    const bool flashing = elapsedMs(now(), std::int32_t(stateTime)) % 1500 <= 750;
    alignLight = powered && (state == IrsState::PowerDown || state == IrsState::Aligning ||
                             state == IrsState::ShortAlign ||
                             ((state == IrsState::AwaitingPosition || state == IrsState::PositionMismatch) && flashing));
}

void Irs::updateDauCaution(Aircraft* a) {
    EicasDau* dau = a->eicasDau();
    if (!dau) return;
    // Lit if either unit shows ON DC or DC FAIL; the second caution is always cleared.
    bool lit = onDcLight || dcFailLight;
    if (Irs* other = otherUnit()) lit = lit || other->onDcLight || other->dcFailLight;
    dau->setCaution(CAUTION_IRS, lit);
    dau->setCaution2(CAUTION_IRS, false);
}

void Irs::updateWindValid(Aircraft* a) {
    const bool ground = isOnGround(a);
    // Hysteresis: the wind becomes valid at 6 kt or more while airborne, and becomes invalid at 4
    // kt or less or on the ground. Between those values it keeps its last state.
    if (!windValid)
        windValid = windSpeed >= 6 && !ground;
    else if (windSpeed <= 4 || ground)
        windValid = false;
}

// ---------------------------------------------------------------- System

void Irs::updatePower(Aircraft* a) {
    // Side 1 uses the AC standby bus and side 2 AC transfer bus 2. The unit counts as unpowered
    // only when both that bus and the switched hot battery bus are dead.
    onAcPower = isBusPowered(a, side == 1 ? AC_STANDBY_BUS : AC_TRANSFER_BUS_2);
    unpowered = !onAcPower && !isBusPowered(a, SWITCHED_HOT_BATTERY_BUS);
}

// Draws 3 on its AC bus when that bus is live, otherwise 13.553573 on the battery bus, and nothing
// while unpowered.
void Irs::addElectricalLoad(Aircraft* a, ElectricalLoads& loads) {
    if (unpowered) return;
    const int acBus = side == 1 ? AC_STANDBY_BUS : AC_TRANSFER_BUS_2;
    if (isBusPowered(a, acBus))
        loads.bus[acBus] += 3;
    else
        loads.bus[SWITCHED_HOT_BATTERY_BUS] += 13.553573f;
}

void Irs::readSettings(Aircraft* a) {
    // Negative settings count by their magnitude, so -120 becomes 120; the defaults are 120 s and
    // 30 s.
    alignTime = magnitude(a->readInt("IRS", "alignTime", 120));
    fastAlignTime = magnitude(a->readInt("IRS", "fastAlignTime", 30));
    startupMode = a->readInt("Startup", "startupMode", 0);
    enableDrift = a->readBool("IRS", "enableDrift", true);
}

void Irs::saveState(FlightFileContext* context) {
    char key[32];
    std::snprintf(key, sizeof key, "data.%d.0", side);
    IRS_DATA_0.save(context, IRS_SECTION, key, *this);
    std::snprintf(key, sizeof key, "data.%d.1", side);
    IRS_DATA_1.save(context, IRS_SECTION, key, *this);
    // The transfer switch is shared, so only one unit writes it.
    if (side == 1) {
        std::int32_t selector = transferSwitch;
        writeFlightFileKey(context, IRS_SECTION, "selector", FLIGHT_KEY_INT32, &selector, sizeof selector);
    }
}

void Irs::loadState(FlightFileContext* context) {
    char key[32];
    std::snprintf(key, sizeof key, "data.%d.0", side);
    IRS_DATA_0.load(context, IRS_SECTION, key, *this);
    std::snprintf(key, sizeof key, "data.%d.1", side);
    IRS_DATA_1.load(context, IRS_SECTION, key, *this);
    // A damaged selector or state must not leave the known positions.
    modeSelector = clampInt(IRS_MODE_OFF, IRS_MODE_ATT, modeSelector);
    state = IrsState(clampInt(int(IrsState::Off), int(IrsState::Attitude), int(state)));
    if (side == 1) {
        // The buffer starts from the current switch, so that value is kept if the read leaves the
        // buffer untouched.
        std::int32_t selector = transferSwitch;
        readFlightFileKey(context, IRS_SECTION, "selector", FLIGHT_KEY_INT32, &selector, sizeof selector);
        transferSwitch = clampInt(IRS_BOTH_ON_L, IRS_BOTH_ON_R, selector);
    }
}
