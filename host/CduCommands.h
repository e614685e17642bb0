#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

class Scenario;
class Simulator;

// The CDU as a scenario drives it, through the FMS's interface as the CDU
// gauge does: "cdu type TEXT", "cdu key NAME", "print cdu",
// "expect cdu ROW TEXT" and "expect cdu look ROW LETTERS".

// The key codes by name: 1L to 6L, 1R to 6R, INIT_REF, RTE, CLB, CRZ, DES,
// DIR_INTC, LEGS, DEP_ARR, HOLD, PROG, EXEC, N1_LIMIT, FIX, PREV_PAGE,
// NEXT_PAGE, DEL, CLR (any case). Throws std::invalid_argument for another.
int cduKeyCode(const std::string& name);

// One screen row's 24 characters as UTF-8; the sizes and inverse video of
// its cells, a letter each: L large, s small, I large inverse, i small inverse.
std::string cduRowText(Simulator& sim, int row);
std::string cduRowLook(Simulator& sim, int row);

// The 14 rows, each as |TEXT| LOOK; one line that says so while the FMC is unpowered.
void printCdu(Simulator& sim, std::ostream& out);
// A row (0 to 13) against a text, trailing blanks of both ignored, '?'
// matching any one cell. The text is the rest of the line; between two '|'
// it keeps its leading blanks. "expect cdu look ROW LETTERS" goes on to
// expectCduLook.
void expectCduRow(Scenario& scenario, Simulator& sim, const std::vector<std::string>& args);
// "wait cdu ROW SECONDS TEXT": simulated time runs, at most SECONDS, until
// the row matches TEXT as expectCduRow matches it; one that does not by then
// is an error naming what the row reads.
void waitCduRow(Scenario& scenario, Simulator& sim, const std::vector<std::string>& args);
// What can be told of a "wait cdu" line's words before the run.
void checkWaitCduWords(const std::vector<std::string>& args);
// A row's 24 look letters (as cduRowLook) against LETTERS, '?' any.
void expectCduLook(Scenario& scenario, Simulator& sim, const std::vector<std::string>& args);

// Registers "cdu".
void addCduCommands(Scenario& scenario);

}  // namespace host
