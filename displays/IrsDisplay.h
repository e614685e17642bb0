#pragma once

#include <cstdint>
#include <string>

#include "cdu/FmsParser.h"
#include "displays/IIrsDisplay.h"
#include "displays/PanelElement.h"

class Aircraft;

// The display and keypad unit of the two inertial reference units: one
// seven-segment line with its display selector (TEST, TK/GS, PPOS, WIND,
// HDG/STS) and system selector, and a keypad whose accepted entries (the
// present position, or the heading in ATT) go to both units at once.
class IrsDisplay : public PanelElement, public IIrsDisplay {
public:
    explicit IrsDisplay(Aircraft* aircraft);
    ~IrsDisplay() override = default;

    // IPanelElement
    void update(Aircraft* aircraft) override;
    void draw(platform::gfx::DeviceContext* context, int unused1, int unused2, bool inhibit) override;
    void updatePower(Aircraft* aircraft) override;
    using PanelElement::clear;

    // IIrsDisplay
    bool isRightSystem() override { return showRightSystem; }
    void toggleSystem() override { showRightSystem = !showRightSystem; }
    std::int32_t getDisplaySelect() override { return displaySelect; }
    void displaySelectRight() override;
    void displaySelectLeft() override;
    bool isClearLit() override { return clearLamp && !isUnpowered(); }
    bool isEnterLit() override { return enterLamp && !isUnpowered(); }
    void keyPressed(char16_t key) override;
    void enter() override;
    void clear() override;

    enum : std::int32_t { SELECT_TEST = 0, SELECT_TK_GS = 1, SELECT_PPOS = 2, SELECT_WIND = 3, SELECT_HDG_STS = 4 };
    enum : std::int32_t {
        ENTRY_NONE = 0,
        ENTRY_NORTH = 1,
        ENTRY_SOUTH = 2,
        ENTRY_EAST = 3,
        ENTRY_WEST = 4,
        ENTRY_HEADING = 5,
    };
    static constexpr platform::gfx::ARGB TEXT_COLOUR = 0xFFFFC67B;
    static constexpr std::uint32_t TEST_MS = 500;  // TEST springs back to TK/GS after it
    // The seven-segment face here fills its cells wider than the panel's
    // own, whose marks stand in the gap after a digit: they move this far
    // right to stand there too rather than on the digit's right segments.
    static constexpr float MARK_SHIFT = 4.0f;

    // The line a draw shows: its characters and which separator marks go
    // with it (the degree and minute marks and the decimal point of a
    // latitude, of a longitude, or the one degree mark of a direction).
    struct Readout {
        std::u16string text;
        bool latitudeMarks = false;
        bool longitudeMarks = false;
        bool degreeMark = false;
    };
    // Composes the line for the IRS shown and the selector or entry in force.
    void composeReadout(Readout& readout) const;

    float textX = 1.0f;
    float textY = 1.0f;
    float charPitch = 14.0f;
    platform::gfx::SolidBrush textBrush{platform::gfx::Color(TEXT_COLOUR)};
    platform::gfx::FontFamily quartz;
    platform::gfx::Font font;
    // The aircraft whose units the display shows and feeds, from the last update.
    Aircraft* aircraft;
    std::u16string shownText;  // composed by the last draw
    bool showRightSystem = false;
    bool clearLamp = false;
    bool enterLamp = false;
    bool firstDigitPending = false;
    std::int32_t displaySelect = SELECT_TK_GS;
    std::int32_t selectTime = 0;
    std::int32_t entryKind = ENTRY_NONE;
    char16_t entryText[8] = {};
    std::int32_t entryIndex = 0;

private:
    std::int32_t now() const;
    void startEntry(const char16_t* text, std::int32_t kind, std::int32_t index);
    // The accepted entry into IRS 1, then IRS 2; false when it is rejected.
    bool sendEntry();
    void drawReadout(platform::gfx::Graphics& graphics);

    FmsParser parser;
    Readout readout;
};
