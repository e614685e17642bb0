// The MCP hardware link: a unit of product 0x60 or 0x64 on the device kit.
// Its knobs and buttons work the MCP; its displays and lamps show it.
//
// The kit hands each report over on its own thread. The callback only stores
// the report, adds the knob detents and queues the button and switch word;
// the next update carries the presses out in order on the simulator's thread
// (where every other MCP operation runs), then applies the detents.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "platform/gfdev/GfDev.h"

using namespace platform::gfdev;

namespace {

// Each queued button word is tagged with one of these ids, and applyQueuedMcpInput decodes it as a
// 0x60 word only for PRODUCT_MCP; any other tag goes to the 0x64 decoder.
constexpr int PRODUCT_MCP = 0x60;
constexpr int PRODUCT_MCP2 = 0x64;
// Any nonzero kitOpenResult makes the start, input and update paths return early, so storing this
// after closing leaves the link inert until openMcpKit succeeds again.
constexpr std::int32_t KIT_CLOSED = 12;

// The autopilot the kit's callback reaches, set while the link is started.
std::atomic<Autopilot*> linkedAutopilot{nullptr};

// Runs on the kit's thread and loads the link once, so a close that clears it in the meantime
// still leaves one consistent pointer; with no autopilot linked the report is answered with 0, not
// handled.
std::int32_t kitCallback(std::int32_t kind, std::uint16_t unit, const void* report) {
    Autopilot* ap = linkedAutopilot.load();
    return ap ? ap->mcpInputCallback(kind, unit, report) : 0;
}

// More than `beyond` detents in one tick: the knob turns `factor` times as far.
int accelerated(int n, int beyond, int factor) { return std::abs(n) > beyond ? n * factor : n; }

// The pattern must take exactly one double; snprintf cuts anything past 31 characters instead of
// overrunning the buffer.
std::string formatWindow(const char* pattern, double value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The pattern must take exactly one int, e.g. "%03d" with course 7 gives "007".
std::string formatInt(const char* pattern, int value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The pattern takes the sign as a char and then the magnitude, e.g. "%c%4.0f" with -1500 gives
// "-1500" and with 700 gives "  700".
std::string signedValue(const char* pattern, float value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value < 0 ? '-' : ' ', double(std::fabs(value)));
    return text;
}

// Bit positions in the 0x60 unit's button byte, read by applyMcp60Word from bit 0 upward.
enum Mcp60Button : int {
    MCP_LNAV, MCP_HDG_SEL, MCP_SPEED, MCP_CO, MCP_LVL_CHG, MCP_APP, MCP_VNAV, MCP_CMD,
};

}  // namespace

// mcp60Count is recounted only when no 0x64 unit is found, and startMcpLink prefers the 0x64 unit,
// so that unit wins whenever both kinds are present.
void Autopilot::openMcpKit() {
    const auto lock = locked();
    if (kitOpenResult == 0 && (mcp60Count > 0 || mcp64Count > 0)) return;
    // Open without units: closed first, so the kit's thread is never left behind.
    if (kitOpenResult == 0) gfDevClose();
    // Detents left over from a session that is being reopened are dropped, so they never move the
    // MCP afterwards.
    pendingCourse1 = pendingHeading = pendingSpeed = pendingVerticalSpeed = pendingAltitude = pendingCourse2 = 0;
    kitOpenResult = gfDevOpen(nullptr);
    mcp64Count = gfDevCountMcp2();
    if (mcp64Count == 0) mcp60Count = gfDevCountMcp();
}

// Must follow an openMcpKit that returned 0. The autopilot is linked before the callback is
// registered, so the very first report already finds it; the single read then loads the unit's
// current knob and button state into the controls.
void Autopilot::startMcpLink() {
    const auto lock = locked();
    if (kitOpenResult != 0) return;
    if (mcp64Count > 0) {
        linkedAutopilot.store(this);
        gfDevSetInputCallback(kitCallback);
        Mcp64Controls& c = mcp64Controls;
        gfDevReadMcp2(0, &c.knobs[0], &c.knobs[1], &c.knobs[2], &c.knobs[3], &c.knobs[4], &c.knobs[5], &c.buttons);
    } else if (mcp60Count > 0) {
        linkedAutopilot.store(this);
        gfDevSetInputCallback(kitCallback);
        Mcp60Controls& c = mcp60Controls;
        gfDevReadMcp(0, &c.knobs[0], &c.knobs[1], &c.knobs[2], &c.knobs[3], &c.knobs[4], &c.buttons, &c.switches);
    }
}

// Blanks every window and lamp on both products, whichever is present, then closes the kit.
void Autopilot::closeMcpKit() {
    // Not under mcpLock: closing waits for the kit's thread, whose callback may
    // be waiting for the lock.
    if (kitOpenResult != 0) return;
    if (mcp64Count > 0) gfDevRaiseInputPriority();
    for (auto write : {gfDevWriteMcpCourse, gfDevWriteMcpHeading, gfDevWriteMcpSpeed, gfDevWriteMcpVerticalSpeed,
                       gfDevWriteMcpAltitude})
        write(0, "");
    gfDevWriteMcp(0, 0);
    for (auto write : {gfDevWriteMcp2Course1, gfDevWriteMcp2Speed, gfDevWriteMcp2Heading, gfDevWriteMcp2Altitude,
                       gfDevWriteMcp2VerticalSpeed, gfDevWriteMcp2Course2})
        write(0, "");
    gfDevWriteMcp2(0, 0);
    gfDevClose();
    Autopilot* self = this;
    // Clears the link only while it still names this autopilot, so one linked by another instance
    // is left in place.
    linkedAutopilot.compare_exchange_strong(self, nullptr);
    kitOpenResult = KIT_CLOSED;
}

// The raw report is copied over the controls struct, so its layout must match that struct; returns
// 1 when the report was taken and 0 for a null report, a unit other than 0 or another report kind.
std::int32_t Autopilot::mcpInputCallback(std::int32_t kind, std::uint16_t unit, const void* report) {
    const auto lock = locked();
    if (!report || unit != 0) return 0;
    if (kind == REPORT_MCP2) {
        std::memcpy(&mcp64Controls, report, sizeof mcp64Controls);
        applyMcp64Input();
        return 1;
    }
    if (kind == REPORT_MCP) {
        std::memcpy(&mcp60Controls, report, sizeof mcp60Controls);
        applyMcp60Input();
        return 1;
    }
    return 0;
}

// Bounded so reports that arrive faster than updates cannot grow the queue without limit; words
// past the limit are only counted, and applyQueuedMcpInput logs the count.
void Autopilot::queueMcpInput(int product, std::uint32_t word) {
    if (mcpInputQueue.size() >= MCP_INPUT_QUEUE_SIZE) {
        ++mcpInputDropped;
        return;
    }
    mcpInputQueue.push_back({product, word});
}

void Autopilot::applyMcp60Input() {
    const auto lock = locked();
    // While the MCP is dark, the kit is closed or no 0x60 unit exists, turns and presses are
    // thrown away rather than stored.
    if (mcpDark || kitOpenResult != 0 || mcp60Count <= 0) return;
    const Mcp60Controls& c = mcp60Controls;
    // Knob order differs between the two products, so each reader maps its own indices onto the
    // pending counts.
    pendingCourse1 += c.knobs[0];
    pendingHeading += c.knobs[1];
    pendingSpeed += c.knobs[2];
    pendingVerticalSpeed += c.knobs[3];
    pendingAltitude += c.knobs[4];
    // Buttons fill the low byte and the switch byte starts at bit 8, whose lowest bit
    // applyMcp60Word reads as the disengage bar.
    queueMcpInput(PRODUCT_MCP, std::uint32_t(c.buttons) | std::uint32_t(c.switches) << 8);
}

void Autopilot::applyMcp64Input() {
    const auto lock = locked();
    if (mcpDark || kitOpenResult != 0 || mcp64Count <= 0) return;
    const Mcp64Controls& c = mcp64Controls;
    pendingCourse1 += c.knobs[0];
    pendingSpeed += c.knobs[1];
    pendingHeading += c.knobs[2];
    pendingAltitude += c.knobs[3];
    pendingVerticalSpeed += c.knobs[4];
    pendingCourse2 += c.knobs[5];
    queueMcpInput(PRODUCT_MCP2, c.buttons);
}

// Every set bit counts as a press, handled from LNAV up to CMD, so two buttons in one report act
// in that order.
void Autopilot::applyMcp60Word(std::uint32_t word) {
    const std::uint8_t buttons = std::uint8_t(word);
    for (int bit = 0; bit < 8; ++bit) {
        if (!(buttons & (1u << bit))) continue;
        switch (bit) {
            case MCP_LNAV: pressLnav(); break;
            case MCP_HDG_SEL: pressHdgSel(); break;
            case MCP_SPEED: pressSpeed(); break;
            case MCP_CO: toggleIasMach(); break;
            case MCP_LVL_CHG: pressLvlChg(); break;
            case MCP_APP: pressApp(); break;
            case MCP_VNAV: pressVnav(); break;
            case MCP_CMD: toggleAutopilot(); break;
            default: break;
        }
    }
    // The bar acts on the switch's edge: moving down toggles it once, moving up only clears
    // disengageBarDown, so a switch held down does not toggle on every report.
    const bool barSwitch = (word >> 8) & 1;
    if (barSwitch && !disengageBarDown)
        toggleDisengageBar();
    else if (!barSwitch && disengageBarDown)
        disengageBarDown = false;
}

// Bits 4, 14 and 23 are switch positions compared with the current A/T arm and flight director
// states, so a toggle fires only on a mismatch; e.g. bit 4 set while atArmed is false arms once,
// and later reports with bit 4 still set do nothing.
void Autopilot::applyMcp64Word(std::uint32_t w) {
    auto on = [w](int bit) { return ((w >> bit) & 1u) != 0; };
    if (on(0)) pressVnav();
    if (on(1)) pressLnav();
    // Each channel's CMD and CWS buttons toggle between that mode and off; pressing CWS A while
    // CMD A is engaged selects CWS.
    if (on(2)) setApA(apA == CHANNEL_CMD ? CHANNEL_OFF : CHANNEL_CMD);
    if (on(3)) setApB(apB == CHANNEL_CMD ? CHANNEL_OFF : CHANNEL_CMD);
    if (on(4) != bool(atArmed)) toggleAtArm();
    if (on(5)) toggleIasMach();
    if (on(7)) pressVorLoc();
    if (on(9)) setApA(apA == CHANNEL_CWS ? CHANNEL_OFF : CHANNEL_CWS);
    if (on(10)) setApB(apB == CHANNEL_CWS ? CHANNEL_OFF : CHANNEL_CWS);
    if (on(14) != bool(fd1On)) toggleFd1();
    if (on(15)) pressN1();
    if (on(16)) pressSpeed();
    if (on(17)) pressLvlChg();
    if (on(18)) pressHdgSel();
    if (on(19)) pressApp();
    if (on(20)) pressAltHold();
    if (on(21)) pressVs();
    if (on(22) && !disengageBarDown)
        toggleDisengageBar();
    else if (!on(22) && disengageBarDown)
        disengageBarDown = false;
    if (on(23) != bool(fd2On)) toggleFd2();
}

// Runs on the simulator's thread, called from the update functions while they hold the lock.
void Autopilot::applyQueuedMcpInput() {
    if (mcpInputDropped > 0) {
        aircraft->log("MCP: " + std::to_string(mcpInputDropped) + " reports' buttons dropped, the queue was full");
        mcpInputDropped = 0;
    }
    // A press may reach back into the queue's owner: take the queue first.
    std::vector<McpInput> inputs;
    inputs.swap(mcpInputQueue);
    // Words are applied in arrival order, so presses across several reports keep their sequence.
    for (const McpInput& input : inputs) {
        if (input.product == PRODUCT_MCP)
            applyMcp60Word(input.word);
        else
            applyMcp64Word(input.word);
    }
}

// Detents summed since the last update are applied once, with acceleration: 5 heading detents
// exceed 3 and turn the heading 15 degrees, 3 detents turn it 3. Every count is zeroed even when
// not applied, so course 2 detents are dropped on the 0x60 path.
void Autopilot::applyMcpKnobs(bool withCourse2) {
    if (pendingCourse1 != 0) adjustNavCourse(aircraft, 1, accelerated(pendingCourse1, 3, 3));
    pendingCourse1 = 0;
    if (withCourse2 && pendingCourse2 != 0) adjustNavCourse(aircraft, 2, accelerated(pendingCourse2, 3, 3));
    pendingCourse2 = 0;
    if (pendingHeading != 0) adjustHeading(float(accelerated(pendingHeading, 3, 3)));
    pendingHeading = 0;
    if (pendingSpeed != 0) {
        // Each Mach detent is 0.01, doubled beyond 2 detents: 3 detents add 0.06.
        if (machSelected)
            adjustMach(0.01f * float(accelerated(pendingSpeed, 2, 2)));
        else
            adjustIas(accelerated(pendingSpeed, 3, 3));
    }
    pendingSpeed = 0;
    if (pendingVerticalSpeed != 0) {
        // Stepped one detent at a time so each step size is picked from the value the previous
        // step left; beyond 3 detents each counts four times, so 4 detents make 16 steps.
        const int n = accelerated(pendingVerticalSpeed, 3, 4);
        for (int i = 0; i < std::abs(n); ++i) adjustVerticalSpeed(verticalSpeedKeyStep(mcpVerticalSpeed, n > 0, false));
    }
    pendingVerticalSpeed = 0;
    // Each altitude detent is 100 ft: 2 detents add 200 ft, 4 add 1200 ft.
    if (pendingAltitude != 0) adjustAltitude(accelerated(pendingAltitude, 3, 3) * 100);
    pendingAltitude = 0;
}

// A closed speed window shows three blanks; Mach shows hundredths after a point, e.g. 0.78 gives
// ".78".
std::string Autopilot::mcpSpeedText() {
    if (!isSpeedWindowOpen()) return "   ";
    if (machSelected) return formatWindow(".%2.0f", double(mcpMach) * 100);
    return formatWindow("%3.0f", mcpIas);
}

void Autopilot::updateMcp60() {
    const auto lock = locked();
    if (kitOpenResult != 0 || mcp60Count <= 0) return;
    if (mcpDark) {
        // Presses queued while dark are discarded rather than carried out once the MCP lights
        // again.
        mcpInputQueue.clear();
        for (auto write : {gfDevWriteMcpCourse, gfDevWriteMcpHeading, gfDevWriteMcpSpeed, gfDevWriteMcpVerticalSpeed,
                           gfDevWriteMcpAltitude})
            write(0, "");
        gfDevWriteMcp(0, 0);
        return;
    }
    // Input is applied before anything is drawn, so the windows show this update's presses and
    // turns.
    applyQueuedMcpInput();
    applyMcpKnobs(false);

    gfDevWriteMcpCourse(0, formatInt("%03d", navCourse(aircraft, 1)).c_str());
    gfDevWriteMcpHeading(0, formatWindow("%03.0f", mcpHeading).c_str());
    gfDevWriteMcpSpeed(0, mcpSpeedText().c_str());
    std::string vs = "      ";
    // The vertical speed window stays blank outside VS mode.
    if (pitchMode == PITCH_VS) vs = mcpVerticalSpeed == 0 ? "  0000" : signedValue(" %c%4.0f", mcpVerticalSpeed);
    gfDevWriteMcpVerticalSpeed(0, vs.c_str());
    // Above 9999 ft the figure fills six columns; below, two blanks and four zero-padded digits,
    // e.g. 900 gives "  0900".
    gfDevWriteMcpAltitude(0, formatWindow(mcpAltitude > 9999 ? "%6.0f" : "  %04.0f", mcpAltitude).c_str());

    // Lamp bits follow the Mcp60Button order; bit 3, the changeover button, is never lit.
    std::uint8_t lamps = 0;
    if (rollMode == ROLL_LNAV) lamps |= 1u << 0;
    if (rollMode == ROLL_HDG_SEL) lamps |= 1u << 1;
    if (atMode == AT_MCP_SPD) lamps |= 1u << 2;
    if (pitchMode == PITCH_LVL_CHG) lamps |= 1u << 4;
    if (armedPitchMode == ARMED_GS || armedPitchMode == ARMED_GS_AND_VS) lamps |= 1u << 5;
    if (pitchMode == PITCH_VNAV) lamps |= 1u << 6;
    if (cmdEngaged()) lamps |= 1u << 7;
    gfDevWriteMcp(0, lamps);
}

void Autopilot::updateMcp64() {
    const auto lock = locked();
    // Nothing is written or applied until the first update has finished.
    if (kitOpenResult != 0 || mcp64Count <= 0 || !firstUpdateDone) return;
    // Course 1, course 2, heading, speed, vertical speed, altitude.
    std::string text[6];
    std::uint32_t mask = 0;
    if (mcpDark) {
        mcpInputQueue.clear();
    } else {
        applyQueuedMcpInput();
        applyMcpKnobs(true);
        text[0] = formatInt("%03d", navCourse(aircraft, 1));
        text[1] = formatInt("%03d", navCourse(aircraft, 2));
        text[2] = formatWindow("%03.0f", mcpHeading);
        // The flag is shown for the first half of each 1000-unit period of getTime() and hidden
        // for the second.
        const bool flashOn = isSpeedWindowOpen() && aircraft->getTime() % 1000 < 500;
        // Overspeed takes precedence: "8 " is shown when both limits are set.
        const char* flag = flashOn && overspeedLimit ? "8 " : flashOn && underspeedLimit ? "A " : "  ";
        text[3] = flag + mcpSpeedText();
        text[4] = "     ";
        if (pitchMode == PITCH_VS) text[4] = mcpVerticalSpeed == 0 ? " 0000" : signedValue("%c%4.0f", mcpVerticalSpeed);
        text[5] = formatWindow(mcpAltitude > 9999 ? "%5.0f" : " %04.0f", mcpAltitude);

        // Index is the bit number in the 0x64 lamp mask, matching the button bits applyMcp64Word
        // reads; bits with no lamp stay false.
        const bool lamp[24] = {
            isVnavActive(), isLnavMode(), apA == CHANNEL_CMD, apB == CHANNEL_CMD, isAtArmed(), false, false,
            isVorLocOnly(), false, apA == CHANNEL_CWS, apB == CHANNEL_CWS, false, false, false,
            showsFdCommand1(), isN1Mode(), isMcpSpdAtMode(), isMcpSpdPitchMode(), isHdgSelMode(), isGsArmed(),
            isAltHoldMode(), isVsMode(), false, showsFdCommand2(),
        };
        for (int bit = 0; bit < 24; ++bit)
            if (lamp[bit]) mask |= 1u << bit;
    }

    using Write = void (*)(std::uint16_t, const char*);
    // Order matches text[], so writes[i] draws text[i].
    const Write writes[6] = {gfDevWriteMcp2Course1,  gfDevWriteMcp2Course2,       gfDevWriteMcp2Heading,
                             gfDevWriteMcp2Speed,    gfDevWriteMcp2VerticalSpeed, gfDevWriteMcp2Altitude};
    for (int i = 0; i < 6; ++i) {
        // Only changed windows are written; while dark every text stays empty, so each window is
        // blanked once and then left alone.
        if (text[i] == mcpDisplayText[i]) continue;
        writes[i](0, text[i].c_str());
        mcpDisplayText[i] = text[i];
    }
    // The lamp mask is written only when it changes, for the same reason.
    if (std::int32_t(mask) != mcpLightMask64) {
        gfDevWriteMcp2(0, mask);
        mcpLightMask64 = std::int32_t(mask);
    }
}
