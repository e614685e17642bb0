/*
 * Builds the cairo pattern behind a HatchBrush and returns its colours. Only the 50-percent style
 * gets a pattern; the brush owns it, destroys it with itself, and leaves it null for every other
 * style.
 */
#include "platform/gfx/Brush.h"

#include <cairo.h>

namespace platform::gfx {

namespace {

void setColor(cairo_t* cr, ARGB c) {
    // ARGB packs alpha in the top byte, then red, green, blue: 0x80FF0000 gives red 1.0 at alpha
    // 128/255.
    cairo_set_source_rgba(cr, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

// Two by two pixels, the foreground on the diagonal from the top left.
cairo_pattern_t* checkerboard(ARGB fore, ARGB back) {
    cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* cr = cairo_create(cell);
    // SOURCE makes the foreground cells replace the background instead of blending with it when
    // either colour is translucent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setColor(cr, back);
    cairo_paint(cr);
    setColor(cr, fore);
    // Pixels (0,0) and (1,1) take the foreground; repeated, that is every pixel whose x + y is
    // even.
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_rectangle(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
    // The pattern holds its own reference to the surface, so this release leaves the cell alive.
    cairo_surface_destroy(cell);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // NEAREST keeps the cells sharp if the pattern is ever sampled at other than one to one.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    return pattern;
}

}  // namespace

HatchBrush::HatchBrush(HatchStyle style, const Color& foreColor, const Color& backColor)
    : Brush(BrushType::Hatch), style_(style), fore_(foreColor), back_(backColor) {
    // Any other style records NotImplemented through keep and leaves pattern_ null, which the
    // destructor and pattern() both allow.
    if (style == HatchStyle50Percent)
        pattern_ = checkerboard(fore_.GetValue(), back_.GetValue());
    else
        keep(NotImplemented);
}

HatchBrush::~HatchBrush() {
    if (pattern_) cairo_pattern_destroy(pattern_);
}

Status HatchBrush::GetForegroundColor(Color* color) const {
    // A null out-pointer records and returns InvalidParameter without writing a colour.
    if (!color) return keep(InvalidParameter);
    *color = fore_;
    return Ok;
}

Status HatchBrush::GetBackgroundColor(Color* color) const {
    if (!color) return keep(InvalidParameter);
    *color = back_;
    return Ok;
}

}  // namespace platform::gfx
