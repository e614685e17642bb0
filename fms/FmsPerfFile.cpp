// The learned file: ten tables of floats, read whole and checked before any
// of it is taken, written through a temporary file so that a failed save
// never leaves a half-written file behind.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fms/FmsPerf.h"
#include "fms/FmsStatics.h"
#include "platform/os/Paths.h"

namespace {

// The climb pairs by the engine's own rating, in table order.
constexpr const char* RATING_NAMES[4] = {"23.5K", "22K", "20K", "18.5K"};

// The file as read, one byte more than a whole file to tell a longer one.
unsigned char fileBytes[PERF_FILE_BYTES + 1];

// The bytes are assembled little-endian whatever the host order, then their bits are copied into a
// float; for example 00 00 C8 42 gives 0x42C80000, which is 100.0f.
float decode(const unsigned char* p) {
    const std::uint32_t bits = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                               std::uint32_t(p[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// This is the inverse of decode: the float's bits are written lowest byte first.
void encode(float value, unsigned char* p) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// The axis value the constructor writes into an axis cell.
float axisValue(int row, int column) {
    // Row 0, column c holds 100 + 10(c - 1) kt, so column 1 is 100 and column 25 is 340; column 0,
    // row r holds 1000r ft, so row 37 is 37000.
    if (row == 0 && column == 0) return 0.0f;
    return row == 0 ? float(100 + 10 * (column - 1)) : float(1000 * row);
}

// cell counts across the whole file; for example cell 1000 is table 1 (1000 / 988), cell 12 within
// it, row 0, column 12.
std::string cellText(int cell) {
    const int table = cell / PERF_TABLE_CELLS;
    const int row = cell % PERF_TABLE_CELLS / PERF_TABLE_COLUMNS;
    const int column = cell % PERF_TABLE_COLUMNS;
    return "table " + std::to_string(table) + " row " + std::to_string(row) + " column " + std::to_string(column);
}

}  // namespace

// Without a path the tables keep what they already hold; the views are bound either way, so they
// are attached even when the read fails or is skipped.
void FmsPerf::loadTables() {
    if (!path.empty()) readFile();
    bindTables();
}

// Called only with a non-empty path; every way out leaves perfTables as they were, except a file
// that takeFile accepts.
void FmsPerf::readFile() {
    if (!platform::os::fileExists(path)) {
        // No file is a first flight; anything else there is not ours to touch.
        if (platform::os::pathExists(path)) {
            keepPathUntouched = true;
            log("Performance file " + path + " is not a file: not read, and the tables are not saved over it");
        }
        return;
    }
    std::FILE* file = platform::os::openFile(path, "rb");
    if (!file) {
        keepPathUntouched = true;
        log("Performance file " + path + " cannot be read: it is kept as it is and not saved over");
        return;
    }
    // It asks for one byte more than a whole file, so a longer file shows as size PERF_FILE_BYTES
    // + 1 and takeFile rejects it; a short read with no error is passed on as it is.
    const std::size_t size = std::fread(fileBytes, 1, sizeof fileBytes, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        keepPathUntouched = true;
        log("Performance file " + path + " cannot be read: it is kept as it is and not saved over");
        return;
    }
    takeFile(fileBytes, size);
}

// There are two passes: the first checks every whole cell and the second copies them, so one bad
// cell anywhere leaves all ten tables unchanged. A short file fills only the leading cells; for
// example 3956 bytes are 989 cells, all of table 0 plus the first cell of table 1.
bool FmsPerf::takeFile(const unsigned char* bytes, std::size_t size) {
    if (size > std::size_t(PERF_FILE_BYTES)) {
        setAsideBadFile("is longer than " + std::to_string(PERF_FILE_BYTES) + " bytes");
        return false;
    }
    // Whole cells only: a last cell cut short keeps what the table holds.
    const int cells = int(size / 4);
    for (int i = 0; i < cells; ++i) {
        // The axes repeat in every table, so the row and column come from the cell's place within
        // its own table.
        const int cell = i % PERF_TABLE_CELLS;
        const int row = cell / PERF_TABLE_COLUMNS;
        const int column = cell % PERF_TABLE_COLUMNS;
        const float value = decode(bytes + 4 * i);
        // Axis cells must equal axisValue exactly; data cells must be finite and not negative, and
        // 0 (not learned) passes.
        if (row == 0 || column == 0) {
            if (value != axisValue(row, column)) {
                setAsideBadFile("has a wrong axis value at " + cellText(i));
                return false;
            }
        } else if (!std::isfinite(value) || value < 0.0f) {
            setAsideBadFile("has a negative or not finite value at " + cellText(i));
            return false;
        }
    }
    for (int i = 0; i < cells; ++i) perfTables[i / PERF_TABLE_CELLS][i % PERF_TABLE_CELLS] = decode(bytes + 4 * i);
    return true;
}

// Any earlier .bad file is replaced, and the path is then free for the next save. If the move
// fails, the bad file stays and is never saved over.
void FmsPerf::setAsideBadFile(const std::string& reason) {
    const std::string aside = path + ".bad";
    if (platform::os::moveFileReplacing(path, aside)) {
        log("Performance file " + path + " " + reason + ": nothing taken, moved to " + aside);
        return;
    }
    keepPathUntouched = true;
    log("Performance file " + path + " " + reason + ": nothing taken; it could not be moved to " + aside +
        " and is not saved over");
}

// Pair p takes tables 2p and 2p+1; for example "20K" is pair 2, tables 4 and 5, which matches
// PerfTable. An empty or unknown rating falls back to pair 0.
void FmsPerf::bindTables() {
    const std::string& rating = thrustLimits.ratingNames[0];
    int pair = 0;
    while (pair < 4 && rating != RATING_NAMES[pair]) ++pair;
    if (pair == 4) {
        // Before a rating is selected there is nothing to report.
        if (!rating.empty())
            log("Performance tables: engine rating \"" + rating + "\" has no climb tables; those of 23.5K are used");
        pair = 0;
    }
    climbFuelTable.attach(perfTables[2 * pair], PERF_TABLE_ROWS, PERF_TABLE_COLUMNS);
    climbTimeTable.attach(perfTables[2 * pair + 1], PERF_TABLE_ROWS, PERF_TABLE_COLUMNS);
    cruiseFuelFlowTable.attach(perfTables[PERF_CRUISE_FUEL_FLOW], PERF_TABLE_ROWS, PERF_TABLE_COLUMNS);
    descentFuelTable.attach(perfTables[PERF_DESCENT_FUEL], PERF_TABLE_ROWS, PERF_TABLE_COLUMNS);
}

void FmsPerf::saveTables() {
    if (path.empty()) return;
    if (keepPathUntouched) {
        log("Performance tables not saved: " + path + " is kept as it is");
        return;
    }
    if (platform::os::pathExists(path) && !platform::os::fileExists(path)) {
        log("Performance tables not saved: " + path + " is not a file");
        return;
    }
    // Static, so the 39520 bytes are neither on the stack nor allocated on each save.
    static unsigned char out[PERF_FILE_BYTES];
    for (int i = 0; i < PERF_TABLE_COUNT * PERF_TABLE_CELLS; ++i)
        encode(perfTables[i / PERF_TABLE_CELLS][i % PERF_TABLE_CELLS], out + 4 * i);

    const std::string temporary = path + ".tmp";
    std::FILE* file = platform::os::openFile(temporary, "wb");
    if (!file) {
        log("Performance tables not saved: " + temporary + " cannot be written");
        return;
    }
    // Each call runs before its && test, so fflush and fclose happen even after a failed write,
    // and any failure clears written.
    bool written = std::fwrite(out, 1, sizeof out, file) == sizeof out;
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    // The old file is replaced only by a temporary that was written in full; otherwise the
    // temporary is removed and the old file stays.
    if (!written || !platform::os::moveFileReplacing(temporary, path)) {
        platform::os::deleteFile(temporary);
        log("Performance tables not saved: " + path + " could not be written; the old file is kept");
    }
}
