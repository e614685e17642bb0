#include "host/EngineFaces.h"

#include <cmath>
#include <string>

#include "core/Units.h"
#include "displays/Eng.h"
#include "module/IAircraft.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/StringFormat.h"
#include "systems/IFuelSystem.h"

namespace host {

using namespace platform::gfx;

namespace {

// The face's colours. The limit line is pure red, no green or blue in it,
// so that it never reads as the module's amber limit marker; the scales lie
// outside the radii the pointers use.
constexpr ARGB FACE_TICK = 0xFFE6E6E6;
constexpr ARGB FACE_NUMERAL = 0xFFBDBDBD;
constexpr ARGB FACE_LABEL = 0xFFFFFFFF;
constexpr ARGB FACE_NORMAL_BAND = 0xFF00A040;
constexpr ARGB FACE_LIMIT = 0xFFFF0000;

// One dial's scale: its ticks every minor step (a longer one every major),
// its numerals every numeral step divided for the face, its normal band up
// to the limit line (none where the limit is not a number).
struct FaceScale {
    Eng::Dial dial;
    float minorStep, majorStep, numeralStep, numeralDivisor;
    float limit;
};

// The radii of a face: big dials' scales outside the pointers' dashes
// (out to 46.5 px with the limit marker), small dials' outside 35 px.
struct FaceRadii {
    float tickIn, majorIn, tickOut, band, numeral;
};
constexpr FaceRadii BIG_FACE{45.5f, 43.5f, 48.5f, 46.5f, 21.0f};
constexpr FaceRadii SMALL_FACE{36.5f, 35.5f, 39.5f, 39.0f, 16.0f};

PointF onFaceRadius(PointF centre, float angle, float r) {
    const double a = angle * RADIANS_PER_DEGREE;
    return {centre.X + float(r * std::cos(a)), centre.Y + float(r * std::sin(a))};
}

float faceDialAngle(const Eng::Dial& d, float value) {
    return d.fromAngle + (value - d.min) / (d.max - d.min) * (d.toAngle - d.fromAngle);
}

// Latin-1 text (the degree sign) as the drawing layer takes it.
std::u16string faceText(const std::string& s) {
    std::u16string out;
    for (const char c : s) out += char16_t(static_cast<unsigned char>(c));
    return out;
}

class FacePainter {
public:
    explicit FacePainter(Bitmap& face) : g_(&face) {
        g_.SetSmoothingMode(SmoothingModeAntiAlias);
        g_.SetTextRenderingHint(TextRenderingHintAntiAlias);
        centred_.SetAlignment(StringAlignmentCenter);
        centred_.SetLineAlignment(StringAlignmentCenter);
    }

    void scale(const FaceScale& s, PointF centre, const FaceRadii& r) {
        const Eng::Dial& d = s.dial;
        const bool limited = !std::isnan(s.limit);
        const float from = faceDialAngle(d, d.min);
        rim(centre, from, faceDialAngle(d, d.max), r);
        if (limited) {
            const float to = faceDialAngle(d, s.limit) - 2;
            g_.DrawArc(&band_, centre.X - r.band, centre.Y - r.band, 2 * r.band, 2 * r.band, from, to - from);
        }
        const int minorTicks = int(std::lround((d.max - d.min) / s.minorStep));
        const int perMajor = int(std::lround(s.majorStep / s.minorStep));
        for (int i = 0; i <= minorTicks; ++i) tick(centre, faceDialAngle(d, d.min + float(i) * s.minorStep), i % perMajor == 0, r);
        for (float v = std::ceil(d.min / s.numeralStep) * s.numeralStep; v <= d.max + 1e-3f; v += s.numeralStep)
            text(faceText(std::to_string(int(std::lround(v / s.numeralDivisor)))), onFaceRadius(centre, faceDialAngle(d, v), r.numeral),
                 numeralFont_, numeral_);
        if (limited)
            g_.DrawLine(&limit_, onFaceRadius(centre, faceDialAngle(d, s.limit), r.majorIn), onFaceRadius(centre, faceDialAngle(d, s.limit), r.tickOut + 1));
    }

    void rim(PointF centre, float from, float to, const FaceRadii& r) {
        g_.DrawArc(&minor_, centre.X - r.tickOut, centre.Y - r.tickOut, 2 * r.tickOut, 2 * r.tickOut, from, to - from);
    }

    void tick(PointF centre, float angle, bool major, const FaceRadii& r) {
        g_.DrawLine(major ? &major_ : &minor_, onFaceRadius(centre, angle, major ? r.majorIn : r.tickIn),
                    onFaceRadius(centre, angle, r.tickOut));
    }

    void label(const std::string& s, PointF at) { text(faceText(s), at, labelFont_, label_); }
    void small(const std::string& s, PointF at) { text(faceText(s), at, smallFont_, label_); }

private:
    void text(const std::u16string& s, PointF at, const Font& font, const Brush& brush) {
        g_.DrawString(s.c_str(), int(s.size()), &font, at, &centred_, &brush);
    }

    Graphics g_;
    StringFormat centred_;
    FontFamily family_{u"Arial"};
    Font labelFont_{&family_, 12, FontStyleBold, UnitPixel};
    Font numeralFont_{&family_, 9, FontStyleBold, UnitPixel};
    Font smallFont_{&family_, 8, FontStyleBold, UnitPixel};
    SolidBrush label_{Color(FACE_LABEL)};
    SolidBrush numeral_{Color(FACE_NUMERAL)};
    Pen major_{Color(FACE_TICK), 1.5f};
    Pen minor_{Color(FACE_TICK), 1.0f};
    Pen band_{Color(FACE_NORMAL_BAND), 2.0f};
    Pen limit_{Color(FACE_LIMIT), 2.5f};
};

// Our panel's limits: stand-in numbers of this simulator, not the aircraft's book.
constexpr float N1_RED_LINE = EngineFaces::N1_RED_LINE, N2_RED_LINE = 105, EGT_RED_LINE = 930;

void engineColumn(FacePainter& p, bool fuelInKg) {
    const FaceScale n1{Eng::N1, 2.5f, 10, 20, 10, N1_RED_LINE};
    const FaceScale egt{Eng::EGT, 25, 100, 200, 100, EGT_RED_LINE};
    const FaceScale n2{Eng::N2, 2.5f, 10, 20, 10, N2_RED_LINE};
    const FaceScale ffKg{Eng::FUEL_FLOW_KG, 0.25f, 1, 1, 1, NAN};
    const FaceScale ffLb{Eng::FUEL_FLOW_LB, 0.5f, 2, 2, 1, NAN};
    for (int e = 0; e < 2; ++e) {
        const PointF n1At = Eng::N1_CENTRES[e], egtAt = Eng::EGT_CENTRES[e], n2At = Eng::N2_CENTRES[e],
                     ffAt = Eng::FUEL_FLOW_CENTRES[e];
        p.scale(n1, n1At, BIG_FACE);
        p.scale(egt, egtAt, BIG_FACE);
        p.scale(n2, n2At, BIG_FACE);
        p.scale(fuelInKg ? ffKg : ffLb, ffAt, BIG_FACE);
        // The names in each dial's gap at the top, the units at the hub.
        p.label("N1", {n1At.X, n1At.Y - 36});
        p.small("%RPM", n1At);
        p.label("EGT", {egtAt.X, egtAt.Y - 36});
        p.small("\xB0" "C", egtAt);
        p.label("N2", {n2At.X, n2At.Y - 36});
        p.small("%RPM", n2At);
        // Closer in than the others: the dial above reaches down to the gap.
        p.label("FF", {ffAt.X, ffAt.Y - 27});
        p.small(fuelInKg ? "KG/H" : "LB/H", {ffAt.X, ffAt.Y - 5});
        p.small("x1000", {ffAt.X, ffAt.Y + 5});
        p.label(e == 0 ? "ENG 1" : "ENG 2", {n1At.X, n1At.Y - 62});
    }
}

void secondaryColumn(FacePainter& p) {
    const FaceScale oilPressure{Eng::OIL_PRESSURE, 10, 50, 50, 1, NAN};
    const FaceScale oilTemperature{Eng::OIL_TEMPERATURE, 25, 50, 100, 1, NAN};
    const FaceScale vibration{Eng::VIBRATION, 0.5f, 1, 1, 1, NAN};
    for (int e = 0; e < 2; ++e) {
        p.scale(oilPressure, Eng::OIL_PRESSURE_CENTRES[e], SMALL_FACE);
        p.scale(oilTemperature, Eng::OIL_TEMPERATURE_CENTRES[e], SMALL_FACE);
        p.scale(vibration, Eng::VIBRATION_CENTRES[e], SMALL_FACE);
        p.label(e == 0 ? "1" : "2", {Eng::OIL_PRESSURE_CENTRES[e].X, Eng::OIL_PRESSURE_CENTRES[e].Y - 50});
    }
    // The hydraulic scale is not linear: its dial positions of 0 to 4000 psi
    // are the module's, every 1000 psi.
    constexpr float HYDRAULIC_THOUSANDS[] = {54, 90, 135, 220, 306};
    for (int s = 0; s < 2; ++s) {
        const PointF at = Eng::HYDRAULIC_CENTRES[s];
        p.rim(at, Eng::HYDRAULIC.fromAngle, Eng::HYDRAULIC.toAngle, SMALL_FACE);
        for (int k = 0; k < 5; ++k) {
            p.tick(at, HYDRAULIC_THOUSANDS[k], true, SMALL_FACE);
            if (k < 4) p.tick(at, (HYDRAULIC_THOUSANDS[k] + HYDRAULIC_THOUSANDS[k + 1]) / 2, false, SMALL_FACE);
            p.small(std::to_string(k), onFaceRadius(at, HYDRAULIC_THOUSANDS[k], SMALL_FACE.numeral));
        }
        p.label(s == 0 ? "A" : "B", at);
    }
    // Each row's name left of its pair.
    constexpr float ROW_X = 252;
    const struct {
        const char* name;
        const char* unit;
        float y;
    } rows[] = {{"OIL P", "PSI", Eng::OIL_PRESSURE_CENTRES[0].Y},
                {"OIL T", "\xB0" "C", Eng::OIL_TEMPERATURE_CENTRES[0].Y},
                {"VIB", "UNITS", Eng::VIBRATION_CENTRES[0].Y},
                {"HYD", "x1000 PSI", Eng::HYDRAULIC_CENTRES[0].Y}};
    for (const auto& row : rows) {
        p.label(row.name, {ROW_X, row.y - 6});
        p.small(row.unit, {ROW_X, row.y + 8});
    }
}

}  // namespace

std::unique_ptr<Bitmap> EngineFaces::draw(bool fuelInKg) {
    auto face = std::make_unique<Bitmap>(int(Eng::WIDTH), int(Eng::HEIGHT));
    Graphics(face.get()).Clear(Color(PanelElement::BLACK));
    FacePainter painter(*face);
    engineColumn(painter, fuelInKg);
    secondaryColumn(painter);
    return face;
}

std::unique_ptr<Bitmap> EngineFaces::compose(IAircraft* root, Image& display) {
    IFuelSystem* fuel = root ? root->getFuelSystem() : nullptr;
    auto picture = draw(fuel && fuel->isFuelInKg());
    Graphics g(picture.get());
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    ImageAttributes blackKeyedOut;
    blackKeyedOut.SetColorKey(Color(PanelElement::BLACK), Color(PanelElement::BLACK));
    const REAL w = REAL(display.GetWidth()), h = REAL(display.GetHeight());
    g.DrawImage(&display, RectF{0, 0, w, h}, 0, 0, w, h, UnitPixel, &blackKeyedOut);
    return picture;
}

}  // namespace host
