// The simulator's magnetic-variation file (Scenery\Base\Scenery\magdec.bgl):
// whatever it holds, every variation is finite and within +-180 degrees, at
// each grid node and at the positions the input's tail names.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/FuzzBed.h"
#include "fuzz/FuzzInput.h"
#include "nav/MagDev.h"

namespace {

void checkVariation(const MagDev& magDev, float latitude, float longitude) {
    const float v = magDev.variationAt(latitude, longitude);
    // Checked before the message is made: this runs for every grid node.
    if (!(std::isfinite(v) && v >= -180.0f && v <= 180.0f))
        fuzzFail("variation " + std::to_string(v) + " at " + std::to_string(latitude) + " " +
                 std::to_string(longitude));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sharedBed();  // the simulator folder
    writeSimFile("Scenery/Base/Scenery/magdec.bgl", bytesText(data, size));
    const auto magDev = std::make_unique<MagDev>();
    for (int latitude = -90; latitude <= 90; ++latitude)
        for (int longitude = -180; longitude < 360; ++longitude) checkVariation(*magDev, float(latitude), float(longitude));
    // Past the grid, the input's last bytes as positions.
    const std::size_t tail = size > MagDev::FILE_SIZE ? size - MagDev::FILE_SIZE : 0;
    for (std::size_t at = size - tail; at + 8 <= size; at += 8) {
        float position[2];
        std::memcpy(position, data + at, sizeof position);
        checkVariation(*magDev, position[0], position[1]);
    }
    return 0;
}
