/*
 * Tests the keyboard hook that the module installs on the simulator's UI thread: when it is
 * installed and removed, and how keyboardHookProc routes a key-down to the aircraft's systems.
 * KeyTaker systems replace real systems in chosen slots and log each offer to the shared g_offers.
 * A test can then compare the exact sequence of slots, keys and modifier states that were offered.
 * The Hook fixture starts the aircraft, checks that the hook is in place and clears that log. The
 * desktop helpers then feed key messages through the hook and record in keysReceived what passed
 * on to the simulator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/System.h"
#include "module/Aircraft.h"
#include "module/KeyboardHook.h"
#include "tests/support/TestBed.h"

namespace {

// One offer as a KeyTaker saw it, compared field by field so that whole offer sequences can be
// checked with EXPECT_EQ.
struct Offer {
    int slot;
    int key;
    bool shift, ctrl, alt;
    bool operator==(const Offer& o) const {
        return slot == o.slot && key == o.key && shift == o.shift && ctrl == o.ctrl && alt == o.alt;
    }
};

// Lets gtest print offers readably when a sequence comparison fails.
std::ostream& operator<<(std::ostream& out, const Offer& o) {
    return out << "{slot " << o.slot << " key " << o.key << (o.shift ? " shift" : "") << (o.ctrl ? " ctrl" : "")
               << (o.alt ? " alt" : "") << "}";
}

// Shared by all KeyTakers so that the order of offers across slots is kept; the fixture and the
// tests clear it between checks.
std::vector<Offer> g_offers;

// Records every key offered to it and takes the one key it is given.
class KeyTaker : public System {
public:
    KeyTaker(int slot, int takes) : slot_(slot), takes_(takes) {}
    // Alt is not a parameter of onKeyDown, so the taker reads the aircraft's altDown as the hook
    // had set it for this message.
    bool onKeyDown(Aircraft* aircraft, int key, bool shift, bool ctrl) override {
        g_offers.push_back({slot_, key, shift, ctrl, aircraft->altDown});
        // With the default takes of 0, a taker refuses every real key and only records it.
        return key == takes_;
    }

private:
    int slot_;
    int takes_;
};

constexpr std::uint32_t DOWN = 1;
// UP is DOWN with bits 30 and 31 also set; the hook reads these flags to tell a release from a
// press.
constexpr std::uint32_t UP = 1u | 1u << 30 | 1u << 31;

// A started aircraft with its hook installed and key takers in some slots.
class Hook : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook is installed only at the first processed tick, so SetUp must run the timer
        // before any key is sent.
        bed.start().runFor(0.2);
        ASSERT_NE(bed.sim().desktop().hookProc, nullptr);
        // Clearing after the start discards anything offered during startup, so each test sees
        // only its own keys.
        g_offers.clear();
    }
    void place(int slot, int takes = 0) {
        // The aircraft holds its systems as raw pointers, so the system already in the slot is
        // deleted before the taker takes its place.
        delete bed.aircraft()->systems[slot];
        bed.aircraft()->systems[slot] = new KeyTaker(slot, takes);
    }
    bool received(std::uint32_t key, bool down) {
        // keysReceived holds (key, down) pairs for each message that the hook passed on to the
        // simulator.
        for (const auto& k : bed.sim().desktop().keysReceived)
            if (k.first == key && k.second == down) return true;
        return false;
    }
    TestBed bed;
};

}  // namespace

TEST(HookLifetime, InstalledAtTheFirstTickOnTheSimulatorsThreadAndRemovedAtShutdown) {
    TestBed bed;
    EXPECT_EQ(bed.sim().desktop().hookProc, nullptr);
    bed.start().runFor(0.2);
    // The hook's procedure is keyboardHookProc itself, and it is set on the simulator's UI thread
    // rather than on any other thread.
    EXPECT_EQ(bed.sim().desktop().hookProc, &keyboardHookProc);
    EXPECT_EQ(bed.sim().desktop().hookThread, bed.sim().desktop().uiThread);
    bed.detach();
    EXPECT_EQ(bed.sim().desktop().hookProc, nullptr);
}

TEST(HookLifetime, WithoutTheAircraftOrItsHookTheKeyPassesOn) {
    TestBed bed;  // not started: the aircraft exists, its hook does not
    // A return of 0 means the key passes on to the simulator.
    EXPECT_EQ(keyboardHookProc(0, 'A', DOWN), 0);
    bed.detach();  // no aircraft at all
    EXPECT_EQ(keyboardHookProc(0, 'A', DOWN), 0);
}

TEST_F(Hook, KeyDownGoesToTheSystemsInSlotOrderUntilOneTakesIt) {
    place(SLOT_LIGHTS);
    place(SLOT_MECHANISATION);
    place(SLOT_AUTOPILOT, 'A');
    EXPECT_TRUE(bed.sim().desktop().pressKey('A'));
    // Lights is not offered 'A': Mechanisation and then Autopilot come before it, and Autopilot
    // takes the key and ends the round.
    EXPECT_EQ(g_offers, (std::vector<Offer>{{SLOT_MECHANISATION, 'A', false, false, false}, {SLOT_AUTOPILOT, 'A', false, false, false}}));
    EXPECT_FALSE(received('A', true)) << "a taken key never reaches the simulator";

    g_offers.clear();
    // pressKey returns false when no system took the key; then all three are offered, Lights last.
    EXPECT_FALSE(bed.sim().desktop().pressKey('B'));
    EXPECT_EQ(g_offers.size(), 3u);
    EXPECT_EQ(g_offers.back().slot, SLOT_LIGHTS);
    EXPECT_TRUE(received('B', true));
}

TEST_F(Hook, ModifiersAreStatesThatReachTheSimulatorAndKeyUpsAreNeverOffered) {
    place(SLOT_MECHANISATION);
    bed.sim().desktop().pressKey('Q', true, true);
    // The Shift and Ctrl keys themselves produce no offers; they only set the states that go with
    // Q.
    EXPECT_EQ(g_offers, (std::vector<Offer>{{SLOT_MECHANISATION, 'Q', true, true, false}}))
        << "only the key-down of Q, with Shift and Ctrl held";
    // Both modifier keys, going down and coming up, pass on to the simulator.
    for (std::uint32_t key : {16u, 17u}) {
        EXPECT_TRUE(received(key, true)) << key;
        EXPECT_TRUE(received(key, false)) << key;
    }
    EXPECT_TRUE(received('Q', false));
    // After pressKey releases them, the hook has cleared the aircraft's Shift and Ctrl states.
    EXPECT_FALSE(bed.aircraft()->shiftDown);
    EXPECT_FALSE(bed.aircraft()->ctrlDown);

    bed.sim().desktop().keyMessage(9, DOWN);
    // Tab is tracked as a state on the aircraft and follows its own down and up messages.
    EXPECT_TRUE(bed.aircraft()->tabDown);
    bed.sim().desktop().keyMessage(9, UP);
    EXPECT_FALSE(bed.aircraft()->tabDown);
    EXPECT_TRUE(received(9, true));
    EXPECT_EQ(g_offers.size(), 1u) << "Tab is never offered";
}

TEST_F(Hook, AltComesFromTheMessageFlags) {
    place(SLOT_MECHANISATION);
    bed.sim().desktop().pressKey('T', false, false, true);
    // Alt itself is a key like any other; the key pressed with it carries the flag.
    EXPECT_EQ(g_offers, (std::vector<Offer>{{SLOT_MECHANISATION, 18, false, false, true}, {SLOT_MECHANISATION, 'T', false, false, true}}));
    EXPECT_FALSE(bed.aircraft()->altDown) << "the last message came without Alt";
}

TEST_F(Hook, CtrlEIsSwallowedButNotCtrlShiftE) {
    place(SLOT_MECHANISATION);
    place(SLOT_AUTOPILOT);
    // pressKey returns true: Ctrl+E counts as taken and never reaches the simulator, though no
    // system was asked.
    EXPECT_TRUE(bed.sim().desktop().pressKey('E', false, true));
    EXPECT_TRUE(g_offers.empty()) << "no system sees Ctrl+E";
    EXPECT_FALSE(received('E', true));

    // With Shift added, the combination is not swallowed and goes through the ordinary round.
    EXPECT_FALSE(bed.sim().desktop().pressKey('E', true, true));
    EXPECT_EQ(g_offers.size(), 2u);
    EXPECT_TRUE(received('E', true));

    g_offers.clear();
    EXPECT_FALSE(bed.sim().desktop().pressKey('E'));
    EXPECT_EQ(g_offers.size(), 2u) << "plain E is an ordinary key";
}

TEST_F(Hook, FmsIsAskedFirstAndOnlyWhileTheCduWindowIsOpen) {
    place(SLOT_MECHANISATION);
    place(SLOT_FMS, 'K');
    bed.sim().desktop().pressKey('J');
    EXPECT_EQ(g_offers, (std::vector<Offer>{{SLOT_MECHANISATION, 'J', false, false, false}})) << "window closed: the FMS sees nothing";

    // Opens the panel window that the hook treats as the CDU window, which makes the FMS the first
    // system asked.
    bed.sim().desktop().panelWindows.insert(10000);
    g_offers.clear();
    bed.sim().desktop().pressKey('J');
    // After the FMS refuses, the other slots are asked without offering the FMS the key a second
    // time.
    EXPECT_EQ(g_offers, (std::vector<Offer>{{SLOT_FMS, 'J', false, false, false}, {SLOT_MECHANISATION, 'J', false, false, false}}))
        << "first the FMS, then the others without it";

    g_offers.clear();
    EXPECT_TRUE(bed.sim().desktop().pressKey('K'));
    EXPECT_EQ(g_offers, (std::vector<Offer>{{SLOT_FMS, 'K', false, false, false}}));

    g_offers.clear();
    EXPECT_TRUE(bed.sim().desktop().pressKey('E', false, true));
    // The FMS round comes before the Ctrl+E swallowing, so the CDU window still gets the
    // combination.
    EXPECT_EQ(g_offers, (std::vector<Offer>{{SLOT_FMS, 'E', false, true, false}})) << "the CDU sees Ctrl+E before it is swallowed";
}

TEST_F(Hook, DialogOfTheSimulatorGetsEveryKeyUntouched) {
    place(SLOT_MECHANISATION, 'A');
    // Ctrl goes down while no dialog is open, so the hook records it.
    bed.sim().desktop().keyMessage(17, DOWN);  // Ctrl goes down in the cockpit
    EXPECT_TRUE(bed.aircraft()->ctrlDown);
    bed.sim().desktop().openDialog();
    EXPECT_FALSE(bed.sim().desktop().pressKey('A'));
    EXPECT_TRUE(g_offers.empty());
    EXPECT_TRUE(received('A', true));
    bed.sim().desktop().keyMessage(17, UP);  // and comes up in the dialog
    bed.sim().desktop().closeDialog();
    // The Ctrl release reached the hook only inside the dialog, yet ctrlDown is cleared after the
    // dialog closes, so no state stays stuck.
    EXPECT_FALSE(bed.aircraft()->ctrlDown) << "a modifier released in a dialog does not stay down";
    EXPECT_FALSE(bed.sim().desktop().pressKey('E')) << "so E after the dialog is no Ctrl+E";
    EXPECT_EQ(g_offers.size(), 1u);
}

TEST_F(Hook, MenusAndMoveOrSizeOfTheMainWindowPassKeysOn) {
    place(SLOT_MECHANISATION, 'A');
    host::Simulator& sim = bed.sim();
    // Pointers to members let one loop set each menu or move-size flag in turn on a freshly
    // cleared GuiThreadInfo.
    bool platform::os::GuiThreadInfo::*modes[] = {
        &platform::os::GuiThreadInfo::inMenuMode, &platform::os::GuiThreadInfo::systemMenuMode,
        &platform::os::GuiThreadInfo::popupMenuMode, &platform::os::GuiThreadInfo::inMoveSize};
    for (auto mode : modes) {
        sim.desktop().guiInfo = platform::os::GuiThreadInfo{};
        sim.desktop().guiInfo.active = host::Desktop::MAIN_WINDOW;
        sim.desktop().guiInfo.focus = 0;  // a menu holds the keyboard, no window has the focus
        sim.desktop().guiInfo.*mode = true;
        EXPECT_FALSE(sim.desktop().pressKey('A'));
    }
    EXPECT_TRUE(g_offers.empty());

    // The same modes while the simulator's own window has the focus: the module handles the key.
    sim.desktop().guiInfo.focus = host::Desktop::MAIN_WINDOW;
    // guiInfo still has inMoveSize set from the last pass of the loop; only the focus changes.
    EXPECT_TRUE(sim.desktop().pressKey('A'));
}

TEST_F(Hook, PanelWindowsCountAsTheSimulatorsFocusAndOtherWindowsGetKeysToo) {
    place(SLOT_MECHANISATION, 'A');
    host::Simulator& sim = bed.sim();
    sim.desktop().openDialog();
    // Floating and child panel windows count as the simulator's focus even while a dialog is open.
    for (platform::os::WindowHandle focus : {host::Desktop::FLOAT_WINDOW, host::Desktop::CHILD_WINDOW}) {
        sim.desktop().guiInfo.focus = focus;
        EXPECT_TRUE(sim.desktop().pressKey('A')) << "panel window " << focus << " has the focus over an open dialog";
    }
    sim.desktop().closeDialog();
    sim.desktop().guiInfo.focus = host::Desktop::OTHER_WINDOW;
    EXPECT_TRUE(sim.desktop().pressKey('A')) << "no dialog or menu: the module handles keys whichever window has the focus";
}

TEST_F(Hook, NegativeCodePassesOnWithoutTouchingTheStates) {
    // A negative code is passed on before the message is read, so even Ctrl's down message leaves
    // ctrlDown false.
    EXPECT_EQ(keyboardHookProc(-1, 17, DOWN), 0);
    EXPECT_FALSE(bed.aircraft()->ctrlDown);
}
