/*
 * Exercises the IRS display through a test bed whose aircraft sits on the runway at 47 N 8 E with
 * its engines running and both IRS units up. Each test builds a fresh IrsBed and drives the
 * display with keypad presses, selector moves, power flags or direct writes to unit fields. It
 * then checks the entry text, the lamps, the composed readout or the recorded drawing calls. ENT
 * sends a position or heading entry to both units, so the keypad test snapshots each unit first
 * and expects only the sent field to change. The last test drives the same keypad through the
 * scenario runner's call table.
 */
#include "displays/IrsDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displays/Eng.h"
#include "displays/Finfo.h"
#include "module/Aircraft.h"
#include "platform/os/Random.h"
#include "systems/Irs.h"
#include "tests/support/Colours.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using namespace platform::gfx;

namespace {

// Taken from the display's own constant, so the colour checks follow whatever colour the display
// draws its text in.
constexpr ARGB IRS_AMBER = IrsDisplay::TEXT_COLOUR;

// Narrows by truncating each UTF-16 unit to a char, which is enough for the ASCII digits, letters
// and blanks the display produces.
std::string narrowIrsText(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Both IRS units navigating at 47 N 8 E on ground power's equal, the engines
// running; the display as the panel's gauge reaches it.
struct IrsBed {
    IrsBed() {
        bed.enginesRunning().onRunway(47, 8, 90, 0).start().runFor(1);
        // The cast assumes DISPLAY_IRS yields an IrsDisplay; the first test checks this with
        // dynamic_cast.
        display = static_cast<IrsDisplay*>(bed.aircraft()->display(DISPLAY_IRS));
        irs1 = bed.aircraft()->irs1();
        irs2 = bed.aircraft()->irs2();
    }
    // Keys as the keypad's characters: digits, E for ENT, C for CLR.
    void press(const std::string& keys) {
        for (char k : keys) {
            if (k == 'E')
                display->enter();
            else if (k == 'C')
                display->clear();
            else
                display->keyPressed(char16_t(k));
        }
    }
    // Returns the raw entry buffer even when no entry is active, so callers check entryKind before
    // trusting it.
    std::string entry() const { return narrowIrsText(std::u16string(display->entryText)); }
    std::string readout() const {
        IrsDisplay::Readout r;
        // Composes the readout without drawing, so the text can be checked apart from the device
        // context.
        display->composeReadout(r);
        return narrowIrsText(r.text);
    }
    TestBed bed;
    IrsDisplay* display = nullptr;
    Irs* irs1 = nullptr;
    Irs* irs2 = nullptr;
};

// Keeps the DrawString calls in recorded order, so index i is the i-th character cell and any
// marks come after the characters.
std::vector<RecordedCall> stringsOf(const DeviceContext& dc) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : dc.calls())
        if (c.call == Call::DrawString) out.push_back(c);
    return out;
}

}  // namespace

TEST(IrsDisplay, TheAircraftMakesTheDisplaysAndHandsOutTheIrsDisplaysInterface) {
    IrsBed b;
    Aircraft& a = *b.bed.aircraft();
    EXPECT_NE(dynamic_cast<IrsDisplay*>(a.display(DISPLAY_IRS)), nullptr);
    // Both sides are converted to IIrsDisplay* so the comparison allows for the interface sitting
    // at a different address within the object.
    EXPECT_EQ(a.getIrsDisplay(), static_cast<IIrsDisplay*>(b.display)) << "its second interface";
    EXPECT_NE(dynamic_cast<Eng*>(a.display(DISPLAY_ENG)), nullptr);
    EXPECT_NE(dynamic_cast<Finfo*>(a.display(DISPLAY_FINFO)), nullptr);
    // Through the interface the panel's gauge holds.
    IIrsDisplay* gauge = b.bed.root()->getIrsDisplay();
    // From the initial TK/GS position (1) one step right lands on 2, which shows the gauge reaches
    // the same object.
    gauge->displaySelectRight();
    EXPECT_EQ(b.display->displaySelect, 2);
}

TEST(IrsDisplay, KeysBuildAnEntryThatEnterSendsToBothUnits) {
    // Says which unit field the row expects ENT to have written; every other field must keep its
    // snapshot value.
    enum Sent { NOTHING, LATITUDE, LONGITUDE, HEADING };
    struct Row {
        const char* keys;
        const char* entry;  // the entry's text after them ("" once it is gone)
        int kind;
        bool enterLit, clearLit;
        Sent sent;
        double value;
        const char* what;
    };
    // Traced examples: "247305E" is N 47°30.5', so 47 + 30.5/60 = 47.508333. "4123456E" is W
    // 123°45.6', so -(123 + 45.6/60) = -123.76. "4181000E" is 181°, which is over 180, so it is
    // rejected.
    const Row rows[] = {
        {"247305", "N47305", 1, true, false, NOTHING, 0, "each digit shifts in from the right"},
        {"247305E", "", 0, false, false, LATITUDE, 47.508333, "47°30.5' N to both units"},
        {"247E", "N   47", 1, false, true, NOTHING, 0, "blanks in a latitude: rejected, the entry kept"},
        {"247E9", "N   47", 1, false, true, NOTHING, 0, "digits after a rejection are ignored"},
        {"2473051E", "", 0, false, false, LATITUDE, 73.085, "a sixth digit pushes the oldest out"},
        {"845000E", "", 0, false, false, LATITUDE, -45, "south"},
        {"6008305E", "", 0, false, false, LONGITUDE, 8.508333, "east, seven places"},
        {"4123456E", "", 0, false, false, LONGITUDE, -123.76, "west"},
        {"4181000E", "W181000", 4, false, true, NOTHING, 0, "beyond 180°: rejected"},
        {"590E", "", 0, false, false, HEADING, 90, "a heading: blanks read as zeros"},
        {"5361E", "   361", 5, false, true, NOTHING, 0, "361°: rejected"},
        {"5360E", "", 0, false, false, HEADING, 360, ""},
        {"247C", "", 0, false, false, NOTHING, 0, "CLR drops the entry and both lamps"},
        {"247EC", "", 0, false, false, NOTHING, 0, "and after a rejection"},
        {"3", "", 0, true, false, NOTHING, 0, "another key lights ENT without an entry"},
        {"3E", "", 0, true, false, NOTHING, 0, "ENT then does nothing and leaves the lamp lit"},
        {"3247305E", "", 0, false, false, LATITUDE, 47.508333, "an entry still starts after it"},
        {"E", "", 0, false, false, NOTHING, 0, "ENT alone"},
    };
    for (const Row& r : rows) {
        IrsBed b;
        struct Held {
            double latitude, longitude;
            float heading;
        };
        // Snapshot taken before the keys, so a row that sends nothing or sends another field can
        // require the untouched fields to be unchanged.
        const Held before[2] = {{b.irs1->latitude, b.irs1->longitude, b.irs1->trueHeading},
                                {b.irs2->latitude, b.irs2->longitude, b.irs2->trueHeading}};
        b.press(r.keys);
        // An empty string stands for "no entry" whenever entryKind is 0, whatever text the buffer
        // still holds.
        EXPECT_EQ(b.display->entryKind != 0 ? b.entry() : std::string(), r.entry) << r.keys << ": " << r.what;
        EXPECT_EQ(b.display->entryKind, r.kind) << r.keys;
        EXPECT_EQ(b.display->isEnterLit(), r.enterLit) << r.keys << ": " << r.what;
        EXPECT_EQ(b.display->isClearLit(), r.clearLit) << r.keys << ": " << r.what;
        for (const Irs* irs : {b.irs1, b.irs2}) {
            // Each unit's side is 1 or 2, which picks its own snapshot.
            const Held& held = before[irs->side - 1];
            SCOPED_TRACE(std::string(r.keys) + " unit " + std::to_string(irs->side));
            EXPECT_NEAR(irs->latitude, r.sent == LATITUDE ? r.value : held.latitude, 1e-6);
            EXPECT_NEAR(irs->longitude, r.sent == LONGITUDE ? r.value : held.longitude, 1e-6);
            EXPECT_FLOAT_EQ(irs->trueHeading, r.sent == HEADING ? float(r.value) : held.heading);
        }
    }
}

TEST(IrsDisplay, KeysDoNothingWhileBothModeSelectorsAreOff) {
    IrsBed b;
    b.irs1->modeSelector = IRS_MODE_OFF;
    b.irs2->modeSelector = IRS_MODE_OFF;
    b.press("2473");
    EXPECT_EQ(b.display->entryKind, 0);
    EXPECT_FALSE(b.display->isEnterLit());
    b.irs2->modeSelector = IRS_MODE_ALIGN;  // one unit on is enough
    b.press("2");
    EXPECT_EQ(b.display->entryKind, 1);
    EXPECT_TRUE(b.display->isEnterLit());
}

TEST(IrsDisplay, LampsReadOffWhileUnpowered) {
    IrsBed b;
    b.press("247E");
    ASSERT_TRUE(b.display->isClearLit());
    b.press("C2");
    ASSERT_TRUE(b.display->isEnterLit());
    // Setting the flag directly, without updatePower, shows that the lamp getters look at
    // unpowered and not only at the lamp state.
    b.display->unpowered = true;
    EXPECT_FALSE(b.display->isEnterLit());
    EXPECT_FALSE(b.display->isClearLit());
    // Recomputing from the aircraft clears the flag, and the ENT lamp comes back lit because the
    // entry state survived the power loss.
    b.display->updatePower(b.bed.aircraft());
    EXPECT_FALSE(b.display->isUnpowered()) << "DC power is there";
    EXPECT_TRUE(b.display->isEnterLit());
}

TEST(IrsDisplay, SelectorsStopAtTheirEndsAndTestSpringsBack) {
    IrsBed b;
    IrsDisplay& d = *b.display;
    EXPECT_EQ(d.getDisplaySelect(), 1) << "TK/GS at first";
    // Six steps right from 1 stop at 4, and three steps left return to 1.
    for (int i = 0; i < 6; ++i) d.displaySelectRight();
    EXPECT_EQ(d.getDisplaySelect(), 4);
    for (int i = 0; i < 3; ++i) d.displaySelectLeft();
    EXPECT_EQ(d.getDisplaySelect(), 1);
    d.displaySelectLeft();
    d.displaySelectLeft();
    EXPECT_EQ(d.getDisplaySelect(), 0);
    // Moving to TEST stamps the aircraft time, and the spring-back is measured from that stamp.
    EXPECT_EQ(d.selectTime, b.bed.aircraft()->getTime());
    b.bed.runFor(0.45);
    // 0.45 s after the stamp is still inside the 500 ms hold, while 0.6 s in total is past it.
    EXPECT_EQ(d.getDisplaySelect(), 0) << "TEST holds for 500 ms";
    b.bed.runFor(0.15);
    EXPECT_EQ(d.getDisplaySelect(), 1) << "then TK/GS";
    EXPECT_FALSE(d.isRightSystem());
    d.toggleSystem();
    EXPECT_TRUE(d.isRightSystem());
}

TEST(IrsDisplay, EachSelectorComposesItsReadout) {
    IrsBed b;
    Irs& irs = *b.irs1;
    IrsDisplay& d = *b.display;
    // Writes the selector directly, so no end stops or TEST timing get in the way of the readout
    // checks.
    const auto set = [&](int select) { d.displaySelect = select; };

    set(0);
    EXPECT_EQ(b.readout(), "888888 8888888");

    set(1);
    irs.state = IrsState::Nav;
    irs.onGround = false;
    irs.trueTrack = 123.4f;
    irs.groundSpeed = 250.6f;
    EXPECT_EQ(b.readout(), "   123     251");
    irs.trueTrack = 359.5f;
    irs.groundSpeed = 0.4f;
    // A track of 359.5 rounds to 360 and shows as 0. A speed of 0.4 kt rounds below the shown
    // range and leaves the speed field out.
    EXPECT_EQ(b.readout(), "     0 ") << "north as 0; no speed below 0.5 kt";
    irs.state = IrsState::Aligning;
    EXPECT_EQ(b.readout(), "") << "no position";

    set(2);
    irs.state = IrsState::Nav;
    irs.latitude = 47.508333;
    irs.longitude = -122.3;
    // -122.3° is 122° and 0.3 × 60 = 18.0', so it shows as W122180.
    EXPECT_EQ(b.readout(), "N47305 W122180");
    irs.unpowered = true;
    EXPECT_EQ(b.readout(), "") << "no heading";
    irs.unpowered = false;

    set(3);
    irs.windDirection = 359.7f;
    irs.windSpeed = 25;
    EXPECT_EQ(b.readout(), "     0      25");
    irs.windSpeed = 3.9f;
    EXPECT_EQ(b.readout(), "") << "below 4 kt";
    irs.windSpeed = 25;
    irs.onGround = true;
    EXPECT_EQ(b.readout(), "") << "no ground speed on the ground";

    set(4);
    irs.state = IrsState::Nav;
    irs.trueHeading = 271.6f;
    EXPECT_EQ(b.readout(), "   272        ") << "the heading while navigating, no status";
    irs.state = IrsState::Aligning;
    irs.alignDuration = 125;
    // Setting the state time to now leaves the whole 125 s of alignment; rounded up to whole
    // minutes, that shows as 3.
    irs.stateTime = std::uint32_t(b.bed.aircraft()->getTime());
    EXPECT_EQ(irs.getAlignSecondsLeft(), 125);
    EXPECT_EQ(b.readout(), "          3   ") << "125 s of alignment left: 3 minutes, no heading";
    irs.state = IrsState::AwaitingPosition;
    EXPECT_EQ(b.readout(), "              ");

    // The right system's unit when chosen.
    b.irs2->state = IrsState::Nav;
    b.irs2->trueHeading = 10;
    d.toggleSystem();
    // After the toggle, the readout comes from the second unit, whose heading is 10.
    EXPECT_EQ(b.readout(), "    10        ");
}

TEST(IrsDisplay, AnEntryInProgressTakesTheReadout) {
    IrsBed b;
    b.display->displaySelect = 2;
    b.press("2473");
    EXPECT_EQ(b.readout(), "N  473");
    b.press("C6008");
    // A longitude entry fills the right-hand field and blanks the left.
    EXPECT_EQ(b.readout(), "       E   008");
    b.press("C59");
    EXPECT_EQ(b.readout(), "     9");
}

TEST(IrsDisplay, DrawsEachCharacterInItsCellWithItsMarks) {
    IrsBed b;
    IrsDisplay& d = *b.display;
    platform::os::seedRandom(5);
    DeviceContext dc(200, 24);
    // Redraws until the context reports a new graphic, up to 100 tries, so the check does not
    // depend on how many draw calls it takes to produce output.
    auto draw = [&] {
        dc.clearCalls();
        dc.startRecording();
        const auto before = dc.graphicsMade();
        for (int i = 0; i < 100 && dc.graphicsMade() == before; ++i) d.draw(&dc, 0, 0, false);
        ASSERT_NE(dc.graphicsMade(), before);
    };
    struct Row {
        int select;
        std::vector<std::pair<float, float>> marks;  // k, y
    };
    b.irs1->state = IrsState::Nav;
    b.irs1->latitude = 47.5;
    b.irs1->longitude = 8.25;
    const Row rows[] = {
        {2, {{2.5f, -11}, {4.5f, 3}, {5.5f, -11}, {10.5f, -11}, {12.5f, 3}, {13.5f, -11}}},
        {4, {{5.5f, -11}}},
        {0, {{2.5f, -11}, {4.5f, 3}, {5.5f, -11}, {10.5f, -11}, {12.5f, 3}, {13.5f, -11}}},
    };
    for (const Row& r : rows) {
        d.displaySelect = r.select;
        draw();
        const auto strings = stringsOf(dc);
        const std::u16string text = d.shownText;
        // Each character is one DrawString call, and each comma mark is one more.
        ASSERT_EQ(strings.size(), text.size() + r.marks.size()) << r.select;
        for (std::size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(strings[i].text, text.substr(i, 1));
            // Cells are 14 px wide starting at x = 1, so character 3 sits at 1 + 42 = 43.
            EXPECT_FLOAT_EQ(strings[i].points[0].X, 1 + 14.0f * float(i));
            EXPECT_FLOAT_EQ(strings[i].points[0].Y, 1);
            EXPECT_EQ(strings[i].color, IRS_AMBER);
            EXPECT_EQ(strings[i].fontFamily, "Quartz");
            EXPECT_EQ(strings[i].fontPixels, 18);
        }
        for (std::size_t m = 0; m < r.marks.size(); ++m) {
            const RecordedCall& mark = strings[text.size() + m];
            EXPECT_EQ(mark.text, u",");
            // Marks sit at half-cell positions k; for k = 4.5 the x is 63 + 2 + MARK_SHIFT.
            EXPECT_FLOAT_EQ(mark.points[0].X, 14 * r.marks[m].first + 1 + 1 + IrsDisplay::MARK_SHIFT);
            EXPECT_FLOAT_EQ(mark.points[0].Y, r.marks[m].second);
        }
    }
    // The last row left the selector on TEST, which fills every cell with 8.
    EXPECT_EQ(narrowIrsText(d.shownText), "888888 8888888");
    // One bit per pixel on black: the characters in their own colour only.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_TRUE(dc.pixel(x, y) == BLACK || dc.pixel(x, y) == IRS_AMBER) << x << "," << y;
    // The clear and the four rendering settings must come before any text, in this order, for the
    // single-bit output checked above.
    const auto& calls = dc.calls();
    EXPECT_EQ(calls[0].call, Call::Clear);
    EXPECT_EQ(calls[0].color, BLACK);
    EXPECT_EQ(calls[1].call, Call::SetTextRenderingHint);
    EXPECT_EQ(calls[1].value, int(TextRenderingHintSingleBitPerPixelGridFit));
    EXPECT_EQ(calls[2].value, int(SmoothingModeNone));
    EXPECT_EQ(calls[3].value, int(PixelOffsetModeNone));
    EXPECT_EQ(calls[4].call, Call::SetCompositingQuality);
    EXPECT_EQ(calls[4].value, int(CompositingQualityAssumeLinear));

    // Without power the draw still yields a graphic but contains no text, only the black
    // background.
    d.unpowered = true;
    draw();
    EXPECT_TRUE(stringsOf(dc).empty());
    EXPECT_EQ(dc.pixel(10, 10), BLACK);
}

// The scenario's keypad: a key is its digit's character.
TEST(IrsDisplay, TheCallTableTakesKeysAsDigits) {
    IrsBed b;
    // Runs a two-line key sequence plus an expectation through the call table; ok covers parsing
    // and running, and failures counts failed expectations.
    ScenarioOutcome o = runScenario(b.bed,
                                    "call irs keyPressed 4\n"
                                    "call irs keyPressed 0\n"
                                    "expect call irs isEnterLit 1\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0);
    EXPECT_EQ(b.display->entryKind, 4) << "'4' starts a west longitude";
    EXPECT_EQ(b.entry(), "W     0");
    // An out-of-range key, a non-digit and a missing argument each fail the whole run.
    for (const char* bad : {"call irs keyPressed 10\n", "call irs keyPressed a\n", "call irs keyPressed\n"})
        EXPECT_FALSE(runScenario(b.bed, bad).ok) << bad;
    EXPECT_EQ(b.entry(), "W     0") << "a bad key changes nothing";
}
