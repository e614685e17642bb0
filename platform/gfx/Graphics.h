#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Brush.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/PixelClip.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/StringFormat.h"

typedef struct _cairo cairo_t;

namespace platform::gfx {

// Drawing on a device context (or an image's pixels) for one draw, in the
// shape of the GDI+ Graphics. A failed call keeps its status in the object
// (GetLastStatus) and the caller draws on.
//
// Transforms: each new one acts on a point before the transform in force
// (GDI+'s prepend order) unless MatrixOrderAppend asks for after. Angles are
// degrees, clockwise on the screen (y down). A scale of 0 or a non-finite
// value is refused (InvalidParameter).
//
// Clips: a rectangle, path or region is taken in world units under the
// transform in force when it is set, and stays where it fell on the device
// when the transform changes afterwards. Replace and Intersect are the
// combine modes drawn (others: NotImplemented, the clip unchanged).
// ResetClip makes it infinite; Save and Restore keep it with the transform
// and the quality settings.
//
// Pens: flat caps and mitred joins; a pen of width 0 draws one device pixel
// wide whatever the transform.
//
// Text: MeasureString gives the box of a text, its advance width wide and
// the font's line spacing high; DrawString puts that box's top-left corner at
// the point (with a string format, the box is placed around the point or in
// the rectangle as StringFormat.h says), so the baseline is the font's ascent
// below the box's top. Text turns and scales with the transform.
//
// Images: DrawImage at a point draws one world unit per image pixel; into a
// rectangle it scales the image (or the source rectangle, in image pixels)
// to fill it, sampling the nearest pixel under nearest-neighbour
// interpolation and bilinearly otherwise. The compositing mode applies as to
// any fill, and an image attributes' colour key as Image.h says.
//
// Quality: smoothing maps to Cairo's antialiasing of shapes, the text
// rendering hint to the fonts' antialiasing and hinting, the compositing mode
// to Cairo's OVER or SOURCE; compositing quality and pixel offset are kept
// and read back but change nothing here.
// The Bezier points of DrawCurve's spline: the first point, then three per piece.
std::vector<PointF> cardinalBeziers(const PointF* points, int count, REAL tension);

class Graphics : public LastStatus {
public:
    explicit Graphics(DeviceContext* context);
    // On an image's pixels (GDI+'s Graphics on an image).
    explicit Graphics(Image* image) : Graphics(image ? image->context() : nullptr) {}
    explicit Graphics(std::nullptr_t) : Graphics(static_cast<DeviceContext*>(nullptr)) {}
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
    Status FillPolygon(const Brush* brush, const PointF* points, int count, FillMode fillMode = FillModeAlternate);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, const RectF& rect) {
        return FillEllipse(brush, rect.X, rect.Y, rect.Width, rect.Height);
    }

    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, const RectF& rect) {
        return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
    }
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, const PointF& p1, const PointF& p2) { return DrawLine(pen, p1.X, p1.Y, p2.X, p2.Y); }
    Status DrawLines(const Pen* pen, const PointF* points, int count);
    Status DrawPolygon(const Pen* pen, const PointF* points, int count);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, const RectF& rect) {
        return DrawEllipse(pen, rect.X, rect.Y, rect.Width, rect.Height);
    }
    // The arc of GraphicsPath::AddArc: angles to the points on the ellipse.
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle) {
        return DrawArc(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
    }
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    // The cardinal spline through the points (at least two): between P_i and
    // P_i+1 the Bezier piece with the controls P_i + t/3 (P_i+1 - P_i-1) and
    // P_i+1 - t/3 (P_i+2 - P_i), an end point standing in for its missing
    // neighbour; tension 0 gives straight lines.
    Status DrawCurve(const Pen* pen, const PointF* points, int count, REAL tension = 0.5f);

    Status DrawString(const char16_t* text, int length, const Font* font, const PointF& origin, const Brush* brush);
    Status DrawString(const char16_t* text, int length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const char16_t* text, int length, const Font* font, const RectF& layoutRect,
                      const StringFormat* format, const Brush* brush);
    Status MeasureString(const char16_t* text, int length, const Font* font, const PointF& origin, RectF* box);
    // The box as DrawString would place it with the format.
    Status MeasureString(const char16_t* text, int length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* box);
    Status MeasureString(const char16_t* text, int length, const Font* font, const RectF& layoutRect,
                         const StringFormat* format, RectF* box);

    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, const PointF& point) { return DrawImage(image, point.X, point.Y); }
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const RectF& rect) { return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height); }
    // The source rectangle (srcUnit must be UnitPixel) into the destination.
    Status DrawImage(Image* image, const RectF& destRect, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr);

    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status ResetTransform();

    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
    Status ResetClip();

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
        std::vector<RecordedShape> clip;
        PixelClip pixels;
    };
    // A drawing's device box against the clip, for the drawing's lifetime:
    // false when it lies wholly outside (nothing to draw). Across the clip's
    // edge Cairo is clipped by the clip's boxes near it, but only once Cairo
    // is to draw (forCairo): a mask blends within the clip by itself.
    class Clipped {
    public:
        Clipped(Graphics& g, double x1, double y1, double x2, double y2);
        ~Clipped();
        Clipped(const Clipped&) = delete;
        Clipped& operator=(const Clipped&) = delete;
        explicit operator bool() const { return visible_; }
        // Clips Cairo for the drawing, once, keeping the current path.
        void forCairo();

    private:
        Graphics& g_;
        Clipped* outer_;
        int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
        bool visible_ = true;
        bool across_ = false;  // lies across the clip's edge
        bool saved_ = false;
    };
    // Clips Cairo for the drawing under way, if any, before Cairo draws it.
    void clipForCairo() {
        if (drawing_) drawing_->forCairo();
    }
    // The device box of world points grown by a margin in device pixels
    // (x1, y1, x2, y2); with no points, the whole surface.
    Clipped within(const PointF* points, std::size_t count, double margin);
    Clipped within(const std::vector<PointF>& points, double margin) { return within(points.data(), points.size(), margin); }
    // How far a pen's stroke reaches past its path, device pixels: half its
    // width to the mitre limit, and the antialiasing.
    double strokeMargin(const Pen* pen) const;
    // What a transform does to the matrix in force.
    enum class Step { Translate, Rotate, Scale };

    Status done(Status status) { return keep(status); }
    bool recording() const { return context_ && context_->recording(); }
    void record(RecordedCall call);
    RecordedCall setting(Call call, int value, Status status);
    // A drawing call's record: status, the transform's rotation and the clip.
    RecordedCall drawing(Call call, Status status) const;
    // ... with the pen's colour and width.
    RecordedCall stroking(Call call, Status status, const Pen* pen) const;
    PointF toDevice(REAL x, REAL y) const;
    std::vector<PointF> toDevice(const PointF* points, int count) const;
    std::vector<PointF> deviceCorners(REAL x, REAL y, REAL width, REAL height) const;
    RecordedShape deviceShape(const GraphicsPath& path) const;
    void sourceColor(ARGB color);
    // A solid colour as the source, with the operator for it.
    void solidSource(ARGB color);
    bool setSource(const Brush* brush);
    void applyOperator();
    Status transform(Call call, Step step, REAL a, REAL b, MatrixOrder order);
    // The path into Cairo's current path (world units).
    void appendPath(const GraphicsPath& path);
    void appendPolygon(const PointF* points, int count, bool close);
    void stroke(const Pen* pen);
    void fill(const Brush* brush);
    // Paints the current path, stroked with the pen or else filled, in the
    // colour from a kept mask (ShapeMasks.h) and clears it; false when the
    // shape is Cairo's to paint.
    bool paintFromMask(const Pen* pen, ARGB color);
    Status fillShape(Call call, const Brush* brush, const GraphicsPath* path, bool withTypes = true);
    Status strokeShape(Call call, const Pen* pen, const GraphicsPath* path);
    Status strokePoints(Call call, const Pen* pen, const PointF* points, int count, bool close);
    // Narrows Cairo's clip by one world shape and keeps it in device pixels.
    void clipTo(const GraphicsPath& path);
    Status setClip(const GraphicsPath* const* shapes, std::size_t count, bool empty, CombineMode mode);
    Status drawText(const char16_t* text, int length, const Font* font, const RectF& layout, bool inRect,
                    const StringFormat* format, const Brush* brush);
    // Draws the text from a kept mask of it (ShapeMasks.h) at the baseline
    // origin; false when it is Cairo's to draw.
    bool textFromMask(const std::string& utf8, const Font* font, double x, double baseline, const Brush* brush);
    Status measureText(const char16_t* text, int length, const Font* font, const RectF& layout, bool inRect,
                       const StringFormat* format, RectF* box);
    void describeText(RecordedCall& r, const char16_t* text, int length, const Font* font, const RectF& layout,
                      bool inRect, const StringFormat* format) const;
    Status paintImage(DeviceContext& source, const RectF& dest, const RectF& src, const ImageAttributes* attributes);

    DeviceContext* context_;
    cairo_t* cr_ = nullptr;
    // Holds the clip as the shapes given, never drawn through: the recorded
    // clip bounds are theirs, not those of the pixel boxes cr_ clips by.
    cairo_t* shapes_ = nullptr;
    Quality quality_;
    std::vector<RecordedShape> clip_;  // device shapes; none while infinite
    PixelClip pixels_;                 // the same clip as the pixels it keeps
    std::vector<Saved> saved_;
    Clipped* drawing_ = nullptr;  // the drawing under way
    GraphicsState nextState_ = 1;
    GraphicsPath scratch_;  // the shape of a DrawArc, DrawEllipse, FillEllipse
};

}  // namespace platform::gfx
