/*
 * Drives the host simulator through TestBed and checks that its world reaches the module in the
 * module's own terms. Covered are the signs of attitude and turn, air data in the units asked, and
 * the altimeter setting. So are controls from key events, FSUIPC offsets and the joystick, pause,
 * radio failure through the setter table, and switch and autopilot events. It also flies a takeoff
 * and landing roll and exercises the scenario language's world commands, their errors and a
 * repeatable trace. Reads go either through readVar, the module's AircraftVar path, or through
 * Variables::token on the host side, and the simhost tests run the built executable and check its
 * files and exit status.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/System.h"
#include "host/Scenario.h"
#include "host/world/DbNavaidSource.h"
#include "host/world/RadioWords.h"
#include "host/world/SimEvents.h"
#include "module/Aircraft.h"
#include "module/AircraftVar.h"
#include "module/SimAccess.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using host::World;

namespace {

// Builds a fresh AircraftVar for each read, so the value comes through the module's init-and-read
// path in the unit named.
double readVar(int id, const char* unit, int index = 0) {
    AircraftVar v{};
    v.init(id, unit, index);
    return v.read();
}

// The world's radios on their own: the module's radio panel, which fails them
// while both its sides are unpowered, is taken out and its failure undone.
void worldRadiosAlone(TestBed& bed) {
    // Must run after the first tick: the assertion requires the aircraft to be initialised before
    // its radio slot is touched.
    Aircraft* a = bed.aircraft();
    ASSERT_TRUE(a && a->initialised) << "the first tick has run";
    // The system in the slot is deleted and the slot cleared, so no radio system remains in it.
    delete a->systems[SLOT_RADIO];
    a->systems[SLOT_RADIO] = nullptr;
    SimValueSetter* setter = a->simTables.aircraftData()->valueSetter();
    const std::int32_t working = 0;
    // Writes 0 to 335 and 331 through the module's value setter. The radio-failure test shows that
    // 1 on these ids fails the radios, so 0 restores them.
    setter->setValue(335, &working, 1);
    setter->setValue(331, &working, 1);
}

}  // namespace

TEST(WorldBinding, AttitudeAndTurnCarryTheSimulatorsSigns) {
    TestBed bed;
    bed.inAir(250, 10000).start();
    World& w = bed.sim().world();
    w.flight.state.bank = 20;  // right wing down
    w.flight.state.pitch += 2;
    bed.frame(0.05);
    for (int side : {0, 1, 2}) {
        // A world bank of +20 (right wing down) must read -20 on all three indexes, and a nose-up
        // pitch must read negative.
        EXPECT_NEAR(readVar(53, "DEGREE", side), -20, 1e-6) << "bank positive with the left wing down";
        EXPECT_LT(readVar(52, "DEGREE", side), 0) << "pitch positive nose down";
    }
    EXPECT_GT(readVar(68, "degree per second"), 0) << "turning right";
    // A left bank turns left: heading rate and variable 68 negative.
    w.flight.state.bank = -20;
    // Two seconds in a 20° left bank carry the heading left across north, so token 86 reads just
    // under 360.
    bed.runFor(2);
    EXPECT_GT(readVar(53, "DEGREE", 1), 19.9);
    EXPECT_LT(readVar(68, "degree per second"), 0);
    EXPECT_LT(bed.sim().variables().token(86), 360);
    EXPECT_GT(bed.sim().variables().token(86), 350) << "heading north, turning left";
}

TEST(WorldBinding, AirDataInTheUnitsTheModuleAsks) {
    TestBed bed;
    bed.inAir(250, 10000).start();
    bed.runFor(1);
    const World& w = bed.sim().world();
    // At the standard QNH, variable 57 matches the world's altitude. 10000 ft gives 10.1065 psi,
    // about 696.8 mbar and -4.81 °C, the values of the atmosphere table.
    EXPECT_NEAR(readVar(57, "feet"), w.flight.state.altitude, 1e-6) << "QNH 1013.25";
    EXPECT_NEAR(readVar(583, "METER"), w.flight.state.altitude * 0.3048, 1e-6);
    EXPECT_NEAR(readVar(455, "PSI"), 10.1065, 0.01);
    EXPECT_NEAR(readVar(455, "MBAR"), 696.8, 1);
    EXPECT_NEAR(readVar(447, "CELSIUS"), -4.81, 0.1);
    EXPECT_NEAR(readVar(24, "knots"), w.flight.state.trueAirspeed, 1e-9);
    EXPECT_NEAR(readVar(25, "knots"), 250, 2);
    EXPECT_NEAR(readVar(29, "mach"), w.mach(), 1e-9);
    EXPECT_NEAR(readVar(542, "G Force"), 1, 0.02);
    EXPECT_NEAR(readVar(175, "pounds"), 120000, 1e-9);
    const host::Variables& v = bed.sim().variables();
    EXPECT_EQ(v.token(60), 0);
    // Tokens 73 and 614 hold metres, and × 3.28084 gives feet; 614 is the height above the ground.
    // Token 71 holds latitude scaled so that 4.0007e7 units make 360 degrees.
    EXPECT_NEAR(v.token(73) * 3.28084, w.flight.state.altitude, 0.1);
    EXPECT_NEAR(v.token(71) / 4.0007e7 * 360, w.flight.state.position.latitude, 1e-9);
    EXPECT_NEAR(v.token(614) * 3.28084, w.flight.state.altitude - w.flight.state.groundElevation, 0.01);
    EXPECT_EQ(v.token(126), 3);
}

TEST(WorldBinding, AltimeterSetToQnhReadsTheAltitude) {
    TestBed bed;
    bed.sim().world().atmosphere.state.qnh = 1003;
    bed.inAir(200, 5000).start();
    // The simulator's altimeter set by its Kohlsman event (mbar × 16).
    bed.sim().keyEvents().send(host::ev::KOHLSMAN_SET, 1003 * 16);
    bed.frame(0.05);
    const host::Variables& v = bed.sim().variables();
    EXPECT_DOUBLE_EQ(v.token(75), 1003);
    EXPECT_NEAR(v.token(76), 29.62, 0.01);
    // Applying the altimeter formula to token 75 recovers the world's true altitude. For 1003 mbar
    // the correction is near 280 ft.
    const double altimeter = readVar(57, "feet") - (1 - std::pow(v.token(75) / 1013.25, 0.2045)) * 145442.2;
    EXPECT_NEAR(altimeter, bed.sim().world().flight.state.altitude, 0.01);
    EXPECT_NEAR(readVar(57, "feet") - altimeter, 280, 25) << "variable 57 is the standard-setting altitude";
    EXPECT_NEAR(readVar(456, "MBAR"), 1003, 1e-9);
}

TEST(WorldBinding, ControlsFromEventsFsuipcAndTheJoystick) {
    TestBed bed;
    bed.inAir(250, 10000).start();
    host::Simulator& sim = bed.sim();
    const host::Variables& v = sim.variables();
    // uint32_t(-3000) carries the negative value through the event's unsigned parameter; token 317
    // then holds it negated, 3000.
    sim.keyEvents().send(host::ev::ELEVATOR_SET, std::uint32_t(-3000));
    sim.keyEvents().send(host::ev::AILERON_SET, 2000);
    bed.frame(0.05);
    EXPECT_EQ(v.token(317), 3000) << "the event's value negated";
    EXPECT_EQ(v.token(313), -2000);
    // FSUIPC's offsets take the values as they are.
    const std::int16_t elevator = -1200, trim = 900, throttle = 8192;
    // The three offsets each take a two-byte value unchanged. Throttle 8192 reads 0.5 on variable
    // 271, index 2.
    sim.fsuipc().write(0x0BB2, 2, &elevator);
    sim.fsuipc().write(0x0BC0, 2, &trim);
    sim.fsuipc().write(0x0924, 2, &throttle);
    bed.frame(0.05);
    EXPECT_EQ(v.token(317), -1200);
    EXPECT_EQ(v.token(318), 900);
    EXPECT_DOUBLE_EQ(readVar(271, "NUMBER", 2), 0.5);
    // Joystick 0 pulled: elevator up, rolled right: aileron right.
    sim.joysticks().set(0, 49152, 65535);
    bed.frame(0.05);
    EXPECT_EQ(v.token(317), 16383);
    EXPECT_EQ(v.token(313), 8192);
    // An axis the autopilot has taken (0x310A) stays with it.
    const std::uint8_t axes[2] = {0x21, 0};
    // After these two bytes go to 0x310A, the elevator follows only the event's 500, negated. The
    // aileron still follows the centred stick's 0.
    sim.fsuipc().write(0x310A, 2, axes);
    sim.keyEvents().send(host::ev::ELEVATOR_SET, 500);
    sim.joysticks().set(0, 32768, 0);
    bed.frame(0.05);
    EXPECT_EQ(v.token(317), -500) << "elevator disconnected from the stick";
    EXPECT_EQ(v.token(313), 0) << "ailerons still on it";
    // A stick that does not move does not fight the autopilot.
    sim.keyEvents().send(host::ev::AILERON_SET, 700);
    bed.frame(0.05);
    // The stick has not moved since the last frame, so the event's aileron value, negated, takes
    // the axis.
    EXPECT_EQ(v.token(313), -700);
}

TEST(WorldBinding, NothingMovesWhilePaused) {
    TestBed bed;
    bed.inAir(250, 10000).start();
    bed.runFor(1);
    const host::Variables& v = bed.sim().variables();
    const double latitude = v.token(71), fuel = v.token(304);
    // Five paused seconds must leave latitude token 71 and fuel token 304 exactly equal; after
    // resuming, both change again.
    bed.pause(true).runFor(5);
    EXPECT_EQ(v.token(71), latitude);
    EXPECT_EQ(v.token(304), fuel);
    bed.pause(false).runFor(1);
    EXPECT_GT(v.token(71), latitude) << "flying north again";
    EXPECT_LT(v.token(304), fuel);
}

TEST(WorldBinding, TheRadioFailureSetterIsTheSixthOperation) {
    TestBed bed;
    bed.onRunway(47, 8).start();
    worldRadiosAlone(bed);
    host::Simulator& sim = bed.sim();
    sim.world().navaids.add(host::navComWord(114.85), [] {
        host::NavStation n;
        n.ident = "KLO";
        n.latitude = 47.2;
        n.longitude = 8;
        return n;
    }());
    // Tuning side 0's active NAV to the station's frequency makes its ident readable as text
    // through token 47 after a short run.
    sim.world().radios.side[0].navActive = host::navComWord(114.85);
    bed.runFor(0.2);
    TokenVar ident{};
    ident.id = 47;
    panelServices()->lookupToken(&ident);
    ASSERT_NE(ident.textValue(), nullptr);
    EXPECT_STREQ(ident.textValue(), "KLO") << "the received ident, as text";
    // Through the table the module calls, as it calls it.
    AircraftDataServices* table = bed.aircraft()->simTables.aircraftData();
    SimValueSetter* setter = table->valueSetter();
    ASSERT_NE(setter, nullptr);
    const std::int32_t failed = 1, working = 0;
    // Value 1 on 335 fails the radios: token 277 becomes 1, variable 491 on index 1 reads 0 and
    // the ident text empties.
    setter->setValue(335, &failed, 1);
    bed.runFor(0.2);
    EXPECT_EQ(sim.variables().token(277), 1);
    EXPECT_EQ(readVar(491, "number", 1), 0) << "no station while the radios are failed";
    panelServices()->lookupToken(&ident);
    EXPECT_STREQ(ident.textValue(), "");
    setter->setValue(335, &working, 1);
    // Id 331 works the same way on token 273, taking effect at once, before any run.
    setter->setValue(331, &failed, 1);
    EXPECT_EQ(sim.variables().token(273), 1);
    setter->setValue(331, &working, 1);
    // A null value pointer is accepted, and after the run 491 rises above 0 again with the radios
    // working.
    setter->setValue(331, nullptr, 1);  // nothing to set
    bed.runFor(0.2);
    EXPECT_GT(readVar(491, "number", 1), 0);
}

TEST(WorldBinding, SimulatorSwitchesAndAutopilotValuesFollowTheirEvents) {
    TestBed bed;
    bed.start();
    host::Simulator& sim = bed.sim();
    const host::Variables& v = sim.variables();
    struct Row {
        std::uint32_t event;
        std::int32_t value;
        int token;
        double expected;
    } rows[] = {
        {66037, 250, 116, 250},   // autopilot airspeed
        {66038, 78, 118, 0.78},   // Mach from hundredths
        {66042, 275, 855, 275},   // heading
        {66124, 12000, 109, 12000},
        {66059, 0, 14, 1},        // landing lights on
        {66060, 0, 14, 0},
        {66072, 0, 13, 1},        // pitot heat
        {66239, 0, 368, 1},       // beacon toggles
        {66239, 0, 368, 0},
        {66337, 0, 905, 1},       // wing anti-ice toggles
        {66466, 1, 876, 1},
        {66478, 1, 881, 1},
        {66478, 0, 881, 0},
    };
    // Each event is sent and its token checked at once, with no frame between. Repeated rows check
    // toggles, and 78 hundredths gives Mach 0.78.
    for (const Row& r : rows) {
        sim.keyEvents().send(r.event, std::uint32_t(r.value));
        EXPECT_NEAR(v.token(r.token), r.expected, 1e-9) << "event " << r.event;
    }
    sim.variables().setToken(103, 1);
    sim.keyEvents().send(65791, 0);
    EXPECT_EQ(v.token(103), 0) << "cleared";
    sim.variables().setToken(335, 2);
    sim.keyEvents().send(66124, 10000);
    // With token 335 at 2, the altitude event's 10000 is stored as 10000 × 0.3048 = 3048.
    EXPECT_NEAR(v.token(109), 3048, 1e-9) << "metres while token 335 is 2";
    // The pause key pauses and resumes, as the simulator's own does.
    ASSERT_FALSE(sim.paused());
    // Sent twice, 65794 pauses and then resumes.
    sim.keyEvents().send(65794, 0);
    EXPECT_TRUE(sim.paused());
    sim.keyEvents().send(65794, 0);
    EXPECT_FALSE(sim.paused());
}

TEST(WorldBinding, TakeoffRotatedByTheJoystickAndALandingRollThatStops) {
    TestBed bed;
    bed.onRunway(47, 8, 90, 1000).enginesRunning();
    // Flaps 5 before the module's first tick: without hydraulic pressure its
    // flight controls hold the flap lever where they found it.
    ASSERT_TRUE(runScenario(bed, "set aircraft flaps 3\n").ok);
    bed.start();
    std::string text =
        "set aircraft trim 0.45\n"
        "set joystick 0 32768 32768\n"
        "throttle 1\n"
        "mark\n"
        "run 30\n"
        "expect flight height 0\n";
    // Full throttle with the stick centred for 30 s must still leave the wheels on the runway.
    ScenarioOutcome o = runScenario(bed, text);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    while (bed.sim().world().indicatedAirspeed() < 145) bed.runFor(0.5);
    bed.sim().joysticks().set(0, 32768, 65535);  // pulled fully back
    bed.runFor(6);
    const host::Variables& v = bed.sim().variables();
    EXPECT_EQ(v.token(60), 0) << "lifted off";
    // 36000 eases the pull for the climb. After 10 s the wheels must be over 100 ft up and token
    // 65 positive.
    bed.sim().joysticks().set(0, 32768, 36000);
    bed.runFor(10);
    EXPECT_GT(bed.sim().world().wheelHeight(), 100);
    EXPECT_GT(v.token(65), 0) << "climbing";

    // Back on the ground at speed: the brake axes stop it.
    bed.sim().world().placeOnRunway({47, 8.1}, 90, 1000);
    bed.sim().world().flight.state.groundSpeed = 120;
    // From a 120 kt roll with throttle 0, these events must bring the ground speed to 0 within 25
    // s.
    o = runScenario(bed,
                    "throttle 0\n"
                    "event 66064\n"
                    "event 66387 16383\n"
                    "event 66388 16383\n"
                    "run 25\n"
                    "expect flight gs 0\n"
                    "expect token 320 32767\n"
                    "expect event 66388 16383\n");
    ASSERT_TRUE(o.ok) << o.error;
    // Exactly one expectation must fail: the expect event line, because its event went out before
    // the last run.
    EXPECT_EQ(o.failures, 1) << "the brake events went out before the last run\n" << o.out;
}

TEST(WorldBinding, ScenarioFliesAndChecksTheFlight) {
    TestBed bed;
    // Flown with the engines running: at its first update the module leaves
    // their fuel levers at IDLE.
    bed.preference("Startup", "startupMode", "2");
    bed.start().runFor(0.1);
    worldRadiosAlone(bed);
    // 5000 lb set in the centre tank reads back as 5000 / 6.7 = 746.27 on token 305. Turning the
    // navaid on 109.90 off and on again switches variable 496, index 1, between 0 and 1.
    ScenarioOutcome o = runScenario(bed,
                                    "navaid vor KLO 114.85 47.5 8.5 2 1400\n"
                                    "navaid ils IKL 109.90 47.0 8.0 90 1400 3\n"
                                    "navaid ndb KL 345.5 47.1 8.1\n"
                                    "fly 10000 250 90 47.3 7.5\n"
                                    "expect flight altitude 10000 0.01\n"
                                    "expect flight ias 250 0.1\n"
                                    "expect avar 25 0 250 0.1\n"
                                    "event 66447 0x1485\n"
                                    "event 66448\n"
                                    "wind 270 30\n"
                                    "mark\n"
                                    "throttle 0.9\n"
                                    "run 60\n"
                                    "expect flight max altitude 12000 1000\n"
                                    "expect flight min altitude 10000 1\n"
                                    "expect flight max vs 3000 1000\n"
                                    "expect avar 497 1 1\n"
                                    "print token 47\n"
                                    "set fuel centre 5000\n"
                                    "expect token 305 746.27 0.01\n"
                                    "event 65708 0x0990\n"
                                    "run 1\n"
                                    "expect avar 496 1 1\n"
                                    "navaid off 109.90\n"
                                    "expect avar 496 1 0\n"
                                    "navaid on 109.90\n"
                                    "expect avar 496 1 1\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_NE(o.out.find("token 47 = \"KLO\""), std::string::npos) << o.out;
}

// A quantity of two words: the touchdown sink the world keeps.
TEST(WorldBinding, ScenarioReadsTheTouchdownSink) {
    TestBed bed;
    bed.sim().world().flight.state.touchdownRate = 123.5;
    ScenarioOutcome o = runScenario(bed,
                                    "expect flight touchdown sink 123.5 0.01\n"
                                    "mark\n"
                                    "expect flight max touchdown sink 123.5 0.01\n"
                                    "expect flight touchdown sink 100 1\n");
    ASSERT_TRUE(o.ok) << o.error;
    // The first two expectations match 123.5, and the last, 100 ± 1, fails, making exactly one
    // failure.
    EXPECT_EQ(o.failures, 1) << "only the last expectation is wrong\n" << o.out;
    EXPECT_NE(o.out.find("flight touchdown sink"), std::string::npos) << o.out;
}

TEST(WorldBinding, BadWorldCommandsNameTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"fly 10000 250\n", "usage: fly FEET KNOTS HEADING [LAT LON]"},
        {"fly 99999 250 90\n", "fly's altitude takes"},
        {"fly 10000 250 90 91 0\n", "a latitude takes"},
        {"runway 47 8 90\n", "usage: runway LAT LON HEADING ELEVATION"},
        {"throttle 1.5\n", "the throttle takes"},
        {"throttle 1 3\n", "'3'"},
        {"wind 270 -5\n", "the wind takes"},
        {"set aircraft flaps 9\n", "'9'"},
        {"set aircraft colour 3\n", "set aircraft takes"},
        {"set fuel 3 100\n", "usage: set fuel 1|2|centre POUNDS"},
        {"event 4294967296\n", "4294967296"},
        {"navaid vor X 99.5 47 8\n", "not a NAV frequency"},
        {"navaid ndb X 2000 47 8\n", "not an ADF frequency"},
        {"navaid tacan X 110 47 8\n", "usage: navaid"},
        {"navaid off 5\n", "not a NAV or ADF frequency"},
        {"expect flight speed 1\n", "expect flight knows"},
        {"expect flight touchdown 1\n", "expect flight knows"},
        {"expect event 66079\n", "usage: expect event ID VALUE"},
    };
    for (const auto& [text, message] : cases) {
        TestBed bed;
        ScenarioOutcome o = runScenario(bed, text);
        EXPECT_FALSE(o.ok) << text;
        EXPECT_NE(o.error.find("line 1: "), std::string::npos) << o.error;
        EXPECT_NE(o.error.find(message), std::string::npos) << text << " gave " << o.error;
    }
}

TEST(WorldBinding, OneScenarioGivesOneTraceBitForBit) {
    // Runs the same scenario in a fresh bed with its own trace file and returns the file's text.
    auto traceOf = [](int run) {
        TestBed bed;
        const std::string path = bed.folder().path() + "/trace" + std::to_string(run) + ".csv";
        std::string error;
        EXPECT_TRUE(bed.sim().worldBinding().trace.open(path, error)) << error;
        ScenarioOutcome o = runScenario(bed,
                                        "start\n"
                                        "fly 6000 210 45 47 8\n"
                                        "set aircraft aileron 0.2\n"
                                        "run 3\n"
                                        "set aircraft aileron 0\n"
                                        "throttle 0.3\n"
                                        "run 40\n");
        EXPECT_TRUE(o.ok) << o.error;
        bed.sim().worldBinding().trace.close();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string first = traceOf(1), second = traceOf(2);
    // The 40 s run must write more than 40 × 18 lines, and the two runs must match byte for byte.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 40 * 18) << "a row a frame";
    EXPECT_EQ(first.substr(0, first.find('\n')), host::FlightTrace::header());
    EXPECT_EQ(first, second);
}

TEST(Simhost, BundledFlightWritesItsTrace) {
    TempFolder out;
    const std::string trace = out.path() + "/flight.csv";
    const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " --trace " + trace + " " +
                                SCENARIO_DIR "/flight.scn > " + out.path() + "/run.txt 2>&1";
    // simhost must exit with status 0 on the bundled flight, and its output is shown if it does
    // not.
    EXPECT_EQ(std::system(command.c_str()), 0) << out.read("run.txt");
    const std::string rows = out.read("flight.csv");
    EXPECT_EQ(rows.rfind(host::FlightTrace::header(), 0), 0u);
    EXPECT_GT(std::count(rows.begin(), rows.end(), '\n'), 100 * 18);
    const std::string bad = std::string(SIMHOST_EXE) + " --out " + out.path() + " --trace " + out.path() +
                            "/no/such/folder/t.csv " + SCENARIO_DIR "/flight.scn > " + out.path() + "/bad.txt 2>&1";
    // A trace path inside a folder that does not exist must make simhost exit with status 2 and
    // report that it cannot write the trace file. WEXITSTATUS takes the code out of system's wait
    // status.
    EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
    EXPECT_NE(out.read("bad.txt").find("cannot write the trace file"), std::string::npos) << out.read("bad.txt");
}

TEST(WorldBinding, TestBedStartingStatesSetTheWorld) {
    {
        TestBed bed;
        bed.parked().fuel(1000, 2000, 300).start();
        const host::Variables& v = bed.sim().variables();
        EXPECT_EQ(v.token(323), 32767) << "parking brake";
        EXPECT_EQ(v.token(60), 1);
        EXPECT_EQ(readVar(264, "BOOL", 1), 0);
        // Fuel is given in pounds, and the tokens hold it divided by 6.7: 1000 lb → 149.25.
        EXPECT_NEAR(v.token(304), 1000 / 6.7, 1e-9);
        EXPECT_NEAR(v.token(303), 2000 / 6.7, 1e-9);
        EXPECT_NEAR(v.token(305), 300 / 6.7, 1e-9);
        bed.runFor(10);
        // Ten seconds parked with the brake set leave the ground speed exactly 0.
        EXPECT_EQ(bed.sim().world().flight.state.groundSpeed, 0);
    }
    {
        TestBed bed;
        bed.inAir(200, 8000, 270).start();
        EXPECT_EQ(bed.sim().variables().token(60), 0);
        EXPECT_NEAR(readVar(25, "knots"), 200, 0.5);
        EXPECT_NEAR(bed.sim().variables().token(86), 270, 0.1);
        EXPECT_EQ(readVar(264, "BOOL", 2), 1) << "engines burning";
        // The body pitch rate the autopilot reads: nose going up is negative.
        bed.sim().world().controls.state.elevator = host::Controls::kAxisMax / 2;
        bed.runFor(1);
        // Half elevator must give a pitch rate below -0.01.
        EXPECT_LT(bed.sim().aircraftData().bodyPitchRate, -0.01);
    }
}

TEST(WorldBinding, TheDatabasesIlsHasItsGlideslopeAtTheRunway) {
    TestBed bed;  // its folder holds the fixture database
    auto database = std::make_shared<host::DbNavaidSource>();
    ASSERT_TRUE(database->isOpen()) << database->error();
    bed.sim().setNavaids(database);
    // Runway 27L: threshold 46.9940 N 8.0300 E, 1395 ft; ILS IALP on 110.30,
    // its localizer at 46.9955 N 7.9650 E, course 275.
    const host::GeoPoint threshold{46.9940, 8.0300}, localizer{46.9955, 7.9650};
    // The glideslope point lies 1000 ft past the threshold along 275. The approach point lies on
    // the reciprocal, 95, from the localizer, 6 nm farther out than the glideslope.
    const host::GeoPoint glideslope = host::travel(threshold, 275, 1000 / host::kFeetPerNm);
    const host::GeoPoint approach = host::travel(localizer, 95, host::distanceNm(localizer, glideslope) + 6);
    const double toGlideslope = host::distanceNm(approach, glideslope);
    World& w = bed.sim().world();
    w.flight.state.position = approach;
    // The height is the threshold's 1395 ft plus the distance to the glideslope in feet times tan
    // 3°, which puts the aircraft on a 3° path.
    w.placeInAir(1395 + toGlideslope * host::kFeetPerNm * std::tan(3 * host::kDegToRad), 150, 275);
    w.radios.side[0].navActive = host::navComWord(110.30);
    bed.start().frame(0.05);
    EXPECT_EQ(readVar(496, "bool", 1), 1);
    EXPECT_NEAR(readVar(506, "number", 1), 0, 3) << "on the extended centreline";
    EXPECT_EQ(readVar(509, "flags", 1), 1);
    EXPECT_NEAR(readVar(507, "number", 1), 0, 3) << "on the path to the touchdown zone";
    // The DME read on index 1 is the distance to the glideslope point, not to the localizer.
    EXPECT_NEAR(readVar(511, "nautical miles", 1), toGlideslope, 0.05) << "the ILS's DME at its glideslope";
    EXPECT_NEAR(readVar(504, "degrees", 1) / 131072, 3, 1e-9);
}
