#include "host/SimhostOptions.h"

#include <stdexcept>

#include "host/Arguments.h"

namespace host {

const char* simhostUsage() {
    return "usage: simhost [--variant 733|734|735] [--module PATH] [--root DIR] [--out DIR] [--realtime] "
           "[--audio FILE] [--trace FILE [--trace-every SECONDS]] [--uneven SEED] SCENARIO";
}

namespace {

// The longest thinning worth asking for: one row a simulated day.
constexpr double MAX_TRACE_EVERY = 24 * 3600;

void parseSimhostOption(const std::vector<std::string>& args, size_t& i, SimhostOptions& o) {
    const std::string& option = args[i];
    const auto value = [&](const char* what) -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(option + " needs " + what);
        return args[++i];
    };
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
    } else if (option == "--realtime") {
        o.realtime = true;
    } else {
        throw std::invalid_argument("unknown option '" + option + "'");
    }
}

}  // namespace

bool parseSimhostOptions(const std::vector<std::string>& args, SimhostOptions& options, std::string& error) {
    SimhostOptions o;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            if (!args[i].empty() && args[i][0] == '-')
                parseSimhostOption(args, i, o);
            else if (o.scenario.empty())
                o.scenario = args[i];
            else
                throw std::invalid_argument("one scenario a run: '" + args[i] + "' after '" + o.scenario + "'");
        }
        if (o.scenario.empty()) throw std::invalid_argument("no SCENARIO given");
        if (o.traceEvery > 0 && o.trace.empty())
            throw std::invalid_argument("--trace-every thins the trace: it goes with --trace FILE");
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    options = o;
    return true;
}

}  // namespace host
