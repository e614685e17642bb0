/*
 * Pins the byte layout of the blocks a plan and its legs save into a flight file, and checks that
 * loading them restores the plan. bytesOf takes an object's raw bytes, at and put read and write
 * values at byte offsets through memcpy, and raw fetches a key from the FMC section, expecting a
 * raw block. The tests fix every field offset of the 80-byte leg block and the 72-byte plan block,
 * of the leg's VNAV, hold, procedure-turn, terminal and TFD records, and require unused bytes to
 * be zero. Further tests round-trip a plan through the fake file and through the simulator's
 * flight document, and load missing, damaged or foreign data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "nav/Airport.h"
#include "nav/FlightPlan.h"
#include "host/FlightDocument.h"
#include "tests/nav/FakeFlightFile.h"
#include "tests/support/FakePlanServices.h"
#include "tests/support/TestBed.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// With T named explicitly, a leg or plan is viewed through its block type so only that block's
// bytes are taken; size lets a caller take just a leading part, as with TERMINAL_LEG_BLOCK_SIZE of
// a TerminalLegData.
template <typename T>
Bytes bytesOf(const T& value, std::size_t size = sizeof(T)) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    return Bytes(p, p + size);
}

template <typename T>
T at(const Bytes& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <typename T>
void put(Bytes& bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Checks the half-open range [from, to), reporting each non-zero byte by its offset.
void expectZero(const Bytes& bytes, std::size_t from, std::size_t to, const char* what) {
    for (std::size_t i = from; i < to; ++i) EXPECT_EQ(bytes[i], 0) << what << " byte " << i;
}

// A missing key is reported and yields a static empty vector, so the returned reference stays
// valid; the callers' size ASSERTs then stop the test.
const Bytes& raw(const FakeFlightFile& file, const std::string& key) {
    static const Bytes none;
    const FakeFlightFile::Value* value = file.find("FMC", key);
    EXPECT_NE(value, nullptr) << "key " << key;
    if (value) {
        EXPECT_EQ(value->type, FLIGHT_KEY_RAW) << "key " << key;
    }
    return value ? value->bytes : none;
}

FlightPlanLeg sampleLeg(const char* ident, double lat, double lon) {
    FlightPlanLeg leg;
    leg.wpt.kind = WAYPOINT_FIX;
    leg.wpt.ident = ident;
    // A distinct id per first letter, so legs built with different idents compare unequal.
    leg.wpt.databaseId = 40 + ident[0];
    leg.wpt.latitude = lat;
    leg.wpt.longitude = lon;
    leg.wpt.magneticVariation = 2.5;
    leg.distance = 12.25;
    leg.course = -35.5;
    leg.time = 176.4;
    leg.fuelBurned = 88.5f;
    leg.windDirection = 270;
    leg.windSpeed = 35;
    leg.setVia("UL607");
    leg.vnav.altitude = 11000;
    leg.vnav.altitudeType = ALTITUDE_AT_OR_ABOVE;
    leg.vnav.altitudeValid = 1;
    leg.vnav.altitudePhase = ALTITUDE_PHASE_DESCENT;
    leg.vnav.speed = 250;
    leg.vnav.speedValid = 1;
    leg.vnav.speedValue = 0.78;
    leg.trmLeg.procKind = PROC_STAR;
    leg.trmLeg.fixId = 4711;
    leg.trmLeg.navaidDistance = 12.5f;
    leg.tfd = {60.0f, 150.0f, 9000.0f, 12.25f};
    // Both derived lists are filled so the round trip can show they are not saved: loaded legs
    // come back with them empty.
    leg.path.resize(2);  // derived: not saved
    leg.pseudoWaypoints.resize(1);
    return leg;
}

}  // namespace

// The leg block holds a zero header in bytes 0–7, then doubles for distance, arrival time, course,
// speed, time and the predicted value at 8–48, the fuel burned float at 56, flag bytes at 60–63
// with the discontinuity at 60, and int32s from 64 for the carried value, path mode and wind.
TEST(SavedBlocks, LegBlockLayout) {
    FlightPlanLeg leg = sampleLeg("A", 1, 2);
    leg.arrivalTime = 3600.5;
    leg.speed = 280;
    leg.predictedValue = 17;
    leg.discontinuity = true;
    leg.cruiseFlag = true;
    leg.carriedValue = -3;
    leg.pathMode = PATH_DIRECT;
    Bytes b = bytesOf<FlightPlanLegBlock>(leg);
    ASSERT_EQ(b.size(), 80u);
    expectZero(b, 0, 8, "leg block header");
    EXPECT_EQ(at<double>(b, 8), 12.25);
    EXPECT_EQ(at<double>(b, 16), 3600.5);
    EXPECT_EQ(at<double>(b, 24), -35.5);
    EXPECT_EQ(at<double>(b, 32), 280);
    EXPECT_EQ(at<double>(b, 40), 176.4);
    EXPECT_EQ(at<double>(b, 48), 17);
    EXPECT_EQ(at<float>(b, 56), 88.5f);
    EXPECT_EQ(b[60], 1);
    EXPECT_EQ(b[61], 0);
    EXPECT_EQ(b[62], 0);
    EXPECT_EQ(b[63], 1);
    EXPECT_EQ(at<std::int32_t>(b, 64), -3);
    EXPECT_EQ(at<std::int32_t>(b, 68), 1);
    EXPECT_EQ(at<std::int32_t>(b, 72), 270);
    EXPECT_EQ(at<std::int32_t>(b, 76), 35);
}

// The plan block holds a zero header, int32s for the default speed and three leg indexes at 8–20,
// doubles for total, flown and to-go at 24–40, spare floats at 48 and 52, fuel and default path
// angle at 56 and 60, flag bytes at 64–67 and the next-active offset at 68.
TEST(SavedBlocks, PlanBlockLayout) {
    FlightPlan plan;
    plan.defaultSpeed = 270;
    plan.activeLegIndex = 3;
    plan.destinationLegIndex = 9;
    plan.descentStartIndex = 7;
    plan.totalDistance = 321.5;
    plan.flownDistance = 55.25;
    plan.timeToGo = 4000;
    plan.fuelBurned = 1234.5f;
    plan.defaultPathAngle = 2.75f;
    plan.destinationFound = true;
    plan.recomputationSuspended = true;
    plan.nextActiveOffset = 2;
    Bytes b = bytesOf<FlightPlanBlock>(plan);
    ASSERT_EQ(b.size(), 72u);
    expectZero(b, 0, 8, "plan block header");
    EXPECT_EQ(at<std::int32_t>(b, 8), 270);
    EXPECT_EQ(at<std::int32_t>(b, 12), 3);
    EXPECT_EQ(at<std::int32_t>(b, 16), 9);
    EXPECT_EQ(at<std::int32_t>(b, 20), 7);
    EXPECT_EQ(at<double>(b, 24), 321.5);
    EXPECT_EQ(at<double>(b, 32), 55.25);
    EXPECT_EQ(at<double>(b, 40), 4000);
    EXPECT_EQ(at<float>(b, 48), 0.0f);
    EXPECT_EQ(at<float>(b, 52), 0.0f);
    EXPECT_EQ(at<float>(b, 56), 1234.5f);
    EXPECT_EQ(at<float>(b, 60), 2.75f);
    // Only two of the four flags are set; bytes 65 and 67 hold them, 64 and 66 stay zero.
    EXPECT_EQ(b[64], 0);
    EXPECT_EQ(b[65], 1);
    EXPECT_EQ(b[66], 0);
    EXPECT_EQ(b[67], 1);
    EXPECT_EQ(at<std::int32_t>(b, 68), 2);
}

TEST(SavedBlocks, RecordBlocksAtTheirOffsets) {
    FakeFlightFile file;
    FlightPlanLeg leg = sampleLeg("A", 1, 2);
    leg.holding.inboundCourse = 123.0;
    leg.holding.entry = 2;
    leg.holding.cornerLongitude[3] = 9.5;
    leg.holding.centre2Longitude = 8.25;
    leg.holding.directToTime = 987654;
    leg.pcdrTurn.turnLeft = 1;
    leg.pcdrTurn.pointLatitude[1] = 47.5;
    leg.pcdrTurn.centreLongitude = 11.5;
    leg.trmLeg.legType = LEG_CF;
    leg.trmLeg.flyOver = 1;
    leg.trmLeg.navaidLongitude = -3.5;
    leg.trmLeg.speedLimit = 210;
    leg.trmLeg.altitudeText = "MAP";
    // Saves every record of the leg under keys that begin with the given prefix "l.", in the FMC
    // section.
    leg.save(&file.context, "FMC", "l");

    const Bytes& vnav = raw(file, "l.vnav");
    ASSERT_EQ(vnav.size(), 56u);
    EXPECT_EQ(at<std::int32_t>(vnav, 0), 250);
    EXPECT_EQ(at<std::int32_t>(vnav, 12), 11000);
    EXPECT_EQ(at<std::int32_t>(vnav, 28), ALTITUDE_AT_OR_ABOVE);
    EXPECT_EQ(vnav[32], 1);
    EXPECT_EQ(vnav[33], 1);
    EXPECT_EQ(at<std::int32_t>(vnav, 40), ALTITUDE_PHASE_DESCENT);
    EXPECT_EQ(at<double>(vnav, 48), 0.78);

    const Bytes& hold = raw(file, "l.holding");
    ASSERT_EQ(hold.size(), 216u);
    // Hold values the test never set: leg time 1.0, a second speed of 230 and right turns are the
    // defaults a new leg carries.
    EXPECT_EQ(at<double>(hold, 8), 1.0) << "leg time";
    EXPECT_EQ(at<double>(hold, 32), 230.0) << "second speed";
    EXPECT_EQ(at<double>(hold, 48), 123.0);
    EXPECT_EQ(hold[56], 1) << "right turns";
    EXPECT_EQ(hold[59], 1) << "timed";
    EXPECT_EQ(at<std::int32_t>(hold, 68), 2);
    // cornerLongitude is an array of doubles starting at byte 104, so element 3 sits at 104 + 3 ×
    // 8 = 128.
    EXPECT_EQ(at<double>(hold, 104 + 3 * 8), 9.5);
    EXPECT_EQ(at<double>(hold, 192), 8.25);
    EXPECT_EQ(at<std::int32_t>(hold, 204), 987654);

    const Bytes& turn = raw(file, "l.pcdrTurn");
    ASSERT_EQ(turn.size(), 168u);
    EXPECT_EQ(turn[40], 1);
    EXPECT_EQ(turn[41], 0);
    EXPECT_EQ(turn[42], 1);
    // 210.0 at 48 and 45 at 160 are likewise untouched defaults of a new procedure turn.
    EXPECT_EQ(at<double>(turn, 48), 210.0);
    // pointLatitude is an array of doubles at byte 72; element 1 sits at 80.
    EXPECT_EQ(at<double>(turn, 72 + 8), 47.5);
    EXPECT_EQ(at<double>(turn, 144), 11.5);
    EXPECT_EQ(at<std::int32_t>(turn, 160), 45);

    const Bytes& terminal = raw(file, "l.trmLeg.data");
    ASSERT_EQ(terminal.size(), 92u) << "the altitude text is not in the block";
    EXPECT_EQ(at<std::int32_t>(terminal, 0), PROC_STAR);
    EXPECT_EQ(at<std::int32_t>(terminal, 8), LEG_CF);
    EXPECT_EQ(terminal[13], 1);
    EXPECT_EQ(at<std::int32_t>(terminal, 20), 4711);
    EXPECT_EQ(at<double>(terminal, 56), -3.5);
    EXPECT_EQ(at<float>(terminal, 68), 12.5f);
    EXPECT_EQ(at<std::int32_t>(terminal, 84), 210);
    // The altitude text travels as its own text key beside the 92-byte block.
    EXPECT_EQ(file.text("FMC", "l.trmLeg.alt"), "MAP");

    const Bytes& tfd = raw(file, "l.tfd");
    ASSERT_EQ(tfd.size(), 16u);
    // The TFD record is four floats, {60, 150, 9000, 12.25} in the order set, so the second sits
    // at 4 and the fourth at 12.
    EXPECT_EQ(at<float>(tfd, 4), 150.0f);
    EXPECT_EQ(at<float>(tfd, 12), 12.25f);
    EXPECT_EQ(file.text("FMC", "l.via"), "UL607");
    EXPECT_EQ(file.text("FMC", "l.wpt.ident"), "A");
    // The source-fix record is written even for a leg that has none.
    EXPECT_TRUE(file.has("FMC", "l.src.data"));
}

// A default leg and plan must write zeros wherever no field lies, so blocks from different runs
// compare byte for byte.
TEST(SavedBlocks, UnusedBytesAreWrittenAsZeros) {
    FakeFlightFile file;
    FlightPlanLeg leg;
    leg.save(&file.context, "FMC", "d");
    expectZero(raw(file, "d.data"), 0, 8, "leg block header");
    const Bytes& vnav = raw(file, "d.vnav");
    expectZero(vnav, 0, vnav.size(), "new VNAV record");
    const Bytes& hold = raw(file, "d.holding");
    expectZero(hold, 66, 68, "hold padding");
    expectZero(hold, 72, 216, "hold geometry, spares and padding");
    const Bytes& turn = raw(file, "d.pcdrTurn");
    expectZero(turn, 43, 48, "procedure-turn padding");
    expectZero(turn, 72, 160, "procedure-turn geometry and spares");
    expectZero(turn, 164, 168, "procedure-turn spare");
    const Bytes& terminal = raw(file, "d.trmLeg.data");
    expectZero(terminal, 12, 20, "terminal spares and padding");
    expectZero(terminal, 44, 48, "terminal padding");
    expectZero(terminal, 88, 92, "terminal spare");

    FlightPlan plan;
    plan.save(&file.context, "FMC", "p");
    expectZero(raw(file, "p.data"), 0, 8, "plan block header");
    expectZero(raw(file, "p.data"), 48, 56, "plan spares");
}

// A plan with a direct-to leg, a final-approach leg and a hold.
FlightPlan samplePlan() {
    FlightPlan plan;
    Airport origin;
    origin.ident = origin.aptIdent = "EDDF";
    origin.latitude = 50.03;
    origin.longitude = 8.57;
    plan.org = origin;
    plan.dest.kind = WAYPOINT_AIRPORT;
    plan.dest.ident = plan.dest.aptIdent = "EDDM";
    plan.orgRwy.ident = "RW25C";
    // Aggregate order puts the true heading first and the width last, as expectSamePlan checks.
    plan.orgRwy.rwData = {249.5f, 247.0f, 13123, 148};
    plan.destRwy.ident = "RW26R";
    plan.destRwy.rwData.length = 13123;
    plan.destIls.ident = "IMNW";
    plan.destIls.crs = 263.0;
    plan.destIls.hasDme = true;
    plan.name = "EDDFEDDM01";
    plan.activeLegIndex = 1;
    plan.totalDistance = 170.5;
    plan.nextActiveOffset = 0;

    FlightPlanLeg direct = sampleLeg("KOPAS", 49.5, 9.5);
    Waypoint ppos;
    ppos.kind = WAYPOINT_FIX;
    ppos.ident = "PPOS";
    ppos.latitude = 49.9;
    ppos.elevation = 8000;
    // Its elevation of 8000 is checked after loading to show the whole source fix is saved, not
    // just its ident.
    direct.setSrcFix(ppos);
    direct.pathMode = PATH_DIRECT;
    direct.holding.directToTime = 123456;
    FlightPlanLeg approach = sampleLeg("MAPT", 48.3, 11.7);
    approach.trmLeg.altitudeText = "MAP";
    approach.trmLeg.procKind = PROC_FINAL_APPROACH;
    FlightPlanLeg hold = sampleLeg("ROKIL", 48.5, 11.0);
    hold.trmLeg.legType = LEG_HM;
    hold.holding.rightTurns = 0;
    hold.holding.legTime = 1.5;
    plan.legs = {direct, approach, hold};
    return plan;
}

// Compares each record of every leg byte for byte through the block views, so any field lost or
// shifted in saving or loading shows up.
void expectSamePlan(const FlightPlan& plan, const FlightPlan& back) {
    EXPECT_EQ(back.name, "EDDFEDDM01");
    EXPECT_EQ(back.activeLegIndex, 1);
    EXPECT_EQ(back.totalDistance, 170.5);
    EXPECT_EQ(back.nextActiveOffset, 0);
    EXPECT_EQ(back.org.ident, "EDDF");
    EXPECT_EQ(back.org.kind, WAYPOINT_AIRPORT);
    EXPECT_EQ(back.org.latitude, 50.03);
    EXPECT_EQ(back.dest.ident, "EDDM");
    EXPECT_EQ(back.orgRwy.rwData.trueHeading, 249.5f);
    EXPECT_EQ(back.orgRwy.rwData.width, 148);
    EXPECT_EQ(back.destRwy.ident, "RW26R");
    EXPECT_EQ(back.destIls.crs, 263.0);
    EXPECT_TRUE(back.destIls.hasDme);
    ASSERT_EQ(back.legCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const FlightPlanLeg& a = plan.legs[i];
        const FlightPlanLeg& b = back.legs[i];
        EXPECT_EQ(bytesOf<FlightPlanLegBlock>(a), bytesOf<FlightPlanLegBlock>(b)) << "leg " << i;
        EXPECT_EQ(bytesOf(a.vnav), bytesOf(b.vnav)) << "leg " << i;
        EXPECT_EQ(bytesOf(a.holding), bytesOf(b.holding)) << "leg " << i;
        EXPECT_EQ(bytesOf(a.pcdrTurn), bytesOf(b.pcdrTurn)) << "leg " << i;
        EXPECT_EQ(bytesOf<TerminalLegData>(a.trmLeg, TERMINAL_LEG_BLOCK_SIZE),
                  bytesOf<TerminalLegData>(b.trmLeg, TERMINAL_LEG_BLOCK_SIZE))
            << "leg " << i;
        EXPECT_EQ(bytesOf(a.tfd), bytesOf(b.tfd)) << "leg " << i;
        EXPECT_EQ(b.via(), "UL607");
        EXPECT_TRUE(b.wpt == a.wpt) << "leg " << i;
        EXPECT_EQ(b.wpt.latitude, a.wpt.latitude);
        EXPECT_TRUE(b.path.empty()) << "paths wait for the next recomputation";
        EXPECT_TRUE(b.pseudoWaypoints.empty());
    }
    EXPECT_EQ(back.legs[0].srcFix().ident, "PPOS");
    EXPECT_EQ(back.legs[0].src.elevation, 8000);
    EXPECT_EQ(back.legs[0].pathMode, PATH_DIRECT);
    EXPECT_EQ(back.legs[0].holding.directToTime, 123456);
    EXPECT_EQ(back.legs[1].trmLeg.altitudeText, "MAP");
    EXPECT_EQ(back.legs[1].src.kind, WAYPOINT_NONE);
    EXPECT_TRUE(back.legs[2].isHold());
    EXPECT_EQ(back.legs[2].holding.legTime, 1.5);
}

TEST(SavedPlan, RoundTripThroughASavedFlight) {
    FakeFlightFile file;
    FlightPlan plan = samplePlan();
    plan.save(&file.context, "FMC", "act");

    ASSERT_TRUE(file.has("FMC", "act.legs.count"));
    EXPECT_EQ(file.find("FMC", "act.legs.count")->type, FLIGHT_KEY_INT32);
    // The count is a 32-bit integer key, read from its raw bytes.
    EXPECT_EQ(at<std::int32_t>(file.find("FMC", "act.legs.count")->bytes, 0), 3);
    for (const char* key : {"act.data", "act.org.data", "act.dest.ident", "act.orgRwy.rwData", "act.destRwy.rwData",
                            "act.destIls.crs", "act.name", "act.legs.0.data", "act.legs.1.trmLeg.alt",
                            "act.legs.2.tfd", "act.legs.2.src.strType"})
        EXPECT_TRUE(file.has("FMC", key)) << key;
    // Only the three legs saved get keys; nothing is written for leg index 3.
    EXPECT_FALSE(file.has("FMC", "act.legs.3.data"));

    // Loaded into a plan that held other legs: those are gone.
    FlightPlan back;
    // Five legs beforehand: loading must replace them with the three saved, not overlay them.
    back.legs.resize(5);
    back.load(&file.context, "FMC", "act");
    expectSamePlan(plan, back);
}

TEST(SavedPlan, RoundTripThroughTheSimulatorsFlightFile) {
    TestBed bed;
    FlightPlan plan = samplePlan();
    std::string path = bed.folder().path() + "/plan.flt", error;
    {
        host::FlightDocument doc;
        FlightFileContext context;
        // Binding connects the context to the document, so the plan's saves land in it and
        // doc.save writes them out.
        doc.bind(context);
        plan.save(&context, "FMC", "act");
        ASSERT_TRUE(doc.save(path, error)) << error;
    }
    host::FlightDocument doc;
    ASSERT_TRUE(doc.load(path, error)) << error;
    FlightFileContext context;
    doc.bind(context);
    FlightPlan back;
    back.legs.resize(5);
    back.load(&context, "FMC", "act");
    expectSamePlan(plan, back);
}

// A saved flight whose origin lies at the bottom of the 32-bit range: the
// departure leg's 5000 ft are far above it, not wrapped below.
TEST(SavedPlan, OriginElevationAtTheEndOfTheIntegerRange) {
    TestBed bed;
    FakePlanServices services;
    services.perfComplete = true;
    host::FlightDocument doc;
    std::string error;
    ASSERT_TRUE(doc.load(std::string(LOGIC_TEST_DATA) + "/flights/origin-elevation-int-min.flt", error)) << error;
    FlightFileContext context;
    doc.bind(context);
    FlightPlan plan;
    plan.load(&context, "FMC", "act");
    ASSERT_EQ(plan.org.elevation, std::numeric_limits<std::int32_t>::min());
    ASSERT_EQ(plan.legCount(), 1);
    ASSERT_EQ(plan.legs[0].trmLeg.procKind, PROC_SID);
    ASSERT_EQ(plan.legs[0].vnav.altitude, 5000);
    plan.recomputeGeometry();
    EXPECT_EQ(plan.legs[0].speed, 300) << "no departure limit far above the origin";
    EXPECT_GT(plan.totalDistance, 0);
}

TEST(SavedPlan, SectionWithoutThePlan) {
    FakeFlightFile file;
    FlightPlan plan;
    // Values differing from a fresh plan's, so the test can tell kept values from reset ones.
    plan.activeLegIndex = 4;
    plan.defaultPathAngle = 2.0f;
    plan.name = "OLD";
    plan.legs.resize(3);
    plan.geometryList = {0, 1, 2};
    plan.load(&file.context, "FMC", "mod");
    EXPECT_EQ(plan.legCount(), 0) << "a missing count loads no legs";
    EXPECT_TRUE(plan.geometryList.empty());
    EXPECT_EQ(plan.activeLegIndex, 4) << "a missing block keeps the values";
    EXPECT_EQ(plan.defaultPathAngle, 2.0f);
    EXPECT_EQ(plan.name, "") << "a missing text reads empty";
}

TEST(SavedPlan, MissingLegBlocksGiveDefaultLegs) {
    FakeFlightFile file;
    std::int32_t count = 2;
    // A count with no leg blocks: both legs are built from defaults.
    file.sections["FMC"]["p.legs.count"] = {FLIGHT_KEY_INT32, bytesOf(count)};
    FlightPlan plan;
    plan.load(&file.context, "FMC", "p");
    ASSERT_EQ(plan.legCount(), 2);
    EXPECT_EQ(plan.legs[1].speed, 250.0);
    EXPECT_EQ(plan.legs[1].trmLeg.legType, LEG_TF);
    EXPECT_EQ(plan.legs[1].holding.legTime, 1.0);

    // A negative count loads no legs; one above MAX_SAVED_LEGS is held to MAX_SAVED_LEGS default
    // legs.
    for (std::int32_t bad : {-5, MAX_SAVED_LEGS + 1}) {
        file.sections["FMC"]["p.legs.count"] = {FLIGHT_KEY_INT32, bytesOf(bad)};
        plan.load(&file.context, "FMC", "p");
        EXPECT_EQ(plan.legCount(), bad < 0 ? 0 : MAX_SAVED_LEGS) << "count " << bad;
    }
}

// Blocks as another build writes them: whatever stands in the first eight bytes
// is ignored, every field is read at its offset.
TEST(SavedPlan, ReadsBlocksWrittenByAnotherBuild) {
    FakeFlightFile file;
    Bytes planBlock(72, 0);
    // Non-zero filler in the header bytes; the load must read no field from them.
    put<std::uint32_t>(planBlock, 0, 0xDEADBEEF);
    put<std::uint32_t>(planBlock, 4, 0xCCCCCCCC);
    put<std::int32_t>(planBlock, 8, 230);
    put<std::int32_t>(planBlock, 12, 1);
    put<double>(planBlock, 32, 42.0);
    put<float>(planBlock, 60, 3.5f);
    planBlock[66] = 1;
    // −1 must come back as −1, so the offset is read as a signed value.
    put<std::int32_t>(planBlock, 68, -1);
    file.sections["FMC"]["x.data"] = {FLIGHT_KEY_RAW, planBlock};
    std::int32_t count = 1;
    file.sections["FMC"]["x.legs.count"] = {FLIGHT_KEY_INT32, bytesOf(count)};
    Bytes legBlock(80, 0);
    put<std::uint32_t>(legBlock, 0, 0x12345678);
    put<double>(legBlock, 8, 33.0);
    put<double>(legBlock, 32, 210.0);
    legBlock[60] = 1;
    put<std::int32_t>(legBlock, 68, PATH_INTERCEPT);
    // Only the wind speed is written, so the wind direction next to it must read 0.
    put<std::int32_t>(legBlock, 76, 40);
    file.sections["FMC"]["x.legs.0.data"] = {FLIGHT_KEY_RAW, legBlock};

    FlightPlan plan;
    plan.load(&file.context, "FMC", "x");
    EXPECT_EQ(plan.defaultSpeed, 230);
    EXPECT_EQ(plan.activeLegIndex, 1);
    EXPECT_EQ(plan.flownDistance, 42.0);
    EXPECT_EQ(plan.defaultPathAngle, 3.5f);
    EXPECT_TRUE(plan.descentStartFound);
    EXPECT_EQ(plan.nextActiveOffset, -1);
    ASSERT_EQ(plan.legCount(), 1);
    EXPECT_EQ(plan.legs[0].distance, 33.0);
    EXPECT_EQ(plan.legs[0].speed, 210.0);
    EXPECT_TRUE(plan.legs[0].discontinuity);
    EXPECT_EQ(plan.legs[0].pathMode, PATH_INTERCEPT);
    EXPECT_EQ(plan.legs[0].windSpeed, 40);
    EXPECT_EQ(plan.legs[0].windDirection, 0);
}

TEST(SavedPlan, NegativeActiveLegIsBroughtIntoRange) {
    // A damaged block: no reader may index the legs with a negative active leg.
    FakeFlightFile file;
    FlightPlan plan = samplePlan();
    // Saved unchanged; only loading brings it back to 0, while the legs still load in full.
    plan.activeLegIndex = -3;
    plan.save(&file.context, "FMC", "act");
    FlightPlan back;
    back.load(&file.context, "FMC", "act");
    EXPECT_EQ(back.activeLegIndex, 0);
    EXPECT_EQ(back.legCount(), plan.legCount());
}
