/*
 * Runs scenario scripts against a Simulator. readLines strips everything after '#' and splits each
 * line into a command name and its words. checkLines runs every command's syntax check before
 * anything executes, and run then executes the lines in order through the command table, stopping
 * at the first exception with that line's number in the error. The constructor fills the tables of
 * commands, set kinds, expect sources and expect commands, and the add* functions of other files
 * register more on the same object. Expectations count what held and what failed without stopping
 * the script, while runUntil advances simulated time under watches, a stop predicate and
 * keepGoing.
 */
#include "host/Scenario.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "host/Arguments.h"
#include "host/CduCommands.h"
#include "host/DatabaseCommands.h"
#include "host/FlightDocument.h"
#include "host/ModuleLog.h"
#include "host/PanelCommands.h"
#include "host/RadarCommands.h"
#include "host/calls/InterfaceCalls.h"
#include "host/McpCommands.h"
#include "host/SoundCommands.h"
#include "host/WaitCommands.h"
#include "host/world/WorldCommands.h"
#include "module/IAircraft.h"
#include "platform/os/Ini.h"
#include "platform/os/Paths.h"

namespace host {

namespace {

double tolerance(const Scenario::Args& a, size_t at) {
    // With no TOLERANCE word an expectation needs a near-exact match (1e-9); a negative tolerance
    // is refused.
    if (a.size() <= at) return 1e-9;
    const double t = parseReal(a[at]);
    if (t < 0) throw std::invalid_argument("a tolerance is 0 or more");
    return t;
}

int tokenId(const std::string& text) { return parseArgument<int>(text); }

// The words from at on, one unit name ("nautical miles"); "" for none.
std::string unitWords(const Scenario::Args& a, size_t at) {
    // Words are joined with single spaces, so {"12","0","nautical","miles"} with at 2 gives
    // "nautical miles", and an at past the end gives "".
    std::string unit;
    for (size_t i = at; i < a.size(); ++i) unit += (unit.empty() ? "" : " ") + a[i];
    return unit;
}

bool isNumber(const std::string& word) {
    // Only parseReal's invalid_argument means "not a number"; any other exception passes through
    // to the caller.
    try {
        parseReal(word);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

// A key of the attached build's own preferences file, read at the first tick.
void writePreference(Simulator& s, const std::string& section, const std::string& key, const std::string& value) {
    IAircraft* root = s.aircraft();
    if (!root) throw std::invalid_argument("no module to write preferences for");
    // The file is named after the build: variant()/100 is added to 730, so a variant of 400 writes
    // 734.ini in a fixed directory. A failed write throws, so the scenario line fails.
    const std::string file = "C:\\Kovrant\\B737\\" + std::to_string(730 + root->variant() / 100) + ".ini";
    if (!platform::os::writePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), file))
        throw std::invalid_argument("cannot write " + section + " " + key + " to the preferences");
}

// The build the simulator has attached: 733, 734 or 735.
int attachedBuild(Simulator& s) {
    IAircraft* root = s.aircraft();
    if (!root) throw std::invalid_argument("no module attached to tell its build");
    return 730 + root->variant() / 100;
}

// Whether a list of builds joined by commas ("733,735") holds the build.
bool namesBuild(const std::string& list, int build) {
    // Every item is parsed with parseWhole(733..735) even after a match, so a bad item throws
    // wherever it stands. For "733,735" and build 734, found stays false.
    bool found = false;
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        const auto named = parseWhole(item, 733, 735);
        found = found || named == build;
    }
    // getline yields no empty item for a trailing comma or an empty list, so those are caught here
    // after the loop.
    if (list.empty() || list.back() == ',') throw std::invalid_argument("a build is 733, 734 or 735: '" + list + "'");
    return found;
}

int joystickNumber(const std::string& text) {
    // Joystick numbers run from 0 to JOYSTICK_COUNT - 1; anything else throws.
    return int(parseWhole(text, 0, platform::os::JOYSTICK_COUNT - 1));
}

double runSecondsOf(const std::string& word) {
    const double seconds = parseReal(word);
    // Both ends are inclusive: 0 is allowed and so is exactly MAX_RUN_SECONDS.
    if (seconds < 0 || seconds > Scenario::MAX_RUN_SECONDS)
        throw std::invalid_argument("run takes 0 to " + std::to_string(int(Scenario::MAX_RUN_SECONDS)) + " seconds");
    return seconds;
}

constexpr const char* kPrintUsage = "usage: print token ID | print avar ID INDEX [UNIT] | print named NAME | print cdu";

void checkPrintWords(const Scenario::Args& a) {
    // Only the numeric words are parsed here; "named" and "cdu" are checked by word count alone.
    // The same check runs at syntax time and again when print runs.
    if (a.size() == 2 && a[0] == "token") {
        tokenId(a[1]);
    } else if (a.size() >= 3 && a[0] == "avar") {
        parseArgument<int>(a[1]);
        parseArgument<int>(a[2]);
    } else if (!(a.size() == 2 && a[0] == "named") && !(a.size() == 1 && a[0] == "cdu")) {
        throw std::invalid_argument(kPrintUsage);
    }
}

// The keys a "key" line holds: its code and the modifiers held.
struct KeyLine {
    // A virtual key code from 1 to 254; the flags are the modifiers held while it is pressed.
    std::uint32_t vk = 0;
    bool shift = false, ctrl = false, alt = false;
};

KeyLine keyPressOf(const Scenario::Args& a) {
    needArgs(a, 1, 4, "key VK [shift] [ctrl] [alt]");
    KeyLine k;
    // The modifier words may come in any order and may repeat; any other word throws the usage.
    k.vk = std::uint32_t(parseWhole(a[0], 1, 254));
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i] == "shift")
            k.shift = true;
        else if (a[i] == "ctrl")
            k.ctrl = true;
        else if (a[i] == "alt")
            k.alt = true;
        else
            throw std::invalid_argument("usage: key VK [shift] [ctrl] [alt]");
    }
    return k;
}

void checkFlightWords(const Scenario::Args& a, const char* usage) {
    // Both save and load take exactly the words "flight FILE".
    if (a.size() != 2 || a[0] != "flight") throw std::invalid_argument(usage);
}

// A bundled scenario of dir that saves the flight NAME (a line "save flight
// NAME"), for a load that finds no such file; "" for none.
std::string scenarioSaving(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Filesystem errors go to ec, so a missing or unreadable directory yields "" instead of
    // throwing.
    if (dir.empty() || !fs::is_directory(dir, ec)) return "";
    std::vector<fs::path> scenarios;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".scn") scenarios.push_back(entry.path());
    // Sorting makes the first match by path name win, whatever order the directory lists its files
    // in.
    std::sort(scenarios.begin(), scenarios.end());
    for (const fs::path& path : scenarios) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            // Comments are stripped as readLines strips them, and only the first three words are
            // compared, so words after NAME do not stop a match.
            std::istringstream words(line.substr(0, line.find('#')));
            std::string save, flight, file;
            if (words >> save >> flight >> file && save == "save" && flight == "flight" && file == name)
                return path.string();
        }
    }
    return "";
}

// A flight the module restores from holds its mark: a file without it (a
// flight saved before the module's first tick, or no flight at all) would
// load as nothing and leave the aircraft as it stands.
void requireModuleState(const std::string& path) {
    FlightDocument doc;
    std::string error;
    // A file that cannot be loaded fails with the document's own error message.
    if (!doc.load(path, error)) throw std::invalid_argument(error);
    // The module's mark is the key 737saved in section 737.test; without it the file is refused
    // before the world is touched.
    if (!doc.has("737.test", "737saved"))
        throw std::invalid_argument(path + " holds no section of the module ([737.test]): nothing of the aircraft "
                                           "to restore");
}

}  // namespace

std::string Scenario::filePath(const std::string& name) const {
    // A name starting with '/' is used as it stands; any other is joined to fileDir, so "a.flt"
    // with fileDir "out" gives "out/a.flt".
    if (!name.empty() && name[0] == '/') return name;
    return fileDir + "/" + name;
}

std::ostream& Scenario::failure() {
    // A failure is counted and its line recorded, and the caller finishes the message on the
    // returned stream; the scenario goes on to its next line.
    ++failures_;
    failedLines_.push_back(lineNumber_);
    return out_ << "line " << lineNumber_ << ": FAILED: ";
}

std::ostream& Scenario::success() {
    ++held_;
    return out_ << "ok: ";
}

void Scenario::expectValue(const std::string& what, double seen, double expected, double tol) {
    // The tolerance is inclusive: seen 10.0005, expected 10, tolerance 0.001 holds. A NaN seen
    // value always fails, because fabs of NaN compares false.
    if (std::fabs(seen - expected) <= tol) {
        success() << what << " = " << seen << "\n";
        return;
    }
    failure() << what << " is " << seen << ", expected " << expected << " (tolerance " << tol << ")\n";
}

void Scenario::expectText(const std::string& what, const std::string& seen, const std::string& expected,
                          const std::string& note) {
    if (seen == expected) {
        success() << what << " = '" << seen << "'\n";
        return;
    }
    failure() << what << " is '" << seen << "', expected '" << expected << "'" << note << "\n";
}

// Skips the command name and then `words` more words, then returns the rest with the trailing
// blanks trimmed. For "variant 733 set token 1 2", restOfLine(1) gives "set token 1 2". If too few
// words remain, the result is "".
std::string Scenario::restOfLine(size_t words) const {
    const char* blanks = " \t\r\n";
    size_t at = 0;
    for (size_t i = 0; i <= words; ++i) {
        at = line_.find_first_not_of(blanks, at);
        if (at == std::string::npos) return "";
        at = line_.find_first_of(blanks, at);
        if (at == std::string::npos) return "";
    }
    at = line_.find_first_not_of(blanks, at);
    if (at == std::string::npos) return "";
    return line_.substr(at, line_.find_last_not_of(blanks) + 1 - at);
}

void Scenario::runSeconds(double seconds) { runUntil(seconds, {}); }

namespace {
// Unwinds the command that runs time when the run is stopped: no command
// catches it, so none reports a stop as its own failure.
struct ScenarioRunStopped {};
}  // namespace

double Scenario::runUntil(double seconds, const std::function<bool()>& stop) {
    // The log size at the start marks where this run's key events begin; the "event" expect source
    // reads from here on.
    eventsBeforeLastRun_ = sim_.keyEvents().log.size();
    std::string fault;
    bool halted = false;  // a stop, a fault or Ctrl-C said so at the last timer call
    // Called at each timer call. keepGoing turning false marks the whole scenario stopped, the
    // watches run in the table's order until one returns a fault, and then the caller's stop
    // predicate is asked.
    const auto goOn = [&] {
        if (keepGoing && !keepGoing()) stopped_ = true;
        for (auto watch = watches_.begin(); !stopped_ && fault.empty() && watch != watches_.end(); ++watch)
            fault = watch->second(sim_);
        halted = stopped_ || !fault.empty() || (stop && stop());
        return !halted;
    };
    // With nothing to watch, runFor gets an empty function rather than a check that always says go
    // on.
    const std::function<bool()> check = watches_.empty() && !stop && !keepGoing ? std::function<bool()>() : goOn;
    double done = 0;
    if (!realtime) {
        done = sim_.runFor(seconds, check);
    } else {
        // The wall clock paces the run here only; the simulation never reads it.
        const auto startWall = std::chrono::steady_clock::now();
        while (done < seconds) {
            // Slices of at most 50 ms, each followed by a sleep until the wall clock since the
            // start matches the simulated time done, so the run keeps pace with real time.
            const double slice = std::min(0.05, seconds - done);
            done += sim_.runFor(slice, check);
            // A slice ends on a timer call, so one halted there has run whole:
            // the time run cannot tell a halt from a slice run out.
            if (halted) break;
            std::this_thread::sleep_until(startWall + std::chrono::duration<double>(done));
        }
    }
    // A stop unwinds as ScenarioRunStopped and a watch fault becomes an invalid_argument. A halt
    // by the caller's stop predicate alone returns normally with the seconds run.
    if (stopped_) throw ScenarioRunStopped{};
    if (!fault.empty()) throw std::invalid_argument(fault);
    return done;
}

void Scenario::setWatch(const std::string& name, Watch watch) {
    // An empty watch removes the entry of that name, and a second watch of the same name replaces
    // the first.
    if (watch)
        watches_[name] = std::move(watch);
    else
        watches_.erase(name);
}

Scenario::Scenario(Simulator& sim, std::ostream& out) : sim_(sim), out_(out) {
    addCommand("start", [](Simulator& s, const Args& a) {
        needArgs(a, 0, 0, "start");
        s.start();
    });
    // The rest of the line runs only on the builds named (733, 734, 735; a
    // comma joins several), so that one scenario holds what differs between
    // them. On another build the command is skipped; its words are checked with
    // the whole scenario's on every build.
    const auto variantSyntax = [this](const Args& a) {
        // namesBuild is called with build 0 only to validate the list. The nested command's words
        // are then checked as a line of their own, so a variant line naming an unknown command
        // fails before the scenario runs.
        if (a.size() < 2) throw std::invalid_argument("usage: variant BUILD[,BUILD...] COMMAND ...");
        namesBuild(a[0], 0);
        checkWords(Line{lineNumber_, "", a[1], Args(a.begin() + 2, a.end())});
    };
    addCommand(
        "variant",
        [this](Simulator& s, const Args& a) {
            // Skipped on other builds with no output. line_ is cut to the nested command's own
            // text, so a nested command calling restOfLine counts its words from its own name.
            if (!namesBuild(a[0], attachedBuild(s))) return;
            line_ = restOfLine(1);
            // The syntax check already proved a[1] names a command, so at() finds it here.
            commands_.at(a[1]).run(s, Args(a.begin() + 2, a.end()));
        },
        variantSyntax);
    // A preference of the module, before the first tick reads them: written
    // into the preferences file of the build attached (733.ini, 734.ini, 735.ini).
    addCommand("preference", [](Simulator& s, const Args& a) {
        needArgs(a, 3, 3, "preference SECTION KEY VALUE");
        writePreference(s, a[0], a[1], a[2]);
    });
    const auto runSyntax = [](const Args& a) {
        needArgs(a, 1, 1, "run SECONDS");
        runSecondsOf(a[0]);
    };
    addCommand(
        "run",
        [this, runSyntax](Simulator&, const Args& a) {
            // The same check runs at syntax time and again at run time, and then the seconds are
            // parsed a second time to get the value.
            runSyntax(a);
            runSeconds(runSecondsOf(a[0]));
        },
        runSyntax);
    addCommand("pause", [](Simulator& s, const Args& a) {
        needArgs(a, 1, 1, "pause on|off");
        if (a[0] != "on" && a[0] != "off") throw std::invalid_argument("usage: pause on|off");
        s.setPaused(a[0] == "on");
    });
    addSetKind("token", "set token ID VALUE", [](Simulator& s, const Args& a) {
        needArgs(a, 2, 2, "set token ID VALUE");
        s.variables().setToken(tokenId(a[0]), parseReal(a[1]));
    });
    addSetKind("avar", "set avar ID INDEX VALUE [UNIT]", [](Simulator& s, const Args& a) {
        // Three words at least; every word after VALUE joins into the unit.
        needArgs(a, 3, 99, "set avar ID INDEX VALUE [UNIT]");
        s.variables().setAircraftVar(parseArgument<int>(a[0]), parseArgument<int>(a[1]), parseReal(a[2]),
                                     unitWords(a, 3));
    });
    addSetKind("named", "set named NAME VALUE", [](Simulator& s, const Args& a) {
        needArgs(a, 2, 2, "set named NAME VALUE");
        s.variables().setNamed(a[0], parseReal(a[1]));
    });
    addSetKind("preference", "set preference SECTION KEY VALUE", [](Simulator& s, const Args& a) {
        needArgs(a, 3, 3, "set preference SECTION KEY VALUE");
        writePreference(s, a[0], a[1], a[2]);
    });
    addSetKind("stateword", "set stateword VALUE", [](Simulator& s, const Args& a) {
        needArgs(a, 1, 1, "set stateword VALUE");
        s.setStateWord(parseArgument<std::uint16_t>(a[0]));
    });
    addSetKind("joystick", "set joystick N X Y", [](Simulator& s, const Args& a) {
        needArgs(a, 3, 3, "set joystick N X Y");
        s.joysticks().set(std::uint32_t(joystickNumber(a[0])), parseArgument<std::uint32_t>(a[1]),
                          parseArgument<std::uint32_t>(a[2]));
    });
    addSetKind("date", "set date DD MM YYYY", [](Simulator& s, const Args& a) {
        needArgs(a, 3, 3, "set date DD MM YYYY");
        // Day, month and year are each range-checked on their own, and the current simulated time
        // is passed along with them.
        s.date().setDate(int(parseWhole(a[0], 1, 31)), int(parseWhole(a[1], 1, 12)), int(parseWhole(a[2], 1, 9999)),
                         s.simTime());
    });
    const auto setKind = [this](const Args& a) {
        // A missing or unknown kind throws a usage listing every set kind, joined by " | ", in the
        // table's order.
        auto kind = a.empty() ? setKinds_.end() : setKinds_.find(a[0]);
        if (kind == setKinds_.end()) {
            std::string usage = "usage:";
            for (const auto& [name, k] : setKinds_) usage += (usage == "usage:" ? " " : " | ") + k.usage;
            throw std::invalid_argument(a.empty() ? usage : "set what? '" + a[0] + "' (" + usage + ")");
        }
        return kind;
    };
    addCommand(
        "set", [setKind](Simulator& s, const Args& a) { setKind(a)->second.set(s, Args(a.begin() + 1, a.end())); },
        [setKind](const Args& a) { setKind(a); });
    addCommand("joystick", [](Simulator& s, const Args& a) {
        needArgs(a, 2, 2, "joystick N absent");
        // The only form is "joystick N absent"; any other second word throws.
        if (a[1] != "absent") throw std::invalid_argument("usage: joystick N absent (N 0 to 15)");
        s.joysticks().setAbsent(std::uint32_t(joystickNumber(a[0])));
    });
    addCommand("gps", [](Simulator& s, const Args& a) {
        // VIA is optional. The latitude must be within ±90 and the longitude within ±360.
        if (a.size() >= 4 && a.size() <= 5 && a[0] == "waypoint") {
            const double lat = parseReal(a[2]), lon = parseReal(a[3]);
            if (std::fabs(lat) > 90 || std::fabs(lon) > 360) throw std::invalid_argument("a position on the earth");
            s.gps().add({a[1], lat, lon, a.size() == 5 ? a[4] : std::string()});
            // Adding a waypoint or clearing the list marks the GPS present; "absent" marks it
            // missing but leaves its waypoints as they are.
            s.setGpsPresent(true);
        } else if (a.size() == 1 && a[0] == "clear") {
            s.gps().clear();
            s.setGpsPresent(true);
        } else if (a.size() == 1 && a[0] == "absent") {
            s.setGpsPresent(false);
        } else {
            throw std::invalid_argument("usage: gps waypoint IDENT LAT LON [VIA] | gps clear | gps absent");
        }
    });
    addCommand(
        "print",
        [this](Simulator& s, const Args& a) {
            checkPrintWords(a);
            if (a.size() == 2 && a[0] == "token") {
                const int id = tokenId(a[1]);
                // A token with text prints quoted; otherwise its number is printed.
                if (const char* text = s.variables().tokenText(id))
                    out_ << "token " << a[1] << " = \"" << text << "\"\n";
                else
                    out_ << "token " << a[1] << " = " << s.variables().token(id) << "\n";
            } else if (a.size() >= 3 && a[0] == "avar") {
                const std::string unit = unitWords(a, 3);
                const int id = parseArgument<int>(a[1]);
                // A 0 for a variable nothing sets would pass for a reading.
                if (!s.variables().knowsAircraftVar(id))
                    throw std::invalid_argument("no aircraft variable " + a[1] + " in the world: nothing sets it");
                out_ << "avar " << a[1] << " " << a[2] << " = "
                     << s.variables().aircraftVar(id, parseArgument<int>(a[2]), unit)
                     << (unit.empty() ? "" : " " + unit) << "\n";
            } else if (a.size() == 2 && a[0] == "named") {
                out_ << "named " << a[1] << " = " << s.variables().named(a[1]) << "\n";
            } else {
                // checkPrintWords lets only "cdu" reach this branch.
                printCdu(s, out_);
            }
        },
        checkPrintWords);
    addExpectSource("named", "named NAME", [this](Simulator& s, const Args& a) {
        if (a.empty()) throw std::invalid_argument(sourceUsage("named"));
        // The Probe holds the value read, its description and the count of words used after the
        // kind (here 1).
        return Probe{s.variables().named(a[0]), "named " + a[0], 1};
    });
    addExpectSource("token", "token ID", [this](Simulator& s, const Args& a) {
        if (a.empty()) throw std::invalid_argument(sourceUsage("token"));
        return Probe{s.variables().token(tokenId(a[0])), "token " + a[0], 1};
    });
    // The unit, when there is one, follows VALUE and TOLERANCE (a wait has
    // neither: its words are ID INDEX [UNIT]).
    addExpectSource("avar", "avar ID INDEX", [this](Simulator& s, const Args& a) {
        if (a.size() < 2) throw std::invalid_argument(sourceUsage("avar", true));
        // Number-less words are taken off the end as the unit, never past the first two words. For
        // {"5","0","250","1","knots"}, end goes to 4, the unit is "knots", used is 2 and trailing
        // is 1.
        size_t end = a.size();
        while (end > 2 && !isNumber(a[end - 1])) --end;
        const std::string unit = unitWords(a, end);
        const double value = s.variables().aircraftVar(parseArgument<int>(a[0]), parseArgument<int>(a[1]), unit);
        return Probe{value, "avar " + a[0] + " " + a[1] + (unit.empty() ? "" : " (" + unit + ")"), 2, a.size() - end};
    });
    // Whether the event went out with VALUE during the last "run": the value
    // seen is VALUE when it did, else the last value it went out with (none: nan).
    addExpectSource("event", "event ID", [this](Simulator& s, const Args& a) {
        if (a.size() < 2) throw std::invalid_argument(sourceUsage("event"));
        // VALUE is accepted from INT32_MIN up to UINT32_MAX and cast to 32 bits, so "-1" and
        // "4294967295" both match the same event value.
        const auto event = std::uint32_t(parseWhole(a[0], 0, UINT32_MAX));
        const auto wanted = std::uint32_t(parseWhole(a[1], INT32_MIN, UINT32_MAX));
        const auto& log = s.keyEvents().log;
        // The log keeps a bounded number of events. If the first event of the last run has already
        // been dropped, an absent match could be a false failure, so the line throws.
        if (eventsBeforeLastRun_ < log.firstKept())
            throw std::invalid_argument("the last run sent " + std::to_string(log.size() - eventsBeforeLastRun_) +
                                        " key events, more than the " + std::to_string(log.capacity()) +
                                        " the simulator keeps: expect events after a shorter run");
        double seen = std::nan("");
        // Each event with this ID updates seen, as a signed value, and the scan stops at the first
        // one with the wanted value.
        for (std::size_t i = std::min(eventsBeforeLastRun_, log.size()); i < log.size(); ++i) {
            if (log[i].first != event) continue;
            seen = double(std::int32_t(log[i].second));
            if (log[i].second == wanted) break;
        }
        // seen == seen rules out NaN. On a match, seen becomes VALUE as written, so with
        // "4294967295" a logged -1 compares equal to the expected number.
        if (seen == seen && std::uint32_t(std::int32_t(seen)) == wanted) seen = parseReal(a[1]);
        return Probe{seen, "event " + a[0] + " in the last run", 1};
    });
    // The kind of an "expect" line that reads a number; other kinds (log,
    // cdu and the checks of their own) give the end.
    const auto expectKind = [this](const Args& a) {
        // log, cdu and the registered expect commands return end() to mean "not a number-reading
        // kind"; an unknown first word throws a usage listing every form.
        if (!a.empty() && (a[0] == "log" || a[0] == "cdu" || expectCommands_.count(a[0]))) return expectKinds_.end();
        auto kind = a.empty() ? expectKinds_.end() : expectKinds_.find(a[0]);
        if (kind == expectKinds_.end()) {
            std::string usage = "usage:";
            for (const auto& [name, k] : expectKinds_)
                usage += (usage == "usage:" ? " expect " : " | expect ") + k.usage + " VALUE [TOLERANCE]";
            for (const auto& [name, check] : expectCommands_) usage += " | expect " + name + " ...";
            usage += " | expect log TEXT | expect cdu ROW TEXT | expect cdu look ROW LETTERS";
            throw std::invalid_argument(a.empty() ? usage : usage + " (not '" + a[0] + "')");
        }
        return kind;
    };
    const auto expectSyntax = [expectKind, this](const Args& a) {
        auto kind = expectKind(a);
        // Only number-reading kinds with a syntax function are checked before the run; log, cdu
        // and expect commands are checked when their line runs.
        if (kind != expectKinds_.end() && kind->second.syntax) kind->second.syntax(Args(a.begin() + 1, a.end()));
    };
    addCommand(
        "expect",
        [this, expectKind](Simulator& s, const Args& a) {
            // Dispatch order: log, cdu, the registered expect commands, then the number-reading
            // kinds.
            if (!a.empty() && a[0] == "log") {
                expectLogLine(a);
                return;
            }
            if (!a.empty() && a[0] == "cdu") {
                expectCduRow(*this, s, a);
                return;
            }
            if (!a.empty()) {
                auto check = expectCommands_.find(a[0]);
                if (check != expectCommands_.end()) {
                    check->second(s, Args(a.begin() + 1, a.end()));
                    return;
                }
            }
            auto kind = expectKind(a);
            Args rest(a.begin() + 1, a.end());
            Probe probe = kind->second.source(s, rest);
            // Trailing unit words are dropped, and what remains after the used words must be VALUE
            // and an optional TOLERANCE. In the avar example, 5 words minus 1 trailing minus 2
            // used leaves 2: VALUE 250 and tolerance 1.
            rest.resize(rest.size() - std::min(probe.trailing, rest.size()));
            size_t left = rest.size() - std::min(probe.used, rest.size());
            if (left < 1 || left > 2)
                throw std::invalid_argument(sourceUsage(kind->first));
            expectValue(probe.what, probe.value, parseReal(rest[probe.used]), tolerance(rest, probe.used + 1));
        },
        expectSyntax);
    // Other files register their commands here; any name that clashes with an existing one throws
    // logic_error while the Scenario is being built.
    addInterfaceCalls(*this);
    addPanelCommands(*this);
    addCduCommands(*this);
    addWorldCommands(*this);
    addTrafficCommands(*this);
    addMcpCommands(*this);
    addSoundCommands(*this);
    addWaitCommands(*this);
    addDatabaseCommands(*this);
    addRadarCommands(*this);
    addCommand(
        "key",
        [](Simulator& s, const Args& a) {
            // The key is pressed with the chosen modifiers held.
            const KeyLine k = keyPressOf(a);
            s.desktop().pressKey(k.vk, k.shift, k.ctrl, k.alt);
        },
        [](const Args& a) { keyPressOf(a); });
    const auto saveSyntax = [](const Args& a) { checkFlightWords(a, "usage: save flight FILE"); };
    addCommand(
        "save",
        [this, saveSyntax](Simulator& s, const Args& a) {
            saveSyntax(a);
            // The module writes its sections from its first tick on; a file
            // of the world alone is one that "load flight" refuses.
            if (!s.started())
                throw std::invalid_argument(
                    "save flight before start: the module has not started, so the file would hold the world alone, "
                    "which load flight refuses; save after start and a run");
            IAircraft* root = s.aircraft();
            // A started simulator may still have no aircraft attached or an aircraft that has not
            // yet ticked; both cases are refused.
            if (!root || !root->isInitialised())
                throw std::invalid_argument("save flight before the module's first tick: the file would hold the "
                                            "world alone, which load flight refuses; run first (run 1)");
            std::string error;
            // The path goes through filePath, so a relative FILE lands in fileDir.
            if (!s.saveFlight(filePath(a[1]), error)) throw std::invalid_argument(error);
        },
        saveSyntax);
    const auto loadSyntax = [](const Args& a) { checkFlightWords(a, "usage: load flight FILE"); };
    addCommand(
        "load",
        [this, loadSyntax](Simulator& s, const Args& a) {
            loadSyntax(a);
            // The module takes a flight's sections at its first tick only:
            // loaded later, the world would jump to the flight while the
            // aircraft flew on as it stands (cold and dark, say).
            IAircraft* root = s.aircraft();
            if (root && root->isInitialised())
                throw std::invalid_argument(
                    "load flight after the module's first tick: the module takes a saved flight only at its first "
                    "tick, so the world would jump to the flight while the aircraft stayed as it is; load the flight "
                    "before the first run or wait (start, load flight, then run)");
            // A filesystem error counts as "no such file" through ec rather than throwing.
            std::error_code ec;
            if (!std::filesystem::exists(filePath(a[1]), ec)) {
                // A scenario of one's own, anywhere, may load what a bundled one saves.
                std::string saver = scenarioSaving(scenarioDir, a[1]);
                // The fallback search covers the directory compiled in as HOST_SCENARIO_DIR; a
                // missing file always throws, with a hint only when a saver was found.
                if (saver.empty()) saver = scenarioSaving(HOST_SCENARIO_DIR, a[1]);
                throw std::invalid_argument(
                    "cannot open flight file " + filePath(a[1]) + ": there is no such file" +
                    (saver.empty()
                         ? std::string()
                         : "; " + saver + " saves it: run that first, on the same build and with the same --out"));
            }
            // The module's mark is checked before loadFlight, so a file without it changes nothing
            // in the world.
            requireModuleState(filePath(a[1]));
            std::string error;
            if (!s.loadFlight(filePath(a[1]), error)) throw std::invalid_argument(error);
        },
        loadSyntax);
}

namespace {
// A wait reads its quantity's words as an expect does; the messages say wait.
struct ReadingAs {
    // Members initialise in declaration order: reading is bound first, so was copies the old
    // value. The destructor puts it back even when an exception unwinds.
    std::string& reading;
    std::string was = reading;
    ReadingAs(std::string& r, const char* command) : reading(r) { reading = command; }
    ~ReadingAs() { reading = was; }
};
}  // namespace

std::string Scenario::sourceUsage(const std::string& kind, bool unit) const {
    auto k = expectKinds_.find(kind);
    const std::string words = k == expectKinds_.end() ? kind : k->second.usage;
    // A wait puts the unit before OP VALUE SECONDS, while an expect puts it last. For example,
    // avar with unit under expect gives "usage: expect avar ID INDEX VALUE [TOLERANCE] [UNIT]".
    if (reading_ == "wait") return "usage: wait " + words + (unit ? " [UNIT]" : "") + " OP VALUE SECONDS";
    return "usage: " + reading_ + " " + words + " VALUE [TOLERANCE]" + (unit ? " [UNIT]" : "");
}

double Scenario::probe(const Args& words, std::string& what) {
    // Messages raised while reading the quantity say "wait" instead of "expect".
    const ReadingAs as(reading_, "wait");
    auto kind = words.empty() ? expectKinds_.end() : expectKinds_.find(words[0]);
    if (kind == expectKinds_.end())
        throw std::invalid_argument("no such value to watch: '" + (words.empty() ? std::string() : words[0]) + "'");
    const Args rest(words.begin() + 1, words.end());
    const Probe p = kind->second.source(sim_, rest);
    // A wait gives no VALUE or TOLERANCE here, so the used and trailing words must account for
    // every word after the kind.
    if (p.used + p.trailing != rest.size()) throw std::invalid_argument(sourceUsage(kind->first));
    what = p.what;
    return p.value;
}

void Scenario::checkProbeWords(const Args& words) {
    const ReadingAs as(reading_, "wait");
    auto kind = words.empty() ? expectKinds_.end() : expectKinds_.find(words[0]);
    if (kind == expectKinds_.end())
        throw std::invalid_argument("no such value to watch: '" + (words.empty() ? std::string() : words[0]) + "'");
    // Only the kind's own syntax, if it has one, checks the remaining words.
    if (kind->second.syntax) kind->second.syntax(Args(words.begin() + 1, words.end()));
}

void Scenario::expectLogLine(const Args& a) {
    if (a.size() < 2) throw std::invalid_argument("usage: expect log TEXT");
    std::string text = a[1];
    // The words are rejoined with single spaces, so runs of blanks in the script collapse. The
    // whole log line must equal this text exactly.
    for (size_t i = 2; i < a.size(); ++i) text += " " + a[i];
    std::vector<std::string> lines = moduleLogLines(platform::os::simulatorRoot());
    if (std::find(lines.begin(), lines.end(), text) != lines.end()) {
        success() << "log line '" << text << "'\n";
        return;
    }
    failure() << "no log line '" << text << "'\n";
}

void Scenario::addCommand(const std::string& name, Command command, Syntax syntax) {
    // A duplicate name is a mistake in setup and throws logic_error instead of replacing the first
    // command.
    if (!commands_.emplace(name, CommandEntry{std::move(command), std::move(syntax)}).second)
        throw std::logic_error("a second scenario command named '" + name + "'");
}

void Scenario::addExpectCommand(const std::string& kind, Command check) {
    // Expect command names and expect source names share one namespace; each registration checks
    // the other table.
    if (expectKinds_.count(kind) || !expectCommands_.emplace(kind, std::move(check)).second)
        throw std::logic_error("a second kind of expect named '" + kind + "'");
}

void Scenario::addSetKind(const std::string& kind, const std::string& usage, Command set) {
    if (!setKinds_.emplace(kind, SetKind{usage, std::move(set)}).second)
        throw std::logic_error("a second kind of set named '" + kind + "'");
}

void Scenario::addExpectSource(const std::string& kind, const std::string& usage, ExpectSource source,
                               Syntax syntax) {
    if (expectCommands_.count(kind) ||
        !expectKinds_.emplace(kind, ExpectKind{usage, std::move(source), std::move(syntax)}).second)
        throw std::logic_error("a second kind of expect named '" + kind + "'");
}

std::vector<Scenario::Line> Scenario::readLines(std::istream& in) {
    std::vector<Line> lines;
    std::string text;
    // The number counts every physical line, blank and comment lines included, so errors point at
    // the line in the file.
    for (int number = 1; std::getline(in, text); ++number) {
        size_t hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        Line line{number, text, {}, {}};
        // A line with no words after the comment is stripped is dropped.
        if (!(words >> line.name)) continue;
        for (std::string w; words >> w;) line.args.push_back(w);
        lines.push_back(std::move(line));
    }
    return lines;
}

void Scenario::checkWords(const Line& line) {
    auto it = commands_.find(line.name);
    if (it == commands_.end()) throw std::invalid_argument("unknown command '" + line.name + "'");
    // A command registered without a syntax function is only checked when it runs.
    if (it->second.syntax) it->second.syntax(line.args);
}

bool Scenario::checkLines(const std::vector<Line>& lines, std::string& error) {
    for (const Line& line : lines) {
        try {
            // Stops at the first bad line; its number and message are put into error.
            checkWords(line);
        } catch (const std::exception& e) {
            error = "line " + std::to_string(line.number) + ": " + e.what();
            return false;
        }
    }
    return true;
}

bool Scenario::check(std::istream& in, std::string& error) { return checkLines(readLines(in), error); }

bool Scenario::run(std::istream& in, std::string& error) {
    const std::vector<Line> lines = readLines(in);
    // Every line is checked first, so a mistake near the end fails before any simulated time
    // passes.
    if (!checkLines(lines, error)) return false;
    stopped_ = false;
    // The panel steps the displays every frame while the scenario runs, so
    // that its snapshots show what the cockpit shows at their moment.
    struct Stepped {
        // Initialised in member order, so was records the flag before it is set, and the
        // destructor restores it on every way out of run.
        Simulator& sim;
        bool was = sim.displaysStepped;
        ~Stepped() { sim.displaysStepped = was; }
    } stepped{sim_};
    sim_.displaysStepped = true;
    for (const Line& line : lines) {
        // failure() and restOfLine read these, so they must be set before the command runs.
        lineNumber_ = line.number;
        line_ = line.text;
        try {
            // keepGoing is also asked between lines, so a stop ends the scenario even when the
            // lines run no time.
            if (keepGoing && !keepGoing()) {
                stopped_ = true;
                throw ScenarioRunStopped{};
            }
            commands_.at(line.name).run(sim_, line.args);
        } catch (const ScenarioRunStopped&) {
            std::ostringstream text;
            text << "line " << line.number << ": stopped at " << sim_.simTime() << " s of simulated time";
            error = text.str();
            return false;
        } catch (const std::exception& e) {
            error = "line " + std::to_string(line.number) + ": " + e.what();
            return false;
        }
    }
    // Success here means every line ran; failed expectations are counted in failures_ and do not
    // change the result.
    return true;
}

}  // namespace host
