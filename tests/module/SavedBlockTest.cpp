#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "core/SavedBlock.h"
#include "host/FlightDocument.h"
#include "module/Aircraft.h"
#include "nav/FlightPlan.h"
#include "systems/Clock.h"
#include "systems/EicasDau.h"
#include "systems/Electric.h"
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
