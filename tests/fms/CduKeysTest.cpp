/*
 * Tests the FMS's CDU input layer through an FmsRig. It covers how posted messages stack, overlay
 * the scratchpad and drive the MSG light; how CLR, DEL, minus and typed characters edit the
 * scratchpad; which page each function key or showPage call opens; when EXEC is lit; and how host
 * keys reach the CDU in keyboard mode. The CduKeys fixture powers the rig on, so each TEST_F
 * starts on IDENT with an empty message stack. The tests set globals such as fmsPosition,
 * takeoffData, approachRef and navOptions directly and read results back through fms members and
 * the rig's scratchpad line.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/fms/FmsRig.h"

namespace {

// A powered FMC on IDENT with nothing on the message stack.
class CduKeys : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp skips the test body, so every case below may assume a powered FMC
    // on IDENT with no message before reading messages.back().
    void SetUp() override {
        rig.powerOn();
        ASSERT_TRUE(fms.powered);
        ASSERT_EQ(fms.page, PAGE_IDENT);
        ASSERT_FALSE(fms.hasMessage());
    }

    // rig is declared before fms so that the reference binds to a member of an already constructed
    // rig; members are initialised in declaration order.
    FmsRig rig;
    Fms& fms = rig.fms;
};

}  // namespace

// What a posted message does to each kind of scratchpad, and how CLR and
// typing treat it afterwards.
TEST_F(CduKeys, MessagesByKindAndScratchpad) {
    // For each row, pad is set before posting. padAfterPost and line are what the scratchpad holds
    // and what row 13 shows afterwards. The CLR path then checks padAfterClr and keptByClr, and
    // the typing path checks keptByTyping.
    struct Case {
        int kind;
        const char* pad;
        const char* padAfterPost;
        const char* line;  // row 13 after posting
        bool msgLit;
        const char* padAfterClr;
        bool keptByClr;
        bool keptByTyping;
    };
    // Each kind is tried with an empty pad, typed text and the DELETE marker. For example, kind 3
    // over ABC keeps the prompt hidden: row 13 still shows ABC, CLR trims it to AB, and the prompt
    // stays on the stack.
    const Case cases[] = {
        // Advisories and alerts clear the scratchpad; CLR then removes them.
        {0, "", "", "MSG", false, "", false, true},
        {0, "ABC", "", "MSG", false, "", false, true},
        {0, "DELETE", "", "MSG", false, "", false, true},
        {2, "", "", "MSG", true, "", false, true},
        {2, "ABC", "", "MSG", true, "", false, true},
        {2, "DELETE", "", "MSG", true, "", false, true},
        // An entry error overlays typed text; CLR and typing remove it first.
        {1, "", "", "MSG", false, "", false, false},
        {1, "ABC", "ABC", "MSG", false, "ABC", false, false},
        {1, "DELETE", "", "MSG", false, "", false, false},
        // A prompt waits under typed text; CLR edits the text, typing removes it.
        {3, "", "", "MSG", false, "", false, false},
        {3, "ABC", "ABC", "ABC", false, "AB", true, false},
        {3, "DELETE", "", "MSG", false, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", scratchpad '" + c.pad + "'");
        // Each row runs twice from the same start, because CLR and typing both consume the message
        // and only one outcome can be seen per run.
        for (int path = 0; path < 2; ++path) {
            // The stack and light are reset directly so that a leftover top message cannot make
            // the new post count as a repeat, and a leftover alert cannot keep MSG lit.
            fms.messages.clear();
            fms.msgLight = false;
            fms.setScratchpad(c.pad);
            fms.postMessage("MSG", c.kind);
            EXPECT_EQ(fms.scratchpad, c.padAfterPost);
            EXPECT_EQ(rig.scratchpadLine(), c.line);
            EXPECT_EQ(fms.isMsgLit(), c.msgLit);
            if (path == 0) {
                fms.pressKey(KEY_CLR);
                EXPECT_EQ(fms.scratchpad, c.padAfterClr) << "after CLR";
                EXPECT_EQ(fms.hasMessage(), c.keptByClr) << "after CLR";
                if (!c.keptByClr) {
                    EXPECT_FALSE(fms.isMsgLit()) << "no alert is left on top";
                }
            } else {
                // Every row expects exactly X afterwards. Over an entry error with ABC, the X
                // replaces the text rather than being appended to it.
                fms.enterChar(u'X');
                EXPECT_EQ(fms.hasMessage(), c.keptByTyping) << "after typing";
                // Typing over an entry error or a prompt starts a fresh scratchpad.
                EXPECT_EQ(fms.scratchpad, "X");
            }
        }
    }
}

TEST_F(CduKeys, TheTopIsNeverRepeatedAndTheStackIsBounded) {
    // The second post matches the top text, so it is not pushed even as an alert; the kept
    // advisory leaves MSG dark.
    fms.postMessage("ONE", MESSAGE_ADVISORY);
    fms.postMessage("ONE", MESSAGE_ALERT);
    EXPECT_EQ(fms.messages.size(), 1u) << "the same text on top is not pushed, whatever its kind";
    EXPECT_FALSE(fms.isMsgLit());

    // Two conditions posting in turn every tick.
    for (int i = 0; i < 1000; ++i) fms.postMessage(i % 2 ? "TWO" : "THREE", MESSAGE_ADVISORY);
    // Alternating texts never repeat the top, so only the MAX_MESSAGES bound keeps the stack from
    // growing by evicting from the front. Since i = 999 is odd, TWO is posted last.
    EXPECT_EQ(fms.messages.size(), Fms::MAX_MESSAGES);
    EXPECT_EQ(fms.messages.back().text, "TWO");
    EXPECT_EQ(fms.messages.front().text, "THREE") << "the oldest went first";
}

// After CLR removes the upper alert, the lower alert is on top and keeps the light; the second CLR
// empties the stack and turns it off.
TEST_F(CduKeys, AnAlertUnderAnotherKeepsTheMsgLight) {
    fms.postMessage("LOWER ALERT", MESSAGE_ALERT);
    fms.postMessage("UPPER ALERT", MESSAGE_ALERT);
    fms.pressKey(KEY_CLR);
    EXPECT_TRUE(fms.isMsgLit()) << "an alert is still on top";
    fms.pressKey(KEY_CLR);
    EXPECT_FALSE(fms.isMsgLit());

    // Once CLR removes the alert, the entry error is on top; MSG goes dark although a message
    // remains.
    fms.postMessage("ENTRY", MESSAGE_ENTRY_ERROR);
    fms.postMessage("ALERT", MESSAGE_ALERT);
    fms.pressKey(KEY_CLR);
    EXPECT_FALSE(fms.isMsgLit()) << "an entry error is below";
    EXPECT_EQ(fms.messages.back().text, "ENTRY");

    // clearMsgLight turns off only the light and leaves the stack, so the alert can still be read.
    fms.postMessage("ALERT", MESSAGE_ALERT);
    fms.clearMsgLight();
    EXPECT_FALSE(fms.isMsgLit());
    EXPECT_TRUE(fms.hasMessage());
}

// A message whose cause has ended goes wherever it stands in the stack, not
// only from the top; the light stays while an alert is left to read.
TEST_F(CduKeys, RemoveAndDropTakeTheirOwnMessageWhereverItStands) {
    // The alert is posted before typing, and per the first test typing does not remove an alert,
    // so KAB is typed while the alert stands.
    fms.postMessage("ENTER IRS POSITION", MESSAGE_ALERT);
    rig.type("KAB");
    ASSERT_EQ(fms.scratchpad, "KAB");
    // removeMessage needs both text and kind to match, so asking for an advisory leaves the alert
    // in place.
    fms.removeMessage("ENTER IRS POSITION", MESSAGE_ADVISORY);
    EXPECT_TRUE(fms.hasMessage()) << "another kind is not removed";
    fms.removeMessage("ENTER IRS POSITION", MESSAGE_ALERT);
    EXPECT_FALSE(fms.hasMessage());
    EXPECT_EQ(fms.scratchpad, "KAB") << "the pilot's typing stays";
    EXPECT_FALSE(fms.isMsgLit());

    // dropMessage matches by text alone. Dropping ON TOP uncovers the alert, which lights MSG
    // again; dropping BELOW removes it from under ON TOP, and with no alert left the light goes
    // out.
    fms.postMessage("BELOW", MESSAGE_ALERT);
    fms.postMessage("ON TOP", MESSAGE_ADVISORY);
    fms.dropMessage("ON TOP");
    EXPECT_EQ(fms.messages.back().text, "BELOW");
    EXPECT_TRUE(fms.isMsgLit()) << "the alert below keeps the light";
    fms.postMessage("ON TOP", MESSAGE_ADVISORY);
    fms.dropMessage("BELOW");
    ASSERT_EQ(fms.messages.size(), 1u) << "a covered message is dropped too";
    EXPECT_EQ(fms.messages.back().text, "ON TOP");
    EXPECT_FALSE(fms.isMsgLit()) << "no alert is left to read";
    fms.dropMessage("ON TOP");
    EXPECT_FALSE(fms.hasMessage());

    // Each row posts its stack bottom first, drops one text, then compares the survivors (joined
    // bottom first with spaces) and the light.
    struct Row {
        std::vector<std::pair<const char*, std::int32_t>> stack;  // bottom first
        const char* dropped;
        const char* left;  // bottom first
        bool lit;
        const char* why;
    } rows[] = {
        {{{"A", MESSAGE_ALERT}, {"B", MESSAGE_ADVISORY}, {"C", MESSAGE_ADVISORY}}, "B", "A C", true,
         "the covered alert keeps the light"},
        {{{"A", MESSAGE_ALERT}, {"B", MESSAGE_ADVISORY}, {"A", MESSAGE_ALERT}, {"C", MESSAGE_ADVISORY}}, "A", "B C",
         false, "every copy goes, and with the last alert the light"},
        {{{"A", MESSAGE_ADVISORY}, {"B", MESSAGE_ALERT}}, "A", "B", true, "the top alert keeps the light"},
        {{{"A", MESSAGE_ADVISORY}, {"B", MESSAGE_ADVISORY}}, "X", "A B", false, "a text not there changes nothing"},
    };
    for (const Row& r : rows) {
        // The reset happens per row so that an alert from the previous row cannot keep MSG lit.
        fms.messages.clear();
        fms.clearMsgLight();
        // No row repeats the current top while posting, so the stack is built exactly as listed.
        // In the second row A is pushed twice, and both copies must go.
        for (const auto& [text, kind] : r.stack) fms.postMessage(text, kind);
        fms.dropMessage(r.dropped);
        std::string left;
        for (const CduMessage& m : fms.messages) left += (left.empty() ? "" : " ") + m.text;
        EXPECT_EQ(left, r.left) << r.why;
        EXPECT_EQ(fms.isMsgLit(), r.lit) << r.why;
    }
}

// Minus on a trailing sign flips it instead of appending, so three presses after ABC give -, +, -
// in turn.
TEST_F(CduKeys, MinusTogglesAndTheScratchpadHoldsTwentyFourCharacters) {
    rig.type("ABC");
    std::string seen;
    for (int i = 0; i < 3; ++i) {
        fms.enterChar(u'-');
        seen += fms.scratchpad + " ";
    }
    EXPECT_EQ(seen, "ABC- ABC+ ABC- ");

    fms.setScratchpad("");
    // At 24 characters a new letter or minus is refused. Flipping an existing trailing sign needs
    // no room, so it still works.
    rig.type("ABCDEFGHIJKLMNOPQRSTUVWX");
    ASSERT_EQ(fms.scratchpad.size(), 24u);
    fms.enterChar(u'Y');
    EXPECT_EQ(fms.scratchpad, "ABCDEFGHIJKLMNOPQRSTUVWX") << "the 25th character is dropped";
    fms.enterChar(u'-');
    EXPECT_EQ(fms.scratchpad, "ABCDEFGHIJKLMNOPQRSTUVWX") << "no room for a minus after a letter";
    fms.setScratchpad("ABCDEFGHIJKLMNOPQRSTUVW+");
    fms.enterChar(u'-');
    EXPECT_EQ(fms.scratchpad, "ABCDEFGHIJKLMNOPQRSTUVW-") << "a sign at the end still toggles";

    // On an empty scratchpad the minus is simply typed.
    fms.setScratchpad("");
    fms.enterChar(u'-');
    EXPECT_EQ(fms.scratchpad, "-");
}

// CLR takes one character from typed text but removes DELETE whole; on an empty pad it changes
// nothing.
TEST_F(CduKeys, DelAndClr) {
    rig.type("ABC");
    fms.pressKey(KEY_CLR);
    EXPECT_EQ(fms.scratchpad, "AB");
    fms.pressKey(KEY_DEL);
    EXPECT_EQ(fms.scratchpad, "DELETE") << "DEL replaces any other text";
    fms.pressKey(KEY_CLR);
    EXPECT_EQ(fms.scratchpad, "") << "CLR takes DELETE whole";
    fms.pressKey(KEY_CLR);
    EXPECT_EQ(fms.scratchpad, "");

    // A second DEL goes to the page, which does not use it.
    fms.pressKey(KEY_DEL);
    // The second DEL posts INVALID DELETE as an entry error. That error empties the DELETE marker
    // and shows on row 13 until CLR removes it.
    fms.pressKey(KEY_DEL);
    ASSERT_TRUE(fms.hasMessage());
    EXPECT_EQ(fms.messages.back().text, "INVALID DELETE");
    EXPECT_EQ(fms.messages.back().kind, MESSAGE_ENTRY_ERROR);
    EXPECT_EQ(rig.scratchpadLine(), "INVALID DELETE");
    EXPECT_EQ(fms.scratchpad, "") << "an entry error takes DELETE away";
    fms.pressKey(KEY_CLR);
    EXPECT_EQ(rig.scratchpadLine(), "");

    // So does any other page key while DELETE stands in the scratchpad.
    fms.messages.clear();
    // A line-select key pressed while DELETE stands also posts INVALID DELETE.
    fms.pressKey(KEY_DEL);
    fms.pressKey(KEY_1L);
    EXPECT_EQ(fms.messages.back().text, "INVALID DELETE");
}

// On POS with posPage 3, only shiftPending lights EXEC; on POS page 1, the route's modPending is
// shown instead.
TEST_F(CduKeys, ExecLightByPage) {
    fms.route.modPending = 1;
    EXPECT_TRUE(fms.isExecLit());
    fms.page = PAGE_POS;
    fmsPosition.posPage = 3;
    EXPECT_FALSE(fms.isExecLit()) << "POS SHIFT lights EXEC for a pending shift only";
    fmsPosition.shiftPending = 1;
    EXPECT_TRUE(fms.isExecLit());
    fmsPosition.posPage = 1;
    fmsPosition.shiftPending = 0;
    EXPECT_TRUE(fms.isExecLit()) << "POS INIT shows the route's EXEC";

    fms.route.modPending = 0;
    // modPending is cleared first so that only takeoffData.execPending on TAKEOFF REF page 1 can
    // light EXEC here.
    fms.page = PAGE_TAKEOFF_REF;
    takeoffData.page = 1;
    takeoffData.execPending = 1;
    EXPECT_TRUE(fms.isExecLit());
    // EXEC lit for the takeoff change is the page's: TAKEOFF REF runs the
    // position update, not a route modification.
    fms.pressKey(KEY_EXEC);
    EXPECT_FALSE(fms.isExecLit());
    EXPECT_FALSE(takeoffData.execPending);
    EXPECT_FALSE(fms.hasMessage());
    // On TAKEOFF REF page 2 the same pending flag does not light EXEC.
    takeoffData.execPending = 1;
    takeoffData.page = 2;
    EXPECT_FALSE(fms.isExecLit());

    // Even with a route modification pending, power off leaves EXEC dark.
    fms.route.modPending = 1;
    rig.powerOff();
    EXPECT_FALSE(fms.isExecLit()) << "dark without power";
}

TEST_F(CduKeys, FunctionKeysOpenTheirPages) {
    // On the ground, INIT REF opens PERF INIT.
    fms.pressKey(KEY_INIT_REF);
    EXPECT_EQ(fms.page, PAGE_PERF_INIT);
    fms.inFlight = true;
    fms.modPerf.zeroFuelWeight = 90000;
    fms.modPerf.reserves = 0;
    fms.modPerf.costIndex = 0;
    fms.modPerf.cruiseAltitude = 0;
    approachRef.grossWeight = 120000;
    approachRef.grossWeightEntered = 1;
    // Airborne with these perf fields set, INIT REF opens APPROACH REF and clears the gross weight
    // entered just before.
    fms.pressKey(KEY_INIT_REF);
    EXPECT_EQ(fms.page, PAGE_APPROACH_REF) << "in flight with complete performance data";
    EXPECT_EQ(approachRef.grossWeight, 0.0);
    EXPECT_EQ(approachRef.grossWeightEntered, 0);

    fms.pressKey(KEY_CLB);
    EXPECT_EQ(fms.page, PAGE_CLB);
    // CLB and DES switch to the cruise climb and cruise descent pages once cruisePhase is set
    // together with the matching active flag.
    fms.modPerf.cruisePhase = fms.modPerf.cruiseClimbActive = 1;
    fms.pressKey(KEY_CLB);
    EXPECT_EQ(fms.page, PAGE_CRZ_CLB);
    fms.pressKey(KEY_DES);
    EXPECT_EQ(fms.page, PAGE_DES);
    fms.modPerf.cruiseDescentActive = 1;
    fms.pressKey(KEY_DES);
    EXPECT_EQ(fms.page, PAGE_CRZ_DES);

    // Without an active route, DIR INTC stays on the current page and posts NO ACTIVE ROUTE, which
    // lights MSG.
    fms.pressKey(KEY_DIR_INTC);
    EXPECT_EQ(fms.page, PAGE_CRZ_DES) << "without an active route";
    EXPECT_EQ(fms.messages.back().text, "NO ACTIVE ROUTE");
    EXPECT_TRUE(fms.isMsgLit());
    // With a route active, DIR INTC opens LEGS at page 1 and swaps hold-at mode for
    // direct/intercept mode; HOLD then swaps them back.
    fms.route.routeActive = 1;
    fms.route.legsPage = 3;
    fms.route.holdAtMode = 1;
    fms.pressKey(KEY_DIR_INTC);
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);
    EXPECT_EQ(fms.route.legsPage, 1);
    EXPECT_TRUE(fms.route.dirIntcMode);
    EXPECT_FALSE(fms.route.holdAtMode);

    fms.pressKey(KEY_HOLD);
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS) << "no hold in the plan: HOLD AT";
    EXPECT_TRUE(fms.route.holdAtMode);
    EXPECT_FALSE(fms.route.dirIntcMode);

    // PROG and FIX reset their sub-page to 1 on opening.
    fms.route.progressPage = 2;
    fms.pressKey(KEY_PROG);
    EXPECT_EQ(fms.page, PAGE_PROGRESS);
    EXPECT_EQ(fms.route.progressPage, 1);
    fms.fixInfo.page = 2;
    fms.pressKey(KEY_FIX);
    EXPECT_EQ(fms.page, PAGE_FIX_INFO);
    EXPECT_EQ(fms.fixInfo.page, 1);

    // These keys open their page with no condition on state.
    const std::pair<int, int> direct[] = {{KEY_CRZ, PAGE_CRZ},
                                          {KEY_DEP_ARR, PAGE_DEP_ARR_INDEX},
                                          {KEY_N1_LIMIT, PAGE_N1_LIMIT},
                                          {KEY_LEGS, PAGE_RTE_LEGS},
                                          {KEY_RTE, PAGE_RTE}};
    for (auto [key, page] : direct) {
        fms.pressKey(key);
        EXPECT_EQ(fms.page, page) << "key " << key;
    }
}

// posInitRefWpt is set before RTE opens, so that RTE offers it as a KABC prompt while there is no
// origin.
TEST_F(CduKeys, ShowPageSetsTheSubPage) {
    posInitRefWpt.kind = WAYPOINT_AIRPORT;
    posInitRefWpt.ident = "KABC";
    fms.showPage(PAGE_RTE, 1);
    EXPECT_EQ(fms.page, PAGE_RTE);
    ASSERT_TRUE(fms.hasMessage()) << "without an origin, RTE offers POS INIT's reference";
    EXPECT_EQ(fms.messages.back().text, "KABC");
    EXPECT_EQ(fms.messages.back().kind, MESSAGE_PROMPT);

    // Opening POS page 2 stores the sub-page and resets irsHeading to -1.
    fmsPosition.irsHeading = 123.0;
    fms.showPage(PAGE_POS, 2);
    EXPECT_EQ(fmsPosition.posPage, 2);
    EXPECT_EQ(fmsPosition.irsHeading, -1.0);
    // Opening LEGS page 2 sets legsPage and ends any direct-to selection.
    fms.route.directToSelecting = 1;
    fms.showPage(PAGE_RTE_LEGS, 2);
    EXPECT_EQ(fms.route.legsPage, 2);
    EXPECT_FALSE(fms.route.directToSelecting);
    // For NAV OPTIONS and ARRIVALS, the sub-page goes into navOptions.page and
    // modPerf.arrivalsPage respectively.
    fms.showPage(PAGE_NAV_OPTIONS, 2);
    EXPECT_EQ(navOptions.page, 2);
    fms.showPage(PAGE_ARRIVALS, 3);
    EXPECT_EQ(fms.modPerf.arrivalsPage, 3);
    EXPECT_EQ(fms.page, PAGE_ARRIVALS);
}

TEST_F(CduKeys, KeysOutsideTheCduAndWithoutPowerDoNothing) {
    rig.type("AB");
    // Codes outside the CDU's key range change neither scratchpad, page nor messages.
    for (int key : {-1, 29, 40, 1000}) fms.pressKey(key);
    EXPECT_EQ(fms.scratchpad, "AB");
    EXPECT_EQ(fms.page, PAGE_IDENT);
    EXPECT_FALSE(fms.hasMessage());

    // Without power, typing, CLR and page keys are all ignored.
    rig.powerOff();
    fms.enterChar(u'C');
    fms.pressKey(KEY_CLR);
    fms.pressKey(KEY_RTE);
    EXPECT_EQ(fms.scratchpad, "AB");
    EXPECT_EQ(fms.page, PAGE_IDENT);
}

// getSpeedBug clamps its index to the five bugs written here: -3 reads bug 0 and 9 reads bug 4.
TEST_F(CduKeys, SpeedBugIndexIsClamped) {
    for (int i = 0; i < 5; ++i) fms.speedBugs[i] = 100.0f + float(i);
    EXPECT_EQ(fms.getSpeedBug(-3), 100.0f);
    EXPECT_EQ(fms.getSpeedBug(2), 102.0f);
    EXPECT_EQ(fms.getSpeedBug(9), 104.0f);
}

TEST_F(CduKeys, KeyboardMode) {
    // onKeyDown returns whether the FMS took the key. The fourth argument is Ctrl, which is
    // refused; the third is Shift, which is ignored.
    EXPECT_FALSE(fms.onKeyDown(rig.aircraft, 'A', false, false)) << "off: the key goes on";
    EXPECT_TRUE(fms.toggleKeyboardMode());
    EXPECT_TRUE(fms.isKeyboardMode());
    EXPECT_FALSE(fms.onKeyDown(rig.aircraft, 'A', false, true)) << "Ctrl+A is not taken";
    EXPECT_TRUE(fms.onKeyDown(rig.aircraft, 'A', true, false)) << "Shift is not looked at";
    EXPECT_EQ(fms.scratchpad, "A");

    struct Typed {
        int key;
        char typed;
    };
    // Each host code is expected to type the character in its second column.
    const Typed typed[] = {{'7', '7'}, {' ', ' '}, {0x63, '3'}, {0x6B, '-'}, {0xBB, '+'}, {0x6E, '.'},
                           {0xBE, '.'}, {0x6F, '/'}, {0xBF, '/'}, {'Z', 'Z'}};
    // Traced through the table: A, 7, space and 3 are appended, then the minus key adds '-', and
    // the plus key's minus flips it to '+'. After that come '.', '.', '/', '/' and Z, giving "A7
    // 3+..//Z".
    std::string expected = "A";
    for (const Typed& t : typed) {
        EXPECT_TRUE(fms.onKeyDown(rig.aircraft, t.key, false, false)) << t.key;
        // The plus key types a minus, which turns the minus before it into a plus.
        if (t.typed == '+')
            expected.back() = '+';
        else
            expected += t.typed;
    }
    EXPECT_EQ(fms.scratchpad, expected);

    // Backspace acts as CLR and removes the trailing Z.
    EXPECT_TRUE(fms.onKeyDown(rig.aircraft, 0x08, false, false)) << "Backspace is CLR";
    expected.pop_back();
    EXPECT_EQ(fms.scratchpad, expected);
    EXPECT_TRUE(fms.onKeyDown(rig.aircraft, 0x2E, false, false)) << "Delete is DEL";
    EXPECT_EQ(fms.scratchpad, "DELETE");
    EXPECT_TRUE(fms.onKeyDown(rig.aircraft, 0x70, false, false)) << "F1 is 1L";
    // As in DelAndClr, a line-select key pressed while DELETE stands posts INVALID DELETE.
    EXPECT_EQ(fms.messages.back().text, "INVALID DELETE");
    // These codes are accepted as CDU keys; the codes in the next loop return false, so they go on
    // to other handlers.
    for (int key : {0x7B, 0x21, 0x22}) EXPECT_TRUE(fms.onKeyDown(rig.aircraft, key, false, false)) << key;
    for (int key : {0x7C, 0x1B, 0x0D, 0x10, 0xBA})
        EXPECT_FALSE(fms.onKeyDown(rig.aircraft, key, false, false)) << "not a CDU key: " << key;

    // The toggle returns the new state, so a second call reports keyboard mode off.
    EXPECT_FALSE(fms.toggleKeyboardMode());
}

// The keyboard reaches the CDU through the module's hook while the CDU window
// is open and keyboard mode is on; other keys go on to the other systems.
TEST(CduKeyboard, TheHookOffersKeysToTheFmsFirstWhileItsWindowIsOpen) {
    FmsRig rig;
    rig.powerOn();
    Fms& fms = rig.fms;
    host::Desktop& desktop = rig.bed.sim().desktop();
    fms.toggleKeyboardMode();
    // Keyboard mode is already on, yet with no CDU panel window open the hook passes A on.
    desktop.pressKey('A', false, false, false);
    EXPECT_EQ(fms.scratchpad, "") << "the CDU window is closed";
    // Once PANEL_WINDOW_CDU is open, the hook offers keys to the FMS first. Shift+A and keypad 1
    // type A1, while Ctrl+B is refused.
    desktop.panelWindows.insert(PANEL_WINDOW_CDU);
    desktop.pressKey('A', true, false, false);
    desktop.pressKey(0x61, false, false, false);  // keypad 1
    desktop.pressKey('B', false, true, false);
    EXPECT_EQ(fms.scratchpad, "A1") << "Shift+A types A; Ctrl+B goes on";
}
