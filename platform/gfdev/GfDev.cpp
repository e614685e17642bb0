/*
 * Forwards the device-kit calls to whichever Kit the host installed with setKit; while none is
 * installed they do nothing, return 0 units or return GFDEV_NOT_FOUND. The pointer is held in an
 * atomic, and each call loads it once and uses that value throughout. Read calls unpack the kit's
 * knob array into the caller's separate out-pointers, and the per-display text calls fold into one
 * writeText with the product code.
 */
#include "platform/gfdev/GfDev.h"

#include <atomic>

namespace platform::gfdev {

namespace {

std::atomic<Kit*> installed{nullptr};

Kit* kit() { return installed.load(); }

void writeText(int product, std::uint16_t unit, Display display, const char* text) {
    // A null text is sent as an empty string, so the kit never receives null.
    if (Kit* k = kit()) k->writeText(product, unit, display, text ? text : "");
}

// Product codes passed to Kit::writeText: 0x60 for the five-display unit, 0x64 for the six-display
// one.
constexpr int MCP = 0x60;
constexpr int MCP2 = 0x64;

}  // namespace

void setKit(Kit* k) { installed.store(k); }

std::int32_t gfDevOpen(void* moduleHandle) {
    Kit* k = kit();
    // Without a kit, open reports GFDEV_NOT_FOUND and the counts report 0 units.
    return k ? k->open(moduleHandle) : GFDEV_NOT_FOUND;
}

std::uint16_t gfDevCountMcp() {
    Kit* k = kit();
    return k ? k->countMcp() : 0;
}

std::uint16_t gfDevCountMcp2() {
    Kit* k = kit();
    return k ? k->countMcp2() : 0;
}

void gfDevSetInputCallback(InputCallback callback) {
    if (Kit* k = kit()) k->setInputCallback(callback);
}

void gfDevReadMcp(std::uint16_t unit, std::int16_t* course, std::int16_t* heading, std::int16_t* speed,
                  std::int16_t* verticalSpeed, std::int16_t* altitude, std::uint8_t* buttons, std::uint8_t* switches) {
    Kit* k = kit();
    if (!k) return;
    // Zero-filled, so values a kit leaves unset come out as 0.
    std::int16_t knobs[5] = {};
    std::uint8_t b = 0, s = 0;
    k->readMcp(unit, knobs, &b, &s);
    // Order must match the array the kit fills: course, heading, speed, vertical speed, altitude;
    // a null pointer skips its value.
    std::int16_t* out[5] = {course, heading, speed, verticalSpeed, altitude};
    for (int i = 0; i < 5; ++i)
        if (out[i]) *out[i] = knobs[i];
    if (buttons) *buttons = b;
    if (switches) *switches = s;
}

void gfDevReadMcp2(std::uint16_t unit, std::int16_t* course1, std::int16_t* speed, std::int16_t* heading,
                   std::int16_t* altitude, std::int16_t* verticalSpeed, std::int16_t* course2, std::uint32_t* buttons) {
    Kit* k = kit();
    if (!k) return;
    std::int16_t knobs[6] = {};
    std::uint32_t b = 0;
    k->readMcp2(unit, knobs, &b);
    // This product's order differs: knobs[1] is speed here but heading for product 0x60, and a
    // null pointer skips its value.
    std::int16_t* out[6] = {course1, speed, heading, altitude, verticalSpeed, course2};
    for (int i = 0; i < 6; ++i)
        if (out[i]) *out[i] = knobs[i];
    if (buttons) *buttons = b;
}

void gfDevWriteMcp(std::uint16_t unit, std::uint8_t lamps) {
    if (Kit* k = kit()) k->writeMcpLamps(unit, lamps);
}
// The five-display unit's only course display is Course1.
void gfDevWriteMcpCourse(std::uint16_t unit, const char* text) { writeText(MCP, unit, Display::Course1, text); }
void gfDevWriteMcpHeading(std::uint16_t unit, const char* text) { writeText(MCP, unit, Display::Heading, text); }
void gfDevWriteMcpSpeed(std::uint16_t unit, const char* text) { writeText(MCP, unit, Display::Speed, text); }
void gfDevWriteMcpVerticalSpeed(std::uint16_t unit, const char* text) {
    writeText(MCP, unit, Display::VerticalSpeed, text);
}
void gfDevWriteMcpAltitude(std::uint16_t unit, const char* text) { writeText(MCP, unit, Display::Altitude, text); }

void gfDevWriteMcp2(std::uint16_t unit, std::uint32_t lamps) {
    if (Kit* k = kit()) k->writeMcp2Lamps(unit, lamps);
}
void gfDevWriteMcp2Course1(std::uint16_t unit, const char* text) { writeText(MCP2, unit, Display::Course1, text); }
void gfDevWriteMcp2Speed(std::uint16_t unit, const char* text) { writeText(MCP2, unit, Display::Speed, text); }
void gfDevWriteMcp2Heading(std::uint16_t unit, const char* text) { writeText(MCP2, unit, Display::Heading, text); }
void gfDevWriteMcp2Altitude(std::uint16_t unit, const char* text) { writeText(MCP2, unit, Display::Altitude, text); }
void gfDevWriteMcp2VerticalSpeed(std::uint16_t unit, const char* text) {
    writeText(MCP2, unit, Display::VerticalSpeed, text);
}
void gfDevWriteMcp2Course2(std::uint16_t unit, const char* text) { writeText(MCP2, unit, Display::Course2, text); }

void gfDevRaiseInputPriority() {
    if (Kit* k = kit()) k->raiseInputPriority();
}

void gfDevClose() {
    // The kit stays installed, so later calls still reach the same kit.
    if (Kit* k = kit()) k->close();
}

}  // namespace platform::gfdev
