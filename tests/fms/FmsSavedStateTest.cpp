/*
 * Checks how the FMS's state is written into the FMC section of a flight document and read back.
 * Each record goes in as a hex string of its raw bytes under its own key, and maps and lists go in
 * as a count followed by indexed keys. The helpers turn those strings into byte vectors and read
 * or write typed values at byte offsets, so a test can pin a block's size and layout or damage one
 * field before loading. Saved binds a fresh document to a context and lets the FMS write into it.
 * A test then calls loadState on a new Fms from freshFms, or saves and loads whole flights through
 * the simulator. Records such as fmsPosition, navOptions, thrustLimits, takeoffData and
 * approachRef are reached without the Fms object, yet they travel in the same section.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/FlightDocument.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesGuidance.h"
#include "tests/nav/PlanFixtures.h"
#include "tests/fms/FmsRig.h"

namespace {

// Reads each pair of hex digits as one byte with std::stoi in base 16, so "0a1f" gives {0x0a,
// 0x1f}; an odd final digit has no partner and is dropped.
std::vector<std::uint8_t> bytesOf(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The inverse of bytesOf: two lowercase digits per byte, high nibble first, so 0xAB becomes "ab"
// and a block written back keeps its length.
std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Copies sizeof(T) bytes from the offset with memcpy, so a double at an offset such as 12 is read
// without a pointer cast that would need alignment. Bytes are taken in host order, and the caller
// must keep offset + sizeof(T) within the block.
template <class T>
T valueAt(const std::vector<std::uint8_t>& block, size_t offset) {
    T value{};
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

// The counterpart of valueAt. The block must already hold offset + sizeof(T) bytes, which the
// damage lambda asserts before calling.
template <class T>
void putAt(std::vector<std::uint8_t>& block, size_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

// The FMS's state written into a document of its own.
struct Saved {
    // The document is bound before saveState runs, so every write the FMS makes through the
    // context lands in doc.
    explicit Saved(Fms& fms) {
        doc.bind(context);
        fms.saveState(&context);
    }
    // The raw bytes of one record as the FMS wrote them, decoded from the hex under key.
    std::vector<std::uint8_t> block(const std::string& key) const { return bytesOf(doc.value("FMC", key)); }
    // Overwrites the key in place, so a following loadState through the same context reads the
    // altered block.
    void setBlock(const std::string& key, const std::vector<std::uint8_t>& bytes) { doc.set("FMC", key, hexOf(bytes)); }

    host::FlightDocument doc;
    // Handed to saveState and loadState; it reaches doc only through bind.
    FlightFileContext context{};
};

// The key names of a section in the order a saved file holds them.
std::vector<std::string> keysOf(const std::string& path, const std::string& section) {
    // A line starting with '[' makes the text up to ']' the current section. Inside the wanted
    // section, every line with '=' adds the text before it, so a repeated key appears as often as
    // the file holds it.
    std::ifstream in(path);
    std::vector<std::string> keys;
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            // For "[FMC]" find gives 4, so substr(1, 3) yields "FMC".
            current = line.substr(1, line.find(']') - 1);
        } else if (current == section) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
        }
    }
    return keys;
}

}  // namespace

// Sets one field in many records to a value it can recognise, saves, and then checks each block's
// byte count and where the values sit. The offsets are the binary layout a saved file holds, so
// moving or resizing a field in any record breaks this test.
TEST(FmsSavedState, BlocksHaveTheirSizesAndOffsets) {
    FmsRig rig;
    rig.powerOn();
    Fms& fms = rig.fms;
    fms.page = PAGE_RTE_LEGS;
    fms.nmBeforeTod = 12.5;
    fms.powerLossTime = 4321;
    fms.msgLight = 1;
    fms.gMarginFaa = 0;
    fms.learnEndSpeed = 250.5f;
    fms.lnavState.segmentChanged = 7;
    fms.lnavState.crossTrack = -0.25;
    fms.actVnav.computed = 1;
    fms.actVnav.descentConstraintExcess = 120;
    fms.modVnav.targetMach = 0.78;
    fms.modPerf.costIndex = 35;
    fms.modPerf.climbSpeedMode = 3;
    fms.modPerf.descentSpeedMode = 1;
    fms.modPerf.cruisePhase = 1;
    fms.modPerf.departuresPage = 2;
    fms.modPerf.runwayExtension = 6.0;
    fms.modPerf.iapTransitionSelected = 1;
    fms.route.modPending = 1;
    fms.route.holdAtMode = 1;
    fms.route.progressPageCount = 2;
    fmsPosition.posPage = 3;
    fmsPosition.rnp = 2.0;
    navOptions.vorUpdate = 0;
    thrustLimits.climbDerate = 2;
    thrustLimits.n1Limit2 = 96.5f;  // the updates compute it: set after them
    takeoffData.runwaySlope = -1.5;
    approachRef.windCorrection = 8;
    fms.fixInfo.entries[1].abeamRequested = 1;
    fms.fixInfo.entries[1].altitude[3] = 9000;

    // Saved after powerOn, which is why the byte read as "powered" below is 1.
    Saved saved(fms);
    const struct {
        const char* key;
        size_t size;
    } sizes[] = {
        {"Lnav.Data", 108}, {"ActVnav.Data", 160}, {"Vnav.Data", 160},
        {"data", 68}, {"posInit", 136}, {"navStatus.data", 12},
        {"perfInit.data1", 80}, {"perfInit.data2", 240}, {"perfInit.data3", 234},
        {"perfInit.data4", 38}, {"actPerfInit.data1", 80}, {"n1Limit", 52},
        {"takeoff", 80}, {"appRef", 24}, {"fixEntry.data.0", 168},
        {"fixEntry.data.1", 168}, {"route.data", 72},
    };
    // Each block's size is checked on its own, and the stream names the key that fails.
    for (const auto& s : sizes) EXPECT_EQ(saved.block(s.key).size(), s.size) << s.key;

    const auto data = saved.block("data");
    EXPECT_EQ(valueAt<std::int32_t>(data, 0), PAGE_RTE_LEGS);
    EXPECT_EQ(data[4], 1) << "powered";
    EXPECT_EQ(data[5], 1) << "the flag after it";
    EXPECT_EQ(valueAt<double>(data, 12), 12.5) << "nmBeforeTod lies where the object's alignment puts it";
    EXPECT_EQ(valueAt<std::int32_t>(data, 20), 4321);
    // A field this test never set: INT_MIN is its built value, as the empty-section test also
    // shows.
    EXPECT_EQ(valueAt<std::int32_t>(data, 24), INT_MIN);
    EXPECT_EQ(data[31], 1) << "msgLight";
    EXPECT_EQ(data[38], 1) << "the direct-to flag";
    EXPECT_EQ(data[39], 0) << "gMarginFaa";
    EXPECT_EQ(valueAt<float>(data, 64), 250.5f);

    EXPECT_EQ(valueAt<std::int32_t>(saved.block("Lnav.Data"), 104), 7);
    EXPECT_EQ(valueAt<double>(saved.block("Lnav.Data"), 16), -0.25);
    EXPECT_EQ(valueAt<double>(saved.block("Lnav.Data"), 40), -1.0) << "distance to go not computed";
    EXPECT_EQ(saved.block("ActVnav.Data")[25], 1);
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("ActVnav.Data"), 156), 120);
    EXPECT_EQ(valueAt<double>(saved.block("Vnav.Data"), 56), 0.78);

    // The four performance blocks are slices of one layout at 0, 80, 320 and 554.
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("perfInit.data1"), 40), 35);
    // 18000 was never assigned here, so this pins a built default at that offset.
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("perfInit.data1"), 44), 18000);
    // 80 + 240 = 320 and 320 + 234 = 554, so each slice starts where the previous one ends.
    // Offsets are written as the layout offset minus the slice start, for example 244 - 80 = 164
    // within perfInit.data2.
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("perfInit.data2"), 0), 3);
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("perfInit.data2"), 244 - 80), 1);
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("perfInit.data2"), 88 - 80), 280) << "the climb target";
    EXPECT_EQ(valueAt<double>(saved.block("perfInit.data2"), 96 - 80), 0.74);
    EXPECT_EQ(saved.block("perfInit.data3")[500 - 320], 1);
    EXPECT_EQ(valueAt<double>(saved.block("perfInit.data3"), 528 - 320), 1.0);
    const auto block4 = saved.block("perfInit.data4");
    EXPECT_EQ(valueAt<std::int32_t>(block4, 560 - 554), 2);
    EXPECT_EQ(valueAt<double>(block4, 576 - 554), 6.0);
    EXPECT_EQ(block4[590 - 554], 1);
    // Cost index 35 went into modPerf only, so the active record keeps -1 at the same offset.
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("actPerfInit.data1"), 40), -1);

    EXPECT_EQ(saved.block("route.data")[17], 1);
    EXPECT_EQ(saved.block("route.data")[62], 1);
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("route.data"), 68), 2);
    // posPage sits at offset 68 of posInit, the same place the damage test writes.
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("posInit"), 68), 3);
    EXPECT_EQ(valueAt<double>(saved.block("posInit"), 80), -1.0);
    EXPECT_EQ(valueAt<double>(saved.block("posInit"), 128), 2.0);
    EXPECT_EQ(saved.block("navStatus.data")[8], 1);
    EXPECT_EQ(saved.block("navStatus.data")[9], 0);
    // climbDerate 2 in the last int of the 52-byte n1Limit block (48 + 4 = 52).
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("n1Limit"), 48), 2);
    EXPECT_EQ(valueAt<float>(saved.block("n1Limit"), 8), 96.5f);
    EXPECT_EQ(valueAt<double>(saved.block("n1Limit"), 24), 15.0);
    EXPECT_EQ(valueAt<double>(saved.block("takeoff"), 72), -1.5);
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("takeoff"), 60), -1);
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("appRef"), 20), 8);
    // The index in the key follows the entries array: entries[1] lands in fixEntry.data.1, with
    // the altitude set on it at offset 156.
    EXPECT_EQ(saved.block("fixEntry.data.1")[160], 1);
    EXPECT_EQ(valueAt<std::int32_t>(saved.block("fixEntry.data.1"), 156), 9000);
}

// Saves a whole flight through the simulator and checks the order of the FMC keys in the file.
// Each group with a count writes the count first and then its indexed entries.
TEST(FmsSavedState, KeysComeInTheirOrder) {
    FmsRig rig;
    Fms& fms = rig.fms;
    // Three identifiers give indexed keys 0 to 2 in map order: ABC, WPT, XYZ.
    fms.modIdentNumbers = {{"ABC", 2}, {"WPT", 5}, {"XYZ", 1}};
    for (const char* ident : {"WPT01", "ABC02"}) {
        PilotPoint p;
        p.ident = ident;
        p.ppType = 1;
        // The map is keyed by ident, so ABC02 sorts before WPT01 and is written as pilotPoint.0.
        fms.pilotWaypoints[ident] = p;
    }
    const std::string path = rig.bed.folder().path() + "/order.flt";
    std::string error;
    ASSERT_TRUE(rig.bed.sim().saveFlight(path, error)) << error;
    const std::vector<std::string> keys = keysOf(path, "FMC");

    // The first keys of each group, in the order both operations process them.
    const std::vector<std::string> heads = {
        "Lnav.Data", "Lnav.Ident", "ActVnav.Data", "ActVnav.tdName", "Vnav.Data", "Vnav.tdName", "data",
        "modIdents.count", "modIdents.ident.0", "modIdents.number.0", "modIdents.ident.1",
        "modIdents.number.1", "modIdents.ident.2", "modIdents.number.2", "actIdents.count",
        "pilotPoints.count", "pilotPoint.0.data", "pilotPoint.1.data", "posInit", "posInit.refWpt.data",
        "navStatus.data", "navStatus.inhDme1", "perfInit.data1", "perfInit.data2", "perfInit.data3",
        "perfInit.data4", "perfInit.depRunways.count", "perfInit.sids.count", "actPerfInit.data1",
        "n1Limit", "takeoff", "appRef", "fixEntry.data.0", "fixEntry.fix.0.data", "fixEntry.data.1",
        "fixEntry.fix.1.data", "route.data", "route.pt1.data", "route.pt2.data", "route.pp.data",
        "route.ident1", "route.viaEntry", "route.modFpl.data", "route.actFpl.data"};
    // For each head, the index of its first occurrence in keys. A head that is missing stops the
    // test at once.
    std::vector<size_t> at;
    for (const std::string& head : heads) {
        size_t i = 0;
        while (i < keys.size() && keys[i] != head) ++i;
        ASSERT_LT(i, keys.size()) << "no key " << head;
        at.push_back(i);
    }
    // Strictly rising indices mean the heads appear in the listed order; keys between them are not
    // checked.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << heads[i - 1] << " before " << heads[i];

    host::FlightDocument doc;
    ASSERT_TRUE(doc.load(path, error)) << error;
    EXPECT_EQ(doc.value("FMC", "pilotPoints.count"), "2");
    EXPECT_EQ(doc.value("FMC", "pilotPoint.0.ident"), "ABC02") << "in map order";
    EXPECT_EQ(doc.value("FMC", "modIdents.count"), "3");
    EXPECT_EQ(doc.value("FMC", "modIdents.ident.1"), "WPT");
    EXPECT_EQ(doc.value("FMC", "modIdents.number.1"), "5");
    // actIdentNumbers was left empty, and its count is still written, as "0".
    EXPECT_EQ(doc.value("FMC", "actIdents.count"), "0");
}

// A flight saved with a route modification pending comes back with EXEC lit
// and its page, through the simulator's flight files.
TEST(FmsSavedState, RoundTripThroughAFlightFile) {
    // The folder is declared outside the block, so the file outlives the saving rig.
    TempFolder files;
    const std::string path = files.path() + "/route.flt";
    {
        FmsRig rig;
        rig.powerOn();
        Fms& fms = rig.fms;
        fms.route.routeActive = 1;
        fms.route.modPending = 1;
        fms.route.legsPage = 2;
        fms.route.viaEntry = "J45";
        fms.route.modFpl.name = "KAB-KCD";
        fms.route.modFpl.legs.resize(3);
        fms.route.modFpl.legs[1].wpt.ident = "BEREK";
        fms.route.actFpl.legs.resize(2);
        fms.page = PAGE_RTE_LEGS;
        for (const char* ident : {"WPT01", "ABC02"}) {
            PilotPoint p;
            p.ident = ident;
            p.ppType = 2;
            p.latitude = 47.5;
            fms.pilotWaypoints[ident] = p;
        }
        fms.modIdentNumbers = {{"ABC", 2}, {"WPT", 5}, {"XYZ", 1}};
        fms.actIdentNumbers = {{"WPT", 4}};
        fms.modPerf.costIndex = 35;
        fms.modPerf.sids = {"ONE1A", "TWO2B"};
        fms.modPerf.depRunways.resize(2);
        fms.modPerf.depRunways[1].ident = "RW27L";
        fms.actPerf.star = "ARR1";
        fms.lnavState.ident = "BEREK";
        fms.actVnav.todName = "T/D-FL240";
        fmsPosition.latitude = 47.25;
        posInitRefWpt.ident = "KABC";
        posInitRefWpt.kind = WAYPOINT_AIRPORT;
        navOptions.inhVor2 = "XYZ";
        takeoffData.selectedV1 = 141;
        approachRef.vref = 137;
        fms.fixInfo.entries[0].fix.ident = "CUMOL";
        thrustLimits.takeoffDerate = 1;
        std::string error;
        ASSERT_TRUE(rig.bed.sim().saveFlight(path, error)) << error;
    }

    // The flight loads in the prepare callback handed to the rig's base, so the restored state is
    // in place when the test reads rig.fms.
    FmsRig rig([&](TestBed& bed) {
        std::string error;
        ASSERT_TRUE(bed.sim().loadFlight(path, error)) << error;
    });
    Fms& fms = rig.fms;
    EXPECT_EQ(fms.route.modFpl.name, "KAB-KCD");
    EXPECT_EQ(fms.route.modFpl.legCount(), 3);
    EXPECT_EQ(fms.route.modFpl.legs[1].wpt.ident, "BEREK");
    EXPECT_EQ(fms.route.actFpl.legCount(), 2);
    EXPECT_EQ(fms.route.legsPage, 2);
    EXPECT_EQ(fms.route.viaEntry, "J45");
    EXPECT_EQ(fms.pilotWaypoints.size(), 2u);
    EXPECT_EQ(fms.pilotWaypoints.at("ABC02").latitude, 47.5);
    EXPECT_EQ(fms.pilotWaypoints.at("WPT01").ppType, 2);
    EXPECT_EQ(fms.modIdentNumbers, (std::map<std::string, std::int32_t>{{"ABC", 2}, {"WPT", 5}, {"XYZ", 1}}));
    EXPECT_EQ(fms.actIdentNumbers, (std::map<std::string, std::int32_t>{{"WPT", 4}}));
    EXPECT_EQ(fms.modPerf.costIndex, 35);
    EXPECT_EQ(fms.modPerf.sids, (std::vector<std::string>{"ONE1A", "TWO2B"}));
    ASSERT_EQ(fms.modPerf.depRunways.size(), 2u);
    EXPECT_EQ(fms.modPerf.depRunways[1].ident, "RW27L");
    EXPECT_EQ(fms.modPerf.depRunways[1].kind, WAYPOINT_RUNWAY);
    EXPECT_EQ(fms.actPerf.star, "ARR1");
    EXPECT_EQ(fms.lnavState.ident, "BEREK");
    EXPECT_EQ(fms.actVnav.todName, "T/D-FL240");
    EXPECT_EQ(fmsPosition.latitude, 47.25);
    EXPECT_EQ(posInitRefWpt.ident, "KABC");
    EXPECT_EQ(navOptions.inhVor2, "XYZ");
    EXPECT_EQ(takeoffData.selectedV1, 141);
    EXPECT_EQ(approachRef.vref, 137);
    EXPECT_EQ(fms.fixInfo.entries[0].fix.ident, "CUMOL");
    EXPECT_EQ(thrustLimits.takeoffDerate, 1);
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);

    // As at a module's first tick with power: the restored page stays and EXEC is lit.
    host::FlightDocument saved;
    // The same file is read again into a separate document and context, so loadState can be driven
    // by hand on a fresh Fms.
    std::string error;
    ASSERT_TRUE(saved.load(path, error)) << error;
    FlightFileContext context{};
    saved.bind(context);
    // Power comes on before freshFms, so the new Fms's first tick is a powered one.
    rig.powerOn();
    Fms& restored = rig.freshFms();
    // loadState, then readSettings, then a tick: the order a module's first tick follows.
    restored.loadState(&context);
    restored.readSettings(rig.aircraft);
    rig.tick();
    EXPECT_EQ(restored.page, PAGE_RTE_LEGS);
    EXPECT_TRUE(restored.isExecLit());
    EXPECT_FALSE(restored.restoreRecomputePending) << "rebuilt at the first powered update";
}

// The counts promise two entries of each kind, but the entries with an empty identifier are
// skipped on load.
TEST(FmsSavedState, AnEmptyIdentifierIsNoEntry) {
    FmsRig rig;
    Saved saved(rig.fms);
    saved.doc.set("FMC", "pilotPoints.count", "2");
    PilotPoint named, unnamed;
    named.ident = "WPT07";
    named.ppType = 1;
    // PilotPoint::save writes under the prefix it is given, in the same form that loadState reads
    // back as pilotPoint.N.
    named.save(&saved.context, "FMC", "pilotPoint.0");
    unnamed.ppType = 1;
    unnamed.save(&saved.context, "FMC", "pilotPoint.1");
    saved.doc.set("FMC", "modIdents.count", "2");
    saved.doc.set("FMC", "modIdents.ident.0", "");
    saved.doc.set("FMC", "modIdents.number.0", "4");
    saved.doc.set("FMC", "modIdents.ident.1", "ABC");
    saved.doc.set("FMC", "modIdents.number.1", "9");

    Fms& fms = rig.freshFms();
    // Set before loadState, so the file's ABC=9 meets an entry that already exists, and the map
    // keeps 3.
    fms.modIdentNumbers["ABC"] = 3;
    fms.loadState(&saved.context);
    EXPECT_EQ(fms.pilotWaypoints.size(), 1u);
    EXPECT_EQ(fms.pilotWaypoints.count("WPT07"), 1u);
    EXPECT_EQ(fms.modIdentNumbers, (std::map<std::string, std::int32_t>{{"ABC", 3}}))
        << "an identifier already in the map keeps its number";
}

// The bound document has no FMC section, so loadState finds no keys and each record keeps its
// built values, which the checks list.
TEST(FmsSavedState, AFlightWithoutTheSectionLeavesTheRecordsAsBuilt) {
    FmsRig rig;
    host::FlightDocument empty;
    FlightFileContext context{};
    empty.bind(context);
    Fms& fms = rig.freshFms();
    fms.loadState(&context);
    EXPECT_EQ(fms.page, PAGE_NONE);
    EXPECT_TRUE(fms.powered);
    EXPECT_EQ(fms.unused36, INT_MIN);
    EXPECT_EQ(fms.lnavState.distanceToGo, -1.0);
    EXPECT_EQ(fms.modPerf.costIndex, -1);
    EXPECT_EQ(fms.modPerf.transitionAltitude, 18000);
    EXPECT_EQ(fms.route.routePage, 1);
    EXPECT_EQ(fms.route.progressPageCount, 2);
    EXPECT_TRUE(fms.pilotWaypoints.empty());
    EXPECT_EQ(fmsPosition.posPage, 1);
    EXPECT_EQ(fmsPosition.irsHeading, -1.0);
    EXPECT_EQ(navOptions.page, 1);
    EXPECT_TRUE(navOptions.dmeUpdate);
    EXPECT_EQ(thrustLimits.mode, THRUST_MODE_TO);
    EXPECT_EQ(takeoffData.thrustReductionAltitude, 1500);
    EXPECT_EQ(approachRef.windCorrection, 5);
}

// Values that the pages index with come back in range, whatever the file holds.
TEST(FmsSavedState, DamagedPageNumbersAreBroughtIntoRange) {
    FmsRig rig;
    Saved saved(rig.fms);
    // Decodes the block, overwrites four bytes at offset with value, and stores it back, so
    // loadState meets the damaged number.
    auto damage = [&](const std::string& key, size_t offset, std::int32_t value) {
        std::vector<std::uint8_t> block = saved.block(key);
        ASSERT_GE(block.size(), offset + 4) << key;
        putAt(block, offset, value);
        saved.setBlock(key, block);
    };
    damage("data", 0, 99);                      // page
    damage("route.data", 0, 0);                 // routePage
    damage("route.data", 4, -5);                // legsPage
    damage("route.data", 8, INT_MIN);           // routeDataPage
    damage("route.data", 64, 0);                // progressPage
    damage("posInit", 68, 7);                   // posPage
    damage("posInit", 112, -1);                 // shiftSource
    damage("navStatus.data", 0, 9);             // NAV OPTIONS page
    damage("perfInit.data2", 0, 9);             // climb speed mode
    damage("perfInit.data2", 160 - 80, -2);     // cruise speed mode
    damage("actPerfInit.data2", 244 - 80, 5);   // descent speed mode
    damage("takeoff", 0, 0);                    // TAKEOFF REF page

    Fms& fms = rig.freshFms();
    fms.loadState(&saved.context);
    // Out-of-range values are replaced. Page 99 becomes PAGE_NONE; legsPage -5 and INT_MIN become
    // 1; posPage 7 becomes 3; NAV OPTIONS 9 becomes 2; cruise speed mode -2 becomes 0; descent
    // speed mode 5 becomes 1.
    EXPECT_EQ(fms.page, PAGE_NONE);
    EXPECT_EQ(fms.route.routePage, 1);
    EXPECT_EQ(fms.route.legsPage, 1);
    EXPECT_EQ(fms.route.routeDataPage, 1);
    EXPECT_EQ(fms.route.progressPage, 1);
    EXPECT_EQ(fmsPosition.posPage, 3);
    EXPECT_EQ(fmsPosition.shiftSource, 0);
    EXPECT_EQ(navOptions.page, 2);
    EXPECT_EQ(fms.modPerf.climbSpeedMode, 3);
    EXPECT_EQ(fms.modPerf.cruiseSpeedMode, 0);
    EXPECT_EQ(fms.actPerf.descentSpeedMode, 1);
    EXPECT_EQ(takeoffData.page, 1);

    // A page out of range on the screen would have read past the page table;
    // the restored FMS opens IDENT instead.
    rig.powerOn();
    // With the page at PAGE_NONE, the first powered update opens IDENT.
    EXPECT_EQ(fms.page, PAGE_IDENT);
}

// A flight saved without FMC power rebuilds its plans once power returns,
// not at the first update.
TEST(FmsSavedState, AnUnpoweredRestoreRebuildsWhenPowerReturns) {
    FmsRig rig;
    FlightPlan& plan = rig.fms.route.actFpl;
    // A three-leg active plan from XALP to XBRV through ADLOX and BEREK, saved while the rig has
    // no power.
    plans::ends(plan, plans::airport("XALP", 47.0, 8.0), plans::airport("XBRV", 48.0, 9.0));
    plan.legs = {plans::leg(plans::fix("ADLOX", 47.3, 8.3)), plans::leg(plans::fix("BEREK", 47.7, 8.7)),
                 plans::leg(plans::airport("XBRV", 48.0, 9.0))};
    Saved saved(rig.fms);

    Fms& fms = rig.freshFms();
    fms.loadState(&saved.context);
    ASSERT_EQ(fms.route.actFpl.legCount(), 3);
    EXPECT_TRUE(fms.route.actFpl.legs[1].path.empty()) << "paths are not saved";
    // A second of ticks without power leaves the paths unbuilt.
    rig.runFor(1);
    EXPECT_TRUE(fms.route.actFpl.legs[1].path.empty()) << "no power yet";
    rig.powerOn();
    EXPECT_FALSE(fms.route.actFpl.legs[1].path.empty()) << "rebuilt at the first powered update";
    // The legs span about 0.3 to 0.4 degrees of latitude and longitude near 47 N, roughly 22 + 29
    // + 22 nm, so a rebuilt plan passes 60.
    EXPECT_GT(fms.route.actFpl.totalDistance, 60.0);
    EXPECT_FALSE(fms.restoreRecomputePending);
}

// The autopilot's writes (the levelled phase, the deceleration flags) land in
// the active VNAV path and performance record, which the guidance reads back
// and a saved flight carries.
TEST(FmsSavedState, TheAutopilotsWritesTravelWithTheActiveRecords) {
    FmsRig rig;
    Fms& fms = rig.fms;
    // The setters write through the aircraft into the active records, and the mod-record checks
    // below show that they touch nothing else.
    setFmsVnavPhase(rig.aircraft, 4);
    setFmsVnavDecelerating(rig.aircraft, true);
    setFmsDecelSpeedFlag(rig.aircraft, true);
    fms.actVnav.computed = 1;
    fms.actVnav.todFound = 1;
    fms.actVnav.pathAngle = 2.5;
    fms.actVnav.requiredVerticalSpeed = -1800;
    fms.actPerf.descentRestrictionAltitude = 11000;
    fms.actPerf.descentRestrictionSpeed = 230;
    fms.actPerf.descendNow = 1;
    EXPECT_EQ(fms.actVnav.phase, 4);
    EXPECT_TRUE(fms.actVnav.decelerating);
    EXPECT_TRUE(fms.actPerf.decelSpeedFlag);
    EXPECT_FALSE(fms.modVnav.decelerating);
    EXPECT_FALSE(fms.modPerf.decelSpeedFlag);

    // The guidance reads the active VNAV record: phase 4 reports levelSegment, and the angle and
    // vertical speed come back as set.
    const VnavPathValues v = fmsVnavPath(rig.aircraft);
    EXPECT_TRUE(v.valid);
    EXPECT_TRUE(v.levelSegment);
    EXPECT_TRUE(v.decelerating);
    EXPECT_DOUBLE_EQ(v.pathAngle, 2.5);
    EXPECT_DOUBLE_EQ(v.pathVerticalSpeed, -1800);
    // desPageFlag reads true after descendNow was set on actPerf.
    const PerfGuidanceValues p = fmsPerfValues(rig.aircraft);
    EXPECT_EQ(p.restrictionAltitude, 11000);
    EXPECT_EQ(p.restrictionSpeed, 230);
    EXPECT_TRUE(p.desPageFlag);
    EXPECT_TRUE(p.decelSpeedFlag);

    // The flags survive a save and a load into a fresh Fms, so they are part of the saved active
    // records.
    Saved saved(fms);
    Fms& restored = rig.freshFms();
    restored.loadState(&saved.context);
    EXPECT_EQ(restored.actVnav.phase, 4);
    EXPECT_TRUE(restored.actVnav.decelerating);
    EXPECT_TRUE(restored.actPerf.decelSpeedFlag);
    // reset clears decelerating, so whatever resets actVnav also drops the autopilot's flag.
    restored.actVnav.reset();
    EXPECT_FALSE(restored.actVnav.decelerating) << "a reset clears it";
}
