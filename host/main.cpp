// simhost: the stand-in simulator. Loads a module build, runs a scenario on it.
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/Module.h"
#include "host/RunProgress.h"
#include "host/Scenario.h"
#include "host/SimhostOptions.h"
#include "host/Simulator.h"
#include "host/calls/InterfaceCalls.h"

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t g_stopAsked = 0;

// Ctrl-C asks the run to stop at its next frame; a second one ends the
// process at once, should a command not come back to ask.
void askToStop(int) { g_stopAsked = 1; }

void stopOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = askToStop;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int usageError(const std::string& error) {
    std::cerr << "simhost: " << error << "\n" << host::simhostUsage() << "\n";
    return 2;
}

// The scenario's text, read whole before anything is changed on disk.
bool readScenario(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = path + " is a folder, not a scenario";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot open scenario " + path;
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// A fresh simulator folder for every run, so that runs do not share state;
// a --root given is kept.
bool layOutSimulatorFolder(const host::SimhostOptions& o, const std::string& root, std::string& error) {
    std::error_code ec;
    if (o.root.empty()) fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    if (ec) {
        error = "cannot create " + root + ": " + ec.message();
        return false;
    }
    host::prepareSimulatorFolder(root);
    return true;
}

std::string lineList(const std::vector<int>& lines) {
    std::string list;
    for (int line : lines) list += (list.empty() ? "" : ", ") + std::to_string(line);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    host::SimhostOptions o;
    std::string error;
    if (!host::parseSimhostOptions(std::vector<std::string>(argv + 1, argv + argc), o, error)) return usageError(error);
    if (o.help) {
        std::cout << host::simhostUsage() << "\n\n" << host::simhostHelp() << "\n";
        return 0;
    }
    if (o.listCalls) {
        host::listInterfaceCalls(std::cout);
        return 0;
    }

    std::string scenarioText;
    if (!readScenario(o.scenario, scenarioText, error)) {
        std::cerr << "simhost: " << error << "\n";
        return 2;
    }
    std::error_code ec;
    fs::create_directories(o.out, ec);
    const std::string root = o.root.empty() ? (fs::path(o.out) / "simroot").string() : o.root;

    host::ModuleHandle module = host::loadModule(o.modulePath.empty() ? host::modulePath(o.variant) : o.modulePath, error);
    if (!module.linkage) {
        std::cerr << "simhost: " << error << "\n";
        return 2;
    }

    int status = 0;
    int failures = 0, held = 0;
    std::vector<int> failedLines;
    {
        host::Simulator sim(root);
        sim.log().echo = &std::cerr;
        host::Scenario runner(sim, std::cout);
        runner.realtime = o.realtime;
        runner.fileDir = o.out;
        runner.scenarioDir = fs::path(o.scenario).parent_path().string();
        if (runner.scenarioDir.empty()) runner.scenarioDir = ".";
        // A scenario that does not parse changes nothing: the last run's
        // folder (its log, learned performance, saved state) stays.
        std::istringstream checked(scenarioText);
        if (!runner.check(checked, error) || !layOutSimulatorFolder(o, root, error)) {
            std::cerr << "simhost: " << o.scenario << ": " << error << "\n";
            host::unloadModule(module);
            return 2;
        }
        // The radios find their stations, the ground its runways, in the folder's navigation database.
        sim.useFolderDatabase();
        if (o.uneven) sim.setUnevenFrames(o.unevenSeed);
        // The recording and the trace land in the output folder unless their paths are absolute.
        const std::string audio = host::outputFile(o, o.audio), trace = host::outputFile(o, o.trace);
        if (!audio.empty() && !sim.recordAudio(audio, error)) {
            std::cerr << "simhost: " << error << "\n";
            host::unloadModule(module);
            return 2;
        }
        // A row for every frame of the flight, or one every --trace-every seconds.
        sim.worldBinding().trace.setEvery(o.traceEvery);
        if (!trace.empty() && !sim.worldBinding().trace.open(trace, error)) {
            std::cerr << "simhost: " << error << "\n";
            sim.finishAudio(error);
            host::unloadModule(module);
            return 2;
        }
        sim.attach(module);

        host::RunProgress progress(std::cerr, o.scenario);
        const bool talk = isatty(STDERR_FILENO) != 0;
        runner.keepGoing = [&] {
            if (talk) progress.update(runner.lineNumber(), sim.simTime());
            return g_stopAsked == 0;
        };
        stopOnInterrupt();
        std::istringstream lines(scenarioText);
        if (!runner.run(lines, error)) {
            if (runner.stopped()) {
                std::cerr << "simhost: " << o.scenario << ": stopped at line " << runner.lineNumber() << ", "
                          << host::RunProgress::clockText(sim.simTime()) << " simulated (" << sim.simTime()
                          << " s)\n";
                status = 130;
            } else {
                std::cerr << "simhost: " << o.scenario << ": " << error << "\n";
                status = 2;
            }
        }
        if (runner.failures() > 0 && status == 0) status = 1;
        failures = runner.failures();
        failedLines = runner.failedLines();
        held = runner.held();
        if (!sim.finishAudio(error)) {
            std::cerr << "simhost: " << error << "\n";
            if (status == 0) status = 2;
        }
        sim.worldBinding().trace.close();
        sim.detach();
    }
    host::unloadModule(module);
    std::cout << "simhost: output in " << fs::absolute(o.out).string() << " (simulator folder " << root
              << "; the module's log in " << (fs::path(root) / "Kovrant" / "B737").string() << ")" << std::endl;
    // The verdict comes last: the lines that failed, or how many held.
    if (failures > 0)
        std::cerr << "simhost: " << failures << " expectation(s) failed, at line(s) " << lineList(failedLines) << "\n";
    else if (status == 0)
        std::cout << "simhost: passed, " << held << " expectation(s) held\n";
    return status;
}
