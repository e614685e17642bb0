/*
 * Checks Autopilot's construction, bank limit clamping, mode predicates and lamps, and above all
 * its saved state. The saved state is six hex-encoded byte blocks under the 737.Autopilot keys
 * listed by AUTOPILOT_BLOCKS, plus a "controls" key that holds the loops' running state. Blocks
 * builds a 528-byte image and writes each block's slice as hex into a host::FlightDocument. The
 * tests bind that document to a FlightFileContext and pass it to loadState or saveState. Loaded
 * tuning values give way to readSettings, damaged values are clamped or ignored, and a short block
 * is refused whole.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "guidance/Autopilot.h"
#include "host/FlightDocument.h"
#include "module/Slots.h"
#include "module/SystemQueries.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/systems/FlightBlocks.h"

// The bed's aircraft holds the autopilot both as IAutopilot and in SLOT_AUTOPILOT as System. A
// second object built on the same aircraft checks the constructor's values and is deleted by hand.
TEST(Autopilot, AFreshObjectHasItsConstructedValues) {
    AutopilotBed b;
    ASSERT_NE(b.ap, nullptr) << "slot 22 holds the autopilot";
    EXPECT_EQ(b.aircraft->getAutopilot(), static_cast<IAutopilot*>(b.ap));
    EXPECT_EQ(b.aircraft->systems[SLOT_AUTOPILOT], static_cast<System*>(b.ap));

    // A new object, as the factory makes it.
    Autopilot* fresh = new Autopilot(b.aircraft);
    EXPECT_EQ(fresh->getMcpIas(), 110);
    EXPECT_FLOAT_EQ(fresh->getMcpMach(), 0.6f);
    EXPECT_EQ(fresh->getBankLimit(), 30);
    EXPECT_EQ(fresh->getPitchMode(), 0);
    EXPECT_EQ(fresh->getRollMode(), 0);
    EXPECT_EQ(fresh->getArmedPitchMode(), 0);
    EXPECT_EQ(fresh->getArmedRollMode(), 0);
    EXPECT_EQ(fresh->getAtMode(), 0);
    EXPECT_EQ(fresh->getApA(), 0);
    EXPECT_EQ(fresh->getApB(), 0);
    EXPECT_FALSE(fresh->isYawDamperOn());
    EXPECT_FALSE(fresh->isAtArmed());
    EXPECT_TRUE(fresh->autotrim);
    EXPECT_TRUE(fresh->holdThrottles);
    // The change times are compared as raw bit patterns through uint32_t.
    EXPECT_EQ(std::uint32_t(fresh->apAChangeTime), 0x80000000u);
    EXPECT_EQ(std::uint32_t(fresh->apBChangeTime), 0x80000000u);
    EXPECT_FLOAT_EQ(fresh->cwsPitchOn, 0.3f);
    EXPECT_FLOAT_EQ(fresh->cwsRollOff, 0.1f);
    EXPECT_FLOAT_EQ(fresh->cwsRollApOff, 0.6f);
    EXPECT_TRUE(fresh->disableAxes);
    EXPECT_EQ(fresh->kitOpenResult, 12) << "the kit counts as closed";
    EXPECT_EQ(fresh->mcpLightMask64, -1);
    EXPECT_TRUE(fresh->wantsKeyEvents());
    delete fresh;
}

// adjustBankLimit keeps the result within 10 to 30: 25 + 7 = 32 becomes 30. The expected 30 at
// INT_MAX and 10 at INT_MIN mean the result must not come from a wrapped int sum.
TEST(Autopilot, BankLimitStaysWithin10And30WhateverTheDelta) {
    struct Row {
        int from, delta, expected;
    } rows[] = {
        {30, -100, 10}, {25, 7, 30}, {20, 5, 25}, {20, INT_MAX, 30}, {20, INT_MIN, 10}, {10, -1, 10},
    };
    AutopilotBed b;
    for (const Row& r : rows) {
        b.ap->bankLimit = r.from;
        b.ap->adjustBankLimit(r.delta);
        EXPECT_EQ(b.ap->getBankLimit(), r.expected) << r.from << " + " << r.delta;
    }
}

// The MCP lamps and mode predicates, by the mode fields.
TEST(Autopilot, LampsFollowTheModes) {
    // Worked rows: only pitch 2 with the MCP lit counts as ALT HOLD, and pitch 3 does not. The
    // speed window closes in VNAV and go-arounds 11 and 12 but stays open in 13. Unpowered
    // annunciators turn off the VNAV-active lamp.
    struct Row {
        const char* what;
        int pitch, armedPitch, roll, armedRoll, at;
        bool dark, annunciators;
        bool altHold, vorLocOnly, approach, gsArmed, vnavActive, n1, speedWindow;
    } rows[] = {
        // what                  p  ap r  ar at dark ann   alt    vorloc approach gs   vnav   n1     window
        {"none", 0, 0, 0, 0, 0, false, true, false, false, false, false, false, false, true},
        {"ALT HOLD by button", 2, 0, 0, 0, 6, false, true, true, false, false, false, false, false, true},
        {"ALT HOLD after capture", 3, 0, 0, 0, 6, false, true, false, false, false, false, false, false, true},
        {"ALT HOLD, MCP dark", 2, 0, 0, 0, 6, true, true, false, false, false, false, false, false, true},
        {"VOR/LOC engaged", 1, 0, 2, 0, 6, false, true, false, true, false, false, false, false, true},
        {"VOR/LOC armed", 1, 0, 1, 2, 6, false, true, false, true, false, false, false, false, true},
        {"G/S armed with LOC", 3, 7, 2, 0, 6, false, true, false, false, true, true, false, false, true},
        {"G/S and V/S armed", 1, 8, 0, 2, 6, false, true, false, false, true, true, false, false, true},
        {"G/S captured", 7, 0, 2, 0, 6, false, true, false, false, true, false, false, false, true},
        {"flare", 9, 0, 2, 0, 5, false, true, false, false, false, false, false, false, true},
        {"VNAV", 6, 0, 3, 0, 7, false, true, false, false, false, false, true, false, false},
        {"VNAV, annunciators dark", 6, 0, 3, 0, 7, false, false, false, false, false, false, false, false, false},
        {"level change in N1", 5, 0, 1, 0, 3, false, true, false, false, false, false, false, true, true},
        {"TO/GA in N1", 10, 0, 4, 0, 3, false, true, false, false, false, false, false, false, true},
        {"go-around, both CMD", 11, 0, 5, 0, 4, false, true, false, false, false, false, false, false, false},
        {"go-around", 12, 0, 5, 0, 4, false, true, false, false, false, false, false, false, false},
        {"go-around, engine out", 13, 0, 5, 0, 4, false, true, false, false, false, false, false, false, true},
    };
    // All rows share one bed, so each row sets every field it varies before the checks.
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    for (const Row& r : rows) {
        ap.pitchMode = r.pitch;
        ap.armedPitchMode = r.armedPitch;
        ap.rollMode = r.roll;
        ap.armedRollMode = r.armedRoll;
        ap.atMode = r.at;
        ap.mcpDark = r.dark;
        ap.annunciatorPowered = r.annunciators;
        EXPECT_EQ(ap.isAltHoldMode(), r.altHold) << r.what;
        EXPECT_EQ(ap.isVorLocOnly(), r.vorLocOnly) << r.what;
        EXPECT_EQ(ap.isApproachMode(), r.approach) << r.what;
        EXPECT_EQ(ap.isGsArmed(), r.gsArmed) << r.what;
        EXPECT_EQ(ap.isVnavActive(), r.vnavActive) << r.what;
        EXPECT_EQ(ap.isN1Mode(), r.n1) << r.what;
        EXPECT_EQ(ap.isSpeedWindowOpen(), r.speedWindow) << r.what;
        EXPECT_EQ(ap.isVsMode(), r.pitch == 1) << r.what;
        EXPECT_EQ(ap.isMcpSpdPitchMode(), r.pitch == 5) << r.what;
        EXPECT_EQ(ap.isVnavMode(), r.pitch == 6) << r.what;
        EXPECT_EQ(ap.isHdgSelMode(), r.roll == 1) << r.what;
        EXPECT_EQ(ap.isLnavMode(), r.roll == 3) << r.what;
        EXPECT_EQ(ap.isMcpSpdAtMode(), r.at == 6) << r.what;
        EXPECT_EQ(ap.isMcpDark(), r.dark) << r.what;
    }

    // The yaw damper light is on only when the damper is off and the annunciators are powered.
    ap.yawDamperOn = false;
    ap.annunciatorPowered = true;
    EXPECT_TRUE(ap.isYawDamperLightOn());
    ap.annunciatorPowered = false;
    EXPECT_FALSE(ap.isYawDamperLightOn()) << "dark with the annunciators";
    ap.yawDamperOn = true;
    ap.annunciatorPowered = true;
    EXPECT_FALSE(ap.isYawDamperLightOn());

    // Either channel counts: A in CMD with B in CWS makes both predicates true, and switching A
    // off leaves no CMD.
    ap.apA = CHANNEL_CMD;
    ap.apB = CHANNEL_CWS;
    EXPECT_TRUE(ap.isCmdEngaged());
    EXPECT_TRUE(ap.isCwsEngaged());
    ap.apA = CHANNEL_OFF;
    EXPECT_FALSE(ap.isCmdEngaged());
}

// setN1Limit stores straight into n1Limit, and both reserved values come back as set, the negative
// one included.
TEST(Autopilot, N1LimitSetByAGaugeIsKept) {
    AutopilotBed b;
    b.ap->setN1Limit(91.5f);
    EXPECT_FLOAT_EQ(b.ap->n1Limit, 91.5f);
    b.ap->setReservedValue1(-7);
    b.ap->setReservedValue2(123456);
    EXPECT_EQ(b.ap->getReservedValue1(), -7);
    EXPECT_EQ(b.ap->getReservedValue2(), 123456);
}

namespace {

// The six keys as bytes.
struct Blocks {
    // 528 bytes reaches the end of the last block, which starts at 460 and is 68 long; a 60-byte
    // data.5 is therefore 8 short.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(528, 0);

    // memcpy copies the value's object representation, so ints, floats and doubles land in the
    // host's byte order.
    template <class T>
    void put(std::size_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    // Each byte becomes two lowercase digits, high nibble first, so 0xAB gives "ab".
    std::string hex(std::size_t offset, std::size_t size) const {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (std::size_t i = offset; i < offset + size; ++i) {
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 15];
        }
        return text;
    }
    // One key is written per AUTOPILOT_BLOCKS entry, each holding the hex of that entry's slice of
    // the image.
    void into(host::FlightDocument& doc) const {
        for (const AutopilotBlock& k : AUTOPILOT_BLOCKS) doc.set("737.Autopilot", k.key, hex(k.offset, k.size));
    }
};

// A flight as a hand-built byte image: offsets are those of the keys
// ("data.3" begins at 320 of the whole).
Blocks savedFlight() {
    // Bytes not put stay 0. Offsets are absolute in the image, and sums such as 320 + 8 give a
    // block's start plus the place within it.
    Blocks b;
    b.put<std::uint8_t>(0, 0);   // autotrim off
    b.put<std::uint8_t>(5, 0xAB);  // padding, kept as it lies
    b.put<float>(8, 2.5f);       // pitch
    b.put<float>(44, 25);        // maxBank (a tuning value: from the preferences)
    b.put<std::int32_t>(48, 1);  // apA CMD
    b.put<std::int32_t>(52, 0);
    b.put<std::int32_t>(56, 12345);
    b.put<std::int32_t>(68, 777);
    b.put<std::uint8_t>(80, 1);                  // yaw damper
    b.put<double>(100 + 12, 12345.0);            // pitch schedule, lower altitude
    b.put<double>(100 + 116, 0.5);               // trim_hi_rate
    b.put<double>(224 + 24, 0.05);               // frameSeconds
    b.put<float>(224 + 88, 0.75f);               // heldThrottle1
    b.put<float>(320 + 0, 250);                  // mcpIas
    b.put<float>(320 + 4, 0.78f);                // mcpMach
    b.put<float>(320 + 8, 12000);                // mcpAltitude
    b.put<float>(320 + 12, 11000);               // targetAltitude
    b.put<float>(320 + 16, 270);                 // mcpHeading
    b.put<float>(320 + 20, -1500);               // mcpVerticalSpeed
    b.put<std::uint8_t>(320 + 32, 1);            // Mach selected
    b.put<std::uint8_t>(320 + 33, 1);            // FD 1
    b.put<std::int32_t>(320 + 36, 15);           // bank limit
    b.put<std::uint8_t>(320 + 48, 1);            // A/T armed
    b.put<std::int32_t>(408 + 32, -42);          // reserved value 1
    b.put<std::int32_t>(408 + 40, 4);            // A/P lamp
    b.put<std::int32_t>(408 + 44, 2);            // A/T lamp
    b.put<std::int32_t>(408 + 48, 3);            // altitude alert
    b.put<float>(460 + 0, 0.4f);                 // cwsp_on (a tuning value)
    b.put<std::int32_t>(460 + 32, 3);            // ALT HOLD after capture
    b.put<std::int32_t>(460 + 36, 7);            // G/S armed
    b.put<std::int32_t>(460 + 40, 2);            // VOR/LOC
    b.put<std::int32_t>(460 + 44, 0);
    b.put<std::int32_t>(460 + 48, 6);            // MCP SPD
    b.put<float>(460 + 56, -12.5f);              // holdBank
    b.put<std::uint8_t>(460 + 61, 1);            // 80 knots given
    b.put<std::uint8_t>(460 + 64, 1);            // positive rate given
    return b;
}

}  // namespace

// loadState fills each field from the image, and saveState must then write every block back
// exactly as given, padding byte included.
TEST(AutopilotSavedState, SixKeysLoadIntoTheirFieldsAndSaveBackByteForByte) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    const Blocks flight = savedFlight();
    host::FlightDocument in, out;
    FlightFileContext from, to;
    in.bind(from);
    out.bind(to);
    // The blocks go into in, which is bound to from, so loadState reads them through from.
    flight.into(in);

    ap.loadState(&from);
    EXPECT_FALSE(ap.autotrim);
    EXPECT_FLOAT_EQ(ap.pitch, 2.5f);
    EXPECT_EQ(ap.getApA(), 1);
    EXPECT_EQ(ap.apAChangeTime, 12345);
    EXPECT_EQ(ap.fd1SwitchTime, 777);
    EXPECT_TRUE(ap.isYawDamperOn());
    EXPECT_DOUBLE_EQ(ap.pitchGainLoAltitude, 12345.0);
    EXPECT_DOUBLE_EQ(ap.trimHiRate, 0.5);
    EXPECT_DOUBLE_EQ(ap.frameSeconds, 0.05);
    EXPECT_FLOAT_EQ(ap.heldThrottle1, 0.75f);
    EXPECT_EQ(ap.getMcpIas(), 250);
    EXPECT_FLOAT_EQ(ap.getMcpMach(), 0.78f);
    EXPECT_EQ(ap.getMcpAltitude(), 12000);
    EXPECT_EQ(ap.targetAltitude, 11000);
    EXPECT_EQ(ap.getMcpHeading(), 270);
    EXPECT_EQ(ap.getMcpVerticalSpeed(), -1500);
    EXPECT_TRUE(ap.isMachSelected());
    EXPECT_TRUE(ap.isFd1On());
    EXPECT_EQ(ap.getBankLimit(), 15);
    EXPECT_TRUE(ap.isAtArmed());
    EXPECT_EQ(ap.getReservedValue1(), -42);
    EXPECT_EQ(ap.getApDisconnectWarning(), 4);
    EXPECT_EQ(ap.getAtDisconnectWarning(), 2);
    EXPECT_EQ(ap.getAltitudeAlertState(), 3);
    EXPECT_EQ(ap.getPitchMode(), 3);
    EXPECT_EQ(ap.getArmedPitchMode(), 7);
    EXPECT_EQ(ap.getRollMode(), 2);
    EXPECT_EQ(ap.getAtMode(), 6);
    EXPECT_FLOAT_EQ(ap.holdBank, -12.5f);
    EXPECT_TRUE(ap.callout80Knots);
    EXPECT_TRUE(ap.calloutPositiveRate);
    EXPECT_FALSE(ap.calloutV1);

    // to is bound to out, so the blocks saveState writes are read back from out.
    ap.saveState(&to);
    for (const AutopilotBlock& k : AUTOPILOT_BLOCKS)
        EXPECT_EQ(out.value("737.Autopilot", k.key), flight.hex(k.offset, k.size)) << k.key;
}

// After loadState, maxBank is 25 as saved. readSettings then takes maxBank and cwsp_on from the
// bed's preferences and puts tuning keys with no preference back to their defaults. The MCP values
// and the modes stay as loaded.
TEST(AutopilotSavedState, TuningComesFromThePreferencesAfterALoad) {
    AutopilotBed b({{"maxBank", "20"}, {"cwsp_on", "0.25"}});
    host::FlightDocument in;
    FlightFileContext from;
    in.bind(from);
    savedFlight().into(in);
    Autopilot& ap = *b.ap;

    // The first tick's order: restore, then read the settings.
    ap.loadState(&from);
    EXPECT_FLOAT_EQ(ap.maxBank, 25) << "as saved";
    ap.readSettings(b.aircraft);
    EXPECT_FLOAT_EQ(ap.maxBank, 20);
    EXPECT_FLOAT_EQ(ap.cwsPitchOn, 0.25f);
    EXPECT_TRUE(ap.autotrim) << "\"autotrim\" defaults to true";
    EXPECT_DOUBLE_EQ(ap.pitchGainLoAltitude, 20000);
    EXPECT_DOUBLE_EQ(ap.trimHiRate, 0.015);
    EXPECT_EQ(ap.getMcpIas(), 250) << "the MCP values stay as saved";
    EXPECT_EQ(ap.getPitchMode(), 3);
}

// Damaged values: out-of-range channels become 0. A NaN or infinite pitch, frameSeconds or heading
// keeps the value held before the load. mcpIas 9999 becomes 340, mcpAltitude -300 becomes 0,
// mcpVerticalSpeed 90000 becomes 6000 and bank limit 99 becomes 30. mcpMach 0.1 comes back as 0.6,
// and the out-of-range modes and altitude alert become 0.
TEST(AutopilotSavedState, DamagedValuesComeBackWithinTheirRanges) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    Blocks flight = savedFlight();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    flight.put<std::int32_t>(48, 5);          // apA
    flight.put<std::int32_t>(52, -1);         // apB
    flight.put<float>(8, nan);                // pitch
    flight.put<double>(224 + 24, std::numeric_limits<double>::infinity());  // frameSeconds
    flight.put<float>(320 + 0, 9999);         // mcpIas
    flight.put<float>(320 + 4, 0.1f);         // mcpMach
    flight.put<float>(320 + 8, -300);         // mcpAltitude
    flight.put<float>(320 + 20, 90000);       // mcpVerticalSpeed
    flight.put<float>(320 + 16, nan);         // mcpHeading
    flight.put<std::int32_t>(320 + 36, 99);   // bank limit
    flight.put<std::int32_t>(460 + 32, 14);   // pitch mode
    flight.put<std::int32_t>(460 + 36, 4);    // armed pitch mode
    flight.put<std::int32_t>(460 + 40, -3);   // roll mode
    flight.put<std::int32_t>(460 + 44, 1);    // armed roll mode
    flight.put<std::int32_t>(460 + 48, 8);    // A/T mode
    flight.put<std::int32_t>(408 + 48, 9);    // altitude alert
    host::FlightDocument in;
    FlightFileContext from;
    in.bind(from);
    flight.into(in);

    // These are set before the load so that a refused NaN or infinity can be seen to leave them
    // unchanged.
    ap.pitch = 1.25f;
    ap.mcpHeading = 90;
    ap.frameSeconds = 0.05;
    ap.loadState(&from);
    EXPECT_EQ(ap.getApA(), 0);
    EXPECT_EQ(ap.getApB(), 0);
    EXPECT_FLOAT_EQ(ap.pitch, 1.25f) << "a NaN keeps the value held";
    EXPECT_DOUBLE_EQ(ap.frameSeconds, 0.05);
    EXPECT_EQ(ap.getMcpHeading(), 90);
    EXPECT_EQ(ap.getMcpIas(), 340);
    EXPECT_FLOAT_EQ(ap.getMcpMach(), 0.6f);
    EXPECT_EQ(ap.getMcpAltitude(), 0);
    EXPECT_EQ(ap.getMcpVerticalSpeed(), 6000);
    EXPECT_EQ(ap.getBankLimit(), 30);
    EXPECT_EQ(ap.getPitchMode(), 0);
    EXPECT_EQ(ap.getArmedPitchMode(), 0);
    EXPECT_EQ(ap.getRollMode(), 0);
    EXPECT_EQ(ap.getArmedRollMode(), 0);
    EXPECT_EQ(ap.getAtMode(), 0);
    EXPECT_EQ(ap.getAltitudeAlertState(), 0);
}

// data.3 on its own loads its MCP values. A data.5 of 60 bytes instead of 68 loads nothing of its
// part, and with no data.0 apA stays 0.
TEST(AutopilotSavedState, AMissingOrShortKeyKeepsItsPart) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    const Blocks flight = savedFlight();
    host::FlightDocument in;
    FlightFileContext from;
    in.bind(from);
    in.set("737.Autopilot", "data.3", flight.hex(320, 88));
    in.set("737.Autopilot", "data.5", flight.hex(460, 60));  // 8 bytes short
    ap.loadState(&from);
    EXPECT_EQ(ap.getMcpIas(), 250) << "data.3 loads";
    EXPECT_EQ(ap.getPitchMode(), 0) << "a short data.5 is refused whole";
    EXPECT_EQ(ap.getApA(), 0) << "no data.0";
}

// The loops' running state goes with the flight as the key "controls" beside
// the six blocks (never their gains), and comes back into the same loops; a
// loop of a damaged flight with a value no flight reaches (it could run the
// loop to infinity) stays at rest; a flight without the key leaves every
// loop at rest.
TEST(AutopilotSavedState, TheLoopsGoWithTheFlightAndADamagedLoopStaysAtRest) {
    host::FlightDocument saved;
    double pitchGain = 0;
    {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        // Distinct nonzero values go into several loops, filters and the go-around capture, so
        // each can be recognised after the round trip.
        ap.pitchController.previousOutput = ap.pitchController.output = 0.0625;
        ap.pitchController.d1 = -0.5;
        ap.altController.integral = 12.5;
        ap.speedController2.previousOutput = 0.75;
        ap.turnRateController.output = -2.5;
        ap.crossTrackController.integral = 0.25;
        ap.vsPredictor.smoothedRate = 300;
        // One update with step 0.05 and input 2.0 gives the lag a nonzero output to carry through
        // the save.
        ap.turnRateFilter.update(0.05, 2.0);
        ap.filteredTurnRate = 1.5;
        ap.vnavLastTargetAltitude = 22000;
        ap.goAroundVsPredictor.smoothedRate = 1800;
        ap.goAroundCapture = {3000, 170, 155.5f};
        // The gain is remembered and then changed to 7 before saving, so that a load restoring the
        // saved gain instead of the constructed one would show.
        pitchGain = ap.pitchController.kp;
        ap.pitchController.kp = 7;
        FlightFileContext to;
        saved.bind(to);
        ap.saveState(&to);
        // The key is hex, two characters per byte, of two AutopilotControlRecord sizes' worth of
        // bytes.
        ASSERT_EQ(saved.value("737.Autopilot", "controls").size(), 2 * sizeof(AutopilotControlRecord));
    }
    // The whole block, and one as flights saved before the go-around's
    // capture was carried: its loops load, the go-around's capture stays at rest.
    host::FlightDocument older = saved;
    // Cutting to 2 * CONTROL_RECORD_BEFORE_GO_AROUND hex characters keeps only that many leading
    // bytes of the record.
    older.set("737.Autopilot", "controls",
              saved.value("737.Autopilot", "controls").substr(0, 2 * CONTROL_RECORD_BEFORE_GO_AROUND));
    for (host::FlightDocument* flight : {&saved, &older}) {
        const bool whole = flight == &saved;
        SCOPED_TRACE(whole ? "the whole block" : "a block saved before the go-around's capture");
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        FlightFileContext from;
        flight->bind(from);
        ap.loadState(&from);
        EXPECT_DOUBLE_EQ(ap.pitchController.previousOutput, 0.0625);
        EXPECT_DOUBLE_EQ(ap.pitchController.d1, -0.5);
        EXPECT_DOUBLE_EQ(ap.pitchController.kp, pitchGain) << "the gains stay the constructor's and the preferences'";
        EXPECT_DOUBLE_EQ(ap.altController.integral, 12.5);
        EXPECT_DOUBLE_EQ(ap.speedController2.previousOutput, 0.75);
        EXPECT_DOUBLE_EQ(ap.turnRateController.output, -2.5);
        EXPECT_DOUBLE_EQ(ap.crossTrackController.integral, 0.25);
        EXPECT_DOUBLE_EQ(ap.vsPredictor.smoothedRate, 300);
        EXPECT_DOUBLE_EQ(ap.turnRateFilter.outputs.front(), 2.0 / 21) << "the lag's output: 2 / (1 s / 0.05 s + 1)";
        EXPECT_DOUBLE_EQ(ap.filteredTurnRate, 1.5);
        EXPECT_EQ(ap.vnavLastTargetAltitude, 22000);
        EXPECT_DOUBLE_EQ(ap.goAroundVsPredictor.smoothedRate, whole ? 1800 : 0)
            << "the go-around's climb it may capture from";
        EXPECT_EQ(ap.goAroundCapture.altitude, whole ? 3000 : 0);
        EXPECT_EQ(ap.goAroundCapture.speed, whole ? 170 : 0);
        EXPECT_EQ(ap.goAroundCapture.limit, whole ? 155.5f : 0);
    }
    {
        // The saved record is decoded to bytes and 1e300 is written into the pitch loop's
        // previousOutput, found by offsetof through the record's pid member, then the bytes are
        // encoded back to hex.
        std::vector<std::uint8_t> bytes = blocks::bytes(saved.value("737.Autopilot", "controls"));
        const double huge = 1e300;
        std::memcpy(bytes.data() + offsetof(AutopilotControlRecord, pid) + offsetof(PidRunning, previousOutput), &huge,
                    sizeof huge);  // the pitch loop's
        host::FlightDocument damaged = saved;
        damaged.set("737.Autopilot", "controls", blocks::hex(bytes.data(), bytes.size()));
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        FlightFileContext from;
        damaged.bind(from);
        ap.loadState(&from);
        // The damaged value puts the whole pitch loop at rest, including d1, while the other loops
        // still load as saved.
        EXPECT_DOUBLE_EQ(ap.pitchController.previousOutput, 0) << "at rest";
        EXPECT_DOUBLE_EQ(ap.pitchController.d1, 0) << "the whole loop at rest";
        EXPECT_DOUBLE_EQ(ap.altController.integral, 12.5) << "the other loops as saved";
    }
    {
        // A flight built only from the six blocks has no controls key, so the loops stay at 0
        // while the modes load.
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        host::FlightDocument older;
        FlightFileContext from;
        older.bind(from);
        savedFlight().into(older);
        ap.loadState(&from);
        EXPECT_DOUBLE_EQ(ap.altController.integral, 0);
        EXPECT_DOUBLE_EQ(ap.pitchController.previousOutput, 0);
        EXPECT_EQ(ap.getPitchMode(), 3) << "the six blocks load as before";
    }
}

// The SystemQueries functions read the modes off the aircraft's SLOT_AUTOPILOT, and with that slot
// null autopilotPitchMode gives 0. The slot is put back afterwards, so the bed ends holding the
// object it made.
TEST(Autopilot, NeighboursReadItsModesThroughTheSystemQueries) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.pitchMode = PITCH_GS;
    ap.rollMode = ROLL_VOR_LOC;
    ap.armedRollMode = ARMED_VOR_LOC;
    EXPECT_EQ(autopilotPitchMode(b.aircraft), PITCH_GS) << "the electrical network's cross-tie reads it";
    EXPECT_EQ(autopilotRollMode(b.aircraft), ROLL_VOR_LOC) << "the receivers' back-course rule reads it";
    EXPECT_EQ(autopilotArmedRollMode(b.aircraft), ARMED_VOR_LOC);
    b.aircraft->systems[SLOT_AUTOPILOT] = nullptr;
    EXPECT_EQ(autopilotPitchMode(b.aircraft), 0) << "absent";
    b.aircraft->systems[SLOT_AUTOPILOT] = b.ap;
}
