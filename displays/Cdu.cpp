/*
 * Draws the CDU gauge. update caches the aircraft's FMS pointer and marks the element updated.
 * draw fills the rounded frame built in the constructor and walks the grid through drawGrid,
 * taking each cell from cduScreenCell and drawing it with drawCell. Each glyph's size is measured
 * once per font and character, then cached, so centring costs a lookup afterwards. Brightness is
 * read in loadSettings and written back in the destructor under the same key.
 */
#include "displays/Cdu.h"

#include "module/Aircraft.h"

using namespace platform::gfx;

Cdu::Cdu(Aircraft* aircraft) : aircraft_(aircraft) {
    addRoundedRect(15, 15, 435, 330, 20, framePath);
    setBrightness(276);
}

// Stores the current brightness under the CDU's key when the gauge goes away.
Cdu::~Cdu() { writeBrightness(aircraft_, DISPLAY_KEY); }

void Cdu::update(Aircraft* aircraft) {
    // A null aircraft leaves no FMS, which also hides the keyboard-mode mark.
    fms = aircraft ? aircraft->fms() : nullptr;
    updated = true;
}

void Cdu::loadSettings(Aircraft* aircraft) {
    if (!aircraft) return;
    PanelElement::loadSettings(aircraft);
    readFrameRate(aircraft, DISPLAY_KEY);
    readBrightness(aircraft, DISPLAY_KEY);
}

void Cdu::draw(DeviceContext* context, int, int, bool inhibit) {
    drawFrame(context, inhibit, WIDTH, HEIGHT, [this](Graphics& g) {
        // One-bit, grid-fitted text without smoothing gives hard-edged characters.
        g.SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit);
        g.SetSmoothingMode(SmoothingModeNone);
        g.FillPath(&backgroundBrush, &framePath);
        drawGrid(g, cduScreenCell);
        // Without an FMS there is no keyboard mode to show.
        if (fms && fmsKeyboardMode(aircraft_)) g.DrawString(u"K", 1, &smallFont, PointF{24.0f, 20.0f}, &keyboardBrush);
    });
}

void Cdu::drawCell(Graphics& g, const CduCell& cell, float x, float y) {
    const SolidBrush* brush = &textBrush;
    if (cell.inverse) {
        // The block starts 25 above the baseline and is 21 high, so it sits behind the character
        // that is then drawn in black.
        g.FillRectangle(&textBrush, x - 2, y - 25, columnWidth + 0.5f, 21);
        brush = &inverseTextBrush;
    }
    const char16_t c = cell.character;
    if (cell.large) {
        // A large box cell is drawn as a 12 by 17 outline rather than as a glyph.
        if (c == BOX) {
            g.DrawRectangle(&thinPen, x + 2, y - 25, 12, 17);
            return;
        }
        const RectF& box = glyphBox(g, largeGlyphs, largeFont, c);
        // The glyph is centred in the column by its measured width and raised by its height so
        // that it stands on the baseline.
        g.DrawString(&c, 1, &largeFont, PointF{x + (columnWidth - box.Width) / 2, y - box.Height}, brush);
    } else {
        const RectF& box = glyphBox(g, smallGlyphs, smallFont, c);
        // Small characters sit 3 higher than large ones on the same baseline.
        g.DrawString(&c, 1, &smallFont, PointF{x + (columnWidth - box.Width) / 2, y - box.Height - 3}, brush);
    }
}

const RectF& Cdu::glyphBox(Graphics& g, GlyphCache& cache, const Font& font, char16_t c) {
    auto found = cache.find(c);
    if (found != cache.end()) return found->second;
    RectF box;
    g.MeasureString(&c, 1, &font, PointF{0, 0}, &box);
    // The returned reference stays valid later, because rehashing an unordered_map does not move
    // its elements.
    return cache.emplace(c, box).first->second;
}
