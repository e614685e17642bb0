/*
 * Tests how the module's main loop drives the System objects held in an Aircraft's slots: the
 * order of notifications, ticks and power updates, which systems receive key events, the
 * first-tick restore and settings calls, the save calls, and that a system's exceptions stop short
 * of the simulator. Each test starts a TestBed and runs it briefly so the aircraft and its systems
 * exist, then puts recording systems into chosen slots. The recorders append to the shared g_calls
 * log, which each test clears just before the step it checks, so an expected vector holds only
 * that step's calls. A last test checks the EHSI query helpers through the display's interface.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/System.h"
#include "displays/IPanelElement.h"
#include "host/FlightDocument.h"
#include "module/Aircraft.h"
#include "displays/IEhsi.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesEhsi.h"
#include "tests/support/TestBed.h"

namespace {

// One log shared by every recorder in every slot, so the calls from different systems land in a
// single sequence whose order the tests compare.
std::vector<std::string> g_calls;

// Records the calls the main loop makes; overrides what its flags ask for.
class RecordingSystem : public System {
public:
    // keyEvents is what wantsKeyEvents answers, so a test chooses which slots get onKeyEvent;
    // takesKeys is only what onKeyDown returns.
    RecordingSystem(std::string name, bool keyEvents, bool takesKeys)
        : name_(std::move(name)), keyEvents_(keyEvents), takesKeys_(takesKeys) {}
    void update(Aircraft*) override { g_calls.push_back(name_ + ".update"); }
    void updatePower(Aircraft*) override { g_calls.push_back(name_ + ".updatePower"); }
    void onNotify(Aircraft*) override { g_calls.push_back(name_ + ".onNotify"); }
    bool wantsKeyEvents() override { return keyEvents_; }
    void onKeyEvent(std::int32_t event, std::uint32_t value) override {
        // The entry carries the event and the value, so a test checks that both reached the system
        // unchanged.
        g_calls.push_back(name_ + ".key " + std::to_string(event) + " " + std::to_string(value));
    }
    bool onKeyDown(Aircraft*, int, bool, bool) override { return takesKeys_; }

private:
    std::string name_;
    bool keyEvents_;
    bool takesKeys_;
};

// Records the first-tick and saved-flight calls, and what the flight held
// when its turn came.
class SavingSystem : public System {
public:
    explicit SavingSystem(std::string name) : name_(std::move(name)) {}
    void loadState(FlightFileContext*) override { g_calls.push_back(name_ + ".loadState"); }
    void readSettings(Aircraft*) override { g_calls.push_back(name_ + ".readSettings"); }
    void saveState(FlightFileContext* context) override {
        host::FlightDocument* doc = host::FlightDocument::from(context);
        // marked is true only when the flight document exists and section 737.test already holds
        // both 737saved and elapsedTime, so the suffix in the log shows whether that section was
        // written before this system's turn.
        bool marked = doc && doc->has("737.test", "737saved") && doc->has("737.test", "elapsedTime");
        g_calls.push_back(name_ + ".saveState" + (marked ? " after 737.test" : ""));
    }

private:
    std::string name_;
};

// Overrides nothing but update.
class PlainSystem : public System {
public:
    void update(Aircraft*) override { g_calls.push_back("plain.update"); }
};

// Throws from every slot that the simulator's calls reach.
class ThrowingSystem : public System {
public:
    void update(Aircraft*) override { throw std::runtime_error("update"); }
    void onNotify(Aircraft*) override { throw std::runtime_error("notify"); }
    // Answers true so that key events are routed on to onKeyEvent, which then throws.
    bool wantsKeyEvents() override { return true; }
    void onKeyEvent(std::int32_t, std::uint32_t) override { throw std::runtime_error("key event"); }
    bool onKeyDown(Aircraft*, int, bool, bool) override { throw std::runtime_error("key down"); }
    void saveState(FlightFileContext*) override { throw std::runtime_error("save"); }
    void loadState(FlightFileContext*) override { throw std::runtime_error("load"); }
};

// Takes out the systems and displays the module built, so that the recording
// ones below are the only ones stepped. The displays go too: they read their
// neighbours through typed accessors, which a recording system does not fit.
void emptySlots(Aircraft* a) {
    // The loops take references, so the null written lands in the slot array itself and the main
    // loop sees the slot as empty.
    for (System*& s : a->systems) {
        delete s;
        s = nullptr;
    }
    for (IPanelElement*& d : a->displays) {
        delete d;
        d = nullptr;
    }
}

}  // namespace

// A system overriding only update must take no key, ask for no key events and add no current;
// loads starts zeroed, so any non-zero bus entry would have come from the default.
TEST(SystemBase, DefaultsDoNothing) {
    TestBed bed;
    PlainSystem* s = new PlainSystem;
    ASSERT_NE(s, nullptr);
    ElectricalLoads loads{};
    EXPECT_FALSE(s->onKeyDown(bed.aircraft(), 'A', false, false));
    EXPECT_FALSE(s->wantsKeyEvents());
    s->addElectricalLoad(bed.aircraft(), loads);
    for (float amps : loads.bus) EXPECT_EQ(amps, 0.0f);
    delete s;
}

TEST(SystemBase, SlotsAreSteppedInOrderWithUpdatePowerRightAfterUpdate) {
    TestBed bed;
    // The short run lets the module build its own systems before the test replaces them.
    bed.start().runFor(0.2);
    Aircraft* a = bed.aircraft();
    emptySlots(a);
    a->systems[SLOT_RADIO] = new RecordingSystem("radio", false, false);
    a->systems[SLOT_ELECTRIC] = new RecordingSystem("electric", true, false);
    // PlainSystem logs only update, so it appears once, last, with no onNotify or updatePower
    // entry.
    a->systems[SLOT_AUTOPILOT] = new PlainSystem;
    a->systems[SLOT_ENGINE_1] = new RecordingSystem("engine1", false, false);
    // Cleared after the swap and before the frame, so the log holds that one frame only.
    g_calls.clear();
    bed.frame(0.05);
    // The frame's outside gauges notify the systems first, then the tick steps them.
    std::vector<std::string> expected = {"engine1.onNotify",     "electric.onNotify", "radio.onNotify",
                                         "engine1.update",       "engine1.updatePower", "electric.update",
                                         "electric.updatePower", "radio.update",      "radio.updatePower",
                                         "plain.update"};
    // The expected list fixes the stepping order ENGINE_1, ELECTRIC, RADIO, AUTOPILOT, with each
    // updatePower straight after its own update rather than after all updates.
    EXPECT_EQ(g_calls, expected);
}

TEST(SystemBase, WithoutEngineOneNothingIsSteppedOrNotified) {
    TestBed bed;
    bed.start().runFor(0.2);
    Aircraft* a = bed.aircraft();
    // Only engine one's slot is emptied; the radio recorder put in afterwards logs nothing from
    // either the frame or the explicit notifySystems.
    delete a->systems[SLOT_ENGINE_1];
    a->systems[SLOT_ENGINE_1] = nullptr;
    a->systems[SLOT_RADIO] = new RecordingSystem("radio", false, false);
    g_calls.clear();
    bed.frame(0.05);
    bed.root()->notifySystems();
    EXPECT_TRUE(g_calls.empty()) << "slot 1 empty: the other slots are not stepped";
}

TEST(SystemBase, KeyEventsReachOnlySystemsThatAskForThem) {
    TestBed bed;
    bed.start().runFor(0.2);
    Aircraft* a = bed.aircraft();
    emptySlots(a);
    a->systems[SLOT_MECHANISATION] = new RecordingSystem("mech", true, false);
    a->systems[SLOT_RADIO] = new RecordingSystem("radio", false, false);
    a->systems[SLOT_AUTOPILOT] = new RecordingSystem("ap", true, false);
    g_calls.clear();
    // mech and ap answer true from wantsKeyEvents and log the event in slot order; radio answers
    // false and is skipped.
    bed.sim().keyEvents().send(65580, 7);
    std::vector<std::string> expected = {"mech.key 65580 7", "ap.key 65580 7"};
    EXPECT_EQ(g_calls, expected);
}

TEST(SystemBase, NotifySystemsReachesEverySystemOnceTheyExist) {
    TestBed bed;
    bed.root()->notifySystems();  // before the first tick: nothing exists, nothing happens
    bed.start().runFor(0.2);
    Aircraft* a = bed.aircraft();
    emptySlots(a);
    a->systems[SLOT_WXR] = new RecordingSystem("wxr", false, false);
    a->systems[SLOT_ADC] = new RecordingSystem("adc", false, false);
    a->systems[SLOT_ENGINE_1] = new RecordingSystem("engine1", false, false);
    g_calls.clear();
    // The slots were filled WXR, ADC, ENGINE_1, yet the calls come in slot order ENGINE_1, ADC,
    // WXR.
    bed.root()->notifySystems();
    std::vector<std::string> expected = {"engine1.onNotify", "adc.onNotify", "wxr.onNotify"};
    EXPECT_EQ(g_calls, expected);
}

TEST(SystemBase, SavedStateThenSettingsAtTheFirstTickAndSavesAfterTheMarkInSlotOrder) {
    TestBed bed;
    bed.start().runFor(0.2);
    Aircraft* a = bed.aircraft();
    emptySlots(a);
    a->systems[SLOT_LIGHTS] = new SavingSystem("lights");
    a->systems[SLOT_ELECTRIC] = new SavingSystem("electric");
    g_calls.clear();
    // savedStatePresent decides whether lateInitialize calls loadState before readSettings for
    // each system.
    a->savedStatePresent = true;
    // lateInitialize is called directly to repeat the first-tick step with the swapped-in systems.
    a->lateInitialize();
    std::vector<std::string> expected = {"electric.loadState", "electric.readSettings", "lights.loadState",
                                         "lights.readSettings"};
    EXPECT_EQ(g_calls, expected) << "each system restores, then reads its settings, in slot order";

    g_calls.clear();
    a->savedStatePresent = false;
    a->lateInitialize();
    expected = {"electric.readSettings", "lights.readSettings"};
    EXPECT_EQ(g_calls, expected) << "without saved state only the settings are read";

    g_calls.clear();
    std::string error;
    // Writes a real flight file through the simulator; both expected entries carry the suffix, so
    // each system is saved only after 737.test is complete.
    ASSERT_TRUE(bed.sim().saveFlight(bed.folder().path() + "/order.flt", error)) << error;
    expected = {"electric.saveState after 737.test", "lights.saveState after 737.test"};
    EXPECT_EQ(g_calls, expected);
}

// Every way the simulator calls into the module catches what a system throws.
TEST(SystemBase, NothingThrownReachesTheSimulator) {
    TestBed bed;
    bed.start().runFor(0.2);
    Aircraft* a = bed.aircraft();
    // Only the lights slot throws; the module's other systems stay in place and are called as
    // usual.
    a->systems[SLOT_LIGHTS] = new ThrowingSystem;
    IAircraft* root = bed.root();
    const std::string flight = bed.folder().path() + "/throw.flt";
    std::string error;
    EXPECT_NO_THROW(root->notifySystems());
    EXPECT_NO_THROW(bed.sim().keyEvents().send(65580, 1));
    EXPECT_NO_THROW(bed.sim().desktop().pressKey('A'));
    // The flight saved here is the one loaded below, so loadState runs on a file this module
    // wrote.
    EXPECT_NO_THROW(bed.sim().saveFlight(flight, error));
    EXPECT_NO_THROW(bed.runFor(0.2));
    EXPECT_NO_THROW(bed.sim().loadFlight(flight, error));
    EXPECT_NO_THROW(bed.sim().start());
}

// The CDU pages read the first EHSI's mode and wind flag through its
// interface: as it starts (mode 4, wind not valid), as it is turned, and as
// absent without an Aircraft or with its slot empty.
TEST(SystemQueries, FirstEhsiAnswersThroughItsInterface) {
    TestBed bed;
    bed.start().runFor(0.2);
    Aircraft* aircraft = bed.aircraft();
    IEhsi* ehsi = aircraft->getEhsi1();
    ASSERT_NE(ehsi, nullptr);
    EXPECT_EQ(ehsi1Mode(aircraft), 4);
    EXPECT_FALSE(isEhsi1WindValid(aircraft));
    // Two presses from mode 4 give mode 6, one step each.
    ehsi->modeUp();
    ehsi->modeUp();
    EXPECT_EQ(ehsi1Mode(aircraft), 6);
    EXPECT_EQ(ehsi1Mode(nullptr), 0);
    EXPECT_FALSE(isEhsi1WindValid(nullptr));
    delete aircraft->displays[DISPLAY_EHSI_1];
    aircraft->displays[DISPLAY_EHSI_1] = nullptr;
    // With the slot emptied the query answers 0, the same as with no Aircraft.
    EXPECT_EQ(ehsi1Mode(aircraft), 0);
}
