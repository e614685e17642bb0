#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/PrivateFontCollection.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace platform::gfx {

// A family of faces, found by name (without regard to case) in a private
// collection, or among the machine's fonts (SystemFonts.h) when there is
// none. A family that is not found is kept with FontFamilyNotFound and makes
// fonts that draw nothing.
class FontFamily : public LastStatus {
public:
    FontFamily() : status_(FontFamilyNotFound) {}
    explicit FontFamily(const char16_t* name, const PrivateFontCollection* collection = nullptr);
    ~FontFamily();
    FontFamily(const FontFamily&) = delete;
    FontFamily& operator=(const FontFamily&) = delete;

    bool IsAvailable() const { return status_ == Ok; }
    bool IsStyleAvailable(int style) const { return face(style) != nullptr; }
    const std::string& name() const { return name_; }  // UTF-8
    // The face of that style (bold and italic bits), or null; the family keeps it.
    cairo_font_face_t* face(int style) const { return faces_[style & FontStyleBoldItalic]; }

private:
    std::string name_;
    cairo_font_face_t* faces_[4] = {};
    Status status_ = Ok;
};

// One face at one size. Its Cairo font objects are made once, here, and
// reused by every draw and measure.
//
// A character the face lacks is drawn, measured and outlined from Liberation
// Sans (the machine's "Arial", bold for a bold font) at the same size on the
// same baseline, as GDI+ falls back to another font; when that lacks it too,
// the face's own missing-glyph shape stands. The seven-segment "Quartz" has
// no ',' for one.
class Font : public LastStatus {
public:
    Font(const FontFamily* family, REAL emSize, int style = FontStyleRegular, Unit unit = UnitPoint);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool IsAvailable() const { return status_ == Ok; }
    REAL GetSize() const { return emSize_; }
    int GetStyle() const { return style_; }
    Unit GetUnit() const { return unit_; }
    // The size in pixels (96 pixels to the inch).
    double pixelSize() const { return pixels_; }
    const std::string& familyName() const { return family_; }

    // Unhinted metrics in pixels: the box of a text is its advance wide and
    // lineSpacing high, with the baseline ascent below its top.
    double ascent() const { return ascent_; }
    double lineSpacing() const { return lineSpacing_; }
    double advance(const std::string& utf8) const;

    // The font for drawing with a text rendering hint (0 to 5), made on first use.
    cairo_scaled_font_t* scaledFont(int hint) const;
    // Whether the face itself has the character.
    bool hasGlyph(std::uint32_t codePoint) const;

    // The text's glyphs drawn with the context's source, or their outlines
    // added to its path (unhinted), from the baseline origin (x, baseline) in
    // the context's user space. False when the font cannot draw.
    bool show(cairo_t* cr, const std::string& utf8, int hint, double x, double baseline) const;
    bool addOutlines(cairo_t* cr, const std::string& utf8, double x, double baseline) const;
    // Where show puts each glyph of the text, from the baseline origin in
    // user space, as unscaled text lays it out; kept per text and hint.
    const std::vector<std::pair<double, double>>& glyphOffsets(const std::string& utf8, int hint) const;

private:
    // A stretch of the text drawn by one font: the face's or the fallback's.
    struct Run {
        std::size_t begin, end;
        bool fallback;
    };
    void runsOf(const std::string& utf8, std::vector<Run>& runs) const;
    bool usesFallback(std::uint32_t codePoint) const;
    cairo_scaled_font_t* fallbackFont(int hint) const;  // hint -1: the measuring one
    template <class Each>
    bool forEachRun(const std::string& utf8, int hint, double x, Each&& each) const;

    std::string family_;
    REAL emSize_;
    int style_;
    Unit unit_;
    double pixels_ = 0;
    cairo_font_face_t* face_ = nullptr;
    cairo_scaled_font_t* measuring_ = nullptr;
    mutable cairo_scaled_font_t* drawing_[6] = {};
    // What the face covers of the first code points (0 not looked up, 1 has,
    // 2 lacks), and the fallback's fonts, each made on first need.
    mutable std::vector<std::uint8_t> coverage_;
    mutable cairo_font_face_t* fallbackFace_ = nullptr;
    mutable cairo_scaled_font_t* fallbackMeasuring_ = nullptr;
    mutable cairo_scaled_font_t* fallbackDrawing_[6] = {};
    // Texts' glyph offsets and advances kept, each, before starting afresh.
    static constexpr std::size_t TEXTS_KEPT = 4096;
    mutable std::unordered_map<std::string, std::vector<std::pair<double, double>>> offsets_;
    mutable std::unordered_map<std::string, double> advances_;
    double ascent_ = 0;
    double lineSpacing_ = 0;
    Status status_ = Ok;
};

}  // namespace platform::gfx
