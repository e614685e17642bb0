/*
 * Checks that a MagDev built after a variation file is written into a temporary simulator folder
 * reads that file into its grid and answers variationAt from the nearest grid node. The fixture
 * points the simulator root at that folder for one test and restores the previous root afterwards.
 * Each test builds its MagDev only after writing, since the grid comes from the file present at
 * construction. Cell codes let a look-up name the node it used, and cut files check that a short
 * or empty file leaves every node zero.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nav/MagDev.h"
#include "platform/os/FileMapping.h"
#include "platform/os/Paths.h"
#include "host/MagDevFile.h"

namespace {

// Every grid cell gets its own raw value, column * 181 + row, so the cell that a
// look-up used can be read back from the variation.
std::uint16_t cellCode(int column, int row) { return static_cast<std::uint16_t>(column * 181 + row); }

// Raw value back from a variation (v * 360 / 65536, above 180 less 360).
int rawFromVariation(float variation) { return host::rawVariation(variation); }

// A simulator folder in a temporary directory holding a variation file.
class MagDevFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/magdev-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        // Kept so TearDown can put the root back; otherwise later tests would look in a folder
        // that has been removed.
        previousRoot_ = platform::os::simulatorRoot();
        platform::os::setSimulatorRoot(root_);
        for (const char* dir : {"/Scenery", "/Scenery/Base", "/Scenery/Base/Scenery"})
            ::mkdir((root_ + dir).c_str(), 0755);
    }
    void TearDown() override {
        // The file goes before the folders because rmdir fails on a directory that still holds
        // something; the empty string last removes the root itself.
        std::remove(filePath().c_str());
        for (const char* dir : {"/Scenery/Base/Scenery", "/Scenery/Base", "/Scenery", ""})
            ::rmdir((root_ + dir).c_str());
        platform::os::setSimulatorRoot(previousRoot_);
    }
    std::string filePath() const { return root_ + "/Scenery/Base/Scenery/magdec.bgl"; }

    // Writes header and grid, cut to `size` bytes when given.
    void writeFile(const std::function<std::uint16_t(int, int)>& value, long size = -1) {
        ASSERT_TRUE(host::writeMagDevFile(root_, value, size));
    }

    std::string root_;
    std::string previousRoot_;
};

struct Cell {
    int column, row;
};

// Every cellCode stays below 65536: the largest, column 359 row 180, is 359*181+180 = 65159, so
// dividing by 181 gives the column back and the remainder gives the row.
Cell cellAt(const MagDev& magDev, float latitude, float longitude) {
    int raw = rawFromVariation(magDev.variationAt(latitude, longitude));
    return {raw / 181, raw % 181};
}

}  // namespace

TEST_F(MagDevFile, NearestNodeRowsAndColumns) {
    writeFile(cellCode);
    auto magDev = std::make_unique<MagDev>();
    struct Row {
        float latitude, longitude;
        int column, row;
        const char* why;
    } rows[] = {
        {0.0f, -0.4f, 0, 90, "-0.4 rounds to column 0"},
        {0.0f, -0.6f, 359, 90, "-0.6 rounds to -1, column 359"},
        {0.0f, 179.6f, 180, 90, "179.6 rounds to 180"},
        {0.0f, -180.0f, 180, 90, "-180 is column 180"},
        {45.5f, 10.0f, 10, 136, "halves go up: 46 N"},
        {-45.5f, 10.0f, 10, 45, "halves go up: 45 S"},
        {73.0f, 1.0f, 1, 163, "73 N is still looked up"},
        {-60.0f, 1.0f, 1, 30, "60 S is still looked up"},
        {0.0f, 359.5f, 0, 90, "359.5 E wraps to column 0"},
        {0.0f, 400.2f, 40, 90, "400 E wraps to column 40"},
        {0.0f, -360.6f, 359, 90, "below -360.5 wraps too"},
        {0.0f, -725.0f, 355, 90, "two turns west"},
    };
    // Latitude L lands on row L+90 and longitude on its rounded value modulo 360, so 0 N is row
    // 90, -180 is column 180, and -725 gains two turns to -5, which is column 355.
    for (const Row& r : rows) {
        Cell cell = cellAt(*magDev, r.latitude, r.longitude);
        EXPECT_EQ(cell.column, r.column) << r.why;
        EXPECT_EQ(cell.row, r.row) << r.why;
    }
}

TEST_F(MagDevFile, LimitsAndBadPositionsGiveZero) {
    writeFile([](int, int) { return std::uint16_t(0x0400); });  // 5.625 everywhere
    auto magDev = std::make_unique<MagDev>();
    // 73 N and 60 S are themselves looked up; a hundredth of a degree past either gives 0, as do
    // NaN and infinite positions.
    EXPECT_EQ(magDev->variationAt(73.0f, 0.0f), 5.625f);
    EXPECT_EQ(magDev->variationAt(73.01f, 0.0f), 0.0f);
    EXPECT_EQ(magDev->variationAt(-60.0f, 0.0f), 5.625f);
    EXPECT_EQ(magDev->variationAt(-60.01f, 0.0f), 0.0f);
    EXPECT_EQ(magDev->variationAt(std::nanf(""), 0.0f), 0.0f);
    EXPECT_EQ(magDev->variationAt(10.0f, std::nanf("")), 0.0f);
    EXPECT_EQ(magDev->variationAt(10.0f, INFINITY), 0.0f);
}

TEST_F(MagDevFile, RawValuesScaleToDegrees) {
    struct Row {
        std::uint16_t raw;
        float degrees;
    } rows[] = {
        {0x0000, 0.0f},          {0x0400, 5.625f},   {0x8000, 180.0f},  // exactly 180 stays
        {0x8001, 180.0f + 360.0f / 65536.0f - 360.0f},                  // above 180 wraps
        {0xFC00, -5.625f},       {0xFFFF, -360.0f / 65536.0f},
    };
    // Only row 90 matters here: latitude 0 with longitude i hits column i, so the six raw values
    // sit in columns 0 to 5. For example, 0xFC00 is 64512, which is 354.375 degrees, and less 360
    // that gives -5.625.
    writeFile([&](int column, int) { return column < 6 ? rows[column].raw : std::uint16_t(0); });
    auto magDev = std::make_unique<MagDev>();
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(magDev->variationAt(0.0f, float(i)), rows[i].degrees, 1e-5) << "raw " << rows[i].raw;
}

TEST_F(MagDevFile, MissingShortOrEmptyFileLeavesTheGridZero) {
    // A fresh MagDev on each call reads the file as it stands at that moment, and the grid itself
    // is checked rather than a look-up.
    auto variationEverywhereZero = [] {
        auto magDev = std::make_unique<MagDev>();
        for (int c = 0; c < MagDev::COLUMNS; ++c)
            for (int r = 0; r < MagDev::ROWS; ++r)
                if (magDev->grid[c][r] != 0.0f) return false;
        return true;
    };
    EXPECT_TRUE(variationEverywhereZero()) << "no file";
    writeFile(cellCode, MagDev::FILE_SIZE - 1);
    EXPECT_TRUE(variationEverywhereZero()) << "one byte short";
    writeFile(cellCode, 0);
    EXPECT_TRUE(variationEverywhereZero()) << "empty file";
    writeFile(cellCode, MagDev::FILE_SIZE + 10);  // longer than needed: fine
    EXPECT_FALSE(variationEverywhereZero());
}

TEST_F(MagDevFile, FileMappingMapsTheWholeFileReadOnly) {
    writeFile(cellCode);
    platform::os::FileMapping mapping;
    // A Windows-style path in other letter case reaches the file written under the temporary root,
    // and the mapping spans exactly FILE_SIZE bytes.
    ASSERT_TRUE(mapping.open("C:\\SCENERY\\base\\Scenery\\MAGDEC.BGL")) << "path matched without regard to case";
    EXPECT_EQ(mapping.size(), static_cast<std::size_t>(MagDev::FILE_SIZE));
    EXPECT_EQ(mapping.data()[0], 0xFF);
    mapping.close();
    EXPECT_FALSE(mapping.isOpen());
    EXPECT_FALSE(mapping.open("C:\\Scenery\\nothing.bgl"));
}
