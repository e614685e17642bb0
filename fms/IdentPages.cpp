// IDENT, INIT/REF INDEX, and the two pages of NAV STATUS and NAV OPTIONS.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Irs.h"
#include "systems/Radio.h"
#include "variant/Variant.h"

namespace {

constexpr const char* OP_PROGRAM = "548925-08-01 (U10.4)";
constexpr std::int32_t NAV_STATUS = 1;
constexpr std::int32_t NAV_OPTIONS = 2;
constexpr std::int32_t NAV_PAGE_COUNT = 2;

// A database date as day, three-letter month and two-digit year (10JAN08).
bool isCycleDate(const std::string& text) {
    // Both lambdas index the text without a bound check; the size test in the return runs first,
    // and the && stops the other tests unless the length is 7.
    auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
    auto letter = [&](std::size_t i) { return std::isalpha(static_cast<unsigned char>(text[i])) != 0; };
    return text.size() == 7 && digit(0) && digit(1) && letter(2) && letter(3) && letter(4) && digit(5) && digit(6);
}

// JAN10FEB06/08: the start's month and day, the end's month and day, the end's
// year. A text the database gave in another form shows no range.
std::string activeRange(const std::string& start, const std::string& end) {
    if (!isCycleDate(start) || !isCycleDate(end)) return std::string();
    // For start "10JAN08" and end "06FEB08", substr(2,3) takes the month, substr(0,2) the day and
    // substr(5,2) the year, giving "JAN" "10" "FEB" "06" "/" "08". The start's year is never
    // shown.
    return start.substr(2, 3) + start.substr(0, 2) + end.substr(2, 3) + end.substr(0, 2) + "/" + end.substr(5, 2);
}

}  // namespace

// ---- IDENT ------------------------------------------------------------------

void Fms::renderIdentPage() {
    putTitle("IDENT");
    putPageNumber(1, 1);
    char model[16];
    // Builds the model text from the variant's number, for example "737-800". snprintf cuts the
    // text to fit the 16-byte buffer.
    std::snprintf(model, sizeof model, "737-%d", currentVariant().number);
    putText(1, 1, "MODEL", CDU_SMALL, 0);
    putText(2, 0, model, CDU_LARGE, 0);
    putTextRight(1, 24, "ENG RATING", CDU_SMALL, 0);
    putTextRight(2, 24, thrustLimits.ratingNames[0], CDU_LARGE, 0);
    putText(3, 1, "NAV DATA", CDU_SMALL, 0);
    putText(4, 0, cycleName, CDU_LARGE, 0);
    putTextRight(3, 24, "ACTIVE", CDU_SMALL, 0);
    putTextRight(4, 24, activeRange(cycleStartText, cycleEndText), CDU_LARGE, 0);
    putText(7, 1, "OP PROGRAM", CDU_SMALL, 0);
    putText(8, 0, OP_PROGRAM, CDU_LARGE, 0);
    putTextRight(9, 24, "SUPP DATA", CDU_SMALL, 0);
    putLeftPrompt("INDEX", 12);
    putRightPrompt("POS INIT", 12);
}

// Returns true when the key was handled here: 6L sets the INIT/REF INDEX page directly, 6R opens
// the first POS page, and every other key returns false.
bool Fms::handleIdentPageKey(std::int32_t key) {
    switch (key) {
        case leftKey(6):
            page = PAGE_INIT_REF_INDEX;
            return true;
        case rightKey(6): showPage(PAGE_POS, 1); return true;
        default: return false;
    }
}

// ---- INIT/REF INDEX -----------------------------------------------------------

void Fms::renderInitRefIndexPage() {
    putText(0, 4, "INIT/REF INDEX", CDU_LARGE, 0);
    putPageNumber(1, 1);
    putLeftPrompt("IDENT", 2);
    putLeftPrompt("POS", 4);
    putLeftPrompt("PERF", 6);
    putLeftPrompt("TAKEOFF", 8);
    putLeftPrompt("APPROACH", 10);
    putRightPrompt("NAV DATA", 2);
}

bool Fms::handleInitRefIndexPageKey(std::int32_t key) {
    switch (key) {
        case leftKey(1): showPage(PAGE_IDENT, 1); return true;
        case leftKey(2): showPage(PAGE_POS, 1); return true;
        // PERF INIT, NAV DATA and INIT/REF INDEX are reached by setting page directly, while IDENT
        // and POS go through showPage with a page number.
        case leftKey(3): page = PAGE_PERF_INIT; return true;
        case leftKey(4):
            // Takeoff speeds are computed before TAKEOFF REF opens, and that page always starts on
            // its page 1.
            computeTakeoffSpeeds();
            takeoffData.page = 1;
            page = PAGE_TAKEOFF_REF;
            return true;
        case leftKey(5):
            // Each entry to APPROACH REF starts with the gross weight zero and marked as not
            // entered.
            approachRef.grossWeight = 0.0;
            approachRef.grossWeightEntered = 0;
            page = PAGE_APPROACH_REF;
            return true;
        case rightKey(1): page = PAGE_REF_NAV_DATA; return true;
        default: return false;
    }
}

// ---- NAV STATUS and NAV OPTIONS ------------------------------------------------

namespace {

// One side of NAV STATUS: its receiver, the FMS's tuning memory of that side,
// and where its texts stand.
struct NavStatusSide {
    Radio::Half& receiver;
    bool manual;         // the pilot retuned the receiver
    bool autoTuned;      // the FMS tuned a procedure's navaid or the destination ILS
    const std::string& tunedIdent;  // what the FMS tuned on that side
    bool dmeUsed;        // the radio position uses this DME
    const char* navLabel[2];  // VOR, ILS
    const char* dmeLabel;
    int labelColumn;
    int identColumn;
};

// A signal strength of zero or less counts as no station received.
bool receivesStation(const Radio::Half& receiver) { return receiver.signalStrength > 0; }

void drawNavStatusSide(Fms& fms, const NavStatusSide& side, bool right) {
    Radio::Half& receiver = side.receiver;
    // The small label is the ILS form when the receiver is tuned to an ILS, otherwise the VOR
    // form.
    fms.putText(1, side.labelColumn, side.navLabel[receiver.isIls() ? 1 : 0], CDU_SMALL, 0);
    std::string ident;
    const char* letter = "M";
    // M marks a pilot-tuned receiver, which always shows the received ident. Otherwise the FMS
    // ident stands in while nothing is received, and the letter is T for auto-tuned or A.
    if (side.manual) {
        ident = receiver.ident();
    } else {
        ident = receivesStation(receiver) ? receiver.ident() : side.tunedIdent;
        letter = side.autoTuned ? "T" : "A";
    }
    // The frequency is formatted once and drawn on both the NAV row and the DME row.
    const std::string frequency = fms.parser.formatFreqTwoDecimals(receiver.navActive);
    fms.putText(2, side.identColumn, ident, CDU_LARGE, 0);
    if (right) {
        fms.putTextRight(2, 18, letter, CDU_SMALL, 0);
        fms.putTextRight(2, 24, frequency, CDU_LARGE, 0);
    } else {
        fms.putText(2, 4, letter, CDU_SMALL, 0);
        fms.putText(2, 5, frequency, CDU_LARGE, 0);
    }
    fms.putText(3, side.labelColumn, side.dmeLabel, CDU_SMALL, 0);
    // The DME ident shows only while a station is received with valid DME. It is drawn inverse
    // when the radio position uses that DME.
    if (receivesStation(receiver) && receiver.isDmeValid())
        fms.putText(4, side.identColumn, receiver.ident(), CDU_LARGE, side.dmeUsed ? 1 : 0);
    if (right)
        fms.putTextRight(4, 24, frequency, CDU_LARGE, 0);
    else
        fms.putText(4, 5, frequency, CDU_LARGE, 0);
}

void drawNavStatus(Fms& fms) {
    fms.putTitle("NAV STATUS");
    fms.putRightPrompt("POS SHIFT", 12);
    // Without a radio, the page shows only the title, the POS SHIFT prompt and the IRS line.
    if (fms.radio) {
        const NearbyNavdata& n = fms.nearbyNavdata;
        drawNavStatusSide(fms,
                          {fms.radio->half1, n.nav1Manual, n.nav1Auto, n.nav1Ident, fmsPosition.dme1Used != 0,
                           {"VOR-L", "ILS-L"}, "DME-L", 1, 0},
                          false);
        drawNavStatusSide(fms,
                          {fms.radio->half2, n.nav2Manual, n.nav2Auto, n.nav2Ident, fmsPosition.dme2Used != 0,
                           {"VOR-R", "ILS-R"}, "DME-R", 16, 13},
                          true);
    }
    // IRS (R) shows only when the transfer switch is BOTH ON R and IRS 2 is in Nav. Every other
    // case shows IRS (L).
    const bool rightIrs =
        irsTransferSwitch(g_aircraft) == IRS_BOTH_ON_R && irsState(g_aircraft, 2) == int(IrsState::Nav);
    fms.putText(10, 14, rightIrs ? "IRS (R)" : "IRS (L)", CDU_SMALL, 0);
}

// An inhibited identifier, or dashes while there is none.
std::string inhibitText(const std::string& ident) { return ident.empty() ? "----" : ident; }

// "<ON/OFF" with the chosen side inverse.
void drawOnOff(Fms& fms, int row, bool on) {
    // The columns are "<" at 0, "ON" at 1 and 2, "/" at 3 and "OFF" at 4. The state that is set is
    // drawn inverse.
    fms.putText(row, 0, "<", CDU_LARGE, 0);
    fms.putText(row, 1, "ON", CDU_LARGE, on ? 1 : 0);
    fms.putText(row, 3, "/", CDU_LARGE, 0);
    fms.putText(row, 4, "OFF", CDU_LARGE, on ? 0 : 1);
}

void drawNavOptions(Fms& fms) {
    fms.putTitle("NAV OPTIONS");
    fms.putText(1, 7, "DME INHIBIT", CDU_SMALL, 0);
    fms.putText(2, 0, inhibitText(navOptions.inhDme1), CDU_LARGE, 0);
    fms.putTextRight(2, 24, inhibitText(navOptions.inhDme2), CDU_LARGE, 0);
    fms.putText(3, 7, "VOR INHIBIT", CDU_SMALL, 0);
    fms.putText(4, 0, inhibitText(navOptions.inhVor1), CDU_LARGE, 0);
    fms.putTextRight(4, 24, inhibitText(navOptions.inhVor2), CDU_LARGE, 0);
    fms.putText(5, 1, "DME UPDATE", CDU_SMALL, 0);
    drawOnOff(fms, 6, navOptions.dmeUpdate != 0);
    fms.putText(7, 1, "VOR UPDATE", CDU_SMALL, 0);
    drawOnOff(fms, 8, navOptions.vorUpdate != 0);
}

}  // namespace

namespace {

// The page drawn and keyed, kept with its count within the two pages whatever
// a damaged flight brought.
void keepNavPageInRange() {
    navOptions.pageCount = NAV_PAGE_COUNT;
    navOptions.page = pageWithin(navOptions.page, NAV_PAGE_COUNT);
}

}  // namespace

void Fms::renderNavOptionsPage() {
    // The page is clamped before drawing, so the page number and the NAV STATUS test see the same
    // page.
    keepNavPageInRange();
    putPageNumber(navOptions.page, navOptions.pageCount);
    putLeftPrompt("INDEX", 12);
    if (navOptions.page == NAV_STATUS)
        drawNavStatus(*this);
    else
        drawNavOptions(*this);
}

namespace {

// An inhibit entry: the first candidate of the identifier that has a DME
// (dme) or a VOR (not dme) names the station.
bool enterInhibit(Fms& fms, std::string& field, bool dme) {
    // DELETE clears only a field that holds something. With an empty field, DELETE falls through
    // to the entry checks below.
    if (fms.isScratchpadDelete() && !field.empty()) {
        field.clear();
        fms.scratchpad.clear();
        return true;
    }
    // Returning false leaves the key unhandled, with no message shown.
    if (fms.scratchpad.empty() || !fms.parser.isValidIdent(fms.scratchpad)) return false;
    std::vector<Waypoint> candidates;
    fms.findWaypoints(fms.scratchpad, candidates, false);
    if (candidates.empty()) {
        fms.postMessage("NOT IN DATABASE", MESSAGE_ENTRY_ERROR);
        return true;
    }
    // Candidates are tried in the order they were found, and the first that qualifies is taken. An
    // ILS counts only for a DME field, and only with type "ILSDME". Any other waypoint kind never
    // qualifies.
    for (const Waypoint& candidate : candidates) {
        bool accepted = false;
        if (candidate.kind == WAYPOINT_NAVAID) {
            Navaid navaid;
            fms.getNavaidInfo(candidate.databaseId, navaid);
            accepted = dme ? navaid.hasDme() : navaid.hasVor();
        } else if (candidate.kind == WAYPOINT_ILS) {
            accepted = dme && candidate.strType == "ILSDME";
        }
        if (accepted) {
            // The scratchpad text moves into the field, so later draws show it in place of dashes.
            field = fms.takeScratchpad();
            return true;
        }
    }
    // Reached when the identifier exists but none of its candidates has the needed equipment. The
    // key still counts as handled.
    fms.postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
    return true;
}

}  // namespace

bool Fms::handleNavOptionsPageKey(std::int32_t key) {
    // The page is clamped again, because keys can arrive before any draw.
    keepNavPageInRange();
    // LSKs 1 to 4 act only on NAV OPTIONS (page 2). On NAV STATUS they return false, and the
    // short-circuit && never calls enterInhibit.
    const bool options = navOptions.page == NAV_OPTIONS;
    switch (key) {
        case leftKey(1): return options && enterInhibit(*this, navOptions.inhDme1, true);
        case rightKey(1): return options && enterInhibit(*this, navOptions.inhDme2, true);
        case leftKey(2): return options && enterInhibit(*this, navOptions.inhVor1, false);
        case rightKey(2): return options && enterInhibit(*this, navOptions.inhVor2, false);
        case leftKey(3):
        case leftKey(4):
            // DELETE is refused here. Otherwise the flag flips, so a dmeUpdate of 1 becomes 0 and
            // 0 becomes 1.
            if (!options || isScratchpadDelete()) return false;
            (key == leftKey(3) ? navOptions.dmeUpdate : navOptions.vorUpdate) ^= 1;
            return true;
        case leftKey(6): page = PAGE_INIT_REF_INDEX; return true;
        case rightKey(6):
            // 6R opens POS page 3 only from NAV STATUS, where the POS SHIFT prompt is drawn. On
            // NAV OPTIONS the key is still consumed but does nothing.
            if (!options) showPage(PAGE_POS, 3);
            return true;
        case KEY_PREV_PAGE:
        case KEY_NEXT_PAGE:
            // PREV PAGE steps by -1 and NEXT PAGE by +1, and pageStepped works out the resulting
            // page within the count.
            navOptions.page = pageStepped(navOptions.page, navOptions.pageCount, key == KEY_PREV_PAGE ? -1 : 1);
            return true;
        default: return false;
    }
}
