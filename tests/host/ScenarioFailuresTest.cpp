#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Scenario.h"
#include "platform/sound/Mixer.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

// Each failed expect starts with its line, whatever kind it is, and the run
// keeps the lines for the closing summary.
TEST(ScenarioFailures, EachFailedExpectNamesItsLine) {
    TestBed bed;
    const ScenarioOutcome o = runScenario(bed,
                                          "set named X 1\n"
                                          "expect named X 2\n"
                                          "\n"
                                          "expect named X 1\n"
                                          "expect log no such line\n"
                                          "expect sound Gpws\\400.wav played\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 3) << o.out;
    EXPECT_NE(o.out.find("line 2: FAILED: named X is 1, expected 2"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("line 5: FAILED: no log line 'no such line'"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("line 6: FAILED: sound Gpws\\400.wav"), std::string::npos) << o.out;

    std::ostringstream out;
    host::Scenario scenario(bed.sim(), out);
    std::istringstream in("expect named X 0\nexpect named X 1\nexpect named X 5\n");
    std::string error;
    ASSERT_TRUE(scenario.run(in, error)) << error;
    EXPECT_EQ(scenario.failedLines(), (std::vector<int>{1, 3}));
}

// The whole text is checked before the first line runs: a typo near the end
// of a long flight stops it at once, before the module starts.
TEST(ScenarioFailures, ATypoAnywhereStopsTheRunBeforeAnyTimeRuns) {
    expectScenarioErrors({
        {"start\nrun 5\nwarp 9\n", "line 3: unknown command 'warp'"},
        {"start\nrun 5\nrun 1O\n", "line 3: not a number: '1O'"},
        {"start\nrun 90000\n", "line 2: run takes 0 to 86400 seconds"},
        {"start\nrun 5\nset tokn 1 1\n", "line 3: set what? 'tokn'"},
        {"start\nrun 5\nexpect tokn 1 1\n", "line 3: usage: expect "},
        {"start\nrun 5\nprint avr 57 0\n", "line 3: usage: print token ID"},
        {"start\nrun 5\ncall batery setConnected 1\n", "line 3: no system 'batery'"},
        {"start\nrun 5\ncall battery setConected 1\n", "line 3: battery has no operation 'setConected'"},
        {"start\nrun 5\ncall battery setConnected\n", "line 3: battery setConnected takes 1 argument(s), not 0"},
        {"start\nrun 5\nexpect call battery isConected 1\n", "line 3: battery has no operation 'isConected'"},
        {"start\nrun 5\nwait flight heigth > 5 10\n", "line 3: wait flight knows "},
        {"start\nrun 5\nwait call apu getM > 5 10\n", "line 3: apu has no operation 'getM'"},
        {"start\nrun 5\nwait flight height > 5\n", "line 3: usage: wait QUANTITY OP VALUE SECONDS"},
        {"start\nrun 5\nwait cdu 14 60 X\n", "line 3: '14' is out of range (0 to 13)"},
        {"start\nrun 5\nwait cdu 2 60\n", "line 3: usage: wait cdu ROW SECONDS TEXT"},
        // The bed is a 734: a line for another build has its words checked too.
        {"start\nrun 5\nvariant 733 call batery setConnected 1\n", "line 3: no system 'batery'"},
        {"start\nrun 5\nvariant 735 run 1O\n", "line 3: not a number: '1O'"},
        {"start\nrun 5\nvariant 733,73 run 1\n", "line 3: '73' is out of range (733 to 735)"},
        {"start\nrun 5\nallow caution 12\n", "line 3: '12' is out of range (0 to 11)"},
        {"start\nrun 5\nkey 65 shfit\n", "line 3: usage: key VK [shift] [ctrl] [alt]"},
        {"start\nrun 5\nsound loud\n", "line 3: usage: sound on|off | sound tone FILE..."},
        {"start\nrun 5\nload flite x.flt\n", "line 3: usage: load flight FILE"},
    });
}

// An unknown operation lists the system's own, as an unknown system lists
// the systems.
TEST(ScenarioFailures, AnUnknownOperationListsTheSystemsOperations) {
    TestBed bed;
    const ScenarioOutcome o = runScenario(bed, "call battery connect\n");
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.error.rfind("line 1: battery has no operation 'connect' (known: ", 0), 0u) << o.error;
    EXPECT_NE(o.error.find("setConnected"), std::string::npos) << o.error;
}

// A value nothing sets would print as 0, a reading it is not.
TEST(ScenarioFailures, PrintingAVariableTheWorldDoesNotKnowIsAnError) {
    TestBed bed;
    bed.inAir(250, 10000).start();
    const ScenarioOutcome o = runScenario(bed, "run 0.2\nprint avar 57 0 feet\nprint avar 9999 0\n");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, "line 3: no aircraft variable 9999 in the world: nothing sets it");
    EXPECT_NE(o.out.find("avar 57 0 = "), std::string::npos) << "the world's altitude prints: " << o.out;
}

// A file the module wrote nothing into would load as nothing: the aircraft
// would stay as it stands and the scenario would go on as if restored.
TEST(ScenarioFailures, LoadingAFlightWithoutTheModulesSectionSaysSo) {
    std::string later;
    {
        TestBed bed;
        bed.folder().write("other.flt", "[Weather]\nwind=330\n");
        const ScenarioOutcome o = runScenario(bed, "load flight other.flt\n");
        EXPECT_FALSE(o.ok);
        EXPECT_NE(o.error.find("holds no section of the module ([737.test])"), std::string::npos) << o.error;
        ASSERT_TRUE(runScenario(bed, "start\nrun 1\nsave flight later.flt\n").ok);
        later = bed.folder().read("later.flt");
    }
    TestBed bed;
    bed.folder().write("later.flt", later);
    const ScenarioOutcome saved = runScenario(bed, "load flight later.flt\nstart\nrun 1\n");
    EXPECT_TRUE(saved.ok) << saved.error;
}

// The module takes a saved flight at its first tick only. Loaded after it,
// the world jumped to the flight (FL220) while the aircraft stayed cold and
// dark, and the failures came at unrelated later lines: the load is refused
// at its own line, saying what to do, and the world stays where it was.
TEST(ScenarioFailures, LoadingAFlightAfterTheModulesFirstTickIsRefusedAtTheLoad) {
    std::string cruise;
    {
        TestBed bed;
        bed.inAir(280, 22000).start();
        ASSERT_TRUE(runScenario(bed, "run 1\nsave flight cruise.flt\n").ok);
        cruise = bed.folder().read("cruise.flt");
    }
    {
        TestBed bed;
        bed.folder().write("cruise.flt", cruise);
        const ScenarioOutcome o = runScenario(bed, "start\nrun 1\nload flight cruise.flt\n");
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.error.rfind("line 3: load flight after the module's first tick: ", 0), 0u) << o.error;
        EXPECT_NE(o.error.find("load the flight before the first run or wait"), std::string::npos) << o.error;
        EXPECT_LT(bed.sim().world().flight.state.altitude, 5000) << "the world stays on the ground";
    }
    // Before the first tick, after start or before it, the flight is taken whole.
    for (const char* early : {"start\nload flight cruise.flt\nrun 1\n", "load flight cruise.flt\nstart\nrun 1\n"}) {
        TestBed bed;
        bed.folder().write("cruise.flt", cruise);
        const ScenarioOutcome o = runScenario(bed, early + std::string("expect flight altitude 22000 100\n"));
        EXPECT_TRUE(o.ok) << o.error;
        EXPECT_EQ(o.failures, 0) << o.out;
    }
}

// Before the module's first tick it writes nothing into a saved flight: the
// save itself is refused, naming its line, and no file is written for a
// later "load flight" to refuse.
TEST(ScenarioFailures, SavingAFlightBeforeTheModulesFirstTickIsRefusedAtTheSave) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"save flight early.flt\n", "line 1: save flight before start: "},
        {"start\nsave flight early.flt\n", "line 2: save flight before the module's first tick: "},
    };
    for (const Case& c : cases) {
        TestBed bed;
        const ScenarioOutcome o = runScenario(bed, c.text);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.error.rfind(c.error, 0), 0u) << o.error;
        EXPECT_NE(o.error.find("load flight refuses"), std::string::npos) << o.error;
        EXPECT_FALSE(std::filesystem::exists(bed.folder().path() + "/early.flt")) << c.text;
    }
}

// A second command of a name would take the first one's place unseen (as a
// second "sound" once took "sound on|off" away).
TEST(ScenarioFailures, ASecondCommandOfANameIsRefused) {
    TestBed bed;
    std::ostringstream out;
    host::Scenario scenario(bed.sim(), out);
    const auto nothing = [](host::Simulator&, const host::Scenario::Args&) {};
    const auto source = [](host::Simulator&, const host::Scenario::Args&) { return host::Scenario::Probe{0, "", 0}; };
    EXPECT_THROW(scenario.addCommand("sound", nothing), std::logic_error);
    EXPECT_THROW(scenario.addCommand("run", nothing), std::logic_error);
    EXPECT_THROW(scenario.addSetKind("token", "token", nothing), std::logic_error);
    EXPECT_THROW(scenario.addExpectSource("call", "call", source), std::logic_error);
    EXPECT_THROW(scenario.addExpectSource("sound", "sound", source), std::logic_error) << "an expect command's";
    EXPECT_THROW(scenario.addExpectCommand("token", nothing), std::logic_error) << "an expect source's";
    EXPECT_NO_THROW(scenario.addCommand("brandnew", nothing));
}

namespace {

// The loudest sample of a recording between two times (seconds from its start).
float peakBetween(const std::vector<float>& stereo, std::uint32_t rate, double from, double to) {
    float peak = 0;
    const std::size_t end = std::min(stereo.size(), std::size_t(to * rate) * 2);
    for (std::size_t i = std::size_t(from * rate) * 2; i < end; ++i) peak = std::max(peak, std::fabs(stereo[i]));
    return peak;
}

}  // namespace

// "sound off" is the simulator's sound switch: the module reads it every
// tick and mutes what plays, here the instrument hum; "sound on" brings it
// back. Both forms share the word with "sound tone".
TEST(SoundState, SoundOffMutesTheModulesSoundsAndOnBringsThemBack) {
    TestBed bed;
    auto& mixer = platform::sound::Mixer::instance();
    constexpr std::uint32_t RATE = 8000;
    mixer.startRecording(RATE);
    const ScenarioOutcome o = runScenario(bed,
                                          "sound tone Batteries\\instruments.wav\n"
                                          "preference Startup startupMode 1\n"
                                          "start\n"
                                          "run 3\n"
                                          "sound off\n"
                                          "run 1\n"
                                          "sound on\n"
                                          "run 2\n");
    const std::vector<float> mix = mixer.recorded();
    mixer.stopRecording();
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_GT(peakBetween(mix, RATE, 2.5, 3.0), 0.05f) << "the hum plays";
    EXPECT_LT(peakBetween(mix, RATE, 3.3, 4.0), 0.001f) << "muted while the sound is off";
    EXPECT_GT(peakBetween(mix, RATE, 5.5, 6.0), 0.05f) << "heard again";
}
