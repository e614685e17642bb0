/*
 * Checks that the saved blocks of the flight controls, both IRS units, the GPS and the radio
 * altimeter sit at fixed byte offsets in a flight document, and that loading them back restores
 * the values and pulls damaged selectors into range. Each test runs a TestBed for 0.1 s, sets
 * fields on the live systems, and saves them through the context of a Flight whose document is
 * bound to it. It then reads each block raw and checks values with at<T>. Damaged copies are
 * written back with setAt and put, and fresh systems on the same aircraft load them from that
 * context.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/FlightDocument.h"
#include "module/Aircraft.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/Mechanisation.h"
#include "systems/RadAlt.h"
#include "tests/support/TestBed.h"

// The saved sections of the flight controls, the IRS units, the GPS and the
// radio altimeter are file formats: each value at its offset.

namespace {

using Bytes = std::vector<std::uint8_t>;

// A saved flight in memory, bound to a context the systems write into.
struct Flight {
    // Binding in the constructor means every saveState given &context writes into doc.
    Flight() { doc.bind(context); }
    Bytes raw(const char* section, const char* key, std::uint32_t size) {
        // Non-zero fill: any byte readKey leaves unwritten stays 0xEE, so the zero-padding checks
        // catch a short block.
        Bytes block(size, 0xEE);
        FlightFileKey k{key, block.data(), 1, FLIGHT_KEY_RAW, size, 0};
        doc.readKey(section, k);
        return block;
    }
    void put(const char* section, const char* key, const Bytes& block) {
        // The key takes a mutable pointer, so the const block is copied first.
        Bytes copy = block;
        FlightFileKey k{key, copy.data(), 1, FLIGHT_KEY_RAW, std::uint32_t(copy.size()), 0};
        doc.writeKey(section, k);
    }
    host::FlightDocument doc;
    FlightFileContext context;
};

// memcpy reads a value at any offset, aligned or not (d2 offsets 2 or 22), in host byte order.
template <class T>
T at(const Bytes& b, size_t offset) {
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

template <class T>
void setAt(Bytes& b, size_t offset, T v) {
    std::memcpy(b.data() + offset, &v, sizeof v);
}

}  // namespace

TEST(MechanisationSaved, ThreeBlocksAtTheirOffsets) {
    TestBed bed;
    bed.start().runFor(0.1);
    Mechanisation& m = *bed.aircraft()->mechanisation();
    m.autobrake = AUTOBRAKE_2;
    m.gearLever = -1;
    m.flapAngle = 15;
    m.onGround = 1;
    m.spoiler1On = false;
    m.spoiler2GuardOpen = true;
    m.eventSelector = 2;
    m.autobrakeChangeTime = 123456;
    m.heldFlapLever = 8192;
    m.autobrakeBraking = true;
    m.fltControlA = FLT_CONTROL_STBY_RUD;
    m.fltControlBMoveTime = -77;
    m.standbyPressure = 2900;
    m.gearWarningCutOut = true;
    m.fltControlBGuardOpen = true;

    // The three block sizes (96, 54 and 30 bytes) are the format; a different size reads other
    // bytes.
    Flight f;
    m.saveState(&f.context);
    const Bytes d0 = f.raw("737.Mechanisation", "data.0", 96);
    const Bytes d1 = f.raw("737.Mechanisation", "data.1", 54);
    const Bytes d2 = f.raw("737.Mechanisation", "data.2", 30);
    EXPECT_EQ(at<float>(d0, 12), 15);
    EXPECT_EQ(at<std::int32_t>(d0, 52), AUTOBRAKE_2);
    EXPECT_EQ(at<std::int32_t>(d0, 84), -1);
    EXPECT_EQ(d0[94], 1);
    EXPECT_EQ(d1[51], 0);
    EXPECT_EQ(d1[52], 1);
    EXPECT_EQ(d1[38], 1);
    EXPECT_EQ(at<std::int32_t>(d1, 24), 8192);
    EXPECT_EQ(at<std::int32_t>(d1, 40), 123456);
    EXPECT_EQ(at<std::int32_t>(d1, 44), 2);
    EXPECT_EQ(d2[0], 0);
    EXPECT_EQ(d2[1], 1);
    EXPECT_EQ(at<std::int32_t>(d2, 2), FLT_CONTROL_STBY_RUD);
    EXPECT_EQ(at<std::int32_t>(d2, 6), FLT_CONTROL_ON);
    // Offset 10 was left untouched in this test, and its saved value is INT32_MIN.
    EXPECT_EQ(at<std::int32_t>(d2, 10), INT32_MIN) << "never moved";
    EXPECT_EQ(at<std::int32_t>(d2, 14), -77);
    EXPECT_EQ(at<float>(d2, 22), 2900);
    EXPECT_EQ(d2[26], 1);
    // Bytes between and after the packed fields must be written as zero, not left as the 0xEE
    // fill.
    EXPECT_EQ(d2[21] | d2[27] | d2[28] | d2[29], 0) << "padding is zero";

    // Back into a fresh aircraft, with damaged selectors kept in range.
    Bytes bad0 = d0, bad2 = d2;
    // Autobrake 9 is past its last value and loads as AUTOBRAKE_MAX; gear lever -4 loads as -1
    // (see the checks below).
    setAt<std::int32_t>(bad0, 52, 9);
    setAt<std::int32_t>(bad0, 84, -4);
    // Flight control A as 7 loads as FLT_CONTROL_ON, and B as -1 loads as FLT_CONTROL_STBY_RUD.
    setAt<std::int32_t>(bad2, 2, 7);
    setAt<std::int32_t>(bad2, 6, -1);
    f.put("737.Mechanisation", "data.0", bad0);
    f.put("737.Mechanisation", "data.2", bad2);
    // data.1 stays as saved, so the held flap lever and the braking flag check plain restoring.
    Mechanisation fresh(bed.aircraft());
    fresh.loadState(&f.context);
    EXPECT_EQ(fresh.autobrake, AUTOBRAKE_MAX);
    EXPECT_EQ(fresh.gearLever, -1);
    EXPECT_EQ(fresh.fltControlA, FLT_CONTROL_ON);
    EXPECT_EQ(fresh.fltControlB, FLT_CONTROL_STBY_RUD);
    EXPECT_EQ(fresh.heldFlapLever, 8192);
    EXPECT_TRUE(fresh.autobrakeBraking);
    EXPECT_FALSE(fresh.spoiler1On);
    EXPECT_EQ(fresh.fltControlBMoveTime, -77);
    EXPECT_EQ(fresh.standbyPressure, 2900);
    EXPECT_TRUE(fresh.gearWarningCutOut);
}

TEST(IrsSaved, TwoBlocksPerUnitAndTheTransferSwitchWithUnit1) {
    TestBed bed;
    bed.start().runFor(0.1);
    Irs& irs1 = *bed.aircraft()->irs1();
    Irs& irs2 = *bed.aircraft()->irs2();
    irs2.latitude = 51.25;
    irs2.enableDrift = false;
    irs2.headingOffset = -3;
    irs2.driftDirection = 271;
    irs2.offsetDistance = 0.5;
    irs2.state = IrsState::PositionMismatch;
    irs2.modeSelector = IRS_MODE_ATT;
    irs2.alignedOnce = true;
    irs2.onAcPower = true;
    irs2.referenceChangeTime = 4000000000u;
    // transferSwitch is static, one for both units, and it goes out under its own "selector" key.
    Irs::transferSwitch = IRS_BOTH_ON_L;

    Flight f;
    irs1.saveState(&f.context);
    irs2.saveState(&f.context);
    // Only unit 2's blocks are read here; unit 1 writes the data.1.* keys checked below.
    const Bytes a = f.raw("737.IRS", "data.2.0", 96);
    const Bytes b = f.raw("737.IRS", "data.2.1", 124);
    EXPECT_EQ(at<float>(a, 48), -3);
    EXPECT_EQ(at<double>(a, 52), 51.25);
    EXPECT_EQ(a[88], 1) << "onAcPower";
    EXPECT_EQ(a[92], 0) << "enableDrift";
    EXPECT_EQ(at<double>(b, 44), 271);
    EXPECT_EQ(at<double>(b, 68), 0.5);
    EXPECT_EQ(at<std::uint32_t>(b, 88), 4000000000u);
    // IrsState::PositionMismatch is stored as its integer, 6.
    EXPECT_EQ(at<std::int32_t>(b, 92), 6);
    EXPECT_EQ(at<std::int32_t>(b, 96), IRS_MODE_ATT);
    EXPECT_EQ(b[116], 1);
    EXPECT_TRUE(f.doc.has("737.IRS", "data.1.0"));
    EXPECT_TRUE(f.doc.has("737.IRS", "selector"));
    std::int32_t selector = -1;
    FlightFileKey k{"selector", &selector, 1, FLIGHT_KEY_INT32, 4, 0};
    f.doc.readKey("737.IRS", k);
    EXPECT_EQ(selector, IRS_BOTH_ON_L);

    // Damaged: a state, a mode and a switch past their ends.
    Bytes bad = b;
    setAt<std::int32_t>(bad, 92, 42);
    setAt<std::int32_t>(bad, 96, -2);
    f.put("737.IRS", "data.2.1", bad);
    // The same key, pointing at selector, writes 9 back as the damaged transfer switch.
    selector = 9;
    f.doc.writeKey("737.IRS", k);
    Irs fresh1(bed.aircraft(), 1);
    Irs fresh2(bed.aircraft(), 2);
    // Both units load, since the switch is saved alongside unit 1's blocks; state 42 loads as
    // Attitude, mode -2 as IRS_MODE_OFF, the switch as IRS_BOTH_ON_R.
    fresh1.loadState(&f.context);
    fresh2.loadState(&f.context);
    EXPECT_EQ(fresh2.state, IrsState::Attitude);
    EXPECT_EQ(fresh2.modeSelector, IRS_MODE_OFF);
    EXPECT_EQ(fresh2.latitude, 51.25);
    EXPECT_EQ(fresh2.driftDirection, 271);
    EXPECT_EQ(Irs::transferSwitch, IRS_BOTH_ON_R);
}

TEST(GpsAndRadAltSaved, OneBlockEach) {
    TestBed bed;
    bed.start().runFor(0.1);
    Gps& gps = *bed.aircraft()->gps();
    RadAlt& ra = *bed.aircraft()->radAlt();
    gps.latitude = -12.5;
    gps.groundSpeed = 250;
    gps.failed = 0;
    ra.radioAltitude = 1234;
    ra.closureRate = 500;
    ra.lastSampleTime = 99;
    ra.firstOfficerPowered = 1;

    Flight f;
    gps.saveState(&f.context);
    ra.saveState(&f.context);
    // The GPS block is 48 bytes under this section name; the radio altimeter's is 28.
    const Bytes g = f.raw("737.Nooneknows", "data", 48);
    const Bytes r = f.raw("737.RadAlt", "data", 28);
    EXPECT_EQ(at<float>(g, 8), 250);
    EXPECT_EQ(at<double>(g, 16), -12.5);
    EXPECT_EQ(g[40], 0);
    EXPECT_EQ(at<float>(r, 0), 1234);
    EXPECT_EQ(r[9], 1);
    EXPECT_EQ(at<float>(r, 12), 500);
    EXPECT_EQ(at<std::uint32_t>(r, 20), 99u);

    Gps g2(bed.aircraft());
    RadAlt r2(bed.aircraft());
    g2.loadState(&f.context);
    r2.loadState(&f.context);
    EXPECT_EQ(g2.latitude, -12.5);
    EXPECT_EQ(r2.closureRate, 500);
}
