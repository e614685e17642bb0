/*
 * Draws a picture of the IRS display unit into a new bitmap. It holds the panel, the module's
 * already-rendered display line copied in unscaled, two selector knobs and two lamps set from the
 * aircraft's IRS display interface. compose creates the bitmap and calls UnitPainter in a fixed
 * order. panel comes first because it clears the bitmap, so everything after it draws on top. With
 * no root or no interface, the display knob points straight down, both lamps are dark and the
 * system selector shows L.
 */
#include "host/IrsUnitPicture.h"

#include <cmath>

#include "core/Units.h"
#include "displays/IIrsDisplay.h"
#include "module/IAircraft.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/StringFormat.h"

namespace host {

using namespace platform::gfx;

namespace {

constexpr ARGB UNIT_PANEL = 0xFF3A3F44;
constexpr ARGB UNIT_EDGE = 0xFF60666C;
constexpr ARGB UNIT_WINDOW = 0xFF000000;
constexpr ARGB UNIT_SELECTED = 0xFFFFFFFF;
constexpr ARGB UNIT_UNSELECTED = 0xFF9AA0A6;
constexpr ARGB UNIT_KNOB = 0xFF15171A;
constexpr ARGB UNIT_LAMP_DARK = 0xFF25282B;
constexpr ARGB UNIT_LAMP_LIT = 0xFFF2F2E8;

// The display selector's positions, in the interface's order.
constexpr const char16_t* SELECTOR_POSITIONS[] = {u"TEST", u"TK/GS", u"PPOS", u"WIND", u"HDG/STS"};
constexpr const float* SELECTOR_ANGLES = IrsUnitPicture::SELECTOR_ANGLES;
constexpr PointF SELECTOR_KNOB{IrsUnitPicture::SELECTOR_X, IrsUnitPicture::SELECTOR_Y};
constexpr PointF SYSTEM_SWITCH{216, 90};

// Angles are in degrees. Because y grows downward, larger angles turn clockwise and 270 points
// straight up. Example: centre (80, 90), angle 180, r 17 gives (63, 90).
PointF aroundUnitKnob(PointF centre, float angle, float r) {
    const double a = angle * RADIANS_PER_DEGREE;
    return {centre.X + float(r * std::cos(a)), centre.Y + float(r * std::sin(a))};
}

// Graphics draws into the bitmap it was given, so the bitmap must outlive the painter; compose
// keeps both alive together.
class UnitPainter {
public:
    explicit UnitPainter(Bitmap& picture) : g_(&picture) {
        g_.SetSmoothingMode(SmoothingModeAntiAlias);
        g_.SetTextRenderingHint(TextRenderingHintAntiAlias);
        centred_.SetAlignment(StringAlignmentCenter);
        centred_.SetLineAlignment(StringAlignmentCenter);
    }

    void panel() {
        g_.Clear(Color(UNIT_PANEL));
        const Pen edge{Color(UNIT_EDGE), 2};
        g_.DrawRectangle(&edge, 1, 1, IrsUnitPicture::WIDTH - 2, IrsUnitPicture::HEIGHT - 2);
        const SolidBrush window{Color(UNIT_WINDOW)};
        // The window starts 3 px above and left of the line's origin. Its 206×30 size is fixed,
        // not taken from the display image.
        g_.FillRectangle(&window, IrsUnitPicture::LINE_X - 3, IrsUnitPicture::LINE_Y - 3, 206, 30);
        text(u"IRS DISPLAY", {IrsUnitPicture::WIDTH / 2.0f, 9}, title_, selected_);
    }

    void line(Image& display) {
        const REAL w = REAL(display.GetWidth()), h = REAL(display.GetHeight());
        // The destination rectangle has the source's own size, so the line is copied unscaled. The
        // nearest-neighbour mode also stays set for every later draw.
        g_.SetInterpolationMode(InterpolationModeNearestNeighbor);
        g_.DrawImage(&display, RectF{REAL(IrsUnitPicture::LINE_X), REAL(IrsUnitPicture::LINE_Y), w, h}, 0, 0, w, h,
                     UnitPixel);
    }

    void displaySelector(int selected) {
        // Each name reads outward from the knob: those left of it end at
        // their mark, those right of it start there.
        for (int i = 0; i < 5; ++i) {
            const float angle = SELECTOR_ANGLES[i];
            // TEST (180) and TK/GS (225) lie left of the knob and end at their mark. WIND (315)
            // and HDG/STS (360) start at theirs. PPOS (270) sits centred above.
            const StringAlignment across = angle < 260   ? StringAlignmentFar
                                           : angle > 280 ? StringAlignmentNear
                                                         : StringAlignmentCenter;
            // The centred label sits straight above the knob, so it is placed further out, clear
            // of the 12 px rim.
            const float r = across == StringAlignmentCenter ? 22 : 17;
            text(SELECTOR_POSITIONS[i], aroundUnitKnob(SELECTOR_KNOB, angle, r), small_, i == selected ? selected_ : unselected_,
                 across);
        }
        // A selection outside 0–4, such as the -1 compose passes without a unit, points the knob
        // straight down, at no position.
        const float angle = selected >= 0 && selected < 5 ? SELECTOR_ANGLES[selected] : 90;
        knob(SELECTOR_KNOB, angle);
        text(u"DSPL SEL", {SELECTOR_KNOB.X, 117}, small_, selected_);
    }

    void lamps(bool enterLit, bool clearLit) {
        lamp(u"ENT", {162, 80}, enterLit);
        lamp(u"CLR", {162, 100}, clearLit);
    }

    void systemSelector(bool right) {
        text(u"L", {SYSTEM_SWITCH.X - 16, 76}, small_, right ? unselected_ : selected_);
        text(u"R", {SYSTEM_SWITCH.X + 16, 76}, small_, right ? selected_ : unselected_);
        // 240 and 300 point up-left and up-right, toward the L and R labels.
        knob(SYSTEM_SWITCH, right ? 300 : 240);
        text(u"SYS DSPL", {SYSTEM_SWITCH.X, 117}, small_, selected_);
    }

private:
    // The knob is 24 px across. The pointer runs from radius 3 to 15, past the rim at 12.
    void knob(PointF at, float angle) {
        const SolidBrush body{Color(UNIT_KNOB)};
        g_.FillEllipse(&body, at.X - 12, at.Y - 12, 24, 24);
        const Pen rim{Color(UNIT_EDGE), 1.5f};
        g_.DrawEllipse(&rim, at.X - 12, at.Y - 12, 24, 24);
        const Pen pointer{Color(UNIT_SELECTED), 3};
        g_.DrawLine(&pointer, aroundUnitKnob(at, angle, 3), aroundUnitKnob(at, angle, 15));
    }

    void lamp(const char16_t* name, PointF at, bool lit) {
        const SolidBrush face{Color(lit ? UNIT_LAMP_LIT : UNIT_LAMP_DARK)};
        g_.FillRectangle(&face, at.X - 16, at.Y - 7, 32, 14);
        // A lit lamp's name is drawn in the dark knob colour and an unlit one's in the unselected
        // grey, keeping it readable on either face.
        const SolidBrush ink{Color(lit ? UNIT_KNOB : UNIT_UNSELECTED)};
        text(name, at, small_, ink);
    }

    void text(const char16_t* s, PointF at, const Font& font, const Brush& brush,
              StringAlignment across = StringAlignmentCenter) {
        // DrawString takes a length, so the UTF-16 units are counted up to the terminator; s must
        // be null-terminated.
        int n = 0;
        while (s[n]) ++n;
        centred_.SetAlignment(across);
        g_.DrawString(s, n, &font, at, &centred_, &brush);
        // Resetting to centre keeps the shared format's default for the next call, whatever
        // alignment this one used.
        centred_.SetAlignment(StringAlignmentCenter);
    }

    Graphics g_;
    StringFormat centred_;
    // family_ is declared before the fonts so that it is constructed before they take its address.
    FontFamily family_{u"Arial"};
    Font title_{&family_, 11, FontStyleBold, UnitPixel};
    Font small_{&family_, 9, FontStyleBold, UnitPixel};
    SolidBrush selected_{Color(UNIT_SELECTED)};
    SolidBrush unselected_{Color(UNIT_UNSELECTED)};
};

}  // namespace

std::unique_ptr<Bitmap> IrsUnitPicture::compose(IAircraft* root, Image& display) {
    auto picture = std::make_unique<Bitmap>(WIDTH, HEIGHT);
    UnitPainter painter(*picture);
    painter.panel();
    painter.line(display);
    IIrsDisplay* unit = root ? root->getIrsDisplay() : nullptr;
    painter.displaySelector(unit ? unit->getDisplaySelect() : -1);
    // && short-circuits, so a null unit reads as unlit without being dereferenced.
    painter.lamps(unit && unit->isEnterLit(), unit && unit->isClearLit());
    painter.systemSelector(unit && unit->isRightSystem());
    return picture;
}

}  // namespace host
