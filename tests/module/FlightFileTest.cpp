/*
 * Round-trips values through flight files. The module's key helpers write into a FlightFileContext
 * bound to a FlightDocument, the document saves to disk, and a fresh document loads the file and
 * is bound so the read helpers can fetch the values. Other tests feed hand-written files to see
 * how malformed keys are handled. The rest drive the simulator's saveFlight and loadFlight to
 * check the module's saved mark and clock.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/FlightFile.h"
#include "host/FlightDocument.h"
#include "module/Aircraft.h"
#include "tests/support/TestBed.h"

namespace {

#pragma pack(push, 1)
// Packed so its 15 bytes carry no padding. memcmp can then compare whole blocks, and its size is
// the exact length a raw key must match.
struct Block {
    std::int32_t a;
    double b;
    std::uint8_t c[3];
};
#pragma pack(pop)

// Writes one key of every type through the module's helpers into a flight
// file, and reads them back from the file through a fresh document.
struct FlightFiles : ::testing::Test {
    TestBed bed;
    std::string path() const { return bed.folder().path() + "/test.flt"; }
};

}  // namespace

TEST_F(FlightFiles, EveryKeyTypeRoundTripsThroughAFlightFile) {
    host::FlightDocument out;
    FlightFileContext ctx;
    // Binding the context to out makes the write helpers below store into that document.
    out.bind(ctx);
    std::int32_t i = -123456;
    std::uint8_t flag = 1;
    // d differs from 0.1 in its last bits, so only output with enough digits reads back equal.
    double d = 0.1 + 1e-17;
    Block block{7, -2.5, {1, 2, 255}};
    writeFlightFileKey(&ctx, "737.Test", "int", FLIGHT_KEY_INT32, &i, sizeof i);
    writeFlightFileKey(&ctx, "737.Test", "flag", FLIGHT_KEY_BOOL, &flag, 1);
    writeFlightFileKey(&ctx, "737.Test", "real", FLIGHT_KEY_DOUBLE, &d, sizeof d);
    writeFlightFileKey(&ctx, "737.Test", "data", FLIGHT_KEY_RAW, &block, sizeof block);
    saveFlightFileString(&ctx, "737.Test", "name", "KLAX/25R");
    saveFlightFileString(&ctx, "737.Test", "empty", "");
    // Texts that the line format would change.
    const std::vector<std::string> awkward = {"  padded ", "\"quoted\"", "two\nlines\tand\\", "\"", " "};
    saveFlightFileStringList(&ctx, "737.Test", "awkward", awkward);
    saveFlightFileStringList(&ctx, "737.Test", "route", {"ONE", "TWO", "THREE"});
    // An empty list still writes its count, 0, which the last check reads.
    saveFlightFileStringList(&ctx, "737.Test", "none", {});
    // A second writer of the section merges its keys.
    FlightFileKey keys[] = {{"more", &i, 1, FLIGHT_KEY_INT32, 4, 0}, {}};
    // Section and key names match without regard to case: this writes to 737.test, and the reads
    // use 737.TEST and INT.
    writeFlightFileSection(&ctx, "737.test", keys);
    std::string error;
    ASSERT_TRUE(out.save(path(), error)) << error;

    host::FlightDocument in;
    ASSERT_TRUE(in.load(path(), error)) << error;
    // The fresh document is bound to the same context, so the read helpers now fetch from the
    // loaded file.
    in.bind(ctx);
    std::int32_t i2 = 0, more = 0;
    std::uint8_t flag2 = 0;
    double d2 = 0;
    Block block2{};
    readFlightFileKey(&ctx, "737.TEST", "INT", FLIGHT_KEY_INT32, &i2, sizeof i2);
    readFlightFileKey(&ctx, "737.Test", "flag", FLIGHT_KEY_BOOL, &flag2, 1);
    readFlightFileKey(&ctx, "737.Test", "real", FLIGHT_KEY_DOUBLE, &d2, sizeof d2);
    readFlightFileKey(&ctx, "737.Test", "data", FLIGHT_KEY_RAW, &block2, sizeof block2);
    FlightFileKey back[] = {{"more", &more, 1, FLIGHT_KEY_INT32, 4, 0}, {}};
    readFlightFileSection(&ctx, "737.Test", back);
    EXPECT_EQ(i2, i);
    EXPECT_EQ(flag2, 1);
    EXPECT_EQ(d2, d) << "doubles come back exactly";
    EXPECT_EQ(std::memcmp(&block, &block2, sizeof block), 0);
    EXPECT_EQ(more, i);
    EXPECT_EQ(loadFlightFileString(&ctx, "737.Test", "name"), "KLAX/25R");
    EXPECT_EQ(loadFlightFileString(&ctx, "737.Test", "empty"), "");
    EXPECT_EQ(loadFlightFileString(&ctx, "737.Test", "missing"), "");
    std::vector<std::string> list = {"kept"};
    loadFlightFileStringList(&ctx, "737.Test", "route", list);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "ONE", "TWO", "THREE"})) << "the list is not cleared first";
    std::vector<std::string> awkwardBack;
    loadFlightFileStringList(&ctx, "737.Test", "awkward", awkwardBack);
    EXPECT_EQ(awkwardBack, awkward) << "every text reads back as it was written";
    std::vector<std::string> none;
    loadFlightFileStringList(&ctx, "737.Test", "none", none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(in.value("737.Test", "none.count"), "0");
}

TEST_F(FlightFiles, HandEditedFileKeepsWhatDoesNotFit) {
    bed.folder().write("edited.flt",
                       "[737.Test]\n"
                       "int = garbage\n"
                       "data=0102\n"           // shorter than the record
                       "hexbad=zz00000000000000000000000000000000000000000000\n"
                       "name=" + std::string(400, 'N') + "\n"
                       "list.count=100000000\n"
                       "list.0=A\n"
                       "junk line without equals\n");
    host::FlightDocument in;
    std::string error;
    // The load must succeed despite the line with no equals sign.
    ASSERT_TRUE(in.load(bed.folder().path() + "/edited.flt", error)) << error;
    FlightFileContext ctx;
    in.bind(ctx);
    std::int32_t i = 5;
    // Text that does not parse as a number leaves the destination at 5.
    readFlightFileKey(&ctx, "737.Test", "int", FLIGHT_KEY_INT32, &i, sizeof i);
    EXPECT_EQ(i, 5);
    Block block{1, 2.0, {3, 4, 5}};
    Block before = block;
    readFlightFileKey(&ctx, "737.Test", "data", FLIGHT_KEY_RAW, &block, sizeof block);
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0) << "a raw block of another size leaves the record";
    // Non-hex digits likewise leave the block untouched.
    readFlightFileKey(&ctx, "737.Test", "hexbad", FLIGHT_KEY_RAW, &block, sizeof block);
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);
    std::string name = loadFlightFileString(&ctx, "737.Test", "name");
    EXPECT_EQ(name, std::string(255, 'N')) << "text is bounded and terminated";
    std::vector<std::string> list;
    // The file claims 100000000 entries but holds only list.0. The limit of 50 caps the count, and
    // list.0 comes first.
    loadFlightFileStringList(&ctx, "737.Test", "list", list, 50);
    EXPECT_EQ(list.size(), 50u) << "the count is capped at the list's limit";
    EXPECT_EQ(list[0], "A");
}

TEST_F(FlightFiles, LongTextIsCutToTheBuffer) {
    host::FlightDocument doc;
    FlightFileContext ctx;
    doc.bind(ctx);
    saveFlightFileString(&ctx, "S", "k", std::string(300, 'x'));
    // Saving cuts text to 127 characters, while loading the 400-character name above keeps 255.
    EXPECT_EQ(doc.value("S", "k"), std::string(127, 'x'));
}

TEST(SavedFlight, SaveBeforeInitialisationWritesNothingOfTheModule) {
    TestBed bed;
    std::string error;
    std::string file = bed.folder().path() + "/early.flt";
    // Saved before bed.start(), so the file holds no 737saved mark.
    ASSERT_TRUE(bed.sim().saveFlight(file, error)) << error;
    host::FlightDocument doc;
    ASSERT_TRUE(doc.load(file, error));
    EXPECT_FALSE(doc.has("737.test", "737saved"));
}

TEST(SavedFlight, ReloadBeforeTheFirstTickRestoresTheClock) {
    // The folder outlives the first TestBed, so the saved file is still there for the second.
    TempFolder keep;
    std::string file = keep.path() + "/flight.flt";
    {
        TestBed bed;
        bed.start().runFor(5);
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(file, error)) << error;
        host::FlightDocument doc;
        ASSERT_TRUE(doc.load(file, error));
        EXPECT_EQ(doc.value("737.test", "737saved"), "1");
        EXPECT_EQ(doc.value("737.test", "elapsedTime"), std::to_string(bed.aircraft()->getTime()));
    }
    TestBed bed;
    std::string error;
    // Loading before start sets savedStatePresent, and sets restoredElapsed to the saved time in
    // milliseconds, about 5000 after 5 s.
    ASSERT_TRUE(bed.sim().loadFlight(file, error)) << error;
    Aircraft* a = bed.aircraft();
    EXPECT_TRUE(a->savedStatePresent);
    EXPECT_NEAR(a->restoredElapsed, 5000, 60);
    bed.start().runFor(1);
    EXPECT_NEAR(a->getTime(), a->restoredElapsed + 1000, 60) << "the clock continues from the saved time";
}

TEST(SavedFlight, LoadAfterInitialisationChangesOnlyTheMarkAndClock) {
    TempFolder keep;
    keep.write("later.flt", "[737.test]\n737saved=1\nelapsedTime=100000\n");
    keep.write("plain.flt", "[Main]\nTitle=x\n");
    TestBed bed;
    bed.start().runFor(2);
    Aircraft* a = bed.aircraft();
    // Read before the load, since getTime is expected to return the file's 100000 plus this value.
    std::int32_t since = a->elapsedSinceStart;
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(keep.path() + "/later.flt", error));
    EXPECT_TRUE(a->savedStatePresent);
    EXPECT_EQ(a->getTime(), 100000 + since) << "getTime jumps to the flight's time plus the time since start";
    // A file with no 737.test section clears the saved mark but leaves restoredElapsed at 100000.
    ASSERT_TRUE(bed.sim().loadFlight(keep.path() + "/plain.flt", error));
    EXPECT_FALSE(a->savedStatePresent) << "a flight without the section has no saved state";
    EXPECT_EQ(a->restoredElapsed, 100000) << "a missing key leaves the value untouched";
}
