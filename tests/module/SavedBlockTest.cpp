#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <string>

#include "core/SavedBlock.h"
#include "guidance/AutopilotRecord.h"
#include "host/FlightDocument.h"
#include "module/Aircraft.h"
#include "nav/FlightPlan.h"
#include "systems/Clock.h"
#include "systems/EicasDau.h"
#include "systems/Electric.h"
#include "systems/Hydraulic.h"
#include "tests/systems/FlightBlocks.h"
#include "tests/support/TestBed.h"

namespace {

// An owner with ordinary members, saved as a packed block of 11 bytes: a flag
// at 0, a 32-bit count at the odd offset 1, byte 5 unused, a float at 6 and a
// byte at 10.
struct Packed {
    std::int32_t count = 0;
    bool flag = false;
    float level = 0;
    std::uint8_t mode = 0;
};

constexpr auto PACKED_BLOCK = savedFields<Packed, 11>(
    SAVED_FIELD(0, flag),
    SAVED_FIELD(1, count),
    SAVED_FIELD(6, level),
    SAVED_FIELD(10, mode));
static_assert(PACKED_BLOCK.fits());

// Tables that do not describe a block: overlapping, out of order, past the end.
static_assert(!savedFields<Packed, 11>(SAVED_FIELD(0, count), SAVED_FIELD(3, flag)).fits());
static_assert(!savedFields<Packed, 11>(SAVED_FIELD(6, level), SAVED_FIELD(1, count)).fits());
static_assert(!savedFields<Packed, 11>(SAVED_FIELD(8, level)).fits());

}  // namespace

TEST(SavedFields, EachFieldLandsAtItsOffsetAndTheRestIsZero) {
    Packed p;
    p.count = -2;
    p.flag = true;
    p.level = 1.5f;
    p.mode = 7;
    std::uint8_t block[11];
    std::memset(block, 0xEE, sizeof block);
    PACKED_BLOCK.encode(p, block);
    std::int32_t count = 0;
    float level = 0;
    std::memcpy(&count, block + 1, 4);
    std::memcpy(&level, block + 6, 4);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(count, -2);
    EXPECT_EQ(block[5], 0) << "a byte no field covers is saved as zero";
    EXPECT_EQ(level, 1.5f);
    EXPECT_EQ(block[10], 7);

    Packed back;
    block[0] = 0x80;  // a damaged flag reads as set
    PACKED_BLOCK.decode(back, block);
    EXPECT_TRUE(back.flag);
    EXPECT_EQ(back.count, -2);
    EXPECT_EQ(back.level, 1.5f);
    EXPECT_EQ(back.mode, 7);
}

TEST(SavedFields, AMissingOrMisSizedKeyLeavesTheOwnerAsItWas) {
    TestBed bed;
    host::FlightDocument doc;
    FlightFileContext context;
    doc.bind(context);
    doc.set("737.Test", "short", "0102");
    Packed p;
    p.count = 42;
    p.flag = true;
    PACKED_BLOCK.load(&context, "737.Test", "missing", p);
    PACKED_BLOCK.load(&context, "737.Test", "short", p);
    EXPECT_EQ(p.count, 42);
    EXPECT_TRUE(p.flag);

    PACKED_BLOCK.save(&context, "737.Test", "data", p);
    EXPECT_EQ(doc.value("737.Test", "data").size(), 2u * PACKED_BLOCK.size);
    Packed back;
    PACKED_BLOCK.load(&context, "737.Test", "data", back);
    EXPECT_EQ(back.count, 42);
    EXPECT_TRUE(back.flag);
}

namespace {

using saved_block_detail::DOUBLE_AT;
using saved_block_detail::FLOAT_AT;
using saved_block_detail::NO_REAL;

// A record with reals in every shape the records use: in a nested struct,
// beside integers, in arrays, in an array of nested structs, a float right before a
// double, and a float in the upper half of an integer and float pair.
struct RealsOrigin {
    double origin = 0;
    bool operator==(const RealsOrigin&) const = default;
};
struct RealsInner {
    std::int32_t count = 2;
    float level = 1;
    bool operator==(const RealsInner&) const = default;
};
struct Reals {
    RealsOrigin start;
    float first = 0;
    std::int32_t mode = 0;
    double wide = 0;
    float row[3] = {};
    RealsInner inner[2];
    std::uint8_t flags[4] = {};
    std::int32_t time = 0;
    float beforeDouble = 0;
    double last = 0;
    float a = 0;
    float b = 0;
    bool operator==(const Reals&) const = default;
};
static_assert(sizeof(Reals) == 80);

constexpr int countOf(const auto& places, saved_block_detail::RealPlace kind) {
    int n = 0;
    for (auto place : places) n += place == kind;
    return n;
}

constexpr auto REALS = saved_block_detail::findReals<Reals>();
static_assert(REALS[offsetof(Reals, start)] == DOUBLE_AT);
static_assert(REALS[offsetof(Reals, first)] == FLOAT_AT);
static_assert(REALS[offsetof(Reals, mode)] == NO_REAL);
static_assert(REALS[offsetof(Reals, wide)] == DOUBLE_AT);
static_assert(REALS[offsetof(Reals, row) + 8] == FLOAT_AT);
static_assert(REALS[offsetof(Reals, inner) + 8 + 4] == FLOAT_AT);
static_assert(REALS[offsetof(Reals, inner) + 8] == NO_REAL);
static_assert(REALS[offsetof(Reals, beforeDouble)] == FLOAT_AT);
static_assert(REALS[offsetof(Reals, time)] == NO_REAL, "an integer and a float are no double");
static_assert(REALS[offsetof(Reals, last)] == DOUBLE_AT);
static_assert(REALS[offsetof(Reals, a)] == FLOAT_AT && REALS[offsetof(Reals, b)] == FLOAT_AT);
static_assert(REALS[offsetof(Reals, a)] != DOUBLE_AT, "two floats are no double");
static_assert(countOf(REALS, FLOAT_AT) == 9 && countOf(REALS, DOUBLE_AT) == 3, "nothing else");

// The module's records: the autopilot kept its own list of 47 floats and 20
// doubles before the load found them.
static_assert(countOf(saved_block_detail::REAL_PLACES<AutopilotRecord>, FLOAT_AT) == 47);
static_assert(countOf(saved_block_detail::REAL_PLACES<AutopilotRecord>, DOUBLE_AT) == 20);
static_assert(countOf(saved_block_detail::REAL_PLACES<HydraulicRecord>, FLOAT_AT) == 3);
static_assert(countOf(saved_block_detail::REAL_PLACES<EicasDauRecord>, FLOAT_AT) +
                  countOf(saved_block_detail::REAL_PLACES<EicasDauRecord>, DOUBLE_AT) ==
              0);

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

}  // namespace

// Every real the block holds as NaN or infinity keeps the value held; the
// finite ones and everything else load as saved.
TEST(SavedRecords, ARealThatIsNotFiniteKeepsTheValueHeld) {
    TestBed bed;
    host::FlightDocument doc;
    FlightFileContext context;
    doc.bind(context);
    Reals saved;
    saved.start.origin = NaN;
    saved.first = float(INF);
    saved.mode = 7;
    saved.wide = -INF;
    saved.row[0] = 1.5f;
    saved.row[2] = float(NaN);
    saved.inner[1].count = 9;
    saved.inner[1].level = float(-INF);
    saved.flags[3] = 1;
    saved.beforeDouble = 2.5f;
    saved.last = 1e300;  // finite: kept as saved
    saved.a = float(NaN);
    saved.b = 4;
    doc.set("737.Test", "reals", blocks::hex(&saved, sizeof saved));

    Reals held;
    held.start.origin = 10;
    held.first = 11;
    held.wide = 12;
    held.row[2] = 13;
    held.inner[1].level = 14;
    held.a = 15;
    loadRecord(&context, "737.Test", "reals", held);
    EXPECT_EQ(held.start.origin, 10);
    EXPECT_EQ(held.first, 11);
    EXPECT_EQ(held.mode, 7);
    EXPECT_EQ(held.wide, 12);
    EXPECT_EQ(held.row[0], 1.5f);
    EXPECT_EQ(held.row[2], 13);
    EXPECT_EQ(held.inner[1].count, 9);
    EXPECT_EQ(held.inner[1].level, 14);
    EXPECT_EQ(held.flags[3], 1);
    EXPECT_EQ(held.beforeDouble, 2.5f);
    EXPECT_EQ(held.last, 1e300);
    EXPECT_EQ(held.a, 15);
    EXPECT_EQ(held.b, 4);

    // A slice reads its own bytes only, with the same check.
    constexpr std::size_t FROM = offsetof(Reals, wide), SIZE = offsetof(Reals, inner) - FROM;
    saveRecordSlice<FROM, SIZE>(&context, "737.Test", "slice", saved);
    Reals sliced;
    sliced.wide = 3;
    sliced.last = 5;
    loadRecordSlice<FROM, SIZE>(&context, "737.Test", "slice", sliced);
    EXPECT_EQ(sliced.wide, 3) << "infinite: held";
    EXPECT_EQ(sliced.row[0], 1.5f);
    EXPECT_EQ(sliced.row[2], 0) << "NaN: held";
    EXPECT_EQ(sliced.mode, 0) << "outside the slice";
    EXPECT_EQ(sliced.last, 5) << "outside the slice";
}

TEST(SavedFields, ARealThatIsNotFiniteKeepsTheOwnersValue) {
    TestBed bed;
    host::FlightDocument doc;
    FlightFileContext context;
    doc.bind(context);
    for (float bad : {float(NaN), float(INF), float(-INF)}) {
        Packed p;
        p.level = bad;
        p.count = 3;
        PACKED_BLOCK.save(&context, "737.Test", "packed", p);
        Packed back;
        back.level = 2.5f;
        PACKED_BLOCK.load(&context, "737.Test", "packed", back);
        EXPECT_EQ(back.level, 2.5f) << bad;
        EXPECT_EQ(back.count, 3) << bad;
    }
}

namespace {

// The keys of a flight file by section, as text, in file order.
using Keys = std::vector<std::pair<std::string, std::string>>;
std::map<std::string, Keys> readSections(const std::string& path) {
    std::map<std::string, Keys> sections;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq != std::string::npos) sections[section].emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return sections;
}

const std::string FIXTURE = std::string(LOGIC_TEST_DATA) + "/flights/written-before-block-tables.flt";

}  // namespace

// A flight saved before the blocks were listed once: every block loads and
// saves again byte for byte.
TEST(SavedBlocks, AFlightWrittenBeforeLoadsAndSavesByteForByte) {
    const auto before = readSections(FIXTURE);
    ASSERT_EQ(before.count("737.Electric"), 1u) << FIXTURE;
    ASSERT_EQ(before.count("FMC"), 1u);

    TestBed bed;
    bed.start().runFor(0.1);
    Aircraft* a = bed.aircraft();
    host::FlightDocument in, out;
    std::string error;
    ASSERT_TRUE(in.load(FIXTURE, error)) << error;
    FlightFileContext from, to;
    in.bind(from);
    out.bind(to);
    for (int slot : {SLOT_ELECTRIC, SLOT_EICAS_DAU, SLOT_CLOCK}) {
        a->systems[slot]->loadState(&from);
        a->systems[slot]->saveState(&to);
    }
    FlightPlan plan;
    plan.load(&from, "FMC", "act");
    plan.save(&to, "FMC", "act");

    const std::string path = bed.folder().path() + "/again.flt";
    ASSERT_TRUE(out.save(path, error)) << error;
    const auto after = readSections(path);
    for (const char* section : {"737.Electric", "737.Dau", "737.Clock", "FMC"}) {
        ASSERT_EQ(after.count(section), 1u) << section;
        const Keys& was = before.at(section);
        const Keys& is = after.at(section);
        ASSERT_EQ(is.size(), was.size()) << section;
        for (size_t i = 0; i < was.size(); ++i) {
            EXPECT_EQ(is[i].first, was[i].first) << section;
            std::string expected = was[i].second;
            // Each APU draws its own EGT ceiling when a flight loads (bytes 28 to 31).
            if (was[i].first == "apuData") expected.replace(56, 8, is[i].second.substr(56, 8));
            EXPECT_EQ(is[i].second, expected) << section << " " << was[i].first;
        }
    }
    EXPECT_EQ(plan.legCount(), 3);
    EXPECT_TRUE(a->electric()->apu.state == APU_STARTING) << "the fixture caught the APU in its start";
}
