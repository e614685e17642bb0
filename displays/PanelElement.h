#pragma once

#include <cstdint>

#include "core/PrivateHeap.h"
#include "displays/IPanelElement.h"
#include "platform/gfx/Graphics.h"

// What every cockpit display shares: brightness and the background colour
// that follows from it, the frame throttle, the drawing quality read from the
// preferences, the updated and unpowered flags, and the frame every draw
// follows. Displays live on the module's private heap.
class PanelElement : public IPanelElement, public PrivateHeapObject {
public:
    PanelElement() = default;
    ~PanelElement() override = default;

    // IPanelElement (update and draw are each display's own)
    void loadSettings(Aircraft* aircraft) override;
    void markImageOpaque(GaugeImage** image) override;
    int getBrightness() override { return brightness; }
    void setBrightness(int value) override;
    void adjustBrightness(int delta) override;
    bool isUnpowered() override { return unpowered; }
    bool isFrameDue() override;
    void addElectricalLoad(Aircraft*, ElectricalLoads&) override {}
    void updatePower(Aircraft*) override {}
    void saveState(FlightFileContext*) override {}
    void loadState(FlightFileContext*) override {}
    void clear(platform::gfx::Graphics* graphics, float width, float height) override;
    void dimOverlay(platform::gfx::Graphics* graphics, float width, float height) override;

    // The quality fields onto the Graphics, in the order GDI+ is given them.
    void applyQuality(platform::gfx::Graphics& graphics) const;
    // A closed rectangle with rounded corners whose ellipses are percent of
    // its width and height, in whole pixels; the corners in any order.
    static void addRoundedRect(int x1, int y1, int x2, int y2, int percent, platform::gfx::GraphicsPath& path);

    std::int32_t brightness = 255;
    std::int32_t minBrightness = 128;
    std::int32_t maxBrightness = 350;
    std::uint32_t backgroundColor = BLACK;
    platform::gfx::SolidBrush backgroundBrush{platform::gfx::Color(BLACK)};
    std::int32_t smoothingMode = platform::gfx::SmoothingModeAntiAlias;
    std::int32_t textRenderingHint = platform::gfx::TextRenderingHintAntiAlias;
    std::int32_t pixelOffsetMode = platform::gfx::PixelOffsetModeHighQuality;
    std::int32_t compositingQuality = platform::gfx::CompositingQualityGammaCorrected;
    std::int32_t compositingMode = platform::gfx::CompositingModeSourceOver;
    std::int32_t interpolationMode = platform::gfx::InterpolationModeHighQualityBicubic;
    bool updated = false;
    bool unpowered = false;
    std::int32_t fps = 100;

    static constexpr std::uint32_t BLACK = 0xFF000000;

protected:
    // A pilot's display (side 1 the captain's) hangs on that side's DC bus
    // (7 or 8) and draws 3 A from it while powered.
    void updateSidePower(Aircraft* aircraft, int side);
    void addSideLoad(ElectricalLoads& loads, int side) const;

    // The display's own keys of the preferences: "FPS" (percent of draws
    // that draw, at most 100) and "BRIGHT", under the display's key.
    void readFrameRate(Aircraft* aircraft, const char* displayKey);
    // The base's settings, then the display's "FPS" and "BRIGHT".
    void loadDisplaySettings(Aircraft* aircraft, const char* displayKey);
    void readBrightness(Aircraft* aircraft, const char* displayKey);
    void writeBrightness(Aircraft* aircraft, const char* displayKey);

    // The frame of every draw. Not due: the surface is left as it is.
    // Updated, powered and not inhibited: black, then the content, then the
    // dim overlay over width x height while the brightness is below 255 with
    // colour blending on. Otherwise black. The Graphics lives for this call
    // only, and nothing the content throws reaches the gauge.
    template <class Content>
    void drawFrame(platform::gfx::DeviceContext* context, bool inhibit, float width, float height,
                   Content&& content) noexcept {
        if (!drawsFrame(context)) return;
        drawOrBlack(context, inhibit, [&](platform::gfx::Graphics& graphics) {
            graphics.Clear(platform::gfx::Color(BLACK));
            content(graphics);
            if (getBrightness() < 255 && compositingMode == platform::gfx::CompositingModeSourceOver)
                dimOverlay(&graphics, width, height);
        });
    }

    // What every frame shares, for the displays that depart from it: a
    // Graphics for this call only; the content while the display is updated,
    // powered and not inhibited, else black; nothing the content throws
    // reaches the gauge. The frame throttle, or a display's own clock, is the
    // caller's.
    template <class Content>
    void drawOrBlack(platform::gfx::DeviceContext* context, bool inhibit, Content&& content) noexcept {
        if (!context) return;
        try {
            platform::gfx::Graphics graphics(context);
            if (!updated || isUnpowered() || inhibit)
                graphics.Clear(platform::gfx::Color(BLACK));
            else
                content(graphics);
        } catch (...) {
        }
    }

    // Whether this call draws: never without a device context, else as the
    // frame throttle says. A draw on no context takes no frame from the
    // throttle: its random generator is the systems' too.
    bool drawsFrame(platform::gfx::DeviceContext* context) noexcept {
        if (!context) return false;
        try {
            return isFrameDue();
        } catch (...) {
            return false;
        }
    }

    // A draw without a device context (null) draws nothing and steps what
    // the display's draws step (its alert timers and latches), as a draw
    // would: while the display is updated, powered and not inhibited. The
    // panel calls it for the gauges it does not show, every frame, so that a
    // picture taken later shows what the cockpit shows then.
    template <class Step>
    void stepWithoutPicture(bool inhibit, Step&& step) noexcept {
        try {
            if (updated && !isUnpowered() && !inhibit) step();
        } catch (...) {
        }
    }

    // The frame with a screen shape, as most displays draw: the content
    // starts after the quality settings are applied and the shape is filled
    // with the background colour.
    template <class Content>
    void drawFrame(platform::gfx::DeviceContext* context, bool inhibit, float width, float height,
                   const platform::gfx::GraphicsPath& screenShape, Content&& content) noexcept {
        drawFrame(context, inhibit, width, height, [&](platform::gfx::Graphics& graphics) {
            applyQuality(graphics);
            const platform::gfx::SolidBrush background{platform::gfx::Color(backgroundColor)};
            graphics.FillPath(&background, &screenShape);
            content(graphics);
        });
    }
};
