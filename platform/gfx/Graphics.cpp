#include "platform/gfx/Graphics.h"

#include <cairo.h>

#include <cmath>

#include "platform/gfx/Utf16.h"

namespace platform::gfx {

namespace {

void setColor(cairo_t* cr, ARGB c) {
    cairo_set_source_rgba(cr, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

bool finite(std::initializer_list<REAL> values) {
    for (REAL v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

ARGB colorOf(const Brush* brush) {
    return brush && brush->GetType() == BrushType::Solid ? static_cast<const SolidBrush*>(brush)->value() : 0;
}

std::size_t textLength(const char16_t* text, int length) {
    if (length >= 0) return std::size_t(length);
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

Graphics::Graphics(DeviceContext* context) : context_(context) {
    if (!context || !context->surface()) {
        keep(InvalidParameter);
        return;
    }
    cr_ = cairo_create(context->surface());
    context->graphicsCreated();
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

Graphics::~Graphics() {
    if (!cr_) return;
    cairo_destroy(cr_);
    cairo_surface_flush(context_->surface());
}

void Graphics::record(RecordedCall call) { context_->record(std::move(call)); }

RecordedCall Graphics::setting(Call call, int value, Status status) {
    RecordedCall r{call};
    r.value = value;
    r.status = status;
    return r;
}

PointF Graphics::toDevice(REAL x, REAL y) const {
    double dx = x, dy = y;
    cairo_user_to_device(cr_, &dx, &dy);
    return {REAL(dx), REAL(dy)};
}

std::vector<PointF> Graphics::deviceCorners(REAL x, REAL y, REAL width, REAL height) const {
    return {toDevice(x, y), toDevice(x + width, y), toDevice(x + width, y + height), toDevice(x, y + height)};
}

bool Graphics::setSource(const Brush* brush) {
    if (!brush) return false;
    switch (brush->GetType()) {
        case BrushType::Solid: setColor(cr_, colorOf(brush)); return true;
    }
    return false;
}

void Graphics::applyOperator() {
    cairo_set_operator(cr_, quality_.compositingMode == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                                  : CAIRO_OPERATOR_OVER);
}

Status Graphics::Clear(const Color& color) {
    if (!cr_) return done(InvalidParameter);
    // Clearing replaces the pixels whatever the compositing mode.
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setColor(cr_, color.GetValue());
    cairo_paint(cr_);
    cairo_restore(cr_);
    if (recording()) {
        RecordedCall r{Call::Clear};
        r.color = color.GetValue();
        record(std::move(r));
    }
    return Ok;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)) s = InvalidParameter;
    if (s == Ok) {
        quality_.smoothing = mode;
        const bool smooth = mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality;
        cairo_set_antialias(cr_, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    }
    if (recording()) record(setting(Call::SetSmoothingMode, mode, s));
    return done(s);
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit))
        s = InvalidParameter;
    if (s == Ok) quality_.textHint = hint;
    if (recording()) record(setting(Call::SetTextRenderingHint, hint, s));
    return done(s);
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)) s = InvalidParameter;
    if (s == Ok) quality_.pixelOffset = mode;
    if (recording()) record(setting(Call::SetPixelOffsetMode, mode, s));
    return done(s);
}

Status Graphics::SetCompositingQuality(CompositingQuality quality) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear))
        s = InvalidParameter;
    if (s == Ok) quality_.compositingQuality = quality;
    if (recording()) record(setting(Call::SetCompositingQuality, quality, s));
    return done(s);
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic))
        s = InvalidParameter;
    if (s == Ok) quality_.interpolation = mode;
    if (recording()) record(setting(Call::SetInterpolationMode, mode, s));
    return done(s);
}

Status Graphics::SetCompositingMode(CompositingMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy) s = InvalidParameter;
    if (s == Ok) {
        quality_.compositingMode = mode;
        applyOperator();
    }
    if (recording()) record(setting(Call::SetCompositingMode, mode, s));
    return done(s);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    Status s = cr_ && brush && path ? Ok : InvalidParameter;
    if (s == Ok) {
        const auto& points = path->points();
        const auto& types = path->types();
        cairo_new_path(cr_);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::uint8_t kind = types[i] & PathPointTypePathTypeMask;
            if (kind == PathPointTypeBezier && i + 2 < points.size()) {
                cairo_curve_to(cr_, points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
                               points[i + 2].Y);
                i += 2;
            } else if (kind == PathPointTypeStart) {
                cairo_move_to(cr_, points[i].X, points[i].Y);
            } else {
                cairo_line_to(cr_, points[i].X, points[i].Y);
            }
            if (types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr_);
        }
        cairo_set_fill_rule(cr_, path->GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                                         : CAIRO_FILL_RULE_EVEN_ODD);
        setSource(brush);
        cairo_fill(cr_);
    }
    if (recording()) {
        RecordedCall r{Call::FillPath};
        r.status = s;
        r.color = colorOf(brush);
        if (cr_ && path) {
            for (const PointF& p : path->points()) r.points.push_back(toDevice(p.X, p.Y));
            r.types = path->types();
        }
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    Status s = cr_ && brush && finite({x, y, width, height}) ? Ok : InvalidParameter;
    if (s == Ok) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, x, y, width, height);
        setSource(brush);
        cairo_fill(cr_);
    }
    if (recording()) {
        RecordedCall r{Call::FillRectangle};
        r.status = s;
        r.color = colorOf(brush);
        if (cr_) r.points = deviceCorners(x, y, width, height);
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    Status s = cr_ && pen && finite({x, y, width, height}) ? Ok : InvalidParameter;
    if (s == Ok) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, x, y, width, height);
        setColor(cr_, pen->value());
        cairo_set_line_width(cr_, pen->GetWidth());
        cairo_stroke(cr_);
    }
    if (recording()) {
        RecordedCall r{Call::DrawRectangle};
        r.status = s;
        if (pen) {
            r.color = pen->value();
            r.penWidth = pen->GetWidth();
        }
        if (cr_) r.points = deviceCorners(x, y, width, height);
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::DrawString(const char16_t* text, int length, const Font* font, const PointF& origin,
                            const Brush* brush) {
    Status s = cr_ && text && font && brush && finite({origin.X, origin.Y}) ? Ok : InvalidParameter;
    if (s == Ok && !font->IsAvailable()) s = InvalidParameter;
    std::string utf8;
    if (s == Ok) {
        utf8 = utf8FromUtf16(text, length);
        cairo_scaled_font_t* scaled = font->scaledFont(quality_.textHint);
        if (!scaled) {
            s = GenericError;
        } else if (!utf8.empty()) {
            cairo_set_scaled_font(cr_, scaled);
            setSource(brush);
            cairo_new_path(cr_);
            cairo_move_to(cr_, origin.X, origin.Y + font->ascent());
            cairo_show_text(cr_, utf8.c_str());
        }
    }
    if (recording()) {
        RecordedCall r{Call::DrawString};
        r.status = s;
        r.color = colorOf(brush);
        if (text) r.text.assign(text, textLength(text, length));
        if (font) {
            r.fontFamily = font->familyName();
            r.fontPixels = font->pixelSize();
            r.fontStyle = font->GetStyle();
        }
        if (cr_) {
            const PointF at = toDevice(origin.X, origin.Y);
            r.points = {at};
            if (s == Ok) r.box = {at.X, at.Y, REAL(font->advance(utf8)), REAL(font->lineSpacing())};
        }
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::MeasureString(const char16_t* text, int length, const Font* font, const PointF& origin, RectF* box) {
    Status s = text && font && box && font->IsAvailable() ? Ok : InvalidParameter;
    if (s == Ok) {
        const std::string utf8 = utf8FromUtf16(text, length);
        *box = {origin.X, origin.Y, REAL(font->advance(utf8)), REAL(font->lineSpacing())};
    } else if (box) {
        *box = {origin.X, origin.Y, 0, 0};
    }
    if (recording()) {
        RecordedCall r{Call::MeasureString};
        r.status = s;
        if (text) r.text.assign(text, textLength(text, length));
        if (font) {
            r.fontFamily = font->familyName();
            r.fontPixels = font->pixelSize();
            r.fontStyle = font->GetStyle();
        }
        if (cr_) r.points = {toDevice(origin.X, origin.Y)};
        if (box) r.box = *box;
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::TranslateTransform(REAL dx, REAL dy) {
    Status s = cr_ && finite({dx, dy}) ? Ok : InvalidParameter;
    if (s == Ok) cairo_translate(cr_, dx, dy);
    if (recording()) {
        RecordedCall r{Call::TranslateTransform};
        r.status = s;
        r.points = {{dx, dy}};
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::ResetTransform() {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok) cairo_identity_matrix(cr_);
    if (recording()) record(setting(Call::ResetTransform, 0, s));
    return done(s);
}

GraphicsState Graphics::Save() {
    if (!cr_) {
        done(InvalidParameter);
        return 0;
    }
    cairo_save(cr_);
    const GraphicsState state = nextState_++;
    saved_.push_back({state, quality_});
    if (recording()) record(setting(Call::Save, int(state), Ok));
    return state;
}

Status Graphics::Restore(GraphicsState state) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok) {
        // Restoring a state drops every state saved after it; an unknown
        // state changes nothing.
        std::size_t at = saved_.size();
        while (at > 0 && saved_[at - 1].state != state) --at;
        if (at > 0) {
            while (saved_.size() >= at) {
                quality_ = saved_.back().quality;
                saved_.pop_back();
                cairo_restore(cr_);
            }
        }
    }
    if (recording()) record(setting(Call::Restore, int(state), s));
    return done(s);
}

}  // namespace platform::gfx
