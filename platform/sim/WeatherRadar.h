#pragma once

#include <cstddef>
#include <cstdint>

// An outside weather-radar gauge's interface, as named panel variables:
// "FSWXR_API_control" points to its control record, "FSWXR_API_img_export"
// to the handle of its picture (a platform::gfx::Image*, null while it has
// none), "FSWXR_API_status" to its status record.
namespace platform::sim {

inline constexpr const char* RADAR_CONTROL_NAME = "FSWXR_API_control";
inline constexpr const char* RADAR_IMAGE_NAME = "FSWXR_API_img_export";
inline constexpr const char* RADAR_STATUS_NAME = "FSWXR_API_status";

// The value the gauge's interface expects in the control record's field 24.
inline constexpr std::uint32_t RADAR_INTERFACE_KEY = 0x00020001u;

enum : std::int32_t { RADAR_MODE_OFF = 0, RADAR_MODE_ON = 3 };

// Eight 32-bit fields in the gauge's memory. A client writes a request only
// while requestFlag is 0 and then sets it to 1; the gauge clears it once it
// has taken the request.
struct RadarControl {
    std::int32_t requestFlag;
    std::int32_t rangeIndex;  // 0 10 NM, 1 20, 2 40, 3 80, 4 160, 5 320
    float tilt;               // degrees, -15 to 15
    std::int32_t mode;        // RADAR_MODE_ON or RADAR_MODE_OFF
    std::int32_t field16;
    std::int32_t field20;
    std::uint32_t interfaceKey;
    std::int32_t field28;
};
static_assert(sizeof(RadarControl) == 32, "radar control layout");
static_assert(offsetof(RadarControl, rangeIndex) == 4 && offsetof(RadarControl, tilt) == 8 &&
                  offsetof(RadarControl, mode) == 12 && offsetof(RadarControl, field16) == 16 &&
                  offsetof(RadarControl, interfaceKey) == 24 && offsetof(RadarControl, field28) == 28,
              "radar control layout");

// The gauge's status: a client reads only the pointer to the beam angle
// (degrees). A 32-bit word holds it at offset 20 on a 32-bit machine; here it
// has the native width, so it sits at 20 only where pointers are 32 bits.
struct RadarStatus {
    std::uint32_t words[5];  // the gauge's own
    std::int32_t* beamAngle;
};
static_assert(sizeof(void*) != 4 || offsetof(RadarStatus, beamAngle) == 20, "radar status layout");
static_assert(offsetof(RadarStatus, beamAngle) % alignof(std::int32_t*) == 0, "radar status layout");

}  // namespace platform::sim
