/*
 * Maps GDI+ font families and fonts onto Cairo font faces and scaled fonts. A FontFamily holds a
 * reference to each of its four bold and italic faces. A Font takes one of them and builds an
 * unhinted measuring font at its pixel size, which gives its metrics; it makes one drawing font
 * per text rendering hint on first use. Text is split into runs by whether the face has each
 * character or the system fallback face must draw it. forEachRun walks those runs, moving x by
 * each run's measured advance, for advance, show, addOutlines and glyphOffsets. Glyph coverage,
 * advances and offsets are cached; the text caches are emptied whole once they hold TEXTS_KEPT
 * entries.
 */
#include "platform/gfx/Font.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <cmath>

#include "platform/gfx/SystemFonts.h"
#include "platform/gfx/Utf16.h"

namespace platform::gfx {

namespace {

// Pixels per unit at 96 dots to the inch; 0 for a unit a font cannot take.
double pixelsPer(Unit unit) {
    // UnitDisplay and unknown units give 0, which makes the Font InvalidParameter. Example: 12
    // points is 12 * 96 / 72 = 16 pixels; 10 millimetres is about 37.8.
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
    // AntiAlias (4) and unknown hints keep gray antialiasing without hinting, the measuring font's
    // setting.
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

// The font matrix alone sets the size and the CTM is the identity, so glyphs come out at that many
// user units per em. On failure the scaled font is released and null returned; otherwise the
// caller owns the reference.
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

// The code point at i, moving i past it; U+FFFD for a malformed sequence.
std::uint32_t nextCodePoint(const std::string& s, std::size_t& i) {
    const unsigned char b = static_cast<unsigned char>(s[i++]);
    // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one, 1110xxxx
    // two, 11110xxx three; any other lead byte, such as a stray continuation byte, gives U+FFFD
    // and i moves past it. Example: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    std::uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 0; k < extra; ++k) {
        // A short or broken sequence returns U+FFFD and leaves i at the offending byte, so the
        // next call starts again from it.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = c << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

// Glyph index 0 is FreeType's missing glyph. The face is locked only for the lookup; a null font
// counts as lacking everything.
bool faceHas(cairo_scaled_font_t* font, std::uint32_t codePoint) {
    FT_Face face = font ? cairo_ft_scaled_font_lock_face(font) : nullptr;
    if (!face) return false;
    const bool has = FT_Get_Char_Index(face, codePoint) != 0;
    cairo_ft_scaled_font_unlock_face(font);
    return has;
}

// Code points below this are remembered once looked up.
constexpr std::uint32_t COVERAGE_KEPT = 0x600;

}  // namespace

// The status is kept so that GetLastStatus reports a family that is not found. Each face found is
// referenced here and released in the destructor, so the family does not depend on the collection
// keeping it.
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
    // The negated test also turns away a NaN size.
    if (!family || !family->IsAvailable() || !(pixels_ > 0) || !std::isfinite(pixels_)) {
        status_ = InvalidParameter;
    } else if (!family->face(style)) {
        status_ = FontStyleNotFound;
    } else {
        face_ = cairo_font_face_reference(family->face(style));
        // Metrics come from the measuring font, which never hints its metrics, so ascent and line
        // spacing do not depend on the hint text is later drawn with.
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

// Releases the fonts made on demand by the const methods as well as those made in the constructor.
Font::~Font() {
    for (cairo_scaled_font_t* f : drawing_) {
        if (f) cairo_scaled_font_destroy(f);
    }
    for (cairo_scaled_font_t* f : fallbackDrawing_) {
        if (f) cairo_scaled_font_destroy(f);
    }
    if (fallbackMeasuring_) cairo_scaled_font_destroy(fallbackMeasuring_);
    if (fallbackFace_) cairo_font_face_destroy(fallbackFace_);
    if (measuring_) cairo_scaled_font_destroy(measuring_);
    if (face_) cairo_font_face_destroy(face_);
}

bool Font::hasGlyph(std::uint32_t codePoint) const {
    // Code points from 0x600 up are looked up each time. Lower ones are cached in a byte table of
    // COVERAGE_KEPT entries, allocated on first use.
    if (codePoint >= COVERAGE_KEPT) return faceHas(measuring_, codePoint);
    if (coverage_.empty()) coverage_.assign(COVERAGE_KEPT, 0);
    std::uint8_t& known = coverage_[codePoint];
    if (known == 0) known = faceHas(measuring_, codePoint) ? 1 : 2;
    return known == 1;
}

cairo_scaled_font_t* Font::fallbackFont(int hint) const {
    if (!fallbackFace_) {
        // The bold bit of the style picks the regular or the bold fallback face; italic is not
        // carried over.
        cairo_font_face_t* f = systemFonts().fontFace("Arial", style_ & FontStyleBold);
        if (!f) return nullptr;
        fallbackFace_ = cairo_font_face_reference(f);
    }
    if (hint < 0) {
        if (!fallbackMeasuring_) fallbackMeasuring_ = makeScaled(fallbackFace_, pixels_, TextRenderingHintAntiAlias);
        return fallbackMeasuring_;
    }
    // Out-of-range hints draw as SystemDefault, as scaledFont does.
    if (hint > 5) hint = TextRenderingHintSystemDefault;
    if (!fallbackDrawing_[hint]) fallbackDrawing_[hint] = makeScaled(fallbackFace_, pixels_, hint);
    return fallbackDrawing_[hint];
}

// The fallback is used only when the face lacks the character and the fallback has it; otherwise
// the face's own missing-glyph shape is drawn.
bool Font::usesFallback(std::uint32_t codePoint) const {
    if (hasGlyph(codePoint)) return false;
    cairo_scaled_font_t* fallback = fallbackFont(-1);
    return fallback && faceHas(fallback, codePoint);
}

// Runs hold byte offsets into the UTF-8 text, and neighbouring code points with the same fallback
// flag merge. Example: "1,5" in a face without ',' gives runs [0,1) face, [1,2) fallback, [2,3)
// face.
void Font::runsOf(const std::string& utf8, std::vector<Run>& runs) const {
    runs.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t at = i;
        const bool fallback = usesFallback(nextCodePoint(utf8, i));
        if (!runs.empty() && runs.back().fallback == fallback)
            runs.back().end = i;
        else
            runs.push_back({at, i, fallback});
    }
}

// Calls each(font, text, x) for every run with its font (hint -1: the
// measuring fonts) and the x it starts at, and moves x on by its advance.
template <class Each>
bool Font::forEachRun(const std::string& utf8, int hint, double x, Each&& each) const {
    // A text wholly in the face goes through in one call, without measuring. Otherwise each run
    // starts where the previous one's unhinted advance ends, even when drawing with a hinted font,
    // so glyph positions agree with advance(). The runs vector is reused per thread to avoid
    // allocating on each call.
    if (!measuring_) return false;
    auto fontFor = [&](bool fallback) {
        if (fallback) return fallbackFont(hint);
        return hint < 0 ? measuring_ : scaledFont(hint);
    };
    thread_local std::vector<Run> runs;
    runsOf(utf8, runs);
    if (runs.size() == 1 && !runs[0].fallback) {
        cairo_scaled_font_t* font = fontFor(false);
        return font && (each(font, utf8.c_str(), x), true);
    }
    for (const Run& run : runs) {
        cairo_scaled_font_t* font = fontFor(run.fallback);
        cairo_scaled_font_t* measure = run.fallback ? fallbackFont(-1) : measuring_;
        if (!font || !measure) return false;
        const std::string text = utf8.substr(run.begin, run.end - run.begin);
        each(font, text.c_str(), x);
        cairo_text_extents_t e;
        cairo_scaled_font_text_extents(measure, text.c_str(), &e);
        x += e.x_advance;
    }
    return true;
}

// The width is the last run's start plus its advance. Results are cached per text; at TEXTS_KEPT
// entries the cache is emptied before the new one is added.
double Font::advance(const std::string& utf8) const {
    if (!measuring_ || utf8.empty()) return 0;
    if (const auto found = advances_.find(utf8); found != advances_.end()) return found->second;
    double width = 0;
    forEachRun(utf8, -1, 0, [&](cairo_scaled_font_t* font, const char* text, double x) {
        cairo_text_extents_t e;
        cairo_scaled_font_text_extents(font, text, &e);
        width = x + e.x_advance;
    });
    if (advances_.size() >= TEXTS_KEPT) advances_.clear();
    advances_.emplace(utf8, width);
    return width;
}

// Each run sets its own scaled font on cr, so the context is left holding the last run's font.
bool Font::show(cairo_t* cr, const std::string& utf8, int hint, double x, double baseline) const {
    return forEachRun(utf8, hint, x, [&](cairo_scaled_font_t* font, const char* text, double at) {
        cairo_set_scaled_font(cr, font);
        cairo_move_to(cr, at, baseline);
        cairo_show_text(cr, text);
    });
}

// Outlines use the measuring fonts (hint -1), so they follow the unhinted metrics.
bool Font::addOutlines(cairo_t* cr, const std::string& utf8, double x, double baseline) const {
    return forEachRun(utf8, -1, x, [&](cairo_scaled_font_t* font, const char* text, double at) {
        cairo_set_scaled_font(cr, font);
        cairo_move_to(cr, at, baseline);
        cairo_text_path(cr, text);
    });
}

const std::vector<std::pair<double, double>>& Font::glyphOffsets(const std::string& utf8, int hint) const {
    if (hint < 0 || hint > 5) hint = TextRenderingHintSystemDefault;
    // The cache key is the hint as one digit followed by the text, e.g. "312" for hint 3 and text
    // "12". The returned reference stays valid until the map is next emptied.
    std::string key(1, char('0' + hint));
    key += utf8;
    if (const auto found = offsets_.find(key); found != offsets_.end()) return found->second;
    if (offsets_.size() >= TEXTS_KEPT) offsets_.clear();
    std::vector<std::pair<double, double>> offsets;
    forEachRun(utf8, hint, 0, [&](cairo_scaled_font_t* font, const char* text, double at) {
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        // Glyph positions are relative to a baseline at y 0, starting from each run's x.
        if (cairo_scaled_font_text_to_glyphs(font, at, 0, text, -1, &glyphs, &count, nullptr, nullptr, nullptr) ==
            CAIRO_STATUS_SUCCESS)
            for (int i = 0; i < count; ++i) offsets.emplace_back(glyphs[i].x, glyphs[i].y);
        cairo_glyph_free(glyphs);
    });
    return offsets_.emplace(std::move(key), std::move(offsets)).first->second;
}

// Returns null only when there is no face or Cairo cannot make the font. Out-of-range hints map to
// SystemDefault.
cairo_scaled_font_t* Font::scaledFont(int hint) const {
    if (!face_) return nullptr;
    if (hint < 0 || hint > 5) hint = TextRenderingHintSystemDefault;
    if (!drawing_[hint]) drawing_[hint] = makeScaled(face_, pixels_, hint);
    return drawing_[hint];
}

}  // namespace platform::gfx
