#pragma once

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host/Simulator.h"

namespace host {

// Runs a scenario: one command a line, '#' starts a comment. The whole text
// is checked first (each command known, and what its words can be told from
// before it runs), so that a typo at the end does not cost the flight before
// it. A failed expect is counted and the run goes on; an unknown command or a
// bad argument stops the run with an error that names the line.
class Scenario {
public:
    using Args = std::vector<std::string>;
    // A command handler reports a bad argument by throwing std::invalid_argument.
    using Command = std::function<void(Simulator&, const Args&)>;
    // What can be told of a line's words before anything runs; throws
    // std::invalid_argument as a command does.
    using Syntax = std::function<void(const Args&)>;

    Scenario(Simulator& sim, std::ostream& out);

    // A name given twice is a fault of the host's own (std::logic_error):
    // the second would silently take the first one's place.
    void addCommand(const std::string& name, Command command, Syntax syntax = {});

    // What "expect KIND ..." reads: a source takes its own arguments from the
    // front of args and reports the value it sees; VALUE and TOLERANCE follow.
    struct Probe {
        double value;
        std::string what;  // for the report, as "token 604"
        size_t used;       // arguments taken
        size_t trailing = 0;  // words taken from the end, after VALUE and TOLERANCE
    };
    using ExpectSource = std::function<Probe(Simulator&, const Args&)>;
    // usage: the arguments as the error message shows them, "token ID";
    // syntax, when given, checks the words after KIND ahead of the run.
    void addExpectSource(const std::string& kind, const std::string& usage, ExpectSource source,
                         Syntax syntax = {});
    // "expect KIND ..." that checks something other than a number; the
    // handler reports through expectText or expectValue.
    void addExpectCommand(const std::string& kind, Command check);
    // What "set KIND ..." sets; the handler takes the words after KIND.
    void addSetKind(const std::string& kind, const std::string& usage, Command set);

    // Whether every line is a known command whose words pass its syntax;
    // false with the error naming the first line that is not. Runs nothing.
    bool check(std::istream& in, std::string& error);
    // Checks, then runs the lines. False when the scenario has an error or
    // was stopped (error says which line); failed expects are counted in
    // failures(), their lines in failedLines().
    bool run(std::istream& in, std::string& error);
    int failures() const { return failures_; }
    const std::vector<int>& failedLines() const { return failedLines_; }
    // The expects that held.
    int held() const { return held_; }

    // Asked before each line and after each timer call while time runs:
    // false stops the run there (Ctrl-C), as stopped(), whole: no command is
    // cut inside a frame.
    std::function<bool()> keepGoing;
    bool stopped() const { return stopped_; }
    // The line being run (1 and up; 0 before the first).
    int lineNumber() const { return lineNumber_; }

    bool realtime = false;
    // Directory that relative file names in the scenario resolve against.
    std::string fileDir = ".";
    // The scenario's own folder: a load of a flight file that is not there
    // names the scenario of that folder that saves it, or else the bundled
    // scenario (host/scenarios) that does. "" when unknown.
    std::string scenarioDir;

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
    // What can be told of such words before the run: the kind is known and
    // its syntax holds.
    void checkProbeWords(const Args& words);
    // The command whose line a source is reading: "expect", or "wait" while
    // probe or checkProbeWords runs. A source's messages name it.
    const std::string& reading() const { return reading_; }
    // The usage of a kind's words as the command read names them:
    // "usage: expect KIND ... VALUE [TOLERANCE]" or "usage: wait KIND ... OP
    // VALUE SECONDS"; a unit, when the kind takes one, after the number for
    // expect and before OP for wait.
    std::string sourceUsage(const std::string& kind, bool unit = false) const;

    // Helpers for command handlers (their words go through host/Arguments.h).
    void expectValue(const std::string& what, double seen, double expected, double tolerance);
    // note, when given, ends a failure's line.
    void expectText(const std::string& what, const std::string& seen, const std::string& expected,
                    const std::string& note = "");
    // The line being run as written (comment removed), after its command
    // and the first `words` arguments; blanks around it removed.
    std::string restOfLine(size_t words) const;
    std::string filePath(const std::string& name) const;
    std::ostream& output() { return out_; }

private:
    struct Line {
        int number;
        std::string text;  // comment removed
        std::string name;
        Args args;
    };
    static std::vector<Line> readLines(std::istream& in);
    bool checkLines(const std::vector<Line>& lines, std::string& error);
    void checkWords(const Line& line);
    void runSeconds(double seconds);
    // Counts a failed expect and starts its line in the output.
    std::ostream& failure();
    // Counts an expect that held and starts its line in the output.
    std::ostream& success();
    // "expect log TEXT": the module's log holds a line that is TEXT, its
    // words joined by single blanks.
    void expectLogLine(const Args& args);

    Simulator& sim_;
    std::ostream& out_;
    std::string line_;
    struct CommandEntry {
        Command run;
        Syntax syntax;
    };
    std::map<std::string, CommandEntry> commands_;
    std::map<std::string, Command> expectCommands_;
    struct ExpectKind {
        std::string usage;
        ExpectSource source;
        Syntax syntax;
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
    std::vector<int> failedLines_;
    int held_ = 0;
    int lineNumber_ = 0;
    bool stopped_ = false;
    std::string reading_ = "expect";
};

}  // namespace host
