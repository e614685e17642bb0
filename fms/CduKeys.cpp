/*
 * Handles the Fms's scratchpad, message stack, keys and page switching. Key codes from the CDU, or
 * PC keys mapped by onKeyDown in keyboard mode, edit the scratchpad through enterChar, or reach
 * pressKey, which opens pages through showPage and passes every other key to the current page's
 * handler in CDU_PAGE_TABLE. Messages stack with the top at the back, and msgLight follows the
 * alerts on that stack. The scratchpad row shows the top message instead of the pilot's text when
 * the scratchpad is empty or the top is an entry error, and CLR removes whichever of the two is
 * shown. renderPage clears the screen, draws that row, then calls the current page's renderer.
 */
#include <algorithm>

#include "fms/CduPages.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"

namespace {

// Excludes PAGE_NONE and anything past 25, so the result always indexes inside the 26 entries of
// CDU_PAGE_TABLE.
bool isPageId(std::int32_t page) { return page >= PAGE_IDENT && page <= CDU_PAGE_COUNT; }

// Virtual-key codes of the CDU keyboard mode.
enum : int {
    VK_BACK = 0x08,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD9 = 0x69,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F12 = 0x7B,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,  // slash
};

}  // namespace

// ---- Scratchpad and messages -------------------------------------------

std::string Fms::takeScratchpad() {
    // Swapping leaves the scratchpad empty and hands its text to the caller.
    std::string text;
    text.swap(scratchpad);
    return text;
}

void Fms::setScratchpad(const std::string& text) {
    // Cut to the screen width, clamped to 0 to 24: with columns 24, a 30-character text keeps its
    // first 24 characters.
    scratchpad = text.substr(0, static_cast<std::size_t>(std::clamp(columns, 0, CDU_COLUMNS)));
}

void Fms::postMessage(const std::string& text, std::int32_t kind) {
    // A repeat of the top message is dropped entirely, so it keeps its first post time and clears
    // neither the scratchpad nor sets the light.
    if (!messages.empty() && messages.back().text == text) return;
    // Time is 0 when no aircraft is set.
    messages.push_back(CduMessage{text, g_aircraft ? g_aircraft->getTime() : 0, kind});
    // Only the top is ever checked for repeats, so two conditions that post
    // in turn every tick would grow the stack without end.
    if (messages.size() > MAX_MESSAGES) messages.pop_front();
    // Entry errors and prompts leave the pilot's typing in place; a DELETE in the scratchpad goes
    // with any message.
    if (kind == MESSAGE_ADVISORY || kind == MESSAGE_ALERT || isScratchpadDelete()) scratchpad.clear();
    if (kind == MESSAGE_ALERT) msgLight = true;
}

// The stack must not be empty; CLR checks before it calls this.
void Fms::popMessage() {
    messages.pop_back();
    // The light stays on only while the new top is an alert.
    if (messages.empty() || messages.back().kind != MESSAGE_ALERT) msgLight = false;
}

// Popping it here rather than through CLR: CLR would take the pilot's last
// typed character instead whenever the scratchpad holds text.
void Fms::removeMessage(const std::string& text, std::int32_t kind) { withdrawMessage(text, kind); }

// A message whose cause has ended goes wherever it stands: covered by a later
// one and taken from the top only, it stayed behind and came back at the next
// CLR long after its cause. The light goes as at CLR when the top goes, and
// with the last alert when a covered one goes.
void Fms::withdrawMessage(const std::string& text, std::int32_t kind) {
    // ANY_MESSAGE_KIND matches by text alone.
    auto matches = [&](const CduMessage& m) { return m.text == text && (kind == ANY_MESSAGE_KIND || m.kind == kind); };
    if (messages.empty()) return;
    // Tested before the removal, which changes what the back is.
    const bool top = matches(messages.back());
    const auto gone = std::remove_if(messages.begin(), messages.end(), matches);
    if (gone == messages.end()) return;
    messages.erase(gone, messages.end());
    const bool alertLeft = std::any_of(messages.begin(), messages.end(),
                                       [](const CduMessage& m) { return m.kind == MESSAGE_ALERT; });
    const bool topAlert = !messages.empty() && messages.back().kind == MESSAGE_ALERT;
    // With [alert A, advisory B] and the light on, withdrawing B, the top, leaves alert A on top
    // and the light stays; withdrawing A, covered, leaves no alert and turns it off.
    if (msgLight && (top ? !topAlert : !alertLeft)) msgLight = false;
}

void Fms::drawScratchpadLine() {
    const std::string* line = &scratchpad;
    // The same test CLR uses, so CLR always removes what this row shows.
    if (!messages.empty() && (scratchpad.empty() || messages.back().kind == MESSAGE_ENTRY_ERROR))
        line = &messages.back().text;
    putText(SCRATCHPAD_ROW, 0, *line, CDU_LARGE, 0);
}

// ---- Keys ---------------------------------------------------------------

void Fms::enterChar(char16_t character) {
    // Typing is ignored while unpowered.
    if (!powered) return;
    if (!messages.empty() &&
        (messages.back().kind == MESSAGE_ENTRY_ERROR || messages.back().kind == MESSAGE_PROMPT)) {
        // Any typed character dismisses an entry error or prompt with the scratchpad, so typing
        // starts fresh, even when the character is then refused.
        messages.pop_back();
        scratchpad.clear();
    }
    // The scratchpad holds 8-bit text.
    if (character > 0xFF) return;
    // Full means the narrower of the screen width and 24.
    const bool room = static_cast<int>(scratchpad.size()) < std::min(columns, CDU_COLUMNS);
    // Minus toggles a trailing sign: "12-" becomes "12+", then "12-" again; otherwise it appends a
    // minus if there is room, and on an empty scratchpad it falls through to the plain append.
    if (character == u'-' && !scratchpad.empty()) {
        char& last = scratchpad.back();
        if (last == '-')
            last = '+';
        else if (last == '+')
            last = '-';
        else if (room)
            scratchpad += '-';
        return;
    }
    // A character past the width is dropped silently.
    if (room) scratchpad += static_cast<char>(character);
}

void Fms::pressKey(std::int32_t key) {
    if (!powered || key < 0 || key >= CDU_KEY_COUNT) return;
    switch (key) {
        // These keys set page directly and skip showPage's setup, so the approach gross-weight
        // reset that showPage does is repeated here.
        case KEY_INIT_REF:
            if (inFlight && modPerf.isDataComplete()) {
                approachRef.grossWeight = 0.0;
                approachRef.grossWeightEntered = 0;
                page = PAGE_APPROACH_REF;
            } else {
                page = PAGE_PERF_INIT;
            }
            break;
        case KEY_RTE: showPage(PAGE_RTE, 1); break;
        case KEY_CLB:
            // CRZ CLB only while in cruise with a cruise climb active; likewise CRZ DES below.
            page = modPerf.cruisePhase && modPerf.cruiseClimbActive ? PAGE_CRZ_CLB : PAGE_CLB;
            break;
        case KEY_CRZ: page = PAGE_CRZ; break;
        case KEY_DES:
            page = modPerf.cruisePhase && modPerf.cruiseDescentActive ? PAGE_CRZ_DES : PAGE_DES;
            break;
        case KEY_DIR_INTC:
            // Without an active route the alert posts and the page stays.
            if (!route.routeActive) {
                postMessage("NO ACTIVE ROUTE", MESSAGE_ALERT);
                break;
            }
            showPage(PAGE_RTE_LEGS, 1);
            // Set after showPage, since showPage clears the legs modes on entry.
            route.dirIntcMode = 1;
            break;
        case KEY_LEGS: showPage(PAGE_RTE_LEGS, 1); break;
        case KEY_DEP_ARR: page = PAGE_DEP_ARR_INDEX; break;
        case KEY_HOLD:
            // With no holds in the modified plan, HOLD opens LEGS in hold-at mode; otherwise it
            // opens the hold page.
            holdList.collect(route.modFpl);
            if (holdList.count == 0) {
                showPage(PAGE_RTE_LEGS, 1);
                route.holdAtMode = 1;
            } else {
                showPage(PAGE_RTE_HOLD, 1);
            }
            break;
        case KEY_PROG: showPage(PAGE_PROGRESS, 1); break;
        case KEY_N1_LIMIT: page = PAGE_N1_LIMIT; break;
        case KEY_FIX: showPage(PAGE_FIX_INFO, 1); break;
        case KEY_DEL:
            // The first DEL puts DELETE in the scratchpad; a second DEL while it shows goes to the
            // page like a line-select key.
            if (isScratchpadDelete())
                dispatchToPage(key);
            else
                scratchpad = SCRATCHPAD_DELETE;
            break;
        case KEY_CLR:
            // Order: a shown message, then a whole DELETE, then the last character. With "ABC"
            // typed over an advisory, the advisory is hidden, so CLR takes the C.
            if (!messages.empty() && (scratchpad.empty() || messages.back().kind == MESSAGE_ENTRY_ERROR))
                popMessage();
            else if (isScratchpadDelete())
                scratchpad.clear();
            else if (!scratchpad.empty())
                scratchpad.pop_back();
            break;
        default:  // line-select keys, EXEC, PREV PAGE, NEXT PAGE
            // Line-select keys, EXEC and the page keys.
            dispatchToPage(key);
            break;
    }
    // Any key may have edited a plan's legs.
    route.modFpl.legsChanged();
    route.actFpl.legsChanged();
}

void Fms::dispatchToPage(std::int32_t key) {
    // Read before the handler, which may clear the scratchpad.
    const bool wasDelete = isScratchpadDelete();
    bool used = false;
    if (isPageId(page)) {
        const CduPageEntry& entry = CDU_PAGE_TABLE[page];
        if (entry.handleKey) used = (this->*entry.handleKey)(key);
    }
    if (used) return;
    // A DELETE the page did not use becomes an entry error.
    if (wasDelete) postMessage("INVALID DELETE", MESSAGE_ENTRY_ERROR);
    // EXEC lit for a position shift or takeoff change is its page's to run.
    if (key == KEY_EXEC && isExecLit() && route.modPending) executeModification();
}

bool Fms::isExecLit() {
    if (!powered) return false;
    // On POS page 3 and TAKEOFF REF page 1 the light shows that page's own pending change, not the
    // route modification.
    if (page == PAGE_POS && fmsPosition.posPage == 3) return fmsPosition.shiftPending != 0;
    if (page == PAGE_TAKEOFF_REF && takeoffData.page == 1) return takeoffData.execPending != 0;
    return route.modPending != 0;
}

bool Fms::onKeyDown(Aircraft*, int key, bool, bool ctrl) {
    // Returning false leaves the key to other handlers; Ctrl combinations always pass through.
    if (!keyboardMode || ctrl) return false;
    // The codes of digits and capital letters are their characters.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == VK_SPACE)
        enterChar(static_cast<char16_t>(key));
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        enterChar(static_cast<char16_t>(u'0' + (key - VK_NUMPAD0)));
    else if (key == VK_ADD || key == VK_SUBTRACT || key == VK_OEM_PLUS || key == VK_OEM_MINUS)
        enterChar(u'-');
    else if (key == VK_DECIMAL || key == VK_OEM_PERIOD)
        enterChar(u'.');
    else if (key == VK_DIVIDE || key == VK_OEM_2)
        enterChar(u'/');
    else if (key == VK_BACK)
        pressKey(KEY_CLR);
    else if (key >= VK_F1 && key <= VK_F12)
        pressKey(KEY_1L + (key - VK_F1));
    else if (key == VK_PRIOR)
        pressKey(KEY_PREV_PAGE);
    else if (key == VK_NEXT)
        pressKey(KEY_NEXT_PAGE);
    else if (key == VK_DELETE)
        pressKey(KEY_DEL);
    else
        return false;
    return true;
}

// ---- Pages --------------------------------------------------------------

void Fms::showPage(std::int32_t newPage, std::int32_t subPage) {
    // Each page keeps its own sub-page number, set here before the page switches.
    switch (newPage) {
        case PAGE_IDENT: checkNavDatabaseCycle(); break;
        case PAGE_SELECT_DESIRED_WPT: selectWaypointList.page = subPage; break;
        case PAGE_NAV_OPTIONS: navOptions.page = subPage; break;
        case PAGE_POS:
            fmsPosition.posPage = subPage;
            fmsPosition.irsHeading = -1.0;
            break;
        case PAGE_RTE:
            // On RTE page 1 with no origin entered, the POS INIT reference waypoint is offered as
            // a prompt, which shows in the empty scratchpad and goes at the first typed character.
            if (subPage == 1 && route.modFpl.org.kind == WAYPOINT_NONE && posInitRefWpt.kind != WAYPOINT_NONE)
                postMessage(posInitRefWpt.ident, MESSAGE_PROMPT);
            route.routePage = subPage;
            break;
        case PAGE_RTE_LEGS:
            // Entering LEGS ends any DIR INTC or hold-at mode.
            route.clearLegsModes();
            route.legsPage = subPage;
            break;
        case PAGE_RTE_DATA: route.routeDataPage = subPage; break;
        case PAGE_TAKEOFF_REF:
            // Speeds are computed before the page is first drawn.
            computeTakeoffSpeeds();
            takeoffData.page = subPage;
            break;
        case PAGE_RTE_HOLD: holdList.page = subPage; break;
        case PAGE_APPROACH_REF:
            approachRef.grossWeight = 0.0;
            approachRef.grossWeightEntered = 0;
            break;
        case PAGE_PROGRESS: route.progressPage = subPage; break;
        case PAGE_DEPARTURES: modPerf.departuresPage = subPage; break;
        case PAGE_ARRIVALS: modPerf.arrivalsPage = subPage; break;
        case PAGE_FIX_INFO: fixInfo.page = subPage; break;
        default: break;
    }
    page = newPage;
}

void Fms::renderPage() {
    clearScreen();
    drawScratchpadLine();
    renderCurrentPage();
}

void Fms::renderCurrentPage() {
    // An unknown page or one without a renderer leaves only the scratchpad row.
    if (!isPageId(page)) return;
    const CduPageEntry& entry = CDU_PAGE_TABLE[page];
    if (entry.render) (this->*entry.render)();
}

// ---- The gauges' interface ------------------------------------------------

DisplayPos* Fms::getScreen() { return cduScreen; }
bool Fms::hasMessage() { return !messages.empty(); }
float Fms::getN1Limit2() { return thrustLimits.n1Limit2; }
float Fms::getN1Limit1() { return thrustLimits.n1Limit1; }
const char* Fms::thrustModeLabel() { return thrustLimits.modeLabel(); }
std::int32_t Fms::getThrustMode() { return thrustLimits.mode; }
bool Fms::isMsgLit() { return msgLight != 0; }
void Fms::clearMsgLight() { msgLight = false; }
// Indexes outside 0 to 4 read the nearest end.
float Fms::getSpeedBug(std::int32_t index) { return speedBugs[std::clamp(index, 0, 4)]; }
bool Fms::isKeyboardMode() { return keyboardMode; }
// Returns the new state.
bool Fms::toggleKeyboardMode() {
    keyboardMode = !keyboardMode;
    return keyboardMode;
}
