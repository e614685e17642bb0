#include "host/LearnedPerfFile.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fms/FmsPerf.h"

namespace host {

namespace {

constexpr double TOP = 37000.0;  // ft, the altitude axis's last row

// Ours, at 100000 lb: the climb takes longer per 1000 ft as the air thins,
// burning 150 lb a minute; the cruise flow falls with altitude; the descent
// is near idle.
double climbSeconds(double altitude) { return 25.0 + 45.0 * altitude / TOP; }
constexpr double CLIMB_FUEL_PER_SECOND = 2.5;  // lb
double cruiseFlow(double altitude) { return 100.0 - 40.0 * altitude / TOP; }  // lb/min
constexpr double DESCENT_FUEL = 15.0;  // lb per 1000 ft

double figure(int table, double altitude) {
    // The climb tables come in pairs, fuel then time, one pair per rating.
    if (table < PERF_CRUISE_FUEL_FLOW)
        return table % 2 == 0 ? climbSeconds(altitude) * CLIMB_FUEL_PER_SECOND : climbSeconds(altitude);
    return table == PERF_CRUISE_FUEL_FLOW ? cruiseFlow(altitude) : DESCENT_FUEL;
}

void putFloat(std::vector<char>& bytes, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) bytes.push_back(char((bits >> (8 * i)) & 0xFF));
}

}  // namespace

bool writeLearnedPerfFile(const std::string& simulatorRoot, std::string& error) {
    std::vector<char> bytes;
    bytes.reserve(std::size_t(PERF_FILE_BYTES));
    for (int t = 0; t < PERF_TABLE_COUNT; ++t)
        for (int r = 0; r < PERF_TABLE_ROWS; ++r)
            for (int c = 0; c < PERF_TABLE_COLUMNS; ++c) {
                float value = 0.0f;
                if (r == 0 && c > 0) value = float(100 + 10 * (c - 1));
                else if (c == 0 && r > 0) value = float(1000 * r);
                else if (r > 0) value = float(figure(t, 1000.0 * r));
                putFloat(bytes, value);
            }
    const std::filesystem::path file = std::filesystem::path(simulatorRoot) / "Kovrant" / "PerfDB" / "737.perf";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace host
