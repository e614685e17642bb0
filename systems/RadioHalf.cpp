/*
 * Runs one side of the radio panel. update pulls the COM, NAV, ADF, course and transponder values
 * from simulator variables. Each value is re-read only when its ReadBackHold allows, so a value
 * this side just sent is not overwritten by the simulator's older one. update then derives the ADF
 * and VOR needles, invalidates the NAV signals when the side is dead or a back course meets the
 * VOR/LOC roll mode, drives the ident sounds by key events, and lays the panel tests over the
 * results last. Knob calls tune the field locally, send the matching per-side event and start the
 * hold.
 */
#include <cstdio>
#include <utility>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "systems/Radio.h"
#include "systems/RadioFrequency.h"

namespace {

enum : std::uint32_t {
    EVENT_COM1_SET = 65707,
    EVENT_COM2_SET = 66442,
    EVENT_NAV1_SET = 65708,
    EVENT_NAV2_SET = 65709,
    EVENT_COM1_STANDBY_SET = 66371,
    EVENT_COM2_STANDBY_SET = 66443,
    EVENT_NAV1_STANDBY_SET = 66447,
    EVENT_NAV2_STANDBY_SET = 66451,
    EVENT_COM1_SWAP = 66372,
    EVENT_COM2_SWAP = 66444,
    EVENT_NAV1_SWAP = 66448,
    EVENT_NAV2_SWAP = 66452,
    EVENT_ADF1_SET = 66479,
    EVENT_ADF2_SET = 66556,
    EVENT_TRANSPONDER_SET = 65715,
    EVENT_OBS1_SET = 65716,
    EVENT_OBS2_SET = 65717,
    EVENT_NAV1_IDENT = 65847,
    EVENT_NAV2_IDENT = 65848,
    EVENT_DME1_IDENT = 65849,
    EVENT_DME2_IDENT = 65850,
    EVENT_ADF1_IDENT = 65851,
    EVENT_ADF2_IDENT = 66560,
};

enum : std::int32_t {
    SOUND_RADIO_CLICK = 46,
    ADF_MODE_ANT = 1,
    ADF_MODE_ADF = 2,
    ADF_MODE_TEST = 3,
    TRANSPONDER_TEST = 0,
    TRANSPONDER_MAX = 5,
    NAV_TEST_VOR = 1,
    NAV_TEST_DME = 2,
    IDENT_TOKEN_1 = 47,
    IDENT_TOKEN_2 = 56,
};

// The TEST position springs back to STBY after a second.
constexpr std::uint32_t TRANSPONDER_TEST_MS = 1000;
// The panel's test signal.
constexpr std::int32_t TEST_SIGNAL = 100;

// Works for negative input too: -10 gives 350, and 725 gives 5.
std::int32_t wholeDegrees360(std::int64_t degrees) { return std::int32_t(((degrees % 360) + 360) % 360); }

std::int32_t clamped(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value < low ? low : value > high ? high : value;
}

// What the ADF ident should do: be heard, be silent, or be left as it is.
enum class Ident { HEARD, SILENT, AS_IS };

}  // namespace

// Every variable except the transponder and the ADF auxiliary flag is bound to this side's index;
// the transponder is always bound to index 1, because both sides share one code.
Radio::Half::Half(Radio* owner, int side)
    : owner(owner), side(side), identToken(side == 1 ? IDENT_TOKEN_1 : IDENT_TOKEN_2) {
    varComActive.init(476, "Frequency BCD32", side);
    varComStandby.init(477, "Frequency BCD32", side);
    varNavActive.init(489, "Frequency BCD32", side);
    varNavStandby.init(490, "Frequency BCD32", side);
    varAdf.init(482, "Frequency ADF BCD32", side);
    varTransponder.init(479, "Bco16", 1);
    varAdfSound.init(473, "BOOL", side);
    varAdfAux.initWithUnitId(0, 0, 0);
    varAdfSignal.init(485, "number", side);
    varAdfBearing.init(486, "degrees", side);
    varCourse.init(510, "degree", side);
    varNavSound.init(471, "BOOL", side);
    varSignalStrength.init(491, "number", side);
    var494.init(494, "flags", side);
    varNavValid.init(495, "bool", side);
    varLocalizerValid.init(496, "bool", side);
    varDmeValid.init(497, "bool", side);
    varHasGlideslope.init(498, "bool", side);
    varNavFlags.init(499, "flags", side);
    var500.init(500, "degrees", side);
    varRadial.init(501, "degrees", side);
    var502.init(502, "number", side);
    var503.init(503, "degrees", side);
    var504.init(504, "degrees", side);
    var505.init(505, "number", side);
    varDeviation.init(506, "number", side);
    varGlideslopeDeviation.init(507, "number", side);
    varToFrom.init(508, "flags", side);
    varGlideslopeFlag.init(509, "flags", side);
    varDmeDistance.init(511, "nautical miles", side);
    varDmeSpeed.init(512, "knots", side);
}

void Radio::Half::send(std::uint32_t side1Event, std::uint32_t side2Event, std::uint32_t value) const {
    sendSimKeyEvent(side == 1 ? side1Event : side2Event, value);
}

// ---------------------------------------------------------------- update

std::int32_t Radio::Half::frame() const { return owner->aircraft ? owner->aircraft->tick : 0; }

void Radio::Half::update(Aircraft* aircraft) {
    // Reads are skipped while a hold is pending, so a value sent this frame is not replaced by
    // what the simulator still reports.
    if (comActiveHold.readable(frame())) comActive = truncateToInt32(varComActive.read());
    if (comStandbyHold.readable(frame())) comStandby = truncateToInt32(varComStandby.read());
    // Both halves run this read, and both write into the one code on the Radio.
    if (owner->transponderHold.readable(frame())) owner->transponderCode = truncateToInt32(varTransponder.read());
    // The texts are rebuilt on every update, so the pointers the getters return follow the fields.
    comActiveText = vhfFrequencyText(comActive);
    comStandbyText = vhfFrequencyText(comStandby);
    adfText = adfFrequencyText(adfFrequency);
    transponderText = transponderCodeText(owner->transponderCode);

    // Only side 1 times the TEST spring-back: after 1000 ms at mode 0, transponderModeRight moves
    // the shared mode to STBY and restamps its time.
    if (side == 1 && owner->transponderMode == TRANSPONDER_TEST &&
        elapsedMs(owner->now(), std::int32_t(transponderModeTime)) >= TRANSPONDER_TEST_MS)
        transponderModeRight();

    if (adfHold.readable(frame())) adfFrequency = truncateToInt32(varAdf.read());
    adfSoundOn = varAdfSound.read() != 0;
    adfAuxFlag = varAdfAux.read() != 0;
    // A dead receiver hears nothing, whatever the simulator's ADF still receives.
    adfSignal = adfMode == ADF_MODE_ADF && !failed ? truncateToInt32(varAdfSignal.read()) : 0;
    // A dead side parks the needle at 90 degrees; the ADF TEST mode shows 315 degrees with a
    // signal of 1.
    if (failed) {
        adfBearing = 90;
    } else if (adfMode == ADF_MODE_TEST) {
        adfBearing = 315;
        adfSignal = 1;
    } else {
        adfBearing = float(normalize360(varAdfBearing.read()));
    }
    updateAdfIdent();

    const float rawDeviation = readNav();
    updateNavIdent(aircraft);

    // A back course is dropped while the autopilot's roll mode is VOR/LOC or armed for it, so the
    // fields then report no localizer, no signal and no glideslope.
    const bool backCourse = localizerValid && (navFlags & BACK_COURSE);
    if (failed || (backCourse && (autopilotRollMode(aircraft) == ROLL_VOR_LOC ||
                                  autopilotArmedRollMode(aircraft) == ARMED_VOR_LOC))) {
        localizerValid = false;
        navSignalValid = false;
        glideslopeFlag = false;
        signalStrength = 0;
    }

    // With no signal the needle stays at 90. Otherwise it is the radial plus 180 less the heading:
    // radial 90 with heading 0 gives 270. A localizer subtracts irsSensedTrueHeading and a VOR
    // subtracts irsHeading.
    double needle = 90;
    if (signalStrength != 0 && localizerValid)
        needle = double(radial) + 180 - irsSensedTrueHeading(aircraft, side);
    else if (signalStrength != 0 && navSignalValid)
        needle = double(radial) + 180 - irsHeading(aircraft, side);
    vorBearing = float(normalize360(needle));

    courseDeviation = localizerValid && (navFlags & BACK_COURSE) ? -rawDeviation : rawDeviation;
    if (signalStrength == 0) dmeValid = false;

    // When the token has no text, the previous identifier stays in place.
    if (const char* text = aircraft->tokens.token(identToken).textValue()) stationIdent = text;

    // The tests run last, so their values override what the simulator reported.
    applyTests();
}

float Radio::Half::readNav() {
    if (navActiveHold.readable(frame())) navActive = truncateToInt32(varNavActive.read());
    if (navStandbyHold.readable(frame())) navStandby = truncateToInt32(varNavStandby.read());
    navActiveText = vhfFrequencyText(navActive);
    navStandbyText = vhfFrequencyText(navStandby);
    // The course is normalised to 0-359, whatever the simulator returns.
    if (courseHold.readable(frame())) course = wholeDegrees360(truncateToInt32(varCourse.read()));
    dmeSpeed = float(varDmeSpeed.read());
    dmeDistance = float(varDmeDistance.read());
    glideslopeFlag = varGlideslopeFlag.read() != 0;
    toFrom = truncateToInt32(varToFrom.read());
    glideslopeDeviation = float(varGlideslopeDeviation.read());
    value505 = float(var505.read());
    value504 = float(var504.read() / 131072.0);
    value503 = float(var503.read());
    value502 = float(var502.read());
    radial = float(varRadial.read());
    value500 = float(var500.read());
    navFlags = truncateToInt32(varNavFlags.read());
    hasGlideslope = varHasGlideslope.read() != 0;
    dmeValid = varDmeValid.read() != 0;
    localizerValid = varLocalizerValid.read() != 0;
    navSignalValid = varNavValid.read() != 0;
    value494 = truncateToInt32(var494.read());
    signalStrength = truncateToInt32(varSignalStrength.read());
    navSoundOn = varNavSound.read() != 0;
    // The raw deviation, turned round later on a back course.
    return float(varDeviation.read());
}

void Radio::Half::updateAdfIdent() {
    const std::int32_t selector = owner->adfAudioSelector;
    Ident want = Ident::AS_IS;
    // The ident is silent when the switch is off, the mode is 0 or TEST, the side is dead, the
    // selector is at 1, or this is side 2 with the selector at 0.
    if (!adfAudioSwitch || adfMode == 0 || adfMode == ADF_MODE_TEST || failed || selector == 1 ||
        (side == 2 && selector == 0))
        want = Ident::SILENT;
    else if ((adfMode == ADF_MODE_ANT || adfMode == ADF_MODE_ADF) && selector == (side == 1 ? 0 : 2))
        want = Ident::HEARD;
    // Side 1 with the selector on side 2 leaves its ident as it is.
    if (adfSoundOn && want == Ident::SILENT) send(EVENT_ADF1_IDENT, EVENT_ADF2_IDENT, 0);
    // An event is sent only when the simulator's sound differs from what is wanted. HEARD needs
    // mode 1 or 2 with the selector on this side: 0 for side 1, 2 for side 2.
    if (!adfSoundOn && want == Ident::HEARD) send(EVENT_ADF1_IDENT, EVENT_ADF2_IDENT, 1);
}

void Radio::Half::updateNavIdent(Aircraft* aircraft) {
    // The ident is wanted only with the audio switch on and DC power available.
    const bool want = navAudioSwitch && isDcPowerAvailable(aircraft);
    if (want == navSoundOn) return;
    // The NAV and DME idents change together, both to the opposite of the sound's current state.
    send(EVENT_NAV1_IDENT, EVENT_NAV2_IDENT, navSoundOn ? 0 : 1);
    send(EVENT_DME1_IDENT, EVENT_DME2_IDENT, navSoundOn ? 0 : 1);
}

void Radio::Half::applyTests() {
    const bool localizerTuned = isLocalizerFrequency(navActive);
    // The VOR test needs a non-localizer frequency and course 0 (or 360). It shows FROM, a centred
    // deviation and the needle at 180.
    if (navTestSwitch == NAV_TEST_VOR && !localizerTuned && (course == 0 || course == 360)) {
        navSignalValid = true;
        vorBearing = 180;
        signalStrength = TEST_SIGNAL;
        toFrom = 2;
        courseDeviation = 0;
    } else if (navTestSwitch == NAV_TEST_DME) {
        dmeDistance = 0;
        dmeValid = true;
        signalStrength = TEST_SIGNAL;
    }
    // The ILS test needs a localizer frequency. Position 1 sets the glideslope and course
    // deviations to -51.5 and -50.8, and position 2 sets the same amounts positive.
    if (ilsTestSwitch != 0 && localizerTuned) {
        navSignalValid = true;
        localizerValid = true;
        hasGlideslope = true;
        glideslopeFlag = true;
        signalStrength = TEST_SIGNAL;
        if (ilsTestSwitch == 1) {
            glideslopeDeviation = -51.5f;
            courseDeviation = -50.8f;
        } else if (ilsTestSwitch == 2) {
            glideslopeDeviation = 51.5f;
            courseDeviation = 50.8f;
        }
    }
}

// ---------------------------------------------------------------- saved state

void Radio::Half::saveState(FlightFileContext* context) {
    char key[16];
    // Side 1 saves under data.1 and side 2 under data.2.
    std::snprintf(key, sizeof key, "data.%d", side);
    saveRecord<RadioHalfRecord>(context, RADIO_SECTION, key, *this);
}

void Radio::Half::loadState(FlightFileContext* context) {
    char key[16];
    std::snprintf(key, sizeof key, "data.%d", side);
    // The record is loaded into a copy of the current record, so only clamped values reach the
    // object.
    RadioHalfRecord r = *this;
    loadRecord(context, RADIO_SECTION, key, r);
    // A damaged flight must not leave a switch between its stops.
    r.navTestSwitch = clamped(r.navTestSwitch, 0, 2);
    r.ilsTestSwitch = clamped(r.ilsTestSwitch, 0, 2);
    r.adfMode = clamped(r.adfMode, 0, ADF_MODE_TEST);
    r.tcasBandSwitch = clamped(r.tcasBandSwitch, 0, 2);
    // Only the RadioHalfRecord part is replaced; frequencies, texts and holds are left as they
    // are.
    static_cast<RadioHalfRecord&>(*this) = r;
}

// ---------------------------------------------------------------- operations

void Radio::Half::setNavActiveFrequency(BcdFrequency word) {
    navActive = word;
    // The event carries bits 8-23 of the word; the hold then keeps the next reads from undoing it.
    send(EVENT_NAV1_SET, EVENT_NAV2_SET, frequencyEventValue(word));
    navActiveHold.sent(frame());
}

void Radio::Half::setCourse(std::int32_t degrees) {
    // Any int number of degrees, such as 370 or -10, is normalised before it is sent.
    course = wholeDegrees360(degrees);
    send(EVENT_OBS1_SET, EVENT_OBS2_SET, std::uint32_t(course));
    courseHold.sent(frame());
}

bool Radio::Half::isIls() const { return isLocalizerFrequency(navActive); }

bool Radio::Half::getComTransferSwitch() { return comTransferSwitch; }

void Radio::Half::transferComFrequencies() {
    // The swap is sent to the simulator and also done locally, with both holds started, so the
    // next reads do not swap the fields back before the simulator catches up.
    send(EVENT_COM1_SWAP, EVENT_COM2_SWAP, 0);
    comTransferSwitch = !comTransferSwitch;
    std::swap(comActive, comStandby);
    comActiveHold.sent(frame());
    comStandbyHold.sent(frame());
    comActiveText = vhfFrequencyText(comActive);
    comStandbyText = vhfFrequencyText(comStandby);
}

const char* Radio::Half::getComActiveText() { return comActiveText.c_str(); }
const char* Radio::Half::getComStandbyText() { return comStandbyText.c_str(); }
const char* Radio::Half::getNavActiveText() { return navActiveText.c_str(); }
const char* Radio::Half::getNavStandbyText() { return navStandbyText.c_str(); }
const char* Radio::Half::getAdfFrequencyText() { return adfText.c_str(); }
const char* Radio::Half::getTransponderCodeText() { return transponderText.c_str(); }

void Radio::Half::adjustComActiveFrequency(int mhzDelta, int khzDelta) {
    comActive = tuneComFrequency(comActive, mhzDelta, khzDelta);
    send(EVENT_COM1_SET, EVENT_COM2_SET, frequencyEventValue(comActive));
    comActiveHold.sent(frame());
}

void Radio::Half::adjustNavActiveFrequency(int mhzDelta, int khzDelta) {
    navActive = tuneNavFrequency(navActive, mhzDelta, khzDelta);
    send(EVENT_NAV1_SET, EVENT_NAV2_SET, frequencyEventValue(navActive));
    navActiveHold.sent(frame());
}

void Radio::Half::adjustAdf(int hundredsDelta, int tensDelta, int tenthsDelta) {
    adfFrequency = tuneAdfFrequency(adfFrequency, hundredsDelta, tensDelta, tenthsDelta);
    adfText = adfFrequencyText(adfFrequency);
    // ADF events carry the whole word, unlike COM and NAV events.
    send(EVENT_ADF1_SET, EVENT_ADF2_SET, std::uint32_t(adfFrequency));
    adfHold.sent(frame());
}

void Radio::Half::adjustTransponderCode(int outerDelta, int innerDelta) {
    // The code is shared: either side's knobs change the Radio's code and hold, and the event has
    // no per-side variant.
    owner->transponderCode = tuneTransponderCode(owner->transponderCode, outerDelta, innerDelta);
    transponderText = transponderCodeText(owner->transponderCode);
    sendSimKeyEvent(EVENT_TRANSPONDER_SET, std::uint32_t(owner->transponderCode));
    owner->transponderHold.sent(frame());
}

void Radio::Half::adjustComStandbyFrequency(int mhzDelta, int khzDelta) {
    comStandby = tuneComFrequency(comStandby, mhzDelta, khzDelta);
    send(EVENT_COM1_STANDBY_SET, EVENT_COM2_STANDBY_SET, frequencyEventValue(comStandby));
    comStandbyHold.sent(frame());
}

void Radio::Half::adjustNavStandbyFrequency(int mhzDelta, int khzDelta) {
    navStandby = tuneNavFrequency(navStandby, mhzDelta, khzDelta);
    send(EVENT_NAV1_STANDBY_SET, EVENT_NAV2_STANDBY_SET, frequencyEventValue(navStandby));
    navStandbyHold.sent(frame());
}

std::int32_t Radio::Half::getAdfMode() { return adfMode; }

void Radio::Half::adfModeRight() {
    if (adfMode >= ADF_MODE_TEST) return;
    // The click plays only when the mode actually moves within 0-3.
    playSound(owner->aircraft, SOUND_RADIO_CLICK, true);
    ++adfMode;
}

void Radio::Half::adfModeLeft() {
    if (adfMode <= 0) return;
    playSound(owner->aircraft, SOUND_RADIO_CLICK, true);
    --adfMode;
}

std::int32_t Radio::Half::getTransponderMode() { return owner->transponderMode; }

void Radio::Half::transponderModeRight() {
    // The mode is capped at 5, and the time is stamped only when the mode moves.
    if (owner->transponderMode >= TRANSPONDER_MAX) return;
    ++owner->transponderMode;
    transponderModeTime = std::uint32_t(owner->now());
}

void Radio::Half::transponderModeLeft() {
    // The time is stamped even when the mode is already at TEST, so turning left there restarts
    // the one-second spring-back.
    if (owner->transponderMode > TRANSPONDER_TEST) --owner->transponderMode;
    transponderModeTime = std::uint32_t(owner->now());
}

std::int32_t Radio::Half::getTcasBandSwitch() { return tcasBandSwitch; }
// Kept within 0-2, the same range the loaded values are clamped to.
void Radio::Half::tcasBandSwitchRight() {
    if (tcasBandSwitch < 2) ++tcasBandSwitch;
}
void Radio::Half::tcasBandSwitchLeft() {
    if (tcasBandSwitch > 0) --tcasBandSwitch;
}

void Radio::Half::sendComSwapEvent() { send(EVENT_COM1_SWAP, EVENT_COM2_SWAP, 0); }
void Radio::Half::sendNavSwapEvent() { send(EVENT_NAV1_SWAP, EVENT_NAV2_SWAP, 0); }

std::int32_t Radio::Half::getCourse() { return course; }

void Radio::Half::adjustCourse(int delta) { setCourse(wholeDegrees360(std::int64_t(course) + delta)); }

void Radio::Half::syncCourseToStation() {
    // Acts only with a valid VOR signal and no localizer; otherwise the course is left as it is.
    if (!navSignalValid || localizerValid) return;
    // The bearing to the station: the needle's whole degrees from the heading shown.
    const double toStation = double(std::int32_t(vorBearing)) + irsReferenceHeading(owner->aircraft, side);
    setCourse(truncateToInt32(toStation));
}

std::int32_t Radio::Half::getAdfSignal() { return adfSignal; }
bool Radio::Half::isAdfSignalValid() { return adfSignal != 0; }
float Radio::Half::getAdfBearing() { return adfBearing; }
float Radio::Half::getDmeDistance() { return dmeDistance; }
float Radio::Half::getVorBearing() { return vorBearing; }
bool Radio::Half::isDmeValid() { return dmeValid; }
bool Radio::Half::isLocalizerValid() { return localizerValid; }
bool Radio::Half::isNavSignalValid() { return navSignalValid; }
bool Radio::Half::isNavAudioOn() { return navAudioSwitch; }
void Radio::Half::toggleNavAudio() { navAudioSwitch = !navAudioSwitch; }
bool Radio::Half::isAdfAudioOn() { return adfAudioSwitch; }
void Radio::Half::toggleAdfAudio() { adfAudioSwitch = !adfAudioSwitch; }
bool Radio::Half::isFailed() { return failed; }
std::int32_t Radio::Half::getNavTestSwitch() { return navTestSwitch; }

void Radio::Half::setNavTestSwitch(int position) {
    // The time is stamped only when the position changes.
    if (position == navTestSwitch) return;
    navTestSwitch = position;
    navTestTime = std::uint32_t(owner->now());
}

std::uint32_t Radio::Half::getNavTestSwitchTime() { return navTestTime; }
std::int32_t Radio::Half::getIlsTestSwitch() { return ilsTestSwitch; }
void Radio::Half::setIlsTestSwitch(int position) { ilsTestSwitch = position; }
bool Radio::Half::isNavAutoTuneEnabled() { return navAutoTune; }

void Radio::Half::transferNavFrequencies() {
    send(EVENT_NAV1_SWAP, EVENT_NAV2_SWAP, 0);
    // Each NAV transfer also flips navAutoTune, and the holds keep the swapped fields until the
    // simulator shows them.
    navAutoTune = !navAutoTune;
    std::swap(navActive, navStandby);
    navActiveHold.sent(frame());
    navStandbyHold.sent(frame());
    navActiveText = vhfFrequencyText(navActive);
    navStandbyText = vhfFrequencyText(navStandby);
}
