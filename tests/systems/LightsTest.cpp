/*
 * Checks the lighting panel on an aircraft powered by the APU or the battery. It covers switch
 * moves with their chimes or clicks, the events sent to the simulator and the tokens it reads
 * back, keyboard handling, electrical loads, startup settings and the saved-flight block. A
 * fixture starts the APU, requires AC buses 2 and 3, finds the lights and the sound manager, and
 * marks the simulator's event log. After that, events() returns only the light events logged since
 * the mark. Tests that need a different power set-up or a saved flight build their own TestBed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "module/Aircraft.h"
#include "module/SoundManager.h"
#include "systems/Electric.h"
#include "systems/Lights.h"
#include "tests/support/TestBed.h"
#include "tests/systems/ElectricRig.h"
#include "tests/support/WaveFixture.h"
#include "tests/systems/FlightBlocks.h"

namespace {

using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Sound ids the rig watches; the tests check which of them are playing.
enum : int { CHIME = 44, ATTENDANT = 45, CLICK = 47 };

// An aircraft on the APU (AC buses and DC power; the rig feeds the APU its
// fuel), sounds in the folder, the lighting panel at hand and the simulator's
// events counted from a mark.
class LightsBed : public ::testing::Test {
protected:
    // The 0.5 s run brings the APU on line. SetUp stops the test if buses 2 and 3 are unpowered,
    // since the light events below depend on AC.
    void SetUp() override {
        rig.fuelForApu();
        rig.refreshTokens = true;
        rig.runFor(0.5);
        ASSERT_TRUE(rig.electric->isBus2Powered() && rig.electric->isBus3Powered());
        lights = rig.aircraft->lights();
        ASSERT_NE(lights, nullptr);
        sounds = rig.aircraft->soundManager;
        // Marking last keeps start-up events out of each test's first events() call.
        mark();
    }
    // Only the log's length is kept, so events() reads just the entries appended after this point.
    void mark() { from = bed.sim().keyEvents().log.size(); }
    // The lights' events since the mark (the fuel system's selectors, which
    // nothing here answers, go out every tick).
    Events events() {
        // The on and off events the tests expect; every other entry in the log is skipped.
        static constexpr std::uint32_t LIGHT_EVENTS[] = {66056, 66057, 66052, 66053, 66059,
                                                         66060, 66379, 66239, 66240, 66376};
        const auto& log = bed.sim().keyEvents().log;
        Events sent;
        for (std::size_t i = from; i < log.size(); ++i)
            if (std::find(std::begin(LIGHT_EVENTS), std::end(LIGHT_EVENTS), log[i].first) != std::end(LIGHT_EVENTS))
                sent.push_back(log[i]);
        return sent;
    }
    void tick() { rig.tick(); }
    bool played(int sound) { return sounds->isPlaying(sound); }
    // Stops the three watched sounds, so played() reports only what the next action starts.
    void silence() {
        for (int id : {CHIME, ATTENDANT, CLICK}) sounds->stop(id);
    }
    // The token value is truncated to int for exact comparison.
    int token(int id) { return int(bed.sim().variables().token(id)); }

    ElectricRig rig{1, {CHIME, ATTENDANT, CLICK}, 0.5};
    TestBed& bed = rig.bed;
    Lights* lights = nullptr;
    SoundManager* sounds = nullptr;
    std::size_t from = 0;
};

}  // namespace

TEST_F(LightsBed, PassengerSignsChimeOnEveryMoveButIntoTheMiddle) {
    struct Row {
        int from;
        int step;
        int to;
        bool chimes;
    };
    // Each row sets the sign to `from` and moves it once. A chime comes only on the moves from 1
    // to 2 and from 1 to 0, onto an end position.
    const Row rows[] = {
        {0, +1, 1, false}, {1, +1, 2, true}, {2, +1, 2, false},  // into the middle is silent; the end stop too
        {2, -1, 1, false}, {1, -1, 0, true}, {0, -1, 0, false},
    };
    for (bool seatbelt : {true, false}) {
        // A reference into the sign's own field, so each row's start value is written directly
        // before the move.
        std::int32_t& sign = seatbelt ? lights->seatbeltSign : lights->noSmokingSign;
        for (const Row& r : rows) {
            sign = r.from;
            silence();
            if (seatbelt)
                r.step > 0 ? lights->seatbeltSignRight() : lights->seatbeltSignLeft();
            else
                r.step > 0 ? lights->noSmokingSignRight() : lights->noSmokingSignLeft();
            const std::string row = (seatbelt ? "seatbelt " : "no smoking ") + std::to_string(r.from) +
                                    (r.step > 0 ? " right" : " left");
            EXPECT_EQ(sign, r.to) << row;
            EXPECT_EQ(played(CHIME), r.chimes) << row;
            EXPECT_FALSE(played(CLICK)) << row << ": the signs chime, they do not click";
        }
    }
}

TEST_F(LightsBed, TheChimesNeedTheWarningUnitsPowerAndTheAttendantCallHasItsOwn) {
    silence();
    // The attendant call plays its own sound without the chime, with the power SetUp left on.
    lights->callAttendant();
    EXPECT_TRUE(played(ATTENDANT));
    EXPECT_FALSE(played(CHIME));

    // Without DC power the warning unit stays silent; the selector still moves.
    Electric& e = *rig.electric;
    // Both sides' sources and the battery are removed, leaving no DC; this is checked before the
    // sign moves.
    e.sideSource[0] = e.sideSource[1] = SIDE_NONE;
    e.battery.setConnected(false);
    rig.runFor(0.2);
    ASSERT_FALSE(e.dcPowerAvailable);
    silence();
    lights->seatbeltSign = 1;
    lights->seatbeltSignRight();
    EXPECT_EQ(lights->seatbeltSign, 2);
    EXPECT_FALSE(played(CHIME));
}

TEST_F(LightsBed, ClosingTheEmergencyGuardArmsTheSelectorWithAClick) {
    // Start with the guard open and the selector at 2, so closing the guard has something to
    // change.
    lights->emergencyGuardOpen = 1;
    lights->emergencyLights = 2;
    silence();
    lights->toggleEmergencyGuard();
    EXPECT_FALSE(lights->isEmergencyGuardOpen());
    // Closing the guard moves the selector to 1 and clicks.
    EXPECT_EQ(lights->getEmergencyLights(), 1);
    EXPECT_TRUE(played(CLICK));

    silence();
    lights->toggleEmergencyGuard();  // opening changes nothing
    EXPECT_TRUE(lights->isEmergencyGuardOpen());
    EXPECT_EQ(lights->getEmergencyLights(), 1);
    EXPECT_FALSE(played(CLICK));

    silence();
    lights->toggleEmergencyGuard();  // closing at ARMED: no change, no click
    EXPECT_FALSE(played(CLICK));

    // The selector clicks on each move and is silent at its end stops.
    for (auto [from, right, to, clicks] : {std::tuple{1, true, 2, true}, std::tuple{2, true, 2, false},
                                           std::tuple{1, false, 0, true}, std::tuple{0, false, 0, false}}) {
        // Each tuple is a start value, a direction, the expected value and whether a click plays:
        // moves click, end stops do not.
        lights->emergencyLights = from;
        silence();
        right ? lights->emergencyLightsRight() : lights->emergencyLightsLeft();
        EXPECT_EQ(lights->getEmergencyLights(), to) << from << (right ? " right" : " left");
        EXPECT_EQ(played(CLICK), clicks) << from << (right ? " right" : " left");
    }
}

TEST_F(LightsBed, PositionSwitchReadsOffWheneverTheSteadyLightsAreOff) {
    struct Row {
        bool nav, strobe;
        int position;
    };
    // The switch position comes from the two flags: nav off reads 1 whatever the strobe, nav alone
    // reads 0, and both read 2.
    for (const Row& r : {Row{false, false, 1}, Row{true, false, 0}, Row{true, true, 2}, Row{false, true, 1}}) {
        lights->navLights = r.nav;
        lights->strobeLights = r.strobe;
        EXPECT_EQ(lights->getPositionSwitch(), r.position) << "nav " << r.nav << " strobe " << r.strobe;
    }

    // STEADY (0), OFF (1), STROBE & STEADY (2), silently.
    silence();
    // From OFF (1), a move right gives both lights, a second move right is held at 2, and the
    // moves left walk back through OFF to nav only.
    lights->setPosition(1);
    lights->positionSwitchRight();
    EXPECT_TRUE(lights->isNavOn() && lights->isStrobeOn());
    lights->positionSwitchRight();  // at the end stop
    EXPECT_EQ(lights->getPositionSwitch(), 2);
    lights->positionSwitchLeft();
    EXPECT_EQ(lights->getPositionSwitch(), 1);
    EXPECT_FALSE(lights->isNavOn() || lights->isStrobeOn());
    lights->positionSwitchLeft();
    EXPECT_TRUE(lights->isNavOn());
    EXPECT_FALSE(lights->isStrobeOn());
    lights->positionSwitchLeft();
    EXPECT_EQ(lights->getPositionSwitch(), 0);
    EXPECT_FALSE(played(CLICK));
}

TEST_F(LightsBed, KeyLSwitchesTheExteriorSetAndThePanelLightTogether) {
    // All seven states, the panel light included, are read into one vector, so a single comparison
    // covers every light after a press.
    auto everything = [&] {
        return std::vector<bool>{lights->isNavOn(),         lights->isStrobeOn(),    lights->isBeaconOn(),
                                 lights->isLandingLightsOn(), lights->isTaxiLightOn(), lights->isLogoLightOn(),
                                 lights->isPanelLightOn()};
    };
    const std::vector<bool> allOn(7, true), allOff(7, false);
    lights->setPosition(1);
    // Everything starts off, so the first press has to turn on every light.
    lights->beaconLight = lights->landingLights = lights->taxiLight = lights->logoLight = lights->panelLight = 0;

    // 76 is the character code of L; pressKey reports whether a handler took the key.
    EXPECT_TRUE(bed.sim().desktop().pressKey(76));
    EXPECT_EQ(everything(), allOn);
    EXPECT_TRUE(bed.sim().desktop().pressKey(76));
    EXPECT_EQ(everything(), allOff);

    // A beacon already on is left on when L switches the set on.
    lights->beaconLight = 1;
    bed.sim().desktop().pressKey(76);
    EXPECT_EQ(everything(), allOn);
}

TEST_F(LightsBed, KeyLWithItsModifiers) {
    struct Row {
        bool shift, ctrl;
        bool taken;
        bool panel, landing;  // after the press, both starting off
    };
    const Row rows[] = {
        {true, false, true, true, false},    // Shift+L: the panel light
        {false, true, true, false, true},    // Ctrl+L: the landing lights
        {true, true, false, false, false},   // both: not the lights' key
    };
    // Each row starts with the panel and landing lights off, so the one that comes on shows which
    // modifier maps to which light.
    for (const Row& r : rows) {
        lights->panelLight = lights->landingLights = 0;
        // Shift and Ctrl together are not taken and change nothing.
        EXPECT_EQ(bed.sim().desktop().pressKey(76, r.shift, r.ctrl), r.taken) << r.shift << r.ctrl;
        EXPECT_EQ(lights->isPanelLightOn(), r.panel) << r.shift << r.ctrl;
        EXPECT_EQ(lights->isLandingLightsOn(), r.landing) << r.shift << r.ctrl;
    }
    EXPECT_FALSE(lights->onKeyDown(bed.aircraft(), 'K', false, false)) << "only L";
}

TEST_F(LightsBed, ExteriorLightsFollowTheirSwitchesWhileTheAcBusesArePowered) {
    struct Light {
        // A pointer to the switch's field in LightsRecord, so one loop can set each light on the
        // same Lights object.
        std::uint8_t LightsRecord::*sw;
        int token;
        std::uint32_t on, off;
    };
    // Where the on and off numbers are the same, the light has one event for both directions.
    const Light table[] = {
        {&LightsRecord::navLights, 619, 66379, 66379},   {&LightsRecord::strobeLights, 11, 66052, 66053},
        {&LightsRecord::beaconLight, 368, 66239, 66239}, {&LightsRecord::landingLights, 14, 66059, 66060},
        {&LightsRecord::taxiLight, 369, 66240, 66240},   {&LightsRecord::logoLight, 620, 66376, 66376},
    };
    for (const Light& light : table) {
        // Setting the field is enough: the next tick sends one event with argument 0, and the
        // token follows.
        lights->*light.sw = 1;
        mark();
        tick();
        EXPECT_EQ(events(), (Events{{light.on, 0}})) << "token " << light.token;
        EXPECT_EQ(token(light.token), 1);
        // The second tick sends nothing, so an event goes out only while the simulator's token
        // differs from the switch.
        mark();
        tick();
        EXPECT_EQ(events(), Events{}) << "token " << light.token << ": the simulator agrees now";

        lights->*light.sw = 0;
        mark();
        tick();
        EXPECT_EQ(events(), (Events{{light.off, 0}})) << "token " << light.token;
        EXPECT_EQ(token(light.token), 0);
    }
}

TEST_F(LightsBed, WithoutAcPowerTheLightsGoOutAndComeBackWithIt) {
    // Position 2 turns on nav and strobe; with the others also on, all six tokens read 1 after 0.5
    // s.
    lights->setPosition(2);
    lights->beaconLight = lights->landingLights = lights->taxiLight = lights->logoLight = 1;
    rig.runFor(0.5);
    const std::vector<int> tokens = {619, 11, 368, 14, 369, 620};
    for (int t : tokens) ASSERT_EQ(token(t), 1) << t;

    Electric& e = *rig.electric;
    e.sideSource[0] = e.sideSource[1] = SIDE_NONE;  // the APU's generator off both sides
    mark();
    // Within the second after AC is lost, the off events come in table order: nav, strobe, beacon,
    // landing, taxi, logo.
    rig.runFor(1);
    ASSERT_FALSE(e.isBus2Powered() || e.isBus3Powered());
    EXPECT_EQ(events(), (Events{{66379, 0}, {66053, 0}, {66239, 0}, {66060, 0}, {66240, 0}, {66376, 0}}))
        << "each light off once";
    for (int t : tokens) EXPECT_EQ(token(t), 0) << t;
    EXPECT_TRUE(lights->isNavOn() && lights->isLandingLightsOn()) << "the switches stay on";

    // With the APU back, on events in the same order restore every token; the switches were never
    // touched.
    e.sideSource[0] = e.sideSource[1] = SIDE_APU;
    mark();
    rig.runFor(1);
    EXPECT_EQ(events(), (Events{{66379, 0}, {66052, 0}, {66239, 0}, {66059, 0}, {66240, 0}, {66376, 0}}));
    for (int t : tokens) EXPECT_EQ(token(t), 1) << t;
}

TEST(Lights, PanelLightingFollowsTheSwitchesOnDcPower) {
    // On the battery alone: DC for the annunciators while it is connected.
    TestBed bed;
    bed.batteryOn().start().runFor(0.5);
    Lights& lights = *bed.aircraft()->lights();
    Electric& e = *bed.aircraft()->electric();
    // The full, unfiltered log is used. The rows that expect no event show that each frame's slice
    // holds nothing else.
    const auto& log = bed.sim().keyEvents().log;
    // (switches, simulator's panel lighting, DC power) -> event
    struct Row {
        bool panel, panel2, sim, dc;
        Events sent;
    };
    // The rows fit one rule. 66056 is sent when either switch is on with DC while token 10 is 0,
    // and 66057 is sent when token 10 is 1 but no switch is on or DC is missing. When they agree,
    // nothing is sent.
    const Row rows[] = {
        {true, false, false, true, {{66056, 0}}},  {false, true, false, true, {{66056, 0}}},
        {true, false, false, false, {}},           {false, false, true, true, {{66057, 0}}},
        {true, false, true, false, {{66057, 0}}},  {true, true, true, true, {}},
        {false, false, false, false, {}},          {false, false, true, false, {{66057, 0}}},
    };
    for (const Row& r : rows) {
        // The first frame settles DC for the row. The switches and token 10 are set after it, and
        // the second frame's events are compared.
        e.battery.setConnected(r.dc);
        bed.frame(0.05);
        ASSERT_EQ(e.isAnnunciatorPowerAvailable(), r.dc);
        lights.panelLight = r.panel;
        lights.panelLight2 = r.panel2;
        bed.sim().variables().setTokenInt(10, r.sim);
        const std::size_t from = log.size();
        bed.frame(0.05);
        EXPECT_EQ(Events(log.begin() + std::ptrdiff_t(from), log.end()), r.sent)
            << r.panel << r.panel2 << r.sim << r.dc;
    }
}

TEST(Lights, PanelLightingShowsWithTheSwitchOnDcPowerUnlessTheStateWordIsOne) {
    TestBed bed;
    bed.batteryOn().start().runFor(0.5);
    Lights& lights = *bed.aircraft()->lights();
    lights.panelLight = 1;
    bed.runFor(0.2);
    EXPECT_EQ(lights.getPanelLightVisible(), 1);
    EXPECT_EQ(bed.sim().variables().token(10), 1);
    // State word 1 hides the lighting even though panelLight and DC stay on.
    bed.sim().setStateWord(1);
    bed.runFor(0.2);
    EXPECT_EQ(lights.simStateWord, 1);
    EXPECT_EQ(lights.getPanelLightVisible(), 0);
    bed.sim().setStateWord(0);
    lights.panelLight = 0;
    lights.panelLight2 = 1;
    bed.runFor(0.2);
    EXPECT_EQ(lights.getPanelLightVisible(), 0) << "only the first switch shows the lighting";
}

TEST_F(LightsBed, APanelClickFlipsThePanelLightOnceAndIsCleared) {
    host::Variables& v = bed.sim().variables();
    lights->panelLight = 0;
    // Any nonzero click value counts as one request. The next tick flips the panel light, clears
    // the value and writes the light's state to B737PL.
    v.setNamed("B737PLClick", 1);
    tick();
    EXPECT_TRUE(lights->isPanelLightOn());
    EXPECT_EQ(v.named("B737PLClick"), 0);
    EXPECT_EQ(v.named("B737PL"), 1);
    tick();
    EXPECT_TRUE(lights->isPanelLightOn()) << "one click, one flip";

    lights->togglePanelLight();  // a switch move is not written to the gauges' variable
    rig.runFor(0.5);
    EXPECT_EQ(v.named("B737PL"), 1);
    // After the toggle turned the light off, a click value of 3 flips it on just once. B737PL
    // reads 1 again because the click path writes it.
    v.setNamed("B737PLClick", 3);
    tick();
    EXPECT_TRUE(lights->isPanelLightOn());
    EXPECT_EQ(v.named("B737PLClick"), 0);
    EXPECT_EQ(v.named("B737PL"), 1);
}

TEST_F(LightsBed, LandingLightsExtendInTwoSecondsOfUnevenFrames) {
    host::Variables& v = bed.sim().variables();
    EXPECT_EQ(v.named("B737LLExtend"), 0);
    lights->toggleLandingLights();
    // Worked: 1.5 s of a 2 s travel is 0.75, which the 0.6 to 0.9 window allows for uneven frames.
    rig.runUneven(1.5, 3);
    EXPECT_GT(v.named("B737LLExtend"), 0.6);
    EXPECT_LT(v.named("B737LLExtend"), 0.9);
    // 0.7 s more makes 2.2 s, past the full travel, and the extension reads exactly 1.
    rig.runUneven(0.7, 4);
    EXPECT_FLOAT_EQ(lights->landingLightExtension, 1);
    EXPECT_EQ(v.named("B737LLExtend"), 1);
    lights->toggleLandingLights();
    // Twenty zero-length ticks: the retraction requested above does not start while time stands
    // still.
    for (int i = 0; i < 20; ++i) rig.tick(0);
    EXPECT_EQ(v.named("B737LLExtend"), 1) << "nothing moves while paused";
    rig.runUneven(2.2, 5);
    EXPECT_EQ(v.named("B737LLExtend"), 0);
}

TEST(Lights, StartupSetsTheSwitchesOnlyWithoutASavedFlight) {
    struct Row {
        const char* mode;
        bool nav, beacon, guardOpen;
        int emergency, signs;
    };
    // Without a saved flight, mode 0 leaves the guard open and everything off. Mode 1 adds the
    // beacon, emergency lights at 1 and both signs at 1, and mode 2 also turns on the nav lights.
    for (const Row& r : {Row{"0", false, false, true, 0, 0}, Row{"1", false, true, false, 1, 1},
                         Row{"2", true, true, false, 1, 1}}) {
        TestBed bed;
        bed.preference("Startup", "startupMode", r.mode).start().runFor(0.5);
        const Lights& l = *bed.aircraft()->lights();
        EXPECT_EQ(l.navLights != 0, r.nav) << "mode " << r.mode;
        EXPECT_EQ(l.beaconLight != 0, r.beacon) << "mode " << r.mode;
        EXPECT_EQ(l.emergencyGuardOpen != 0, r.guardOpen) << "mode " << r.mode;
        EXPECT_EQ(l.emergencyLights, r.emergency) << "mode " << r.mode;
        EXPECT_EQ(l.seatbeltSign, r.signs) << "mode " << r.mode;
        EXPECT_EQ(l.noSmokingSign, r.signs) << "mode " << r.mode;
        EXPECT_FALSE(l.strobeLights || l.landingLights || l.taxiLight || l.logoLight) << "mode " << r.mode;
    }

    TempFolder files;
    const std::string flight = files.path() + "/lights.flt";
    LightsRecord saved;
    {
        TestBed bed;
        bed.apuRunning().start().runFor(0.5);
        Lights& l = *bed.aircraft()->lights();
        // These settings differ from every startup mode. If the reload keeps them, mode 0 was not
        // applied over the flight.
        l.setPosition(2);
        l.landingLights = l.extraLight[2] = 1;
        l.beaconLight = 0;
        l.seatbeltSign = 2;
        l.emergencyLights = 0;
        bed.runFor(0.2);
        saved = l;
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(flight, error)) << error;
    }
    TestBed bed;
    // Mode 0 is set before the load; the loaded switches must survive it.
    bed.preference("Startup", "startupMode", "0");
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    bed.start().runFor(0.5);
    const Lights& l = *bed.aircraft()->lights();
    EXPECT_TRUE(l.navLights && l.strobeLights && l.landingLights && l.extraLight[2]) << "cold and dark undoes nothing";
    EXPECT_FALSE(l.beaconLight);
    EXPECT_EQ(l.seatbeltSign, 2);
    EXPECT_EQ(l.emergencyLights, 0);
}

TEST(Lights, TheSavedBlockRoundTripsAndDamagedSelectorsAreClamped) {
    TempFolder files;
    const std::string flight = files.path() + "/lights.flt";
    {
        TestBed bed;
        bed.apuRunning().start().runFor(0.5);
        Lights& l = *bed.aircraft()->lights();
        l.panelLight = l.panelLight2 = 1;
        l.taxiLight = l.logoLight = 1;
        l.noSmokingSign = 0;
        l.extraLight[0] = l.extraLight[3] = 1;
        bed.runFor(0.2);
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(flight, error)) << error;
    }
    host::FlightDocument doc;
    std::string error;
    ASSERT_TRUE(doc.load(flight, error)) << error;
    // Reads the raw 36-byte block; each byte checked below is a field the saving run set.
    const std::vector<std::uint8_t> block = blocks::bytes(doc.value("737.Lights", "data"));
    ASSERT_EQ(block.size(), 36u);
    EXPECT_EQ(block[1], 1) << "panelLight2";
    EXPECT_EQ(block[21], 1) << "taxiLight";
    EXPECT_EQ(block[22], 1) << "logoLight";
    EXPECT_EQ(block[28], 0) << "noSmokingSign";
    EXPECT_EQ(block[32], 1) << "extraLight[0]";
    EXPECT_EQ(block[35], 1) << "extraLight[3]";

    {
        // The simulator keeps its own panel lighting with the flight, which the
        // switches take at the first tick.
        TestBed bed;
        // Token 10 is set to 1 before the load; saving again must still give an identical block.
        bed.sim().variables().setTokenInt(10, 1);
        ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
        bed.start().runFor(0.3);
        std::string again = files.path() + "/again.flt";
        ASSERT_TRUE(bed.sim().saveFlight(again, error)) << error;
        host::FlightDocument second;
        ASSERT_TRUE(second.load(again, error)) << error;
        EXPECT_EQ(second.value("737.Lights", "data"), doc.value("737.Lights", "data"));
    }

    // Out-of-range selectors are written into the block. On load each is brought into 0 to 2: 7
    // and 1000 become 2, and -4 becomes 0.
    LightsRecord damaged;
    damaged.emergencyLights = 7;
    damaged.seatbeltSign = -4;
    damaged.noSmokingSign = 1000;
    blocks::put(doc, "737.Lights", "data", damaged);
    ASSERT_TRUE(doc.save(flight, error)) << error;
    TestBed bed;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    bed.start().runFor(0.3);
    const Lights& l = *bed.aircraft()->lights();
    EXPECT_EQ(l.emergencyLights, 2);
    EXPECT_EQ(l.seatbeltSign, 0);
    EXPECT_EQ(l.noSmokingSign, 2);
}

TEST(Lights, LoadsOnTheirBuses) {
    ElectricRig rig(1);
    rig.fuelForApu();
    rig.runFor(0.3);
    Lights& l = *rig.aircraft->lights();
    auto loads = [&] {
        ElectricalLoads sum{};
        l.addElectricalLoad(rig.aircraft, sum);
        // The first 13 bus entries as a vector, so a whole distribution compares in one EXPECT.
        return std::vector<float>(sum.bus, sum.bus + 13);
    };
    // Builds the expected distribution, adding the amps for each bus, so a bus listed twice sums.
    auto only = [](std::initializer_list<std::pair<int, float>> entries) {
        std::vector<float> v(13, 0.0f);
        for (auto [bus, amps] : entries) v[bus] += amps;
        return v;
    };
    // Resets only the LightsRecord part of the Lights object to its defaults before fields are
    // set.
    static_cast<LightsRecord&>(l) = LightsRecord{};
    l.emergencyLights = 0;
    EXPECT_EQ(loads(), only({}));
    l.panelLight = l.panelLight2 = 1;
    EXPECT_EQ(loads(), only({{DC_BUS_2, 10}}));
    l.panelLight = l.panelLight2 = 0;
    l.emergencyLights = 2;
    l.setPosition(2);
    l.beaconLight = l.logoLight = l.landingLights = l.taxiLight = 1;
    for (std::uint8_t& x : l.extraLight) x = 1;
    // Worked: the terms sum to 11 on AC main bus 1 and 13 on bus 2, with every light except the
    // panel lights switched on.
    EXPECT_EQ(loads(), only({{AC_MAIN_BUS_1, 4 + 4 + 1 + 2}, {AC_MAIN_BUS_2, 1 + 4 + 4 + 1 + 1 + 2}}));

    // The panel lights draw only while an AC main bus is powered; the rest whatever the buses.
    rig.electric->sideSource[0] = rig.electric->sideSource[1] = SIDE_NONE;
    rig.runFor(0.2);
    l.panelLight = 1;
    // With the AC sources gone the totals stay 11 and 13 although panelLight is on, so the panel
    // light adds nothing here.
    EXPECT_EQ(loads(), only({{AC_MAIN_BUS_1, 11}, {AC_MAIN_BUS_2, 13}}));
}

TEST_F(LightsBed, TheLightsKeyboardCommands) {
    lights->setPosition(1);
    lights->beaconLight = lights->landingLights = lights->taxiLight = lights->logoLight = lights->panelLight = 0;
    struct Row {
        const char* command;
        // A pointer to a reader on the ILights interface, called through a cast of the Lights
        // object.
        bool (ILights::*reads)();
    };
    for (const Row& r : {Row{"lt_panel", &ILights::isPanelLightOn}, Row{"lt_beacon", &ILights::isBeaconOn},
                         Row{"lt_landing", &ILights::isLandingLightsOn}, Row{"lt_taxi", &ILights::isTaxiLightOn},
                         Row{"lt_logo", &ILights::isLogoLightOn}}) {
        // Each command must be taken and turn its light on, then turn it off again.
        EXPECT_TRUE(lights->runKeyCommand(r.command)) << r.command;
        EXPECT_TRUE((static_cast<ILights&>(*lights).*r.reads)()) << r.command;
        lights->runKeyCommand(r.command);
        EXPECT_FALSE((static_cast<ILights&>(*lights).*r.reads)()) << r.command << " toggles";
    }
    // From OFF (1), lt_posinc gives 2, and two lt_posdec bring the switch to 0.
    EXPECT_TRUE(lights->runKeyCommand("lt_posinc"));
    EXPECT_EQ(lights->getPositionSwitch(), 2);
    EXPECT_TRUE(lights->runKeyCommand("lt_posdec"));
    EXPECT_TRUE(lights->runKeyCommand("lt_posdec"));
    EXPECT_EQ(lights->getPositionSwitch(), 0);
    // Matching is exact: a prefix, another case, another system's command, an empty string, a
    // trailing space and a null pointer are all refused.
    for (const char* other : {"lt_", "LT_PANEL", "ap_a", "", "lt_panel "}) EXPECT_FALSE(lights->runKeyCommand(other)) << other;
    EXPECT_FALSE(lights->runKeyCommand(nullptr));
}

TEST(Lights, StartupAppliesOnceEvenWhileTheClockStandsStill) {
    TestBed bed;
    bed.preference("Startup", "startupMode", "0");
    // The bed is paused from the start, so the aircraft clock stays at 0 throughout.
    bed.pause(true).start().runFor(0.3);
    Lights& l = *bed.aircraft()->lights();
    ASSERT_EQ(bed.aircraft()->getTime(), 0);
    EXPECT_EQ(l.seatbeltSign, 0);
    // These crew moves come after the startup settings; they must still be there after another 0.3
    // s at the same clock time.
    l.seatbeltSignRight();
    l.toggleEmergencyGuard();
    bed.runFor(0.3);
    EXPECT_EQ(l.seatbeltSign, 1) << "what the crew sets meanwhile stays set";
    EXPECT_EQ(l.emergencyGuardOpen, 0);
}
