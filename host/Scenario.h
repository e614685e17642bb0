#pragma once

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host/Simulator.h"

namespace host {

// Runs a scenario: one command a line, '#' starts a comment. A failed expect
// is counted and the run goes on; an unknown command or a bad argument stops
// the run with an error that names the line.
class Scenario {
public:
    using Args = std::vector<std::string>;
    // A command handler reports a bad argument by throwing std::invalid_argument.
    using Command = std::function<void(Simulator&, const Args&)>;

    Scenario(Simulator& sim, std::ostream& out);

    void addCommand(const std::string& name, Command command);

    // What "expect KIND ..." reads: a source takes its own arguments from the
    // front of args and reports the value it sees; VALUE and TOLERANCE follow.
    struct Probe {
        double value;
        std::string what;  // for the report, as "token 604"
        size_t used;       // arguments taken
        size_t trailing = 0;  // words taken from the end, after VALUE and TOLERANCE
    };
    using ExpectSource = std::function<Probe(Simulator&, const Args&)>;
    // usage: the arguments as the error message shows them, "token ID".
    void addExpectSource(const std::string& kind, const std::string& usage, ExpectSource source);
    // "expect KIND ..." that checks something other than a number; the
    // handler reports through expectText or expectValue.
    void addExpectCommand(const std::string& kind, Command check);
    // What "set KIND ..." sets; the handler takes the words after KIND.
    void addSetKind(const std::string& kind, const std::string& usage, Command set);

    // False when the scenario has an error (error says which line); failed
    // expects are counted in failures().
    bool run(std::istream& in, std::string& error);
    int failures() const { return failures_; }

    bool realtime = false;
    // Directory that relative file names in the scenario resolve against.
    std::string fileDir = ".";

    // The longest time one "run" may take: a day of simulated time.
    static constexpr double MAX_RUN_SECONDS = 24 * 3600;

    // Runs simulated time (as "run" does) until stop says to stop, checked
    // after each of the module's timer calls; the time run. A watch that
    // reports a fault stops it with that fault as the error.
    double runUntil(double seconds, const std::function<bool()>& stop);
    // Checked after each timer call while time runs: a text other than ""
    // is a fault that stops the run. An empty watch removes the name's.
    using Watch = std::function<std::string(Simulator&)>;
    void setWatch(const std::string& name, Watch watch);

    // An expect source's value from its words (KIND and its arguments, no
    // VALUE): what the words name, for the report.
    double probe(const Args& words, std::string& what);

    // Helpers for command handlers (their words go through host/Arguments.h).
    void expectValue(const std::string& what, double seen, double expected, double tolerance);
    void expectText(const std::string& what, const std::string& seen, const std::string& expected);
    // The line being run as written (comment removed), after its command
    // and the first `words` arguments; blanks around it removed.
    std::string restOfLine(size_t words) const;
    std::string filePath(const std::string& name) const;
    std::ostream& output() { return out_; }

private:
    void runSeconds(double seconds);
    // One line, its comment removed: the command its first word names.
    void runLine(const std::string& line);
    // "expect log TEXT": the module's log holds a line that is TEXT, its
    // words joined by single blanks.
    void expectLogLine(const Args& args);

    Simulator& sim_;
    std::ostream& out_;
    std::string line_;
    std::map<std::string, Command> commands_;
    std::map<std::string, Command> expectCommands_;
    struct ExpectKind {
        std::string usage;
        ExpectSource source;
    };
    std::map<std::string, ExpectKind> expectKinds_;
    struct SetKind {
        std::string usage;
        Command set;
    };
    std::map<std::string, SetKind> setKinds_;
    std::map<std::string, Watch> watches_;
    std::size_t eventsBeforeLastRun_ = 0;  // the key-event log's length when the last "run" began
    int failures_ = 0;
};

}  // namespace host
