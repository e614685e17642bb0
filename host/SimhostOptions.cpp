/*
 * Turns simhost's words after the program name into SimhostOptions. parseSimhostOptions walks the
 * words: a word starting with '-' goes to parseSimhostOption, and the first other word is the
 * scenario. parseSimhostOption may consume the next word as its value. Every fault is a
 * std::invalid_argument that is caught once and returned as the error text. The options are
 * written only when the whole command line is accepted.
 */
#include "host/SimhostOptions.h"

#include <filesystem>
#include <stdexcept>

#include "host/Arguments.h"

namespace host {

const char* simhostUsage() {
    return "usage: simhost [--variant 733|734|735] [--module PATH] [--root DIR] [--out DIR] [--realtime] "
           "[--audio FILE] [--trace FILE [--trace-every SECONDS]] [--uneven SEED] SCENARIO\n"
           "       simhost --calls   (every system's operations for call)\n"
           "       simhost --help";
}

const char* simhostHelp() {
    return "Runs SCENARIO, one command a line, on a build of the module (logic734 unless --variant says\n"
           "otherwise); an option's value may follow it or an '=' (--variant=735).\n"
           "The options and every scenario command are described in README.md, \"The stand-in simulator\";\n"
           "host/scenarios/ holds scenarios to copy (first-flight.scn, whole-flight.scn), and simhost --calls\n"
           "lists the operations of every system that a `call` line reaches.";
}

namespace {

// The longest thinning worth asking for: one row a simulated day.
constexpr double MAX_TRACE_EVERY = 24 * 3600;

void parseSimhostOption(const std::vector<std::string>& args, size_t& i, SimhostOptions& o) {
    // "--variant=735" is "--variant 735".
    const std::size_t equals = args[i].rfind("--", 0) == 0 ? args[i].find('=') : std::string::npos;
    const std::string option = args[i].substr(0, equals);
    const std::string attached = equals == std::string::npos ? "" : args[i].substr(equals + 1);
    bool valueTaken = false;
    // An attached value ("--out=dir") takes nothing more from args. A detached one advances i past
    // the word it returns, so the caller's loop resumes after it. "--out=" with nothing after the
    // '=' is an error, not an empty directory.
    const auto value = [&](const char* what) -> const std::string& {
        valueTaken = true;
        if (equals != std::string::npos) {
            if (attached.empty()) throw std::invalid_argument(option + "= needs " + what);
            return attached;
        }
        if (i + 1 >= args.size()) throw std::invalid_argument(option + " needs " + what);
        return args[++i];
    };
    // A parse failure's message is prefixed with the option, so "--uneven x" reports which option
    // the bad number belongs to.
    const auto number = [&](const std::string& word, auto parse) {
        try {
            return parse(word);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(option + ": " + e.what());
        }
    };
    if (option == "--variant") {
        const std::string& v = value("733, 734 or 735");
        if (v != "733" && v != "734" && v != "735")
            throw std::invalid_argument("--variant takes 733, 734 or 735, not '" + v + "'");
        // v is one of the three checked strings here, so stoi cannot throw.
        o.variant = std::stoi(v);
    } else if (option == "--module") {
        o.modulePath = value("the PATH of a module build");
    } else if (option == "--root") {
        o.root = value("a DIR for the simulator's folder");
    } else if (option == "--out") {
        o.out = value("a DIR for the output");
    } else if (option == "--audio") {
        o.audio = value("a FILE for the recording");
    } else if (option == "--trace") {
        o.trace = value("a FILE for the trace");
    } else if (option == "--trace-every") {
        const std::string& v = value("SECONDS of simulated time between rows");
        o.traceEvery = number(v, [](const std::string& w) {
            return parseRealWithin(w, 0, MAX_TRACE_EVERY, "seconds between rows");
        });
    } else if (option == "--uneven") {
        const std::string& v = value("a SEED (0 to 4294967295)");
        o.unevenSeed = number(v, [](const std::string& w) { return parseArgument<std::uint32_t>(w); });
        o.uneven = true;
    } else if (option == "--calls") {
        o.listCalls = true;
    } else if (option == "--realtime") {
        o.realtime = true;
    } else if (option == "--help" || option == "-h") {
        o.help = true;
    } else {
        throw std::invalid_argument("unknown option '" + option + "'");
    }
    // This catches "--realtime=1" and similar: the '=' form is accepted only by options that
    // called value.
    if (equals != std::string::npos && !valueTaken)
        throw std::invalid_argument(option + " takes no value: '" + args[i] + "'");
}

}  // namespace

bool parseSimhostOptions(const std::vector<std::string>& args, SimhostOptions& options, std::string& error) {
    SimhostOptions o;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            // An empty word is not an option. It lands in the scenario slot and leaves it empty,
            // so a later word can still be the scenario.
            if (!args[i].empty() && args[i][0] == '-')
                parseSimhostOption(args, i, o);
            else if (o.scenario.empty())
                o.scenario = args[i];
            else
                throw std::invalid_argument("one scenario a run: '" + args[i] + "' after '" + o.scenario + "'");
        }
        // --help is returned before the other checks, so "simhost --help" needs no scenario and
        // ignores conflicting options.
        if (o.help) {
            options = o;
            return true;
        }
        if (o.listCalls && !o.scenario.empty())
            throw std::invalid_argument("--calls lists the call tables and runs nothing: no SCENARIO with it");
        if (o.scenario.empty() && !o.listCalls) throw std::invalid_argument("no SCENARIO given");
        // Only a positive thinning needs a trace. "--trace-every 0" is the default and passes
        // alone.
        if (o.traceEvery > 0 && o.trace.empty())
            throw std::invalid_argument("--trace-every thins the trace: it goes with --trace FILE");
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    // options is assigned only here and in the help branch. A failed parse leaves the caller's
    // options as they were.
    options = o;
    return true;
}

// An empty name stays empty, meaning no file. An absolute file replaces out entirely under
// std::filesystem's / operator.
std::string outputFile(const SimhostOptions& options, const std::string& file) {
    if (file.empty()) return file;
    return (std::filesystem::path(options.out) / file).string();
}

}  // namespace host
