#pragma once

#include <unordered_map>

#include "displays/PanelElement.h"
#include "fms/Cdu.h"
#include "module/SystemQueries.h"

class Aircraft;
class Fms;

// The CDU's screen as the panel's CDU gauge shows it: 14 rows of 24 cells,
// green on black in a rounded frame, inverse cells as green blocks with black
// characters, a small amber "K" in keyboard mode. It keeps nothing of the
// FMS's: the cells are read from the CDU screen at every draw.
class Cdu : public PanelElement {
public:
    explicit Cdu(Aircraft* aircraft);
    ~Cdu() override;

    // IPanelElement
    void update(Aircraft* aircraft) override;
    void loadSettings(Aircraft* aircraft) override;
    void draw(platform::gfx::DeviceContext* context, int unused1, int unused2, bool inhibit) override;

    static constexpr platform::gfx::ARGB GREEN = 0xFF28FF31;
    static constexpr platform::gfx::ARGB AMBER = 0xFFFFA500;
    static constexpr float WIDTH = 450.0f;   // what the dim overlay covers
    static constexpr float HEIGHT = 340.0f;
    static constexpr const char* DISPLAY_KEY = "cdu";
    static constexpr int ROWS = CDU_ROWS;
    static constexpr int COLUMNS = CDU_COLUMNS;
    static constexpr char16_t BOX = CDU_BOX;  // a large one is the entry box

    platform::gfx::Pen thinPen{platform::gfx::Color(GREEN), 1.0f};  // the entry box
    platform::gfx::Pen widePen{platform::gfx::Color(GREEN), 2.0f};
    float leftX = 24.0f;
    float firstBaseline = 50.0f;
    float stepAfterTitle = 26.0f;
    float stepAfterEvenRow = 20.5f;
    float stepAfterOddRow = 20.0f;
    float columnWidth = 17.0f;
    platform::gfx::SolidBrush textBrush{platform::gfx::Color(GREEN)};
    platform::gfx::SolidBrush inverseTextBrush{platform::gfx::Color(BLACK)};
    platform::gfx::SolidBrush keyboardBrush{platform::gfx::Color(AMBER)};
    platform::gfx::FontFamily arial{u"Arial"};
    platform::gfx::Font largeFont{&arial, 22.0f, platform::gfx::FontStyleRegular, platform::gfx::UnitPixel};
    platform::gfx::Font smallFont{&arial, 16.0f, platform::gfx::FontStyleRegular, platform::gfx::UnitPixel};
    platform::gfx::GraphicsPath framePath;
    // Each character's box as the font measures it alone at (0, 0).
    using GlyphCache = std::unordered_map<char16_t, platform::gfx::RectF>;
    GlyphCache largeGlyphs;
    GlyphCache smallGlyphs;
    Fms* fms = nullptr;

    // The rows of cells, cell row * 24 + column standing on the row's baseline
    // at the column's x; cellAt(index) gives each cell.
    template <class CellAt>
    void drawGrid(platform::gfx::Graphics& graphics, CellAt&& cellAt) {
        float y = firstBaseline;
        for (int row = 0; row < ROWS; ++row) {
            float x = leftX;
            for (int column = 0; column < COLUMNS; ++column) {
                drawCell(graphics, cellAt(row * COLUMNS + column), x, y);
                x += columnWidth;
            }
            y += row == 0 ? stepAfterTitle : row % 2 ? stepAfterOddRow : stepAfterEvenRow;
        }
    }
    // One cell with its baseline's left end at (x, y).
    void drawCell(platform::gfx::Graphics& graphics, const CduCell& cell, float x, float y);

private:
    const platform::gfx::RectF& glyphBox(platform::gfx::Graphics& graphics, GlyphCache& cache,
                                         const platform::gfx::Font& font, char16_t character);

    Aircraft* aircraft_;
};
