/*
 * Holds what every display shares. It reads drawing quality, frame rate and brightness from the
 * preferences, and derives a background colour and dim overlay from the brightness. It also
 * decides by chance whether a draw is due, marks gauge pixels opaque, builds rounded screen
 * shapes, and handles power and load on the pilot's side bus. loadDisplaySettings runs the base
 * settings, then FPS, then BRIGHT. setBrightness keeps backgroundColor and backgroundBrush in step
 * for clear and the screen-shape fill.
 */
#include "displays/PanelElement.h"

#include <algorithm>
#include <climits>
#include <string>

#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "platform/os/Random.h"
#include "systems/Electric.h"

using namespace platform::gfx;

namespace {

// A "GDI+" preference as the text reader gives it, converted as atoi would.
int drawingSetting(Aircraft* aircraft, const char* key, const char* defaultValue) {
    return textToInt(aircraft->readString("GDI+", key, defaultValue).c_str());
}

}  // namespace

void PanelElement::loadSettings(Aircraft* aircraft) {
    if (!aircraft) return;
    // Each on/off setting counts any nonzero number as on.
    smoothingMode = drawingSetting(aircraft, "lineSmoothing", "1") != 0 ? SmoothingModeAntiAlias : SmoothingModeNone;
    const int hint = drawingSetting(aircraft, "textRenderingHint", "4");
    // A hint outside the enum's range falls back to AntiAlias rather than reaching GDI+.
    textRenderingHint = hint >= TextRenderingHintSystemDefault && hint <= TextRenderingHintClearTypeGridFit
                            ? hint
                            : TextRenderingHintAntiAlias;
    pixelOffsetMode = drawingSetting(aircraft, "pixelOffsetMode", "1") != 0 ? PixelOffsetModeHalf : PixelOffsetModeNone;
    compositingMode =
        drawingSetting(aircraft, "colorBlending", "1") != 0 ? CompositingModeSourceOver : CompositingModeSourceCopy;
    compositingQuality = drawingSetting(aircraft, "gammaCorrection", "1") != 0 ? CompositingQualityGammaCorrected
                                                                                : CompositingQualityAssumeLinear;
}

void PanelElement::readFrameRate(Aircraft* aircraft, const char* displayKey) {
    // Capped at 100. Zero or a negative value makes isFrameDue never draw.
    fps = std::min(aircraft->readInt("FPS", displayKey, 100), 100);
}

void PanelElement::readBrightness(Aircraft* aircraft, const char* displayKey) {
    // Sent through setBrightness, so a stored value outside minBrightness..maxBrightness is
    // clamped.
    setBrightness(aircraft->readInt("BRIGHT", displayKey, 276));
}

void PanelElement::writeBrightness(Aircraft* aircraft, const char* displayKey) {
    if (aircraft) aircraft->writeInt("BRIGHT", displayKey, getBrightness());
}

void PanelElement::markImageOpaque(GaugeImage** image) {
    // A gauge without a picture yet hands in nulls at one level or another.
    if (!image || !*image || !(*image)->pixels) return;
    // Each pixel is 16 bits, so the byte size is halved. An odd last byte is left alone.
    const std::uint32_t count = (*image)->sizeInBytes / 2u;
    std::uint16_t* pixels = (*image)->pixels;
    for (std::uint32_t i = 0; i < count; ++i) pixels[i] |= 0x8000;
}

void PanelElement::setBrightness(int value) {
    brightness = value;
    if (value > maxBrightness)
        brightness = maxBrightness;
    else if (value < minBrightness)
        brightness = minBrightness;
    // Above full brightness the picture stays as it is and the background lifts to grey.
    const std::uint32_t grey = std::uint32_t(std::clamp(brightness - 255, 0, 255));
    backgroundColor = BLACK | grey << 16 | grey << 8 | grey;
    backgroundBrush.SetColor(Color(backgroundColor));
}

void PanelElement::adjustBrightness(int delta) {
    // Summed in 64 bits and held to the int range, so an extreme delta reaches setBrightness as a
    // limit rather than a wrapped value.
    const long long sum = std::clamp<long long>(static_cast<long long>(brightness) + delta, INT_MIN, INT_MAX);
    setBrightness(int(sum));
}

bool PanelElement::isFrameDue() {
    // r = 0 never draws. Otherwise r from 100 - fps to 99 draws: fps 30 draws for r 70..99, and
    // fps 100 draws 99 of the values 0..99.
    const int r = platform::os::random() % 100;
    if (r == 0 || fps <= 0) return false;
    return r >= 100 - fps;
}

void PanelElement::clear(Graphics* graphics, float, float) {
    // Cleared to the brightness-derived background, not to black.
    if (graphics) graphics->Clear(Color(backgroundColor));
}

void PanelElement::dimOverlay(Graphics* graphics, float width, float height) {
    if (!graphics) return;
    // Brightness 200 gives a black veil of alpha 55. Above 255 there is no veil, because the grey
    // background stands for the extra brightness.
    const std::uint32_t alpha = brightness <= 255 ? std::uint32_t(std::clamp(255 - brightness, 0, 255)) : 0;
    SolidBrush shade(Color(alpha << 24));
    graphics->FillRectangle(&shade, 0.0f, 0.0f, width, height);
}

void PanelElement::applyQuality(Graphics& graphics) const {
    graphics.SetSmoothingMode(SmoothingMode(smoothingMode));
    graphics.SetTextRenderingHint(TextRenderingHint(textRenderingHint));
    graphics.SetPixelOffsetMode(PixelOffsetMode(pixelOffsetMode));
    graphics.SetCompositingQuality(CompositingQuality(compositingQuality));
    graphics.SetInterpolationMode(InterpolationMode(interpolationMode));
    graphics.SetCompositingMode(CompositingMode(compositingMode));
}

void PanelElement::addRoundedRect(int x1, int y1, int x2, int y2, int percent, GraphicsPath& path) {
    // Whole pixels throughout; wide enough that no corner overflows.
    const long long left = std::min(x1, x2), right = std::max(x1, x2);
    const long long top = std::min(y1, y2), bottom = std::max(y1, y2);
    const long long ew = (right - left) * percent / 100;
    const long long eh = (bottom - top) * percent / 100;
    auto f = [](long long v) { return REAL(v); };
    // Arcs run clockwise from the top right, and GraphicsPath joins each arc to the next with a
    // line.
    path.AddArc(f(right - ew), f(top), f(ew), f(eh), 270, 90);
    path.AddArc(f(right - ew), f(bottom - eh), f(ew), f(eh), 0, 90);
    path.AddArc(f(left), f(bottom - eh), f(ew), f(eh), 90, 90);
    path.AddArc(f(left), f(top), f(ew), f(eh), 180, 90);
    path.AddLine(f(left + ew), f(top), f(right - ew / 2), f(top));
    path.CloseFigure();
}

namespace {

constexpr float SIDE_LOAD_AMPERES = 3.0f;

// Side 2 is the second DC bus; any other side is the first.
int sideBus(int side) { return side == 2 ? DC_BUS_2 : DC_BUS_1; }

}  // namespace

void PanelElement::updateSidePower(Aircraft* aircraft, int side) { unpowered = !isBusPowered(aircraft, sideBus(side)); }

void PanelElement::addSideLoad(ElectricalLoads& loads, int side) const {
    // The 3 A counts only while the display is powered, so updatePower must run before loads are
    // summed.
    if (!unpowered) loads.bus[sideBus(side)] += SIDE_LOAD_AMPERES;
}

void PanelElement::loadDisplaySettings(Aircraft* aircraft, const char* displayKey) {
    if (!aircraft) return;
    // Called qualified, so a display whose loadSettings calls this method, as Pfd's does, is not
    // re-entered.
    PanelElement::loadSettings(aircraft);
    readFrameRate(aircraft, displayKey);
    readBrightness(aircraft, displayKey);
}
