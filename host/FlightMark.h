#pragma once

#include <string>

namespace host {

class FlightDocument;
class Simulator;

// What a saved flight says of the simulator that flew it, in a section of
// its own, [Simulator]: the module build (variant=733, 734 or 735) and the
// navigation database the folder held (navdb=, the file a `navdb` line built
// it from; absent for the folder's own). A flight without the section (saved
// before it existed, or written by hand) loads as it always has.
void saveFlightMark(Simulator& sim, FlightDocument& doc);

// False, with one line naming both builds, for a flight saved on a build
// other than the one attached: its weights, tables and speeds are another
// aircraft's; false too, naming the key, for a mark that names no build. A
// flight without the mark, or a simulator without a module, passes.
bool checkFlightBuild(Simulator& sim, const FlightDocument& doc, std::string& error);

// A marked flight whose plan names a fix, navaid or airport the folder's
// navigation database lacks would fly on and fail where the plan needs it:
// the warning naming the first such ident and the database the flight was
// flown with; "" when the database holds them all, the flight has no plan
// or no mark.
std::string planDatabaseWarning(const FlightDocument& doc, const std::string& path);

}  // namespace host
