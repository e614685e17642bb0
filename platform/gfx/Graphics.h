#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Brush.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Pen.h"

typedef struct _cairo cairo_t;

namespace platform::gfx {

// Drawing on a device context for one draw, in the shape of the GDI+
// Graphics. A failed call keeps its status in the object (GetLastStatus)
// and the caller draws on.
//
// Text: MeasureString gives the box of a text, its advance width wide and
// the font's line spacing high, at the origin; DrawString puts that box's
// top-left corner at the point, so the baseline is the font's ascent below it.
//
// Quality: smoothing maps to Cairo's antialiasing of shapes, the text
// rendering hint to the fonts' antialiasing and hinting, the compositing mode
// to Cairo's OVER or SOURCE; compositing quality, interpolation and pixel
// offset are kept and read back but change nothing here. Save and Restore
// reach the quality settings, the transform and (later) the clip.
class Graphics : public LastStatus {
public:
    explicit Graphics(DeviceContext* context);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status Clear(const Color& color);

    Status SetSmoothingMode(SmoothingMode mode);
    Status SetTextRenderingHint(TextRenderingHint hint);
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    Status SetCompositingQuality(CompositingQuality quality);
    Status SetInterpolationMode(InterpolationMode mode);
    Status SetCompositingMode(CompositingMode mode);
    SmoothingMode GetSmoothingMode() const { return quality_.smoothing; }
    TextRenderingHint GetTextRenderingHint() const { return quality_.textHint; }
    PixelOffsetMode GetPixelOffsetMode() const { return quality_.pixelOffset; }
    CompositingQuality GetCompositingQuality() const { return quality_.compositingQuality; }
    InterpolationMode GetInterpolationMode() const { return quality_.interpolation; }
    CompositingMode GetCompositingMode() const { return quality_.compositingMode; }

    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const RectF& rect) {
        return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
    }
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawString(const char16_t* text, int length, const Font* font, const PointF& origin, const Brush* brush);
    Status MeasureString(const char16_t* text, int length, const Font* font, const PointF& origin, RectF* box);

    Status TranslateTransform(REAL dx, REAL dy);
    Status ResetTransform();
    GraphicsState Save();
    Status Restore(GraphicsState state);

private:
    struct Quality {
        SmoothingMode smoothing = SmoothingModeNone;
        TextRenderingHint textHint = TextRenderingHintSystemDefault;
        PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
        CompositingQuality compositingQuality = CompositingQualityDefault;
        InterpolationMode interpolation = InterpolationModeBilinear;
        CompositingMode compositingMode = CompositingModeSourceOver;
    };
    struct Saved {
        GraphicsState state;
        Quality quality;
    };

    Status done(Status status) { return keep(status); }
    bool recording() const { return context_ && context_->recording(); }
    void record(RecordedCall call);
    RecordedCall setting(Call call, int value, Status status);
    PointF toDevice(REAL x, REAL y) const;
    std::vector<PointF> deviceCorners(REAL x, REAL y, REAL width, REAL height) const;
    bool setSource(const Brush* brush);
    void applyOperator();

    DeviceContext* context_;
    cairo_t* cr_ = nullptr;
    Quality quality_;
    std::vector<Saved> saved_;
    GraphicsState nextState_ = 1;
};

}  // namespace platform::gfx
