#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// simhost's command line.
struct SimhostOptions {
    int variant = 734;
    std::string modulePath;  // "" for the variant's build
    std::string root;        // "" for a fresh simroot under out
    std::string out = "out";
    std::string scenario;
    std::string audio;
    std::string trace;
    double traceEvery = 0;   // seconds of simulated time between trace rows; 0 every frame
    bool realtime = false;
    bool listCalls = false;  // --calls: list the call tables, run nothing
    bool help = false;       // --help: the usage and where the commands are described
    bool uneven = false;
    std::uint32_t unevenSeed = 0;
};

// The options after the program's name. False with an error that names the
// option and what is wrong with it.
bool parseSimhostOptions(const std::vector<std::string>& args, SimhostOptions& options, std::string& error);

const char* simhostUsage();
// What --help adds to the usage: where the options and commands are described.
const char* simhostHelp();

// FILE of --audio or --trace as the run writes it: a relative one lies in the
// output folder, as the scenario's files do.
std::string outputFile(const SimhostOptions& options, const std::string& file);

}  // namespace host
