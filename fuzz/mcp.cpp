// The MCP kit's reports: units of product 0x60 (12-byte reports) and 0x64
// (16 bytes) handed over as the kit's thread would, each followed by a tick
// or not. Whatever the knobs and buttons say, the MCP's values stay finite
// and within their windows' ranges.
//
// The input: a byte whose low bit picks the product, then reports, each
// followed by a byte whose low bit asks for a tick.
#include <cmath>
#include <string>

#include "fuzz/FuzzBed.h"
#include "fuzz/FuzzInput.h"
#include "guidance/Autopilot.h"
#include "platform/gfdev/GfDev.h"

namespace {

void checkWindow(const char* name, float value, float low, float high) {
    fuzzCheck(std::isfinite(value) && value >= low && value <= high,
              std::string("MCP ") + name + " is " + std::to_string(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TestBed& bed = sharedBed();
    Autopilot& ap = *bed.aircraft()->autopilot();
    FuzzInput in(data, size);
    const bool mcp64 = (in.byte() & 1) == 0;
    ap.mcp64Count = mcp64 ? 1 : 0;
    ap.mcp60Count = mcp64 ? 0 : 1;
    const std::size_t length = mcp64 ? 16 : 12;
    const std::int32_t kind = mcp64 ? platform::gfdev::REPORT_MCP2 : platform::gfdev::REPORT_MCP;
    while (!in.empty()) {
        std::string report = in.text(length);
        report.resize(length, '\0');
        ap.mcpInputCallback(kind, 0, report.data());
        if (in.byte() & 1) bed.frame(0.05);
    }
    bed.frame(0.05);
    checkWindow("IAS", ap.mcpIas, 100, 400);
    checkWindow("Mach", ap.mcpMach, 0.1f, 1.0f);
    checkWindow("altitude", ap.mcpAltitude, 0, 50000);
    checkWindow("heading", ap.mcpHeading, 0, 360);
    checkWindow("vertical speed", ap.mcpVerticalSpeed, -10000, 10000);
    ap.mcp64Count = 1;
    ap.mcp60Count = 0;
    return 0;
}
