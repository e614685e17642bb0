#pragma once

#include <cstdint>

#include "core/System.h"
#include "platform/gfx/Image.h"
#include "platform/sim/SimTypes.h"
#include "platform/sim/WeatherRadar.h"
#include "systems/IWxr.h"

class IEhsi;

// What the bridge asks of the radar at a request.
struct WxrRequest {
    std::int32_t rangeIndex = 0;
    float tilt = 0;  // degrees
    std::int32_t mode = platform::sim::RADAR_MODE_OFF;
};

// Everything the request depends on, gathered once per call.
struct WxrInputs {
    std::int32_t range = 0;  // NM, the captain's EHSI
    bool weatherOn = false;  // its WXR picture flag
    bool powered = false;    // bus 2 or bus 3
    bool onGround = true;
    float radioAltitude = 0;    // ft
    float verticalSpeed = 0;    // ft/min, IRS 1
    float baroAltitude = 0;     // ft
    float groundElevation = 0;  // ft, the air data's
};

// The radar's range index for an EHSI range in NM: 10 NM is 0, each doubling
// one more up to 320 NM; any other range 0.
std::int32_t radarRangeIndex(std::int32_t rangeNm);
// The request for those inputs: the tilt levels the beam on the ground and
// while climbing out low, else looks down along the altitude over the range
// index (as the index, not the miles, is the distance given).
WxrRequest radarRequest(const WxrInputs& in);

// The bridge between the captain's EHSI and an outside weather-radar gauge:
// it writes the radar's control request from the EHSI and the aircraft and,
// once per sweep of the beam, copies the gauge's picture into the bitmaps the
// EHSI draws under its map. It works when the gauges notify the systems.
class Wxr : public System, public IWxr {
public:
    static constexpr int IMAGE_WIDTH = 460, IMAGE_HEIGHT = 540;

    explicit Wxr(Aircraft* aircraft);

    // System
    void onNotify(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;

    // IWxr
    bool isImageValid() override;

    // The picture variable was found at the last call.
    bool hasPictureVariable() const { return imageVariable.var != nullptr; }

    std::uint8_t imageValid = 0;
    std::uint8_t useWxr = 0;
    std::uint8_t simulateBeamRotate = 0;
    std::uint8_t beamToggle = 0;  // the next sweep picture goes into sweepImageB
    std::int32_t imageShown = 0;
    std::int32_t lastBeamAngle = 0;  // degrees
    std::uint8_t connected = 0;
    platform::gfx::Bitmap radarImage{IMAGE_WIDTH, IMAGE_HEIGHT, platform::gfx::PixelFormat24bppRGB};
    platform::gfx::Bitmap sweepImageA{IMAGE_WIDTH, IMAGE_HEIGHT, platform::gfx::PixelFormat24bppRGB};
    platform::gfx::Bitmap sweepImageB{IMAGE_WIDTH, IMAGE_HEIGHT, platform::gfx::PixelFormat24bppRGB};
    IEhsi* ehsi1 = nullptr;
    IEhsi* ehsi2 = nullptr;

private:
    // The gauge's variables; each pointer stays null while it does not exist.
    TokenVar controlVariable{};
    TokenVar imageVariable{};
    TokenVar statusVariable{};

    void findVariables();
    const std::int32_t* beamAngle() const;
    void sendRequest(Aircraft* aircraft, platform::sim::RadarControl& control);
    void clearPictures();
};
