/*
 * Runs the IRS display unit. Each update records the aircraft, springs TEST back to TK/GS once
 * TEST_MS has passed, and marks the unit updated. Key presses build an entry in entryText under
 * entryKind, enterLamp, clearLamp and firstDigitPending, which keyPressed, enter and clear share.
 * A first digit opens an entry, later digits fill it while ENT is lit, and enter parses it and
 * sends it to both units. Each drawn frame composes one readout line, from the open entry or else
 * from the selected unit's readings under the display selector. The line is then drawn one
 * character per fixed cell, with its separator marks.
 */
#include "displays/IrsDisplay.h"

#include <cmath>
#include <cstdio>

#include "module/Aircraft.h"
#include "module/Fonts.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesInstruments.h"

using namespace platform::gfx;

namespace {

// Where a mark stands: k character positions along, raised (-11: a degree
// or minute mark) or low (3: a decimal point).
struct Mark {
    float k;
    float y;
};
// Longitude marks sit eight places after the latitude ones. The longitude's letter stands at place
// 7 (six left places and a space), and it has three degree digits to the latitude's two: 2.5 + 7 +
// 1 = 10.5.
constexpr Mark LATITUDE_MARKS[] = {{2.5f, -11}, {4.5f, 3}, {5.5f, -11}};
constexpr Mark LONGITUDE_MARKS[] = {{10.5f, -11}, {12.5f, 3}, {13.5f, -11}};
// The degree mark follows place 5, the last of a six-place direction or heading.
constexpr Mark DEGREE_MARK[] = {{5.5f, -11}};

constexpr char16_t BLANK_LEFT[] = u"      ";   // the left part's six places
constexpr char16_t BLANK_RIGHT[] = u"       ";  // the right part's seven

// A number as printf's "%W.0f" would give it, in the readout's characters:
// a value that is not finite shows 0.
void appendFixed(std::u16string& out, const char* format, double value) {
    char text[48];
    // A value wider than W digits gives a longer string, and the line widens with it.
    std::snprintf(text, sizeof text, format, std::isfinite(value) ? value : 0.0);
    for (const char* c = text; *c; ++c) out.push_back(char16_t(static_cast<unsigned char>(*c)));
}

void appendAscii(std::u16string& out, const std::string& text) {
    // The cast through unsigned char maps bytes above 127 to U+0080..U+00FF rather than to
    // negative values.
    for (char c : text) out.push_back(char16_t(static_cast<unsigned char>(c)));
}

// A direction as the readout shows it: whole degrees, 360 as 0.
double wholeDirection(float degrees) { return degrees >= 359.5f ? 0.0 : double(degrees); }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

IrsDisplay::IrsDisplay(Aircraft* a)
    : quartz(u"Quartz", getPrivateFonts()), font(&quartz, 18.0f, FontStyleRegular, UnitPixel), aircraft(a) {}

std::int32_t IrsDisplay::now() const { return aircraft ? aircraft->getTime() : 0; }

void IrsDisplay::update(Aircraft* a) {
    aircraft = a;
    // TEST is momentary.
    if (displaySelect == SELECT_TEST && std::uint32_t(now()) - std::uint32_t(selectTime) > TEST_MS) {
        displaySelect = SELECT_TK_GS;
        selectTime = now();
    }
    // Until the first update, drawOrBlack shows black.
    updated = true;
}

void IrsDisplay::updatePower(Aircraft* a) { unpowered = !isDcPowerAvailable(a); }

void IrsDisplay::displaySelectRight() {
    // The selector stops at either end, but every turn restarts selectTime, so a turn into TEST
    // starts its 500 ms.
    if (displaySelect < SELECT_HDG_STS) ++displaySelect;
    selectTime = now();
}

void IrsDisplay::displaySelectLeft() {
    if (displaySelect > SELECT_TEST) --displaySelect;
    selectTime = now();
}

void IrsDisplay::startEntry(const char16_t* text, std::int32_t kind, std::int32_t index) {
    // Each template has at most 7 characters, so with its terminator it fits entryText[8].
    // entryIndex is the template's last place, its '0', where the newest digit goes.
    std::u16string_view(text).copy(entryText, 7);
    entryText[std::u16string_view(text).size()] = u'\0';
    entryKind = kind;
    entryIndex = index;
}

void IrsDisplay::keyPressed(char16_t key) {
    // The keypad has the digits alone.
    if (!isDigit(key)) return;
    // With no entry open, the key picks the kind: 2 N, 8 S, 6 E, 4 W, 5 heading. The key is
    // ignored while both units' mode selectors are at 0.
    if (entryKind == ENTRY_NONE) {
        if (irsModeSelector(aircraft, 1) == 0 && irsModeSelector(aircraft, 2) == 0) return;
        switch (key) {
            case u'2': startEntry(u"N    0", ENTRY_NORTH, 5); break;
            case u'8': startEntry(u"S    0", ENTRY_SOUTH, 5); break;
            case u'6': startEntry(u"E     0", ENTRY_EAST, 6); break;
            case u'4': startEntry(u"W     0", ENTRY_WEST, 6); break;
            case u'5': startEntry(u"     0", ENTRY_HEADING, 5); break;
            default: break;  // lights ENT all the same, with nothing to enter
        }
        clearLamp = false;
        firstDigitPending = true;
        enterLamp = true;
        return;
    }
    // After a rejected entry ENT is dark, so digits are ignored until CLR abandons the entry.
    if (!enterLamp) return;
    // The first digit replaces the template's '0' without shifting.
    if (firstDigitPending) {
        entryText[entryIndex] = key;
        firstDigitPending = false;
        return;
    }
    // The digits move one place left; the oldest drops out.
    const std::int32_t first = entryKind == ENTRY_HEADING ? 3 : 1;
    for (std::int32_t i = first; i < entryIndex; ++i) entryText[i] = entryText[i + 1];
    entryText[entryIndex] = key;
}

bool IrsDisplay::sendEntry() {
    std::string text;
    // The entry holds only ASCII letters, spaces and digits, so narrowing each character keeps it
    // intact.
    for (const char16_t* c = entryText; *c; ++c) text.push_back(char(*c));
    // A failed parse returns before either unit is sent the value, so both get it or neither does.
    if (entryKind == ENTRY_NORTH || entryKind == ENTRY_SOUTH) {
        double latitude = 0;
        if (!parser.parseLatitude(text, latitude)) return false;
        enterIrsLatitude(aircraft, 1, latitude);
        enterIrsLatitude(aircraft, 2, latitude);
    } else if (entryKind == ENTRY_EAST || entryKind == ENTRY_WEST) {
        double longitude = 0;
        if (!parser.parseLongitude(text, longitude)) return false;
        enterIrsLongitude(aircraft, 1, longitude);
        enterIrsLongitude(aircraft, 2, longitude);
    } else {
        float heading = 0;
        if (!parser.parsePaddedNumber(text, heading)) return false;
        enterIrsAttitudeHeading(aircraft, 1, heading);
        enterIrsAttitudeHeading(aircraft, 2, heading);
    }
    return true;
}

void IrsDisplay::enter() {
    if (!enterLamp || entryKind == ENTRY_NONE) return;
    // Accepted, the entry closes and the line returns to the selector's reading. Rejected, the
    // entry text stays shown and CLR lights. Either way ENT goes dark.
    if (sendEntry())
        entryKind = ENTRY_NONE;
    else
        clearLamp = true;
    enterLamp = false;
}

void IrsDisplay::clear() {
    entryKind = ENTRY_NONE;
    enterLamp = false;
    clearLamp = false;
}

void IrsDisplay::composeReadout(Readout& r) const {
    r.text.clear();
    r.latitudeMarks = r.longitudeMarks = r.degreeMark = false;
    // An open entry overrides the display selector.
    switch (entryKind) {
        case ENTRY_NORTH:
        case ENTRY_SOUTH:
            r.text = entryText;
            r.latitudeMarks = true;
            return;
        case ENTRY_EAST:
        case ENTRY_WEST:
            // East and west entries start after seven blanks, so they stand in the line's right
            // part.
            r.text = BLANK_RIGHT;
            r.text += entryText;
            r.longitudeMarks = true;
            return;
        case ENTRY_HEADING:
            r.text = entryText;
            r.degreeMark = true;
            return;
        default: break;
    }
    const IrsReadout irs = irsReadout(aircraft, showRightSystem ? 2 : 1);
    // States 7 and 8 alone count as navigating here; only then does HDG/STS show the heading and
    // its degree mark.
    const bool navigating = irs.state == 7 || irs.state == 8;
    switch (displaySelect) {
        case SELECT_TEST:
            r.text = u"888888 8888888";
            r.latitudeMarks = r.longitudeMarks = true;
            break;
        case SELECT_TK_GS:
            r.degreeMark = true;
            // Each selector sets its marks before its validity test, so an invalid reading shows
            // the marks over a blank line.
            if (irs.positionInvalid) break;
            appendFixed(r.text, "%6.0f", wholeDirection(irs.trueTrack));
            r.text += u' ';
            // A ground speed below 0.5 is left off rather than shown as 0.
            if (irs.groundSpeed >= 0.5f) appendFixed(r.text, "%7.0f", irs.groundSpeed);
            break;
        case SELECT_PPOS:
            r.latitudeMarks = r.longitudeMarks = true;
            if (irs.headingInvalid) break;
            appendAscii(r.text, parser.formatLatitudeCompact(irs.latitude));
            r.text += u' ';
            appendAscii(r.text, parser.formatLongitudeCompact(irs.longitude));
            break;
        case SELECT_WIND:
            r.degreeMark = true;
            // Written as !(x >= 4), so a NaN wind speed also leaves the line blank.
            if (irs.groundSpeedInvalid || !(irs.windSpeed >= 4)) break;
            appendFixed(r.text, "%6.0f", wholeDirection(irs.windDirection));
            r.text += u' ';
            appendFixed(r.text, "%7.0f", irs.windSpeed);
            break;
        case SELECT_HDG_STS: {
            if (navigating)
                appendFixed(r.text, "%6.0f", wholeDirection(irs.trueHeading));
            else
                r.text = BLANK_LEFT;
            r.text += u' ';
            if (irs.state == 3 || irs.state == 4) {
                char minutes[24];
                // The alignment time is rounded up to whole minutes: 61 s gives (61 + 59) / 60 =
                // 2, 60 s gives 1, and 0 s gives 0. The sum is taken in 64 bits so adding 59
                // cannot overflow, and "%4d   " fills the right part's seven places.
                std::snprintf(minutes, sizeof minutes, "%4d   ", int((std::int64_t(irs.alignSecondsLeft) + 59) / 60));
                appendAscii(r.text, minutes);
            } else {
                r.text += BLANK_RIGHT;
            }
            r.degreeMark = navigating;
            break;
        }
        default: break;
    }
}

void IrsDisplay::draw(DeviceContext* context, int, int, bool inhibit) {
    if (!drawsFrame(context)) return;
    // This frame skips applyQuality and the dim overlay: one-bit text on black with no smoothing,
    // whatever the brightness and preferences.
    drawOrBlack(context, inhibit, [this](Graphics& g) {
        g.Clear(Color(BLACK));
        g.SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit);
        g.SetSmoothingMode(SmoothingModeNone);
        g.SetPixelOffsetMode(PixelOffsetModeNone);
        g.SetCompositingQuality(CompositingQualityAssumeLinear);
        drawReadout(g);
    });
}

void IrsDisplay::drawReadout(Graphics& g) {
    composeReadout(readout);
    shownText = readout.text;
    // Each character gets its own cell at textX + i × charPitch, so the glyphs' own widths never
    // move later characters.
    for (std::size_t i = 0; i < shownText.size(); ++i)
        g.DrawString(&shownText[i], 1, &font, PointF{textX + float(i) * charPitch, textY}, &textBrush);
    auto marks = [&](const Mark* list, int count) {
        for (int i = 0; i < count; ++i)
            g.DrawString(u",", 1, &font, PointF{charPitch * list[i].k + textX + 1 + MARK_SHIFT, list[i].y},
                         &textBrush);
    };
    if (readout.latitudeMarks) marks(LATITUDE_MARKS, 3);
    if (readout.longitudeMarks) marks(LONGITUDE_MARKS, 3);
    if (readout.degreeMark) marks(DEGREE_MARK, 1);
}
