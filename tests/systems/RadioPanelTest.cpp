/*
 * Checks the panel-wide part of Radio that both sides share. Its state leaves in three ways: as
 * events counted by RadioRig, as value-setter calls caught by CountingSetter, and as bytes in
 * host::FlightDocument keys under 737.Radio, which the helpers read and write raw. Simulator
 * switches kept in tokens are checked for sending only while the token disagrees. The save tests
 * pin the byte layout of mainData and data.1/data.2, so a change to field order or packing fails
 * at once. The load tests check that damaged or missing values leave the panel within its stops.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/FlightDocument.h"
#include "platform/fsuipc/FsuipcClient.h"
#include "systems/Radio.h"
#include "tests/support/TestBed.h"
#include "tests/systems/RadioRig.h"

namespace {

// Event ids sent for the linked switches and for token 881; the tests only compare against them.
enum : std::uint32_t {
    EVENT_LINKED = 66466,
    EVENT_881 = 66478,
};

// Token numbers named as they stand, read through tokens.integer and written through setToken.
enum : int { TOKEN_354 = 354, TOKEN_874 = 874, TOKEN_876 = 876, TOKEN_881 = 881 };

// Bytes of a raw key as the module wrote it, whatever text the document keeps them in.
template <std::size_t N>
bool rawKey(const host::FlightDocument& doc, const char* key, std::uint8_t (&bytes)[N]) {
    // Prefilling with a marker byte makes any byte the read leaves untouched show up instead of
    // passing as stale data; whether the key exists is checked after the read.
    std::memset(bytes, 0xEE, N);
    // One element of N raw bytes, so the document's text form of the bytes does not matter.
    FlightFileKey k{key, bytes, 1, FLIGHT_KEY_RAW, std::uint32_t(N), 0};
    doc.readKey("737.Radio", k);
    return doc.has("737.Radio", key);
}

template <std::size_t N>
void setRawKey(host::FlightDocument& doc, const char* key, std::uint8_t (&bytes)[N]) {
    // Replaces what saveState stored under the key, so a following loadState reads the edited
    // bytes.
    FlightFileKey k{key, bytes, 1, FLIGHT_KEY_RAW, std::uint32_t(N), 0};
    doc.writeKey("737.Radio", k);
}

// memcpy avoids an unaligned int32 read, which mainData's odd offsets would otherwise force.
std::int32_t int32At(const std::uint8_t* at) {
    std::int32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

void putInt32(std::uint8_t* at, std::int32_t v) { std::memcpy(at, &v, 4); }

// The simulator's value setter, with every call the module makes noted.
struct CountingSetter : SimValueSetter {
    // The table's original setter; every call is forwarded so the simulator still sees the values.
    SimValueSetter* real = nullptr;
    std::vector<std::pair<std::int32_t, std::int32_t>> calls;  // value id, value
    void setValue(std::int32_t id, const std::int32_t* values, std::int32_t count) override {
        // Only the first value is recorded, or -1 when none is passed.
        calls.emplace_back(id, count > 0 ? values[0] : -1);
        real->setValue(id, values, count);
    }
};
// The table holds a function that returns the setter, so the counting one is reached through this
// global; it is set and cleared around the test that uses it.
CountingSetter* countingSetter = nullptr;
SimValueSetter* countingSetterFunction() { return countingSetter; }

}  // namespace

TEST(RadioPanel, OneOfTheLinkedSwitchesAlwaysStaysOn) {
    RadioRig r;
    Radio& radio = *r.radio;
    // Switch 1 starts on and switch 2 off.
    ASSERT_TRUE(radio.isLinkedSwitch1On());
    ASSERT_FALSE(radio.isLinkedSwitch2On());
    // Turning 1 off would leave both off, so the toggle is refused. Once 2 is on, 1 may go off,
    // and then 2 refuses in its turn.
    radio.toggleLinkedSwitch1();
    EXPECT_TRUE(radio.isLinkedSwitch1On()) << "switch 1 stays on while switch 2 is off";
    radio.toggleLinkedSwitch2();
    EXPECT_TRUE(radio.isLinkedSwitch2On());
    radio.toggleLinkedSwitch1();
    EXPECT_FALSE(radio.isLinkedSwitch1On()) << "with switch 2 on, switch 1 goes off";
    radio.toggleLinkedSwitch2();
    EXPECT_TRUE(radio.isLinkedSwitch2On()) << "and now switch 2 stays on";
    // Turning 1 on first frees 2 to go off, which gives back the starting state.
    radio.toggleLinkedSwitch1();
    radio.toggleLinkedSwitch2();
    EXPECT_TRUE(radio.isLinkedSwitch1On());
    EXPECT_FALSE(radio.isLinkedSwitch2On());
}

// The simulator keeps tokens 876 and 881 itself and sets them from the
// events; the panel sends an event only while the token disagrees.
TEST(RadioPanel, SimulatorSwitchesAreSentOnlyWhileTheyDisagree) {
    RadioRig r;
    Radio& radio = *r.radio;
    std::uint32_t value = 99;
    // A fresh rig has already ticked once and sent the event that set token 881 to 1.
    ASSERT_EQ(r.aircraft()->tokens.integer(TOKEN_881), 1) << "the first tick switched it on";
    r.forgetEvents();
    r.runFor(0.5);
    EXPECT_EQ(r.count(EVENT_881), 0) << "nothing while they agree";

    // Switching it off makes switch and token disagree. Only one event follows in half a second,
    // not one per tick, because the simulator sets the token from it and the two agree again.
    radio.toggleToken881Switch();
    r.runFor(0.5);
    EXPECT_EQ(r.count(EVENT_881, &value), 1);
    EXPECT_EQ(value, 0u);
    radio.toggleToken881Switch();
    r.forgetEvents();
    r.runFor(0.5);
    EXPECT_EQ(r.count(EVENT_881, &value), 1);
    EXPECT_EQ(value, 1u);
    // Losing side 1's power drives the token to 0 even with the switch on.
    r.standbyPower(false);
    r.forgetEvents();
    r.runFor(0.5);
    EXPECT_EQ(r.count(EVENT_881, &value), 1) << "side 1 unpowered switches it off";
    EXPECT_EQ(value, 0u);

    // Token 876 is 1 only while both linked switches are on. Switch 2 on gives one event with 1,
    // and the token follows; switch 1 off then gives one event with 0.
    r.forgetEvents();
    r.runFor(0.5);
    EXPECT_EQ(r.count(EVENT_LINKED), 0) << "only switch 1 on, token 0";
    radio.toggleLinkedSwitch2();
    r.runFor(0.5);
    EXPECT_EQ(r.count(EVENT_LINKED, &value), 1);
    EXPECT_EQ(value, 1u) << "both linked switches on";
    EXPECT_EQ(r.aircraft()->tokens.integer(TOKEN_876), 1);
    radio.toggleLinkedSwitch1();
    r.forgetEvents();
    r.runFor(0.5);
    EXPECT_EQ(r.count(EVENT_LINKED, &value), 1);
    EXPECT_EQ(value, 0u);
}

TEST(RadioPanel, Token354And874) {
    RadioRig r;
    Radio& radio = *r.radio;
    // Token 874 of 0 gives selection 2 and 3 gives selection 1; no other values are tried.
    r.setToken(TOKEN_874, 0);
    r.tick();
    EXPECT_EQ(radio.getToken874Selection(), 2);
    r.setToken(TOKEN_874, 3);
    r.tick();
    EXPECT_EQ(radio.getToken874Selection(), 1);

    // 354 read as 7 is copied, and its on-time is stamped with the aircraft time truncated to 32
    // bits.
    r.setToken(TOKEN_354, 7);
    r.tick();
    EXPECT_EQ(radio.getSimToken354(), 7);
    EXPECT_EQ(radio.token354OnTime, std::uint32_t(r.aircraft()->getTime()));
    const std::uint32_t on = radio.token354OnTime;
    r.runFor(0.5);
    EXPECT_EQ(radio.token354OnTime, on) << "stamped only when it becomes non-zero";
    // Two ticks after side 1 loses power the copy reads 0.
    r.standbyPower(false);
    r.tick();
    r.tick();
    EXPECT_EQ(radio.getSimToken354(), 0) << "0 while side 1 is unpowered";
}

TEST(RadioPanel, AudioAndTransponderSelectors) {
    RadioRig r;
    Radio& radio = *r.radio;
    // The ADF audio selector starts at 1, runs 0 to 2 and stops at its ends. The transponder
    // selector toggles between 1 and 2. The second selector goes to 1 from any other value,
    // including the forced 5.
    EXPECT_EQ(radio.getAdfAudioSelector(), 1);
    radio.adfAudioSelectorRight();
    radio.adfAudioSelectorRight();
    EXPECT_EQ(radio.getAdfAudioSelector(), 2);
    for (int i = 0; i < 3; ++i) radio.adfAudioSelectorLeft();
    EXPECT_EQ(radio.getAdfAudioSelector(), 0);

    EXPECT_EQ(radio.getTransponderSelector(), 1);
    radio.flipTransponderSelector();
    EXPECT_EQ(radio.getTransponderSelector(), 2);
    radio.flipTransponderSelector();
    EXPECT_EQ(radio.getTransponderSelector(), 1);
    radio.secondSelector = 5;
    radio.flipSecondSelector();
    EXPECT_EQ(radio.getSecondSelector(), 1) << "anything but 1 flips to 1";
}

// The FAIL lamp: the selected side is dead, or the transponder is in TEST;
// never without annunciator power.
TEST(RadioPanel, TransponderFailLampForTheSelectedSideAndInTest) {
    RadioRig r;
    Radio& radio = *r.radio;
    EXPECT_FALSE(radio.isTransponderFailLampLit());
    r.standbyPower(false);
    r.tick();
    EXPECT_TRUE(radio.half1.isFailed());
    EXPECT_FALSE(radio.half2.isFailed());
    // Side 1 is dead and the selector names side 1, so both the light and the lamp are on.
    EXPECT_TRUE(radio.isTransponderFailLight());
    EXPECT_TRUE(radio.isTransponderFailLampLit());
    // With side 2 selected and powered both go out, until side 2's knob turns left from STBY into
    // TEST.
    radio.flipTransponderSelector();
    EXPECT_FALSE(radio.isTransponderFailLight()) << "side 2 is powered";
    EXPECT_FALSE(radio.isTransponderFailLampLit());
    radio.half2.transponderModeLeft();
    EXPECT_TRUE(radio.isTransponderFailLampLit()) << "TEST lights it";

    // Zero DC power available darkens the lamp even with TEST still selected.
    r.rig.electric->dcPowerAvailable = 0;
    EXPECT_FALSE(radio.isTransponderFailLampLit()) << "dark without annunciator power";
}

// With both sides dead the simulator's radios fail (values 335 and 331, shown
// in tokens 277 and 273); each side's flag goes into the aircraft data.
TEST(RadioPanel, BothSidesDeadFailTheSimulatorsRadios) {
    RadioRig r;
    // The rig has the aircraft-data table; its setter is swapped for CountingSetter here and
    // restored at the end.
    AircraftDataServices* table = r.aircraft()->simTables.aircraftData();
    ASSERT_NE(table, nullptr);
    CountingSetter setter;
    setter.real = table->valueSetter();
    countingSetter = &setter;
    auto* const realSetter = table->valueSetter;
    table->valueSetter = &countingSetterFunction;
    SimAircraftData& data = r.sim().aircraftData();
    // Tokens 277 and 273 are read as a pair for a single comparison.
    auto tokens = [&] { return std::make_pair(r.sim().variables().token(277), r.sim().variables().token(273)); };

    r.runFor(0.5);
    EXPECT_TRUE(setter.calls.empty()) << "powered: nothing to fail";
    EXPECT_EQ(data.radio1Failed, 0);
    EXPECT_EQ(data.radio2Failed, 0);

    // Losing standby power kills side 1 alone: its flag goes into the aircraft data, but the
    // simulator's radios are not failed.
    r.standbyPower(false);
    r.runFor(0.5);
    EXPECT_TRUE(setter.calls.empty()) << "one side alone fails nothing in the simulator";
    EXPECT_EQ(data.radio1Failed, 1);
    EXPECT_EQ(data.radio2Failed, 0);

    // Stopping both engines takes the generators and kills side 2 too. The two values are then set
    // to 1 exactly once, 335 before 331, and both tokens read 1.
    r.rig.world().engineBurning[0] = r.rig.world().engineBurning[1] = false;  // the generators go
    r.runFor(0.5);
    ASSERT_TRUE(r.radio->half2.isFailed());
    using Calls = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(setter.calls, (Calls{{335, 1}, {331, 1}})) << "once each, on the change";
    EXPECT_EQ(tokens(), std::make_pair(1.0, 1.0));
    EXPECT_EQ(data.radio2Failed, 1);

    setter.calls.clear();
    // Power back on side 2 restores both values with 0. Side 1's flag stays 1 because standby
    // power is still off.
    r.rig.generatorsOnLine();
    r.runFor(0.5);
    EXPECT_FALSE(r.radio->half2.isFailed());
    EXPECT_EQ(setter.calls, (Calls{{335, 0}, {331, 0}})) << "restored when a side has power again";
    EXPECT_EQ(tokens(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(data.radio1Failed, 1);
    EXPECT_EQ(data.radio2Failed, 0);

    table->valueSetter = realSetter;
    countingSetter = nullptr;
}

TEST(RadioPanel, UnpoweredTimeIsStampedWhenASideGoesDead) {
    RadioRig r;
    Radio& radio = *r.radio;
    // The first dead side sets both flags and stamps unpoweredTime once with the truncated time;
    // power back clears anyUnpowered.
    EXPECT_FALSE(radio.anyUnpowered);
    r.runFor(1);
    r.standbyPower(false);
    r.tick();
    EXPECT_TRUE(radio.anyUnpowered);
    EXPECT_TRUE(radio.anyUnpowered2);
    const std::uint32_t stamped = radio.unpoweredTime;
    EXPECT_EQ(stamped, std::uint32_t(r.aircraft()->getTime()));
    r.runFor(1);
    EXPECT_EQ(radio.unpoweredTime, stamped) << "stamped once";
    r.standbyPower(true);
    r.tick();
    EXPECT_FALSE(radio.anyUnpowered);
}

TEST(RadioPanel, ReceiversLoadTheirBuses) {
    RadioRig r;
    ElectricalLoads loads{};
    // All 13 buses are checked: 4.0 each on DC standby and DC bus 2, and nothing on any other bus.
    r.radio->addElectricalLoad(r.aircraft(), loads);
    for (int bus = 0; bus < 13; ++bus)
        EXPECT_FLOAT_EQ(loads.bus[bus], bus == DC_STANDBY_BUS || bus == DC_BUS_2 ? 4.0f : 0.0f) << "bus " << bus;
}

// With the online-network link, IDENT is reported once in STBY and on every
// tick for 18 s in an operating mode.
TEST(RadioPanel, IdentIsReportedToTheOnlineClient) {
    RadioRig r;
    Radio& radio = *r.radio;
    Aircraft* a = r.aircraft();
    auto& store = r.sim().fsuipc();
    std::uint32_t result = 0;
    // The FSUIPC client is opened on the aircraft's buffer, and the link flags are set by hand
    // before the first tick.
    ASSERT_TRUE(platform::fsuipc::fsuipcOpen(7, &result, a->fsuipcBuffer, sizeof a->fsuipcBuffer));
    a->fsuipcLinkOpen = a->fsuipcReady = true;
    radio.sb3Enabled = true;
    // One tick, then what it wrote: 0x7B93 holds 1 only when written in that tick.
    auto tick = [&] {
        store.offsets[0x7B93] = 0;
        r.tick();
        platform::fsuipc::fsuipcProcess(&result);
        return store.offsets[0x7B93] == 1;
    };

    // No ident has been pressed: nothing is reported, and 0x7B91 reads 1 in STBY.
    EXPECT_FALSE(tick());
    EXPECT_EQ(store.offsets[0x7B91], 1) << "STBY";
    radio.ident();
    EXPECT_TRUE(tick()) << "written once in STBY";
    EXPECT_FALSE(tick()) << "and cleared at once";

    // Two turns right from STBY reach mode 3, an operating mode, where 0x7B91 drops to 0.
    radio.half1.transponderModeRight();
    radio.half1.transponderModeRight();
    EXPECT_FALSE(tick());
    EXPECT_EQ(store.offsets[0x7B91], 0) << "operating";
    radio.ident();
    // The loop stops at 1000 ticks so a report that never ends cannot hang the test. The expected
    // 18000 / 50 is 360 ticks, i.e. 18 s at 50 ms a tick, with 2 ticks of slack.
    int ticks = 0;
    while (tick() && ticks < 1000) ++ticks;
    EXPECT_GE(ticks, 18000 / 50) << "reported on every tick for 18 s";
    EXPECT_LE(ticks, 18000 / 50 + 2);

    // After side 1 loses power, 0x7B91 goes back to 1.
    r.standbyPower(false);
    r.tick();
    tick();
    EXPECT_EQ(store.offsets[0x7B91], 1) << "side 1 unpowered reports standby";
    platform::fsuipc::fsuipcClose();
}

TEST(RadioPanel, WithoutTheLinkNothingIsWritten) {
    RadioRig r;
    Radio& radio = *r.radio;
    radio.sb3Enabled = true;
    radio.ident();
    // writes counts every FSUIPC write, and it must not move while the rig never opens the link.
    const auto writes = r.sim().fsuipc().writes;
    r.runFor(1);
    EXPECT_EQ(r.sim().fsuipc().writes, writes);
    EXPECT_TRUE(radio.identActive) << "the press stays until it can be reported";
}

TEST(RadioPanel, OnlineClientLinkComesFromThePreferences) {
    // Each pass builds its own TestBed, so the preference set in the first cannot reach the
    // second.
    for (bool on : {true, false}) {
        TestBed bed;
        if (on) bed.preference("FSUIPC", "enableSb3Integration", "1");
        bed.start().runFor(0.1);
        EXPECT_EQ(bed.aircraft()->radio()->sb3Enabled, on);
    }
}

// "mainData" is packed: 47 bytes with the 32-bit numbers at odd offsets.
TEST(RadioPanel, SavedSectionLayout) {
    // Binding to the context makes saveState and loadState through that context land in this
    // document.
    host::FlightDocument doc;
    FlightFileContext context{};
    doc.bind(context);
    {  // saved by one aircraft
        // Every field gets a value unlike its default, and the 32-bit ones use patterns such as
        // 0x11121314 whose bytes show their order.
        RadioRig r;
        Radio& radio = *r.radio;
        radio.linkedSwitch2 = true;
        radio.sb3Enabled = true;
        radio.token874Selection = 1;
        radio.token354Value = 0x01020304;
        radio.token354OnTime = 0x11121314;
        radio.adfAudioSelector = 2;
        radio.anyUnpowered = radio.anyUnpowered2 = true;
        radio.unpoweredTime = 0x21222324;
        radio.transponderSelector = 2;
        radio.secondSelector = 2;
        radio.identActive = true;
        radio.token881Switch = false;
        radio.identTime = 0x31323334;
        radio.transponderMode = 4;
        Radio::Half& h = radio.half2;
        h.comTransferSwitch = 0;
        h.transponderModeTime = 0x41424344;
        h.navTestTime = 0x51525354;
        h.navTestSwitch = 2;
        h.ilsTestSwitch = 1;
        h.adfMode = 3;
        h.tcasBandSwitch = 0;
        h.adfSignal = 9;
        h.adfBearing = 1.5f;
        h.adfAuxFlag = 1;
        h.navAutoTune = 0;
        h.failed = 1;
        radio.saveState(&context);
    }

    // The numbers are little-endian: token354Value 0x01020304 lies at bytes 11 to 14 as 4, 3, 2,
    // 1. The ADF audio selector is the int32 at 19 and the transponder selector the one at 31,
    // offsets the next test writes into.
    std::uint8_t main[47];
    ASSERT_TRUE(rawKey(doc, "mainData", main));
    const std::uint8_t expected[47] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 4, 3, 2, 1, 0x14, 0x13, 0x12, 0x11,
                                       2, 0, 0, 0, 1, 1, 0, 0, 0x24, 0x23, 0x22, 0x21, 2, 0, 0, 0, 2, 0, 0, 0,
                                       1, 0, 0, 0, 0x34, 0x33, 0x32, 0x31};
    for (int i = 0; i < 47; ++i) EXPECT_EQ(main[i], expected[i]) << "mainData byte " << i;

    // data.2 is 40 bytes. The COM transfer switch is byte 0, int32s run from offset 4 to 28, and
    // the bearing float sits at 32. Single bytes at 36 to 38 hold the aux flag, auto-tune and the
    // failed flag.
    std::uint8_t half[40];
    ASSERT_TRUE(rawKey(doc, "data.2", half));
    EXPECT_EQ(half[0], 0);
    EXPECT_EQ(int32At(half + 4), 0x41424344);
    EXPECT_EQ(int32At(half + 8), 0x51525354);
    EXPECT_EQ(int32At(half + 12), 2);
    EXPECT_EQ(int32At(half + 16), 1);
    EXPECT_EQ(int32At(half + 20), 3);
    EXPECT_EQ(int32At(half + 24), 0);
    EXPECT_EQ(int32At(half + 28), 9);
    float bearing;
    std::memcpy(&bearing, half + 32, 4);
    EXPECT_EQ(bearing, 1.5f);
    EXPECT_EQ(half[36], 1);
    EXPECT_EQ(half[37], 0);
    EXPECT_EQ(half[38], 1);
    // Side 1 was never changed, so its COM transfer switch, TCAS band and auto-tune hold their
    // construction values.
    ASSERT_TRUE(rawKey(doc, "data.1", half));
    EXPECT_EQ(half[0], 1) << "side 1 as constructed";
    EXPECT_EQ(int32At(half + 24), 1);
    EXPECT_EQ(half[37], 1);

    // The transponder mode is saved under a key of its own, xpdrMode, outside mainData.
    std::int32_t mode = -1;
    FlightFileKey k{"xpdrMode", &mode, 1, FLIGHT_KEY_INT32, 4, 0};
    doc.readKey("737.Radio", k);
    EXPECT_EQ(mode, 4);

    // A second rig loading the same context gets values back from mainData, data.2 and xpdrMode
    // alike.
    RadioRig again;
    again.radio->loadState(&context);
    EXPECT_EQ(again.radio->transponderMode, 4);
    EXPECT_EQ(again.radio->identTime, 0x31323334u);
    EXPECT_TRUE(again.radio->linkedSwitch2);
    EXPECT_EQ(again.radio->half2.transponderModeTime, 0x41424344u);
    EXPECT_EQ(again.radio->half2.adfMode, 3);
}

// Damaged values come back within their stops.
TEST(RadioPanel, RestoredValuesAreKeptWithinTheirStops) {
    // Both selectors get the same damaged value. The transponder selector is clamped to 1..2, so 0
    // and -3 give 1 and 7 gives 2; the ADF audio selector is clamped to 0..2.
    const struct {
        std::int32_t saved, selector;
    } selectors[] = {{0, 1}, {1, 1}, {2, 2}, {7, 2}, {-3, 1}};
    for (const auto& c : selectors) {
        RadioRig r;
        host::FlightDocument doc;
        FlightFileContext context{};
        doc.bind(context);
        // A default save provides a valid section to damage.
        r.radio->saveState(&context);
        std::uint8_t main[47];
        ASSERT_TRUE(rawKey(doc, "mainData", main));
        putInt32(main + 31, c.saved);
        putInt32(main + 19, c.saved);
        setRawKey(doc, "mainData", main);
        r.radio->loadState(&context);
        EXPECT_EQ(r.radio->getTransponderSelector(), c.selector) << "saved " << c.saved;
        EXPECT_EQ(r.radio->getAdfAudioSelector(), c.saved < 0 ? 0 : c.saved > 2 ? 2 : c.saved) << "saved " << c.saved;
    }

    RadioRig r;
    host::FlightDocument doc;
    FlightFileContext context{};
    doc.bind(context);
    r.radio->saveState(&context);
    std::uint8_t half[40];
    ASSERT_TRUE(rawKey(doc, "data.1", half));
    // Out-of-range half values come back at the nearest stop: nav test 9 to 2, ILS test -1 to 0,
    // ADF mode 4 to 3, TCAS band 3 to 2, and transponder mode 6 to 5.
    putInt32(half + 12, 9);   // nav test
    putInt32(half + 16, -1);  // ils test
    putInt32(half + 20, 4);   // adf mode
    putInt32(half + 24, 3);   // tcas band
    setRawKey(doc, "data.1", half);
    std::int32_t mode = 6;
    FlightFileKey k{"xpdrMode", &mode, 1, FLIGHT_KEY_INT32, 4, 0};
    doc.writeKey("737.Radio", k);
    r.radio->loadState(&context);
    EXPECT_EQ(r.radio->half1.getNavTestSwitch(), 2);
    EXPECT_EQ(r.radio->half1.getIlsTestSwitch(), 0);
    EXPECT_EQ(r.radio->half1.getAdfMode(), 3);
    EXPECT_EQ(r.radio->half1.getTcasBandSwitch(), 2);
    EXPECT_EQ(r.radio->transponderMode, 5);
}

TEST(RadioPanel, AMissingSectionLeavesThePanelAsItWas) {
    RadioRig r;
    // These values differ from a fresh rig's, so a reset to defaults on an empty document would
    // show.
    r.radio->transponderMode = 3;
    r.radio->adfAudioSelector = 0;
    host::FlightDocument doc;
    FlightFileContext context{};
    doc.bind(context);
    r.radio->loadState(&context);
    EXPECT_EQ(r.radio->transponderMode, 3);
    EXPECT_EQ(r.radio->adfAudioSelector, 0);
    EXPECT_EQ(r.radio->half1.tcasBandSwitch, 1);
}

TEST(RadioPanel, AReloadedFlightKeepsThePanelButTakesTheLinkFromThePreferences) {
    TempFolder files;
    // A real flight file in a temporary folder, saved by one bed and loaded by another.
    const std::string flight = files.path() + "/radio.flt";
    {
        TestBed bed;
        bed.preference("FSUIPC", "enableSb3Integration", "1");
        bed.start().runFor(0.1);
        Radio* radio = bed.aircraft()->radio();
        ASSERT_TRUE(radio->sb3Enabled);
        // From the defaults: transponder mode 1 to 2, side 2 ADF mode 0 to 1, and the selector 1
        // to 2; another 0.1 s runs before the save.
        radio->half1.transponderModeRight();
        radio->half2.adfModeRight();
        radio->flipTransponderSelector();
        bed.runFor(0.1);
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(flight, error)) << error;
    }
    TestBed bed;
    std::string error;
    // The second bed has no link preference, so sb3Enabled must come out false although it was on
    // when the flight was saved.
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    bed.start().runFor(0.1);
    Radio* radio = bed.aircraft()->radio();
    EXPECT_FALSE(radio->sb3Enabled) << "the preference, not the flight, decides";
    EXPECT_EQ(radio->transponderMode, 2);
    EXPECT_EQ(radio->half2.getAdfMode(), 1);
    EXPECT_EQ(radio->getTransponderSelector(), 2);
}
