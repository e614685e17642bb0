#include "platform/gfx/Font.h"

#include <cairo.h>

#include <cmath>

#include "platform/gfx/SystemFonts.h"
#include "platform/gfx/Utf16.h"

namespace platform::gfx {

namespace {

// Pixels per unit at 96 dots to the inch; 0 for a unit a font cannot take.
double pixelsPer(Unit unit) {
    switch (unit) {
        case UnitWorld:
        case UnitPixel: return 1.0;
        case UnitPoint: return 96.0 / 72.0;
        case UnitInch: return 96.0;
        case UnitDocument: return 96.0 / 300.0;
        case UnitMillimeter: return 96.0 / 25.4;
        default: return 0.0;
    }
}

// Text rendering hint to Cairo: single bit per pixel draws without
// anti-aliasing, the grid-fitted hints hint fully. Metrics stay unhinted
// throughout, so a text measures the same whatever the hint.
cairo_font_options_t* optionsFor(int hint) {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_GRAY;
    cairo_hint_style_t hinting = CAIRO_HINT_STYLE_NONE;
    switch (hint) {
        case TextRenderingHintSingleBitPerPixelGridFit:
            antialias = CAIRO_ANTIALIAS_NONE;
            hinting = CAIRO_HINT_STYLE_FULL;
            break;
        case TextRenderingHintSingleBitPerPixel: antialias = CAIRO_ANTIALIAS_NONE; break;
        case TextRenderingHintAntiAliasGridFit:
        case TextRenderingHintClearTypeGridFit: hinting = CAIRO_HINT_STYLE_FULL; break;
        case TextRenderingHintSystemDefault: hinting = CAIRO_HINT_STYLE_DEFAULT; break;
        default: break;
    }
    cairo_font_options_set_antialias(o, antialias);
    cairo_font_options_set_hint_style(o, hinting);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    return o;
}

cairo_scaled_font_t* makeScaled(cairo_font_face_t* face, double pixels, int hint) {
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, pixels, pixels);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = optionsFor(hint);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(font);
        return nullptr;
    }
    return font;
}

}  // namespace

FontFamily::FontFamily(const char16_t* name, const PrivateFontCollection* collection) {
    name_ = utf8FromUtf16(name);
    const PrivateFontCollection& fonts = collection ? *collection : systemFonts();
    if (!name || !fonts.hasFamily(name_)) {
        status_ = FontFamilyNotFound;
        keep(status_);
        return;
    }
    for (int style = 0; style < 4; ++style) {
        cairo_font_face_t* f = fonts.fontFace(name_, style);
        faces_[style] = f ? cairo_font_face_reference(f) : nullptr;
    }
}

FontFamily::~FontFamily() {
    for (cairo_font_face_t* f : faces_) {
        if (f) cairo_font_face_destroy(f);
    }
}

Font::Font(const FontFamily* family, REAL emSize, int style, Unit unit)
    : family_(family ? family->name() : std::string()), emSize_(emSize), style_(style), unit_(unit) {
    pixels_ = emSize * pixelsPer(unit);
    if (!family || !family->IsAvailable() || !(pixels_ > 0) || !std::isfinite(pixels_)) {
        status_ = InvalidParameter;
    } else if (!family->face(style)) {
        status_ = FontStyleNotFound;
    } else {
        face_ = cairo_font_face_reference(family->face(style));
        measuring_ = makeScaled(face_, pixels_, TextRenderingHintAntiAlias);
        if (!measuring_) {
            status_ = GenericError;
        } else {
            cairo_font_extents_t e;
            cairo_scaled_font_extents(measuring_, &e);
            ascent_ = e.ascent;
            lineSpacing_ = e.height;
        }
    }
    keep(status_);
}

Font::~Font() {
    for (cairo_scaled_font_t* f : drawing_) {
        if (f) cairo_scaled_font_destroy(f);
    }
    if (measuring_) cairo_scaled_font_destroy(measuring_);
    if (face_) cairo_font_face_destroy(face_);
}

double Font::advance(const std::string& utf8) const {
    if (!measuring_ || utf8.empty()) return 0;
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(measuring_, utf8.c_str(), &e);
    return e.x_advance;
}

cairo_scaled_font_t* Font::scaledFont(int hint) const {
    if (!face_) return nullptr;
    if (hint < 0 || hint > 5) hint = TextRenderingHintSystemDefault;
    if (!drawing_[hint]) drawing_[hint] = makeScaled(face_, pixels_, hint);
    return drawing_[hint];
}

}  // namespace platform::gfx
