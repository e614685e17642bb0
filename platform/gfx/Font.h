#pragma once

#include <string>

#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/PrivateFontCollection.h"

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

private:
    std::string family_;
    REAL emSize_;
    int style_;
    Unit unit_;
    double pixels_ = 0;
    cairo_font_face_t* face_ = nullptr;
    cairo_scaled_font_t* measuring_ = nullptr;
    mutable cairo_scaled_font_t* drawing_[6] = {};
    double ascent_ = 0;
    double lineSpacing_ = 0;
    Status status_ = Ok;
};

}  // namespace platform::gfx
