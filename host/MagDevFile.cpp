/*
 * Builds the magnetic-variation grid file under a simulator folder and converts degrees to the
 * grid's 16-bit raw form. writeMagDevFile asks the caller's function for every cell and lays the
 * cells after a header of 0xFF bytes; rawVariation gives values such a function can return.
 */
#include "host/MagDevFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "nav/MagDev.h"

namespace host {

bool writeMagDevFile(const std::string& root, const std::function<std::uint16_t(int, int)>& value, long size) {
    std::filesystem::path dir = std::filesystem::path(root) / "Scenery" / "Base" / "Scenery";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<unsigned char> bytes(MagDev::HEADER_SIZE, 0xFF);  // the header must be skipped
    for (int c = 0; c < MagDev::COLUMNS; ++c)
        for (int r = 0; r < MagDev::ROWS; ++r) {
            std::uint16_t v = value(c, r);
            bytes.push_back(v & 0xFF);
            bytes.push_back(v >> 8);
        }
    // A size below the full length cuts the grid short; a larger one pads with zero bytes, since
    // resize value-initializes.
    if (size >= 0) bytes.resize(size);
    std::FILE* f = std::fopen((dir / "magdec.bgl").c_str(), "wb");
    if (!f) return false;
    // With nothing to write fwrite is skipped, and the empty file counts as written.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::uint16_t rawVariation(double degrees) {
    // West comes in negative and wraps upward: -10 becomes 350, and 350 * 65536 / 360 = 63715.6
    // rounds to 63716; exactly 360 rounds to 65536, which the mask turns into 0.
    double v = degrees < 0 ? degrees + 360.0 : degrees;
    return static_cast<std::uint16_t>(std::lround(v * 65536.0 / 360.0) & 0xFFFF);
}

}  // namespace host
