#pragma once

#include <cstdint>

// The client side of the MCP device kit: it finds the units, reads their
// controls on a thread of its own and hands each report to the input
// callback, and writes texts and lamp masks to the units. The far end is a
// kit that the host provides; without one the kit cannot be opened.
namespace platform::gfdev {

enum : std::int32_t {
    GFDEV_OK = 0,
    GFDEV_NOT_FOUND = 12,  // no kit
    REPORT_MCP = 6,        // a product-0x60 report, 12 bytes
    REPORT_MCP2 = 12,      // a product-0x64 report, 16 bytes
};

// The displays of a unit: product 0x60 has the first five, product 0x64 all six.
enum class Display { Course1, Heading, Speed, VerticalSpeed, Altitude, Course2 };

// Called on the kit's input thread with each report; 1 when it was taken.
using InputCallback = std::int32_t (*)(std::int32_t kind, std::uint16_t unit, const void* report);

class Kit {
public:
    virtual ~Kit() = default;
    virtual std::int32_t open(void* moduleHandle) = 0;
    virtual std::uint16_t countMcp() = 0;   // product 0x60
    virtual std::uint16_t countMcp2() = 0;  // product 0x64
    virtual void setInputCallback(InputCallback callback) = 0;
    virtual void readMcp(std::uint16_t unit, std::int16_t knobs[5], std::uint8_t* buttons, std::uint8_t* switches) = 0;
    virtual void readMcp2(std::uint16_t unit, std::int16_t knobs[6], std::uint32_t* buttons) = 0;
    virtual void writeMcpLamps(std::uint16_t unit, std::uint8_t lamps) = 0;
    virtual void writeMcp2Lamps(std::uint16_t unit, std::uint32_t lamps) = 0;
    // product 0x60 or 0x64; the text as 8-bit characters.
    virtual void writeText(int product, std::uint16_t unit, Display display, const char* text) = 0;
    virtual void raiseInputPriority() = 0;
    // Stops the input thread and waits for it: no callback runs after close.
    virtual void close() = 0;
};
void setKit(Kit* kit);

std::int32_t gfDevOpen(void* moduleHandle);
std::uint16_t gfDevCountMcp();
std::uint16_t gfDevCountMcp2();
void gfDevSetInputCallback(InputCallback callback);
void gfDevReadMcp(std::uint16_t unit, std::int16_t* course, std::int16_t* heading, std::int16_t* speed,
                  std::int16_t* verticalSpeed, std::int16_t* altitude, std::uint8_t* buttons, std::uint8_t* switches);
void gfDevReadMcp2(std::uint16_t unit, std::int16_t* course1, std::int16_t* speed, std::int16_t* heading,
                   std::int16_t* altitude, std::int16_t* verticalSpeed, std::int16_t* course2, std::uint32_t* buttons);
void gfDevWriteMcp(std::uint16_t unit, std::uint8_t lamps);
void gfDevWriteMcpCourse(std::uint16_t unit, const char* text);
void gfDevWriteMcpHeading(std::uint16_t unit, const char* text);
void gfDevWriteMcpSpeed(std::uint16_t unit, const char* text);
void gfDevWriteMcpVerticalSpeed(std::uint16_t unit, const char* text);
void gfDevWriteMcpAltitude(std::uint16_t unit, const char* text);
void gfDevWriteMcp2(std::uint16_t unit, std::uint32_t lamps);
void gfDevWriteMcp2Course1(std::uint16_t unit, const char* text);
void gfDevWriteMcp2Speed(std::uint16_t unit, const char* text);
void gfDevWriteMcp2Heading(std::uint16_t unit, const char* text);
void gfDevWriteMcp2Altitude(std::uint16_t unit, const char* text);
void gfDevWriteMcp2VerticalSpeed(std::uint16_t unit, const char* text);
void gfDevWriteMcp2Course2(std::uint16_t unit, const char* text);
void gfDevRaiseInputPriority();
void gfDevClose();

}  // namespace platform::gfdev
