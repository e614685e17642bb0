// simhost: the stand-in simulator. Loads a module build, runs a scenario on it.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "host/Arguments.h"
#include "host/Module.h"
#include "host/Scenario.h"
#include "host/Simulator.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::cerr << "usage: simhost [--variant 733|734|735] [--module PATH] [--root DIR] [--out DIR] [--realtime] "
                 "[--audio FILE] [--trace FILE] [--uneven SEED] SCENARIO\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int variant = 734;
    std::string modulePathArg, root, out = "out", scenarioPath, audioPath, tracePath;
    bool realtime = false;
    bool uneven = false;
    std::uint32_t unevenSeed = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--variant") {
            if (!value(v) || (v != "733" && v != "734" && v != "735")) return usage();
            variant = std::stoi(v);
        } else if (a == "--module") {
            if (!value(modulePathArg)) return usage();
        } else if (a == "--root") {
            if (!value(root)) return usage();
        } else if (a == "--out") {
            if (!value(out)) return usage();
        } else if (a == "--audio") {
            if (!value(audioPath)) return usage();
        } else if (a == "--trace") {
            if (!value(tracePath)) return usage();
        } else if (a == "--uneven") {
            if (!value(v)) return usage();
            try {
                unevenSeed = host::parseArgument<std::uint32_t>(v);
            } catch (const std::invalid_argument&) {
                return usage();
            }
            uneven = true;
        } else if (a == "--realtime") {
            realtime = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (scenarioPath.empty()) {
            scenarioPath = a;
        } else {
            return usage();
        }
    }
    if (scenarioPath.empty()) return usage();

    std::error_code ec;
    fs::create_directories(out, ec);
    if (root.empty()) {
        // A fresh simulator folder for every run, so runs do not share state.
        root = (fs::path(out) / "simroot").string();
        fs::remove_all(root, ec);
    }
    fs::create_directories(root, ec);
    host::prepareSimulatorFolder(root);
    if (ec) {
        std::cerr << "simhost: cannot create " << root << ": " << ec.message() << "\n";
        return 2;
    }

    std::ifstream scenario(scenarioPath);
    if (fs::is_directory(scenarioPath, ec)) {
        std::cerr << "simhost: " << scenarioPath << " is a folder, not a scenario\n";
        return 2;
    }
    if (!scenario) {
        std::cerr << "simhost: cannot open scenario " << scenarioPath << "\n";
        return 2;
    }

    std::string error;
    std::string path = modulePathArg.empty() ? host::modulePath(variant) : modulePathArg;
    host::ModuleHandle module = host::loadModule(path, error);
    if (!module.linkage) {
        std::cerr << "simhost: " << error << "\n";
        return 2;
    }

    int status = 0;
    {
        host::Simulator sim(root);
        sim.log().echo = &std::cerr;
        // The radios find their stations, the ground its runways, in the folder's navigation database.
        sim.useFolderDatabase();
        if (uneven) sim.setUnevenFrames(unevenSeed);
        if (!audioPath.empty()) sim.recordAudio();
        // A row for every frame of the flight.
        if (!tracePath.empty() && !sim.worldBinding().trace.open(tracePath, error)) {
            std::cerr << "simhost: " << error << "\n";
            host::unloadModule(module);
            return 2;
        }
        sim.attach(module);
        host::Scenario runner(sim, std::cout);
        runner.realtime = realtime;
        runner.fileDir = out;
        if (!runner.run(scenario, error)) {
            std::cerr << "simhost: " << scenarioPath << ": " << error << "\n";
            status = 2;
        } else if (runner.failures() > 0) {
            std::cerr << "simhost: " << runner.failures() << " expectation(s) failed\n";
            status = 1;
        }
        if (!audioPath.empty() && !sim.writeAudio(audioPath, error)) {
            std::cerr << "simhost: " << error << "\n";
            if (status == 0) status = 2;
        }
        sim.worldBinding().trace.close();
        sim.detach();
    }
    host::unloadModule(module);
    std::cout << "simhost: output in " << fs::absolute(out).string() << " (simulator folder " << root << ")\n";
    return status;
}
