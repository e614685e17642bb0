/*
 * Builds the weather-radar control request from the captain's EHSI and the aircraft, and copies
 * the radar gauge's picture into the EHSI's bitmaps. Each onNotify() looks up the gauge's named
 * variables and writes a request whenever the control's requestFlag is 0. It also watches the
 * status beam angle: falling back from 120 or more to below 40 ends a sweep, and the picture is
 * then copied once. lastBeamAngle carries the previous angle between calls.
 */
#include "systems/Wxr.h"

#include "core/MathUtil.h"
#include "core/PathAngle.h"
#include "core/SimTables.h"
#include "displays/IEhsi.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "platform/gfx/Graphics.h"
#include "systems/Adc.h"
#include "systems/IElectric.h"

using namespace platform::gfx;
using platform::sim::RadarControl;
using platform::sim::RadarStatus;

namespace {

// Cleared bitmaps are filled with this, and it is the color key for the gauge's picture.
constexpr ARGB OPAQUE_BLACK = 0xFF000000;
// A new sweep begins when the beam falls back from its far side to its start.
constexpr std::int32_t SWEEP_END = 120, SWEEP_START = 40;
// The radar picture's place in the bitmaps: a 380-pixel square above the
// antenna at (230, 430).
constexpr REAL ANTENNA_X = 230, ANTENNA_Y = 430;
// Relative to the antenna, so the picture spans x 40..420 and y 50..430 of the 460 by 540 bitmaps.
const RectF PICTURE_PLACE{-190, -380, 380, 380};
// Low and climbing out: the beam stays level.
constexpr float LOW_RADIO_ALTITUDE = 2500, CLIMB_RATE = 500;
constexpr float MAX_TILT = 15;

void clear(Bitmap& bitmap) {
    Graphics g(&bitmap);
    g.Clear(Color(OPAQUE_BLACK));
}

void fillBackground(IEhsi* ehsi, Bitmap& bitmap) {
    Graphics g(&bitmap);
    ehsi->fillBackground(&g);
}

// The picture with its black keyed out, copied into its place over what the
// bitmap holds.
void copyPicture(Bitmap& into, Image* picture, REAL width, REAL height, const ImageAttributes& key) {
    Graphics g(&into);
    g.SetSmoothingMode(SmoothingModeNone);
    g.SetCompositingMode(CompositingModeSourceCopy);
    g.SetCompositingQuality(CompositingQualityAssumeLinear);
    g.TranslateTransform(ANTENNA_X, ANTENNA_Y);
    g.DrawImage(picture, PICTURE_PLACE, 0, 0, width, height, UnitPixel, &key);
}

}  // namespace

std::int32_t radarRangeIndex(std::int32_t rangeNm) {
    std::int32_t index = 0;
    for (std::int32_t nm = 10; nm <= 320; nm *= 2, ++index)
        if (rangeNm == nm) return index;
    // A range not in the list gets the same index as 10 NM.
    return 0;
}

WxrRequest radarRequest(const WxrInputs& in) {
    WxrRequest r;
    r.rangeIndex = radarRangeIndex(in.range);
    // The mode is on only with the weather picture selected and bus power.
    r.mode = in.weatherOn && in.powered ? platform::sim::RADAR_MODE_ON : platform::sim::RADAR_MODE_OFF;
    const bool levelBeam = in.onGround || (in.radioAltitude < LOW_RADIO_ALTITUDE && in.verticalSpeed > CLIMB_RATE);
    // Otherwise tilt stays 0; the angle uses the height above the air data's ground elevation.
    if (!levelBeam)
        r.tilt = clampFloat(-MAX_TILT, MAX_TILT,
                            flightPathAngle(in.baroAltitude - in.groundElevation, 0, float(r.rangeIndex)));
    return r;
}

Wxr::Wxr(Aircraft*) {
    clear(radarImage);
    clear(sweepImageA);
    clear(sweepImageB);
}

void Wxr::readSettings(Aircraft* a) {
    useWxr = a->readBool("Preferences", "useWxr", false) ? 1 : 0;
    simulateBeamRotate = a->readBool("Preferences", "simulateBeamRotate", false) ? 1 : 0;
}

bool Wxr::isImageValid() { return imageValid != 0; }

void Wxr::findVariables() {
    // The picture variable is looked up on every call, while control and status are kept once
    // found. Without panel services the picture stays null, which disconnects.
    imageVariable.var = nullptr;
    PanelServices* panels = panelServices();
    if (!panels || !panels->findNamedVariable) return;
    if (!controlVariable.var) panels->findNamedVariable(&controlVariable, platform::sim::RADAR_CONTROL_NAME);
    panels->findNamedVariable(&imageVariable, platform::sim::RADAR_IMAGE_NAME);
    if (!statusVariable.var) panels->findNamedVariable(&statusVariable, platform::sim::RADAR_STATUS_NAME);
}

// The beam angle the status record points to; null while it points nowhere.
const std::int32_t* Wxr::beamAngle() const {
    const auto* status = static_cast<const RadarStatus*>(statusVariable.var);
    return status ? status->beamAngle : nullptr;
}

void Wxr::onNotify(Aircraft* a) {
    ehsi1 = a->getEhsi1();
    ehsi2 = a->getEhsi2();
    // The bridge draws with the captain's EHSI: without it there is nothing to serve.
    if (!ehsi1 || a->getFrameTime() == 0 || !useWxr) return;

    findVariables();
    const bool wasConnected = connected;
    connected = controlVariable.var && imageVariable.var && beamAngle() ? 1 : 0;
    // On losing the connection, radarImage and sweepImageA get the EHSI background; sweepImageB is
    // left as it is.
    if (wasConnected && !connected) {
        fillBackground(ehsi1, radarImage);
        fillBackground(ehsi1, sweepImageA);
    }
    if (!connected) return;

    auto& control = *static_cast<RadarControl*>(controlVariable.var);
    // sendRequest() sets the flag to 1, so no new request goes out until the flag reads 0 again.
    if (control.requestFlag == 0) sendRequest(a, control);

    Image* picture = *static_cast<Image* const*>(imageVariable.var);
    // Returning here skips the lastBeamAngle update, so a sweep end is still seen on the next
    // valid picture.
    if (!picture) return;
    const unsigned width = picture->GetWidth(), height = picture->GetHeight();
    if (width == 0 || height == 0) return;

    const std::int32_t beam = *beamAngle();
    // Readings of 125 and then 10 end a sweep. radarImage is repainted with the background first;
    // the sweep bitmaps are drawn over their current content, alternating.
    if (lastBeamAngle >= SWEEP_END && beam < SWEEP_START) {
        imageShown = 1;
        fillBackground(ehsi1, radarImage);
        ImageAttributes key;
        key.SetColorKey(Color(OPAQUE_BLACK), Color(OPAQUE_BLACK));
        copyPicture(radarImage, picture, REAL(width), REAL(height), key);
        if (simulateBeamRotate) {
            copyPicture(beamToggle ? sweepImageB : sweepImageA, picture, REAL(width), REAL(height), key);
            beamToggle = beamToggle ? 0 : 1;
        }
    } else if (control.mode == platform::sim::RADAR_MODE_OFF && imageShown == 1) {
        clearPictures();
    }
    lastBeamAngle = beam;
}

void Wxr::sendRequest(Aircraft* a, RadarControl& control) {
    WxrInputs in;
    in.range = ehsi1->getRange();
    in.weatherOn = ehsi1->isWeatherOn();
    // Without an electric system powered stays false, and without air data the ground elevation
    // stays 0.
    if (IElectric* e = a->getElectric()) in.powered = e->isBus2Powered() || e->isBus3Powered();
    in.onGround = isOnGround(a);
    in.radioAltitude = radioAltitude(a);
    in.verticalSpeed = irsVerticalSpeed(a, 1);
    in.baroAltitude = float(baroAltitude(a));
    if (const Adc* adc = a->adc()) in.groundElevation = adc->groundElevation;
    const WxrRequest r = radarRequest(in);
    // The control record takes the computed request; the other fields are fixed values.
    control.requestFlag = 1;
    control.rangeIndex = r.rangeIndex;
    control.tilt = r.tilt;
    control.mode = r.mode;
    control.field16 = 1;
    control.field20 = 1;
    control.interfaceKey = platform::sim::RADAR_INTERFACE_KEY;
    control.field28 = 0;
}

void Wxr::clearPictures() {
    clear(radarImage);
    // The sweep bitmaps are cleared only when beam rotation is simulated.
    if (simulateBeamRotate) {
        clear(sweepImageA);
        clear(sweepImageB);
    }
    imageShown = 0;
}
