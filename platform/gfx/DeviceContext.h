#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/PixelClip.h"
#include "platform/gfx/ShapeMasks.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::gfx {

// What a Graphics call was, as a recording keeps it.
enum class Call {
    Clear,
    SetSmoothingMode,
    SetTextRenderingHint,
    SetPixelOffsetMode,
    SetCompositingQuality,
    SetInterpolationMode,
    SetCompositingMode,
    FillPath,
    FillRectangle,
    DrawRectangle,
    DrawString,
    MeasureString,
    Save,
    Restore,
    TranslateTransform,
    ResetTransform,
    RotateTransform,
    ScaleTransform,
    SetClip,
    ResetClip,
    DrawLine,
    DrawLines,
    DrawPolygon,
    FillPolygon,
    DrawEllipse,
    FillEllipse,
    DrawArc,
    DrawPath,
    DrawImage,
    DrawCurve,
};

// A shape in device pixels: points with GDI+ path point types.
struct RecordedShape {
    std::vector<PointF> points;
    std::vector<std::uint8_t> types;
    bool operator==(const RecordedShape&) const = default;
};

// One recorded call. Geometry is in device pixels (after the transform):
// a rectangle as its four corners; a curve as the points it passes through from the top left, clockwise; a line,
// polyline or polygon as its points; a path, ellipse or arc as its points and
// types; a text as the device point of its placed box's top-left corner, with
// box that box at that point (for MeasureString, the box it gave back, in
// world units); an image as its destination's corners, with box the source
// rectangle in the image's pixels.
struct RecordedCall {
    explicit RecordedCall(Call kind) : call(kind) {}
    Call call;
    Status status = Ok;
    ARGB color = 0;         // brush, pen or clear colour
    REAL penWidth = 0;
    std::vector<REAL> dashes;  // the pen's dash array, empty while solid
    int value = 0;          // a setting's value, a state, a clip's combine mode, a transform's order
    std::vector<PointF> points;
    std::vector<std::uint8_t> types;
    std::u16string text;
    std::string fontFamily;  // UTF-8
    double fontPixels = 0;
    int fontStyle = 0;
    RectF box;
    // Drawing calls, and SetClip after it acted: the rotation of the world
    // transform (degrees, clockwise on the screen) and the clip in force, as
    // the device shapes whose intersection it is (none: unclipped; a shape
    // without points: an empty region), with its device bounds.
    REAL angle = 0;
    std::vector<RecordedShape> clip;
    RectF clipBounds;
    // Text: the format's alignments (near without one); drawn into a
    // rectangle, that rectangle's device corners.
    int alignment = StringAlignmentNear;
    int lineAlignment = StringAlignmentNear;
    std::vector<PointF> area;
    // Images: the colour key of the image attributes, when one is set.
    bool keyed = false;
    ARGB keyLow = 0;
    ARGB keyHigh = 0;
};

// The surface a gauge hands to a display: width x height pixels of ARGB
// that keep their picture from one draw to the next (a bitmap's surface may
// be 24-bit RGB, whose pixels are always opaque). It can record every call
// drawn on it, so that tests read calls instead of pixels.
class DeviceContext {
public:
    DeviceContext(int width, int height, PixelFormat format = PixelFormat32bppARGB);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool valid() const { return surface_ != nullptr; }
    PixelFormat format() const { return format_; }

    // The pixel as straight ARGB; 0 outside the surface.
    ARGB pixel(int x, int y) const;
    // A pixel as the surface stores it (premultiplied) as straight ARGB.
    ARGB straight(std::uint32_t stored) const;
    // Every pixel set to one colour (a starting picture).
    void fill(ARGB color);
    bool writePng(const std::string& path, std::string& error) const;
    // A surface read back from a PNG file or from PNG bytes in memory; an
    // empty (invalid) one when it cannot be read.
    static std::unique_ptr<DeviceContext> readPng(const std::string& path);
    static std::unique_ptr<DeviceContext> readPng(const void* data, std::size_t size);
    // A surface of the same size and format holding the same pixels (and
    // nothing else: no recording, no masks).
    std::unique_ptr<DeviceContext> copy() const;

    void startRecording() { recording_ = true; }
    void stopRecording() { recording_ = false; }
    bool recording() const { return recording_; }
    const std::vector<RecordedCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    void record(RecordedCall call) { calls_.push_back(std::move(call)); }

    // How many Graphics have been made on it: a draw that skipped its frame
    // made none.
    std::uint64_t graphicsMade() const { return graphicsMade_; }

    // For the Graphics made on it.
    cairo_surface_t* surface() const { return surface_; }
    void graphicsCreated() {
        ++graphicsMade_;
        shapeMasks_.nextFrame();
    }
    PixelClipCache& clipCache() { return clipCache_; }
    ShapeMaskCache& shapeMasks() { return shapeMasks_; }

private:
    static std::unique_ptr<DeviceContext> copyOf(cairo_surface_t* png);

    int width_;
    int height_;
    PixelFormat format_;
    cairo_surface_t* surface_ = nullptr;
    bool recording_ = false;
    std::vector<RecordedCall> calls_;
    std::uint64_t graphicsMade_ = 0;
    PixelClipCache clipCache_;
    ShapeMaskCache shapeMasks_;
};

}  // namespace platform::gfx
