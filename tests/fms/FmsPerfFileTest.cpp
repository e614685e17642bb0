#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fms/FmsPerf.h"
#include "fms/FmsStatics.h"
#include "tests/fms/FmsRig.h"
#include "tests/support/FileModesBind.h"
#include "tests/support/FmsSetup.h"

namespace fs = std::filesystem;

namespace {

constexpr int ALL_CELLS = PERF_TABLE_COUNT * PERF_TABLE_CELLS;

float axisCell(int cell) {
    const int row = cell % PERF_TABLE_CELLS / PERF_TABLE_COLUMNS, column = cell % PERF_TABLE_COLUMNS;
    if (row == 0 && column == 0) return 0.0f;
    return row == 0 ? float(100 + 10 * (column - 1)) : float(1000 * row);
}
bool isAxis(int cell) { return cell % PERF_TABLE_CELLS < PERF_TABLE_COLUMNS || cell % PERF_TABLE_COLUMNS == 0; }

// A learned file: the axes, and every value cell as value(cell).
std::string fileOf(const std::function<float(int)>& value) {
    std::string bytes(PERF_FILE_BYTES, '\0');
    for (int i = 0; i < ALL_CELLS; ++i) {
        const float v = isAxis(i) ? axisCell(i) : value(i);
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = char(bits >> (8 * b));
    }
    return bytes;
}
float cellOf(const std::string& bytes, int cell) {
    std::uint32_t bits = 0;
    for (int b = 0; b < 4; ++b) bits |= std::uint32_t(static_cast<unsigned char>(bytes[4 * cell + b])) << (8 * b);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
float& tableCell(int cell) { return perfTables[cell / PERF_TABLE_CELLS][cell % PERF_TABLE_CELLS]; }

// An FMS whose learned file the test writes and reads in the simulator folder.
class LearnedFile : public ::testing::Test {
protected:
    LearnedFile() : fms(&rig.fms) {}

    std::string path(const std::string& name = "737.perf") const {
        return rig.bed.folder().path() + "/Kovrant/PerfDB/" + name;
    }
    void write(const std::string& bytes, const std::string& name = "737.perf") const {
        rig.bed.folder().write("Kovrant/PerfDB/" + name, bytes);
    }
    std::string read(const std::string& name = "737.perf") const {
        return rig.bed.folder().read("Kovrant/PerfDB/" + name);
    }
    // Every value cell of every table set, as learned before a load.
    static void fillTables(float value) {
        for (int i = 0; i < ALL_CELLS; ++i)
            if (!isAxis(i)) tableCell(i) = value;
    }
    void load() {
        logMark = rig.bed.logLines().size();
        fms->perf.loadTables();
    }
    std::vector<std::string> newLogLines() const {
        std::vector<std::string> lines = rig.bed.logLines();
        return {lines.begin() + std::min(logMark, lines.size()), lines.end()};
    }
    // The module shuts its FMS down (saving when PERF INIT is complete) and
    // starts a fresh one, with the file's path its first update would set.
    void shutDown() {
        logMark = rig.bed.logLines().size();
        fms = &rig.freshFms();
        fms->perf.path = "C:\\Kovrant\\PerfDB\\737.perf";
    }

    FmsRig rig;
    Fms* fms;
    std::size_t logMark = 0;
};

}  // namespace

// Table t, row r, column c is the float at 4 x (988 t + 26 r + c).
TEST_F(LearnedFile, CellsStandAtTheirOffsets) {
    write(fileOf([](int cell) { return float(cell) / 8; }));
    load();
    struct Cell {
        int table, row, column;
    };
    for (Cell c : {Cell{0, 1, 1}, Cell{3, 10, 15}, Cell{8, 20, 16}, Cell{9, 37, 25}}) {
        const int offset = 988 * c.table + 26 * c.row + c.column;
        EXPECT_EQ(perfTables[c.table][26 * c.row + c.column], float(offset) / 8)
            << "table " << c.table << " row " << c.row << " column " << c.column;
    }
    EXPECT_TRUE(newLogLines().empty());
}

// A rating without climb tables of its own climbs on the first pair and says
// so once at loading; before any rating is chosen there is nothing to say.
TEST_F(LearnedFile, AnUnknownRatingIsLoggedAndClimbsOnTheFirstTables) {
    const std::string saved = thrustLimits.ratingNames[0];
    thrustLimits.ratingNames[0] = "24K";
    load();
    thrustLimits.ratingNames[0] = saved;
    const std::vector<std::string> lines = newLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"24K\" has no climb tables"), std::string::npos) << lines[0];

    thrustLimits.ratingNames[0] = "";
    load();
    thrustLimits.ratingNames[0] = saved;
    EXPECT_TRUE(newLogLines().empty());
}

TEST_F(LearnedFile, AFirstFlightWritesTheWholeFileAtShutdown) {
    ASSERT_FALSE(fs::exists(path()));
    for (int i = 0; i < ALL_CELLS; ++i)
        if (!isAxis(i)) {
            EXPECT_EQ(tableCell(i), 0.0f) << "no file: axes and zeros";
        }
    // Learned in flight: the first climb pair and the descent.
    fms->perf.learnClimb(100000, 250, 5000, 80, 40);
    fms->perf.learnDescent(100000, 280, 20000, 25);

    shutDown();
    EXPECT_FALSE(fs::exists(path())) << "without complete PERF INIT nothing is saved";

    completePerfInit(rig.aircraft);
    shutDown();
    const std::string bytes = read();
    ASSERT_EQ(bytes.size(), 39520u);
    for (int i = 0; i < ALL_CELLS; ++i) ASSERT_EQ(cellOf(bytes, i), tableCell(i)) << "cell " << i;
    EXPECT_EQ(cellOf(bytes, 5 * 26 + 16), 80.0f) << "table 0 first";
    EXPECT_EQ(cellOf(bytes, 9 * 988 + 20 * 26 + 19), 25.0f) << "table 9 last";
    EXPECT_FALSE(fs::exists(path("737.perf.tmp")));
    EXPECT_TRUE(newLogLines().empty());
}

// A short file is taken as far as it goes, whole cells only.
TEST_F(LearnedFile, AShortFileIsTakenAsFarAsItGoes) {
    for (std::size_t size : {std::size_t(20000), std::size_t(20002)}) {
        fillTables(5);
        write(fileOf([](int) { return 9.0f; }).substr(0, size));
        load();
        for (int t = 0; t < PERF_TABLE_COUNT; ++t)
            for (int i = PERF_TABLE_COLUMNS + 1; i < PERF_TABLE_CELLS; ++i) {
                if (i % PERF_TABLE_COLUMNS == 0) continue;
                const bool read = 988 * t + i < 5000;  // 20000 bytes: tables 0 to 4 and 60 cells of table 5
                ASSERT_EQ(perfTables[t][i], read ? 9.0f : 5.0f) << size << ": table " << t << " cell " << i;
            }
        EXPECT_TRUE(newLogLines().empty());
        EXPECT_TRUE(fs::exists(path()));
    }
}

// A bad file is a file format's fault: nothing of it is taken, it is kept
// aside as .bad (replacing an older one), and the shutdown writes a fresh file.
TEST_F(LearnedFile, BadFilesAreSetAsideAndAFreshOneIsWritten) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<std::string()> file;
        const char* logged;
    };
    const Case cases[] = {
        {"garbage axes",
         [] {
             std::string bytes = fileOf([](int) { return 3.0f; });
             bytes.replace(4 * (3 * 988 + 5), 4, "\x01\x02\x03\x04");
             return bytes;
         },
         "wrong axis value at table 3 row 0 column 5"},
        {"NaN", [nan] { return fileOf([nan](int cell) { return cell == 7 * 988 + 20 * 26 + 4 ? nan : 3.0f; }); },
         "negative or not finite value at table 7 row 20 column 4"},
        {"a negative cell", [] { return fileOf([](int cell) { return cell == ALL_CELLS - 1 ? -1.0f : 3.0f; }); },
         "negative or not finite value at table 9 row 37 column 25"},
        {"39521 bytes", [] { return fileOf([](int) { return 3.0f; }) + "x"; }, "is longer than 39520 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("an older damaged file", "737.perf.bad");
        const std::string bad = c.file();
        write(bad);
        fillTables(5);
        load();
        for (int i = 0; i < ALL_CELLS; ++i)
            ASSERT_EQ(tableCell(i), isAxis(i) ? axisCell(i) : 5.0f) << "nothing taken, cell " << i;
        const std::vector<std::string> lines = newLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("C:\\Kovrant\\PerfDB\\737.perf"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("moved to C:\\Kovrant\\PerfDB\\737.perf.bad"), std::string::npos) << lines[0];
        EXPECT_EQ(read("737.perf.bad"), bad) << "kept whole, the older one replaced";
        EXPECT_FALSE(fs::exists(path()));

        completePerfInit(rig.aircraft);
        shutDown();
        EXPECT_EQ(read().size(), 39520u) << "a fresh file at shutdown";
        EXPECT_EQ(cellOf(read(), 100), 5.0f);
    }
}

// A path that cannot be read is left alone, also by the save.
TEST_F(LearnedFile, AFolderInPlaceOfTheFileIsLeftAlone) {
    fs::create_directories(path());
    fillTables(5);
    load();
    EXPECT_EQ(tableCell(100), 5.0f);
    std::vector<std::string> lines = newLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("737.perf is not a file"), std::string::npos) << lines[0];

    completePerfInit(rig.aircraft);
    shutDown();
    EXPECT_TRUE(fs::is_directory(path()));
    EXPECT_FALSE(fs::exists(path("737.perf.bad")));
    lines = newLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Performance tables not saved"), std::string::npos) << lines[0];
}

// A save that cannot be written keeps the file there was.
TEST_F(LearnedFile, AnUnwritableSaveKeepsTheOldFile) {
    const std::string old = fileOf([](int) { return 9.0f; });
    write(old);
    load();
    fs::create_directories(path("737.perf.tmp"));  // the save's temporary file cannot be made
    fms->perf.learnDescent(100000, 250, 10000, 1);
    completePerfInit(rig.aircraft);
    shutDown();
    EXPECT_EQ(read(), old);
    const std::vector<std::string> lines = newLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Performance tables not saved"), std::string::npos) << lines[0];

    // Once the way is clear the next save goes through.
    fs::remove(path("737.perf.tmp"));
    completePerfInit(rig.aircraft);
    shutDown();
    EXPECT_EQ(cellOf(read(), 9 * 988 + 10 * 26 + 16), 5.0f) << "half way from 9 to 1";
}

// A file without read permission is left as it is, also by the save.
TEST_F(LearnedFile, AnUnreadableFileIsLeftAlone) {
    const std::string old = fileOf([](int) { return 9.0f; });
    write(old);
    fs::permissions(path(), fs::perms::none);
    {
        FileModesBind modes;
        ASSERT_TRUE(modes.holds()) << "the file's modes bind this thread";
        fillTables(5);
        load();
        EXPECT_EQ(tableCell(100), 5.0f);
        ASSERT_EQ(newLogLines().size(), 1u);
        EXPECT_NE(newLogLines()[0].find("737.perf cannot be read"), std::string::npos) << newLogLines()[0];
        completePerfInit(rig.aircraft);
        shutDown();
    }
    fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read(), old);
}
