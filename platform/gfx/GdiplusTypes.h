#pragma once

#include <cstdint>

// The value types, statuses and settings of the drawing layer, with the
// numbers GDI+ gives them: the module stores these numbers in its settings.
namespace platform::gfx {

using REAL = float;
using ARGB = std::uint32_t;
using GraphicsState = std::uint32_t;

enum Status : int {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

enum SmoothingMode : int {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};

enum TextRenderingHint : int {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum PixelOffsetMode : int {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum CompositingQuality : int {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum CompositingMode : int {
    CompositingModeSourceOver = 0,
    CompositingModeSourceCopy = 1,
};

enum InterpolationMode : int {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum Unit : int {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

enum FillMode : int {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

// Where a new transform goes: before the one in force (it acts first on a
// point, GDI+'s default) or after it.
enum MatrixOrder : int {
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1,
};

// How a new clip meets the one in force. The layer does Replace and Intersect.
enum CombineMode : int {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

enum StringAlignment : int {
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2,
};

// The one flag of a string format that the layer reads.
enum StringFormatFlags : int {
    StringFormatFlagsNoClip = 0x00004000,
};

// Hatch styles are numbered as GDI+ numbers them; the layer draws the
// 50-percent pattern only.
enum HatchStyle : int {
    HatchStyle50Percent = 12,
};

// Pixel formats of a bitmap, GDI+'s numbers; the layer makes these two.
enum PixelFormat : int {
    PixelFormat24bppRGB = 0x00021808,
    PixelFormat32bppARGB = 0x0026200A,
};

enum ColorAdjustType : int {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
};

// Point types of a path, as GDI+ keeps them.
enum PathPointType : std::uint8_t {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeCloseSubpath = 0x80,
};

struct PointF {
    REAL X = 0;
    REAL Y = 0;
    bool operator==(const PointF&) const = default;
};

struct RectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
    bool operator==(const RectF&) const = default;
};

// A colour as straight (not premultiplied) alpha, red, green, blue.
class Color {
public:
    Color() = default;
    Color(ARGB argb) : argb_(argb) {}
    Color(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
        : argb_(ARGB(a) << 24 | ARGB(r) << 16 | ARGB(g) << 8 | b) {}
    ARGB GetValue() const { return argb_; }
    std::uint8_t GetA() const { return std::uint8_t(argb_ >> 24); }
    std::uint8_t GetR() const { return std::uint8_t(argb_ >> 16); }
    std::uint8_t GetG() const { return std::uint8_t(argb_ >> 8); }
    std::uint8_t GetB() const { return std::uint8_t(argb_); }

private:
    ARGB argb_ = 0xFF000000;
};

// How every object of the layer keeps its status, as the GDI+ wrappers do: a
// failed call leaves its status behind and the caller draws on; reading it
// clears it.
class LastStatus {
public:
    Status GetLastStatus() {
        Status s = last_;
        last_ = Ok;
        return s;
    }

protected:
    Status keep(Status s) const {
        if (s != Ok) last_ = s;
        return s;
    }

private:
    mutable Status last_ = Ok;
};

}  // namespace platform::gfx
