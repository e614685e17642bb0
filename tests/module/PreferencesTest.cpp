/*
 * Checks how the aircraft module reads and writes its ini preferences, keeps its log and polls
 * joysticks. Each reader takes a section, a key and a default. The file is read at call time: put
 * runs only after the first tick, and the readers still see what it wrote. Reals that are not
 * finite, or do not fit the type they are kept in, keep their default and add a log line. The
 * preferences handed to the simulator and to the autopilot follow the same rule.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "systems/Adc.h"
#include "systems/Mechanisation.h"
#include "tests/support/TestBed.h"

namespace {

// A bed whose preferences path is built (the first tick builds it).
struct Prefs : ::testing::Test {
    TestBed bed;
    void SetUp() override { bed.start().runFor(0.1); }
    Aircraft& a() { return *bed.aircraft(); }
    // Replaces the whole file, so only the keys given here are present for the reads that follow.
    void put(const std::string& text) { bed.folder().write("Kovrant/B737/734.ini", text); }
};

}  // namespace

TEST_F(Prefs, IntegerReaderCases) {
    put("[X]\n"
        "digits=12abc\n"
        "letters=abc\n"
        "empty=\n"
        "negative=-45\n"
        "spaced =  17  \n"
        "huge=99999999999\n"
        "hugeNegative=-99999999999\n"
        "[Empty]\n");
    // Each row is read with default 7. A row expecting 7 can therefore only come from a missing
    // key, while letters and empty, expecting 0, show that a key that is present never falls back
    // to the default.
    const struct {
        const char* key;
        int expected;
    } rows[] = {
        {"digits", 12},            // a number followed by other characters gives the number
        {"letters", 0},            // not a number gives 0
        {"empty", 0},              // present but empty: not the default
        {"negative", -45},
        {"spaced", 17},
        {"missing", 7},            // missing key: the default
        {"huge", INT_MAX},         // clamped, not undefined
        {"hugeNegative", INT_MIN},
    };
    for (const auto& r : rows) EXPECT_EQ(a().readInt("X", r.key, 7), r.expected) << r.key;
    // A section absent from the file gives the default as well, here -3.
    EXPECT_EQ(a().readInt("Nowhere", "key", -3), -3);
}

TEST_F(Prefs, MissingFileGivesEveryDefault) {
    bed.folder().write("Kovrant/B737/734.ini", "");
    // The file is written and then removed, so the reads below find nothing at the preferences
    // path.
    std::remove((bed.folder().path() + "/Kovrant/B737/734.ini").c_str());
    EXPECT_EQ(a().readInt("X", "Y", 7), 7);
    EXPECT_DOUBLE_EQ(a().readDouble("Preferences", "nmBeforeTod", 20.0), 20.0);
    EXPECT_TRUE(a().readBool("Preferences", "limitSteering", true));
    EXPECT_EQ(a().readString("GDI+", "textRenderingHint", "4"), "4");
}

TEST_F(Prefs, RealBooleanAndTextReaders) {
    put("[P]\nreal=2.5x\nbad=x2\ntwo=2\nzero=0\nlong=" + std::string(100, 'q') + "\n");
    EXPECT_DOUBLE_EQ(a().readDouble("P", "real", 1.0), 2.5);
    EXPECT_DOUBLE_EQ(a().readDouble("P", "bad", 1.0), 0.0);
    // EXPECT_EQ rather than EXPECT_DOUBLE_EQ, so the default must come back bit for bit and not
    // just within a few ulps.
    EXPECT_EQ(a().readDouble("P", "missing", -4e-7), -4e-7) << "a default keeps every digit";
    EXPECT_EQ(a().readDouble("P", "missing", 0.1), 0.1);
    // Any nonzero integer reads as true, and 0 reads as false even against a true default.
    EXPECT_TRUE(a().readBool("P", "two", false));
    EXPECT_FALSE(a().readBool("P", "zero", true));
    EXPECT_EQ(a().readString("P", "long", ""), std::string(63, 'q')) << "at most 63 characters";
}

// A real that is not a number, or beyond the type it is kept in, keeps the
// default and says so in the log; a malformed one still reads 0.
TEST_F(Prefs, ARealThatIsNotFiniteKeepsItsDefault) {
    put("[R]\n"
        "nan=nan\n"
        "nanPayload=NAN(12)\n"
        "inf=inf\n"
        "minusInfinity=-Infinity\n"
        "overflow=1e999\n"
        "floatOverflow=1e39\n"
        "floatMax=3e38\n"
        "tiny=1e-320\n");
    // Each key is read twice with default 1.5, once as a double and once as a float; only the
    // float read is checked against the log.
    const struct {
        const char* key;
        double asDouble;
        float asFloat;
        bool logged;  // by the float reader
    } rows[] = {
        {"nan", 1.5, 1.5f, true},
        {"nanPayload", 1.5, 1.5f, true},
        {"inf", 1.5, 1.5f, true},
        {"minusInfinity", 1.5, 1.5f, true},
        {"overflow", 1.5, 1.5f, true},
        {"floatOverflow", 1e39, 1.5f, true},
        {"floatMax", 3e38, 3e38f, false},
        {"tiny", 1e-320, 0.0f, false},  // a subnormal double is finite, and 0 as a float
    };
    for (const auto& r : rows) {
        EXPECT_EQ(a().readDouble("R", r.key, 1.5), r.asDouble) << r.key;
        // The log size is taken just before the float read, so only the lines that read adds are
        // counted.
        const std::size_t before = bed.logLines().size();
        EXPECT_EQ(a().readFloat("R", r.key, 1.5f), r.asFloat) << r.key;
        const std::vector<std::string> lines = bed.logLines();
        // For example, 1e39 is finite as a double but above the float maximum of about 3.4e38, so
        // readDouble returns it while readFloat keeps 1.5 and logs one line; 3e38 fits both types
        // and logs nothing.
        ASSERT_EQ(lines.size(), before + (r.logged ? 1 : 0)) << r.key;
        if (r.logged) {
            // The log line must name the section and key in the form [R] key= and state the
            // default it kept.
            EXPECT_NE(lines.back().find(std::string("[R] ") + r.key + "="), std::string::npos) << lines.back();
            EXPECT_NE(lines.back().find("kept the default 1.5"), std::string::npos) << lines.back();
        }
    }
}

// The fuel-flow scalar the simulator is handed and the director's limits
// come from preferences: non-finite ones keep their defaults.
TEST(PrefsInUse, NonFinitePreferencesNeverReachTheSimulatorOrTheDirector) {
    TestBed bed;
    // Every value here is NaN, infinite or 1e300, which overflows a float; so every expectation
    // below is a default.
    bed.preference("Engines", "idleFuelFlowScalar", "nan")
        .preference("Engines", "thrustDev", "inf")
        .preference("Autopilot", "maxPitch", "inf")
        .preference("Autopilot", "minPitch", "-inf")
        .preference("Autopilot", "maxBank", "nan")
        .preference("Preferences", "steeringAngle", "1e300")
        .onGround()
        .batteryOn()
        .start()
        .runFor(1);
    Aircraft* a = bed.aircraft();
    EXPECT_EQ(a->adc()->idleFuelFlowScalar, 0.5);
    EXPECT_EQ(a->adc()->thrustDev, 0.0);
    EXPECT_EQ(bed.sim().aircraftData().fuelFlowScalar, 0.5) << "engines stopped: the idle scalar";
    EXPECT_TRUE(std::isfinite(bed.sim().aircraftData().staticThrust));
    // The expected limits are the defaults: pitch-up -20, pitch-down 15 and bank 30, which the
    // heading controller's output limit also carries. The steering angle defaults to 10.
    EXPECT_FLOAT_EQ(a->autopilot()->pitchUpLimit, -20);
    EXPECT_FLOAT_EQ(a->autopilot()->pitchDownLimit, 15);
    EXPECT_FLOAT_EQ(a->autopilot()->maxBank, 30);
    EXPECT_DOUBLE_EQ(a->autopilot()->headingController.maxOutput, 30);
    EXPECT_FLOAT_EQ(a->mechanisation()->steeringAngle, 10);
    int logged = 0;
    // rfind from position 0 can only match at the start, so this counts the lines that begin with
    // Preference [.
    for (const std::string& line : bed.logLines()) logged += line.rfind("Preference [", 0) == 0;
    EXPECT_GE(logged, 6) << "each one named in the log";
}

TEST_F(Prefs, WrittenIntegerReadsBack) {
    // The second write replaces the first in the same key, and a write to an absent section adds
    // that section.
    a().writeInt("BRIGHT", "cdu", 250);
    a().writeInt("BRIGHT", "cdu", -12);
    a().writeInt("New", "value", 9);
    EXPECT_EQ(a().readInt("BRIGHT", "cdu", 276), -12);
    EXPECT_EQ(a().readInt("New", "value", 0), 9);
}

TEST(Log, EmptiedAtConstructionAndAgainAtTheFirstTick) {
    TestBed bed;
    // Another run's log is gone as soon as the module is constructed.
    EXPECT_TRUE(bed.logLines().empty());
    // Written after construction but before the first tick, this line must be gone once that tick
    // empties the log again.
    bed.folder().write("Kovrant/B737/734.log", "left over\n");
    bed.start().runFor(0.1);
    std::vector<std::string> lines = bed.logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Initialising plane");
    // A line logged later goes at the end of the file.
    bed.aircraft()->log("one more line");
    EXPECT_EQ(bed.logLines().back(), "one more line");
}

TEST(Log, LineIsDroppedWhenTheFileCannotBeOpened) {
    TestBed bed;
    bed.start().runFor(0.1);
    // logPath is pointed at a folder that does not exist, so the next log call cannot open its
    // file.
    std::snprintf(bed.aircraft()->logPath, PATH_LENGTH, "C:\\no\\such\\folder\\x.log");
    bed.aircraft()->log("lost");  // must not crash
    SUCCEED();
}

TEST(Joysticks, PresenceFollowsEachPollAndAbsentOnesKeepTheirValues) {
    TestBed bed;
    // Only joystick 0 reports, at x 1000 and y 2000; the other 15 slots stay absent.
    bed.sim().joysticks().set(0, 1000, 2000);
    bed.start().runFor(0.2);
    Aircraft* a = bed.aircraft();
    EXPECT_TRUE(a->joystickPresent[0]);
    EXPECT_EQ(a->joysticks[0].x, 1000u);
    EXPECT_EQ(a->joysticks[0].y, 2000u);
    // Size and flags are filled in on the poll structure: its own size and the return-all flag.
    EXPECT_EQ(a->joysticks[0].size, sizeof(platform::os::JoyInfoEx));
    EXPECT_EQ(a->joysticks[0].flags, platform::os::JOY_RETURNALL);
    for (int i = 1; i < 16; ++i) EXPECT_FALSE(a->joystickPresent[i]) << i;
    bed.sim().joysticks().setAbsent(0);
    // One 50 ms frame is enough for the next poll to see joystick 0 gone.
    bed.frame(0.05);
    EXPECT_FALSE(a->joystickPresent[0]);
    EXPECT_EQ(a->joysticks[0].x, 1000u) << "an absent joystick keeps the last values read";
}
